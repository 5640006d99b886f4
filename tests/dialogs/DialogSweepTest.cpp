// Every page of the main window's dialogs shown in both languages: no caption cut short or run
// under its neighbour, no Korean left on the English face but the texts the program keeps Korean.
// Pictures for a person to look at are written when TW_SCREENSHOT_DIR names a folder.
#include "FormCheck.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "dialogs/BarcodeSetup.h"
#include "dialogs/NewJob.h"
#include "dialogs/OptionsForm.h"
#include "dialogs/SerialSetup.h"
#include "dialogs/ZipBoxForm.h"
#include "document/barcode/Barcode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace form_check;

namespace {

struct Dialogs : ::testing::Test {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
};

} // namespace

// The looks themselves must see a fault where there is one, or every form would pass.
TEST(FormCheck, FindsACutCaptionATextUnderItsNeighbourAndKoreanOnTheEnglishFace) {
  QDialog form;
  form.resize(300, 100);
  auto* cut = new QLabel(QStringLiteral("A caption much wider than its box"), &form);
  cut->setObjectName(QStringLiteral("lblCut"));
  cut->setGeometry(4, 4, 40, 20);
  auto* tick = new QCheckBox(QStringLiteral("Tick running under"), &form);
  tick->setObjectName(QStringLiteral("chkUnder"));
  tick->setGeometry(4, 40, 200, 20);
  (new QLineEdit(&form))->setGeometry(80, 40, 100, 20);
  auto* fits = new QLabel(QStringLiteral("주소"), &form);
  fits->setObjectName(QStringLiteral("lblAddress"));
  fits->setGeometry(4, 70, 100, 20);
  form.show();
  const QStringList clipped = ClippedTexts(&form);
  ASSERT_EQ(clipped.size(), 2) << clipped.join('\n').toStdString();
  EXPECT_TRUE(clipped[0].startsWith("lblCut") || clipped[1].startsWith("lblCut"));
  EXPECT_TRUE(clipped.join(' ').contains("chkUnder: \"Tick running under\" runs under QLineEdit"));
  EXPECT_EQ(HangulTexts(&form), QStringList{QStringLiteral("lblAddress: 주소")});
  EXPECT_TRUE(HangulTexts(&form, {QStringLiteral("주소")}).isEmpty());
}

TEST_F(Dialogs, Options) {
  LookInBothLanguages(
      "options",
      [] {
        auto f = std::make_unique<TEnvironForm>();
        f->LoadOptions();
        return f;
      },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TEnvironForm&>(W).Page, I); });
}

TEST_F(Dialogs, SerialSetup) {
  LookInBothLanguages(
      "serial",
      [] {
        auto f = std::make_unique<TfrmSerialSetup>();
        f->LoadParam();
        return f;
      },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TfrmSerialSetup&>(W).pgSerial, I); });
}

TEST_F(Dialogs, ZipBox) {
  LookInBothLanguages(
      "zipbox", [] { return std::make_unique<TZipBox>(); }, nullptr);
}

TEST_F(Dialogs, NewJob) {
  LookInBothLanguages(
      "newjob",
      [] {
        auto f = std::make_unique<TNewJobForm>();
        f->AssignMainFont(QFont(QStringLiteral("맑은 고딕"), 9));
        return f;
      },
      nullptr);
}

// The options dialog offers dialog faces up to 13 points; the dialogs that take it still fit.
TEST_F(Dialogs, AtTheLargestDialogFont) {
  LookInBothLanguages(
      "options13",
      [] {
        auto f = std::make_unique<TEnvironForm>();
        f->setFont(LargestDialogFont());
        f->LoadOptions();
        return f;
      },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TEnvironForm&>(W).Page, I); });
  LookInBothLanguages(
      "serial13",
      [] {
        auto f = std::make_unique<TfrmSerialSetup>();
        f->setFont(LargestDialogFont());
        f->LoadParam();
        return f;
      },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TfrmSerialSetup&>(W).pgSerial, I); });
  LookInBothLanguages(
      "newjob13",
      [] {
        auto f = std::make_unique<TNewJobForm>();
        f->AssignMainFont(LargestDialogFont());
        return f;
      },
      nullptr);
}

TEST_F(Dialogs, BarcodeSetupForEverySymbology) {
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
TEST_F(Dialogs, BarcodeSetupIsLaidOutBeforeAnyEventRuns) {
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
TEST_F(Dialogs, ALinearCodeTakesTheSameRoomWhicheverCodeTheDialogOpenedOn) {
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
