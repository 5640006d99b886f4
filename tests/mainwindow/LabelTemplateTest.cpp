// The label template of the main window's job is a document no window shows: a linked copy dragged
// on a zoomed sheet moves its template copy by as much of the label, one undo brings both back, and
// the data window shows the merge data the documents print from.
#include "LabelSheetWindow.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "datawindow/DataWindow.h"
#include "document/DataWindowLink.h"
#include "document/Document.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/LabelJob.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The label-sheet window, answering yes to every question the commands ask.
struct TTemplateWindow : TLabelSheetWindow {
  TTemplateWindow() {
    SetMessageBoxHook([](const TMessageBoxCall&) { return int(IDYES); });
  }

  // A frame in the first label, repeated over the first Count labels through the apply command.
  QString Repeat(int Count) {
    Surface->Document().Store->StopStore = true;
    auto* frame = new TdCustomFrame(Page);
    Page->AddObject(frame);
    frame->SetDiagram(Page);
    frame->SetName(QStringLiteral("Frame1"));
    frame->SetBounds(40, 70, 100, 40);
    Surface->Document().Store->StopStore = false;
    Page->AddSelected(frame);
    Surface->UpdatePopupMenu(1);
    TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
      D.findChild<QSpinBox*>(QStringLiteral("RangeEdit1"))->setValue(1);
      D.findChild<QSpinBox*>(QStringLiteral("RangeEdit2"))->setValue(Count);
      QTest::mouseClick(D.findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
    }));
    Form->Action(TCommand::ActEdit_Apply)->trigger();
    SetModalHook(previous);
    return Page->Count() > 0 ? Page->GetObj(0)->OnlyName : QString();
  }
  TPqControl* TemplateCopy(const QString& Name) const {
    TPqPage* t = Form->VirtualReport()->GetSelectedPage();
    for (int i = 0; t && i < t->Count(); ++i)
      if (t->GetObj(i)->OnlyName == Name) return t->GetObj(i);
    return nullptr;
  }
  QPoint At(TPoint P) const {
    const TPoint p = Surface->Document().ClientToCanvas(TPointX(P.X, P.Y));
    return QPoint(p.X, p.Y);
  }
  // A drag with the left button from From to To, both in document pixels.
  void Drag(TPoint From, TPoint To) {
    QTest::mousePress(Surface, Qt::LeftButton, Qt::NoModifier, At(From));
    for (int step = 1; step <= 3; ++step) {
      const TPoint p(From.X + (To.X - From.X) * step / 3, From.Y + (To.Y - From.Y) * step / 3);
      QMouseEvent move(QEvent::MouseMove, QPointF(At(p)), Surface->mapToGlobal(QPointF(At(p))), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(Surface, &move);
    }
    QTest::mouseRelease(Surface, Qt::LeftButton, Qt::NoModifier, At(To));
  }
  QByteArray Read(const QString& Path) const {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

} // namespace

TEST_F(TTemplateWindow, ACopyDraggedOnAZoomedSheetMovesTheTemplateCopyAsFarInTheLabelAndUndoBringsBoth) {
  const QString name = Repeat(3);
  ASSERT_EQ(Page->Count(), 3);
  auto* copy = dynamic_cast<TdCustomFrame*>(Page->GetObj(0));
  auto* other = dynamic_cast<TdCustomFrame*>(Page->GetObj(1));
  auto* master = dynamic_cast<TdCustomFrame*>(TemplateCopy(name));
  ASSERT_TRUE(copy && other && master);
  const TRect copyWas = copy->GetBoundsRect(), otherWas = other->GetBoundsRect();
  const TRect masterWas = master->GetBoundsRect();

  // The sheet is shown at twice its size; the template is measured in the document's own pixels.
  Form->cboReportSize->setCurrentIndex(7);
  emit Form->cboReportSize->activated(7);
  ASSERT_EQ(Surface->Document().GetViewScale(), 200);
  EXPECT_EQ(Form->VirtualReport()->GetViewScale(), 100);
  Page->ClearSelecteds();
  const TPoint centre((copyWas.Left + copyWas.Right) / 2, (copyWas.Top + copyWas.Bottom) / 2);
  Drag(centre, TPoint(centre.X + 12, centre.Y + 6));
  ASSERT_EQ(copy->GetBoundsRect(),
            TRect(copyWas.Left + 12, copyWas.Top + 6, copyWas.Right + 12, copyWas.Bottom + 6));
  EXPECT_EQ(other->GetBoundsRect(),
            TRect(otherWas.Left + 12, otherWas.Top + 6, otherWas.Right + 12, otherWas.Bottom + 6));
  EXPECT_EQ(master->GetBoundsRect(),
            TRect(masterWas.Left + 12, masterWas.Top + 6, masterWas.Right + 12, masterWas.Bottom + 6));

  Form->ActListUpdate();
  QAction* undo = Form->Action(TCommand::ActEdit_Undo);
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  EXPECT_EQ(master->GetBoundsRect(), masterWas);
  EXPECT_EQ(copy->GetBoundsRect(), copyWas);
  EXPECT_EQ(other->GetBoundsRect(), otherWas);
}

TEST_F(TTemplateWindow, TheDataWindowShowsTheMergeDataTheDocumentsPrintFrom) {
  auto* data = dynamic_cast<TfrxObjectInspector*>(&Form->DataWindow());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Job(), &Form->Job);
  TMergeSource& source = Form->Job.Source();
  EXPECT_EQ(&data->Source(), &source);
  EXPECT_EQ(&Form->drReport()->MergeSource(), &source);
  EXPECT_EQ(&Form->VirtualReport()->MergeSource(), &source);
  // What the sheet holds is what the documents read.
  data->SetCellText(1, 0, QStringLiteral("홍길동"));
  TMergeCell cell;
  ASSERT_TRUE(Form->drReport()->MergeSource().GetCell(1, 0, cell));
  EXPECT_EQ(cell.DisplayText, QStringLiteral("홍길동"));
}
