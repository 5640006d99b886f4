// Zoom, view and pages of the main window, driven through its commands and boxes: the zoom steps
// and the custom entry, fitting the sheet, the rulers under the sheet, and adding, inserting,
// deleting, renaming and moving between pages.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "dialogs/NewJob.h"
#include "document/Document.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/frames/LineKinds.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "merge/MergeEngine.h"
#include "platform/Application.h"
#include "surface/Rulers.h"

#include "base/PqEdit.h"
#include "base/PqPubInput.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Takes the preset stock at start-up and answers input boxes from a queue (empty: cancel).
class TAnswers {
public:
  // Must be built before the main form, which asks for the stock as it starts. The new job form is
  // accepted with a click on OK, input boxes take the next text, and other dialogs are cancelled.
  // The hook keeps this object's address, so the object must stay where it is.
  TAnswers() {
    FPrevious = SetModalHook([this](QDialog& d) {
      if (auto* form = qobject_cast<TNewJobForm*>(&d)) {
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
        return d.result();
      }
      if (auto* input = qobject_cast<TfrmPqPubInput*>(&d)) {
        // Counts the boxes that are cancelled for want of a text too.
        ++Inputs;
        if (Texts.empty()) return int(mrCancel);
        const QString answer = Texts.front();
        // Taken off before the box is confirmed, so a refused answer is not given twice: when the
        // program asks again, the next text is used.
        Texts.pop_front();
        // Clears what the box suggests, or the answer would be added to it.
        input->edtEditValue->SetText(QString());
        for (QChar c : answer) {
          // Sent as single key presses to the inner editor, so its own key handling sees them. The
          // text is carried by the event and no key code is needed, which works for Hangul as
          // well.
          QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
          QApplication::sendEvent(input->edtEditValue->Editor(), &press);
        }
        QTest::mouseClick(input->btnOk, Qt::LeftButton);
        return d.result();
      }
      return int(mrCancel);
    });
  }
  ~TAnswers() { SetModalHook(FPrevious); }
  std::deque<QString> Texts;
  int Inputs = 0;

private:
  TModalHook FPrevious;
};

// The order of the members matters: the folder and the answers are there before the form starts,
// and the form is destroyed before either of them.
struct TStarted {
  TTempProgramFolder Folder;
  TAnswers Answers;
  TMainForm Form;
  TStarted() {
    Form.show();
    // Waits until the window is on screen, since the tests read widths, positions and visibility.
    // EXPECT is used because ASSERT contains a return that a constructor does not allow.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form));
  }
  void Choose(int Item) {
    // Setting the index does not emit activated, which Qt sends only when a person chooses, so the
    // signal is sent by hand. The index is set first, as it would be after a real choice.
    Form.cboReportSize->setCurrentIndex(Item);
    emit Form.cboReportSize->activated(Item);
  }
  int Zoom() const { return Form.drReport()->GetViewScale(); }
  QStringList Tabs() const {
    QStringList t;
    for (int i = 0; i < Form.tabPages->count(); ++i)
      t << Form.tabPages->tabText(i);
    return t;
  }
};

} // namespace

TEST(MainFormView, ZoomStepsCustomEntryAndTheirLimits) {
  TStarted s;
  // Items 0 to 7 are the fixed steps, with 3 for 100 % and 7 for 200 %; item 8 is the custom
  // entry.
  ASSERT_EQ(s.Form.cboReportSize->count(), 9);
  EXPECT_EQ(s.Form.cboReportSize->currentIndex(), 3);
  // The sheet's width at 100 %, which the widths at other zooms are measured against.
  const int width100 = s.Form.drReport() ? s.Form.ReportWidth : 0;
  s.Choose(7);
  EXPECT_EQ(s.Zoom(), 200);
  EXPECT_EQ(s.Form.findChild<QWidget*>("drReport")->width(), width100 * 2);
  EXPECT_FALSE(s.Form.Action(TCommand::ActView_ZoomIn)->isEnabled());
  s.Form.Action(TCommand::ActView_ZoomIn)->trigger(); // disabled: nothing happens
  EXPECT_EQ(s.Zoom(), 200);
  EXPECT_EQ(s.Form.TopRuler->GetHZoomPercent(), 200);
  EXPECT_EQ(s.Form.LeftRuler->GetVZoomPercent(), 200);

  // Out of range answers are refused and asked again; 25 and 200 are taken.
  TScriptedBoxes boxes;
  // 24 and 201 lie one outside the limits and cost a message each; 110 is then taken. That makes
  // two messages for three answers.
  s.Answers.Texts = {"24", "201", "110"};
  s.Choose(8);
  EXPECT_EQ(s.Zoom(), 110);
  ASSERT_EQ(boxes.Calls.size(), 2u);
  EXPECT_EQ(boxes.Calls[0].Text, "다른 크기로 정하십시오.");
  // The custom entry keeps the last number typed as its item data.
  EXPECT_EQ(s.Form.cboReportSize->itemData(8).toInt(), 110);
  // From a custom zoom, in and out go to the neighbouring steps.
  s.Form.Action(TCommand::ActView_ZoomIn)->trigger();
  EXPECT_EQ(s.Zoom(), 120);
  s.Answers.Texts = {"110"};
  s.Choose(8);
  s.Form.Action(TCommand::ActView_ZoomOut)->trigger();
  EXPECT_EQ(s.Zoom(), 100);
  // A cancelled custom entry puts the previous choice back.
  s.Answers.Texts.clear();
  s.Choose(8);
  EXPECT_EQ(s.Zoom(), 100);
  EXPECT_EQ(s.Form.cboReportSize->currentIndex(), 3);
  // Three steps lead from 100 % down to the lowest one. The other two triggers must change
  // nothing.
  for (int i = 0; i < 5; ++i)
    s.Form.Action(TCommand::ActView_ZoomOut)->trigger();
  EXPECT_EQ(s.Zoom(), 25);
  EXPECT_FALSE(s.Form.Action(TCommand::ActView_ZoomOut)->isEnabled());
}

TEST(MainFormView, FittingTheSheetToTheView) {
  TStarted s;
  // Both widths are set by hand, so the expected zoom does not depend on the stock or the screen.
  s.Form.ReportWidth = 800;
  s.Form.scrollReport->setFixedWidth(640);
  s.Form.Action(TCommand::ActView_PageWidth)->trigger();
  // At 74 the sheet is 592 wide, which is the first whole percent to stay below 600.
  EXPECT_EQ(s.Zoom(), 74); // 800 x 75 / 100 = 600 is not below 640 - 40
  EXPECT_EQ(s.Form.cboReportSize->currentText(), "74 %");
  EXPECT_TRUE(s.Form.Action(TCommand::ActView_PageWidth)->isChecked());
  EXPECT_FALSE(s.Form.mnuViewNormal->isChecked());
  // The custom entry still offers its own number.
  EXPECT_EQ(s.Form.cboReportSize->itemData(8).toInt(), 100);
  // Even a quarter of this width is 25000, far wider than the view, so the fit stops at the lowest
  // zoom.
  s.Form.ReportWidth = 100000;
  s.Form.Action(TCommand::ActView_PageWidth)->trigger();
  EXPECT_EQ(s.Zoom(), 25);
  // A zoom step ends the fit: the normal view is checked again and the custom entry gets its own
  // caption back.
  s.Form.Action(TCommand::ActView_ZoomIn)->trigger();
  EXPECT_TRUE(s.Form.mnuViewNormal->isChecked());
  EXPECT_EQ(s.Form.cboReportSize->itemText(8), "사용자 정의...");
}

TEST(MainFormView, TheRulersLieAlongTheSheetAndFollowTheScroll) {
  TStarted s;
  // At 200 % the sheet is wider than the view, so there is something to scroll.
  s.Choose(7);
  QWidget* sheet = s.Form.findChild<QWidget*>("drReport");
  // Positions are compared in the form's coordinates, as the ruler and the sheet need not share a
  // parent.
  auto rulerX = [&] { return s.Form.TopRuler->mapTo(&s.Form, QPoint(0, 0)).x(); };
  EXPECT_EQ(rulerX(), sheet->mapTo(&s.Form, QPoint(0, 0)).x());
  EXPECT_EQ(s.Form.TopRuler->width(), sheet->width());
  // The sheet moves left under the view and the ruler has to move by the same amount, or its marks
  // would no longer match the sheet.
  s.Form.scrollReport->horizontalScrollBar()->setValue(150);
  EXPECT_EQ(rulerX(), sheet->mapTo(&s.Form, QPoint(0, 0)).x());
  EXPECT_EQ(s.Form.LeftRuler->mapTo(&s.Form, QPoint(0, 0)).y(), sheet->mapTo(&s.Form, QPoint(0, 0)).y());
}

TEST(MainFormPages, AddInsertDeleteAndNames) {
  TStarted s;
  TPqPages* pages = s.Form.drReport()->GetPages();
  pages->GetPage(0)->SetNameDirect("1번");
  s.Form.ActPage_AddExecute();
  // Leaves a gap in the numbers: with 1 and 3 taken, the next free name is 2. A name is thus
  // chosen by the first free number and not by the count of pages.
  pages->GetPage(1)->SetNameDirect("3번");
  s.Form.UpdatePageTabs();
  EXPECT_EQ(s.Form.NextPageName(), "2번");
  s.Form.Action(TCommand::ActPage_Add)->trigger();
  // A caption is the page's name followed by its place, so the page named 2번 reads [3면] when it
  // comes last.
  EXPECT_EQ(s.Tabs(), QStringList({"1번[1면]", "3번[2면]", "2번[3면]"}));
  EXPECT_EQ(s.Form.drReport()->GetPageIndex(), 2);
  // Every sheet is cut like the first.
  EXPECT_EQ(pages->GetPage(2)->GetLabelSize(), pages->GetPage(0)->GetLabelSize());
  EXPECT_TRUE(s.Form.drReport()->Store->GetModified());

  s.Form.tabPages->setCurrentIndex(1);
  // Inserting puts the new page before the current one and makes it current. Numbers 1 to 3 are in
  // use, so it is named 4번, and the pages after it move up one place.
  s.Form.Action(TCommand::ActPage_Insert)->trigger();
  EXPECT_EQ(s.Tabs(), QStringList({"1번[1면]", "4번[2면]", "3번[3면]", "2번[4면]"}));
  EXPECT_EQ(s.Form.tabPages->currentIndex(), 1);
  EXPECT_EQ(s.Form.drReport()->GetPageIndex(), 1);

  TScriptedBoxes boxes;
  // Refuses the first question only; the deletions after it go through.
  boxes.Answers = {IDNO};
  s.Form.tabPages->setCurrentIndex(3);
  s.Form.Action(TCommand::ActPage_Delete)->trigger();
  EXPECT_EQ(pages->Count(), 4);
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Text, "[2번[4면]]를 참으로 삭제하시겠습니까?");
  // Deleting the last page selects the new last one.
  s.Form.Action(TCommand::ActPage_Delete)->trigger();
  EXPECT_EQ(pages->Count(), 3);
  EXPECT_EQ(s.Form.tabPages->currentIndex(), 2);
  EXPECT_EQ(s.Form.drReport()->GetPageIndex(), 2);
  // The pages are now 1번, 4번 and 3번. Deleting at the front twice takes the first two, and 3번 is
  // left and renumbered to place 1.
  s.Form.tabPages->setCurrentIndex(0);
  s.Form.Action(TCommand::ActPage_Delete)->trigger();
  s.Form.Action(TCommand::ActPage_Delete)->trigger();
  EXPECT_EQ(s.Tabs(), QStringList({"3번[1면]"}));
  // The page box lists the same captions as the tabs.
  ASSERT_EQ(s.Form.cbMovePage->count(), 1);
  EXPECT_EQ(s.Form.cbMovePage->itemText(0), "3번[1면]");
  EXPECT_FALSE(s.Form.Action(TCommand::ActPage_Delete)->isEnabled());
  boxes.Calls.clear();
  // Called directly, since the disabled action would swallow the trigger. The method has its own
  // check for the last page and answers with a message.
  s.Form.ActPage_DeleteExecute();
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Text, "1 페이지만 있는 경우는 삭제할 수 없습니다.");
}

// The tabs are changed in place: a resize leaves them as they are, many sheets arrive at once,
// and a sheet taken from the middle renumbers the tabs after it.
TEST(MainFormPages, TabsFollowThePagesInPlace) {
  TStarted s;
  TPqPages* pages = s.Form.drReport()->GetPages();
  pages->GetPage(0)->SetNameDirect("1번");
  s.Form.UpdatePageTabs();
  // A mark on the tab itself: if the tabs were removed and made again, the 42 would be lost.
  s.Form.tabPages->setTabData(0, 42);
  s.Form.resize(s.Form.width() - 40, s.Form.height());
  QApplication::processEvents();
  EXPECT_EQ(s.Form.tabPages->tabData(0).toInt(), 42) << "the resize built the tabs anew";

  // Adds 299 pages without touching the tabs, which are then brought up to date by one call.
  for (int i = 2; i <= 300; ++i)
    pages->Add(QStringLiteral("%1번").arg(i));
  s.Form.UpdatePageTabs();
  ASSERT_EQ(s.Form.tabPages->count(), 300);
  EXPECT_TRUE(s.Form.tabPages->isVisible());
  EXPECT_EQ(s.Form.tabPages->tabText(299), "300번[300면]");
  EXPECT_EQ(s.Form.tabPages->tabData(0).toInt(), 42);

  // Takes out 2번, so 299 pages remain and 3번 moves to place 2. The captions behind the gap must
  // all be renumbered.
  pages->Delete(1);
  // The page is changed on the report alone; the update below has to bring the current tab after
  // it.
  s.Form.drReport()->SetPageIndex(150);
  s.Form.UpdatePageTabs();
  QStringList expected;
  for (int i = 0; i < pages->Count(); ++i)
    expected << s.Form.PageTabCaption(i);
  EXPECT_EQ(s.Tabs(), expected);
  EXPECT_EQ(s.Tabs()[1], "3번[2면]");
  EXPECT_EQ(s.Form.tabPages->currentIndex(), 150);

  // Far more tabs than fit: the current one is scrolled into view, a click lands on the tab
  // under the pointer, and the scroll buttons move the strip.
  TPageTabBar* bar = s.Form.tabPages;
  const QRect shown = bar->tabRect(150);
  EXPECT_GE(shown.left(), 0);
  EXPECT_LE(shown.right(), bar->width());
  // The neighbour of the current tab. Its rectangle is in the strip's scrolled coordinates, so the
  // click also proves that drawing place and hit test agree.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(149).center());
  EXPECT_EQ(s.Form.drReport()->GetPageIndex(), 149);
  auto* right = bar->findChild<QToolButton*>("btnTabsRight");
  // Checked in one expression, so a missing button fails here before it is clicked.
  ASSERT_TRUE(right && right->isVisible());
  // Read after the click on the tab, because that click may itself have scrolled the strip.
  const int first = bar->firstShownTab();
  QTest::mouseClick(right, Qt::LeftButton);
  EXPECT_EQ(bar->firstShownTab(), first + 1);
  EXPECT_EQ(bar->tabAt(bar->tabRect(first + 1).center()), first + 1);

  // Back to a few sheets: no scrolling, every tab in view.
  while (pages->Count() > 3)
    pages->Delete(pages->Count() - 1);
  // Page 149 is gone by now, so a page that still exists is chosen before the tabs are updated.
  s.Form.drReport()->SetPageIndex(2);
  s.Form.UpdatePageTabs();
  // A scroll position left over from the long strip would hide the few tabs that remain.
  EXPECT_EQ(bar->firstShownTab(), 0);
  EXPECT_FALSE(right->isVisible());
  EXPECT_EQ(bar->tabRect(0).left(), 0);
}

TEST(MainFormPages, RenameRefusesReservedAndTakenNames) {
  TStarted s;
  s.Form.ActPage_AddExecute();
  TPqPages* pages = s.Form.drReport()->GetPages();
  s.Form.tabPages->setCurrentIndex(1);
  TScriptedBoxes boxes;
  // The first answer is refused for its leading @, the second because the first page has that
  // name. The third is taken with the spaces around it cut off; a bracket inside a name is
  // allowed.
  s.Answers.Texts = {"@x", pages->GetPage(0)->GetName().toUpper(), "  a[b  "};
  s.Form.Action(TCommand::ActPage_Rename)->trigger();
  // Three boxes and two messages: the command goes on asking until a name is accepted.
  EXPECT_EQ(s.Answers.Inputs, 3);
  ASSERT_EQ(boxes.Calls.size(), 2u);
  EXPECT_TRUE(boxes.Calls[0].Text.startsWith("@ "));
  EXPECT_EQ(pages->GetPage(1)->GetName(), "a[b");
  // The caption adds its own bracket behind the one in the name, and the tab and the page box must
  // agree.
  EXPECT_EQ(s.Form.tabPages->tabText(1), "a[b[2면]");
  EXPECT_EQ(s.Form.cbMovePage->itemText(1), "a[b[2면]");
  // Renaming is a step that can be undone.
  s.Form.ActListUpdate();
  s.Form.Action(TCommand::ActEdit_Undo)->trigger();
  EXPECT_NE(pages->GetPage(1)->GetName(), "a[b");
}

TEST(MainFormPages, NavigationKeepsTabsBoxAndButtonsTogether) {
  TStarted s;
  s.Form.ActPage_AddExecute();
  s.Form.ActPage_AddExecute();
  // Three pages are there, so the first, middle and last positions can be told apart. Whichever
  // way a page is reached, the tabs, the page box and the buttons must follow.
  s.Form.btnFirstClick();
  EXPECT_EQ(s.Form.tabPages->currentIndex(), 0);
  EXPECT_FALSE(s.Form.Action(TCommand::ActView_BPage)->isEnabled());
  EXPECT_TRUE(s.Form.Action(TCommand::ActView_NPage)->isEnabled());
  s.Form.Action(TCommand::ActView_NPage)->trigger();
  EXPECT_EQ(s.Form.drReport()->GetPageIndex(), 1);
  EXPECT_EQ(s.Form.cbMovePage->currentIndex(), 1);
  s.Form.btnLastClick();
  EXPECT_EQ(s.Form.tabPages->currentIndex(), 2);
  EXPECT_FALSE(s.Form.Action(TCommand::ActView_NPage)->isEnabled());
  // Stands for a choice in the page box. It leaves the last page, so the button for the last page
  // must be enabled again.
  s.Form.cbMovePageChange(0);
  EXPECT_EQ(s.Form.tabPages->currentIndex(), 0);
  EXPECT_FALSE(s.Form.Action(TCommand::btnFirst)->isEnabled());
  EXPECT_TRUE(s.Form.Action(TCommand::btnLast)->isEnabled()) << "the page box moved off the last page";
  QTest::mouseClick(s.Form.tabPages, Qt::LeftButton, {}, s.Form.tabPages->tabRect(1).center());
  EXPECT_EQ(s.Form.drReport()->GetPageIndex(), 1);
}

TEST(MainFormPages, OrientationTurnsTheStockUnlessTheTemplateHoldsObjects) {
  TStarted s;
  // The pointer is taken once and read after both commands, so the turn has to change this stock
  // in place and not put another in its place.
  const TIndexLabelSize* stock = s.Form.drReport()->GetPages()->GetPage(0)->GetLabelSize();
  const float w = stock->GetPageWidth(), h = stock->GetPageHeight();
  // Columns and rows change places together with the sides, so the labels still fill the turned
  // sheet.
  const int cols = stock->fColumns, rows = stock->fRows;
  s.Form.Action(TCommand::ActPage_Landscape)->trigger();
  EXPECT_FLOAT_EQ(stock->GetPageWidth(), h);
  EXPECT_FLOAT_EQ(stock->GetPageHeight(), w);
  EXPECT_EQ(stock->fColumns, rows);
  EXPECT_EQ(stock->fRows, cols);
  EXPECT_TRUE(s.Form.Action(TCommand::ActPage_Landscape)->isChecked());
  EXPECT_FALSE(s.Form.Action(TCommand::ActPage_Portrait)->isChecked());
  // At 100 % the sheet is drawn with 96 pixels to the unit, and after the turn its width is the
  // old height.
  EXPECT_EQ(s.Form.findChild<QWidget*>("drReport")->width(), qRound(96 * h));
  s.Form.Action(TCommand::ActPage_Portrait)->trigger();
  EXPECT_FLOAT_EQ(stock->GetPageWidth(), w);
  EXPECT_TRUE(s.Form.Action(TCommand::ActPage_Portrait)->isChecked());
}

// What a copy of a template object takes from the template when its sheet is shown: the look
// always, the border, font, text spacing and wrapping only when it is not locked against editing,
// its place only when it may move. Its own barcode text stays.
TEST(MainFormPages, CopiesFollowTheTemplateAsFarAsTheirLocksAllow) {
  TStarted s;
  s.Form.ActPage_AddExecute();
  TPqPage& page = *s.Form.drReport()->GetPages()->GetPage(0);
  TPqMergeEngine merge(*s.Form.drReport(), *s.Form.VirtualReport());
  TPqPage& templ = merge.TemplatePage();
  // Template objects and their copies find each other by this shared OnlyName; the lines below use
  // a different one.
  const QString link = QStringLiteral("424242");
  auto frame = [&](TPqPage& P, int X, int Y) {
    auto* f = new TdCustomFrame(&P);
    f->SetDiagram(&P);
    f->SetBounds(X, Y, 80, 30);
    // Records where the object was laid down. A later move of the template is measured from here:
    // from 10, 10 to 17, 14 is 7 to the right and 4 down.
    f->IndexLeft = X;
    f->IndexTop = Y;
    f->OnlyName = link;
    return f;
  };
  TdCustomFrame* t = frame(templ, 10, 10);
  TdCustomFrame* free = frame(page, 300, 200);
  TdCustomFrame* locked = frame(page, 500, 200);
  // One bit for each lock. The first keeps the copy in its place, the second keeps back the values
  // marked EditOnly.
  locked->Restrictions = (1 << crNoMove) | (1 << crNoEdit);
  // The two texts differ from each other, so a barcode text taken from the template could not go
  // unseen.
  free->Barcode->SetText(QStringLiteral("OWN1"));
  locked->Barcode->SetText(QStringLiteral("OWN2"));
  auto line = [&](TPqPage& P, double X) {
    auto* l = new TBeeLine(&P);
    l->SetDiagram(&P);
    l->OnlyName = QStringLiteral("434343");
    l->Handles->Items(0)->SetOrPoint(TPointX(X, 400));
    l->Handles->Items(1)->SetOrPoint(TPointX(X + 100, 450));
    // Where the points were when the line was laid down: what a copy's move is measured from.
    const_cast<TStretchHandles&>(l->OldHandles()).Assign(l->Handles.get());
    return l;
  };
  // The copy lies 300 to the right of the template line, so a move that copied positions and not
  // distances would show.
  TBeeLine* tl = line(templ, 20);
  TBeeLine* ol = line(page, 320);

  // One row for each property: Set changes it on the template, Took asks a copy whether it
  // arrived, and EditOnly marks what a copy locked against editing keeps for itself.
  const struct {
    const char* Name;
    bool EditOnly;
    std::function<void(TdCustomFrame&)> Set;
    std::function<bool(const TdCustomFrame&)> Took;
  } kValues[] = {
      {"colour", false, [](auto& F) { F.Color = 0x123456; }, [](auto& F) { return F.Color == 0x123456; }},
      {"selection colour", false, [](auto& F) { F.EditRare().SelColor = 0x654321; },
       [](auto& F) { return F.Rare().SelColor == 0x654321; }},
      {"brush", false, [](auto& F) { F.Brush->Color = 0x00FF00; },
       [](auto& F) { return F.Brush->Color == 0x00FF00; }},
      {"selection brush", false, [](auto& F) { F.EditRare().SelBrush.Color = 0x0000FF; },
       [](auto& F) { return F.Rare().SelBrush.Color == 0x0000FF; }},
      {"transparency", false, [](auto& F) { F.Transparent = true; }, [](auto& F) { return F.Transparent; }},
      {"shadow", false, [](auto& F) { F.Shadow->SetVisible(true); },
       [](auto& F) { return F.Shadow.Made() && F.Shadow->GetVisible(); }},
      {"gradient", false, [](auto& F) { F.Gradient->SetVisible(true); },
       [](auto& F) { return F.Gradient.Made() && F.Gradient->GetVisible(); }},
      {"alignments", false,
       [](auto& F) {
         F.AlHorzPos = tpqCenter;
         F.AlVertPos = tlBottom;
       },
       [](auto& F) { return F.AlHorzPos == tpqCenter && F.AlVertPos == tlBottom; }},
      {"barcode", false,
       [](auto& F) {
         F.Barcode->SetVisible(true);
         F.Barcode->SetBarCodeType(bcCode128B);
       },
       [](auto& F) { return F.Barcode->GetVisible() && F.Barcode->GetBarCodeType() == bcCode128B; }},
      {"art text", false, [](auto& F) { F.Art->SetVisible(true); },
       [](auto& F) { return F.Art.Made() && F.Art->GetVisible(); }},
      {"3D text", false,
       [](auto& F) {
         // These five values make up one look, so they are checked together; one left behind fails
         // the row.
         F.TextCells->SetAngle2(30);
         F.TextCells->SetDWidth(4);
         F.TextCells->SetTBColor(0x111111);
         F.TextCells->SetTEColor(0x222222);
         F.TextCells->SetTVisible(true);
       },
       [](auto& F) {
         return F.TextCells->GetAngle2() == 30 && F.TextCells->GetDWidth() == 4 &&
                F.TextCells->GetTBColor() == 0x111111 && F.TextCells->GetTEColor() == 0x222222 &&
                F.TextCells->GetTVisible();
       }},
      {"zip code colours", false,
       [](auto& F) {
         F.ZipColor = 0x333333;
         F.ZipPanelColor = 5;
       },
       [](auto& F) { return F.ZipColor == 0x333333 && F.ZipPanelColor == 5; }},
      {"upturn and laid text", false,
       [](auto& F) {
         F.Upturn = true;
         F.LayText = true;
       },
       [](auto& F) { return F.Upturn && F.LayText; }},
      {"border", true,
       [](auto& F) {
         // The border is the first of the rows marked true: from here on the locked copy must keep
         // its own values.
         F.Frame->SetVisible(true);
         F.Frame->SetWidth(3);
       },
       [](auto& F) { return F.Frame->GetVisible() && F.Frame->GetWidth() == 3; }},
      {"font", true, [](auto& F) { F.Font.Change([](TFont& Font) { Font.SetSize(31); }); },
       [](auto& F) { return F.Font->GetSize() == 31; }},
      {"gaps and starts", true,
       [](auto& F) {
         F.TextCells->SetALineGab(2.5f);
         F.TextCells->SetACharGab(1.5f);
         F.TextCells->SetCharLeftStart(3);
         F.TextCells->SetCharTopStart(4);
       },
       [](auto& F) {
         return F.TextCells->GetALineGab() == 2.5f && F.TextCells->GetACharGab() == 1.5f &&
                F.TextCells->GetCharLeftStart() == 3 && F.TextCells->GetCharTopStart() == 4;
       }},
      {"spacing and scale", true,
       [](auto& F) {
         F.TextCells->SetEqualHoriz(true);
         F.TextCells->SetEqualVert(true);
         F.TextCells->SetCharScale(150);
       },
       [](auto& F) {
         return F.TextCells->GetEqualHoriz() && F.TextCells->GetEqualVert() &&
                F.TextCells->GetCharScale() == 150;
       }},
      {"word wrap", true, [](auto& F) { F.WordWrap = false; }, [](auto& F) { return !F.WordWrap; }},
  };
  // The template is changed after the copies were made, so what they show later can only have come
  // with the sheet being shown.
  for (const auto& v : kValues)
    v.Set(*t);
  // Moves by 7 and 4 and grows from 80 x 30 to 90 x 40. Place and size are told apart below,
  // because a lock on moving holds back the place alone.
  t->SetBounds(17, 14, 90, 40);
  t->SetAngle(30);
  for (int i = 0; i < 2; ++i) {
    TStretchHandle* h = tl->Handles->Items(i);
    h->SetOrPoint(TPointX(h->GetOrX() + 11, h->GetOrY() - 6));
  }
  tl->TextCells->SetALineGab(3.5f);
  // Taken before the sheets are changed, so the later counts show whether bringing the copies up
  // to date wrote any undo steps.
  const int entries = s.Form.drReport()->Store->EntryCount();

  // Away to the second sheet and back, by its tabs.
  QTest::mouseClick(s.Form.tabPages, Qt::LeftButton, {}, s.Form.tabPages->tabRect(1).center());
  QTest::mouseClick(s.Form.tabPages, Qt::LeftButton, {}, s.Form.tabPages->tabRect(0).center());
  ASSERT_EQ(s.Form.drReport()->GetPageIndex(), 0);

  for (const auto& v : kValues) {
    EXPECT_TRUE(v.Took(*free)) << v.Name;
    // The locked copy is to take a value exactly when it is not EditOnly: the colour arrives, the
    // border does not.
    EXPECT_EQ(v.Took(*locked), !v.EditOnly) << v.Name;
  }
  // 300 + 7 and 200 + 4 give the corner, and the template's new size of 90 x 40 gives the other
  // one.
  EXPECT_EQ(free->GetBoundsRect(), TRect(307, 204, 397, 244)) << "its place in its label, moved";
  EXPECT_EQ(locked->GetBoundsRect(), TRect(500, 200, 590, 240)) << "kept in place, resized";
  EXPECT_EQ(free->GetAngle(), 30);
  EXPECT_EQ(locked->GetAngle(), 30);
  EXPECT_EQ(free->Barcode->GetText(), "OWN1");
  EXPECT_EQ(locked->Barcode->GetText(), "OWN2");
  // The template's points moved by 11 and -6, so the copy's first X goes from 320 to 331 and its
  // second Y from 450 to 444.
  EXPECT_EQ(ol->Handles->Items(0)->GetOrPoint().X, 331);
  EXPECT_EQ(ol->Handles->Items(1)->GetOrPoint().Y, 444);
  EXPECT_EQ(ol->TextCells->GetALineGab(), 3.5f);
  EXPECT_EQ(s.Form.drReport()->Store->EntryCount(), entries) << "showing a sheet is no edit";

  // With every lock taken from the template, the locked copy moves with it too.
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("AllLock"),
                QStringLiteral("True"));
  // The setting takes effect when the sheet is shown again; the window is not started anew.
  QTest::mouseClick(s.Form.tabPages, Qt::LeftButton, {}, s.Form.tabPages->tabRect(1).center());
  QTest::mouseClick(s.Form.tabPages, Qt::LeftButton, {}, s.Form.tabPages->tabRect(0).center());
  EXPECT_EQ(locked->GetRestrictions(), 0);
  // The same move as the free copy's, now applied to the place at 500, 200 that the lock had held.
  EXPECT_EQ(locked->GetBoundsRect(), TRect(507, 204, 597, 244));
  // The font size had been kept back by the lock on editing and arrives now that it is gone.
  EXPECT_EQ(locked->Font->GetSize(), 31);
  EXPECT_EQ(s.Form.drReport()->Store->EntryCount(), entries);
}

TEST(MainFormView, Screenshots) {
  const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
  // Writes pictures for a person to look at and checks nothing, so it runs only when a folder is
  // named in the environment.
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR not set";
  QDir().mkpath(dir);
  TStarted s;
  s.Form.resize(1400, 900);
  for (int item : {1, 3, 7}) {
    s.Choose(item);
    // Gives the window time to lay out and paint at the new zoom before it is captured.
    QTest::qWait(100);
    s.Form.grab().save(dir + QStringLiteral("/main-zoom-%1.png").arg(s.Zoom()));
  }
  // Many sheets: the tabs scroll, and the page box lists every sheet.
  for (int i = 0; i < 40; ++i)
    s.Form.ActPage_AddExecute();
  s.Form.cbMovePage->showPopup();
  QTest::qWait(100);
  s.Form.grab().save(dir + QStringLiteral("/main-sheets.png"));
  // An open list is a window of its own and is not part of the form's picture, so it is captured
  // separately while it is still open.
  s.Form.cbMovePage->view()->window()->grab().save(dir + QStringLiteral("/main-sheets-box.png"));
  s.Form.cbMovePage->hidePopup();
}
