// The wizard button bar stepping through pages, the dialog base forms and the designer cursors.
#include "LanguageScope.h"
#include "base/Cursors.h"
#include "base/FormDlgEscUnt.h"
#include "base/WizardButtons.h"
#include "platform/Graphics.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The form owns the page control and the bar through Qt's parent link, so the raw pointers here
// are never deleted by hand. The two counters tell page moves and finishes apart.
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
    Bar->SetPageControl(Pages);
  }
  // Clicks go through the button's own event handling, which means that its enabled state counts.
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
  // On the last page Next calls the finish handler and leaves the index alone.
  EXPECT_EQ(f.Finishes, 1);
  EXPECT_EQ(f.PageChanges, 2);
  f.Back();
  EXPECT_EQ(f.Pages->currentIndex(), 1);
  f.Bar->SetNextText("Go");
  EXPECT_EQ(f.Bar->NextButton()->text(), "Go");
  // Passes through the last page and back, which replaces the caption twice; the text set by the
  // caller must survive that.
  f.Next();
  f.Back();
  EXPECT_EQ(f.Bar->NextButton()->text(), "Go");
}

TEST(PqButtonWizard, HandlersVetoOrRedirect) {
  TWizardForm f(3);
  f.Form.show();
  // Refusing through Allow must leave the page as it is and also keep OnPageChange silent.
  f.Bar->OnNextClick = [](TObject*, int, int&, bool& Allow) { Allow = false; };
  f.Next();
  EXPECT_EQ(f.Pages->currentIndex(), 0);
  EXPECT_EQ(f.PageChanges, 0);
  f.Bar->OnNextClick = [](TObject*, int Current, int& New, bool&) {
    EXPECT_EQ(Current, 0);
    // New can be any page, not just the neighbour: the jump goes from 0 straight to 2.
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
  // The button states are checked only after this call, which recomputes them now that the page
  // control is gone.
  Bare.UpdateButtons();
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
  // Widening the bar by 100 moves the right-hand buttons by the same amount, while Help keeps its
  // 16 pixels from the left until the alignment is switched off.
  Bar.resize(483, 100);
  EXPECT_EQ(Bar.NextButton()->geometry(), QRect(298, 40, 75, 22));
  EXPECT_EQ(Bar.HelpButton()->x(), 16);
  Bar.SetHelpLeftAlign(false);
  EXPECT_EQ(Bar.HelpButton()->geometry().right() + 1, Bar.BackButton()->x() - 16);
  Bar.resize(483, 20);
  EXPECT_EQ(Bar.NextButton()->y(), 10);

  // the etched title line runs from the title to the right edge
  Bar.resize(383, 53);
  Bar.SetTitleText("");
  const QImage i = Bar.grab().toImage();
  // With an empty title the line already covers column 200. It is two pixels high, shadow colour
  // above highlight, which gives the etched look.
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
    // The language has to be in force before the bar exists, and it outlives the form because it
    // is declared first.
    TLanguage Language(c.Tag);
    TWizardForm f(2);
    EXPECT_EQ(f.Bar->HelpButton()->text(), QString::fromUtf8(c.Help));
    EXPECT_EQ(f.Bar->BackButton()->text(), QString::fromUtf8(c.Back));
    EXPECT_EQ(f.Bar->NextButton()->text(), QString::fromUtf8(c.Next));
    EXPECT_EQ(f.Bar->CancelButton()->text(), QString::fromUtf8(c.Cancel));
    EXPECT_EQ(f.Bar->GetFinishText(), QString::fromUtf8(c.Finish));
  }
  // The title's ink begins a few pixels in from the left edge.
  TPqButtonWizard Bar;
  Bar.SetTitleText("TAGWELL");
  const QImage i = Bar.grab().toImage();
  // Takes the leftmost pixel that is clearly darker, by more than 40 grey levels, than the button
  // face. If there is none, the value stays at the image width and the test fails.
  int Left = i.width();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < i.width(); ++x)
      if (qGray(i.pixel(x, y)) < qGray(ToQColor(clBtnFace).rgb()) - 40) Left = std::min(Left, x);
  EXPECT_GE(Left, 6);
  EXPECT_LT(Left, 20);
}

TEST(FormDlg, BaseFormsLook) {
  TFormDlg d;
  EXPECT_EQ(d.windowTitle(), "FormDlg");
  EXPECT_EQ(d.size(), QSize(308, 202));
  EXPECT_EQ(d.palette().color(QPalette::Window), ToQColor(clBtnFace));
  EXPECT_EQ(d.font().pixelSize(), 11);

  // Records each key and then calls the base handler, so the dialog still behaves as it would
  // without the probe.
  struct TProbe : TFormDlgEsc {
    std::vector<ushort> Keys;
    void FormKeyPress(QChar& Key) override {
      Keys.push_back(Key.unicode());
      TFormDlgEsc::FormKeyPress(Key);
    }
  } e;
  EXPECT_EQ(e.windowTitle(), "FormDlgEsc");
  e.show();
  bool Rejected = false;
  QObject::connect(&e, &QDialog::rejected, [&] { Rejected = true; });
  QTest::keyClick(&e, Qt::Key_A);
  QTest::keyClick(&e, Qt::Key_Escape);
  // Key_A without a modifier arrives as a small a, and 27 is the code of Esc. Both reach the
  // handler, in the order they were typed.
  EXPECT_EQ(e.Keys, (std::vector<ushort>{'a', 27}));
  EXPECT_TRUE(Rejected); // Esc passes on unchanged
}

TEST(Cursors, DesignerCursorsByNumber) {
  // Each row gives the cursor number, the name its drawing goes by and the expected hot spot. The
  // order of the rows matters to the check through Seen at the end.
  const struct {
    int Number;
    const char* Name;
    QPoint HotSpot;
  } Table[] = {
      {crLText, "LText", {0, 0}},        {crLPicture, "LPicture", {0, 0}}, {crLBarcode, "LBarcode", {0, 0}},
      {crLLine, "LLine", {0, 0}},        {crLShape, "LShape", {0, 0}},     {crLGrid, "LGrid", {0, 0}},
      {crEraser, "Eraser", {3, 28}},     {crRepen, "Repen", {1, 30}},      {crErpen, "Erpen", {1, 30}},
      {crLSerial, "LSerial", {0, 0}},    {crLHand, "LHAND", {16, 16}},     {crSHand, "SHAND", {16, 16}},
      {crLZoom, "LZOOM", {11, 11}},      {crLFormat, "LFORMAT", {0, 0}},   {crRotate, "ROTATE", {16, 16}},
      {crTriArrow, "TRIARROW", {16, 16}}};
  // Has to run before ScreenCursor is asked for the designer numbers.
  RegisterDesignerCursors();
  std::vector<QImage> Seen;
  for (const auto& e : Table) {
    SCOPED_TRACE(e.Name);
    const QCursor c = ScreenCursor(e.Number);
    EXPECT_EQ(c.shape(), Qt::BitmapCursor);
    EXPECT_EQ(c.hotSpot(), e.HotSpot);
    const QImage i = c.pixmap().toImage();
    // The pixmap may hold its pixels in another format than the drawing, so the drawing is
    // converted first and like is compared with like.
    EXPECT_EQ(i, DrawDesignerCursor(e.Name).Image.convertToFormat(i.format()));
    // every cursor has a picture of its own
    for (const QImage& s : Seen)
      EXPECT_NE(i, s);
    // Added only after the comparison, so that an image is never compared with itself. Over the 16
    // rows this covers 120 pairs.
    Seen.push_back(i);
    // the hot spot lies on or next to the drawing
    int Near = 0;
    // Looks at 5 by 5 pixels around the hot spot and needs one that is not fully transparent.
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const QPoint p = e.HotSpot + QPoint(dx, dy);
        // For a hot spot at 0, 0 only 9 of the 25 points lie inside the image; the others must not
        // be read.
        if (i.rect().contains(p)) Near += qAlpha(i.pixel(p)) > 0;
      }
    EXPECT_GT(Near, 0);
  }
  QWidget w;
  w.setCursor(ScreenCursor(crRotate));
  // Index 14 is the ROTATE row of the table, counted from 0. A row inserted before it would shift
  // this index.
  EXPECT_EQ(w.cursor().pixmap().toImage(), Seen[14]);
  // A number that is not a designer cursor gives the plain arrow, and the standard numbers still
  // map to Qt's own shapes after the registration.
  EXPECT_EQ(ScreenCursor(11).shape(), Qt::ArrowCursor);
  EXPECT_EQ(ScreenCursor(crIBeam).shape(), Qt::IBeamCursor);
  // An unknown name yields a null image and no exception, so callers can test for it.
  EXPECT_TRUE(DrawDesignerCursor("nothing").Image.isNull());
}
