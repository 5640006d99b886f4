#include "job/LabelFill.h"

#include "base/PqSysUtils.h"
#include "document/EditScope.h"
#include "document/ReportServices.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/Frame.h"
#include "document/objects/ObjectPage.h"
#include "document/objects/TextCellDrawing.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/Gesture.h"
#include "job/LabelJob.h"
#include "job/WizardRunExtras.h"
#include "platform/Jpeg.h"
#include "platform/Pictures.h"
#include "shapes/BoxShapes.h"
#include "tables/DrawGrid.h"

#include <algorithm>
#include <cmath>

int WizardLayerGap(int LabelHeight, int Layers, int LayerHeight) {
  const int n = std::max(1, Layers);
  if (LabelHeight - n * LayerHeight > 0) return (LabelHeight - n * LayerHeight) / (n + 1);
  if (n == 1) return 0;
  return (LabelHeight - LayerHeight) / (n - 1);
}

TWizardPictureSize WizardPictureSize(int PictureWidth, int PictureHeight, int LabelWidth, int LabelHeight,
                                     const QString& ImageTimes) {
  TWizardPictureSize s;
  if (PictureWidth <= 0 || PictureHeight <= 0 || LabelWidth <= 0 || LabelHeight <= 0) return s;
  s.Width = std::min(PictureWidth, LabelWidth);
  s.Height = Round(double(s.Width) * PictureHeight / PictureWidth);
  if (s.Height > LabelHeight) {
    s.Height = LabelHeight;
    s.Width = Round(double(s.Height) * PictureWidth / PictureHeight);
  }
  bool ok = false;
  const double factor = ImageTimes.trimmed().toDouble(&ok);
  if (ok && factor > 0) {
    s.BitmapWidth = std::max(1, Round(s.Width * factor));
    s.BitmapHeight = std::max(1, Round(s.Height * factor));
  } else {
    s.BitmapWidth = 2 * s.Width;
    s.BitmapHeight = 2 * s.Height;
  }
  return s;
}

TLabelRun::TLabelRun(TLabelJob& Job) : FJob(Job), FExtras(std::make_shared<TWizardRunExtras>()) {
  TPqCustomReportPmm* shown = Job.Shown();
  if (!shown || !shown->Store) return;
  FTemplatePage = Job.TemplatePage();
  FExtras->Before(FTemplatePage, *shown->GetPages(), shown->FromLabel);
  FGesture = std::make_unique<TGesture>(Job);
  // The gesture's group, named so that its first entry can be found when the run closes.
  FGroup = shown->Store->BeginGroup();
}

TLabelRun::~TLabelRun() {
  Close();
}

void TLabelRun::Made() {
  if (FGesture) FGesture->Changed();
}

TPqStoreMgr* TLabelRun::Close() {
  if (FClosed || !FGesture) return nullptr;
  FClosed = true;
  TPqCustomReportPmm& shown = *FJob.Shown();
  shown.Store->EndGroup();
  TPqStoreMgr* first = shown.Store->FirstOfGroup(FGroup);
  if (first) {
    // A template the run replaced holds none of the run's copies.
    FExtras->After(FTemplatePage == FJob.TemplatePage() ? FTemplatePage : nullptr, *shown.GetPages());
    FExtras->FromLabelAfter = shown.FromLabel;
    first->AroundGroup = [job = &FJob, extras = FExtras](bool IsUndo) { job->RestoreRun(*extras, IsUndo); };
  }
  FGesture.reset();
  return first;
}

TFilled TLabelJob::FillLabels(const TLabelFill& Fill, TLabelRepeat& Repeat) {
  if (!FShown) return {};
  TPqCustomReportPmm& doc = *FShown;
  TPqPage* pageH = doc.GetSelectedPage();
  const TIndexLabelSize* stock = pageH ? pageH->GetLabelSize() : nullptr;
  if (!stock) return {};
  const int pageIndex = doc.GetPageIndex();
  const double ppi = doc.DesignPixelsPerInch();
  const int labelW = Round(ppi * stock->GetWidth()), labelH = Round(ppi * stock->GetHeight());
  double x0 = 0, y0 = 0;
  LabelCellPosition(&doc, 0, 0, 0, 0, x0, y0);
  const QString stamp = NewOnlyName(&doc);
  int made = 0;
  TLabelRun run(*this);

  // One template box of layer Index of Count on the shown sheet, in its first label.
  auto build = [&](int Index, int Count, int LayerHeight, bool Rich, int Lines) {
    TEditScope building(doc, TEditMode::Build);
    const int gap = WizardLayerGap(labelH, Count, LayerHeight);
    auto* box = new TSquare(pageH);
    pageH->AddObject(box);
    box->SetDiagram(pageH);
    if (const TIndexLabelGeometry* g = Fill.IndexGuide ? &*Fill.IndexGuide : nullptr) {
      // Index labels take their text in the guide area of the stock.
      TFont f = *box->Font;
      f.SetSize(10);
      box->ChangeFont(f);
      if (stock->GetOrientation() == pPortrait) {
        box->SetBounds(Round(g->mLeftMargin + g->GuideLeft), Round(g->mTopMargin + g->GuideTop),
                       std::max(5, Round(g->mWidth - 2 * g->GuideLeft)), std::max(5, Round(g->GuideHeight)));
      } else {
        box->SetBounds(Round((g->GuideHeight - g->GuideWidth) / 2 + g->mLeftMargin + g->GuideLeft),
                       Round((g->mHeight - g->GuideHeight) / 2 + g->mTopMargin),
                       std::max(5, Round(g->mHeight - 2 * g->GuideTop)), std::max(5, Round(g->GuideHeight)));
        box->SetAngle(270);
      }
    } else {
      box->SetAlHorzPos(tpqLeftJustify);
      box->SetAlVertPos(tlTop);
      int left, top;
      if (labelH < 15 * std::max(1, Count)) {
        left = Round(x0 + 5 * Index);
        top = Round(y0) + Index * gap;
      } else {
        left = Round(x0 + 20);
        top = Round(double(LayerHeight) * Index + (Index + 1) * gap + y0);
      }
      // A layer of several lines is as high as its lines.
      box->SetBounds(left, top, std::max(5, labelW - 40),
                     std::max(5, (Rich ? 15 : LayerHeight) * std::max(1, Lines)));
    }
    box->SetOnlyName(stamp + ColumnLetters(Index));
    box->IndexLeft = box->Left;
    box->IndexTop = box->Top;
    box->LinkDB = false;
    box->Frame->SetVisible(false);
    box->SetTransparent(true);
    return box;
  };
  // Repeats a template over the run's labels and takes the template away.
  auto repeat = [&](TPqControl* Template) {
    const bool ok = Repeat.CopyToLabels(*Template, Fill.FromLabel, Fill.EndLabel);
    TEditScope quiet(doc, TEditMode::Quiet);
    doc.SetPageIndex(pageIndex);
    pageH->DeleteSelected(Template);
    pageH->Remove(Template);
    made += ok;
  };
  auto placed = [](TdCustomFrame& Box) {
    Box.IndexLeft = Box.Left;
    Box.IndexTop = Box.Top;
  };

  switch (Fill.Kind) {
  case TLabelFill::Text:
  case TLabelFill::RichText: {
    const bool rich = Fill.Kind == TLabelFill::RichText;
    const int fh = Fill.LayerHeight;
    const int n = int(Fill.Layers.size());
    for (int i = 0; i < n; ++i) {
      const QString& layer = Fill.Layers[i];
      TSquare* box = build(i, n, fh, rich, rich ? 1 : int(layer.count(u'\n')) + 1);
      {
        TEditScope quiet(doc, TEditMode::Quiet);
        box->FirstTextCell()->SetText(layer);
        if (!rich) {
          TFont f = *box->Font;
          f.Name = Fill.FontName;
          f.Height = -fh;
          f.Style = Fill.FontStyle;
          f.Color = Fill.FontColor;
          box->ChangeFont(f);
          box->SetAlHorzPos(Fill.Align == 1 ? tpqCenter : Fill.Align == 2 ? tpqRightJustify : tpqLeftJustify);
        }
      }
      repeat(box);
    }
    break;
  }
  case TLabelFill::Picture: {
    if (!Fill.Image || !Fill.Image->Graphic()) break;
    const TPicture& picture = *Fill.Image;
    TSquare* box = build(0, 1, labelH, false, 1);
    TJPEGImage jpeg;
    {
      TEditScope quiet(doc, TEditMode::Quiet);
      if (!Fill.Icon) {
        const TWizardPictureSize size =
            WizardPictureSize(picture.Width(), picture.Height(), labelW, labelH, Fill.ImageTimes);
        int left = Round(x0), width = size.Width, height = size.Height,
            top = Round(y0) + (labelH - size.Height) / 2;
        if (Fill.Place == TLabelFill::Centre) left = Round(x0) + (labelW - size.Width) / 2;
        if (Fill.Place == TLabelFill::Right) left = Round(x0) + labelW - size.Width;
        if (Fill.Place == TLabelFill::Whole) {
          width = labelW;
          height = labelH;
          top = Round(y0);
        }
        box->SetBounds(left, top, std::max(5, width), std::max(5, height));
        TBitmap bitmap(std::max(1, size.BitmapWidth), std::max(1, size.BitmapHeight));
        bitmap.Canvas().StretchDraw(TRect(0, 0, bitmap.Width(), bitmap.Height()), *picture.Graphic());
        PqSys.Graphics().BitToJpeg(bitmap, jpeg, TPoint(bitmap.Width(), bitmap.Height()));
      } else {
        PqSys.Graphics().PictureToJpeg(picture, jpeg);
      }
      placed(*box);
      box->GetPicture()->Assign(&jpeg);
    }
    repeat(box);
    break;
  }
  case TLabelFill::Numbers: {
    TSquare* box = build(0, 1, labelH, false, 1);
    {
      TEditScope quiet(doc, TEditMode::Quiet);
      const int width = Round(labelW * 70 / 100.0), height = Round(labelH * 70 / 100.0);
      box->SetBounds(Round((labelW - width) / 2.0), Round((labelH - height) / 2.0), width, height);
      placed(*box);
      box->Barcode->SetBarCodeType(Fill.NumbersBarcode);
      ApplyNumbering(Fill.Numbering, *box);
      TFont f = *box->Font;
      if (Fill.Numbering.Barcodes) {
        f.Name = QStringLiteral("Tahoma");
        f.SetSize(9);
        f.Style = 0;
      } else {
        f.Name = Fill.NumbersFont;
        if (Fill.NumbersSize > 0) f.SetSize(Fill.NumbersSize);
      }
      box->ChangeFont(f);
    }
    const bool numbered = NumberLabels(
        *box, false, [&Repeat](int Done, int Total) { return Repeat.SheetsProgress(Done, Total); });
    TEditScope quiet(doc, TEditMode::Quiet);
    doc.SetPageIndex(pageIndex);
    if (pageH->IndexOf(box) >= 0) {
      pageH->DeleteSelected(box);
      pageH->Remove(box);
    }
    if (numbered) {
      ++made;
      run.Made();
    }
    break;
  }
  case TLabelFill::Barcode: {
    TSquare* box = build(0, 1, labelH, false, 1);
    {
      TEditScope quiet(doc, TEditMode::Quiet);
      TFont f = *box->Font;
      f.Name = QStringLiteral("Tahoma");
      f.SetSize(9);
      f.Style = 0;
      box->ChangeFont(f);
      TDBarcode& b = *box->Barcode;
      b.SetBarCodeType(Fill.BarcodeType);
      b.SetChecksum(Fill.Checksum);
      b.SetText(Fill.BarcodeText);
      b.SetHumanReadable(Fill.HumanReadable ? poCenter : poNone);
      b.SetRatio(Fill.Ratio);
      b.SetVisible(true);
      const int width = Round(labelW * 70 / 100.0), height = Round(labelH * 70 / 100.0);
      box->SetBounds(Round((labelW - width) / 2.0 + x0), Round((labelH - height) / 2.0 + y0), width, height);
      placed(*box);
    }
    repeat(box);
    break;
  }
  case TLabelFill::Table: {
    const int c = Fill.Columns, r = Fill.Rows;
    // The table's place inside a label and its size.
    double insetX = 0, insetY = 0;
    int width = 0, height = 0;
    TPqAlignment h = tpqCenter;
    TTextLayout v = tlCenter;
    if (Fill.FixedCells) {
      // The label in tenths of a millimetre, as the cell sizes were limited by.
      const int labW = Round(2.54 * stock->GetWidth() * 100), labH = Round(2.54 * stock->GetHeight() * 100);
      const double cw = Fill.CellWidth, ch = Fill.CellHeight;
      const double ppmm = ppi / 25.4;
      insetX = (labW - c * cw * 10) / 2 * ppmm / 10;
      insetY = (labH - r * ch * 10) / 2 * ppmm / 10;
      width = Round(c * cw * ppmm);
      height = Round(r * ch * ppmm);
      h = Fill.CellAlign == 0 ? tpqLeftJustify : Fill.CellAlign == 2 ? tpqRightJustify : tpqCenter;
      v = static_cast<TTextLayout>(std::clamp(Fill.CellLayout, 0, 2));
    } else {
      const double q = Fill.Inset * ppi / 25.4;
      if (labelW - 2 * q <= 10 || labelH - 2 * q <= 10) return {TFillResult::NoRoomForTable, run.Close()};
      insetX = insetY = q;
      width = Round(labelW - 2 * q);
      height = Round(labelH - 2 * q);
    }
    // One table in the sheet's first label, repeated as linked copies like every other kind.
    TDrawGrid* g = nullptr;
    {
      TEditScope quiet(doc, TEditMode::Quiet);
      g = TDrawGrid::CreateDrawGrid(pageH, Round(x0 + insetX), Round(y0 + insetY), width, height, r, c, h, v);
    }
    if (!g) break;
    repeat(g);
    doc.SetPageIndex(pageIndex);
    pageH->IsSelPageChange = true;
    break;
  }
  }
  if (made > 0) run.Made();
  TPqStoreMgr* first = run.Close();
  return {made > 0 ? TFillResult::Filled : TFillResult::Nothing, first};
}
