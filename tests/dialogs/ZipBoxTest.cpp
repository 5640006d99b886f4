// The default-address dialog driven as a person would: its texts in both languages, the preview of
// the five zip-code boxes, the check-box rule, the range spin boxes and the Enter-key walk.
#include "TestSupport.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/SelZipcode.h"
#include "dialogs/ZipBoxForm.h"
#include "tests/common/LanguageScope.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Folder is declared before Form, so the temporary program folder exists before the form is built
// and is removed only after the form is gone. Pass Show = false when texts and states are read
// without focus, clicks or key presses.
struct TDialog {
  TTempProgramFolder Folder;
  std::unique_ptr<TZipBox> Form;
  explicit TDialog(bool Show = true) {
    Form = std::make_unique<TZipBox>();
    if (Show) {
      Form->show();
      Form->activateWindow();
      // Focus and mouse checks depend on a window that is really on the screen, so the constructor
      // waits for exposure; a timeout is reported but does not stop the test.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
  }
  // Replaces the whole content. Characters arrive one at a time, so the form reacts to each
  // prefix, as it would to a person: typing "1234" passes through the empty text, "1", "12" and
  // "123".
  void Type(QLineEdit* Edit, const QString& Text) {
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Backspace);
    // Qt Test types only Latin letters; Hangul arrives as the input method would commit it.
    for (const QChar c : Text) {
      if (c.unicode() < 128)
        QTest::keyClick(Edit, c.toLatin1());
      else
        Edit->insert(QString(c));
    }
  }
  // The click lands 8 pixels from the left edge, in the number rather than on the arrows, and
  // moves the focus there. Selecting everything makes the digits replace the old value, and Return
  // commits it while the focus stays put.
  void TypeSpin(QSpinBox* Spin, int Value) {
    QTest::mouseClick(Spin, Qt::LeftButton, {}, QPoint(8, Spin->height() / 2));
    Spin->selectAll();
    QTest::keyClicks(Spin, QString::number(Value));
    QTest::keyClick(Spin, Qt::Key_Return);
  }
};

// Runs of pixels of the colour along the top edge of the boxes.
int BoxRuns(const TZipBox& Form, QColor Color) {
  const QImage& image = Form.PreviewImage();
  const int w = QFontMetrics(Form.ZipFont).horizontalAdvance(QLatin1Char('Q'));
  // The boxes are taken to be as high as a "Q" is wide and centred vertically, so this row is
  // their top edge: a height of 30 and a width of 12 give row 9. A change to the box geometry has
  // to be followed here.
  const int y = (image.height() - w) / 2;
  int runs = 0;
  bool in = false;
  for (int x = 0; x < image.width(); ++x) {
    const bool hit = image.pixelColor(x, y) == Color;
    // A run is counted where it begins, so its length does not matter; two boxes whose edges
    // touched would count as one.
    if (hit && !in) ++runs;
    in = hit;
  }
  return runs;
}

// An image without pixels also passes, so a test of a blank preview should first have seen the
// same preview with something drawn in it.
bool AllWhite(const QImage& Image) {
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (Image.pixelColor(x, y) != QColor(Qt::white)) return false;
  return true;
}

} // namespace

TEST(ZipBox, TextsInBothLanguages) {
  for (int language : {0, 1}) {
    // The language is set before the dialog is built, because the form takes up its texts during
    // construction, and it stays in force until the dialog is destroyed.
    TLanguage lang(language);
    TDialog d(false);
    TZipBox& f = *d.Form;
    if (language == 0) {
      EXPECT_EQ(f.windowTitle(), "기본 주소 등록 정보");
      EXPECT_EQ(f.labExplain->text(), "주소1난에 동이름이나 사서함만 입력한 후에 찾기 버튼을 누르십시오");
      EXPECT_EQ(f.chkAddDevide->text(), "주소1과 주소2를 나누기");
      EXPECT_EQ(f.Label5->text(), "째 라벨까지");
      EXPECT_EQ(f.btnOK->text(), "적용(&O)");
    } else {
      EXPECT_EQ(f.windowTitle(), "Address Properties");
      EXPECT_EQ(f.Label12->text(), "Border color");
      EXPECT_EQ(f.chkInsZipBar->text(), "Zip barcode");
      EXPECT_EQ(f.RangeCaption->text(), "From the");
      EXPECT_EQ(f.Company->text(), "Company:");
      EXPECT_EQ(f.btnOK->text(), "&OK");
    }
    // Size and starting choices must be the same in both languages, so they are checked outside
    // the branch.
    EXPECT_EQ(f.size(), QSize(534, 635));
    EXPECT_TRUE(f.SelPageAll->isChecked());
    EXPECT_FALSE(f.chkInsZipBar->isChecked());
    EXPECT_TRUE(f.chkInsADD->isChecked() && f.chkAddDevide->isChecked());
    EXPECT_EQ(f.cbZipColor->ColorIndex(), 2);
    EXPECT_EQ(f.ShapeColor, 2);
    EXPECT_FALSE(f.btnSearch->isEnabled());
    EXPECT_FALSE(f.lbAdd->isVisible());
  }
}

// "(모두 [1] 장)" and "( [1] in all)": the bracket is written against the count box, as one phrase.
TEST(ZipBox, TheCountsBracketStandsAgainstItsBoxInBothLanguages) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    TLanguage lang(language);
    TDialog d;
    TZipBox& f = *d.Form;
    // Choosing the range enables Label6. Disabled text is drawn paler and could miss the darkness
    // limit used below.
    f.RangeCaption->setChecked(true);
    const QImage shown = f.Label6->grab().toImage();
    // Columns are scanned from left to right, so the last one stored is the rightmost with ink; -1
    // remains when nothing dark was found.
    int inkRight = -1;
    for (int x = 0; x < shown.width(); ++x)
      for (int y = 0; y < shown.height(); ++y)
        if (qGray(shown.pixel(x, y)) < 128) inkRight = x;
    ASSERT_GE(inkRight, 0) << "the bracket is not drawn";
    // On a scaled screen the grabbed picture has more pixels than the label has units, so the
    // column is converted first: column 30 of an 80-pixel picture of a 40-unit label is 15.
    // Multiplying before dividing keeps the integer result exact enough.
    const int gap = f.RangeEdit2->x() - (f.Label6->x() + inkRight * f.Label6->width() / shown.width());
    EXPECT_LE(gap, 8) << "the bracket stands " << gap << " pixels from its count";
  }
}

TEST(ZipBox, PreviewDrawsFiveBoxesOnlyForFiveDigits) {
  TDialog d;
  TZipBox& f = *d.Form;
  const QColor red = ZipPaletteColor(2), blue = ZipPaletteColor(4);
  // The hyphen is not counted, which leaves five digits, one for each box.
  d.Type(f.txtZipcode, "123-45");
  EXPECT_EQ(BoxRuns(f, red), 5);
  const QImage fiveDigits = f.PreviewImage();
  EXPECT_FALSE(AllWhite(fiveDigits));

  // No stage of this typing reaches five digits, neither the cleared field nor any prefix, so
  // nothing may redraw the picture.
  d.Type(f.txtZipcode, "1234");
  EXPECT_EQ(f.PreviewImage(), fiveDigits) << "a short zip code leaves the last preview";

  // Spaces and the hyphen drop out and leave 61234. The colour is changed afterwards without
  // touching the text, so the five new runs and the absence of red show that the preview was
  // redrawn and not painted over.
  d.Type(f.txtZipcode, " 6 1-2 34 ");
  f.cbZipColor->setCurrentIndex(4);
  EXPECT_EQ(f.ShapeColor, 4);
  EXPECT_EQ(BoxRuns(f, blue), 5);
  EXPECT_EQ(BoxRuns(f, red), 0);

  // Without zip-code boxes the preview is blank and the colour last drawn stays.
  QTest::mouseClick(f.chkInsZipcode, Qt::LeftButton, {}, QPoint(6, f.chkInsZipcode->height() / 2));
  // The remaining steps mean nothing if the click missed the check box, hence the assertion that
  // stops the test.
  ASSERT_FALSE(f.chkInsZipcode->isChecked());
  d.Type(f.txtZipcode, "54321");
  EXPECT_TRUE(AllWhite(f.PreviewImage()));
  f.cbZipColor->setCurrentIndex(5);
  EXPECT_EQ(f.ShapeColor, 4);
  // setChecked emits toggled but not clicked, so ZipColorChange is called directly to bring
  // ShapeColor up to the index chosen while the boxes were off.
  f.chkInsZipcode->setChecked(true);
  f.ZipColorChange();
  EXPECT_EQ(f.ShapeColor, 5);
  EXPECT_EQ(BoxRuns(f, ZipPaletteColor(5)), 5);
}

TEST(ZipBox, SplitAddressNeedsTheAddress) {
  TDialog d;
  TZipBox& f = *d.Form;
  // A check box reacts on its indicator and text, not across its full width, so the click is aimed
  // near the left edge instead of the centre.
  const QPoint box(6, f.chkInsADD->height() / 2);
  QTest::mouseClick(f.chkInsADD, Qt::LeftButton, {}, box);
  EXPECT_FALSE(f.chkAddDevide->isChecked());
  QTest::mouseClick(f.chkAddDevide, Qt::LeftButton, {}, box);
  EXPECT_FALSE(f.chkAddDevide->isChecked()) << "the split cannot be on without the address";
  // Switching the address back on does not bring the split back. The click that follows toggles
  // it, so ending up checked means it was still off.
  QTest::mouseClick(f.chkInsADD, Qt::LeftButton, {}, box);
  QTest::mouseClick(f.chkAddDevide, Qt::LeftButton, {}, box);
  EXPECT_TRUE(f.chkAddDevide->isChecked());
}

TEST(ZipBox, RangeSpinBoxesFollowEachOther) {
  TDialog d;
  TZipBox& f = *d.Form;
  constexpr int labels = 21;
  for (QSpinBox* s : {f.SheetEdit, f.RangeEdit1, f.RangeEdit2, f.RangeEdit3})
    s->setMaximum(labels);
  EXPECT_FALSE(f.RangeText1->isEnabled());

  // The end is start + count - 1, here 5 + 1 - 1 = 5. The largest count is what remains from the
  // start: labels 5 to 21 are 17, or labels - 4.
  d.TypeSpin(f.RangeEdit1, 5);
  EXPECT_TRUE(f.RangeCaption->isChecked());
  EXPECT_TRUE(f.RangeText1->isEnabled() && f.Label6->isEnabled());
  EXPECT_EQ(f.RangeEdit3->value(), 5);
  EXPECT_EQ(f.RangeEdit2->value(), 1);
  EXPECT_EQ(f.RangeEdit2->maximum(), labels - 4);

  // A new count moves the end, 5 + 3 - 1 = 7, while a new end changes the count, 12 - 5 + 1 = 8.
  // The start stays at 5 in both cases.
  d.TypeSpin(f.RangeEdit2, 3);
  EXPECT_EQ(f.RangeEdit3->value(), 7);
  d.TypeSpin(f.RangeEdit3, 12);
  EXPECT_EQ(f.RangeEdit2->value(), 8);
  EXPECT_EQ(f.RangeEdit1->value(), 5);

  // Typing into a spin box also selects the radio button it belongs to, which greys the texts of
  // the other choice.
  d.TypeSpin(f.SheetEdit, 9);
  EXPECT_TRUE(f.SheetCaption->isChecked());
  EXPECT_TRUE(f.SheetText->isEnabled());
  EXPECT_FALSE(f.RangeText1->isEnabled());
  QTest::mouseClick(f.AllCaption, Qt::LeftButton, {}, QPoint(6, f.AllCaption->height() / 2));
  EXPECT_FALSE(f.SheetText->isEnabled());
  EXPECT_TRUE(f.SheetEdit->isEnabled()) << "the spin boxes stay usable";
}

// A label number past the labels is refused aloud, as the link panel's start label refuses it: the
// box keeps what it had rather than the first digits of what was typed (3 for 300).
TEST(ZipBox, ALabelNumberPastTheLabelsIsToldNotCut) {
  TDialog d;
  TScriptedBoxes boxes;
  TZipBox& f = *d.Form;
  for (QSpinBox* s : {f.SheetEdit, f.RangeEdit1, f.RangeEdit2, f.RangeEdit3})
    s->setMaximum(21);
  for (QSpinBox* s : {f.SheetEdit, f.RangeEdit1}) {
    SCOPED_TRACE(s->objectName().toStdString());
    boxes.Calls.clear();
    d.TypeSpin(s, 300);
    // 1 is the value from before the typing. Cutting the input to fit would have left 3 or 30,
    // both of which are in range.
    EXPECT_EQ(s->value(), 1);
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].Caption, QStringLiteral("시작 라벨"));
    EXPECT_TRUE(boxes.Calls[0].Text.contains(QStringLiteral("21")));
    // The limit itself is allowed. Calls is not cleared in between, so a size still at 1 proves
    // that no second message appeared.
    d.TypeSpin(s, 21);
    EXPECT_EQ(s->value(), 21);
    EXPECT_EQ(boxes.Calls.size(), 1u) << "a number in range is taken without a word";
  }
}

TEST(ZipBox, EnterWalksThroughTheEditsWithoutClosing) {
  TDialog d;
  TZipBox& f = *d.Form;
  f.Addr2Edit->setFocus();
  QTest::keyClick(f.Addr2Edit, Qt::Key_Return);
  EXPECT_TRUE(f.txtOffice->hasFocus());
  EXPECT_EQ(f.labExplain->text(), "직장명을 입력하고 엔터(Enter)키를 누르십시오");
  QTest::keyClick(f.txtOffice, Qt::Key_Return);
  EXPECT_TRUE(f.txtName->hasFocus());
  // The keypad's Enter has its own key code and must walk on just as Return does.
  QTest::keyClick(f.txtName, Qt::Key_Enter);
  EXPECT_TRUE(f.txtZipcode->hasFocus());
  QTest::keyClick(f.txtZipcode, Qt::Key_Return);
  EXPECT_TRUE(f.cbZipColor->hasFocus());
  EXPECT_TRUE(f.labExplain->text().startsWith("우편번호 테두리 색상을 선택하십시오"));
  EXPECT_TRUE(f.isVisible()) << "Enter never closes the dialog";

  // A sample without company and name: straight to the zip code.
  f.txtOffice->setEnabled(false);
  // Disabled fields are skipped when the next stop is chosen, so Enter goes from Addr2Edit past
  // both of them.
  f.txtName->setEnabled(false);
  f.Addr2Edit->setFocus();
  QTest::keyClick(f.Addr2Edit, Qt::Key_Return);
  EXPECT_TRUE(f.txtZipcode->hasFocus());
  EXPECT_EQ(f.labExplain->text(), "우편번호를 입력하십시오, 이미 입력되어 있으면 다음 부분을 선택하십시오");
}

TEST(ZipBox, SearchOnlyForANewAddressAndTheDefaultGivesWayToTyping) {
  TDialog d;
  TZipBox& f = *d.Form;
  int searches = 0;
  f.OnRoadSearch = [&](TZipBox&) { ++searches; };
  f.Default = "서울시 종로구 세종대로 1";
  f.Addr1Edit->setText(f.Default);
  // Text equal to Default is not something to search for, so the button stays off until the user
  // changes it.
  EXPECT_FALSE(f.btnSearch->isEnabled());
  d.Type(f.Addr1Edit, "세종로");
  ASSERT_TRUE(f.btnSearch->isEnabled());
  QTest::mouseClick(f.btnSearch, Qt::LeftButton);
  EXPECT_EQ(searches, 1);

  // Clicking into the zip code empties the first address line if it still holds Default. The
  // second round repeats the click with typed text, which has to survive.
  f.Addr1Edit->setText(f.Default);
  QTest::mouseClick(f.txtZipcode, Qt::LeftButton);
  EXPECT_TRUE(f.Addr1Edit->text().isEmpty());
  d.Type(f.Addr1Edit, "다른 주소");
  QTest::mouseClick(f.txtZipcode, Qt::LeftButton);
  EXPECT_EQ(f.Addr1Edit->text(), "다른 주소") << "only the default is cleared";

  QTest::mouseClick(f.btnOK, Qt::LeftButton);
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST(ZipBox, EnterInTheAddressSearchesItOrSaysWhyItCannot) {
  TDialog d;
  TScriptedBoxes boxes;
  TZipBox& f = *d.Form;
  // The temporary folder has no Road.db, so the real search can do no more than report that.
  f.OnRoadSearch = [](TZipBox& B) { ZipBoxRoadSearch(B); };
  d.Type(f.Addr1Edit, QStringLiteral("자하문로"));
  QTest::keyClick(f.Addr1Edit, Qt::Key_Return);
  ASSERT_EQ(boxes.Calls.size(), 1u) << "Enter with no address data must not pass in silence";
  EXPECT_TRUE(boxes.Calls[0].Text.contains(QStringLiteral("Road.db")));
  EXPECT_TRUE(f.isVisible());

  // A whole address needs no search: Enter moves on to the second line.
  boxes.Calls.clear();
  // The data is still absent, so any search would put up a message again. An empty Calls therefore
  // proves that a full address with its building number started none.
  d.Type(f.Addr1Edit, QStringLiteral("서울특별시 종로구 자하문로 108"));
  QTest::keyClick(f.Addr1Edit, Qt::Key_Return);
  EXPECT_TRUE(boxes.Calls.empty());
  EXPECT_TRUE(f.Addr2Edit->hasFocus());
}

// The road picker runs its own loop and is closed by the time the row chosen in it is read.
TEST(ZipBox, RoadSearchTakesTheRowChosenInThePicker) {
  TDialog d;
  TScriptedBoxes boxes;
  // The Data folder must exist before the script can write the database into it.
  QDir(d.Folder.Folder()).mkpath(QStringLiteral("Data"));
  RunTool(QStringLiteral("/usr/bin/python3"),
          {TestDataPath(QStringLiteral("../../scripts/make-road-db")),
           d.Folder.Path(QStringLiteral("Data/Road.db")), TestDataPath(QStringLiteral("road"))});
  TZipBox& f = *d.Form;
  f.OnRoadSearch = [](TZipBox& B) { ZipBoxRoadSearch(B); };
  int shown = 0;
  QString seen;
  // The click on the search button does not return until the picker has closed, so the answers
  // must be installed beforehand. The earlier hook is kept and put back afterwards so that later
  // tests are not affected.
  const TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    auto* picker = qobject_cast<TSelZipcode*>(&D);
    // Another dialog is rejected at once so that its loop ends instead of hanging the test; shown
    // then stays 0 and the check below fails.
    if (!picker) return D.reject();
    shown = picker->VisibleRows();
    // The arrow keys move through the list while the typing stays in the search box.
    QTest::keyClick(picker->txtFOpt, Qt::Key_Down);
    QTest::keyClick(picker->txtFOpt, Qt::Key_Down);
    // The row is copied while the picker is open, to be compared later with what the form took
    // over after it closed.
    seen = picker->FocusedRow()[1];
    QTest::mouseClick(picker->btnSelect, Qt::LeftButton);
  }));
  d.Type(f.Addr1Edit, QStringLiteral("자하문로"));
  ASSERT_TRUE(f.btnSearch->isEnabled());
  QTest::mouseClick(f.btnSearch, Qt::LeftButton);
  SetModalHook(previous);
  EXPECT_TRUE(boxes.Calls.empty());
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(seen, QStringLiteral("03048"));
  EXPECT_EQ(f.txtZipcode->text(), QStringLiteral("03048"));
  EXPECT_TRUE(f.Addr1Edit->text().contains(QStringLiteral("자하문로 15")))
      << f.Addr1Edit->text().toStdString();
  EXPECT_FALSE(f.Addr2Edit->text().isEmpty());
}
