// The window's commands as a person meets them with a rubber-band selection and a clipboard from
// elsewhere: what looks usable acts.
#include "CommandWindow.h"
#include "TestSupport.h"
#include "document/Document.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "document/text/TextCells.h"
#include "mainwindow/MainForm.h"
#include "surface/CopyBuffer.h"
#include "surface/PqReportPmm.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

namespace {

bool ControlEnabled(TMainForm& Form, const char* Name) {
  if (QAction* a = Form.CommandNamed(QString::fromLatin1(Name))) return a->isEnabled();
  auto* w = Form.findChild<QWidget*>(QString::fromLatin1(Name));
  EXPECT_NE(w, nullptr) << Name;
  return w && w->isEnabled();
}

} // namespace

TEST(CommandStates, OurMarkWithoutTheBufferFilePastesTheClipboardsText) {
  TCommandWindow w;
  QFile::remove(CopyBufferFileName());
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(CopiedObjectsMime), QByteArray("1"));
  data->setText(QStringLiteral("Seoul"));
  QGuiApplication::clipboard()->setMimeData(data);
  w.Surface->UpdatePopupMenu(0);
  ASSERT_TRUE(ControlEnabled(*w.Form, "ActEdit_Paste"));
  w.Boxes.Calls.clear();
  w.Boxes.Answers = {IDNO};
  w.Form->Action(TCommand::ActEdit_Paste)->trigger();
  // The text is offered as merge data first; No makes it a text box.
  ASSERT_FALSE(w.Boxes.Calls.empty()) << "the paste said nothing and did nothing";
  EXPECT_EQ(w.Page()->Count(), 1);
  QGuiApplication::clipboard()->clear();
}

TEST(CommandStates, BoldTurnsEveryBandSelectedTextBold) {
  TCommandWindow w;
  TdCustomFrame* boxes[] = {w.Frame(20, 20), w.Frame(200, 20), w.Frame(20, 200)};
  // Typed in their boxes, the texts took the font the bar showed then: a font of their own.
  for (TdCustomFrame* b : boxes) {
    TFont own = b->FirstTextCell()->GetFont();
    own.Name = QStringLiteral("Liberation Serif");
    b->FirstTextCell()->SetFont(own);
    ASSERT_FALSE(b->FirstTextCell()->GetDControlFont());
  }
  w.Surface->UnselectAll();
  for (TdCustomFrame* b : boxes)
    b->SetSelected(true);
  w.Surface->UpdatePopupMenu(1);
  auto* bold = w.Form->findChild<QToolButton*>(QStringLiteral("btnBold"));
  ASSERT_NE(bold, nullptr);
  ASSERT_TRUE(bold->isEnabled());
  QTest::mouseClick(bold, Qt::LeftButton);
  for (TdCustomFrame* b : boxes) {
    EXPECT_TRUE(b->Font->HasStyle(fsBold));
    EXPECT_TRUE(b->FirstTextCell()->GetFont().HasStyle(fsBold)) << "the text keeps a font of its own";
    EXPECT_EQ(b->FirstTextCell()->GetFont().Name, QStringLiteral("Liberation Serif"));
  }
  w.Form->ActListUpdate();
  while (w.Surface->Document().Store->CanUndo())
    w.Form->Action(TCommand::ActEdit_Undo)->trigger();
  ASSERT_EQ(w.Page()->Count(), 3);
  for (int i = 0; i < w.Page()->Count(); ++i)
    EXPECT_FALSE(w.Page()->GetObj(i)->FirstTextCell()->GetFont().HasStyle(fsBold)) << "undone";
}

namespace {

// Every command and control of the window a person could click, with whether it is usable.
std::map<QString, bool> Usable(TMainForm& Form) {
  std::map<QString, bool> out;
  for (const TMainAction& m : MainActions())
    if (QAction* a = Form.CommandNamed(QString::fromLatin1(m.Name))) out[a->objectName()] = a->isEnabled();
  for (auto* b : Form.findChildren<QAbstractButton*>())
    if (!b->objectName().isEmpty()) out[b->objectName()] = b->isEnabled();
  for (auto* s : Form.findChildren<QAbstractSpinBox*>())
    if (!s->objectName().isEmpty()) out[s->objectName()] = s->isEnabled();
  return out;
}

std::string Differences(const std::map<QString, bool>& A, const std::map<QString, bool>& B) {
  std::string s;
  for (const auto& [name, on] : A)
    if (auto it = B.find(name); it != B.end() && it->second != on)
      s += " " + name.toStdString() + (on ? "(on, then off)" : "(off, then on)");
  return s;
}

// Controls that act only on something selected.
const char* const OnASelection[] = {
    "BtnRightRotate", "BtnLeftRotate",  "LineColorBtn",  "btnSColor",         "btnEColor",
    "btnTrans",       "btnLock",        "btnTextMethod", "btnAlignment",      "ActEdit_Cut",
    "ActEdit_Copy",   "ActEdit_Delete", "btnCut",        "btnCopy",           "btnDel",
    "ActEdit_Apply",  "btnApply",       "btnFitLabel",   "ActEdit_FullLabel", "ActView_DBProp",
    "btnDBProp"};

} // namespace

// With nothing selected the window offers the same commands whether it has just started, the
// empty page was clicked or a document with a selected box was closed, and none of those that act
// on a selection.
TEST(CommandStates, NothingSelectedOffersTheSameCommandsHoweverItCameAbout) {
  TCommandWindow w;
  QFile::remove(CopyBufferFileName());
  QGuiApplication::clipboard()->clear();
  w.Surface->UnselectAll();
  const auto startUp = Usable(*w.Form);
  for (const char* name : OnASelection) {
    ASSERT_TRUE(startUp.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(startUp.at(QString::fromLatin1(name))) << name << " is usable at start-up";
  }

  const TPoint empty = w.Surface->ClientToCanvas(TPoint(500, 400));
  QTest::mouseClick(w.Surface, Qt::LeftButton, {}, QPoint(empty.X, empty.Y));
  QApplication::processEvents();
  ASSERT_EQ(w.Page()->SelectedCount(), 0);
  EXPECT_EQ(Differences(startUp, Usable(*w.Form)), "") << "a click on the empty page changed";

  // A linked, changed document with a box selected, closed without saving.
  TdCustomFrame* box = w.Frame(40, 40);
  const TPoint at = w.Surface->ClientToCanvas(TPoint(box->Left + 10, box->Top + 10));
  QTest::mouseClick(w.Surface, Qt::LeftButton, {}, QPoint(at.X, at.Y));
  QApplication::processEvents();
  ASSERT_EQ(w.Page()->SelectedCount(), 1);
  ASSERT_TRUE(w.Form->Action(TCommand::ActEdit_Cut)->isEnabled());
  // Columns without rows give the link panel nothing to show: its button stays off.
  w.Surface->Document().SelCol = {1};
  w.Form->ShowDataLinkState();
  EXPECT_FALSE(w.Form->Action(TCommand::ActView_DBProp)->isEnabled());
  w.Surface->Document().SelRow = {1};
  w.Form->ShowDataLinkState();
  ASSERT_TRUE(w.Form->Action(TCommand::ActView_DBProp)->isEnabled());
  w.Surface->Document().Store->SetModified(true);
  w.Boxes.Answers = {IDNO};
  w.Form->Action(TCommand::ActFile_CloseFile)->trigger();
  QApplication::processEvents();
  ASSERT_EQ(w.Page()->Count(), 0);
  const auto closed = Usable(*w.Form);
  for (const char* name : OnASelection)
    EXPECT_FALSE(closed.at(QString::fromLatin1(name))) << name << " is usable after the document closed";
  EXPECT_EQ(Differences(startUp, closed), "") << "closing changed";
}

// Undo and Redo change what is selected: the commands of a selection follow it there too.
TEST(CommandStates, UndoAndRedoLeaveTheSelectionsCommandsWithTheSelection) {
  TCommandWindow w;
  TdCustomFrame* box = w.Frame(40, 40);
  const TPoint at = w.Surface->ClientToCanvas(TPoint(box->Left + 10, box->Top + 10));
  QTest::mouseClick(w.Surface, Qt::LeftButton, {}, QPoint(at.X, at.Y));
  QApplication::processEvents();
  ASSERT_EQ(w.Page()->SelectedCount(), 1);
  w.Boxes.Answers = {IDYES, IDYES};
  w.Form->Action(TCommand::ActEdit_Delete)->trigger();
  ASSERT_EQ(w.Page()->Count(), 0);
  QAction* cut = w.Form->Action(TCommand::ActEdit_Cut);
  EXPECT_FALSE(cut->isEnabled());
  for (const char* step : {"ActEdit_Undo", "ActEdit_Redo", "ActEdit_Undo"}) {
    ASSERT_TRUE(w.Form->CommandNamed(QString::fromLatin1(step))->isEnabled()) << step;
    w.Form->CommandNamed(QString::fromLatin1(step))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(cut->isEnabled(), w.Page()->SelectedCount() > 0)
        << "after " << step << " with " << w.Page()->SelectedCount() << " selected";
    EXPECT_EQ(w.Form->Action(TCommand::ActEdit_SelectAll)->isEnabled(), w.Page()->Count() > 0) << step;
  }
}

// Several objects caught at once offer the same commands however they were caught: a rubber band
// and select-all used to switch their own lists, and left Paste on with nothing to paste and the
// drawing order on though it moves only the first object.
TEST(CommandStates, SeveralSelectedOfferTheSameCommandsByBandOrSelectAll) {
  TCommandWindow w;
  QFile::remove(CopyBufferFileName());
  QGuiApplication::clipboard()->clear();
  w.Frame(20, 20);
  w.Frame(200, 20);
  w.Frame(20, 200);
  w.Surface->UnselectAll();
  const TPoint a = w.Surface->ClientToCanvas(TPoint(5, 5));
  const TPoint b = w.Surface->ClientToCanvas(TPoint(400, 300));
  QTest::mousePress(w.Surface, Qt::LeftButton, {}, QPoint(a.X, a.Y));
  QTest::mouseMove(w.Surface, QPoint(b.X, b.Y));
  QTest::mouseRelease(w.Surface, Qt::LeftButton, {}, QPoint(b.X, b.Y));
  QApplication::processEvents();
  ASSERT_EQ(w.Page()->SelectedCount(), 3);
  const auto band = Usable(*w.Form);
  for (const char* off : {"ActEdit_BringToFront", "ActEdit_SendToBack", "ActInsert_insText", "ActEdit_Paste"})
    EXPECT_FALSE(band.at(QString::fromLatin1(off))) << off;
  for (const char* on : {"ActEdit_Cut", "ActEdit_Delete", "btnBold", "btnTrans", "BtnRightRotate"})
    EXPECT_TRUE(band.at(QString::fromLatin1(on))) << on;

  w.Surface->UnselectAll();
  w.Surface->UpdatePopupMenu(0);
  w.Form->Action(TCommand::ActEdit_SelectAll)->trigger();
  QApplication::processEvents();
  ASSERT_EQ(w.Page()->SelectedCount(), 3);
  EXPECT_EQ(Differences(band, Usable(*w.Form)), "") << "select-all and the band differ";

  // One object caught by the band is one object: the drawing order acts on it.
  w.Surface->UnselectAll();
  const TPoint c = w.Surface->ClientToCanvas(TPoint(150, 150));
  QTest::mousePress(w.Surface, Qt::LeftButton, {}, QPoint(a.X, a.Y));
  QTest::mouseMove(w.Surface, QPoint(c.X, c.Y));
  QTest::mouseRelease(w.Surface, Qt::LeftButton, {}, QPoint(c.X, c.Y));
  QApplication::processEvents();
  ASSERT_EQ(w.Page()->SelectedCount(), 1);
  EXPECT_TRUE(ControlEnabled(*w.Form, "ActEdit_BringToFront"));
}

// After a close nothing is selected, and the menu of the page opens where the box's menu did.
TEST(CommandStates, ClosingLeavesThePageMenu) {
  TCommandWindow w;
  TdCustomFrame* box = w.Frame(40, 40);
  const TPoint at = w.Surface->ClientToCanvas(TPoint(box->Left + 10, box->Top + 10));
  QTest::mouseClick(w.Surface, Qt::LeftButton, {}, QPoint(at.X, at.Y));
  QApplication::processEvents();
  ASSERT_EQ(w.Surface->PopupMenuKind, TSurfaceMenu::Report);
  w.Surface->Document().Store->SetModified(true);
  w.Boxes.Answers = {IDNO};
  w.Form->Action(TCommand::ActFile_CloseFile)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(w.Surface->PopupMenuKind, TSurfaceMenu::Page);
}
