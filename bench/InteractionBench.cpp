// Dragging on the design surface of a document as the main window holds it: a label job with its
// template, a sheet stock of 3 x 10 labels, and a label design of five framed texts repeated as
// linked copies over every label of 10 sheets (1,500 copies and 5 on the template). The five boxes
// of the first label are selected and dragged.
//
// Measured: one mouse move during the drag (the outlines wiped and drawn again on the back buffer
// and shown), and the drop (the five boxes moved and recorded for undo, every linked copy on the
// template and on every sheet moved with them, the sheet shown again).
//
// Floor of the drop: what any drop must do at least. One pass over the sheets and the template
// finds the copies of the five boxes, each copy is moved and its old place kept for undo, and
// the sheet is shown again by the same repaint. Before a ratio is printed, both documents after
// the program's drop and after the floor's are saved and compared byte for byte, and the shown
// surfaces pixel for pixel. The two sides alternate, each drop timed on its own, and the
// medians are set against each other.
//
// The mouse move has no floor here: bare outlines drawn on a picture of their own make no
// surface pixels to compare, so its time is printed for scale only.
#include "BenchSupport.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "job/LabelJob.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Classes.h"
#include "surface/LabelCopies.h"
#include "surface/PqReportPmm.h"
#include "tests/common/SheetStocks.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The stock's labels a sheet (Stock3x10).
constexpr int Columns = 3, Rows = 10, Sheets = 10, PerLabel = 5;
// How far the drop moves the boxes, in screen pixels.
constexpr int Shift = 12;

struct TFixture {
  QTemporaryDir Folder;
  TPlainFormLink Main;
  TPqCustomReportPmm Document;
  TPqReportPmm Report{Document};
  TLabelJob Job;
  TPqCustomReportPmm* Template = nullptr;
  TPqPage* Page = nullptr;
  int Copies = 0;

  TFixture() {
    // A program folder of our own whose User.ini switches undo recording on.
    Application.SetProgramFolder(Folder.path());
    QFile ini(Folder.filePath(QStringLiteral("User.ini")));
    if (ini.open(QIODevice::WriteOnly)) ini.write("[Environ]\nUndoRedo=True\n");
    ini.close();
    RegisterClass(ClassOf<TdCustomFrame>());
    Report.Document().SetFormLink(&Main);
    Template = &Job.MakeTemplate(&Main);
    Job.SetDocuments(&Report.Document(), Template);

    TPqCustomReportPmm& doc = Report.Document();
    doc.Store->StopStore = true;
    Page = doc.GetPages()->Add(QStringLiteral("1"));
    doc.SetPageIndexField(0);
    Page->SetLabelSize(Stock3x10());
    Report.resize(Page->GetPanelPixelsH(), Page->GetPanelPixelsV());
    Report.show();
    QApplication::processEvents();

    // The first label's design, repeated over every label of every sheet by the apply-to-labels
    // command's own routine; the designed boxes themselves go, as the command takes them away.
    const double dpi = doc.DesignPixelsPerInch();
    const int left = int(0.2 * dpi) + 8, top = int(0.3 * dpi) + 6;
    for (int k = 0; k < PerLabel; ++k) {
      auto* f = new TdCustomFrame(Page);
      Page->AddObject(f);
      f->SetDiagram(Page);
      f->SetName(QStringLiteral("Frame%1").arg(k));
      f->SetBounds(left, top + k * 18, 200, 16);
      f->FirstTextCell()->SetText(QStringLiteral("홍길동 %1").arg(k));
      f->SetSelected(true);
    }
    TLabelCopies copies(Report, Template);
    copies.ApplySelection(TLabelRange{1, Rows * Columns * Sheets}, 0);
    Report.SetPageIndex(0);
    doc.Store->ClearEntries();
    doc.Store->StopStore = false;
    for (int p = 0; p < doc.GetPages()->Count(); ++p)
      Copies += doc.GetPages()->GetPage(p)->Count();
    SelectFirstLabel();
    QApplication::processEvents();
  }

  // The copies on the first label: the boxes nearest the page's top-left corner.
  void SelectFirstLabel() {
    Page->ClearSelecteds();
    std::vector<TdCustomFrame*> frames;
    for (int i = 0; i < Page->Count(); ++i)
      if (auto* f = dynamic_cast<TdCustomFrame*>(Page->GetObj(i))) frames.push_back(f);
    std::sort(frames.begin(), frames.end(),
              [](TdCustomFrame* A, TdCustomFrame* B) { return A->Left + A->Top < B->Left + B->Top; });
    for (int k = 0; k < PerLabel && k < int(frames.size()); ++k)
      Page->AddSelected(frames[k]);
  }

  // A press on the first selected box, where a drag starts.
  TPoint Grip() const {
    const TRect r = static_cast<TdCustomFrame*>(Page->GetSelectedObject(0))->GetBoundsRect();
    return Report.ClientToCanvas(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }

  // The job's two documents as they would be saved.
  QByteArray Saved() {
    TMemoryStream shown, templ;
    Report.Document().SaveToStream(shown);
    Template->SaveToStream(templ);
    return shown.Bytes() + templ.Bytes();
  }
  QImage Shown() { return Report.grab().toImage(); }

  void StartDrag() {
    const TPoint g = Grip();
    Report.MouseDown(mbLeft, ssLeft, g.X, g.Y);
    Report.MouseMove(ssLeft, g.X + Shift, g.Y + Shift);
  }
  double ProgramDrop() {
    const TPoint g = Grip();
    StartDrag();
    const auto start = Clock::now();
    Report.MouseUp(mbLeft, 0, g.X + Shift, g.Y + Shift);
    Report.repaint();
    return Seconds(start, Clock::now());
  }
  void UndoProgram() {
    while (Report.Document().Store->CanUndo())
      Report.Document().Store->Undo();
    Report.Document().Store->ClearEntries();
    Report.repaint();
  }

  // The floor's undo record: each moved copy and where it stood.
  struct TMoved {
    TdCustomFrame* Frame;
    TRect Was;
  };
  std::vector<TMoved> FloorUndo;
  double FloorDrop() {
    const auto start = Clock::now();
    std::vector<QString> links;
    for (int i = 0; i < Page->SelectedCount(); ++i)
      links.push_back(Page->GetSelectedObject(i)->OnlyName);
    FloorUndo.clear();
    TPqCustomReportPmm& doc = Report.Document();
    const bool stop = doc.Store->StopStore;
    doc.Store->StopStore = true;
    auto moveCopies = [&](TPqPage& P) {
      for (int i = 0; i < P.Count(); ++i) {
        auto* f = dynamic_cast<TdCustomFrame*>(P.GetObj(i));
        if (!f || std::find(links.begin(), links.end(), f->OnlyName) == links.end()) continue;
        FloorUndo.push_back({f, f->GetBoundsRect()});
        f->SetBounds(f->Left + Shift, f->Top + Shift, f->Width, f->Height);
      }
    };
    for (int p = 0; p < doc.GetPages()->Count(); ++p)
      moveCopies(*doc.GetPages()->GetPage(p));
    moveCopies(*Job.TemplatePage());
    doc.Store->StopStore = stop;
    Report.Invalidate();
    Report.repaint();
    return Seconds(start, Clock::now());
  }
  void UndoFloor() {
    TPqCustomReportPmm& doc = Report.Document();
    const bool stop = doc.Store->StopStore;
    doc.Store->StopStore = true;
    for (auto it = FloorUndo.rbegin(); it != FloorUndo.rend(); ++it)
      it->Frame->SetBounds(it->Was.Left, it->Was.Top, it->Was.Width(), it->Was.Height());
    doc.Store->StopStore = stop;
    FloorUndo.clear();
    Report.Invalidate();
    Report.repaint();
  }

  double MoveSteps(int Steps) {
    const TPoint g = Grip();
    Report.MouseDown(mbLeft, ssLeft, g.X, g.Y);
    const auto start = Clock::now();
    for (int step = 0; step < Steps; ++step) {
      const int d = 10 + (step % 20);
      Report.MouseMove(ssLeft, g.X + d, g.Y + d / 2);
      Report.repaint();
    }
    const double secs = Seconds(start, Clock::now()) / Steps;
    // Back where it started: nothing moves.
    Report.MouseUp(mbLeft, 0, g.X, g.Y);
    return secs;
  }
};

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? 0 : V[V.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int rounds = 21;
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]).startsWith("--rounds=")) rounds = std::max(1, QByteArray(argv[i]).mid(9).toInt());
  auto fx = std::make_unique<TFixture>();
  std::printf("%d sheets of %d labels, %d copies on the sheets, %d on the template, %d boxes dragged\n",
              Sheets, Rows * Columns, fx->Copies, fx->Job.TemplatePage()->Count(), fx->Page->SelectedCount());

  // Both drops must leave the same documents and the same surface.
  const QByteArray before = fx->Saved();
  fx->ProgramDrop();
  const QByteArray afterProgram = fx->Saved();
  const QImage programPixels = fx->Shown();
  const int entries = fx->Report.Document().Store->EntryCount();
  fx->UndoProgram();
  const bool undone = fx->Saved() == before;
  fx->FloorDrop();
  const QByteArray afterFloor = fx->Saved();
  const QImage floorPixels = fx->Shown();
  fx->UndoFloor();
  const long differ = PixelsDiffering(programPixels, floorPixels);
  std::string why;
  if (afterProgram == before)
    why = "the program's drop moved nothing";
  else if (!undone)
    why = "undoing the program's drop did not give the document back";
  else if (fx->Saved() != before)
    why = "the floor's moves could not be taken back";
  else if (afterProgram != afterFloor)
    why = "the floor's documents are not the program's after the drop";
  else if (differ != 0)
    why = std::to_string(differ) + " pixels of the shown sheet differ";
  std::printf("drop: %d undo entries; documents after program and floor %s; shown pixels differing: %ld\n",
              entries, afterProgram == afterFloor ? "equal" : "differ", differ);

  std::vector<double> program, floor, moves;
  for (int r = 0; r < rounds; ++r) {
    if (r % 2 == 0) {
      program.push_back(fx->ProgramDrop());
      fx->UndoProgram();
      floor.push_back(fx->FloorDrop());
      fx->UndoFloor();
    } else {
      floor.push_back(fx->FloorDrop());
      fx->UndoFloor();
      program.push_back(fx->ProgramDrop());
      fx->UndoProgram();
    }
    moves.push_back(fx->MoveSteps(20));
  }
  const double p = Median(program), f = Median(floor);
  std::printf("mouse move during a drag %.3f ms (no ratio: bare outlines on a picture of their own make no "
              "surface pixels to compare)\n",
              Median(moves) * 1000);
  std::printf("drop with the label job %.3f ms, floor %.3f ms (medians of %d, alternating)\n", p * 1000,
              f * 1000, rounds);
  if (why.empty())
    std::printf("drop_ratio: %.3f\n", p / f);
  else
    std::printf("drop_ratio: no ratio: %s\n", why.c_str());
  std::fflush(stdout);
  fx.reset();
  return 0;
}
