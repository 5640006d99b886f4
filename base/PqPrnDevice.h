#pragma once
// The one printer device of the program: the installed queues, the chosen queue with its driver
// settings, the information and job states, and the running print job. It stands on a print
// system (CUPS in the program, a fake in tests) so that every rule here can be exercised without
// a real spooler.
#include "platform/Classes.h"
#include "platform/Exceptions.h"
#include "platform/Types.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QWidget;
class TCanvas;
class QTimer;

TW_EXCEPTION(EPqPrintDevice, Exception)

enum TPqPrinterState { ppsNoHandle, ppsHandleIC, ppsHandleDC };
enum TPqPrinterOrientation { ppoPortrait, ppoLandscape, poAuto };
enum TPqDuplexMode { pdmSimplex, pdmHorizontal, pdmVertical };
enum TPqPrinterCapability { ppcCopies = 1, ppcOrientation = 2, ppcCollation = 4 };
using TPqPrinterCapabilities = unsigned; // bit set of TPqPrinterCapability

// Which fields of the settings record are meaningful, with the values the stored records use.
enum : uint32_t {
  DM_ORIENTATION = 0x00000001,
  DM_PAPERSIZE = 0x00000002,
  DM_PAPERLENGTH = 0x00000004,
  DM_PAPERWIDTH = 0x00000008,
  DM_COPIES = 0x00000100,
  DM_DEFAULTSOURCE = 0x00000200,
  DM_PRINTQUALITY = 0x00000400,
  DM_COLOR = 0x00000800,
  DM_DUPLEX = 0x00001000,
  DM_YRESOLUTION = 0x00002000,
  DM_COLLATE = 0x00008000,
};
// Paper codes the program names itself; every other code comes from the page-size table.
enum : int {
  DMPAPER_A4 = 9,
  DMPAPER_A6 = 70,
  DMPAPER_A4_ROTATED = 77,
  DMPAPER_A6_ROTATED = 83,
  DMPAPER_USER = 256
};
enum : int {
  DMBIN_UPPER = 1,
  DMBIN_LOWER = 2,
  DMBIN_MIDDLE = 3,
  DMBIN_MANUAL = 4,
  DMBIN_ENVELOPE = 5,
  DMBIN_AUTO = 7,
  DMBIN_LARGECAPACITY = 11,
  DMBIN_USER = 256
};

// The driver settings of the chosen queue: our own record in place of a spooler settings block.
// It is applied to the job when the job begins; sizes are tenths of a millimetre.
struct TPqDeviceMode {
  uint32_t dmFields = 0;
  int dmOrientation = 1; // 1 portrait, 2 landscape
  int dmPaperSize = DMPAPER_A4;
  int dmPaperLength = 0;
  int dmPaperWidth = 0;
  int dmCopies = 1;
  int dmDefaultSource = DMBIN_AUTO;
  int dmPrintQuality = 0; // dots per inch, 0 for the queue's default
  int dmColor = 1;        // 1 monochrome, 2 colour
  int dmDuplex = 1;       // 1 simplex, 2 long edge (horizontal), 3 short edge (vertical)
  int dmYResolution = 0;
  int dmCollate = 0;
  bool operator==(const TPqDeviceMode&) const = default;
};

// What the print system reports about one queue.
struct TPqPrinterEntry {
  QString Name;
  bool IsNetwork = false;
  bool IsFax = false;
};

struct TPqPaperSpec {
  int Code = 0;
  QString Name;
  TPoint Size; // tenths of a millimetre
  QString Key; // the print system's own name of the size
};
struct TPqBinSpec {
  int Code = 0;
  QString Name;
  QString Key; // the print system's own name of the source
};

// The capabilities and default settings of a queue, read once when the queue is chosen.
struct TPqDriverInfo {
  QString Driver;  // make and model
  QString Port;    // device address
  QString Comment; // description
  TPqDeviceMode Defaults;
  std::optional<std::vector<TPqPaperSpec>> Papers; // empty optional: the query failed
  std::vector<TPqBinSpec> Bins;
  int MaxCopies = 1;
  uint32_t MaxExtent = 0; // width in the low 16 bits, height in the high 16 bits; 0 unknown
  uint32_t MinExtent = 0;
  bool IsColor = false;
  bool IsDuplex = false;
  std::vector<int> Resolutions; // dots per inch the queue offers
};

// The geometry of a queue with given settings, in device pixels where not said otherwise.
struct TPqDeviceMetrics {
  int DpiX = 0, DpiY = 0;
  int PageWidth = 0, PageHeight = 0; // printable area
  int PhysicalWidth = 0, PhysicalHeight = 0;
  int PhysOffsetX = 0, PhysOffsetY = 0;      // top-left of the printable area on the sheet
  int WidthLoMetric = 0, HeightLoMetric = 0; // printable area in tenths of a millimetre
};

struct TPqPrinterStatus {
  uint32_t Status = 0; // spooler status bits (see PrinterStatusText)
  int Jobs = 0;        // jobs waiting or printing
  QString Driver, Port, Comment;
};

struct TPqJobRequest {
  QString Printer;
  QString Title;
  QString FileName; // non-empty: the job is written into this PDF file
  TPqDeviceMode Mode;
  TPqDriverInfo Driver;
};

// A running job: pages are drawn on Painter(); the print system sends it when it ends.
class TPqPrintJob {
public:
  virtual ~TPqPrintJob() = default;
  virtual QPainter* Painter() = 0;
  virtual bool NewPage() = 0;
  // Settings changed during the job: paper and orientation apply from the next page.
  virtual void Reset(const TPqJobRequest& Request) = 0;
  virtual bool End() = 0;
  virtual void Abort() = 0;
};

// The print system the device stands on.
class TPqPrintSystem {
public:
  virtual ~TPqPrintSystem() = default;
  virtual std::vector<TPqPrinterEntry> EnumPrinters() = 0;
  virtual QString DefaultPrinterName() = 0;
  // False when the queue cannot be opened or has no settings.
  virtual bool OpenPrinter(const QString& Name, TPqDriverInfo& Info) = 0;
  virtual std::optional<TPqDeviceMetrics> Metrics(const QString& Name, const TPqDeviceMode& Mode,
                                                  const TPqDriverInfo& Info) = 0;
  virtual std::optional<TPqPrinterStatus> Status(const QString& Name) = 0;
  virtual bool SetDefaultPrinter(const QString& Name) = 0;
  // Null when the job cannot start.
  virtual std::unique_ptr<TPqPrintJob> StartJob(const TPqJobRequest& Request) = 0;
  // Why the last StartJob gave null, in the person's language, where the cause lies on this
  // machine rather than at the printer (the spool file could not be made); empty otherwise.
  virtual QString StartJobProblem() const { return QString(); }
};

// The CUPS print system of the program.
std::unique_ptr<TPqPrintSystem> CreateCupsPrintSystem();
// Where a queue job's pages wait until the job ends: the program's own temporary folder, beside its
// other temporary files, not the system's.
QString PrintSpoolFolder();
// Deletes spool files that no running job holds: those a killed run left behind (also in the
// system's temporary folder, where earlier versions spooled). Gives how many went.
int ClearLeftSpoolFiles();
// Installs the print system the device uses (the device is reset); returns the previous one.
std::unique_ptr<TPqPrintSystem> SetPrintSystem(std::unique_ptr<TPqPrintSystem> System);
TPqPrintSystem& PrintSystem();

class TPqPrintDevice;

class TPqPrintDeviceInfo : public TObject {
public:
  TPqPrintDeviceInfo(const QString& Device, const QString& Driver, const QString& Port, bool IsNetwork,
                     bool IsFax);
  const QString& Device() const { return FDevice; }
  const QString& Driver() const { return FDriver; }
  const QString& Port() const { return FPort; }
  bool IsDefault() const { return FIsDefault; }
  void SetIsDefault(bool Value) { FIsDefault = Value; }
  bool IsNetwork() const { return FIsNetwork; }
  bool IsFax() const { return FIsFax; }
  // Device names equal ignoring case; a port missing on either side matches any port.
  bool IsEqual(const QString& Device, const QString& Port) const;

private:
  QString FDevice, FDriver, FPort;
  bool FIsDefault = false;
  bool FIsNetwork = false;
  bool FIsFax = false;
};

class TPqPaperInfo : public TObject {
public:
  TPqPaperInfo(TPqPrintDevice* Device, int DMPaper, const QString& Name, TPoint Size)
      : FDMPaper(DMPaper), FName(Name), FPrintDevice(Device), FSize(Size) {}
  int DMPaper() const { return FDMPaper; }
  const QString& Name() const { return FName; }
  TPoint Size() const { return FSize; }
  int Width() const { return FSize.X; }
  int Height() const { return FSize.Y; }
  // Only user sizes can be changed; the change goes into the device's settings.
  void SetWidth(int Value);
  void SetHeight(int Value);
  void Assign(const TPqPaperInfo& Other);
  bool IsEqual(const TPqPaperInfo& Other) const;

private:
  int FDMPaper;
  QString FName;
  TPqPrintDevice* FPrintDevice;
  TPoint FSize;
};

class TPqPrintDevice : public TObject {
public:
  TPqPrintDevice();
  ~TPqPrintDevice() override;
  TPqPrintDevice(const TPqPrintDevice&) = delete;
  TPqPrintDevice& operator=(const TPqPrintDevice&) = delete;

  // Printers
  TStrings& Printers();
  int PrinterCount() const { return FPrinters ? FPrinters->Count() : 0; }
  int GetPrinterIndex();
  void SetPrinterIndex(int Value);
  bool IsInitialized() const { return FPrinters != nullptr; }
  TPqPrintDeviceInfo* GetPrinterInfo(int Index) const;
  int FindPrintDevice(const QString& Device, const QString& Port);
  bool GetIsDefault();
  void SetIsDefault(bool Value);
  bool IsNetwork();
  QString CurrentDevice() const { return FCurrentDevice; }
  QString CurrentDriver() const { return FCurrentDriver; }
  QString CurrentPort() const { return FCurrentPort; }
  // The settings of the chosen queue; null without printers.
  TPqDeviceMode* DeviceMode() { return FDeviceMode.get(); }
  const TPqDriverInfo* DriverInfo() const { return FDeviceMode ? &FDriverInfo : nullptr; }
  TPqPrinterCapabilities Capabilities() const { return FCapabilities; }
  int MaxCopies() const { return FMaxCopies; }
  TStrings& Fonts();

  void Refresh();
  void ResetPrintDevice();
  void ResetDC(bool Forced);
  bool IsDeviceModeChanged() const { return FDeviceModeChanged; }
  void MarkDeviceModeChanged() { FDeviceModeChanged = true; }

  // Handle states and geometry
  TPqPrinterState State() const { return FState; }
  // Makes sure the queue's geometry is known (at least the information state).
  const TPqDeviceMetrics& Handle();
  int GetPageWidth();
  int GetPageHeight();
  int PageWidthLoMetric();
  int PageHeightLoMetric();
  int PhysOffsetX() { return PhysOffset(false); }
  int PhysOffsetY() { return PhysOffset(true); }
  int PixelsPerInchX();
  int PixelsPerInchY();

  // The job
  int BeginDoc();
  // After a BeginDoc that failed: the print system's reason, when it knows one.
  QString StartProblem() const { return FStartProblem; }
  void NewPage();
  void EndDoc();
  void Abort();
  bool Printing() const { return FPrinting; }
  bool Aborted() const { return FAborted; }
  int PageNumber() const { return FPageNumber; }
  // The painter of the running page; an open job is required.
  QPainter& Painter();
  // The device canvas: on the job's page while a job is open, otherwise a canvas that only
  // measures at the printer's resolution. Made on first use; pen, brush and font carry across.
  TCanvas& Canvas();
  QString Title;
  QString FileName;
  // Re-reads the printers when the print system's queues change (checked every few seconds on
  // the event loop; a burst of changes gives one refresh).
  bool GetAutoRefresh() const { return FAutoRefresh; }
  void SetAutoRefresh(bool Value);
  // One check: refreshes when the queues differ from the list; true when it refreshed.
  bool CheckPrinterChanges();
  bool PersistentDeviceMode = true;

  std::function<void(TObject*)> OnNewPage, OnPrinterChange, OnRefresh;

  // Papers, bins and driver settings
  TStrings* Papers();
  int PaperCount() const { return FPapers ? FPapers->Count() : 0; }
  int GetPaperIndex();
  void SetPaperIndex(int Index);
  int DefaultDMPaper();
  TStrings* Bins();
  int GetBinIndex();
  void SetBinIndex(int Index);
  int FindPaper(int Code);
  int FindPaper(const QString& Name);
  int FindPaper(TPoint Size);
  int FindPaper(int Width, int Height);
  bool SelectPaper(int Code);
  bool SelectPaper(const QString& Name);
  bool SelectPaper(int& Width, int& Height);
  int FindBin(int Code);
  int FindBin(const QString& Name);
  bool SelectBin(int Code);
  bool SelectBin(const QString& Name);
  bool IsUserPaperSize(int Index);
  bool IsEnvelopePaper(int Index);
  bool IsUserPaperSource(int Index);
  bool IsAutoSelectBin(int Index);

  int GetCopies();
  void SetCopies(int Value);
  bool GetCollate();
  void SetCollate(bool Value);
  bool GetColorMode();
  void SetColorMode(bool Value);
  TPqDuplexMode GetDuplex();
  void SetDuplex(TPqDuplexMode Value);
  TPqPrinterOrientation GetOrientation();
  void SetOrientation(TPqPrinterOrientation Value);
  int GetPrintQuality();
  void SetPrintQuality(int Value);
  int GetYResolution();
  void SetYResolution(int Value);
  void SetPageWidth(int Value);
  void SetPageHeight(int Value);
  int MaxExtentX();
  int MaxExtentY();
  int MinExtentX();
  int MinExtentY();
  bool IsSupportColoration();
  bool IsSupportDuplex();

  // Print adjustments chosen in the printer setup dialog.
  bool IsAlignCenter = false;
  double LeftMargine = 0;
  double TopMargine = 0;
  bool IsPrintLine = false;
  bool IsPrintTest = false;
  int PrintZoom = 0;

  // The settings record and status of the chosen queue, for the settings dialog.
  std::optional<TPqPrinterStatus> CurrentStatus();

private:
  friend class TPqPaperInfo;
  static constexpr int NoPrinterChosen = -2;

  void CheckPrinting(bool Wanted);
  int PhysOffset(bool Vertical);
  void SelectPrinter(int Index);
  void ChooseDefaultPrinter();
  void FreePrinterResources();
  void FreePrinterList();
  void SetState(TPqPrinterState Value);
  void MakeHandle();
  bool HavePrinters();
  bool HaveSettings();
  void CompleteExtents();
  void CarryOver(const TPqDeviceMode& Saved, std::optional<TPoint> SavedSize);
  void SetCustomSize(int& Width, int& Height);
  // Moves the canvas onto the job's painter, or off it, keeping its tools.
  void RebindCanvas(QPainter* Painter, int PixelsPerInch);
  void BuildPapers();
  void BuildBins();

  bool FAborted = false;
  bool FAutoRefresh = false;
  std::unique_ptr<QTimer> FRefreshTimer;
  std::unique_ptr<TStringList> FBins;
  std::unique_ptr<TCanvas> FCanvas;
  TPqPrinterCapabilities FCapabilities = 0;
  QString FCurrentDevice, FCurrentDriver, FCurrentPort;
  std::optional<TPqDeviceMetrics> FMetrics; // the information state's answer
  std::unique_ptr<TPqPrintJob> FJob;        // the job state
  QString FStartProblem;
  std::unique_ptr<TPqDeviceMode> FDeviceMode;
  TPqDriverInfo FDriverInfo;
  bool FDeviceModeChanged = false;
  std::unique_ptr<TStringList> FFonts;
  int FMaxCopies = 0;
  uint32_t FMaxExtents = 0, FMinExtents = 0;
  int FPageNumber = 0;
  std::unique_ptr<TStringList> FPapers;
  std::unique_ptr<TStringList> FPrinters;
  int FPrinterIndex = NoPrinterChosen;
  bool FPrinting = false;
  TPqPrinterState FState = ppsNoHandle;
};

// The one device, created on first use.
TPqPrintDevice& PrintDevice();
// Frees the device (the next PrintDevice() makes a fresh one); tests and shut-down.
void FreePrintDevice();

QString GetDefaultPrinterName();
bool IsDefaultPrinter(const QString& Name);
void FillPrinterList(TStrings& List);

// Our own dialog over the settings record; True when the user confirmed it.
bool ShowPrinterProperties(QWidget* Owner, TPqPrintDevice& Device);
// Connecting a network printer is a matter of the CUPS administration here; the user is told so.
bool ConnectNetworkPrinter(QWidget* Owner);
void SetDefaultPrinter(const QString& Name);
bool IsAutoBinName(const QString& Name);
bool IsEnvelopeName(const QString& Name);
