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

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

bool ControlEnabled(TMainForm& Form, const char* Name) {
  if (QAction* a = Form.Action(QString::fromLatin1(Name))) return a->isEnabled();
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
  w.Form->Action(QStringLiteral("ActEdit_Paste"))->trigger();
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
    w.Form->Action(QStringLiteral("ActEdit_Undo"))->trigger();
  ASSERT_EQ(w.Page()->Count(), 3);
  for (int i = 0; i < w.Page()->Count(); ++i)
    EXPECT_FALSE(w.Page()->GetObj(i)->FirstTextCell()->GetFont().HasStyle(fsBold)) << "undone";
}
