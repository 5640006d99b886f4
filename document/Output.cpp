// Where the user's work leaves the program: printing onto label sheets, the metafiles of the
// print preview, and the picture files of an export. All three draw the pages the same way: the
// surface switches into an output state, points its canvas at the output, and draws the label
// stock and every object page by page.
#include "document/Output.h"
#include "base/PqIni.h"
#include "base/PqPrnDevice.h"
#include "base/PqSysUtils.h"
#include "document/Document.h"
#include "document/ReportServices.h"
#include "document/pages/Page.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/EmfCanvas.h"
#include "platform/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <functional>

namespace {

const QString kUserIni = QStringLiteral("User.ini");

// Puts the surface's output state back however the output ends.
class TOutputScope {
public:
  explicit TOutputScope(TPqCustomReportPmm& Report)
      : FReport(Report), FCanvas(Report.OutputCanvas), FZoom(Report.GetViewScale()),
        FScroll(Report.ScrollPos), FPageIndex(Report.GetPageIndex()) {
    // Output has no scroll position: the sheet starts at the canvas's origin.
    Report.ScrollPos = TPoint();
  }
  ~TOutputScope() {
    FReport.OutputCanvas = FCanvas;
    FReport.SetViewScale(FZoom);
    FReport.ScrollPos = FScroll;
    FReport.SetState(prsNone);
    FReport.SetPageIndexField(FPageIndex);
  }
  TOutputScope(const TOutputScope&) = delete;
  TOutputScope& operator=(const TOutputScope&) = delete;

private:
  TPqCustomReportPmm& FReport;
  TCanvas* FCanvas;
  int FZoom;
  TPoint FScroll;
  int FPageIndex;
};

int ScreenWidth(const TPqCustomReportPmm& Report) {
  int w = 0, h = 0;
  Report.ScreenSize(w, h);
  return w;
}

int ScreenHeight(const TPqCustomReportPmm& Report) {
  int w = 0, h = 0;
  Report.ScreenSize(w, h);
  return h;
}

} // namespace

std::vector<int> PagesOfLabels(const std::vector<int>& Labels, int LabelsPerPage) {
  std::vector<int> pages;
  if (LabelsPerPage <= 0) return pages;
  for (int label : Labels) {
    if (label <= 0) continue;
    const int page = label % LabelsPerPage == 0 ? label / LabelsPerPage : label / LabelsPerPage + 1;
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
  }
  return pages;
}

std::vector<int> SheetOrder(const std::vector<int>& Pages, int Copies, bool Collate) {
  std::vector<int> order;
  Copies = std::max(1, Copies);
  if (Collate) {
    for (int c = 0; c < Copies; ++c)
      order.insert(order.end(), Pages.begin(), Pages.end());
  } else {
    for (int p : Pages)
      order.insert(order.end(), Copies, p);
  }
  return order;
}

TPoint PrintMarginOffset(bool AlignCenter, bool Landscape, double LeftMm, double TopMm, int Px, int Py,
                         double PageWidthIn, double PageHeightIn) {
  int x, y;
  if (AlignCenter) {
    if (!Landscape) {
      x = Round(Px * ((LeftMm + 105) / 25.4 - PageWidthIn / 2));
      y = Round(Py * TopMm / 25.4);
    } else {
      x = Round(Px * ((126 - LeftMm) / 25.4 - PageWidthIn / 2));
      y = Round(Py * ((TopMm + 297) / 25.4 - PageWidthIn));
    }
  } else {
    x = Landscape ? Round(Px * ((210 - LeftMm) / 25.4 - PageHeightIn)) : Round(Px * LeftMm / 25.4);
    y = Round(Py * TopMm / 25.4);
  }
  return TPoint(x, y);
}

QString SafePictureName(const QString& Name) {
  QString out;
  out.reserve(Name.size());
  for (QChar ch : Name) {
    const bool unsafe =
        ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.unicode() < 0x20 || ch.unicode() == 0x7F;
    out += unsafe ? QLatin1Char('_') : ch;
  }
  return out;
}

// ---- TPqCustomReportPmm ---------------------------------------------------------------------------

bool TPqCustomReportPmm::PrintSetup() {
  WriteIni(kUserIni, QStringLiteral("Printer"), QStringLiteral("PrintError"), QStringLiteral("LM"));
  WriteIni(kUserIni, QStringLiteral("Printer"), QStringLiteral("PrintError"), QStringLiteral("FC"));
  FPrintSetup.IsPrintSetup = IsPrintSetup;
  FPrintSetup.PageCount = FPages->Count();
  TPqPage* first = FPages->GetPage(0);
  TIndexLabelSize* ls = first ? first->GetLabelSize() : nullptr;
  FPrintSetup.LabelCount = ls ? ls->fRows * ls->fColumns : 0;
  WriteIni(kUserIni, QStringLiteral("Printer"), QStringLiteral("PrintError"), QStringLiteral("Ori"));
  if (ls) {
    const int w = Round(ls->GetPageWidth() * 25.4 * 10), h = Round(ls->GetPageHeight() * 25.4 * 10);
    const bool landscape = ls->GetOrientation() == pLandscape;
    FPrintSetup.RealPageWidth = landscape ? h : w;
    FPrintSetup.RealPageHeight = landscape ? w : h;
  }
  FPrintSetup.CurrPage = GetSelectedPage() ? FPageIndex + 1 : -1;
  WriteIni(kUserIni, QStringLiteral("Printer"), QStringLiteral("PrintError"), QStringLiteral("Op"));
  return ShowPrinterSetup(FPrintSetup);
}

void TPqCustomReportPmm::PrintOnePage(TPqPage& Page, bool PrintLines) {
  Page.DrawLabelStockAt(PrintAdjustInfo.OffX, PrintAdjustInfo.OffY, PrintLines);
  if (IsPrintTest) return;
  Page.ApplyPrintAdjustInfo();
  if (OutputCanvas) Page.ApplyInkSavingMask(PrintAdjustInfo.OffX, PrintAdjustInfo.OffY, *OutputCanvas);
}

void TPqCustomReportPmm::Print(bool FromPreview) {
  TPqPrintDevice& device = PrintDevice();
  std::vector<int> pages;
  bool printLines = false;
  {
    TOutputScope scope(*this);
    FState = prsPrint;
    const int remembered = FPageIndex;
    auto finish = [&]() {
      IsPrintTest = false;
      vPrintLabels.clear();
    };
    if (device.IsPrintTest) {
      IsPrintTest = true;
      pages = {1};
      printLines = device.IsPrintLine;
    } else {
      auto takeLists = [&]() {
        pages.assign(FPrintSetup.Pages.begin(), FPrintSetup.Pages.end());
        vPrintLabels.assign(FPrintSetup.Labels.begin(), FPrintSetup.Labels.end());
      };
      if (!FromPreview) {
        takeLists();
        for (auto it = pages.rbegin(); it != pages.rend(); ++it)
          if (*it - 1 >= 0 && *it - 1 < FPages->Count()) FPageIndex = *it - 1;
        FPageIndex = remembered;
      }
      if (FromPreview || (pages.empty() && vPrintLabels.empty())) {
        if (!PrintSetup()) {
          finish();
          Invalidate();
          return;
        }
        takeLists();
        if (pages.empty() && vPrintLabels.empty()) {
          finish();
          Invalidate();
          return;
        }
      }
      printLines = device.IsPrintLine;
      IsPrintTest = device.IsPrintTest;
    }
    if (pages.empty() && !vPrintLabels.empty()) {
      TPqPage* sel = GetSelectedPage();
      TIndexLabelSize* ls = sel ? sel->GetLabelSize() : nullptr;
      pages = PagesOfLabels(vPrintLabels, ls ? ls->fRows * ls->fColumns : 0);
    }

    // Print adjustment: printer pixels, less the part of the sheet the printer cannot reach.
    PrintAdjustInfo.PixelsPerInch = device.PixelsPerInchY();
    const int physX = device.PhysOffsetX(), physY = device.PhysOffsetY();
    PrintAdjustInfo.OffX = physX;
    PrintAdjustInfo.OffY = physY;
    const int screen = ScreenDPI > 0 ? ScreenDPI : 96;
    PrintAdjustInfo.ScaleX = double(device.PixelsPerInchX()) / screen;
    PrintAdjustInfo.ScaleY = double(PrintAdjustInfo.PixelsPerInch) / screen;
    PrintAdjustInfo.PageOffX = PrintAdjustInfo.PageOffY = 0;

    TPqPage* first = FPages->GetPage(0);
    TIndexLabelSize* ls = first ? first->GetLabelSize() : nullptr;
    const bool landscape = ls && ls->GetOrientation() == pLandscape;
    device.SetOrientation(landscape ? ppoLandscape : ppoPortrait);
    FViewScale = Round(double(device.PrintZoom > 0 ? device.PrintZoom : 100));
    device.Title = QStringLiteral("Tagweller ");

    const int started = device.BeginDoc();
    if (started <= 0) {
      if (started != -2 && started != -3 &&
          device.CurrentPort().compare(QLatin1String("FILE:"), Qt::CaseInsensitive) != 0) {
        QApplication::beep();
        MessageBoxW(0, QStringLiteral("프린터에 에러가 발생하였습니다!"), Application.Title, MB_ICONERROR);
      }
      finish();
      Invalidate();
      return;
    }
    try {
      const int px = device.PixelsPerInchX(), py = device.PixelsPerInchY();
      const TPoint m =
          PrintMarginOffset(device.IsAlignCenter, landscape, device.LeftMargine, device.TopMargine, px, py,
                            ls ? ls->GetPageWidth() : 0, ls ? ls->GetPageHeight() : 0);
      if (!landscape) {
        PrintAdjustInfo.OffX -= m.X;
        PrintAdjustInfo.OffY -= m.Y;
      } else {
        PrintAdjustInfo.OffX -= m.Y;
        PrintAdjustInfo.OffY -= m.X;
      }
      bool firstSheet = true;
      const int copies = IsPrintTest ? 1 : FPrintSetup.Copies;
      for (int p : SheetOrder(pages, copies, FPrintSetup.Collate)) {
        TPqPage* page = FPages->GetPage(p - 1);
        if (!page) continue;
        if (AbortPrinting) break;
        if (!firstSheet) device.NewPage();
        firstSheet = false;
        // The device may give a new canvas with a new page.
        OutputCanvas = &device.Canvas();
        OutputCanvas->Font.PixelsPerInch = PrintAdjustInfo.PixelsPerInch;
        FPageIndex = p - 1;
        PrintOnePage(*page, printLines);
        QCoreApplication::processEvents();
      }
    } catch (...) {
      OutputCanvas = nullptr;
      if (device.Printing()) device.Abort();
      PrintAdjustInfo.OffX = physX;
      PrintAdjustInfo.OffY = physY;
      finish();
      throw;
    }
    // The device replaces its canvas when the job ends.
    if (OutputCanvas) OutputCanvas->Font.PixelsPerInch = screen;
    OutputCanvas = nullptr;
    if (device.Printing()) {
      if (AbortPrinting)
        device.Abort();
      else
        device.EndDoc();
    }
    PrintAdjustInfo.OffX = physX;
    PrintAdjustInfo.OffY = physY;
    finish();
  }
  Invalidate();
}

void TPqCustomReportPmm::Preview(bool IsSave, bool vCut) {
  std::vector<Word> pages;
  for (int i = 1; i <= FPages->Count(); ++i)
    pages.push_back(static_cast<Word>(i));
  if (IsSave) {
    // The extension picks the format, in any letter case.
    const QString ext = QFileInfo(SaveImageName).suffix().toLower();
    if (ext == QLatin1String("emf")) {
      std::vector<std::unique_ptr<TMetafile>> metas;
      SaveToMetaFiles(metas, pages, vCut, true, 0, 100);
    } else if (ext == QLatin1String("jpg")) {
      std::vector<std::unique_ptr<TBitmap>> bitmaps;
      SaveToBitmaps(bitmaps, pages, vCut, true, 0, 200);
    }
    return;
  }
  std::vector<std::unique_ptr<TMetafile>> metas;
  SaveToMetaFiles(metas, pages, false, false, 0, 100);
  if (metas.empty()) return;
  TPqReportPmmPreviewParam param;
  for (auto& m : metas)
    param.MetaArr.push_back(m.get());
  param.PageArr = pages;
  param.Report = this;
  TPqPage* first = FPages->GetPage(0);
  TIndexLabelSize* ls = first ? first->GetLabelSize() : nullptr;
  param.LabelCount = ls ? ls->fRows * ls->fColumns : 0;
  param.PageWidth = ls ? Round(PrintAdjustInfo.PixelsPerInch * double(ls->GetPageWidth())) : 0;
  param.PageHeight = ls ? Round(PrintAdjustInfo.PixelsPerInch * double(ls->GetPageHeight())) : 0;
  ShowReportPmmPreview(param);
}

namespace {

// The sheet in screen pixels, rounded through the printer's resolution as the printout is; the
// print adjustment is left at the screen's resolution, without offsets.
void OutputSheetSize(TPqCustomReportPmm& Report, int& W, int& H) {
  TPqPage* first = Report.GetPages()->GetPage(0);
  TIndexLabelSize* ls = first ? first->GetLabelSize() : nullptr;
  W = H = 0;
  TPqPrintAdjustInfo& info = Report.PrintAdjustInfo;
  int ppi = 0;
  try {
    ppi = PrintDevice().PrinterCount() > 0 ? PrintDevice().PixelsPerInchY() : 0;
  } catch (const Exception&) {
    ppi = 0;
  }
  if (ppi <= 0) ppi = 600;
  info.OffX = info.OffY = 0;
  info.ScaleX = info.ScaleY = 1.0;
  info.PageOffX = info.PageOffY = 0;
  const int screen = 96;
  info.PixelsPerInch = screen;
  if (!ls) return;
  W = static_cast<int>(std::trunc(Round(ppi * double(ls->GetPageWidth())) * double(screen) / ppi + 0.5));
  H = static_cast<int>(std::trunc(Round(ppi * double(ls->GetPageHeight())) * double(screen) / ppi + 0.5));
}

// Renders the listed pages (all with IsSave, else page APageNo + 1) in preview state at the zoom:
// Render gets each page, the sheet's size at 100 %, whether it is the first picture, and the
// file name the picture is saved under (without its extension).
void RenderPictures(
    TPqCustomReportPmm& Report, const std::vector<Word>& APageArr, bool IsSave, int16_t APageNo,
    int AViewScale,
    const std::function<void(TPqPage&, int W, int H, bool First, const QString& Name)>& Render) {
  int w = 0, h = 0;
  OutputSheetSize(Report, w, h);
  TOutputScope scope(Report);
  Report.SetState(prsPreView);
  Report.SetViewScale(AViewScale);
  Report.SetPageIndexField(0);
  const QFileInfo fi(Report.SaveImageName);
  const QString base = IsSave ? fi.dir().filePath(fi.completeBaseName()) : QString();
  bool first = true;
  for (Word n : APageArr) {
    if (!(IsSave || n == APageNo + 1)) continue;
    TPqPage* page = Report.GetPages()->GetPage(n - 1);
    if (!page) continue;
    Report.SetPageIndexField(n - 1);
    Render(*page, w, h, first, base + QLatin1Char('-') + SafePictureName(page->GetName()));
    first = false;
  }
}

// The label stock (cut lines when asked, or always for the preview) and the objects of a page.
void DrawPageOnto(TPqCustomReportPmm& Report, TPqPage& Page, TCanvas& Canvas, bool Stock) {
  Report.OutputCanvas = &Canvas;
  try {
    if (Stock) Page.DrawLabelStockAt(0, 0, true);
    Page.ApplyPrintAdjustInfo();
  } catch (...) {
    Report.OutputCanvas = nullptr;
    throw;
  }
  Report.OutputCanvas = nullptr;
}

int Scaled(int Size, int Zoom) {
  return static_cast<int>(std::trunc(Zoom * double(Size) / 100 + 0.5));
}

} // namespace

void TPqCustomReportPmm::SaveToMetaFiles(std::vector<std::unique_ptr<TMetafile>>& AMetaArr,
                                         const std::vector<Word>& APageArr, bool vCut, bool IsSave,
                                         int16_t APageNo, int AViewScale) {
  AMetaArr.clear();
  // The first metafile follows the ratio of this screen to the one the document was designed on;
  // an unknown screen counts as this one.
  int sw = ScreenWidth(*this), sh = ScreenHeight(*this);
  int oriX = OriScreenX > 0 ? OriScreenX : sw, oriY = OriScreenY > 0 ? OriScreenY : sh;
  if (sw <= 0 || oriX <= 0) sw = oriX = 1;
  if (sh <= 0 || oriY <= 0) sh = oriY = 1;
  RenderPictures(*this, APageArr, IsSave, APageNo, AViewScale,
                 [&](TPqPage& Page, int W, int H, bool First, const QString& Name) {
                   auto meta = std::make_unique<TMetafile>();
                   if (First)
                     meta->SetSize(static_cast<int>(std::trunc(sw * (AViewScale / 100.0 * W) / oriX + 0.5)),
                                   static_cast<int>(std::trunc(sh * (AViewScale / 100.0 * H) / oriY + 0.5)));
                   else
                     meta->SetSize(Scaled(W, AViewScale), Scaled(H, AViewScale));
                   {
                     TMetafileCanvas canvas(*meta);
                     DrawPageOnto(*this, Page, canvas, vCut || !IsSave);
                   }
                   if (IsSave) meta->SaveToFile(Name + QStringLiteral(".emf"));
                   AMetaArr.push_back(std::move(meta));
                 });
  if (IsSave) AMetaArr.clear();
}

void TPqCustomReportPmm::SaveToBitmaps(std::vector<std::unique_ptr<TBitmap>>& ABitmapArr,
                                       const std::vector<Word>& APageArr, bool vCut, bool IsSave,
                                       int16_t APageNo, int AViewScale) {
  ABitmapArr.clear();
  RenderPictures(*this, APageArr, IsSave, APageNo, AViewScale,
                 [&](TPqPage& Page, int W, int H, bool, const QString& Name) {
                   const int bw = Scaled(W, AViewScale), bh = Scaled(H, AViewScale);
                   if (bw <= 0 || bh <= 0) return;
                   auto bmp = std::make_unique<TBitmap>(bw, bh);
                   bmp->MutableImage().fill(Qt::white);
                   DrawPageOnto(*this, Page, bmp->Canvas(), vCut || !IsSave);
                   Page.ApplyInkSavingMask(0, 0, bmp->Canvas());
                   if (IsSave) {
                     TJPEGImage jpeg;
                     PqSys.Graphics().BitToJpeg(*bmp, jpeg);
                     jpeg.SaveToFile(Name + QStringLiteral(".jpeg"));
                     bmp->SaveToFile(Name + QStringLiteral(".bmp"));
                   }
                   ABitmapArr.push_back(std::move(bmp));
                 });
  ABitmapArr.clear();
}
