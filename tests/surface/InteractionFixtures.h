#pragma once
// A shown design surface with real frames and lines on a label sheet, undo recording on, and a
// main window that records what the surface asks of it; mouse and keys arrive as Qt events.
#include "SurfaceFixtures.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/ObjectKinds.h"
#include "document/frames/Line.h"
#include "document/frames/LineKinds.h"
#include "platform/Classes.h"
#include "shapes/BoxShapes.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <deque>
#include <functional>
#include <map>

// The main window as the surface's mouse handling sees it: buttons, the commands it ran, the angle
// box.
class TInteractionMain : public TFakeSurfaceMain {
public:
  std::vector<TMainCommand> Executed;
  std::map<TMainCommand, std::function<void()>> Handlers;
  std::vector<double> Angles;
  QString ShapeHint;
  // Answers to message boxes, Cancel when none is left; the texts asked.
  std::deque<int> Answers;
  std::vector<QString> Asked;
  int MessageBox(const QString& Text, const QString&, unsigned) override {
    Asked.push_back(Text);
    if (Answers.empty()) return IDCANCEL;
    const int a = Answers.front();
    Answers.pop_front();
    return a;
  }
  void Run(const TMainCommand& Command) override {
    Executed.push_back(Command);
    if (auto it = Handlers.find(Command); it != Handlers.end()) it->second();
  }
  void ShowAngle(double Angle) override { Angles.push_back(Angle); }
  QString ShapeToolHint() const override { return ShapeHint; }
  bool Ran(const TMainCommand& Command) const {
    return std::find(Executed.begin(), Executed.end(), Command) != Executed.end();
  }
};

struct TInteractionTest : ::testing::Test {
  TTempProgramFolder Folder;
  TInteractionMain Main;
  TPqCustomReportPmm Document;
  std::unique_ptr<TPqReportPmm> Report;
  TPqPage* Page = nullptr;

  TInteractionTest() {
    static const bool registered = [] {
      RegisterShapeClasses();
      RegisterDocumentKinds();
      return true;
    }();
    (void)registered;
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    Report = std::make_unique<TPqReportPmm>(Document);
    Main.Serve(*Report);
    Page = Report->Document().GetPages()->Add(QStringLiteral("Page1"));
    Page->SetLabelSize(SheetStock());
    Report->Document().SetPageIndexField(0);
    Report->resize(900, 1200);
    Report->show();
    QApplication::processEvents();
  }
  ~TInteractionTest() override { Report.reset(); }

  TdCustomFrame* AddFrame(const TRect& R, const QString& Name) {
    Report->Document().Store->StopStore = true;
    auto* f = new TdCustomFrame(Page);
    Page->AddObject(f);
    f->SetDiagram(Page);
    f->SetName(Name);
    f->SetOnlyName(NewOnlyName());
    f->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    // As a frame read from a document has them.
    f->IndexLeft = R.Left;
    f->IndexTop = R.Top;
    f->Right = R.Right;
    f->Bottom = R.Bottom;
    Report->Document().Store->StopStore = false;
    return f;
  }
  TBeeLine* AddLine(const TPoint& A, const TPoint& B, const QString& Name) {
    Report->Document().Store->StopStore = true;
    auto* l = new TBeeLine(Page);
    Page->AddObject(l);
    l->SetDiagram(Page);
    l->SetName(Name);
    l->SetOnlyName(NewOnlyName());
    l->Handles->Items(0)->SetOrPoint(TPointX(A.X, A.Y));
    l->Handles->Items(l->Handles->Count() - 1)->SetOrPoint(TPointX(B.X, B.Y));
    Report->Document().Store->StopStore = false;
    return l;
  }

  // The document as it would be saved.
  QByteArray Saved() {
    TMemoryStream s;
    Report->Document().SaveToStream(s);
    return s.Bytes();
  }
  // Undoes every recorded step.
  void UndoAll() {
    while (Report->Document().Store->CanUndo())
      Report->Document().Store->Undo();
  }

  QPoint At(const TPoint& Doc) const {
    const TPoint c = Report->ClientToCanvas(Doc);
    return QPoint(c.X, c.Y);
  }
  void Press(QPoint P, Qt::KeyboardModifiers M = Qt::NoModifier, Qt::MouseButton B = Qt::LeftButton) {
    QTest::mousePress(Report.get(), B, M, P);
  }
  void Release(QPoint P, Qt::KeyboardModifiers M = Qt::NoModifier, Qt::MouseButton B = Qt::LeftButton) {
    QTest::mouseRelease(Report.get(), B, M, P);
  }
  // A move with the left button held and the given keys, as the window system sends it.
  void DragTo(QPoint P, Qt::KeyboardModifiers M = Qt::NoModifier, Qt::MouseButtons B = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseMove, QPointF(P), Report->mapToGlobal(QPointF(P)), Qt::NoButton, B, M);
    QApplication::sendEvent(Report.get(), &e);
  }
  void Drag(QPoint From, QPoint To, Qt::KeyboardModifiers M = Qt::NoModifier) {
    Press(From, M);
    DragTo((From + To) / 2, M);
    DragTo(To, M);
    Release(To, M);
  }
  void DoubleClick(QPoint P) {
    Press(P);
    Release(P);
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(P), Report->mapToGlobal(QPointF(P)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Report.get(), &e);
    Release(P);
  }
  std::vector<QString> SelectedNames() const {
    std::vector<QString> names;
    for (int i = 0; i < Page->SelectedCount(); ++i)
      names.push_back(Page->GetSelectedObject(i)->GetName());
    return names;
  }
};
