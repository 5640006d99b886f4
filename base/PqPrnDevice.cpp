/*
 * Keeps one shared print device on top of a replaceable print system: it lists the queues, holds
 * the settings of the chosen one, reports page geometry and runs a print job. The queue list, the
 * choice of printer and the geometry are fetched on first need, each step calling the one before
 * it. FState tells whether there is no geometry, geometry alone or geometry for a job, and
 * SetState makes the changes between them. A job runs from BeginDoc through drawing on Canvas and
 * calls to NewPage to EndDoc or Abort, and FPrinting blocks a change of printer index in between.
 */
#include "base/PqPrnDevice.h"

#include "platform/Application.h"
#include "platform/Canvas.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTimer>

namespace {

// A message in the user's language, read when it is raised.
struct TDeviceText {
  const char* Korean;
  const char* English;
  operator QString() const { return QString::fromUtf8(Application.IsEnglish() ? English : Korean); }
};

const TDeviceText SInvalidDevice{"올바르지 않는 프린트 디바이스", "Invalid print device"};
// A job is open where none may be.
const TDeviceText SPrinting{"인쇄 중입니다", "Printing in progress"};
// No job is open where one is needed.
const TDeviceText SNotPrinting{"인쇄 중지 중입니다....", "Printer is not currently printing"};
const TDeviceText SIndexError{"프린터 인덱스 에러", "Printer index out of range"};
const TDeviceText SNoDefault{"기본 프린터가 설정 되어 있지 않습니다", "There is no default printer"};

// Held in a function's static, so the slot exists by the time it is first used, whatever the start
// order of other globals.
std::unique_ptr<TPqPrintSystem>& SystemSlot() {
  static std::unique_ptr<TPqPrintSystem> system;
  return system;
}

std::unique_ptr<TPqPrintDevice>& DeviceSlot() {
  static std::unique_ptr<TPqPrintDevice> device;
  return device;
}

void Fire(const std::function<void(TObject*)>& Event, TObject* Sender) {
  // Calling an empty std::function would throw, so an event without a handler is passed over.
  if (Event) Event(Sender);
}

} // namespace

TPqPrintSystem& PrintSystem() {
  auto& s = SystemSlot();
  // CUPS is the choice when nothing was installed through SetPrintSystem before the first use.
  if (!s) s = CreateCupsPrintSystem();
  return *s;
}

std::unique_ptr<TPqPrintSystem> SetPrintSystem(std::unique_ptr<TPqPrintSystem> System) {
  // The device goes first, while the system its job and cached data came from still exists.
  FreePrintDevice();
  // The swap hands the previous system back to the caller, who then owns it. Installing null makes
  // the next PrintSystem call create the CUPS one again.
  std::swap(SystemSlot(), System);
  return System;
}

TPqPrintDevice& PrintDevice() {
  auto& d = DeviceSlot();
  // After FreePrintDevice a new device is made here, so references obtained earlier must not be
  // used any more.
  if (!d) d = std::make_unique<TPqPrintDevice>();
  return *d;
}

void FreePrintDevice() {
  DeviceSlot().reset();
}

QString GetDefaultPrinterName() {
  return PrintSystem().DefaultPrinterName().trimmed();
}

bool IsDefaultPrinter(const QString& Name) {
  return GetDefaultPrinterName().compare(Name, Qt::CaseInsensitive) == 0;
}

void FillPrinterList(TStrings& List) {
  List.BeginUpdate();
  List.Clear();
  List.AddStrings(PrintDevice().Printers());
  List.EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// TPqPrintDeviceInfo

TPqPrintDeviceInfo::TPqPrintDeviceInfo(const QString& Device, const QString& Driver, const QString& Port,
                                       bool IsNetwork, bool IsFax)
    : FDevice(Device), FDriver(Driver), FPort(Port), FIsNetwork(IsNetwork), FIsFax(IsFax) {}

bool TPqPrintDeviceInfo::IsEqual(const QString& Device, const QString& Port) const {
  if (FDevice.compare(Device, Qt::CaseInsensitive) != 0) return false;
  // A port counts only when both sides name one. Printers() creates its entries without a port, so
  // those match on the name alone, in any letter case.
  if (FPort.isEmpty() || Port.isEmpty()) return true;
  return FPort.compare(Port, Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------------------------
// TPqPrintDevice: printers, states and the job

TPqPrintDevice::TPqPrintDevice() = default;

TPqPrintDevice::~TPqPrintDevice() {
  // An exception must not leave a destructor, so a failure to finish the open job is swallowed and
  // the cleanup goes on.
  try {
    if (FPrinting) EndDoc();
  } catch (...) {
  }
  FRefreshTimer.reset();
  // The canvas may still draw through the job's painter, so it is released before the job.
  FCanvas.reset();
  FJob.reset();
  FPrinting = false;
  // Set directly, because SetState can raise an exception.
  FState = ppsNoHandle;
  FreePrinterResources();
  FreePrinterList();
}

// The info objects are deleted by hand before the list goes. The next Printers() call then asks
// the print system again.
void TPqPrintDevice::FreePrinterList() {
  if (!FPrinters) return;
  for (int i = 0; i < FPrinters->Count(); ++i)
    delete FPrinters->GetObject(i);
  FPrinters.reset();
}

TStrings& TPqPrintDevice::Printers() {
  if (!FPrinters) {
    // The list is built aside and stored only when complete. After an exception FPrinters is still
    // null, so a later call starts afresh.
    auto list = std::make_unique<TStringList>();
    try {
      // Everything on Linux is a named queue: no driver and no port at this level.
      for (const auto& e : PrintSystem().EnumPrinters()) {
        auto* info = new TPqPrintDeviceInfo(e.Name, QString(), QString(), e.IsNetwork, e.IsFax);
        list->AddObject(e.Name, info);
      }
      const QString def = GetDefaultPrinterName();
      for (int i = 0; i < list->Count(); ++i) {
        auto* info = static_cast<TPqPrintDeviceInfo*>(list->GetObject(i));
        info->SetIsDefault(info->Device().compare(def, Qt::CaseInsensitive) == 0);
      }
    } catch (...) {
      for (int i = 0; i < list->Count(); ++i)
        delete list->GetObject(i);
      throw;
    }
    FPrinters = std::move(list);
  }
  return *FPrinters;
}

TPqPrintDeviceInfo* TPqPrintDevice::GetPrinterInfo(int Index) const {
  // Does not load the list: before the first Printers() call the result is null, as it is for an
  // index out of range.
  if (!FPrinters || Index < 0 || Index >= FPrinters->Count()) return nullptr;
  return static_cast<TPqPrintDeviceInfo*>(FPrinters->GetObject(Index));
}

int TPqPrintDevice::FindPrintDevice(const QString& Device, const QString& Port) {
  TStrings& list = Printers();
  for (int i = 0; i < list.Count(); ++i)
    if (static_cast<TPqPrintDeviceInfo*>(list.GetObject(i))->IsEqual(Device, Port)) return i;
  return -1;
}

void TPqPrintDevice::ChooseDefaultPrinter() {
  const QString name = GetDefaultPrinterName();
  // The order of choice is the system's default queue, then the first queue, then an exception
  // when there are none.
  int index = name.isEmpty() ? -1 : FindPrintDevice(name, QString());
  if (index == -1 && Printers().Count() > 0) index = 0;
  if (index == -1) throw EPqPrintDevice(SNoDefault);
  SelectPrinter(index);
}

int TPqPrintDevice::GetPrinterIndex() {
  // The index can still be NoPrinterChosen afterwards, when SelectPrinter could not open the
  // queue.
  if (FPrinterIndex == NoPrinterChosen) ChooseDefaultPrinter();
  return FPrinterIndex;
}

void TPqPrintDevice::SetPrinterIndex(int Value) {
  CheckPrinting(false);
  Printers();
  if (Value < -1 || Value >= PrinterCount()) throw EPqPrintDevice(SIndexError);
  // -1 asks for the default printer. The resources are freed first because SelectPrinter returns
  // at once for an index already chosen, which would keep the old settings.
  if (Value == -1) {
    FreePrinterResources();
    ChooseDefaultPrinter();
  } else {
    SelectPrinter(Value);
  }
  // Drops the geometry also when the index did not change, so the next question reads it anew.
  SetState(ppsNoHandle);
}

void TPqPrintDevice::FreePrinterResources() {
  FCurrentDevice.clear();
  FCurrentDriver.clear();
  FCurrentPort.clear();
  FBins.reset();
  FFonts.reset();
  if (FPapers) {
    for (int i = 0; i < FPapers->Count(); ++i)
      delete FPapers->GetObject(i);
    FPapers.reset();
  }
  FDeviceMode.reset();
  FDriverInfo = TPqDriverInfo();
  FMetrics.reset();
  // During a job the canvas is kept, since the caller is drawing the page through it.
  if (!FPrinting) FCanvas.reset();
  FState = ppsNoHandle;
  FPrinterIndex = NoPrinterChosen;
}

void TPqPrintDevice::SelectPrinter(int Index) {
  if (Index == FPrinterIndex) return;
  std::optional<TPqDeviceMode> saved;
  std::optional<TPoint> savedSize;
  // Settings and paper size are read now because FreePrinterResources below discards the device
  // mode and the paper list.
  if (PersistentDeviceMode && FDeviceMode) {
    saved = *FDeviceMode;
    int pi = GetPaperIndex();
    TStrings* papers = Papers();
    if (papers && pi >= 0 && pi < papers->Count())
      savedSize = static_cast<TPqPaperInfo*>(papers->GetObject(pi))->Size();
  }
  FreePrinterResources();
  TPqPrintDeviceInfo* info = GetPrinterInfo(Index);
  if (!info) return;
  FCurrentDevice = info->Device();
  FCurrentDriver = info->Driver();
  FCurrentPort = info->Port();
  TPqDriverInfo driver;
  // A queue that does not open leaves no printer chosen; no exception is raised and
  // OnPrinterChange does not fire.
  if (!PrintSystem().OpenPrinter(FCurrentDevice, driver)) {
    FreePrinterResources();
    return;
  }
  FDriverInfo = driver;
  FDeviceMode = std::make_unique<TPqDeviceMode>(driver.Defaults);
  FPrinterIndex = Index;
  FCapabilities = 0;
  // The bits in dmFields say which settings the driver's defaults carry, and the capabilities
  // follow from them.
  if (FDeviceMode->dmFields & DM_COPIES) FCapabilities |= ppcCopies;
  if (FDeviceMode->dmFields & DM_ORIENTATION) FCapabilities |= ppcOrientation;
  if (FDeviceMode->dmFields & DM_COLLATE) FCapabilities |= ppcCollation;
  FMaxCopies = driver.MaxCopies;
  FMaxExtents = driver.MaxExtent;
  FMinExtents = driver.MinExtent;
  CompleteExtents();
  // Old settings are carried over only once the new printer's limits are in place, and the event
  // comes last so that its handler finds the device complete.
  if (saved) CarryOver(*saved, savedSize);
  Fire(OnPrinterChange, this);
}

void TPqPrintDevice::Refresh() {
  // Copied because FreePrinterResources clears the members. The printer is found again by name, as
  // its index may differ in the new list.
  const QString device = FCurrentDevice, port = FCurrentPort;
  std::optional<TPqDeviceMode> saved;
  if (FDeviceMode) saved = *FDeviceMode;
  FreePrinterResources();
  FreePrinterList();
  Printers();
  if (saved) {
    int index = FindPrintDevice(device, port);
    if (index >= 0) {
      SelectPrinter(index);
      // SelectPrinter has just loaded the driver's defaults; the user's settings replace them.
      if (FDeviceMode) *FDeviceMode = *saved;
    } else if (PrinterCount() > 0) {
      // The old queue is gone, so the default or first one is chosen with its own settings.
      GetPrinterIndex();
    }
  }
  Fire(OnRefresh, this);
}

void TPqPrintDevice::ResetPrintDevice() {
  int index = GetPrinterIndex();
  // Without this SelectPrinter would return at once for the same index. It also removes the device
  // mode, so the driver's defaults come back even with PersistentDeviceMode set.
  FreePrinterResources();
  SelectPrinter(index);
}

// Wanted is the state the caller needs: true for calls inside a job, false for those that must not
// meet one.
void TPqPrintDevice::CheckPrinting(bool Wanted) {
  if (FPrinting == Wanted) return;
  throw EPqPrintDevice(Wanted ? SNotPrinting : SPrinting);
}

void TPqPrintDevice::MakeHandle() {
  int index = GetPrinterIndex();
  // Without a usable printer this returns quietly and FMetrics stays empty; Handle then raises the
  // exception.
  if (index < 0 || index >= PrinterCount() || !FDeviceMode) return;
  auto metrics = PrintSystem().Metrics(FCurrentDevice, *FDeviceMode, FDriverInfo);
  if (!metrics) throw EPqPrintDevice(SInvalidDevice);
  FMetrics = *metrics;
  FDeviceModeChanged = false;
}

void TPqPrintDevice::SetState(TPqPrinterState Value) {
  if (Value == FState) return;
  switch (Value) {
  case ppsNoHandle:
    // Refused while FPrinting is set, so BeginDoc on failure and EndDoc clear that flag before
    // they come here.
    CheckPrinting(false);
    FJob.reset();
    FMetrics.reset();
    break;
  case ppsHandleIC:
    // An open job already answers every question about the device.
    if (FState == ppsHandleDC) return;
    MakeHandle();
    break;
  case ppsHandleDC:
    // The job's geometry is what the queue reports for the settings at this moment.
    FMetrics.reset();
    MakeHandle();
    break;
  }
  // Reached only when the step above succeeded; if MakeHandle raises, the old state stays.
  FState = Value;
}

const TPqDeviceMetrics& TPqPrintDevice::Handle() {
  SetState(ppsHandleIC);
  // Geometry follows settings changed since it was read (paper, orientation, resolution).
  if (FState == ppsHandleIC && FDeviceModeChanged) MakeHandle();
  if (!FMetrics) throw EPqPrintDevice(SInvalidDevice);
  return *FMetrics;
}

int TPqPrintDevice::GetPageWidth() {
  // Like the readers after it, this goes through Handle, so it may choose a printer first and
  // raises EPqPrintDevice when no geometry can be had.
  return Handle().PageWidth;
}
int TPqPrintDevice::GetPageHeight() {
  return Handle().PageHeight;
}
int TPqPrintDevice::PageWidthLoMetric() {
  return Handle().WidthLoMetric;
}
int TPqPrintDevice::PageHeightLoMetric() {
  return Handle().HeightLoMetric;
}
int TPqPrintDevice::PixelsPerInchX() {
  return Handle().DpiX;
}
int TPqPrintDevice::PixelsPerInchY() {
  return Handle().DpiY;
}

// The offsets are asked for while laying out pages: a queue that cannot answer gives 0.
int TPqPrintDevice::PhysOffset(bool Vertical) {
  try {
    if (Printers().Count() == 0) return 0;
    return Vertical ? Handle().PhysOffsetY : Handle().PhysOffsetX;
  } catch (const Exception&) {
    return 0;
  }
}

void TPqPrintDevice::SetAutoRefresh(bool Value) {
  FAutoRefresh = Value;
  if (!Value) {
    FRefreshTimer.reset();
    return;
  }
  // Switching on twice keeps the running timer and its phase.
  if (FRefreshTimer) return;
  FRefreshTimer = std::make_unique<QTimer>();
  // Milliseconds: the queues are compared every three seconds.
  FRefreshTimer->setInterval(3000);
  // Capturing this is sound because the device owns the timer and destroys it in its destructor.
  QObject::connect(FRefreshTimer.get(), &QTimer::timeout, [this] {
    // Never in the middle of a job: the queue list waits for its end.
    if (!FPrinting) CheckPrinterChanges();
  });
  FRefreshTimer->start();
}

bool TPqPrintDevice::CheckPrinterChanges() {
  if (!FAutoRefresh || !FPrinters) return false;
  const auto queues = PrintSystem().EnumPrinters();
  // Equal counts are established first, so queues[i] below stays in range. Comparison is by
  // position, so the same queues in another order also count as a change.
  bool same = int(queues.size()) == FPrinters->Count();
  for (int i = 0; same && i < FPrinters->Count(); ++i) {
    auto* info = GetPrinterInfo(i);
    same = queues[i].Name == info->Device() && queues[i].IsNetwork == info->IsNetwork();
  }
  if (same) return false;
  Refresh();
  return true;
}

TStrings& TPqPrintDevice::Fonts() {
  if (!FFonts) {
    // Called for its exception: with no usable printer no font list is given.
    Handle();
    auto list = std::make_unique<TStringList>();
    // Printing on Linux renders with the installed faces, so the printer knows exactly those.
    for (const QString& f : QFontDatabase::families())
      list->Add(f);
    FFonts = std::move(list);
  }
  return *FFonts;
}

bool TPqPrintDevice::GetIsDefault() {
  if (!HavePrinters()) return false;
  auto* info = GetPrinterInfo(FPrinterIndex);
  return info && info->IsDefault();
}

bool TPqPrintDevice::IsNetwork() {
  if (!HavePrinters()) return false;
  auto* info = GetPrinterInfo(FPrinterIndex);
  return info && info->IsNetwork();
}

void TPqPrintDevice::SetIsDefault(bool Value) {
  if (FPrinterIndex == NoPrinterChosen || FPrinterIndex < 0) return;
  auto* info = GetPrinterInfo(FPrinterIndex);
  if (!info || info->IsDefault() == Value) return;
  for (int i = 0; i < PrinterCount(); ++i)
    GetPrinterInfo(i)->SetIsDefault(false);
  SetDefaultPrinter(FCurrentDevice);
  // The flag follows what the print system now reports.
  const QString def = GetDefaultPrinterName();
  for (int i = 0; i < PrinterCount(); ++i)
    GetPrinterInfo(i)->SetIsDefault(GetPrinterInfo(i)->Device().compare(def, Qt::CaseInsensitive) == 0);
}

void SetDefaultPrinter(const QString& Name) {
  PrintSystem().SetDefaultPrinter(Name);
}

std::optional<TPqPrinterStatus> TPqPrintDevice::CurrentStatus() {
  // No value means there is no printer to ask about, which differs from any status a queue
  // reports.
  if (!HavePrinters() || FCurrentDevice.isEmpty()) return std::nullopt;
  return PrintSystem().Status(FCurrentDevice);
}

int TPqPrintDevice::BeginDoc() {
  Application.ProcessMessages();
  CheckPrinting(false);
  // Passing through ppsNoHandle discards an earlier job and its geometry, so the next step starts
  // from the current settings.
  SetState(ppsNoHandle);
  SetState(ppsHandleDC);
  TPqJobRequest request;
  request.Printer = FCurrentDevice;
  request.Title = Title.isEmpty() ? QStringLiteral("Document") : Title;
  request.FileName = FileName;
  if (FDeviceMode) request.Mode = *FDeviceMode;
  request.Driver = FDriverInfo;
  // Set before StartJob, so that the refresh timer and CheckPrinting already treat the job as open
  // while it starts.
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  FStartProblem.clear();
  FJob = FDeviceMode ? PrintSystem().StartJob(request) : nullptr;
  // A job that does not start is no exception: the result is 0, the device is idle again and
  // FStartProblem holds what the print system reports.
  if (!FJob) {
    if (FDeviceMode) FStartProblem = PrintSystem().StartJobProblem();
    FPrinting = false;
    FAborted = false;
    SetState(ppsNoHandle);
    FPageNumber = 0;
    return 0;
  }
  // From here drawing on Canvas goes to the job, at its vertical resolution.
  RebindCanvas(FJob->Painter(), FMetrics ? FMetrics->DpiY : 0);
  return 1;
}

void TPqPrintDevice::RebindCanvas(QPainter* Painter, int PixelsPerInch) {
  // A null painter gives a canvas outside any job, as used before BeginDoc and after the last
  // page. Pen, brush, font and copy mode move over, so settings made beforehand last into the job.
  auto canvas = Painter ? std::make_unique<TCanvas>(Painter, PixelsPerInch) : std::make_unique<TCanvas>();
  if (!Painter && PixelsPerInch > 0) canvas->SetPixelsPerInch(PixelsPerInch);
  if (FCanvas) {
    canvas->Pen = FCanvas->Pen;
    canvas->Brush = FCanvas->Brush;
    canvas->Font = FCanvas->Font;
    canvas->CopyMode = FCanvas->CopyMode;
    // The old canvas gives up its painter before the assignment at the end destroys it.
    FCanvas->ReleaseHandle();
  }
  // The font keeps its point size at the new resolution.
  const int dpi = canvas->PixelsPerInch();
  if (canvas->Font.PixelsPerInch != dpi) {
    // The points are read before the resolution changes and set again after it. A 10 point font is
    // about 13 pixels high at 96 dpi and about 83 at 600.
    const int points = canvas->Font.GetSize();
    canvas->Font.PixelsPerInch = dpi;
    canvas->Font.SetSize(points);
  }
  FCanvas = std::move(canvas);
}

TCanvas& TPqPrintDevice::Canvas() {
  if (!FCanvas) {
    if (FPrinting && FJob) {
      RebindCanvas(FJob->Painter(), FMetrics ? FMetrics->DpiY : 0);
    } else {
      int dpi = 0;
      // With no printers at all dpi stays 0 and the canvas keeps its own resolution.
      if (Printers().Count() > 0) dpi = Handle().DpiY;
      RebindCanvas(nullptr, dpi);
    }
  }
  return *FCanvas;
}

QPainter& TPqPrintDevice::Painter() {
  CheckPrinting(true);
  return *FJob->Painter();
}

void TPqPrintDevice::NewPage() {
  CheckPrinting(true);
  // Raised before OnNewPage, so the handler reads the number of the page about to start.
  ++FPageNumber;
  Application.ProcessMessages();
  Fire(OnNewPage, this);
  // Settings changed for the next page (also by OnNewPage) go on before it starts.
  ResetDC(false);
  FJob->NewPage();
}

void TPqPrintDevice::ResetDC(bool Forced) {
  // Forced sends the settings to the job even when nothing was marked as changed.
  if (!FDeviceModeChanged && !Forced) return;
  FDeviceModeChanged = false;
  if (!FPrinting || !FJob || !FDeviceMode) return;
  TPqJobRequest request;
  request.Printer = FCurrentDevice;
  request.Mode = *FDeviceMode;
  request.Driver = FDriverInfo;
  FJob->Reset(request);
  // If the queue gives no answer, the geometry read before stays in use.
  if (auto metrics = PrintSystem().Metrics(FCurrentDevice, *FDeviceMode, FDriverInfo)) FMetrics = *metrics;
}

void TPqPrintDevice::EndDoc() {
  CheckPrinting(true);
  // The canvas lets go of the job's painter before the job ends it.
  if (FCanvas) RebindCanvas(nullptr, FCanvas->PixelsPerInch());
  bool sent = true;
  // An aborted job is not ended here, as Abort has already dealt with it.
  if (!FAborted && FJob) sent = FJob->End();
  // Must precede SetState, which refuses to drop the job while printing.
  FPrinting = false;
  FAborted = false;
  SetState(ppsNoHandle);
  FPageNumber = 0;
  // The failure is raised last, when the device is idle again and ready for another BeginDoc.
  if (!sent) throw EPqPrintDevice(SInvalidDevice);
}

void TPqPrintDevice::Abort() {
  CheckPrinting(true);
  if (FCanvas) RebindCanvas(nullptr, FCanvas->PixelsPerInch());
  if (FJob) FJob->Abort();
  // Makes EndDoc skip the job's End and do only the cleanup, which clears the flag again.
  FAborted = true;
  EndDoc();
}
