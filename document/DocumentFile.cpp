#include "document/DocumentFile.h"

#include "base/LostPictures.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "document/DataWindowLink.h"
#include "document/Document.h"
#include "document/EditScope.h"
#include "document/InflateStream.h"
#include "document/JobLink.h"
#include "document/LabelRows.h"
#include "document/MainFormLink.h"
#include "document/ReadLimits.h"
#include "document/ReportServices.h"
#include "document/objects/Control.h"
#include "document/pages/Page.h"
#include "platform/RegularFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <unistd.h>

// The packed block of surface settings (37 bytes, little-endian, no padding).
#pragma pack(push, 1)
struct TSurfaceBlock {
  Byte ShowVisible;
  Byte Options;
  int32_t ViewScale;
  Byte SaveDataInfo;
  int32_t PageIndex;
  int32_t ZipCol;
  Byte FixedZipRect;
  int32_t ZipColor;
  Byte ZipPanelColor;
  Byte Bar;
  int32_t BarCol;
  Byte BarType;
  Byte BarText;
  Byte ZipBar;
  int32_t HonorCol;
  int32_t FromLabel;
};
#pragma pack(pop)
static_assert(sizeof(TSurfaceBlock) == SurfaceBlockSize);

namespace {

// The four decoration records, read as one span so that they can be applied after the whole
// document has been read.
constexpr int DecorationBytes =
    PageInfoRecordSize + MarginSizeRecordSize + FourCornerRecordSize + GriddingRecordSize;
// Where the grid record keeps the version of the program that wrote the document.
constexpr int GridVersionOffset = PageInfoRecordSize + MarginSizeRecordSize + FourCornerRecordSize + 4;
// Format versions below this mark files of an older generation.
constexpr int32_t FirstVersionedFormat = 180000;
// Every document says who wrote it.
const QString CompanyText = QStringLiteral("TAGWELL");
// The screen resolution documents are laid out at.
constexpr int ScreenPixelsPerInch = 96;
constexpr int DataWindowWidth = 410;

TDocumentProgressEvent GProgress;

TSurfaceBlock SurfaceBlockOf(const TPqCustomReportPmm& R) {
  TSurfaceBlock b{};
  b.ShowVisible = R.ShowVisible;
  b.Options = R.Options;
  b.ViewScale = R.GetViewScale();
  b.SaveDataInfo = R.SaveDataInfo;
  b.PageIndex = R.GetPageIndex();
  b.ZipCol = R.ZipCol;
  b.FixedZipRect = R.FixedZipRect;
  b.ZipColor = static_cast<int32_t>(R.ZipColor);
  b.ZipPanelColor = R.ZipPanelColor;
  b.Bar = R.Bar;
  b.BarCol = R.BarCol;
  b.BarType = static_cast<Byte>(R.BarType);
  b.BarText = R.BarText;
  b.ZipBar = R.ZipBar;
  b.HonorCol = R.HonorCol;
  b.FromLabel = R.FromLabel;
  return b;
}

void ApplySurfaceBlock(TPqCustomReportPmm& R, const TSurfaceBlock& b) {
  R.ShowVisible = b.ShowVisible != 0;
  R.Options = b.Options;
  // Brought within the window's steps: every coordinate drawn is multiplied by it.
  R.SetViewScale(ClampViewScale(b.ViewScale));
  R.SaveDataInfo = b.SaveDataInfo != 0;
  R.SetPageIndexField(b.PageIndex);
  R.ZipCol = b.ZipCol;
  R.FixedZipRect = b.FixedZipRect != 0;
  R.ZipColor = static_cast<TColor>(b.ZipColor);
  R.ZipPanelColor = b.ZipPanelColor;
  R.Bar = b.Bar != 0;
  R.BarCol = b.BarCol;
  R.BarType = b.BarType;
  R.BarText = b.BarText != 0;
  R.ZipBar = b.ZipBar != 0;
  R.HonorCol = b.HonorCol;
  R.FromLabel = b.FromLabel;
}

[[noreturn]] void DataEndsEarly() {
  throw EReadError(QStringLiteral("Stream read error"));
}

// The surface's progress steps while a document is written or read; gone afterwards.
class TProgress {
public:
  TProgress(TPqCustomReportPmm& R, int Max, int Start) : FR(R), FMax(Max), FPos(Start) {
    FR.PBarStep = [this] { Step(1); };
    Show();
  }
  ~TProgress() { FR.PBarStep = nullptr; }
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;
  void Step(int N) {
    FPos += N;
    Show();
  }
  void SetPosition(int P) {
    FPos = P;
    Show();
  }

private:
  void Show() const {
    if (GProgress) GProgress(std::min(FPos, FMax), FMax);
  }
  TPqCustomReportPmm& FR;
  int FMax;
  int FPos;
};

// The document of the template page: the template of the job the document belongs to.
TPqCustomReportPmm* TemplateReport(const TPqCustomReportPmm& R) {
  TJobLink* job = R.Job();
  return job ? job->Template() : nullptr;
}

bool HasDataLinkedObject(const TPqPages& Pages) {
  for (int p = 0; p < Pages.Count(); ++p) {
    const TPqPage* page = Pages.GetPage(p);
    for (int i = page->Count() - 1; i >= 0; --i)
      if (page->GetObj(i)->LinkDB) return true;
  }
  return false;
}

int CountObjects(const TPqPages& Pages) {
  int n = 0;
  for (int p = 0; p < Pages.Count(); ++p)
    n += Pages.GetPage(p)->Count();
  return n;
}

// A copy of the workbook kept in the temporary folder while the document is written, and removed
// again however the save ends.
class TWorkbookCopy {
public:
  explicit TWorkbookCopy(const TDocumentServices& Report) {
    const QString docName = Report.FormLink().SaveFileName;
    TDataWindowLink& data = Report.DataWindow();
    if (docName.isEmpty() || data.ActiveSheetColumnCount() < 1 || data.ActiveSheetRowCount() < 1) return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yy.MM.dd.HH.mm"));
    FPath = QDir(QDir::tempPath())
                .filePath(QFileInfo(docName).completeBaseName() + u'(' + stamp + QStringLiteral(").xlsx"));
    try {
      data.SaveToFile(FPath);
    } catch (const Exception&) {
      // The copy is a convenience; the document itself does not depend on it.
    }
  }
  ~TWorkbookCopy() {
    if (!FPath.isEmpty() && QFile::exists(FPath)) PqSys.Files().DeleteFile(FPath);
  }
  TWorkbookCopy(const TWorkbookCopy&) = delete;
  TWorkbookCopy& operator=(const TWorkbookCopy&) = delete;

private:
  QString FPath;
};

QString PageWithoutStockText(const QString& PageName) {
  return Application.IsEnglish()
             ? QStringLiteral("The page \"%1\" has no label stock and cannot be saved.").arg(PageName)
             : QStringLiteral("페이지 \"%1\" 에 라벨 용지가 없어 저장할 수 없습니다.").arg(PageName);
}

// The template page is laid out on the stock of the document's first page; reading shares that
// geometry between the two, and a template that has none of its own is written with it.
void WriteTemplatePage(const TPqCustomReportPmm& R, TPqWriterStream& W, TPqPage* FirstPage) {
  TPqCustomReportPmm* templ = TemplateReport(R);
  TPqPage* page = templ ? templ->GetPages()->GetPage(0) : nullptr;
  if (page) {
    if (!page->GetLabelSize() && FirstPage) {
      if (FirstPage->GetSharedLabelSize())
        page->SetLabelSize(FirstPage->GetSharedLabelSize());
      else
        page->SetLabelSizeDirect(FirstPage->GetLabelSize());
    }
    if (!page->GetLabelSize()) throw EDocumentSaveError(PageWithoutStockText(page->GetName()));
    page->WriteData(W);
    return;
  }
  // Without a template surface the document still carries an (empty) template page.
  TPqPage empty(nullptr);
  if (FirstPage) empty.SetLabelSizeDirect(FirstPage->GetLabelSize());
  if (!empty.GetLabelSize()) throw EDocumentSaveError(PageWithoutStockText(QString()));
  empty.WriteData(W);
}

// Every page must carry its own stock; a document that would reopen on another stock, or not at
// all, is refused before anything is written.
void CheckPagesHaveStock(const TPqPages& Pages) {
  for (int p = 0; p < Pages.Count(); ++p) {
    const TPqPage* page = Pages.GetPage(p);
    if (!page->GetLabelSize()) throw EDocumentSaveError(PageWithoutStockText(page->GetName()));
  }
}

bool AskToStoreData(TMainFormLink& Main) {
  const QString text = MsgText(QStringLiteral("SaveDB"));
  const QString caption = Application.IsEnglish() ? QStringLiteral("Save data") : QStringLiteral("자료 저장");
  return Main.MessageBox(text, caption, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

void WriteMergeData(TPqCustomReportPmm& R, TPqWriterStream& W, TProgress& Progress) {
  TDataWindowLink& data = R.DataWindow();
  TPqCustomReportPmm* templ = TemplateReport(R);
  const bool linked = templ && HasDataLinkedObject(*templ->GetPages());
  if (!linked) Progress.Step(1);
  bool store;
  if (linked)
    store = true;
  else if (data.ActiveSheetRowCount() < 1)
    store = false;
  else if (R.IsSaveBackup)
    store = true;
  else
    store = AskToStoreData(R.FormLink());
  W.WriteBoolean(store);
  if (store) {
    W.WriteInteger(data.GetActiveSheetIndex());
    const QByteArray workbook = data.SaveWorkbook();
    W.WriteBuffer(workbook.constData(), workbook.size());
  }
  Progress.Step(10);
}

} // namespace

TDocumentProgressEvent SetDocumentProgressEvent(TDocumentProgressEvent Event) {
  TDocumentProgressEvent previous = std::move(GProgress);
  GProgress = std::move(Event);
  return previous;
}

bool IsDocumentFileName(const QString& AFileName) {
  const QString ext = PqSys.Files().ExtractFileExtEx(AFileName);
  return ext.compare(QLatin1String("tgw"), Qt::CaseInsensitive) == 0 ||
         ext.compare(QLatin1String("~tgw"), Qt::CaseInsensitive) == 0 ||
         ext.compare(QLatin1String("bkg"), Qt::CaseInsensitive) == 0 ||
         ext.compare(QLatin1String("bkd"), Qt::CaseInsensitive) == 0;
}

// ---- writing ------------------------------------------------------------------------------------

void SaveDocumentToStream(TPqCustomReportPmm& AReport, TStream& AStream) {
  TAboutSettingsScope settingsReadOnce;
  TPqPages& pages = *AReport.GetPages();
  CheckPagesHaveStock(pages);
  TWorkbookCopy workbookCopy(AReport);
  const Word allCount = static_cast<Word>(pages.Count() + CountObjects(pages) + 25);
  AReport.AllCount = allCount;
  TProgress progress(AReport, allCount, 0);
  // The records go into deflate as they are written: a large document never exists twice.
  TPqDeflateWriter packed(AStream, pclDefault);
  TPqWriterStream w(packed, true);

  w.WriteInteger(allCount);
  w.WriteInteger(AReport.FormLink().PVersion);
  // The document keeps the resolution it was designed at: it prints the same after a save.
  w.WriteInteger(AReport.DesignPixelsPerInch());
  w.WriteRecord(SurfaceBlockOf(AReport));
  progress.SetPosition(1);

  AReport.PageInfo->WriteData(w);
  progress.SetPosition(2);
  AReport.MarginSize->WriteData(w);
  progress.SetPosition(3);
  AReport.FourCorner->WriteData(w);
  progress.SetPosition(4);
  AReport.Gridding->WriteData(w);
  progress.SetPosition(5);

  WriteTemplatePage(AReport, w, pages.GetPage(0));
  pages.WriteData(w);

  w.WriteStringW(AReport.HonorTitle);
  w.WriteStringW(CompanyText);
  w.WriteFont(AReport.HonorFont);
  // The column count is a Word in the file: more columns than it can count are not stored.
  const Word colCount = static_cast<Word>(std::min<size_t>(AReport.SelCol.size(), 0xFFFF));
  w.WriteWord(colCount);
  for (Word i = 0; i < colCount; ++i)
    w.WriteInteger(AReport.SelCol[i]);
  const int32_t rowCount = static_cast<int32_t>(AReport.SelRow.size());
  w.WriteInteger(rowCount);
  if (rowCount > 0) {
    TStrings& honor = AReport.MergeSource().HonorTitles();
    while (honor.Count() < rowCount)
      honor.Add(QStringLiteral(" "));
    for (int32_t i = 0; i < rowCount; ++i) {
      w.WriteInteger(AReport.SelRow[i]);
      w.WriteStringW(honor.Get(i));
    }
  }
  WriteMergeData(AReport, w, progress);
  w.Flush();
  packed.Finish();
  progress.Step(9);
}

void SaveDocumentToFile(TPqCustomReportPmm& AReport, const QString& AFileName) {
  const bool english = Application.IsEnglish();
  if (!IsDocumentFileName(AFileName))
    throw EDocumentSaveError(
        english
            ? QStringLiteral("\"%1\" is not a label document name (tgw, ~tgw, bkg, bkd).").arg(AFileName)
            : QStringLiteral("\"%1\" 은(는) 라벨 문서 이름(tgw, ~tgw, bkg, bkd)이 아닙니다.").arg(AFileName));
  // The whole document is built first: nothing touches the disk until it is complete.
  TMemoryStream content;
  SaveDocumentToStream(AReport, content);

  QSaveFile file(AFileName);
  const QByteArray& bytes = content.Bytes();
  // A full disk often shows only at the flush or the sync, where Qt's own text is "Unknown error":
  // the system's reason is kept from the call that failed.
  int failure = 0;
  auto step = [&failure](bool Ok) {
    if (!Ok && !failure) failure = errno ? errno : -1;
    return Ok;
  };
  errno = 0;
  bool ok = step(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  ok = ok && step(file.write(bytes) == bytes.size());
  ok = ok && step(file.flush());
  if (ok) {
    // The bytes must be on the disk before the new file takes the old one's place.
    ok = step(file.handle() >= 0 && ::fsync(file.handle()) == 0);
  }
  if (!ok || !file.commit()) {
    // Qt names a folder under the name in its own words only; the system's reason is the user's.
    if (failure <= 0 && QFileInfo(AFileName).isDir()) failure = EISDIR;
    const QString reason = failure > 0 ? SystemErrorText(failure) : file.errorString();
    file.cancelWriting();
    throw EDocumentSaveError(
        english
            ? QStringLiteral("The document \"%1\" could not be saved: %2\nThe previous file is unchanged.")
                  .arg(AFileName, reason)
            : QStringLiteral("문서 \"%1\" 을(를) 저장하지 못했습니다: %2\n이전 파일은 그대로 남아 있습니다.")
                  .arg(AFileName, reason));
  }
}

// ---- reading ------------------------------------------------------------------------------------

namespace {

// Everything a document holds besides its pages, read before any of it is applied.
struct TReadDocument {
  Word AllCount = 0;
  int32_t Version = 0;
  int32_t ScreenDPI = 0;
  TSurfaceBlock Surface{};
  QByteArray Decorations;
  QString HonorTitle;
  QString Company;
  TFont HonorFont;
  std::vector<int16_t> SelCol;
  std::vector<int> SelRow;
  TStringList HonorLines;
  bool HasSheet = false;
  int32_t SheetIndex = 0;
  QByteArray Workbook;
};

// What reading a page changes in the main window, put back when the document cannot be read.
class TMainWindowSnapshot {
public:
  explicit TMainWindowSnapshot(TMainFormLink& Main) : FMain(Main) {
    TMainFormLink& main = FMain;
    FLabelInfo.Assign(main.lstLabelInfo());
    for (int n = 1; n <= 4; ++n)
      FPictures[n - 1] = main.imgL(n).Picture;
    FPortrait = main.ShownPortrait();
    FStatus = main.GetStatusText(0);
    FReportWidth = main.ReportWidth;
    FReportHeight = main.ReportHeight;
    FBackground = main.imgLabel().Picture;
  }
  void Restore() {
    TMainFormLink& main = FMain;
    main.lstLabelInfo().Assign(FLabelInfo);
    for (int n = 1; n <= 4; ++n)
      main.imgL(n).Picture = FPictures[n - 1];
    if (FPortrait) main.OrientationShown(*FPortrait);
    main.SetStatusText(0, FStatus);
    main.ReportWidth = FReportWidth;
    main.ReportHeight = FReportHeight;
    main.imgLabel().Picture = FBackground;
    // The offer to add or delete the picture follows the picture that is back.
    main.BackgroundPictureShown(!FBackground.Empty());
  }

private:
  TMainFormLink& FMain;
  TStringList FLabelInfo;
  TPicture FPictures[4];
  std::optional<bool> FPortrait;
  QString FStatus;
  int FReportWidth = 0;
  int FReportHeight = 0;
  TPicture FBackground;
};

// While the pages are read the grid holds the version of the program that wrote the document
// (object readers compare it); afterwards, however reading ends, the running program's again.
// The template's objects ask the grid of the template surface, so it carries the version too.
class TWriterVersion {
public:
  TWriterVersion(TPqCustomReportPmm& R, TPqCustomReportPmm* Template, int Version)
      : FR(R), FTemplate(Template && Template != &R ? Template : nullptr) {
    FR.Gridding->SetSpaceSize(Version);
    if (FTemplate) {
      FTemplateWas = FTemplate->Gridding->GetSpaceSize();
      FTemplate->Gridding->SetSpaceSize(Version);
    }
  }
  ~TWriterVersion() {
    FR.Gridding->SetSpaceSize(ProgramVersion());
    if (FTemplate) FTemplate->Gridding->SetSpaceSize(FTemplateWas);
  }
  TWriterVersion(const TWriterVersion&) = delete;
  TWriterVersion& operator=(const TWriterVersion&) = delete;

private:
  TPqCustomReportPmm& FR;
  TPqCustomReportPmm* FTemplate;
  int FTemplateWas = 0;
};

// Reading and freeing pages is no step of the user's: neither the surface nor the template
// records anything while a document is swapped in, also for the objects of the document it
// replaces or of a read that failed.
TEditScope StoresStopped(TPqCustomReportPmm& R, TPqCustomReportPmm* Template) {
  return TEditScope({&R, Template != &R ? Template : nullptr}, TEditMode::Quiet);
}

class TUpdateLock {
public:
  explicit TUpdateLock(TPqCustomReportPmm& R) : FR(R) { FR.BeginUpdate(); }
  ~TUpdateLock() { FR.EndUpdate(); }
  TUpdateLock(const TUpdateLock&) = delete;
  TUpdateLock& operator=(const TUpdateLock&) = delete;

private:
  TPqCustomReportPmm& FR;
};

// The resolution the data marks are sized by, after a document was read or failed to be.
void UpdateMainDPI(TPqCustomReportPmm& R) {
  TMainFormLink& main = R.FormLink();
  // Screen canvases are 96 pixels per inch on every machine.
  main.MainDPI = ScreenPixelsPerInch;
  R.ScreenSize(R.OriScreenX, R.OriScreenY);
  int screenWidth = 0, screenHeight = 0;
  R.ScreenSize(screenWidth, screenHeight);
  if (screenWidth > 0) main.MainDPI = Round(double(R.OriScreenX) / screenWidth * main.MainDPI);
}

void ReadContent(TPqCustomReportPmm& R, TPqReaderStream& Reader, TReadDocument& Doc, TPqPages& Template,
                 TPqPages& Pages) {
  TStream& s = Reader.Stream();
  Doc.AllCount = static_cast<Word>(Reader.ReadInteger());
  Doc.Version = Reader.ReadInteger();
  if (Doc.Version >= FirstVersionedFormat) {
    Doc.ScreenDPI = Reader.ReadInteger();
  } else {
    Doc.ScreenDPI = Doc.Version;
    Doc.Version = 0;
  }
  const bool older = Doc.Version == 0;
  TProgress progress(R, Doc.AllCount, 9);
  Reader.ReadRecord(Doc.Surface);
  progress.Step(2);
  Doc.Decorations.resize(DecorationBytes);
  Reader.ReadBuffer(Doc.Decorations.data(), DecorationBytes);
  progress.Step(8);
  int32_t writerVersion;
  memcpy(&writerVersion, Doc.Decorations.constData() + GridVersionOffset, sizeof writerVersion);
  TWriterVersion version(R, TemplateReport(R), writerVersion);

  Template.Add()->ReadData(Reader);
  // The first page of the document writes its stock into the status bar again.
  R.FormLink().SetStatusText(0, QString());
  Pages.ReadData(Reader);

  Doc.HonorTitle = Reader.ReadStringW(MaxNameChars);
  Doc.Company = Reader.ReadStringW(MaxNameChars);
  Reader.ReadFont(Doc.HonorFont);
  const int colCount = older ? Reader.ReadByte() : Reader.ReadWord();
  if (int64_t(colCount) * 4 > s.Remaining()) DataEndsEarly();
  Doc.SelCol.resize(colCount);
  for (int i = 0; i < colCount; ++i)
    Doc.SelCol[i] = static_cast<int16_t>(Reader.ReadInteger());
  const int32_t rowCount = Reader.ReadInteger();
  // Each row is its number and a text of at least a count.
  if (rowCount < 0 || int64_t(rowCount) * 8 > s.Remaining()) DataEndsEarly();
  Doc.SelRow.resize(rowCount);
  for (int32_t i = 0; i < rowCount; ++i) {
    Doc.SelRow[i] = Reader.ReadInteger();
    Doc.HonorLines.Add(Reader.ReadStringW(MaxNameChars));
  }
  progress.Step(6);
  Doc.HasSheet = Reader.ReadBoolean();
  if (Doc.HasSheet) {
    Doc.SheetIndex = Reader.ReadInteger();
    // The workbook is the rest of the document.
    Doc.Workbook.resize(s.Remaining());
    Reader.ReadBuffer(Doc.Workbook.data(), Doc.Workbook.size());
  }
}

QString& DataSheetLostReason() {
  static QString reason;
  return reason;
}

void ShowDataLink(TMainFormLink& main, TDataWindowLink& Data, bool Linked) {
  Data.ShowLinked(Linked);
  main.DataLinkPanelChanged(Linked ? TDataLinkPanel::Shown : TDataLinkPanel::Empty);
  main.DataLinkedChanged(Linked);
}

// The data window as a newly opened document finds it: unlinked and hidden, with a new empty
// workbook unless the document brought its own.
void ResetDataWindow(TMainFormLink& Main, TDataWindowLink& Data, bool NewWorkbook) {
  ShowDataLink(Main, Data, false);
  if (NewWorkbook) Data.actNewExecute();
  Data.SetShowing(false);
}

void ShowMergeSheet(TMainFormLink& main, TDataWindowLink& Data, int SheetIndex) {
  Data.SetActiveSheetIndex(SheetIndex);
  main.DataWindowShown();
  if (Data.Width() == 0) Data.SetWidth(DataWindowWidth);
  Data.SetTabIndex(0);
  Data.TabChange();
  Data.SetShowing(true);
}

// Puts everything read in place of the open document. Only the workbook can still fail here, and
// it is taken first.
void ApplyDocument(TPqCustomReportPmm& R, TReadDocument& Doc, TPqPages& Template, TPqPages& Pages,
                   bool FromFile) {
  TMainFormLink& main = R.FormLink();
  TDataWindowLink& data = R.DataWindow();
  // The data sheet is the last part of a document file and no label depends on its bytes: a
  // damaged sheet costs the data, never the labels the user designed. The data window keeps what
  // it showed until the sheet is known to be readable.
  if (Doc.HasSheet) {
    try {
      data.LoadWorkbook(Doc.Workbook);
    } catch (const Exception& e) {
      if (!FromFile) throw;
      Doc.HasSheet = false;
      R.DataSheetLost = true;
      DataSheetLostReason() = e.Message();
    }
  }
  if (FromFile) ResetDataWindow(main, data, !Doc.HasSheet);

  R.AllCount = Doc.AllCount;
  R.Version = Doc.Version;
  R.ScreenDPI = Doc.ScreenDPI;
  main.MainDPI = Doc.ScreenDPI;
  ApplySurfaceBlock(R, Doc.Surface);
  {
    TMemoryStream decorations(Doc.Decorations);
    TPqReaderStream reader(decorations);
    R.PageInfo->ReadData(reader);
    R.MarginSize->ReadData(reader);
    R.FourCorner->ReadData(reader);
    R.Gridding->ReadData(reader);
  }
  // The grid carried the writer's version for the object readers; it is the program's own again.
  R.Gridding->SetSpaceSize(ProgramVersion());

  R.GetPages()->TakePagesFrom(Pages);
  if (R.GetPages()->Count() > 0) R.SetPageIndex(0);
  TPqPage* templatePage = Template.ExtractPage(Template.GetPage(0));
  if (TPqCustomReportPmm* templ = TemplateReport(R); templ && templ != &R) {
    if (templ->GetPages()->Count() == 0)
      templ->GetPages()->Add(templatePage);
    else
      templ->GetPages()->SetPage(0, templatePage);
  } else {
    delete templatePage;
    templatePage = nullptr;
  }
  // The template shares the stock of the document's first page.
  if (TPqPage* first = R.GetPages()->GetPage(0); templatePage && first && first->GetSharedLabelSize())
    templatePage->SetLabelSize(first->GetSharedLabelSize());

  R.HonorTitle = Doc.HonorTitle;
  R.Company = Doc.Company;
  R.HonorFont = Doc.HonorFont;
  R.SelCol = Doc.SelCol;
  SetLabelRows(R, Doc.SelRow);
  R.MergeSource().HonorTitles().Assign(Doc.HonorLines);

  if (Doc.HasSheet) ShowMergeSheet(main, data, Doc.SheetIndex);

  if (!R.SelCol.empty()) {
    TStrings& cols = data.FSelColList();
    cols.Clear();
    for (int16_t c : R.SelCol)
      cols.Add(QString::number(c));
  }
  if (!R.SelRow.empty()) {
    TickLabelRows(R, data.FSelRowList());
    const bool linked = HasDataLinkedObject(*R.GetPages());
    if (linked) {
      main.LoadDBPanel();
      main.DataLinkPanelChanged(TDataLinkPanel::Shown);
      data.SetTabIndex(0);
      data.TabChange();
    }
    ShowDataLink(main, data, linked);
  }
}

void LoadDocument(TPqCustomReportPmm& R, TStream& AStream, bool FromFile) {
  // Every object read asks for the same settings: look at their files once for the whole read.
  TIniReadScope settings;
  TAboutSettingsScope settingsReadOnce;
  // Inflated as the objects are read: a large document is never held whole in its plain form.
  TInflateStream plain(AStream);
  TPqReaderStream reader(plain);

  TMainWindowSnapshot snapshot(R.FormLink());
  TReadDocument doc;
  TPqCustomReportPmm* templ = TemplateReport(R);
  const int oldFileVer = R.FileVer;
  R.DataSheetLost = false;
  DataSheetLostReason().clear();
  TLostPictures::SetLastDocument({});
  const int oldTemplateFileVer = templ ? templ->FileVer : 0;
  // Declared before the pages read, so that the stores are still stopped when those are freed.
  const TEditScope stopped = StoresStopped(R, templ);
  TPqPages templatePages(templ ? templ : &R, true);
  TPqPages pages(&R, true);
  // Pictures of a document share one budget: eight moderate ones must not add up to gigabytes.
  TPixelBudget pictures(MaxDocumentPixels);
  TLostPictures lost;
  {
    TUpdateLock lock(R);
    try {
      // A background picture comes with the document's own template frame; the open document's
      // goes, and comes back should the read fail.
      TMainFormLink& main = R.FormLink();
      main.imgLabel().Picture.Clear();
      main.BackgroundPictureShown(false);
      ReadContent(R, reader, doc, templatePages, pages);
      ApplyDocument(R, doc, templatePages, pages, FromFile);
    } catch (...) {
      snapshot.Restore();
      R.FileVer = oldFileVer;
      if (templ) templ->FileVer = oldTemplateFileVer;
      UpdateMainDPI(R);
      throw;
    }
  }
  // Undo steps of the previous document name its pages and objects: none of them applies to
  // this one.
  R.Store->ClearEntries();
  if (templ && templ != &R) templ->Store->ClearEntries();
  UpdateMainDPI(R);
  TLostPictures::SetLastDocument(lost.Objects(), lost.Reasons());
}

QString LoadErrorText(const QString& FileName) {
  QString text = MsgText(QStringLiteral("LoadError"));
  if (text.isEmpty())
    text = Application.IsEnglish() ? QStringLiteral("The document \"%s\" cannot be read.")
                                   : QStringLiteral("문서 \"%s\" 을(를) 읽을 수 없습니다.");
  return text.replace(QLatin1String("%s"), FileName);
}

} // namespace

const QString& LastDataSheetLostReason() {
  return DataSheetLostReason();
}

void LoadDocumentFromStream(TPqCustomReportPmm& AReport, TStream& AStream) {
  LoadDocument(AReport, AStream, false);
}

void LoadDocumentFromFile(TPqCustomReportPmm& AReport, const QString& AFileName) {
  const bool english = Application.IsEnglish();
  const QString ext = PqSys.Files().ExtractFileExtEx(AFileName);
  if (ext.compare(QLatin1String("lmd"), Qt::CaseInsensitive) == 0) {
    // Documents of the older program generation need its import module, which this system
    // does not have.
    AReport.FormLink().MessageBox(
        english ? QStringLiteral("\"%1\" is a label document of the older program generation (lmd). "
                                 "Such documents cannot be opened by this program.")
                      .arg(AFileName)
                : QStringLiteral("\"%1\" 은(는) 이전 세대 프로그램의 라벨 문서(lmd)입니다. 이런 문서는 "
                                 "이 프로그램에서 열 수 없습니다.")
                      .arg(AFileName),
        english ? QStringLiteral("Error") : QStringLiteral("오류"), MB_ICONERROR);
    // Said already; the caller must not take the file as the open document.
    throw EAbort(QString());
  }
  if (!IsDocumentFileName(AFileName))
    throw EDocumentLoadError(
        english ? QStringLiteral("\"%1\" is not a label document (tgw, ~tgw, bkg).").arg(AFileName)
                : QStringLiteral("\"%1\" 은(는) 라벨 문서(tgw, ~tgw, bkg)가 아닙니다.").arg(AFileName));
  // Looked at before a byte is read: a pipe, a device or a sparse giant ends here with its name and
  // the reason, and the open document stays.
  QByteArray bytes;
  const TFileCheck check = ReadRegularFile(AFileName, MaxDocumentFileBytes, bytes);
  if (check.Refusal != TFileRefusal::None) {
    const QString why = FileRefusalReason(AFileName, check, MaxDocumentFileBytes);
    // Still a file error, for callers that tell it from a damaged document.
    throw EFOpenError(
        english
            ? QStringLiteral("The document \"%1\" cannot be opened: %2\nThe open document is left as it was.")
                  .arg(AFileName, why)
            : QStringLiteral("문서 \"%1\" 을(를) 열 수 없습니다: %2\n열려 있던 문서는 그대로 남아 있습니다.")
                  .arg(AFileName, why));
  }
  TMemoryStream file(bytes);
  bytes = QByteArray();
  file.SetPosition(0);
  try {
    LoadDocument(AReport, file, true);
  } catch (const EDocumentLoadError&) {
    throw;
  } catch (const Exception&) {
    throw EDocumentLoadError(LoadErrorText(AFileName));
  } catch (const std::bad_alloc&) {
    throw EDocumentLoadError(LoadErrorText(AFileName));
  }
}

// ---- the surface's own words --------------------------------------------------------------------

void TPqCustomReportPmm::SaveToFile(const QString& AFileName) {
  CommitEditors();
  SaveDocumentToFile(*this, AFileName);
}
void TPqCustomReportPmm::SaveToStream(TStream& AStream) {
  CommitEditors();
  SaveDocumentToStream(*this, AStream);
}
void TPqCustomReportPmm::LoadFromFile(const QString& AFileName) {
  LoadDocumentFromFile(*this, AFileName);
}
void TPqCustomReportPmm::LoadFromStream(TStream& AStream) {
  LoadDocumentFromStream(*this, AStream);
}
