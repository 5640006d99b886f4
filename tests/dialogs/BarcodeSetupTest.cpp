// The barcode setup dialog driven as a person would: the preview of every symbology read back by a
// real decoder, the range of labels, the option rules, and a box that a cancelled dialog leaves
// exactly as it was.
#include "dialogs/BarcodeSetup.h"
#include "base/Localization.h"
#include "base/PqIni.h"
#include "datawindow/FindOptDialog.h"
#include "document/barcode/Barcode.h"
#include "tests/common/TestSupport.h"
#include "tests/document/BarcodeTestSupport.h"
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs Script on the dialog from inside its own loop, as a person would answer it.
struct TScriptedDialog {
  // The hook that was active before this script; the destructor puts it back, so a script answers
  // dialogs just for its own scope.
  TModalHook Previous;
  // Script's return value is dropped, since the dialog's result comes from the button the script
  // presses. The cast to a reference throws if some other kind of dialog opens, so a wrong dialog
  // cannot pass unnoticed.
  explicit TScriptedDialog(std::function<int(TfrmBarcodeSetup&)> Script) {
    Previous =
        SetModalHook(AnswerInside([Script](QDialog& D) { Script(dynamic_cast<TfrmBarcodeSetup&>(D)); }));
  }
  ~TScriptedDialog() { SetModalHook(Previous); }
};

// Clicks through the widget's real event handling and returns the result the dialog then holds, or
// 0 when the button does not sit in a QDialog.
int Press(QWidget* Button) {
  QTest::mouseClick(Button, Qt::LeftButton);
  auto* d = qobject_cast<QDialog*>(Button->window());
  return d ? d->result() : 0;
}

// Selecting everything first lets the first key replace the old text. The keys arrive one by one,
// so the dialog reacts to every intermediate text as it would to a person.
void Retype(QLineEdit* Edit, const QString& Text) {
  Edit->setFocus();
  Edit->selectAll();
  QTest::keyClicks(Edit, Text);
}

// The preview enlarged without smoothing, on a quiet zone, as a decoder wants it.
QImage ForDecoder(const QImage& Preview) {
  const QImage big = Preview.scaled(Preview.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  // The extra 80 pixels are a white margin of 40 on each side: a 200 by 100 preview grows to 800
  // by 400 and lands on a page of 880 by 480.
  QImage page(big.width() + 80, big.height() + 80, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter(&page).drawImage(40, 40, big);
  return page;
}

// The fixture is built anew for every test, so each one starts with its own temporary program
// folder.
struct BarcodeSetup : ::testing::Test {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  // Three pages of 10 labels give the 30 in MaxVal, and page index 1 covers labels 11 to 20.
  // FromLabel 4 with EndLabel 2 is deliberately out of order, to show that a stored range still
  // yields one label. The result holds a pointer to B, so the box must outlive the dialog.
  TBarcodeSetupParam Param(TDBarcode& B) {
    TBarcodeSetupParam p;
    p.Barcode = &B;
    p.PageCount = 3;
    p.LabelNumPerPage = 10;
    p.MaxVal = 30;
    p.SelPageIndex = 1;
    p.FromLabel = 4;
    p.EndLabel = 2;
    return p;
  }
};

} // namespace

TEST_F(BarcodeSetup, EveryPreviewDecodesToTheTypedText) {
  if (!HaveProgram("zbarimg") || !HaveProgram("dmtxread")) GTEST_SKIP() << "zbar-tools or dmtxread missing";
  // Typed and Decoded differ where the symbology adds something. Codabar comes back with its start
  // and stop letters, A12B. EAN-8 gains a check digit: for 9638507 the weighted sum is 27 + 6 + 9
  // + 8 + 15 + 0 + 21 = 86, and 4 more reach 90, giving 96385074.
  const struct {
    TBarCodeType Type;
    const char* Typed;
    const char* Decoded;
  } cases[] = {
      {bcCode_2_5_interleaved, "12345678", "12345678"},
      {bcCode39, "TW-39", "TW-39"},
      {bcCode128A, "LBL", "LBL"},
      {bcCode128B, "Ab1", "Ab1"},
      {bcCode128C, "123456", "123456"},
      {bcCode93, "TW 93", "TW 93"},
      {bcCodeCodabar, "12", "A12B"},
      {bcCodeEAN8, "9638507", "96385074"},
      {bcCodeEAN13, "8801234567893", "8801234567893"},
      {bcCodeEAN128B, "10LOT42", "10LOT42"},
      {bcCodeQRCode, "TAGWELL QR", "TAGWELL QR"},
      {bcCodeDataMatrix, "TAGWELL DM", "TAGWELL DM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    TDBarcode box(nullptr);
    box.SetBarCodeType(c.Type);
    // Starts from a text that no case expects, so a preview that ignored the typing would not
    // decode to the right answer.
    box.SetText(QStringLiteral("0"));
    QImage preview;
    TScriptedDialog script([&](TfrmBarcodeSetup& F) {
      // From bcCodeAztec_Code on, the dialog takes its text in BarCodeData2. Retype works on a
      // QLineEdit, so its steps are repeated here for that editor.
      if (c.Type >= bcCodeAztec_Code) {
        F.BarCodeData2->setFocus();
        F.BarCodeData2->selectAll();
        QTest::keyClicks(F.BarCodeData2, QString::fromLatin1(c.Typed));
      } else {
        Retype(F.BarCodeData, QString::fromLatin1(c.Typed));
      }
      // The image is copied out before OK is pressed, while the dialog is still open.
      preview = F.PreviewImage();
      return Press(F.btnOk);
    });
    TBarcodeSetupParam result;
    // Returns after the script has pressed its button; script must therefore still be in scope
    // here, or nothing would answer the dialog.
    ShowBarcodeSetup(Param(box), result);
    EXPECT_TRUE(result.Changed);
    EXPECT_TRUE(box.GetText().startsWith(QString::fromLatin1(c.Typed)))
        << "Apply writes the text into the box";
    // Data Matrix goes to its own decoder. For the others all symbols found are joined with "|",
    // so a stray second reading makes the comparison fail too.
    const QString decoded = c.Type == bcCodeDataMatrix ? DmtxDecode(ForDecoder(preview))
                                                       : ZbarDecode(ForDecoder(preview)).join(u'|');
    EXPECT_EQ(decoded, QString::fromLatin1(c.Decoded));
  }
}

TEST_F(BarcodeSetup, LettersInANumericCodeLeaveThePreviewEmpty) {
  // The printed box draws nothing for such a text; the preview must not show stray glyphs either.
  for (TBarCodeType type : {bcCodeEAN13, bcCodeUPC_A}) {
    SCOPED_TRACE(int(type));
    TDBarcode box(nullptr);
    box.SetBarCodeType(type);
    box.SetText(QStringLiteral("0"));
    QImage preview;
    TScriptedDialog script([&](TfrmBarcodeSetup& F) {
      Retype(F.BarCodeData, QStringLiteral("TAGWELL 2026"));
      preview = F.PreviewImage();
      return Press(F.btnCancel);
    });
    TBarcodeSetupParam result;
    ShowBarcodeSetup(Param(box), result);
    // A null image has no pixels to scan, so the loop below would call it blank; this check rules
    // that out first.
    ASSERT_FALSE(preview.isNull());
    // Blank means that every pixel equals the top left one, whatever the background colour is.
    // Both loops stop at the first pixel that differs.
    bool blank = true;
    for (int y = 0; y < preview.height() && blank; ++y)
      for (int x = 0; x < preview.width() && blank; ++x)
        blank = preview.pixel(x, y) == preview.pixel(0, 0);
    EXPECT_TRUE(blank);
  }
}

TEST_F(BarcodeSetup, CancelLeavesTheBoxAsItWas) {
  TDBarcode box(nullptr);
  box.SetBarCodeType(bcCode39);
  box.SetText(QStringLiteral("KEEP"));
  // These settings are not touched by the script, but they must survive the cancelled dialog along
  // with the type and text that are.
  box.SetHumanReadable(poRight);
  box.SetRatio(2.5);
  box.SetVisible(false);
  TScriptedDialog script([](TfrmBarcodeSetup& F) {
    F.TypeCB->setFocus();
    QTest::keyClick(F.TypeCB, Qt::Key_Down);
    Retype(F.BarCodeData, QStringLiteral("CHANGED"));
    return Press(F.btnCancel);
  });
  TBarcodeSetupParam result;
  ShowBarcodeSetup(Param(box), result);
  EXPECT_FALSE(result.Changed);
  EXPECT_EQ(box.GetBarCodeType(), bcCode39);
  EXPECT_EQ(box.GetText(), QStringLiteral("KEEP"));
  EXPECT_EQ(box.GetHumanReadable(), poRight);
  EXPECT_DOUBLE_EQ(box.GetRatio(), 2.5);
  EXPECT_FALSE(box.GetVisible());
}

TEST_F(BarcodeSetup, TheRangeChoiceGivesTheLabels) {
  // The expected ranges follow from Param: all labels are 1 to 3 * 10 = 30, and the page with
  // index 1 holds 11 to 20.
  const struct {
    const char* Choice;
    bool Create;
    int From, End;
  } cases[] = {
      {"AllCaption", true, 1, 30},
      {"SelPageAll", true, 11, 20},
      {"SheetCaption", true, 7, 7},
      // Without the range group the stored range stands: first label 4, at least one label.
      {"", false, 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Choice);
    TDBarcode box(nullptr);
    box.SetBarCodeType(bcCode128B);
    box.SetText(QStringLiteral("R"));
    TBarcodeSetupParam p = Param(box);
    p.IsCreateBarcode = c.Create;
    TScriptedDialog script([&](TfrmBarcodeSetup& F) {
      EXPECT_EQ(F.grAppBar->isVisible(), c.Create);
      // The radio button is not clicked in this case: typing a label number must select the
      // single-label choice by itself. For the other cases Choice doubles as the object name under
      // which the button is found.
      if (QString(c.Choice) == "SheetCaption") {
        F.SheetEdit->setFocus();
        F.SheetEdit->selectAll();
        QTest::keyClicks(F.SheetEdit, QStringLiteral("7"));
      } else if (*c.Choice) {
        QTest::mouseClick(F.findChild<QRadioButton*>(QString::fromLatin1(c.Choice)), Qt::LeftButton);
      }
      return Press(F.btnOk);
    });
    TBarcodeSetupParam result;
    ShowBarcodeSetup(p, result);
    EXPECT_TRUE(result.Changed);
    EXPECT_EQ(result.FromLabel, c.From);
    EXPECT_EQ(result.EndLabel, c.End);
    EXPECT_TRUE(box.GetVisible());
  }
  // A run of labels: first 12, count 5.
  TDBarcode box(nullptr);
  TBarcodeSetupParam p = Param(box);
  p.IsCreateBarcode = true;
  TScriptedDialog script([](TfrmBarcodeSetup& F) {
    // Setting first label and count must tick the range choice and work out the last label: 12 + 5
    // - 1 = 16.
    F.RangeEdit1->setValue(12);
    F.RangeEdit2->setValue(5);
    EXPECT_TRUE(F.RangeCaption->isChecked());
    EXPECT_EQ(F.RangeEdit3->value(), 16);
    return Press(F.btnOk);
  });
  TBarcodeSetupParam result;
  ShowBarcodeSetup(p, result);
  EXPECT_EQ(result.FromLabel, 12);
  EXPECT_EQ(result.EndLabel, 16);
}

TEST_F(BarcodeSetup, OptionRules) {
  TDBarcode box(nullptr);
  box.SetBarCodeType(bcCodeEAN13);
  box.SetText(QStringLiteral("1"));
  // A marker that is no type index, written before the dialog opens, so that any write made by
  // opening it would show.
  WriteIniValue(QStringLiteral("User"), QStringLiteral("LabelEdit"), QStringLiteral("BarIndex"),
                QStringLiteral("x"));
  TScriptedDialog script([](TfrmBarcodeSetup& F) {
    EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("LabelEdit"), QStringLiteral("BarIndex")),
              QStringLiteral("x"))
        << "opening does not remember the type";
    EXPECT_DOUBLE_EQ(F.ZRatio->value(), 2.0);
    EXPECT_EQ(F.cbQRLevel->currentIndex(), 1) << "중간";
    // Fifteen digits: the barcode takes thirteen, the box keeps what was typed.
    Retype(F.BarCodeData, QStringLiteral("880123456789312"));
    // Read while the dialog is still open: the barcode follows the typing at once and does not
    // wait for OK.
    EXPECT_EQ(F.Param().Barcode->GetText(), QStringLiteral("8801234567893"));
    EXPECT_EQ(F.BarCodeData->text(), QStringLiteral("880123456789312"));
    F.TypeCB->setFocus();
    // Home moves to the first type, index 0. A change made by the user is remembered in the ini,
    // unlike the opening checked above.
    QTest::keyClick(F.TypeCB, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(F.ZRatio->value(), 3.0) << "interleaved 2 of 5";
    EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("LabelEdit"), QStringLiteral("BarIndex")),
              QStringLiteral("0"));
    // PDF417 with one column holds at most level 4.
    F.TypeCB->setCurrentIndex(bcCodePDF417);
    EXPECT_TRUE(F.gbPDFOpt->isVisible());
    EXPECT_TRUE(F.BarCodeData2->isVisible());
    EXPECT_FALSE(F.BarCodeData->isVisible());
    F.cbPDFLevel->setCurrentIndex(8);
    EXPECT_EQ(F.cbPDFLevel->currentIndex(), 4);
    // The columns have to be raised before the level is chosen again, because the limit applies at
    // the moment of choosing: level 8 fell back to 4 with one column and stays 8 with eleven.
    F.cbPDFCols->setValue(11);
    F.cbPDFLevel->setCurrentIndex(8);
    EXPECT_EQ(F.cbPDFLevel->currentIndex(), 8);
    return Press(F.btnOk);
  });
  TBarcodeSetupParam result;
  ShowBarcodeSetup(Param(box), result);
  EXPECT_EQ(box.GetBarCodeType(), bcCodePDF417);
  EXPECT_EQ(box.GetPDFColumns(), 11);
  EXPECT_EQ(box.GetPDFEcclevel(), elLevel_8);
}

// Checks nothing; it writes pictures for a person to look at and is skipped unless a target folder
// is named in the environment.
TEST_F(BarcodeSetup, Screenshots) {
  const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR is not set";
  for (int tag : {0, 1}) {
    // Selects the language, 0 for Korean and 1 for English. It is set before the dialogs are
    // built, so that they come up in that language.
    Application.Tag = tag;
    for (const auto& [type, text, name] :
         {std::tuple{bcCode128B, "TAGWELL 128", "linear"}, std::tuple{bcCodeQRCode, "TAGWELL QR", "qr"},
          std::tuple{bcCodePDF417, "TAGWELL PDF", "pdf"}}) {
      TDBarcode box(nullptr);
      box.SetBarCodeType(type);
      box.SetText(QString::fromLatin1(text));
      TBarcodeSetupParam p = Param(box);
      p.IsCreateBarcode = true;
      TScriptedDialog script([&](TfrmBarcodeSetup& F) {
        // Lets the event loop run so that the window is laid out and painted before it is grabbed.
        QTest::qWait(200);
        F.grab().save(
            QString::fromLocal8Bit(dir) +
            QStringLiteral("/barcodesetup-%1-%2.png").arg(QString::fromLatin1(name), tag ? "en" : "ko"));
        return Press(F.btnCancel);
      });
      TBarcodeSetupParam result;
      ShowBarcodeSetup(p, result);
    }
    // Shown without its own modal loop, so it needs no script and is grabbed directly.
    TfrmFindOpt find;
    find.show();
    QTest::qWait(100);
    find.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/findopt-%1.png").arg(tag ? "en" : "ko"));
  }
  // Application is shared by the whole test program; leaving the tag at 1 would run later tests in
  // English.
  Application.Tag = 0;
}
