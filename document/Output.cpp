// Where the user's work leaves the program: the placement rules of printed sheets, the metafiles
// of the print preview, and the picture files of an export. Every picture is made by rendering a
// page (TPqPage::Render) with a context that says what it is for.
#include "document/Output.h"
#include "base/PqIni.h"
#include "base/PqPrnDevice.h"
#include "base/PqSysUtils.h"
#include "document/Document.h"
#include "document/LabelSize.h"
#include "document/ReportServices.h"
#include "document/pages/Page.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/EmfCanvas.h"
#include "platform/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <functional>

namespace {

const QString kUserIni = QStringLiteral("User.ini");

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

// Turns label numbers into page numbers by rounding up: with 8 labels per page, label 8 gives page
// 1 and label 9 gives 9 / 8 + 1 = page 2. Without a positive LabelsPerPage the result is empty,
// which also keeps the division from a zero divisor.
std::vector<int> PagesOfLabels(const std::vector<int>& Labels, int LabelsPerPage) {
  std::vector<int> pages;
  if (LabelsPerPage <= 0) return pages;
  for (int label : Labels) {
    if (label <= 0) continue;
    // An exact multiple is the last label of its page, so it must not get the + 1 that the other
    // labels need.
    const int page = label % LabelsPerPage == 0 ? label / LabelsPerPage : label / LabelsPerPage + 1;
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
  }
  return pages;
}

// Pages 1 and 2 in two copies give 1, 2, 1, 2 when collated and 1, 1, 2, 2 otherwise. A copy count
// below 1 is taken as 1, so a non-empty page list always yields sheets.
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

// Margins are turned from millimetres into inches before they meet the stock size, and only the
// final value is rounded to printer pixels. The result is still in the margins' own axes;
// PrintRenderContext subtracts it from the offsets and swaps the axes for landscape.
TPoint PrintMarginOffset(bool AlignCenter, bool Landscape, double LeftMm, double TopMm, int Px, int Py,
                         double PageWidthIn, double PageHeightIn) {
  int x, y;
  if (AlignCenter) {
    if (!Landscape) {
      // 105 is half of the 210 mm sheet width. With LeftMm 0, a stock 4 inches wide and 600 pixels
      // per inch this gives 600 * (4.134 - 2), which rounds to 1280.
      x = Round(Px * ((LeftMm + 105) / 25.4 - PageWidthIn / 2));
      y = Round(Py * TopMm / 25.4);
    } else {
      // The stock's centre LeftMm above the middle of the 210 mm the paper measures up.
      x = Round(Px * ((105 - LeftMm) / 25.4 - PageHeightIn / 2));
      y = Round(Py * TopMm / 25.4);
    }
  } else {
    // In landscape the shift counts from the opposite edge, so the margin and the stock height are
    // both taken off the 210 mm. With LeftMm 0, a height of 8 inches and 600 pixels per inch, 600
    // * (8.268 - 8) rounds to 161.
    x = Landscape ? Round(Px * ((210 - LeftMm) / 25.4 - PageHeightIn)) : Round(Px * LeftMm / 25.4);
    y = Round(Py * TopMm / 25.4);
  }
  return TPoint(x, y);
}

// Replaces character for character, so the length stays the same: "A/B" becomes "A_B".
// RenderPictures puts the result behind the base name, where a separator left in the page name
// would point to another folder.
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

QImage PreviewPageImage(const TMetafile& Meta) {
  QImage img(std::max(Meta.Width(), 0), std::max(Meta.Height(), 0), QImage::Format_RGB32);
  // A metafile without width or height gives a null image, which is returned before a painter is
  // opened on it. Callers have to expect that.
  if (img.isNull()) return img;
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  // Drawing to the full image rectangle keeps the scale at one to one, because the image was
  // created with the metafile's own size.
  Meta.Draw(p, QRectF(0, 0, img.width(), img.height()));
  return img;
}

TRenderContext PrintRenderContext(const TPqPrinterMetrics& Printer, const TIndexLabelSize* Stock,
                                  int DesignPpi, std::vector<int> Labels) {
  // Printer pixels, less the part of the sheet the printer cannot reach.
  TPqPrintAdjustInfo adjust;
  // The context has room for one resolution and takes the vertical one; the two scales below still
  // treat the directions separately.
  adjust.PixelsPerInch = Printer.PixelsPerInchY;
  adjust.OffX = Printer.PhysOffsetX;
  adjust.OffY = Printer.PhysOffsetY;
  // One rule for every path: design pixels are the document's own, so the printer scales by its
  // resolution over the document's, as the screen and the label positions do.
  const int design = DesignPpi > 0 ? DesignPpi : 96;
  // At 600 printer pixels per inch and a design resolution of 96, one design pixel becomes 6.25
  // printer pixels. The fallback to 96 above also prevents a division by zero.
  adjust.ScaleX = double(Printer.PixelsPerInchX) / design;
  adjust.ScaleY = double(Printer.PixelsPerInchY) / design;
  const bool landscape = Stock && Stock->GetOrientation() == pLandscape;
  // Without a stock the sheet counts as portrait with size 0, so centring then places the
  // document's left edge at the middle of the 210 mm, moved by LeftMm.
  const TPoint m = PrintMarginOffset(Printer.AlignCenter, landscape, Printer.LeftMm, Printer.TopMm,
                                     Printer.PixelsPerInchX, Printer.PixelsPerInchY,
                                     Stock ? Stock->GetPageWidth() : 0, Stock ? Stock->GetPageHeight() : 0);
  if (!landscape) {
    adjust.OffX -= m.X;
    adjust.OffY -= m.Y;
  } else {
    // PrintMarginOffset measures landscape X up the paper and Y across it, so the two change
    // places here. Subtracting them without the swap would move the labels along the wrong edges.
    adjust.OffX -= m.Y;
    adjust.OffY -= m.X;
  }
  const int zoom = Printer.PrintZoom > 0 ? Printer.PrintZoom : 100;
  return TRenderContext::Print(adjust, zoom, Printer.PrintLines, Printer.TestPrint, std::move(Labels));
}

// ---- TPqCustomReportPmm ---------------------------------------------------------------------------

void TPqCustomReportPmm::PreparePrintSetup() {
  // Each step of the set-up overwrites the same PrintError key, so the value left in the file
  // tells how far the set-up came. Keep each mark in front of or behind the step it belongs to
  // when moving code here.
  WriteIni(kUserIni, QStringLiteral("Printer"), QStringLiteral("PrintError"), QStringLiteral("LM"));
  WriteIni(kUserIni, QStringLiteral("Printer"), QStringLiteral("PrintError"), QStringLiteral("FC"));
  FPrintSetup.IsPrintSetup = IsPrintSetup;
  FPrintSetup.PageCount = FPages->Count();
  TPqPage* first = FPages->GetPage(0);
  TIndexLabelSize* ls = first ? first->GetLabelSize() : nullptr;
  FPrintSetup.LabelCount = ls ? ls->fRows * ls->fColumns : 0;
  WriteIni(kUserIni, QStringLiteral("Printer"), QStringLiteral("PrintError"), QStringLiteral("Ori"));
  if (ls) {
    // Inches become tenths of a millimetre: 8.5 inches give 8.5 * 25.4 * 10 = 2159. For landscape
    // the two sizes are exchanged below, so the setup receives the paper as it is turned.
    const int w = Round(ls->GetPageWidth() * 25.4 * 10), h = Round(ls->GetPageHeight() * 25.4 * 10);
    const bool landscape = ls->GetOrientation() == pLandscape;
    FPrintSetup.RealPageWidth = landscape ? h : w;
    FPrintSetup.RealPageHeight = landscape ? w : h;
  }
  // Pages count from 1 here while FPageIndex counts from 0; -1 stands for no selected page.
  FPrintSetup.CurrPage = GetSelectedPage() ? FPageIndex + 1 : -1;
  WriteIni(kUserIni, QStringLiteral("Printer"), QStringLiteral("PrintError"), QStringLiteral("Op"));
}

// Has two separate ways out. With IsSave every page is written to files and no window is shown;
// otherwise only the first page is rendered and handed to the preview together with the numbers of
// all pages.
void TPqCustomReportPmm::Preview(bool IsSave, bool vCut, TMergedLabels* Records) {
  std::vector<Word> pages;
  for (int i = 1; i <= FPages->Count(); ++i)
    pages.push_back(static_cast<Word>(i));
  if (IsSave) {
    // The extension picks the format, in any letter case.
    const QString ext = QFileInfo(SaveImageName).suffix().toLower();
    // Metafiles are exported at 100 percent and bitmaps at 200 percent. Another extension writes
    // nothing and raises no error.
    if (ext == QLatin1String("emf")) {
      std::vector<std::unique_ptr<TMetafile>> metas;
      SaveToMetaFiles(metas, pages, vCut, true, 0, 100, Records);
    } else if (ext == QLatin1String("jpg")) {
      std::vector<std::unique_ptr<TBitmap>> bitmaps;
      SaveToBitmaps(bitmaps, pages, vCut, true, 0, 200, Records);
    }
    return;
  }
  std::vector<std::unique_ptr<TMetafile>> metas;
  // APageNo 0 without IsSave selects page 1 only, since RenderPictures compares with APageNo + 1.
  // The cut lines are switched off here whatever vCut says.
  SaveToMetaFiles(metas, pages, false, false, 0, 100, Records);
  // With no rendered page, as in a document without pages, no preview is opened.
  if (metas.empty()) return;
  // The parameter only borrows the metafiles, which metas frees when this method returns. Nothing
  // may keep the pointers in MetaArr beyond the call of ShowReportPmmPreview.
  TPqReportPmmPreviewParam param;
  for (auto& m : metas)
    param.MetaArr.push_back(m.get());
  param.PageArr = pages;
  param.Report = this;
  param.Records = Records;
  TPqPage* first = FPages->GetPage(0);
  TIndexLabelSize* ls = first ? first->GetLabelSize() : nullptr;
  param.LabelCount = ls ? ls->fRows * ls->fColumns : 0;
  param.PageWidth = ls ? Round(DesignPixelsPerInch() * double(ls->GetPageWidth())) : 0;
  param.PageHeight = ls ? Round(DesignPixelsPerInch() * double(ls->GetPageHeight())) : 0;
  ShowReportPmmPreview(param);
}

namespace {

// The sheet in design pixels, rounded through the printer's resolution as the printout is.
void OutputSheetSize(TPqCustomReportPmm& Report, int& W, int& H) {
  TPqPage* first = Report.GetPages()->GetPage(0);
  TIndexLabelSize* ls = first ? first->GetLabelSize() : nullptr;
  W = H = 0;
  int ppi = 0;
  try {
    // A computer without a printer, or a device that throws when asked, must still be able to
    // preview and export. Both cases end at 0 here and use 600 pixels per inch below.
    ppi = PrintDevice().PrinterCount() > 0 ? PrintDevice().PixelsPerInchY() : 0;
  } catch (const Exception&) {
    ppi = 0;
  }
  if (ppi <= 0) ppi = 600;
  if (!ls) return;
  const int design = Report.DesignPixelsPerInch();
  // The inner Round snaps the width to whole printer pixels before it is converted back. At 600
  // pixels per inch, 4.13 inches become 2478 printer pixels and then 396.48 design pixels, stored
  // as 396.
  W = static_cast<int>(std::trunc(Round(ppi * double(ls->GetPageWidth())) * double(design) / ppi + 0.5));
  H = static_cast<int>(std::trunc(Round(ppi * double(ls->GetPageHeight())) * double(design) / ppi + 0.5));
}

// Renders the listed pages (all with IsSave, else page APageNo + 1): Render gets each page, the
// sheet's size at 100 %, whether it is the first picture, and the file name the picture is saved
// under (without its extension).
void RenderPictures(
    TPqCustomReportPmm& Report, const std::vector<Word>& APageArr, bool IsSave, int16_t APageNo,
    const std::function<void(TPqPage&, int W, int H, bool First, const QString& Name)>& Render) {
  int w = 0, h = 0;
  OutputSheetSize(Report, w, h);
  // With SaveImageName "out/labels.emf", a page called "A/B" gets the name "out/labels-A_B"; the
  // callback adds the extension. Only the last suffix is cut off, so "labels.v2.emf" keeps
  // "labels.v2".
  const QFileInfo fi(Report.SaveImageName);
  const QString base = IsSave ? fi.dir().filePath(fi.completeBaseName()) : QString();
  bool first = true;
  for (Word n : APageArr) {
    if (!(IsSave || n == APageNo + 1)) continue;
    // Page numbers count from 1 and the list from 0. Numbers outside the document, 0 included,
    // give no page and are skipped, and they do not use up the first-picture flag.
    if (!Report.GetPages()->GetPage(n - 1)) continue;
    TPqPage* page = Report.GetPages()->GetPage(n - 1);
    Render(*page, w, h, first, base + QLatin1Char('-') + SafePictureName(page->GetName()));
    first = false;
  }
}

// Rounds halves up for sizes that are not negative: 397 at 50 percent is 198.5 and becomes 199.
int Scaled(int Size, int Zoom) {
  return static_cast<int>(std::trunc(Zoom * double(Size) / 100 + 0.5));
}

} // namespace

void TPqCustomReportPmm::SaveToMetaFiles(std::vector<std::unique_ptr<TMetafile>>& AMetaArr,
                                         const std::vector<Word>& APageArr, bool vCut, bool IsSave,
                                         int16_t APageNo, int AViewScale, TMergedLabels* Records) {
  AMetaArr.clear();
  // The first metafile follows the ratio of this screen to the one the document was designed on;
  // an unknown screen counts as this one.
  int sw = ScreenWidth(*this), sh = ScreenHeight(*this);
  int oriX = OriScreenX > 0 ? OriScreenX : sw, oriY = OriScreenY > 0 ? OriScreenY : sh;
  // A screen size that cannot be found makes both terms 1, so the ratio below is neutral and never
  // divides by zero.
  if (sw <= 0 || oriX <= 0) sw = oriX = 1;
  if (sh <= 0 || oriY <= 0) sh = oriY = 1;
  // The preview shows the labels on white paper; an export carries the cut lines when asked.
  TRenderContext context =
      TRenderContext::Picture(IsSave ? rtExport : rtPreview, AViewScale, DesignPixelsPerInch(), vCut, false);
  context.Window = TRenderContext::TWindow::Of(*this);
  RenderPictures(*this, APageArr, IsSave, APageNo,
                 [&](TPqPage& Page, int W, int H, bool First, const QString& Name) {
                   auto meta = std::make_unique<TMetafile>();
                   // Only the first picture takes the screen ratio: a sheet 400 wide at 100
                   // percent, designed on a screen of 1280 and shown on one of 1920, becomes 600
                   // wide. The later pictures follow the zoom alone.
                   if (First)
                     meta->SetSize(static_cast<int>(std::trunc(sw * (AViewScale / 100.0 * W) / oriX + 0.5)),
                                   static_cast<int>(std::trunc(sh * (AViewScale / 100.0 * H) / oriY + 0.5)));
                   else
                     meta->SetSize(Scaled(W, AViewScale), Scaled(H, AViewScale));
                   {
                     // The inner block ends the canvas's life before the metafile is saved or
                     // passed on, so nothing is still drawing into it at that point.
                     TMetafileCanvas canvas(*meta);
                     Page.Render(canvas, context, Records);
                   }
                   if (IsSave) meta->SaveToFile(Name + QStringLiteral(".emf"));
                   AMetaArr.push_back(std::move(meta));
                 });
  // After an export the files are the result, so the caller gets an empty list back. Only a call
  // without IsSave hands over metafiles.
  if (IsSave) AMetaArr.clear();
}

void TPqCustomReportPmm::SaveToBitmaps(std::vector<std::unique_ptr<TBitmap>>& ABitmapArr,
                                       const std::vector<Word>& APageArr, bool vCut, bool IsSave,
                                       int16_t APageNo, int AViewScale, TMergedLabels* Records) {
  ABitmapArr.clear();
  TRenderContext context =
      TRenderContext::Picture(IsSave ? rtExport : rtPreview, AViewScale, DesignPixelsPerInch(), vCut, true);
  context.Window = TRenderContext::TWindow::Of(*this);
  RenderPictures(*this, APageArr, IsSave, APageNo,
                 [&](TPqPage& Page, int W, int H, bool, const QString& Name) {
                   const int bw = Scaled(W, AViewScale), bh = Scaled(H, AViewScale);
                   // A document without a stock has size 0, and no bitmap or file is made for its
                   // pages.
                   if (bw <= 0 || bh <= 0) return;
                   auto bmp = std::make_unique<TBitmap>(bw, bh);
                   // Must come before the rendering, which draws on top of this white ground;
                   // areas the page leaves free stay white in the files.
                   bmp->MutableImage().fill(Qt::white);
                   Page.Render(bmp->Canvas(), context, Records);
                   if (IsSave) {
                     // Each exported page is written twice under the same name, once compressed as
                     // .jpeg and once as .bmp.
                     TJPEGImage jpeg;
                     PqSys.Graphics().BitToJpeg(*bmp, jpeg);
                     jpeg.SaveToFile(Name + QStringLiteral(".jpeg"));
                     bmp->SaveToFile(Name + QStringLiteral(".bmp"));
                   }
                   ABitmapArr.push_back(std::move(bmp));
                 });
  ABitmapArr.clear();
}
