// What a person meets on a full sheet in the main window, with undo recording on and the surface
// painted after each step as the window paints it (the events handled, the shown part of the sheet
// painted into the window's backing store):
//
//   drag    500 boxes selected (24 on each of the 21 labels of a 3 x 7 sheet, the 504 of one full
//           sheet) and dragged: the processor time of one mouse move and its paint. Goal: < 8 ms.
//   paste   50 boxes copied, then pasted 400 times, one gesture each as the paste key makes it,
//           each paste painted: the processor time an object of the 1,000 pasted from 1,000 on the
//           sheet and of the 1,000 pasted up to 20,000. Goal: the one at 20,000 within 1.2x the one
//           at 1,000.
//   repeat  54 boxes of the first label repeated as linked copies over the 21 labels of a sheet
//           that holds 20,000 boxes, as the window's repeat command does after its dialog, and the
//           sheet painted. Goal: < 2 s.
//   walk    in a person's order: 54 boxes designed on label 1 and repeated over the 21 labels, 50
//           boxes copied and pasted 400 times (~20,000 objects), the linked copies on labels 1-9
//           (486) dragged, let go and the drag undone, and the design repeated again over the full
//           sheet, its older copies giving way. Goals: release and undo each < 0.2 s, the second
//           repeat < 1 s.
//
// Every line checks what it made before its figure is printed: the objects there, no object name
// twice on the sheet, no link name borne by two objects that are not copies of one another, and
// one undo step a gesture. The window shows on the bench's own Xvfb when there is one (--offscreen:
// never). The machine running this is shared, so each figure is the median of
// several rounds, in processor time of this thread (what waiting for a processor adds is not the
// program's), the wall clock beside it.
#include "BenchSupport.h"

#include "base/PqIni.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/LabelCopies.h"
#include "surface/PqReportPmm.h"
#include "tests/common/SheetStocks.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The window is shown on the bench's own X server, as a person's is: what showing costs the
// program (its backing store, the copies to the server) counts. Returns the display it took, ""
// when there is no Xvfb. The server goes with the bench.
std::string StartXServer() {
  int fds[2];
  if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const std::string fd = std::to_string(fds[1]);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten",
          "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(fds[0]);
  return number.empty() ? std::string() : ':' + number;
}

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct TTimes {
  double Wall = 0, Cpu = 0;
};

class TStopwatch {
public:
  TStopwatch() : FWall(Clock::now()), FCpu(ThreadSeconds()) {}
  TTimes Read() const { return {Seconds(FWall, Clock::now()), ThreadSeconds() - FCpu}; }

private:
  Clock::time_point FWall;
  double FCpu;
};

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? 0 : V[V.size() / 2];
}

struct TFixture {
  QTemporaryDir Folder;
  std::unique_ptr<TMainForm> Form;
  TFixture() {
    CopyTree(QStringLiteral(TW_RESOURCES), Folder.path());
    Application.SetProgramFolder(Folder.path() + u'/');
    // The new-job dialog the window opens on first showing would wait for a person for ever.
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ShowForm"),
                  QStringLiteral("False"));
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    Form = std::make_unique<TMainForm>();
    Form->resize(1280, 900);
    Form->show();
    QApplication::processEvents();
  }
  ~TFixture() {
    Form.reset();
    Application.SetProgramFolder(QString());
  }
  TPqReportPmm& Surface() { return *Form->ShownSurface(); }
  TPqPage& Sheet() { return *Form->drReport()->GetSelectedPage(); }

  // An empty document of one 3 x 7 sheet, shown.
  void NewSheet() {
    Form->ActFile_CloseFileExecute();
    Sheet().SetLabelSize(DesignStock3x7());
    Surface().Invalidate();
    QApplication::processEvents();
  }

  // Count boxes laid out as a file read would give them, in a grid of Pitch pixels from Left, Top.
  std::vector<TdCustomFrame*> AddBoxes(int Count, int Left, int Top, int PerRow, int Pitch, int Size,
                                       const QString& Text) {
    TPqCustomReportPmm& doc = *Form->drReport();
    const bool stop = doc.Store->StopStore;
    doc.Store->StopStore = true;
    TPqPage& page = Sheet();
    TDefaultNamer names(page);
    std::vector<TdCustomFrame*> made;
    for (int i = 0; i < Count; ++i) {
      auto* f = new TdCustomFrame(&page);
      page.AddObject(f);
      f->SetDiagram(&page);
      f->SetName(names.Next(QStringLiteral("dCustomFrame")));
      f->SetOnlyName(NewOnlyName(&doc));
      f->SetBounds(Left + (i % PerRow) * Pitch, Top + (i / PerRow) * Pitch, Size, Size);
      if (!Text.isEmpty()) f->FirstTextCell()->SetText(Text);
      made.push_back(f);
    }
    doc.Store->StopStore = stop;
    Surface().Invalidate();
    QApplication::processEvents();
    return made;
  }

  void Select(const std::vector<TdCustomFrame*>& Boxes) {
    Surface().UnselectAll();
    Sheet().ClearSelecteds();
    for (TdCustomFrame* b : Boxes)
      Sheet().AddSelected(b);
    QApplication::processEvents();
  }

  // The label cell of the shown sheet's stock at Row, Column, in design pixels.
  TRect LabelCell(int Row, int Column) {
    const TIndexLabelSize& ls = *Sheet().GetLabelSize();
    const double dpi = Form->drReport()->DesignPixelsPerInch();
    const int left = int((ls.fLeftMargin + Column * (ls.GetWidth() + ls.fHorizSpace)) * dpi);
    const int top = int((ls.fTopMargin + Row * (ls.GetHeight() + ls.fVertSpace)) * dpi);
    return TRect(left, top, left + int(ls.GetWidth() * dpi), top + int(ls.GetHeight() * dpi));
  }

  void Mouse(QEvent::Type Type, const TPoint& At, Qt::MouseButtons Buttons) {
    const QPointF local(At.X, At.Y);
    QMouseEvent event(Type, local, Surface().mapToGlobal(local), Qt::LeftButton, Buttons, Qt::NoModifier);
    QApplication::sendEvent(&Surface(), &event);
  }
};

// Whether the shown sheet's names are sound: no object name twice, and each link name borne by
// one object or by the Copies copies of one repeat.
QString NamesFault(TPqPage& Page, int Copies = 1) {
  std::unordered_set<QString> names;
  std::unordered_map<QString, int> links;
  for (int i = 0; i < Page.Count(); ++i) {
    TPqControl* o = Page.GetObj(i);
    if (!names.insert(o->GetName().toCaseFolded()).second)
      return QStringLiteral("two objects named ") + o->GetName();
    ++links[o->OnlyName];
  }
  for (const auto& [link, count] : links)
    if (count != 1 && count != Copies) return QStringLiteral("%1 objects linked by one name").arg(count);
  return QString();
}

// The undo steps the store holds: its entries, one a group.
int UndoSteps(TPqStore& Store) {
  std::unordered_set<int> groups;
  int alone = 0;
  for (int i = 0; i < Store.EntryCount(); ++i) {
    const int g = Store.GetEntry(i)->Group;
    if (g == 0)
      ++alone;
    else
      groups.insert(g);
  }
  return alone + int(groups.size());
}

// ---- drag ----

int Drag(TFixture& F, int Rounds) {
  constexpr int PerLabel = 24;
  F.NewSheet();
  std::vector<TdCustomFrame*> boxes;
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 3; ++c) {
      const TRect cell = F.LabelCell(r, c);
      const auto made = F.AddBoxes(PerLabel, cell.Left + 6, cell.Top + 6, 6, 36, 30, QStringLiteral("가나"));
      boxes.insert(boxes.end(), made.begin(), made.end());
    }
  F.Select(boxes);
  TdCustomFrame* grip = boxes.front();
  const TPoint at = F.Surface().ClientToCanvas(TPoint(grip->Left + 10, grip->Top + 10));
  const TRect before = boxes.back()->GetBoundsRect();
  std::vector<double> cpu, wall;
  constexpr int Moves = 20;
  for (int round = 0; round < Rounds; ++round) {
    F.Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    QApplication::processEvents();
    // The first move starts the drag; what is timed are the moves after it.
    F.Mouse(QEvent::MouseMove, TPoint(at.X + 8, at.Y + 8), Qt::LeftButton);
    QApplication::processEvents();
    const TStopwatch watch;
    for (int step = 0; step < Moves; ++step) {
      const int d = 10 + step % 20;
      F.Mouse(QEvent::MouseMove, TPoint(at.X + d, at.Y + d / 2), Qt::LeftButton);
      QApplication::processEvents();
    }
    const TTimes t = watch.Read();
    cpu.push_back(t.Cpu / Moves);
    wall.push_back(t.Wall / Moves);
    // Dropped where it was picked up: nothing moves.
    F.Mouse(QEvent::MouseMove, at, Qt::LeftButton);
    F.Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    QApplication::processEvents();
  }
  // The drag must have been a drag of every box, and must leave them where they were.
  int dragged = F.Sheet().SelectedCount();
  if (dragged != int(boxes.size()) || boxes.back()->GetBoundsRect() != before) {
    std::printf("drag: no figure: %d of %zu boxes selected after the drag, or the boxes moved\n", dragged,
                boxes.size());
    return 1;
  }
  // A drag to a new place moves them all.
  F.Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
  F.Mouse(QEvent::MouseMove, TPoint(at.X + 8, at.Y + 8), Qt::LeftButton);
  F.Mouse(QEvent::MouseMove, TPoint(at.X + 16, at.Y + 16), Qt::LeftButton);
  F.Mouse(QEvent::MouseButtonRelease, TPoint(at.X + 16, at.Y + 16), Qt::NoButton);
  QApplication::processEvents();
  if (boxes.back()->Left == before.Left) {
    std::printf("drag: no figure: the boxes did not follow the mouse\n");
    return 1;
  }
  const double perMove = Median(cpu) * 1000;
  std::printf("drag     %zu boxes: a mouse move %.2f ms processor (wall %.2f ms), medians of %d rounds of %d "
              "moves; goal < 8 ms: %s\n",
              boxes.size(), perMove, Median(wall) * 1000, Rounds, Moves, perMove < 8 ? "met" : "NOT MET");
  std::fflush(stdout);
  return 0;
}

// ---- paste ----

int Paste(TFixture& F, int Rounds) {
  constexpr int PerPaste = 50, Pastes = 400, Block = 1000 / PerPaste;
  std::vector<double> early, late, earlyWall, lateWall;
  for (int round = 0; round < Rounds; ++round) {
    F.NewSheet();
    const std::vector<TdCustomFrame*> copied =
        F.AddBoxes(PerPaste, 40, 60, 10, 60, 50, QStringLiteral("홍길동"));
    F.Select(copied);
    F.Form->ActEdit_CopyExecute();
    QApplication::processEvents();
    TPqCustomReportPmm& doc = *F.Form->drReport();
    doc.Store->ClearEntries();
    std::vector<TTimes> blocks;
    TStopwatch watch;
    for (int k = 1; k <= Pastes; ++k) {
      F.Form->ActEdit_PasteExecute();
      QApplication::processEvents();
      if (k % Block == 0) {
        blocks.push_back(watch.Read());
        watch = TStopwatch();
      }
    }
    // What was made: every paste there, selected last, one undo step each, the names sound.
    const int count = F.Sheet().Count();
    QString fault = NamesFault(F.Sheet());
    if (count != PerPaste * (Pastes + 1))
      fault = QStringLiteral("%1 objects on the sheet").arg(count);
    else if (F.Sheet().SelectedCount() != PerPaste)
      fault = QStringLiteral("%1 selected after a paste").arg(F.Sheet().SelectedCount());
    else if (UndoSteps(*doc.Store) != Pastes)
      fault = QStringLiteral("%1 undo steps for %2 pastes").arg(UndoSteps(*doc.Store)).arg(Pastes);
    if (!fault.isEmpty()) {
      std::printf("paste: no figure: %s\n", qPrintable(fault));
      return 1;
    }
    // Block 1 pastes objects 1,000 to 2,000 onto a sheet of 1,000 (the copied 50 and 950 pasted);
    // the last one up to 20,000.
    early.push_back(blocks[1].Cpu / 1000);
    late.push_back(blocks.back().Cpu / 1000);
    earlyWall.push_back(blocks[1].Wall / 1000);
    lateWall.push_back(blocks.back().Wall / 1000);
    std::printf("  paste round %d: an object at 1,000 %.3f ms, at 20,000 %.3f ms (processor)\n", round + 1,
                early.back() * 1000, late.back() * 1000);
    std::fflush(stdout);
  }
  const double ratio = Median(late) / Median(early);
  std::printf(
      "paste    50 at a time, 400 times: an object at 1,000 %.3f ms, at 20,000 %.3f ms processor (wall "
      "%.3f, %.3f ms), medians of %d rounds; 20,000/1,000 %.2f, goal <= 1.2: %s\n",
      Median(early) * 1000, Median(late) * 1000, Median(earlyWall) * 1000, Median(lateWall) * 1000, Rounds,
      ratio, ratio <= 1.2 ? "met" : "NOT MET");
  std::fflush(stdout);
  return 0;
}

// ---- repeat over labels ----

int Repeat(TFixture& F, int Rounds) {
  constexpr int Sources = 54, Labels = 21, Others = 20000 - Sources;
  std::vector<double> cpu, wall;
  for (int round = 0; round < Rounds; ++round) {
    F.NewSheet();
    // The sheet's boxes, small, over the whole page; then the first label's design.
    F.AddBoxes(Others, 8, 8, 160, 5, 4, QString());
    const TRect cell = F.LabelCell(0, 0);
    const std::vector<TdCustomFrame*> design =
        F.AddBoxes(Sources, cell.Left + 4, cell.Top + 4, 9, 24, 20, QStringLiteral("가"));
    F.Select(design);
    TPqCustomReportPmm& doc = *F.Form->drReport();
    doc.Store->ClearEntries();
    const TStopwatch watch;
    const int copied = F.Form->ApplyToLabels(TLabelRange{1, Labels}, 0, -1);
    QApplication::processEvents();
    const TTimes t = watch.Read();
    QString fault = NamesFault(F.Sheet(), Labels);
    const int count = F.Sheet().Count();
    if (copied != Sources || count != Others + Sources * Labels)
      fault = QStringLiteral("%1 sources copied, %2 objects on the sheet").arg(copied).arg(count);
    else if (UndoSteps(*doc.Store) != 1)
      fault = QStringLiteral("%1 undo steps").arg(UndoSteps(*doc.Store));
    if (fault.isEmpty()) {
      // Each label holds the 54 copies, each copy a link name shared by its 21.
      std::map<QString, int> perLink;
      for (int i = 0; i < F.Sheet().Count(); ++i)
        ++perLink[F.Sheet().GetObj(i)->OnlyName];
      int repeated = 0;
      for (const auto& [link, n] : perLink)
        repeated += n == Labels;
      if (repeated != Sources) fault = QStringLiteral("%1 link names on %2 labels").arg(repeated).arg(Labels);
    }
    if (!fault.isEmpty()) {
      std::printf("repeat: no figure: %s\n", qPrintable(fault));
      return 1;
    }
    cpu.push_back(t.Cpu);
    wall.push_back(t.Wall);
    std::printf("  repeat round %d: %.3f s processor, %.3f s wall\n", round + 1, t.Cpu, t.Wall);
    std::fflush(stdout);
  }
  const double secs = Median(cpu);
  std::printf(
      "repeat   %d boxes over %d labels on a sheet of 20,000: %.3f s processor (wall %.3f s), medians of "
      "%d rounds; goal < 2 s: %s\n",
      Sources, Labels, secs, Median(wall), Rounds, secs < 2 ? "met" : "NOT MET");
  std::fflush(stdout);
  return 0;
}

// ---- the person's walk ----

// The objects of the shown sheet bearing one of Links whose top left corner lies in Area.
std::vector<TdCustomFrame*> LinkedIn(TFixture& F, const std::unordered_set<QString>& Links,
                                     const TRect& Area) {
  std::vector<TdCustomFrame*> out;
  for (int i = 0; i < F.Sheet().Count(); ++i) {
    auto* f = dynamic_cast<TdCustomFrame*>(F.Sheet().GetObj(i));
    if (f && Links.count(f->OnlyName) && f->Top >= Area.Top && f->Top < Area.Bottom && f->Left >= Area.Left &&
        f->Left < Area.Right)
      out.push_back(f);
  }
  return out;
}

int Walk(TFixture& F, int Rounds) {
  constexpr int Sources = 54, Labels = 21, PerPaste = 50, Pastes = 400;
  std::vector<double> first, move, release, undo, again, againWall;
  int sheetCount = 0;
  size_t dragged = 0;
  for (int round = 0; round < Rounds; ++round) {
    F.NewSheet();
    TPqCustomReportPmm& doc = *F.Form->drReport();
    // The first label's design, repeated over the labels of the sheet.
    const TRect cell = F.LabelCell(0, 0);
    const std::vector<TdCustomFrame*> design =
        F.AddBoxes(Sources, cell.Left + 4, cell.Top + 4, 9, 24, 20, QStringLiteral("가"));
    F.Select(design);
    TStopwatch watch;
    if (F.Form->ApplyToLabels(TLabelRange{1, Labels}, 0, -1) != Sources) {
      std::printf("walk: no figure: the first repeat did not copy its %d boxes\n", Sources);
      return 1;
    }
    QApplication::processEvents();
    first.push_back(watch.Read().Cpu);
    std::unordered_set<QString> links;
    for (int i = 0; i < F.Sheet().Count(); ++i)
      links.insert(F.Sheet().GetObj(i)->OnlyName);

    // 50 boxes of the lower labels copied and pasted 400 times, each paste one gesture.
    const TRect low = F.LabelCell(4, 0);
    F.Select(F.AddBoxes(PerPaste, low.Left + 4, low.Top + 4, 10, 30, 24, QStringLiteral("홍길동")));
    F.Form->ActEdit_CopyExecute();
    for (int k = 0; k < Pastes; ++k) {
      F.Form->ActEdit_PasteExecute();
      QApplication::processEvents();
    }
    sheetCount = F.Sheet().Count();

    // The copies on labels 1-9, as a band over those labels takes them, dragged by one of them.
    const std::vector<TdCustomFrame*> band =
        LinkedIn(F, links, TRect(0, 0, F.LabelCell(2, 2).Right, F.LabelCell(2, 2).Bottom));
    dragged = band.size();
    F.Select(band);
    TdCustomFrame* grip = band.front();
    const TPoint at = F.Surface().ClientToCanvas(TPoint(grip->Left + 10, grip->Top + 10));
    std::vector<TRect> before;
    for (TdCustomFrame* b : band)
      before.push_back(b->GetBoundsRect());
    doc.Store->ClearEntries();
    constexpr int Moves = 50;
    F.Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    QApplication::processEvents();
    watch = TStopwatch();
    for (int step = 1; step <= Moves; ++step) {
      F.Mouse(QEvent::MouseMove, TPoint(at.X + step / 2, at.Y + step / 4), Qt::LeftButton);
      QApplication::processEvents();
    }
    move.push_back(watch.Read().Cpu / Moves);
    watch = TStopwatch();
    F.Mouse(QEvent::MouseButtonRelease, TPoint(at.X + Moves / 2, at.Y + Moves / 4), Qt::NoButton);
    QApplication::processEvents();
    release.push_back(watch.Read().Cpu);
    QString fault;
    if (UndoSteps(*doc.Store) != 1)
      fault = QStringLiteral("%1 undo steps for one drag").arg(UndoSteps(*doc.Store));
    for (size_t i = 0; i < band.size() && fault.isEmpty(); ++i)
      if (band[i]->GetBoundsRect() == before[i]) fault = QStringLiteral("a box did not follow the drag");
    if (!fault.isEmpty()) {
      std::printf("walk: no figure: %s\n", qPrintable(fault));
      return 1;
    }
    watch = TStopwatch();
    F.Form->ActEdit_UndoExecute();
    QApplication::processEvents();
    undo.push_back(watch.Read().Cpu);
    for (size_t i = 0; i < band.size() && fault.isEmpty(); ++i)
      if (band[i]->GetBoundsRect() != before[i]) fault = QStringLiteral("undo left a box off its place");

    // The design repeated again over the full sheet: the older copies give way to the new.
    F.Select(LinkedIn(F, links, F.LabelCell(0, 0)));
    doc.Store->ClearEntries();
    watch = TStopwatch();
    const int copied = F.Form->ApplyToLabels(TLabelRange{1, Labels}, 0, -1);
    QApplication::processEvents();
    const TTimes t = watch.Read();
    if (fault.isEmpty() && (copied != Sources || F.Sheet().Count() != sheetCount))
      fault = QStringLiteral("%1 sources copied, %2 objects on the sheet, %3 before")
                  .arg(copied)
                  .arg(F.Sheet().Count())
                  .arg(sheetCount);
    if (fault.isEmpty() && UndoSteps(*doc.Store) != 1)
      fault = QStringLiteral("%1 undo steps for one repeat").arg(UndoSteps(*doc.Store));
    if (fault.isEmpty()) fault = NamesFault(F.Sheet(), Labels);
    if (!fault.isEmpty()) {
      std::printf("walk: no figure: %s\n", qPrintable(fault));
      return 1;
    }
    again.push_back(t.Cpu);
    againWall.push_back(t.Wall);
    std::printf("  walk round %d: repeat %.3f s, move %.2f ms, release %.3f s, undo %.3f s, repeat again "
                "%.3f s (processor)\n",
                round + 1, first.back(), move.back() * 1000, release.back(), undo.back(), again.back());
    std::fflush(stdout);
  }
  const double r = Median(release), u = Median(undo), a = Median(again);
  std::printf(
      "walk     %d boxes repeated over %d labels, %d x %d pasted (%d objects), medians of %d rounds:\n",
      Sources, Labels, Pastes, PerPaste, sheetCount, Rounds);
  std::printf("  first repeat %.3f s processor\n", Median(first));
  std::printf("  drag of %zu linked boxes: a mouse move %.2f ms processor; goal < 8 ms: %s\n", dragged,
              Median(move) * 1000, Median(move) * 1000 < 8 ? "met" : "NOT MET");
  std::printf("  its release %.3f s processor; goal < 0.2 s: %s\n", r, r < 0.2 ? "met" : "NOT MET");
  std::printf("  its undo %.3f s processor; goal < 0.2 s: %s\n", u, u < 0.2 ? "met" : "NOT MET");
  std::printf("  repeat again over the full sheet %.3f s processor (wall %.3f s); goal < 1 s: %s\n", a,
              Median(againWall), a < 1 ? "met" : "NOT MET");
  std::fflush(stdout);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  // --offscreen: no X server, as before the window was measured where it shows.
  bool offscreen = false;
  for (int i = 1; i < argc; ++i)
    offscreen = offscreen || QByteArray(argv[i]) == "--offscreen";
  const std::string display = offscreen ? std::string() : StartXServer();
  if (display.empty()) {
    std::printf("offscreen: showing the window costs nothing here\n");
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    std::printf("on the bench's own X server %s\n", display.c_str());
    qputenv("DISPLAY", display.c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  std::fflush(stdout);
  QApplication app(argc, argv);
  // --rounds=N (5 when not given; the walk at most 3); --only=drag|paste|repeat|walk to measure one
  // line.
  int rounds = 5;
  QByteArray only;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg.startsWith("--rounds=")) rounds = std::max(1, arg.mid(9).toInt());
    if (arg.startsWith("--only=")) only = arg.mid(7);
  }
  TFixture fixture;
  int failed = 0;
  if (only.isEmpty() || only == "drag") failed += Drag(fixture, std::max(rounds, 5));
  if (only.isEmpty() || only == "paste") failed += Paste(fixture, rounds);
  if (only.isEmpty() || only == "repeat") failed += Repeat(fixture, rounds);
  if (only.isEmpty() || only == "walk") failed += Walk(fixture, std::min(rounds, 3));
  return failed;
}
