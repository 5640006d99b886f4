// The apply-to-labels form driven as a person would: the start state the command prepares, the
// range boxes keeping each other consistent, the alignment switch and what the caller reads.
#include "tables/ApplyTextImage.h"
#include "DialogTestSupport.h"
#include "platform/Application.h"
#include "tests/common/LanguageScope.h"
#include "tests/common/TestSupport.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Page 2 of a document of 3 pages with 10 labels each.
TApplyTextImageParam PageTwo(bool AnyBox = true) {
  // 3 pages of 10 labels make 30, and page 2 starts at label 11; its last label is 11 + 10 - 1 =
  // 20, the end the current-page answers below expect.
  return {30, 11, 10, AnyBox};
}

// Selecting everything first makes the digits replace the old value instead of joining it. Tab
// then leaves the box, at which a spin box takes over what was typed.
void TypeInto(QSpinBox* Box, int Value) {
  auto* edit = Box->findChild<QLineEdit*>();
  edit->selectAll();
  QTest::keyClicks(edit, QString::number(Value));
  QTest::keyClick(edit, Qt::Key_Tab);
}

// Answers the modal form from inside for as long as the object lives, then puts the former hook
// back. It must therefore exist before the form is asked for, and go before the next script is
// set.
struct TScripted {
  TModalHook Previous;
  explicit TScripted(std::function<void(TApplyTextImageForm&)> Script) {
    // The script is copied into the hook, so it may be a temporary. The cast is to a reference:
    // any other dialog opening here throws std::bad_cast instead of being answered wrongly.
    Previous =
        SetModalHook(AnswerInside([Script](QDialog& D) { Script(dynamic_cast<TApplyTextImageForm&>(D)); }));
  }
  ~TScripted() { SetModalHook(Previous); }
};

} // namespace

TEST(ApplyTextImage, StartStateOnPageTwo) {
  TApplyTextImageForm f;
  PrepareApplyTextImage(f, PageTwo());
  EXPECT_TRUE(f.SelPageAll->isChecked());
  EXPECT_EQ(f.SheetEdit->value(), 11);
  EXPECT_EQ(f.RangeEdit1->value(), 11);
  EXPECT_EQ(f.RangeEdit3->value(), 11);
  // The range starts as a run of one label, 11 to 11, so the count is 11 - 11 + 1 = 1.
  EXPECT_EQ(f.RangeEdit2->value(), 1);
  EXPECT_EQ(f.SheetEdit->maximum(), 30);
  EXPECT_TRUE(f.rdoResize->isEnabled());
  EXPECT_EQ(f.ResizeIndex(), 0);
  EXPECT_FALSE(f.CheckBox2->isChecked());
  // The texts beside the number boxes and the alignment controls stay disabled until their own
  // choice is made.
  for (QWidget* w :
       std::initializer_list<QWidget*>{f.SheetText, f.RangeText1, f.Label3, f.Label4, f.RangeText2, f.Label1,
                                       f.Label2, f.AlignLBtn, f.AlignBBtn})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(f.AlignCBtn->isChecked() && f.AlignMBtn->isChecked() && f.UpBtn->isChecked());
  EXPECT_TRUE(f.UpBtn->isHidden() && f.DownBtn->isHidden());
}

TEST(ApplyTextImage, RangeBoxesFollowEachOther) {
  TApplyTextImageForm f;
  PrepareApplyTextImage(f, PageTwo());
  f.show();
  // Raising the first label above the last moves the last up; the count falls to 1.
  TypeInto(f.RangeEdit3, 15);
  EXPECT_TRUE(f.RangeCaption->isChecked());
  EXPECT_TRUE(f.Label3->isEnabled() && f.RangeText2->isEnabled());
  // Typing into a range box also chooses the range. From 11 to 15 the count is 15 - 11 + 1 = 5.
  EXPECT_EQ(f.RangeEdit2->value(), 5);
  TypeInto(f.RangeEdit1, 20);
  EXPECT_EQ(f.RangeEdit3->value(), 20);
  EXPECT_EQ(f.RangeEdit2->value(), 1);
  // From label 20 on, 30 - 20 + 1 = 11 labels are left, and the count may not go beyond them.
  EXPECT_EQ(f.RangeEdit2->maximum(), 11);
  // Lowering it keeps the last and enlarges the count.
  TypeInto(f.RangeEdit1, 17);
  EXPECT_EQ(f.RangeEdit3->value(), 20);
  // 20 - 17 + 1 = 4. The last label may not drop below the first, hence the new minimum of 17.
  EXPECT_EQ(f.RangeEdit2->value(), 4);
  EXPECT_EQ(f.RangeEdit3->minimum(), 17);
  // The count moves the last label.
  TypeInto(f.RangeEdit2, 6);
  // 17 + 6 - 1 = 22: the first label stays and the last one follows the count.
  EXPECT_EQ(f.RangeEdit3->value(), 22);
  // The single-label box takes over the choice.
  TypeInto(f.SheetEdit, 3);
  EXPECT_TRUE(f.SheetCaption->isChecked());
  EXPECT_TRUE(f.SheetText->isEnabled());
  EXPECT_FALSE(f.Label3->isEnabled());
  ClickMark(f.AllCaption);
  EXPECT_FALSE(f.SheetText->isEnabled());
}

TEST(ApplyTextImage, AlignmentSwitch) {
  TApplyTextImageForm f;
  PrepareApplyTextImage(f, PageTwo());
  f.show();
  ClickMark(f.CheckBox2);
  QTest::mouseClick(f.AlignLBtn, Qt::LeftButton);
  QTest::mouseClick(f.AlignBBtn, Qt::LeftButton);
  EXPECT_TRUE(f.AlignLBtn->isChecked() && !f.AlignCBtn->isChecked());
  ClickMark(f.CheckBox2);
  EXPECT_FALSE(f.AlignLBtn->isEnabled());
  EXPECT_TRUE(f.CheckBox2->isEnabled());
  // Switching off and on again forgets the left and bottom picked before and returns to centre and
  // middle; the switch itself must stay enabled, or there would be no way back.
  ClickMark(f.CheckBox2);
  EXPECT_TRUE(f.AlignLBtn->isEnabled() && f.AlignBBtn->isEnabled() && f.Label1->isEnabled());
  EXPECT_TRUE(f.AlignCBtn->isChecked() && f.AlignMBtn->isChecked());
  // The tag of the horizontal button comes first, then that of the vertical one.
  EXPECT_EQ(f.DownAlignTags(), (std::vector<int>{1, 8}));
}

TEST(ApplyTextImage, AnswerRead) {
  struct TCase {
    const char* Name;
    std::function<void(TApplyTextImageForm&)> Act;
    TApplyTextImageResult::TKind Kind;
    int First, Last, Size;
    std::vector<int> Tags;
  };
  const std::vector<TCase> cases = {
      {"current page", [](TApplyTextImageForm&) {}, TApplyTextImageResult::CurrentPage, 11, 20, 0, {}},
      {"all",
       [](TApplyTextImageForm& f) { ClickMark(f.AllCaption); },
       TApplyTextImageResult::All,
       1,
       30,
       0,
       {}},
      {"one label",
       [](TApplyTextImageForm& f) { TypeInto(f.SheetEdit, 7); },
       TApplyTextImageResult::OneLabel,
       7,
       7,
       0,
       {}},
      {"run, label size",
       [](TApplyTextImageForm& f) {
         // A run of 4 from the untouched first label 11 ends at 11 + 4 - 1 = 14.
         TypeInto(f.RangeEdit2, 4);
         ClickMark(f.ResizeItems[1]);
       },
       TApplyTextImageResult::Run,
       11,
       14,
       1,
       {}},
      {"aligned right and top",
       [](TApplyTextImageForm& f) {
         ClickMark(f.CheckBox2);
         QTest::mouseClick(f.AlignRBtn, Qt::LeftButton);
         QTest::mouseClick(f.AlignTBtn, Qt::LeftButton);
       },
       TApplyTextImageResult::CurrentPage,
       11,
       20,
       0,
       {2, 7}},
      {"alignment ignored when resized",
       [](TApplyTextImageForm& f) {
         // The alignment is switched on and then overruled: with a size mode other than 0 the
         // answer carries no tags, even though centre and middle are still down.
         ClickMark(f.CheckBox2);
         ClickMark(f.ResizeItems[2]);
       },
       TApplyTextImageResult::CurrentPage,
       11,
       20,
       2,
       {}},
  };
  for (const TCase& c : cases) {
    // The script refers to the case of this round and is gone at the end of it, so each form meets
    // only its own script. The OK click ends the modal run inside AskApplyTextImage.
    TScripted script([&](TApplyTextImageForm& f) {
      c.Act(f);
      QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    });
    TApplyTextImageResult r;
    ASSERT_TRUE(AskApplyTextImage(nullptr, PageTwo(), r)) << c.Name;
    EXPECT_EQ(r.Kind, c.Kind) << c.Name;
    EXPECT_EQ(r.FirstLabel, c.First) << c.Name;
    EXPECT_EQ(r.LastLabel, c.Last) << c.Name;
    EXPECT_EQ(r.SizeMode, c.Size) << c.Name;
    EXPECT_EQ(r.AlignTags, c.Tags) << c.Name;
  }
  TScripted cancel([](TApplyTextImageForm& f) { QTest::mouseClick(f.CancelBtn, Qt::LeftButton); });
  TApplyTextImageResult r;
  EXPECT_FALSE(AskApplyTextImage(nullptr, PageTwo(), r));
}

TEST(ApplyTextImage, SizeStaysAsDrawnWithoutBoxes) {
  // Without any box there is nothing to resize: the size group is disabled, and the answer must
  // still hold mode 0.
  TScripted script([](TApplyTextImageForm& f) {
    EXPECT_FALSE(f.rdoResize->isEnabled());
    QTest::mouseClick(f.OkBtn, Qt::LeftButton);
  });
  TApplyTextImageResult r;
  ASSERT_TRUE(AskApplyTextImage(nullptr, PageTwo(false), r));
  EXPECT_EQ(r.SizeMode, 0);
}

TEST(ApplyTextImage, EnglishCaptionsAsWritten) {
  // The language is chosen before the form is built, because the captions are read straight after
  // construction, with no PrepareApplyTextImage in between.
  TLanguage en(1);
  TApplyTextImageForm f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Apply settings"));
  // The range reads "From [1] to [3]": no word trails the last number.
  EXPECT_EQ(f.RangeText1->text(), QStringLiteral("to"));
  EXPECT_TRUE(f.Label3->text().isEmpty());
  EXPECT_EQ(f.GroupBox2->title(), QStringLiteral("Alignment"));
  EXPECT_EQ(f.CheckBox2->text(), QStringLiteral("Set alignment"));
  EXPECT_EQ(f.ResizeItems[2]->text(), QStringLiteral("Larger than label size"));
  EXPECT_EQ(f.OkBtn->text(), QStringLiteral("Apply"));
}

TEST(ApplyTextImage, Screenshots) {
  // Runs only on request. The folder has to exist already, since saving a picture does not create
  // it.
  const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR is not set";
  for (int tag : {0, 1}) {
    TLanguage language(tag);
    TApplyTextImageForm f;
    PrepareApplyTextImage(f, PageTwo());
    f.show();
    // Switched on so that the picture shows the alignment buttons enabled; the wait after it lets
    // pending painting finish before the grab.
    ClickMark(f.CheckBox2);
    QTest::qWait(100);
    f.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/apply-%1.png").arg(tag ? "en" : "ko"));
  }
}
