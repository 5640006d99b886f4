/*
 * Answers printer queries from a list of queues that a test fills in, and writes what print jobs
 * do to a shared event log instead of to a device. A started job hands out a painter on a small
 * image and appends its page, reset, end and abort calls to the log of the system that made it.
 * The scope type swaps the system in and out, and the printer type builds on it with one queue and
 * reads the log back as a sheet count.
 */
#pragma once
// A print system held in memory, so that the device's rules can be checked without a spooler.
#include "base/PqPrnDevice.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <map>

struct TFakeQueue {
  TPqPrinterEntry Entry;
  TPqDriverInfo Driver;
  bool Openable = true;
  TPqPrinterStatus Status;
};

class TFakePrintSystem : public TPqPrintSystem {
public:
  std::vector<TFakeQueue> Queues;
  QString Default;
  int Enumerations = 0;
  int JobsStarted = 0;
  int PagesEnded = 0;
  bool JobsFail = false;
  TPqJobRequest LastRequest;
  std::vector<QString> Events;
  // Runs at each new page: a test can make the printer as slow as a real one.
  std::function<void()> OnNewPage;

  std::vector<TPqPrinterEntry> EnumPrinters() override {
    ++Enumerations;
    std::vector<TPqPrinterEntry> r;
    for (auto& q : Queues)
      r.push_back(q.Entry);
    return r;
  }
  QString DefaultPrinterName() override { return Default; }
  // Info is written only on success; an unknown name or a queue with Openable false leaves it as
  // the caller passed it.
  bool OpenPrinter(const QString& Name, TPqDriverInfo& Info) override {
    for (auto& q : Queues)
      if (q.Entry.Name == Name && q.Openable) {
        Info = q.Driver;
        return true;
      }
    return false;
  }
  std::optional<TPqDeviceMetrics> Metrics(const QString& Name, const TPqDeviceMode& Mode,
                                          const TPqDriverInfo&) override {
    for (auto& q : Queues)
      if (q.Entry.Name == Name) {
        TPqDeviceMetrics m;
        // A print quality of zero or below falls back to 300 dots per inch.
        m.DpiX = m.DpiY = Mode.dmPrintQuality > 0 ? Mode.dmPrintQuality : 300;
        m.PageWidth = 2000;
        m.PageHeight = 3000;
        m.PhysOffsetX = 50;
        m.PhysOffsetY = 60;
        // The size in tenths of a millimetre agrees with the 300 dpi case: 2000 / 300 * 254 is
        // about 1693, and 3000 / 300 * 254 is 2540. Page pixels and these sizes stay fixed at
        // other qualities.
        m.WidthLoMetric = 1693;
        m.HeightLoMetric = 2540;
        return m;
      }
    return std::nullopt;
  }
  std::optional<TPqPrinterStatus> Status(const QString& Name) override {
    for (auto& q : Queues)
      if (q.Entry.Name == Name) return q.Status;
    return std::nullopt;
  }
  bool SetDefaultPrinter(const QString& Name) override {
    Default = Name;
    return true;
  }

  // Keeps a reference to the system, so a job must not outlive it. FImage is declared before
  // FPainter so that the painter is destroyed first, while its image still exists.
  class Job : public TPqPrintJob {
  public:
    explicit Job(TFakePrintSystem& S) : FSystem(S), FImage(100, 100, QImage::Format_RGB32) {
      FPainter.begin(&FImage);
    }
    QPainter* Painter() override { return &FPainter; }
    bool NewPage() override {
      FSystem.Events.push_back("NewPage");
      if (FSystem.OnNewPage) FSystem.OnNewPage();
      return true;
    }
    void Reset(const TPqJobRequest& R) override {
      FSystem.Events.push_back(QString("Reset %1").arg(R.Mode.dmOrientation));
    }
    bool End() override {
      FSystem.Events.push_back("End");
      FPainter.end();
      return true;
    }
    void Abort() override {
      FSystem.Events.push_back("Abort");
      FPainter.end();
    }

  private:
    TFakePrintSystem& FSystem;
    QImage FImage;
    QPainter FPainter;
  };

  std::unique_ptr<TPqPrintJob> StartJob(const TPqJobRequest& Request) override {
    // Recorded before the failure check, so a refused job still shows its request but adds no
    // "Start" event and no count.
    LastRequest = Request;
    if (JobsFail) return nullptr;
    ++JobsStarted;
    Events.push_back("Start");
    return std::make_unique<Job>(*this);
  }
};

// A queue with A4, Letter and A6 papers, two bins, duplex and colour.
inline TFakeQueue FakeQueue(const QString& Name, bool Network = false) {
  TFakeQueue q;
  q.Entry = {Name, Network, false};
  q.Driver.Driver = Name + " driver";
  q.Driver.Port = "usb://" + Name;
  q.Driver.Papers = std::vector<TPqPaperSpec>{{DMPAPER_A4, "A4", TPoint(2100, 2970), "A4"},
                                              {1, "Letter", TPoint(2159, 2794), "Letter"},
                                              {DMPAPER_A6, "A6", TPoint(1050, 1480), "A6"}};
  q.Driver.Bins = {{DMBIN_AUTO, "Auto select", "auto"}, {DMBIN_MANUAL, "Manual feed", "manual"}};
  q.Driver.MaxCopies = 99;
  q.Driver.IsColor = true;
  q.Driver.IsDuplex = true;
  q.Driver.Resolutions = {300, 600};
  q.Driver.Defaults.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE | DM_DEFAULTSOURCE;
  return q;
}

// Installs a fake system for one test and puts the real one back afterwards.
class TFakePrintScope {
public:
  TFakePrintScope() {
    auto fake = std::make_unique<TFakePrintSystem>();
    // The raw pointer is taken before the move, which leaves the local pointer empty.
    Fake = fake.get();
    FPrevious = SetPrintSystem(std::move(fake));
  }
  ~TFakePrintScope() { SetPrintSystem(std::move(FPrevious)); }
  TFakePrintSystem* Fake;

private:
  std::unique_ptr<TPqPrintSystem> FPrevious;
};

// One fake printer queue, selected, with the device's switches at their plain values.
struct TFakePrinter {
  // As a member, the scope is in place before the constructor body runs and is undone only after
  // the destructor body.
  TFakePrintScope Scope;
  TFakePrinter() {
    // The queue must exist before index 0 is selected.
    Scope.Fake->Queues = {FakeQueue("Labels")};
    PrintDevice().SetPrinterIndex(0);
    PrintDevice().IsPrintTest = false;
    PrintDevice().IsPrintLine = false;
    PrintDevice().PrintZoom = 100;
  }
  ~TFakePrinter() {
    PrintDevice().IsPrintTest = false;
    PrintDevice().IsPrintLine = false;
  }
  // "Start" stands for the first sheet and each "NewPage" for one more: Start, NewPage, NewPage,
  // End gives 3. The log is not cleared between jobs, so the count runs over all of them.
  int Sheets() const {
    int n = 0;
    for (const QString& e : Scope.Fake->Events)
      n += e == "Start" || e == "NewPage";
    return n;
  }
};
