// The wizard button bar stepping through the pages of a page control.
#include "base/WizardButtons.h"
#include "LanguageScope.h"
#include "platform/Graphics.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Hosts a page control with Count pages and a wizard bar. Both are children of Form, which deletes
// them, and the handlers capture this, so the object has to stay where it was built.
struct TWizardForm {
  QWidget Form;
  QTabWidget* Pages;
  TPqButtonWizard* Bar;
  int PageChanges = 0, Finishes = 0;
  explicit TWizardForm(int Count) {
    Pages = new QTabWidget(&Form);
    for (int i = 0; i < Count; ++i)
      Pages->addTab(new QWidget, QString::number(i));
    Bar = new TPqButtonWizard(&Form);
    Bar->OnPageChange = [this](TObject*) { ++PageChanges; };
    Bar->OnFinishClick = [this](TObject*) { ++Finishes; };
    // Attached after the counting handlers, yet the tests expect only real page moves in
    // PageChanges, so attaching itself must not be reported.
    Bar->SetPageControl(Pages);
  }
  // Sends real mouse events, so a disabled button ignores the click just as it would for a user.
  void Next() { QTest::mouseClick(Bar->NextButton(), Qt::LeftButton); }
  void Back() { QTest::mouseClick(Bar->BackButton(), Qt::LeftButton); }
};

} // namespace

TEST(PqButtonWizard, StepsThroughThreePages) {
  TWizardForm f(3);
  f.Form.show();
  EXPECT_FALSE(f.Bar->BackButton()->isEnabled());
  EXPECT_EQ(f.Bar->NextButton()->text(), QString::fromUtf8("다음(&N) >"));
  f.Next();
  EXPECT_EQ(f.Pages->currentIndex(), 1);
  EXPECT_TRUE(f.Bar->BackButton()->isEnabled());
  f.Next();
  EXPECT_EQ(f.Pages->currentIndex(), 2);
  EXPECT_EQ(f.Bar->NextButton()->text(), QString::fromUtf8("완료(&F)"));
  f.Next(); // finishes without moving
  EXPECT_EQ(f.Pages->currentIndex(), 2);
  EXPECT_EQ(f.Finishes, 1);
  // Three clicks on Next gave two page changes: the one on the last page counts as a finish only.
  EXPECT_EQ(f.PageChanges, 2);
  f.Back();
  EXPECT_EQ(f.Pages->currentIndex(), 1);
  f.Bar->SetNextText("Go");
  EXPECT_EQ(f.Bar->NextButton()->text(), "Go");
  // Going from page 1 to page 2 swaps in the finish caption and coming back swaps it out. The
  // custom text has to return then, not the default one.
  f.Next();
  f.Back();
  EXPECT_EQ(f.Bar->NextButton()->text(), "Go");
}

TEST(PqButtonWizard, HandlersVetoOrRedirect) {
  TWizardForm f(3);
  f.Form.show();
  f.Bar->OnNextClick = [](TObject*, int, int&, bool& Allow) { Allow = false; };
  f.Next();
  EXPECT_EQ(f.Pages->currentIndex(), 0);
  EXPECT_EQ(f.PageChanges, 0);
  // This handler leaves the last argument alone and the move still happens, so it arrives as true.
  // Setting New to 2 skips page 1 and counts as a single page change.
  f.Bar->OnNextClick = [](TObject*, int Current, int& New, bool&) {
    EXPECT_EQ(Current, 0);
    New = 2;
  };
  f.Next();
  EXPECT_EQ(f.Pages->currentIndex(), 2);
  EXPECT_EQ(f.PageChanges, 1);
  f.Bar->OnBackClick = [](TObject*, int, int& New, bool&) { New = 7; }; // no such page: no move
  f.Back();
  EXPECT_EQ(f.Pages->currentIndex(), 2);
  EXPECT_EQ(f.PageChanges, 1);
}

TEST(PqButtonWizard, OnePageOrNone) {
  // A lone page is first and last at once: Back is disabled and Next already shows the finish
  // caption.
  TWizardForm One(1);
  EXPECT_FALSE(One.Bar->BackButton()->isEnabled());
  EXPECT_EQ(One.Bar->NextButton()->text(), QString::fromUtf8("완료(&F)"));
  One.Form.show();
  One.Next();
  EXPECT_EQ(One.Finishes, 1);

  TPqButtonWizard Bare;
  EXPECT_FALSE(Bare.BackButton()->isEnabled());
  EXPECT_FALSE(Bare.NextButton()->isEnabled());
  // a page control that goes away leaves the bar without one
  auto* Pages = new QTabWidget;
  Pages->addTab(new QWidget, "a");
  Bare.SetPageControl(Pages);
  EXPECT_TRUE(Bare.NextButton()->isEnabled());
  delete Pages;
  Bare.UpdateButtons();
  // The bar must notice that the page control was destroyed; keeping the old pointer would make
  // UpdateButtons touch freed memory.
  EXPECT_EQ(Bare.GetPageControl(), nullptr);
  EXPECT_FALSE(Bare.NextButton()->isEnabled());
}

TEST(PqButtonWizard, ButtonPlacement) {
  TPqButtonWizard Bar;
  Bar.show();
  EXPECT_EQ(Bar.width(), 383);
  EXPECT_EQ(Bar.height(), 53);
  EXPECT_EQ(Bar.HelpButton()->geometry(), QRect(16, 21, 75, 22));
  EXPECT_EQ(Bar.BackButton()->geometry(), QRect(123, 21, 75, 22));
  EXPECT_EQ(Bar.CancelButton()->geometry(), QRect(291, 21, 75, 22));
  Bar.resize(483, 100);
  // Next moves with the right edge. At the default width Back ends at 123 + 75 = 198, and the 100
  // extra pixels put Next at 298.
  EXPECT_EQ(Bar.NextButton()->geometry(), QRect(298, 40, 75, 22));
  EXPECT_EQ(Bar.HelpButton()->x(), 16);
  Bar.SetHelpLeftAlign(false);
  // QRect::right() is the last column inside the rectangle, hence the + 1. Help now stands 16
  // pixels left of Back.
  EXPECT_EQ(Bar.HelpButton()->geometry().right() + 1, Bar.BackButton()->x() - 16);
  Bar.resize(483, 20);
  // A button 22 pixels high cannot fit into a bar of 20, and its top stays at 10 instead of moving
  // up out of sight.
  EXPECT_EQ(Bar.NextButton()->y(), 10);

  // the etched title line runs from the title to the right edge
  Bar.resize(383, 53);
  Bar.SetTitleText("");
  const QImage i = Bar.grab().toImage();
  EXPECT_EQ(QColor(i.pixel(200, 7)), ToQColor(clBtnShadow));
  EXPECT_EQ(QColor(i.pixel(200, 8)), ToQColor(clBtnHighlight));
}

TEST(PqButtonWizard, CaptionsFollowTheLanguageAndTheTitleStandsOffTheEdge) {
  const struct {
    int Tag;
    const char *Help, *Back, *Next, *Cancel, *Finish;
  } Cases[] = {{0, "도움말(&H)", "< 이전(&B)", "다음(&N) >", "취소(&C)", "완료(&F)"},
               {1, "&Help", "< &Back", "&Next >", "Cancel", "&Finish"}};
  for (const auto& c : Cases) {
    // Set before the form is built, so that the new bar picks up its captions in this language.
    TLanguage Language(c.Tag);
    TWizardForm f(2);
    EXPECT_EQ(f.Bar->HelpButton()->text(), QString::fromUtf8(c.Help));
    EXPECT_EQ(f.Bar->BackButton()->text(), QString::fromUtf8(c.Back));
    EXPECT_EQ(f.Bar->NextButton()->text(), QString::fromUtf8(c.Next));
    EXPECT_EQ(f.Bar->CancelButton()->text(), QString::fromUtf8(c.Cancel));
    // Read through the getter because the first of two pages shows the Next caption on the button.
    EXPECT_EQ(f.Bar->GetFinishText(), QString::fromUtf8(c.Finish));
  }
  // The title's ink begins a few pixels in from the left edge.
  TPqButtonWizard Bar;
  Bar.SetTitleText("TAGWELL");
  const QImage i = Bar.grab().toImage();
  // Starts at the image width, so a title that draws nothing fails the upper limit below.
  int Left = i.width();
  // Only the top 16 rows are searched; the buttons begin at row 21 and would otherwise be taken
  // for the title.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < i.width(); ++x)
      if (qGray(i.pixel(x, y)) < qGray(ToQColor(clBtnFace).rgb()) - 40) Left = std::min(Left, x);
  EXPECT_GE(Left, 6);
  EXPECT_LT(Left, 20);
}
