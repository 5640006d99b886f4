// The consecutive-number dialog: the number texts of a range, the step that follows the range, and
// what OK and Cancel hand back.
#include "dialogs/SerialSetup.h"
#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/barcode/Barcode.h"
#include "platform/Application.h"
#include "shapes/BoxShapes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Written apart from the dialog: the padded width is that of the widest number the range reaches.
QStringList Expected(const QString& Head, long long S, long long E, long long G, bool Pad,
                     const QString& Tail) {
  // Lists the numbers first, because the width depends on the ones actually reached: 1 to 10 by 4
  // gives 1, 5, 9 and so width 1, not 2. G must not be 0, since n would then never move.
  std::vector<long long> v;
  for (long long n = S; G > 0 ? n <= E : n >= E; n += G)
    v.push_back(n);
  int width = 0;
  for (long long n : v)
    width = std::max<int>(width, int(QString::number(std::llabs(n)).size()));
  // The sign stays outside the padding and does not count towards the width: -5 to 10 starts with
  // N-05번. 995 to 1003 by 2 reaches 1001, so it starts with T0995-x.
  QStringList out;
  for (long long n : v)
    out << Head +
               (Pad ? (n < 0 ? "-" : "") + QString::number(std::llabs(n)).rightJustified(width, '0')
                    : QString::number(n)) +
               Tail;
  return out;
}

} // namespace

TEST(SerialText, EveryLabelOfARangeReadsAsTheWidestNumberReachedDictates) {
  struct {
    const char* Head;
    int S, E, G;
    bool Pad;
    const char* Tail;
  } const cases[] = {
      {"A-", 1, 100, 1, true, ""},     {"A-", 1, 100, 1, false, ""}, {"", 1, 10, 4, true, ""},
      {"N", -5, 10, 1, true, "번"},    {"", -5, 5, 1, true, ""},     {"", 10, 1, -1, true, ""},
      {"T", 995, 1003, 2, true, "-x"}, {"", 7, 7, 1, true, ""},      {"", 1, 100000, 33333, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1..%2 by %3").arg(c.S).arg(c.E).arg(c.G).toStdString());
    TSerialSetupParam p;
    p.StrHead = QString::fromUtf8(c.Head);
    p.StrTail = QString::fromUtf8(c.Tail);
    p.NumStart = c.S;
    p.NumEnd = c.E;
    p.NumGab = c.G;
    const QStringList want = Expected(p.StrHead, c.S, c.E, c.G, c.Pad, p.StrTail);
    // Stops here if the counts differ, so the loop below asks for labels the range really has; k
    // counts from 1, the list from 0.
    ASSERT_EQ(SerialLabelCount(c.S, c.E, c.G), want.size());
    for (int k = 1; k <= want.size(); ++k)
      ASSERT_EQ(SerialLabelText(p, k, c.Pad), want[k - 1]) << k;
  }
  EXPECT_EQ(SerialLabelCount(5, 5, 0), 0) << "a step of 0 numbers nothing and divides nothing";
  EXPECT_EQ(SerialDigitCount(1, 50, 0), 1);
  EXPECT_EQ(SerialLabelCount(1, 10, -1), 0) << "a step running away from the end";
}

namespace {

// BoxBarcode is declared before In, which keeps a bare pointer to it, so the barcode is destroyed
// after the pointer. MaxVal and FromLabel show up in the dialog as the maximum and the value of
// spnFromLabel.
struct TSerialDialog : ::testing::Test {
  TTempProgramFolder Folder;
  TDBarcode BoxBarcode{nullptr};
  TSerialSetupParam In;
  TSerialDialog() {
    BoxBarcode.SetText(QStringLiteral("BOX"));
    BoxBarcode.SetBarCodeType(bcCode39);
    BoxBarcode.SetVisible(true);
    In.Barcode = &BoxBarcode;
    In.MaxVal = 63;
    In.FromLabel = 4;
  }
  ~TSerialDialog() override {
    // Run leaves its hook installed. Replacing it keeps this test's script from running on a
    // dialog that a later test opens.
    SetModalHook([](QDialog&) { return int(mrCancel); });
  }
  // Selecting the old number first makes the keys replace it. With Qt's default keyboard tracking
  // the value changes at every key, so 100 passes through 1 and 10 on the way.
  static void Type(QSpinBox* S, const QString& Text) {
    S->setFocus();
    S->selectAll();
    QTest::keyClicks(S, Text);
  }
  // Runs the dialog with Script acting on it as a person would.
  TSerialSetupParam Run(std::function<void(TfrmSerialSetup&)> Script) {
    // The hook has to be in place before ShowSerialSetup, because the script runs while that modal
    // call is still open. The cast is unchecked, so the script must not lead to a modal dialog of
    // another class.
    SetModalHook(AnswerInside([Script](QDialog& D) { Script(static_cast<TfrmSerialSetup&>(D)); }));
    TSerialSetupParam out;
    ShowSerialSetup(In, QFont(), out);
    return out;
  }
};

} // namespace

TEST_F(TSerialDialog, TheStepFollowsTheRangeAndOkHandsBackTheNumbers) {
  const TSerialSetupParam out = Run([](TfrmSerialSetup& f) {
    EXPECT_EQ(f.spnFromLabel->value(), 4);
    EXPECT_EQ(f.spnFromLabel->maximum(), 63);
    QTest::keyClicks(f.txtNHead, QStringLiteral("A-"));
    Type(f.spnNStart, QStringLiteral("10"));
    // An end below the start turns the step to -1 and confines it to -1000..-1; raising the end to
    // 100 turns it back to 1.
    Type(f.spnNEnd, QStringLiteral("1"));
    EXPECT_EQ(f.spnNGab->value(), -1);
    EXPECT_EQ(f.spnNGab->minimum(), -1000);
    EXPECT_EQ(f.spnNGab->maximum(), -1);
    Type(f.spnNEnd, QStringLiteral("100"));
    EXPECT_EQ(f.spnNGab->value(), 1);
    QTest::mouseClick(f.chkEqal, Qt::LeftButton);
    QTest::mouseClick(f.Button3, Qt::LeftButton);
  });
  ASSERT_TRUE(out.Changed);
  EXPECT_TRUE(out.IsSerial);
  EXPECT_FALSE(out.IsBarcode);
  EXPECT_EQ(out.StrHead, QStringLiteral("A-"));
  EXPECT_EQ(out.NumStart, 10);
  EXPECT_EQ(out.NumEnd, 100);
  EXPECT_EQ(out.NumGab, 1);
  EXPECT_TRUE(out.Eqal);
  EXPECT_EQ(out.FromLabel, 4);
}

TEST_F(TSerialDialog, AStepOfZeroIsRefusedAndTheDialogStaysOpen) {
  std::vector<QString> messages;
  // Answers the refusal without a real message box. The hook holds a reference to messages, so it
  // is removed before that list goes out of scope.
  SetMessageBoxHook([&](const TMessageBoxCall& C) {
    messages.push_back(C.Text);
    return IDOK;
  });
  const TSerialSetupParam out = Run([](TfrmSerialSetup& f) {
    Type(f.spnNStart, QStringLiteral("5"));
    Type(f.spnNEnd, QStringLiteral("5"));
    EXPECT_EQ(f.spnNGab->value(), 0) << "an end equal to the start sets the step to 0";
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.result(), 0);
    // An end above the start makes the step 1 again, so this second OK goes through without adding
    // a message.
    Type(f.spnNEnd, QStringLiteral("9"));
    QTest::mouseClick(f.Button3, Qt::LeftButton);
  });
  SetMessageBoxHook({});
  EXPECT_EQ(messages.size(), 1u);
  ASSERT_TRUE(out.Changed);
  EXPECT_EQ(out.NumGab, 1);
  EXPECT_EQ(out.NumEnd, 9);
}

TEST_F(TSerialDialog, CancelLeavesTheBoxBarcodeAndSettingsAsTheyWere) {
  In.IsBarcode = true;
  In.NumStart = 1;
  In.NumEnd = 30;
  In.StrHead = QStringLiteral("S");
  const TSerialSetupParam out = Run([](TfrmSerialSetup& f) {
    EXPECT_FALSE(f.pgSerial->isTabEnabled(0));
    EXPECT_EQ(f.cbBType->currentIndex(), int(bcCode39)) << "the box's own symbology";
    // 1 to 30 is two digits wide, so the preview pads the first number to S01, while the box has
    // to read BOX after Cancel.
    EXPECT_EQ(f.PreviewBarcode().GetText(), QStringLiteral("S01"));
    EXPECT_FALSE(f.PreviewImage().isNull());
    // A choice made before Cancel gives the checks below something to catch: neither the box's
    // symbology nor the stored BarIndex may take it over.
    f.cbBType->setCurrentIndex(int(bcCode128B));
    QTest::mouseClick(f.btnCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(out.Changed);
  EXPECT_EQ(out.StrHead, QStringLiteral("S"));
  EXPECT_EQ(BoxBarcode.GetText(), QStringLiteral("BOX"));
  EXPECT_EQ(BoxBarcode.GetBarCodeType(), bcCode39);
  EXPECT_TRUE(BoxBarcode.GetVisible());
  EXPECT_TRUE(ReadIniValue(QStringLiteral("User"), QStringLiteral("LabelEdit"), QStringLiteral("BarIndex"))
                  .isEmpty());
}

TEST_F(TSerialDialog, OkOnTheBarcodeTabKeepsTheSymbologyForNextTime) {
  const TSerialSetupParam out = Run([](TfrmSerialSetup& f) {
    EXPECT_EQ(f.cbBType->currentIndex(), 14) << "no stored choice";
    // In did not ask for a barcode, yet OK with this tab in front returns IsBarcode as true. Eqal
    // comes back true as well, although the script ticks nothing.
    f.pgSerial->setCurrentWidget(f.InputBarcode);
    Type(f.spnBEnd, QStringLiteral("50"));
    f.cbBType->setCurrentIndex(int(bcCode128B));
    QTest::mouseClick(f.Button3, Qt::LeftButton);
  });
  ASSERT_TRUE(out.Changed);
  EXPECT_TRUE(out.IsBarcode);
  EXPECT_TRUE(out.Eqal);
  EXPECT_EQ(out.NumEnd, 50);
  // OK also changes the box's barcode itself: it takes the chosen symbology and is hidden.
  EXPECT_EQ(BoxBarcode.GetBarCodeType(), bcCode128B);
  EXPECT_FALSE(BoxBarcode.GetVisible());
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("LabelEdit"), QStringLiteral("BarIndex")),
            QString::number(int(bcCode128B)));
}

class TSerialAnswer : public TOnePageTest {};

// The dialog reads a box's numbered-barcode flag; its answer, and the wizard's, set the same flag,
// never the flag of a barcode showing a data column.
TEST_F(TSerialAnswer, ANumberedBarcodeIsMarkedWhereTheDialogReadsItBack) {
  auto* box = new TSquare(Page);
  Page->AddObject(box);
  // Set beforehand so that the check below can tell whether ApplyNumbering leaves it alone.
  box->IsBarcode = true;
  TSerialSetupParam p;
  p.IsBarcode = true;
  p.StrHead = QStringLiteral("N-");
  p.StrTail = QStringLiteral("/A");
  p.NumStart = 5;
  p.NumEnd = 9;
  p.NumGab = 2;
  p.Eqal = true;
  p.FromLabel = 3;
  ApplyNumbering(NumberingOf(p), *box);
  EXPECT_TRUE(box->IsSerialBarcode);
  EXPECT_FALSE(box->IsSerialNum);
  EXPECT_TRUE(box->IsBarcode) << "the data-column flag is not the answer's";
  EXPECT_EQ(std::tuple(box->GetSerialHeader(), box->GetSerialTail(), box->SerialSNum, box->SerialENum,
                       int(box->SerialGab), box->SerialNumEqal, int(box->SerialStartLabel)),
            std::tuple(p.StrHead, p.StrTail, 5, 9, 2, true, 3));

  // The box still carries IsSerialBarcode from the first round, so this round has to clear that
  // flag as well as set IsSerialNum.
  box->IsBarcode = false;
  p.IsBarcode = false;
  p.IsSerial = true;
  ApplyNumbering(NumberingOf(p), *box);
  EXPECT_TRUE(box->IsSerialNum);
  EXPECT_FALSE(box->IsSerialBarcode);
  EXPECT_FALSE(box->IsBarcode);
}
