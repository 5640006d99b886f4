// New objects take names of their own: every link name a paste, a drop, a repeat over labels or an
// insertion gives is borne by no other object of the shown document or its template, and every
// object name differs from the others of its sheet. Each gesture makes 10,000, 20,000 and 100,000
// objects, on a fresh document and on a reopened one: a document of as many stored frames, saved
// and opened again, whose link names are a run from the very time text the new names start from
// (names of an earlier run, which this run never handed out). Making n objects must grow
// linearly, so the time an object must stay flat from 10,000 to 100,000.
//
//   paste      one paste of a copy of n frames onto the first sheet
//   drop       the same copy dropped at a point
//   repeat     one frame repeated as linked copies over n labels (30 a sheet)
//   insertion  n frames made one by one as the insert tool makes them, 100 a sheet
//
// Before a time counts, the names are checked; the rounds alternate the counts and the medians of
// five are printed, of the wall clock and of the thread's processor time. Linearity is judged on
// the processor time, which a machine busy with other work leaves as it is.
//
// Those gestures are timed with undo recording off, no repaint and no main window. The lines of a
// person at the window (a paste of 50 objects 400 times, a drag of 500 boxes, a repeat over the
// labels of a sheet of 20,000 objects, each with undo recording and its paint) are FullSheetBench's,
// which checks the same names: this program runs it beside itself (--only=window for those alone,
// --no-window to leave them out).
#include "BenchSupport.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "job/LabelJob.h"
#include "platform/Application.h"
#include "platform/Classes.h"
#include "surface/LabelCopies.h"
#include "surface/PqReportPmm.h"
#include "tests/common/SheetStocks.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

namespace {

constexpr int PerSheet = 100;
const char* const Stamp = "120000";

enum class TNamingGesture { Paste, Drop, Repeat, Insertion };
const char* const GestureNames[] = {"paste", "drop", "repeat", "insertion"};

// A surface showing a document of a label job, with its template.
struct TFixture {
  TPlainFormLink Main;
  TPqCustomReportPmm Document;
  TPqReportPmm Report{Document};
  TLabelJob Job;
  TPqCustomReportPmm* Template = nullptr;

  TFixture() {
    Report.Document().SetFormLink(&Main);
    Template = &Job.MakeTemplate(&Main);
    Job.SetDocuments(&Report.Document(), Template);
  }
  TPqPage& Sheet() { return *Report.Document().GetSelectedPage(); }
  // The first sheet, of Count frames whose link names are the run from the time text on, as a
  // document saved by an earlier run holds them.
  void Fill(int Count) {
    TPqCustomReportPmm& doc = Report.Document();
    doc.Store->StopStore = true;
    TPqPage* page = doc.GetPages()->Add(QStringLiteral("1"));
    page->SetLabelSize(Stock3x10());
    doc.SetPageIndexField(0);
    // Made as a read makes them: the earlier run's names were never handed out in this one.
    TOnlyNameReadScope reading;
    const qlonglong first = QString::fromLatin1(Stamp).toLongLong();
    for (int i = 0; i < Count; ++i) {
      auto* f = new TdCustomFrame(page);
      page->AddObject(f);
      f->SetDiagram(page);
      f->SetName(QStringLiteral("dCustomFrame%1").arg(i + 1));
      f->SetOnlyName(QString::number(first + i));
      f->SetBounds(20 + (i % 10) * 60, 20 + (i / 10 % 10) * 60, 50, 50);
    }
    doc.Store->StopStore = false;
  }
};

// The names of every object of a document.
void NamesOf(TPqCustomReportPmm& Report, std::vector<QString>& Links) {
  for (int p = 0; p < Report.GetPages()->Count(); ++p) {
    TPqPage* page = Report.GetPages()->GetPage(p);
    for (int i = 0; i < page->Count(); ++i)
      Links.push_back(page->GetObj(i)->OnlyName);
  }
}

// Whether the names are sound after Gesture made Count objects beside Stored ones: no link name
// borne by two objects (a repeat's copies bear one name, which no other object bears), and no
// object name twice on a sheet.
bool NamesSound(TFixture& F, TNamingGesture Gesture, int Count, int Stored) {
  std::vector<QString> links;
  NamesOf(F.Report.Document(), links);
  NamesOf(*F.Template, links);
  if (int(links.size()) < Count + Stored) return false;
  std::unordered_set<QString> distinct(links.begin(), links.end());
  const size_t expected = Gesture == TNamingGesture::Repeat ? size_t(Stored) + 1 : links.size();
  if (distinct.size() != expected) return false;
  TPqPages* pages = F.Report.Document().GetPages();
  for (int p = 0; p < pages->Count(); ++p) {
    TPqPage* page = pages->GetPage(p);
    std::unordered_set<QString> names;
    for (int i = 0; i < page->Count(); ++i) {
      const QString name = page->GetObj(i)->GetName().toCaseFolded();
      if (!name.isEmpty() && !names.insert(name).second) return false;
    }
  }
  return true;
}

// Writes the copy buffer of Count frames.
void WriteCopy(int Count) {
  TFixture f;
  f.Fill(Count);
  f.Report.UnselectAll();
  for (int i = 0; i < f.Sheet().Count(); ++i)
    f.Sheet().GetObj(i)->SetSelected(true);
  f.Report.CopyDataToClipboard(false);
}

// The processor time of this thread: on a machine busy with other work the wall clock also counts
// the time the thread waited for a processor, which has nothing to do with how the work grows.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct TTimes {
  double Wall = -1, Cpu = -1;
};

// Seconds (wall and processor) for Gesture to make Count objects, on a fresh document or on one
// reopened with Count stored objects; negative times when the names are not sound.
TTimes Make(TNamingGesture Gesture, int Count, bool Reopened, const QString& Folder) {
  TFixture f;
  int stored = 0;
  if (Reopened) {
    const QString path = Folder + QStringLiteral("/stored.tgw");
    {
      TFixture earlier;
      earlier.Fill(Count);
      earlier.Report.Document().SaveToFile(path);
    }
    f.Report.Document().LoadFromFile(path);
    f.Report.SetPageIndex(0);
    stored = Count;
  } else {
    f.Fill(0);
  }
  f.Report.Document().Store->StopStore = true;
  TPqPage& sheet = f.Sheet();
  const auto start = Clock::now();
  const double cpuStart = ThreadSeconds();
  switch (Gesture) {
  case TNamingGesture::Paste:
    f.Report.PasteFromClipboard(false, QString());
    break;
  case TNamingGesture::Drop:
    f.Report.PasteFromClipboard(false, QString(), TPoint(200, 200));
    break;
  case TNamingGesture::Repeat: {
    auto* source = new TdCustomFrame(&sheet);
    sheet.AddObject(source);
    source->SetDiagram(&sheet);
    source->SetBounds(30, 30, 120, 40);
    f.Report.UnselectAll();
    source->SetSelected(true);
    TLabelCopies copies(f.Report, f.Template);
    copies.ApplySelection(TLabelRange{1, Count}, 0);
    break;
  }
  case TNamingGesture::Insertion:
    for (int made = 0; made < Count;) {
      TPqPage* page = made == 0 ? &sheet
                                : f.Report.Document().GetPages()->Add(
                                      QString::number(f.Report.Document().GetPages()->Count() + 1));
      for (int i = 0; i < PerSheet && made < Count; ++i, ++made) {
        auto* o = new TdCustomFrame(page);
        o->SetName(page->NewDefaultName(QStringLiteral("dCustomFrame")));
        o->SetOnlyName(NewOnlyName(&f.Report.Document()));
        page->AddObject(o);
        o->SetDiagram(page);
        o->SetBounds(20 + (i % 10) * 60, 20 + (i / 10) * 60, 50, 50);
      }
    }
    break;
  }
  const TTimes times{Seconds(start, Clock::now()), ThreadSeconds() - cpuStart};
  return NamesSound(f, Gesture, Count, stored) ? times : TTimes();
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  Application.SetProgramFolder(folder.path() + u'/');
  RegisterClass(ClassOf<TdCustomFrame>());
  // Every new name starts from the time text the stored names start from.
  SetNameClock([] { return QString::fromLatin1(Stamp); });
  // --rounds=N (5 when not given); --counts=a,b,c in place of 10,000, 20,000 and 100,000;
  // --only=gesture[,fresh|reopened] to measure one line.
  int rounds = 5;
  QString only;
  int counts[] = {10000, 20000, 100000};
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg.startsWith(QLatin1String("--rounds="))) rounds = std::max(1, arg.mid(9).toInt());
    if (arg.startsWith(QLatin1String("--only="))) only = arg.mid(7);
    if (arg.startsWith(QLatin1String("--counts="))) {
      const QStringList c = arg.mid(9).split(u',');
      for (int k = 0; k < 3 && k < c.size(); ++k)
        counts[k] = std::max(1, c[k].toInt());
    }
  }
  bool window = true;
  for (int i = 1; i < argc; ++i)
    window &= QByteArray(argv[i]) != "--no-window";
  for (const TNamingGesture gesture :
       {TNamingGesture::Paste, TNamingGesture::Drop, TNamingGesture::Repeat, TNamingGesture::Insertion})
    for (const bool reopened : {false, true}) {
      if (only == QLatin1String("window")) continue;
      const QStringList wanted = only.split(u',');
      if (!only.isEmpty() &&
          (wanted[0] != QLatin1String(GestureNames[int(gesture)]) ||
           (wanted.size() > 1 && wanted[1] != QLatin1String(reopened ? "reopened" : "fresh"))))
        continue;
      std::vector<double> wall[3], cpu[3];
      for (int round = 0; round < rounds; ++round)
        for (int c = 0; c < 3; ++c) {
          if (gesture == TNamingGesture::Paste || gesture == TNamingGesture::Drop) WriteCopy(counts[c]);
          const TTimes t = Make(gesture, counts[c], reopened, folder.path());
          if (t.Wall < 0) {
            std::printf("%s of %d objects (%s): two objects bear one name; no figure\n",
                        GestureNames[int(gesture)], counts[c], reopened ? "reopened" : "fresh");
            return 1;
          }
          wall[c].push_back(t.Wall);
          cpu[c].push_back(t.Cpu);
          std::printf("  %s %s %d: %.1f ms (processor %.1f ms)\n", GestureNames[int(gesture)],
                      reopened ? "reopened" : "fresh", counts[c], t.Wall * 1000, t.Cpu * 1000);
          std::fflush(stdout);
        }
      // Linear growth keeps the processor time an object flat from the smallest count to the largest.
      double perObject[3];
      for (int c = 0; c < 3; ++c)
        perObject[c] = Median(cpu[c]) / counts[c];
      std::printf("%-9s %-8s  %d: %8.1f ms  %d: %8.1f ms  %d: %8.1f ms  (processor %.1f, %.1f, %.1f ms)  "
                  "processor time an object %d/%d %.2f, %d/%d %.2f%s\n",
                  GestureNames[int(gesture)], reopened ? "reopened" : "fresh", counts[0],
                  Median(wall[0]) * 1000, counts[1], Median(wall[1]) * 1000, counts[2],
                  Median(wall[2]) * 1000, Median(cpu[0]) * 1000, Median(cpu[1]) * 1000, Median(cpu[2]) * 1000,
                  counts[1], counts[0], perObject[1] / perObject[0], counts[2], counts[0],
                  perObject[2] / perObject[0], perObject[2] / perObject[0] > 2 ? "  NOT LINEAR" : "");
      std::fflush(stdout);
    }
  if (!window || (!only.isEmpty() && only != QLatin1String("window"))) return 0;
  const QString full = QCoreApplication::applicationDirPath() + QStringLiteral("/tw_bench_FullSheetBench");
  if (!QFileInfo::exists(full)) {
    std::printf("the window's lines: no figure: %s is not built\n", qPrintable(full));
    return 1;
  }
  QProcess run;
  run.setProcessChannelMode(QProcess::ForwardedChannels);
  run.start(full, {QStringLiteral("--rounds=%1").arg(rounds)});
  run.waitForFinished(-1);
  return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : 1;
}
