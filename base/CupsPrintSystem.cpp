// The print system of the program: CUPS queues through Qt PrintSupport, with libcups for what
// Qt does not expose (paper sources, queue state, queued jobs, the default queue).
#include "base/PqPrnDevice.h"
#include "platform/Application.h"
#include "platform/FileWrites.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <cups/cups.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Qt's CUPS print engine takes extra job options as name/value pairs under this key.
const auto PPK_CupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Spooler status bits that the program shows (see PrinterStatusText).
enum : uint32_t {
  PS_PAUSED = 0x1,
  PS_ERROR = 0x2,
  PS_PAPER_JAM = 0x8,
  PS_PAPER_OUT = 0x10,
  PS_MANUAL_FEED = 0x20,
  PS_PAPER_PROBLEM = 0x40,
  PS_OFFLINE = 0x80,
  PS_BUSY = 0x200,
  PS_PRINTING = 0x400,
  PS_OUTPUT_BIN_FULL = 0x800,
  PS_NOT_AVAILABLE = 0x1000,
  PS_PROCESSING = 0x4000,
  PS_WARMING_UP = 0x10000,
  PS_TONER_LOW = 0x20000,
  PS_NO_TONER = 0x40000,
  PS_USER_INTERVENTION = 0x100000,
  PS_OUT_OF_MEMORY = 0x200000,
  PS_DOOR_OPEN = 0x400000,
};

// The queues and their options as the scheduler reports them; freed with the object.
class TCupsDests {
public:
  TCupsDests() { FCount = cupsGetDests2(CUPS_HTTP_DEFAULT, &FDests); }
  ~TCupsDests() { cupsFreeDests(FCount, FDests); }
  TCupsDests(const TCupsDests&) = delete;
  TCupsDests& operator=(const TCupsDests&) = delete;
  int Count() const { return FCount; }
  cups_dest_t* At(int i) const { return &FDests[i]; }
  cups_dest_t* Find(const QString& Name) const {
    return cupsGetDest(Name.toUtf8().constData(), nullptr, FCount, FDests);
  }

private:
  cups_dest_t* FDests = nullptr;
  int FCount = 0;
};

QString Option(cups_dest_t* Dest, const char* Name) {
  return QString::fromUtf8(cupsGetOption(Name, Dest->num_options, Dest->options));
}

int TenthsOfMm(double Millimetres) {
  return int(std::lround(Millimetres * 10));
}

// Windows-style codes for the paper sources CUPS names by keyword; others get user codes.
int BinCode(const QString& Keyword, int Ordinal) {
  static const struct {
    const char* Key;
    int Code;
  } known[] = {
      {"auto", DMBIN_AUTO},     {"main", DMBIN_UPPER},        {"top", DMBIN_UPPER},
      {"tray-1", DMBIN_UPPER},  {"upper", DMBIN_UPPER},       {"bottom", DMBIN_LOWER},
      {"lower", DMBIN_LOWER},   {"tray-2", DMBIN_LOWER},      {"middle", DMBIN_MIDDLE},
      {"manual", DMBIN_MANUAL}, {"envelope", DMBIN_ENVELOPE}, {"large-capacity", DMBIN_LARGECAPACITY}};
  for (const auto& k : known)
    if (Keyword.compare(k.Key, Qt::CaseInsensitive) == 0) return k.Code;
  return DMBIN_USER + Ordinal;
}

std::vector<std::pair<QString, QString>> MediaSources(cups_dest_t* Dest) {
  std::vector<std::pair<QString, QString>> result;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, Dest);
  if (!info) return result;
  if (ipp_attribute_t* attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, Dest, info, "media-source")) {
    for (int i = 0; i < ippGetCount(attr); ++i) {
      const char* key = ippGetString(attr, i, nullptr);
      if (!key) continue;
      const char* text = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, Dest, info, "media-source", key);
      result.emplace_back(QString::fromUtf8(key), QString::fromUtf8(text && *text ? text : key));
    }
  }
  cupsFreeDestInfo(info);
  return result;
}

uint32_t Extent(const QPageSize& Size) {
  if (!Size.isValid()) return 0;
  QSizeF mm = Size.size(QPageSize::Millimeter);
  int w = std::min(TenthsOfMm(mm.width()), 0xFFFF), h = std::min(TenthsOfMm(mm.height()), 0xFFFF);
  return uint32_t(w) | (uint32_t(h) << 16);
}

// Puts the paper and orientation of the settings record onto a printer; this much can change
// between the pages of a running job.
void ApplyPage(QPrinter& Printer, const TPqJobRequest& R) {
  const TPqDeviceMode& m = R.Mode;
  TPoint size(2100, 2970);
  QString name;
  if (R.Driver.Papers) {
    for (const auto& p : *R.Driver.Papers)
      if (p.Code == m.dmPaperSize) {
        size = p.Size;
        name = p.Name;
        break;
      }
  }
  if (m.dmPaperSize >= DMPAPER_USER || (m.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH))) {
    if (m.dmPaperWidth > 0) size.X = m.dmPaperWidth;
    if (m.dmPaperLength > 0) size.Y = m.dmPaperLength;
  }
  QPageSize page(QSizeF(size.X / 10.0, size.Y / 10.0), QPageSize::Millimeter, name, QPageSize::FuzzyMatch);
  Printer.setPageSize(page);
  Printer.setPageOrientation(m.dmOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Puts the whole settings record onto a printer before a job or a geometry query.
void ApplyMode(QPrinter& Printer, const TPqJobRequest& R) {
  const TPqDeviceMode& m = R.Mode;
  ApplyPage(Printer, R);
  Printer.setCopyCount(std::max(1, m.dmCopies));
  Printer.setCollateCopies(m.dmCollate == 1);
  Printer.setColorMode(m.dmColor == 2 ? QPrinter::Color : QPrinter::GrayScale);
  Printer.setDuplex(m.dmDuplex == 2   ? QPrinter::DuplexLongSide
                    : m.dmDuplex == 3 ? QPrinter::DuplexShortSide
                                      : QPrinter::DuplexNone);
  if (m.dmPrintQuality > 0) Printer.setResolution(m.dmPrintQuality);
  QStringList options;
  for (const auto& b : R.Driver.Bins)
    if (b.Code == m.dmDefaultSource && !b.Key.isEmpty()) options << "media-source" << b.Key;
  if (!options.isEmpty()) Printer.printEngine()->setProperty(PPK_CupsOptions, options);
}

// A spool file nobody holds is one a killed run left. The test takes the lock without waiting and
// keeps it until the file is gone, so a job starting meanwhile cannot be cut short.
bool RemoveUnheld(const QString& Path) {
  const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  bool removed = false;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) removed = QFile::remove(Path);
  ::close(fd);
  return removed;
}

} // namespace

QString PrintSpoolFolder() {
  return ProgramPath(QStringLiteral("temp"));
}

int ClearLeftSpoolFiles() {
  int removed = 0;
  const std::pair<QString, QString> places[] = {{PrintSpoolFolder(), QStringLiteral("print-*.pdf")},
                                                {QDir::tempPath(), QStringLiteral("tagweller-print-*.pdf")}};
  for (const auto& [folder, pattern] : places)
    for (const QString& name : QDir(folder).entryList({pattern}, QDir::Files | QDir::NoSymLinks))
      removed += RemoveUnheld(QDir(folder).filePath(name)) ? 1 : 0;
  return removed;
}

namespace {

// A queue job's spool file, made here rather than by QTemporaryFile so that a folder that refuses
// it is told to the person with the system's reason. It goes with its holder.
class TSpoolFile {
public:
  TSpoolFile() = default;
  ~TSpoolFile() { Remove(); }
  TSpoolFile(const TSpoolFile&) = delete;
  TSpoolFile& operator=(const TSpoolFile&) = delete;
  // 0, or the system's error number.
  int Make(const QString& Folder) {
    if (const int error = MakeFolderPath(Folder)) return error;
    QByteArray name = QFile::encodeName(Folder + QStringLiteral("/print-XXXXXX.pdf"));
    FFd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (FFd < 0) return errno;
    FPath = QFile::decodeName(name);
    return 0;
  }
  int Handle() const { return FFd; }
  const QString& FileName() const { return FPath; }
  void Remove() {
    if (!FPath.isEmpty()) ::unlink(QFile::encodeName(FPath).constData());
    FPath.clear();
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
  }

private:
  int FFd = -1;
  QString FPath;
};

QString SpoolFileProblem(const QString& Folder, int Errno) {
  return Application.IsEnglish()
             ? QStringLiteral(
                   "The spool file that holds the pages until the printer takes them cannot be made "
                   "in the folder %1: %2.")
                   .arg(QDir::toNativeSeparators(Folder), SystemErrorText(Errno))
             : QStringLiteral("프린터로 보낼 때까지 인쇄할 페이지를 담아 두는 스풀 파일을 %1 폴더에 만들 수 "
                              "없습니다: %2.")
                   .arg(QDir::toNativeSeparators(Folder), SystemErrorText(Errno));
}

// Qt's own CUPS engine hands its spool file to the scheduler when the painter ends, whether the
// job finished or was cancelled, so a cancelled job still printed every page drawn so far. A queue
// job is therefore drawn into a spool file of ours, with the sheet exactly as the queue gives it,
// and handed to the scheduler only when the job ends; a cancelled job's file is deleted unsent.
class TQtPrintJob : public TPqPrintJob {
public:
  explicit TQtPrintJob(const TPqJobRequest& R) : FPrinter(QPrinter::HighResolution), FTitle(R.Title) {
    FPrinter.setPrinterName(R.Printer);
    FPrinter.setDocName(R.Title);
    FPrinter.setFullPage(false);
    ApplyMode(FPrinter, R);
    QString file = R.FileName;
    if (file.isEmpty()) {
      FQueue = R.Printer;
      if (const int error = FSpool.Make(PrintSpoolFolder())) {
        FProblem = SpoolFileProblem(PrintSpoolFolder(), error);
        return;
      }
      // Held for the job's whole life: a start-up of another run clears only what nobody holds.
      ::flock(FSpool.Handle(), LOCK_EX | LOCK_NB);
      file = FSpool.FileName();
      // What the queue is told besides the file, as it stood when the job was set up.
      FCopies = FPrinter.copyCount();
      FCollate = FPrinter.collateCopies();
      FDuplex = FPrinter.duplex();
      FCupsOptions = FPrinter.printEngine()->property(PPK_CupsOptions).toStringList();
    }
    // The file gets the sheet exactly as the queue would: same paper, margins and resolution,
    // so offsets measured on the queue hold for the file too.
    const QPageLayout layout = FPrinter.pageLayout();
    const int dpi = FPrinter.resolution();
    FPrinter.setOutputFileName(file);
    FPrinter.setResolution(dpi);
    FPrinter.setFullPage(true);
    FPrinter.setPageLayout(layout);
    FPrinter.setFullPage(false);
  }
  bool Begin() {
    return FProblem.isEmpty() && !FPrinter.outputFileName().isEmpty() && FPainter.begin(&FPrinter);
  }
  // Why the job could not begin, when the cause is this machine's.
  const QString& Problem() const { return FProblem; }
  QPainter* Painter() override { return &FPainter; }
  bool NewPage() override { return FPrinter.newPage(); }
  void Reset(const TPqJobRequest& Request) override { ApplyPage(FPrinter, Request); }
  // The spool file goes as soon as the job ends, however it ends: the scheduler keeps its own copy
  // of a job it took, and the device may hold the job object until its next job.
  bool End() override {
    const bool sent = FPainter.end() && (FQueue.isEmpty() || Submit());
    FSpool.Remove();
    return sent;
  }
  void Abort() override {
    FPrinter.abort();
    if (FPainter.isActive()) FPainter.end();
    FQueue.clear(); // nothing of a cancelled job reaches the queue
    FSpool.Remove();
  }

private:
  // The scheduler's name for the paper: the queue's own entry when it has this size.
  QByteArray MediaKey(const QPageSize& Size) const {
    for (const QPageSize& ps : QPrinterInfo::printerInfo(FQueue).supportedPageSizes())
      if (ps.isEquivalentTo(Size)) return ps.key().toUtf8();
    return Size.key().toUtf8();
  }

  bool Submit() {
    const QPageLayout layout = FPrinter.pageLayout();
    std::vector<std::pair<QByteArray, QByteArray>> options;
    options.emplace_back("media", MediaKey(layout.pageSize()));
    if (FCopies > 1) options.emplace_back("copies", QByteArray::number(FCopies));
    if (FCopies > 1 && FCollate) options.emplace_back("Collate", "True");
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (FDuplex) {
    case QPrinter::DuplexNone:
      options.emplace_back("sides", "one-sided");
      break;
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide:
      options.emplace_back("sides", "two-sided-long-edge");
      break;
    case QPrinter::DuplexShortSide:
      options.emplace_back("sides", "two-sided-short-edge");
      break;
    }
    if (!portrait) options.emplace_back("landscape", "");
    for (int i = 0; i + 1 < FCupsOptions.size(); i += 2)
      options.emplace_back(FCupsOptions[i].toUtf8(), FCupsOptions[i + 1].toUtf8());
    std::vector<cups_option_t> list;
    for (auto& [name, value] : options)
      list.push_back({name.data(), value.data()});
    const QByteArray queue = FQueue.section('/', 0, 0).toUtf8();
    const int id =
        cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(FSpool.FileName()).constData(),
                       FTitle.toUtf8().constData(), int(list.size()), list.data());
    return id > 0;
  }

  QPrinter FPrinter;
  QPainter FPainter;
  QString FTitle;
  QString FQueue; // empty for a job written to the person's own file
  TSpoolFile FSpool;
  QString FProblem;
  int FCopies = 1;
  bool FCollate = false;
  QPrinter::DuplexMode FDuplex = QPrinter::DuplexNone;
  QStringList FCupsOptions;
};

class TCupsPrintSystem : public TPqPrintSystem {
public:
  std::vector<TPqPrinterEntry> EnumPrinters() override {
    std::vector<TPqPrinterEntry> result;
    TCupsDests dests;
    for (int i = 0; i < dests.Count(); ++i) {
      cups_dest_t* d = dests.At(i);
      if (d->instance) continue; // instances are option sets of the same queue
      unsigned type = Option(d, "printer-type").toUInt();
      result.push_back(
          {QString::fromUtf8(d->name), (type & CUPS_PRINTER_REMOTE) != 0, (type & CUPS_PRINTER_FAX) != 0});
    }
    return result;
  }

  QString DefaultPrinterName() override {
    cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!d) return QString();
    QString name = QString::fromUtf8(d->name);
    cupsFreeDests(1, d);
    return name;
  }

  bool OpenPrinter(const QString& Name, TPqDriverInfo& Info) override {
    QPrinterInfo qi = QPrinterInfo::printerInfo(Name);
    if (qi.isNull()) return false;
    Info = TPqDriverInfo();
    Info.Driver = qi.makeAndModel();
    Info.Comment = qi.description();
    Info.Port = qi.location();
    int ordinal = 1;
    std::vector<TPqPaperSpec> papers;
    for (const QPageSize& ps : qi.supportedPageSizes()) {
      int code = ps.windowsId();
      if (code <= 0 || code >= DMPAPER_USER) code = DMPAPER_USER + ordinal++;
      QSizeF mm = ps.size(QPageSize::Millimeter);
      papers.push_back({code, ps.name(), TPoint(TenthsOfMm(mm.width()), TenthsOfMm(mm.height())), ps.key()});
    }
    Info.Papers = std::move(papers);
    {
      TCupsDests dests;
      if (cups_dest_t* d = dests.Find(Name)) {
        if (Info.Port.isEmpty()) Info.Port = Option(d, "device-uri");
        int binOrdinal = 0;
        for (const auto& [key, text] : MediaSources(d))
          Info.Bins.push_back({BinCode(key, binOrdinal++), text, key});
      }
    }
    Info.MaxCopies = 9999;
    if (qi.supportsCustomPageSizes()) {
      Info.MaxExtent = Extent(qi.maximumPhysicalPageSize());
      Info.MinExtent = Extent(qi.minimumPhysicalPageSize());
    }
    Info.IsColor = qi.supportedColorModes().contains(QPrinter::Color);
    Info.IsDuplex = qi.supportedDuplexModes().size() > 1;
    for (int r : qi.supportedResolutions())
      Info.Resolutions.push_back(r);

    TPqDeviceMode& m = Info.Defaults;
    m.dmFields =
        DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE | DM_COLOR | DM_PRINTQUALITY | DM_YRESOLUTION;
    if (Info.IsDuplex) m.dmFields |= DM_DUPLEX;
    if (!Info.Bins.empty()) m.dmFields |= DM_DEFAULTSOURCE;
    m.dmOrientation = 1;
    m.dmPaperSize = DMPAPER_A4;
    const QPageSize def = qi.defaultPageSize();
    for (const auto& p : *Info.Papers)
      if (def.isValid() && p.Key == def.key()) m.dmPaperSize = p.Code;
    m.dmCopies = 1;
    m.dmCollate = 0;
    m.dmColor = Info.IsColor ? 2 : 1;
    m.dmDuplex = 1;
    m.dmDefaultSource = Info.Bins.empty() ? DMBIN_AUTO : Info.Bins.front().Code;
    for (const auto& b : Info.Bins)
      if (b.Code == DMBIN_AUTO) m.dmDefaultSource = DMBIN_AUTO;
    return true;
  }

  std::optional<TPqDeviceMetrics> Metrics(const QString& Name, const TPqDeviceMode& Mode,
                                          const TPqDriverInfo& Info) override {
    if (QPrinterInfo::printerInfo(Name).isNull()) return std::nullopt;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(Name);
    TPqJobRequest r;
    r.Printer = Name;
    r.Mode = Mode;
    r.Driver = Info;
    ApplyMode(printer, r);
    TPqDeviceMetrics m;
    m.DpiX = m.DpiY = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect paint = layout.paintRectPixels(m.DpiX);
    const QRect full = layout.fullRectPixels(m.DpiX);
    m.PageWidth = paint.width();
    m.PageHeight = paint.height();
    m.PhysicalWidth = full.width();
    m.PhysicalHeight = full.height();
    m.PhysOffsetX = paint.left() - full.left();
    m.PhysOffsetY = paint.top() - full.top();
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    m.WidthLoMetric = TenthsOfMm(mm.width());
    m.HeightLoMetric = TenthsOfMm(mm.height());
    return m;
  }

  std::optional<TPqPrinterStatus> Status(const QString& Name) override {
    TCupsDests dests;
    cups_dest_t* d = dests.Find(Name);
    if (!d) return std::nullopt;
    TPqPrinterStatus s;
    s.Driver = Option(d, "printer-make-and-model");
    s.Port = Option(d, "printer-location");
    if (s.Port.isEmpty()) s.Port = Option(d, "device-uri");
    s.Comment = Option(d, "printer-info");
    const int state = Option(d, "printer-state").toInt();
    if (state == IPP_PSTATE_STOPPED) s.Status |= PS_PAUSED;
    if (state == IPP_PSTATE_PROCESSING) s.Status |= PS_PRINTING;
    for (const QString& reason : Option(d, "printer-state-reasons").split(',', Qt::SkipEmptyParts))
      s.Status |= ReasonBits(reason.trimmed());
    cups_job_t* jobs = nullptr;
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, d->name, 0, CUPS_WHICHJOBS_ACTIVE);
    if (n > 0) s.Jobs = n;
    cupsFreeJobs(n, jobs);
    return s;
  }

  bool SetDefaultPrinter(const QString& Name) override {
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    bool found = false;
    for (int i = 0; i < n; ++i) {
      dests[i].is_default = !dests[i].instance && QString::fromUtf8(dests[i].name) == Name;
      found = found || dests[i].is_default;
    }
    // Saved as the user's own default (lpoptions), as the desktop's printer settings do.
    bool ok = found && cupsSetDests2(CUPS_HTTP_DEFAULT, n, dests) == 0;
    cupsFreeDests(n, dests);
    return ok;
  }

  std::unique_ptr<TPqPrintJob> StartJob(const TPqJobRequest& Request) override {
    FStartProblem.clear();
    if (Request.FileName.isEmpty() && QPrinterInfo::printerInfo(Request.Printer).isNull()) return nullptr;
    auto job = std::make_unique<TQtPrintJob>(Request);
    if (!job->Begin()) {
      FStartProblem = job->Problem();
      return nullptr;
    }
    return job;
  }
  QString StartJobProblem() const override { return FStartProblem; }

private:
  QString FStartProblem;

  // Maps an IPP printer-state-reasons keyword (with its -error/-warning/-report suffix) onto the
  // status bits the program shows.
  static uint32_t ReasonBits(QString Reason) {
    for (const char* suffix : {"-error", "-warning", "-report"})
      if (Reason.endsWith(suffix)) Reason.chop(int(strlen(suffix)));
    static const struct {
      const char* Key;
      uint32_t Bits;
    } map[] = {{"paused", PS_PAUSED},
               {"media-jam", PS_PAPER_JAM},
               {"media-empty", PS_PAPER_OUT},
               {"media-needed", PS_MANUAL_FEED},
               {"media-low", PS_PAPER_PROBLEM},
               {"offline", PS_OFFLINE},
               {"shutdown", PS_NOT_AVAILABLE},
               {"connecting-to-device", PS_PROCESSING},
               {"output-area-full", PS_OUTPUT_BIN_FULL},
               {"toner-low", PS_TONER_LOW},
               {"marker-supply-low", PS_TONER_LOW},
               {"toner-empty", PS_NO_TONER},
               {"marker-supply-empty", PS_NO_TONER},
               {"door-open", PS_DOOR_OPEN},
               {"cover-open", PS_DOOR_OPEN},
               {"interlock-open", PS_DOOR_OPEN},
               {"spool-area-full", PS_OUT_OF_MEMORY},
               {"moving-to-paused", PS_PAUSED},
               {"timed-out", PS_USER_INTERVENTION},
               {"other", PS_ERROR},
               {"busy", PS_BUSY},
               {"warming-up", PS_WARMING_UP}};
    for (const auto& m : map)
      if (Reason == m.Key) return m.Bits;
    return 0;
  }
};

} // namespace

std::unique_ptr<TPqPrintSystem> CreateCupsPrintSystem() {
  return std::make_unique<TCupsPrintSystem>();
}
