// Every face of the data window's dialogs shown in both languages: no caption cut short or run
// under its neighbour, no Korean left on the English face but the texts the program keeps Korean.
// Pictures for a person to look at are written when TW_SCREENSHOT_DIR names a folder.
#include "FormCheck.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "datawindow/CharBox.h"
#include "datawindow/FindDialog.h"
#include "datawindow/FindOptDialog.h"
#include "datawindow/FormatCellsDialog.h"
#include "datawindow/SpreadSheet.h"
#include "document/barcode/Barcode.h"
#include "document/barcode/BarcodeSetup.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace form_check;

namespace {

struct DataWindowDialogs : ::testing::Test {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
};

} // namespace

TEST_F(DataWindowDialogs, BarcodeSetupForEverySymbology) {
  TDBarcode box(nullptr);
  box.SetText(QStringLiteral("880123456789"));
  // Opened as the program opens it, once for a linear and once for a two-dimensional code first,
  // and once more at the largest dialog face the options offer.
  for (int lang : {0, 1})
    for (TBarCodeType first : {bcCode128B, bcCodeQRCode, bcCodeEAN13}) {
      TLookLanguage language(lang);
      const bool large = first == bcCodeEAN13;
      WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFS"),
                    large ? QStringLiteral("13") : QStringLiteral("9"));
      box.SetBarCodeType(first);
      const TModalHook previous = SetModalHook([&](QDialog& D) {
        auto& f = dynamic_cast<TfrmBarcodeSetup&>(D);
        f.show();
        LookAtFaces(f,
                    QStringLiteral("barcodesetup-%1-")
                        .arg(large ? QStringLiteral("13pt") : QString::number(int(first))),
                    [](QWidget& W, int I) {
                      auto& f = static_cast<TfrmBarcodeSetup&>(W);
                      if (I >= 0) f.TypeCB->setCurrentIndex(I);
                      return f.TypeCB->count();
                    });
        return int(mrCancel);
      });
      TBarcodeSetupParam p, result;
      p.Barcode = &box;
      p.PageCount = 3;
      p.LabelNumPerPage = 10;
      p.MaxVal = 30;
      p.IsCreateBarcode = true;
      ShowBarcodeSetup(p, result);
      SetModalHook(previous);
    }
}

// The dialog is laid out for a symbology as soon as it is chosen, before any event runs: the options
// beside a two-dimensional code's smaller preview are not left at the width they had beside the
// larger one until a posted layout request comes round, as they would be on a busy machine.
TEST_F(DataWindowDialogs, BarcodeSetupIsLaidOutBeforeAnyEventRuns) {
  TLookLanguage language(0);
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFS"),
                QStringLiteral("13"));
  TDBarcode box(nullptr);
  box.SetText(QStringLiteral("880123456789"));
  box.SetBarCodeType(bcCodeEAN13);
  const TModalHook previous = SetModalHook([&](QDialog& D) {
    auto& f = dynamic_cast<TfrmBarcodeSetup&>(D);
    f.show();
    for (int i = 0; i < f.TypeCB->count(); ++i) {
      f.TypeCB->setCurrentIndex(i);
      const QStringList clipped = ClippedTexts(&f);
      EXPECT_TRUE(clipped.isEmpty()) << "symbology " << i << ":\n" << clipped.join('\n').toStdString();
    }
    return int(mrCancel);
  });
  TBarcodeSetupParam p, result;
  p.Barcode = &box;
  p.IsCreateBarcode = true;
  ShowBarcodeSetup(p, result);
  SetModalHook(previous);
}

// A dialog opened on a two-dimensional code and switched to a linear one shrinks back: the taller
// form's room must not end up as a gap under the header.
TEST_F(DataWindowDialogs, ALinearCodeTakesTheSameRoomWhicheverCodeTheDialogOpenedOn) {
  TLookLanguage language(0);
  TDBarcode box(nullptr);
  box.SetText(QStringLiteral("12345"));
  auto heightOnCode128 = [&](TBarCodeType First) {
    box.SetBarCodeType(First);
    int height = 0;
    const TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
      auto& f = dynamic_cast<TfrmBarcodeSetup&>(D);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
      // The dialog lays itself out again as the kind changes.
      f.TypeCB->setCurrentIndex(bcCode128B);
      height = f.height();
      EXPECT_EQ(f.labExplain->geometry().top() - f.labTitle->geometry().bottom(),
                f.labTitle->parentWidget()->layout()->spacing() + 1);
      QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    }));
    TBarcodeSetupParam p, result;
    p.Barcode = &box;
    p.IsCreateBarcode = true;
    ShowBarcodeSetup(p, result);
    SetModalHook(previous);
    return height;
  };
  const int linear = heightOnCode128(bcCode128B);
  for (TBarCodeType first : {bcCodeQRCode, bcCodePDF417, bcCodeDataMatrix, bcCodeAztec_Code})
    EXPECT_EQ(heightOnCode128(first), linear) << int(first);
}

TEST_F(DataWindowDialogs, FindReplaceAndSelectByCondition) {
  TMergeSource source;
  TSpreadSheet sheets(source);
  LookInBothLanguages(
      "find",
      [&] {
        auto f = std::make_unique<TfrmFind>(sheets);
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        return f;
      },
      [](QWidget& W, int I) {
        if (I == 1) static_cast<TfrmFind&>(W).SetReplaceMode();
        return 2;
      });
  LookInBothLanguages(
      "findopt", [] { return std::make_unique<TfrmFindOpt>(); }, nullptr);
}

TEST_F(DataWindowDialogs, FormatCellsEveryPage) {
  LookInBothLanguages(
      "formatcells", [] { return std::make_unique<TFormatCellsDialog>(TCellStyle(), 0); },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TFormatCellsDialog&>(W).Pages, I); });
}

TEST_F(DataWindowDialogs, CharacterMapEveryTab) {
  LookInBothLanguages(
      "charbox", [] { return std::make_unique<TCharBoxForm>(); },
      [](QWidget& W, int I) {
        auto& f = static_cast<TCharBoxForm&>(W);
        if (I >= 0) f.tabWord->setCurrentIndex(I);
        return f.tabWord->count();
      });
}

// The data window hands the main window's face to its dialogs; at the largest face the options
// offer their captions still fit.
TEST_F(DataWindowDialogs, AtTheLargestDialogFont) {
  TMergeSource source;
  TSpreadSheet sheets(source);
  LookInBothLanguages(
      "find13",
      [&] {
        auto f = std::make_unique<TfrmFind>(sheets);
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->setFont(LargestDialogFont());
        return f;
      },
      [](QWidget& W, int I) {
        if (I == 1) static_cast<TfrmFind&>(W).SetReplaceMode();
        return 2;
      });
  LookInBothLanguages(
      "findopt13",
      [] {
        auto f = std::make_unique<TfrmFindOpt>();
        f->setFont(LargestDialogFont());
        return f;
      },
      nullptr);
  LookInBothLanguages(
      "formatcells13",
      [] {
        auto f = std::make_unique<TFormatCellsDialog>(TCellStyle(), 0);
        f->setFont(LargestDialogFont());
        return f;
      },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TFormatCellsDialog&>(W).Pages, I); });
}
