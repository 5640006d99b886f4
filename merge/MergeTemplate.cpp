// Building the merge template: the data-linked boxes of the template page brought in line with
// the linked columns, placed by the address-book layout, a loaded sample layout, the index-label
// guides or stacked down the label, with zip-code, zip-code barcode and barcode boxes.
#include "merge/MergeEngine.h"

#include "document/DataWindowLink.h"
#include "document/MainFormLink.h"
#include "document/ReportServices.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "platform/Application.h"
#include "platform/Canvas.h"

#include <QImage>
#include <algorithm>
#include <climits>

namespace {

// Offsets from the label's top-left corner of the address fields in the address-book layout, by
// sheet column; further columns are stacked.
constexpr int AddressFieldTops[6] = {10, 27, 44, 67, 90, 117};
constexpr int AddressFieldLefts[6] = {20, 20, 75, 75, 150, 50};

bool CellText(const TDataWindowLink& Data, int Row, int Column, QString& Text) {
  TMergeCell cell;
  if (!Data.GetCell(Row, Column, cell)) return false;
  Text = cell.DisplayText;
  return true;
}

bool IsTwoDimensional(int BarType) {
  return BarType >= bcCodeAztec_Code && BarType <= bcCodePDF417;
}

// The room between stacked boxes below which they read as one block.
constexpr int MinStackGap = 2;
// A barcode box is not squeezed below this: lower bars stop scanning at the usual widths.
constexpr int MinBarcodeBoxHeight = 30;

void SetFontSize(TdCustomFrame& B, int Points, TFontStyles Style) {
  TFont f = *B.Font;
  f.SetSize(Points);
  f.Style = Style;
  B.ChangeFont(f);
}

// The sample slot of data column Column: an address book's columns are the sample's fields in
// order, its zip-code barcode making none; columns beyond them count on past the sample's end.
int SlotOfColumn(const std::vector<TSampleSlot>& Slots, int Column) {
  int n = 0;
  for (size_t i = 0; i < Slots.size(); ++i) {
    if (Slots[i].Index == QLatin1String("F")) continue;
    if (n++ == Column) return static_cast<int>(i);
  }
  return static_cast<int>(Slots.size()) + Column - n;
}

} // namespace

void TPqMergeEngine::CreateDBCompo(bool OnlyZipbar) {
  TPqPage& T = TemplatePage();
  // 1. The columns the template boxes stand for now.
  oldSelCol.clear();
  bool linked = false;
  for (int i = 0; i < T.Count(); ++i) {
    TPqControl* obj = T.GetObj(i);
    if (!obj->LinkDB) continue;
    if (!obj->IsFrameKind()) {
      linked = true;
    } else if (!obj->IsZipBar) {
      oldSelCol.push_back(obj->DBCol);
      linked = true;
    }
  }
  // 2. Reconcile with the linked columns: -1 for a column whose box stays or went, the column
  //    number for one that needs a box.
  if (!(linked && PaperResize)) {
    if (linked) {
      const bool stopped = FTemplate.Store->StopStore;
      FTemplate.Store->StopStore = true;
      const size_t n = oldSelCol.size();
      for (int16_t v : FReport.SelCol) {
        const size_t m = oldSelCol.size();
        for (size_t j = 0; j < m; ++j) {
          if (oldSelCol[j] == v) {
            oldSelCol[j] = -1;
            break;
          }
          if (j == m - 1) oldSelCol.push_back(v);
        }
      }
      auto stillLinked = [this](int col) {
        return std::find(FReport.SelCol.begin(), FReport.SelCol.end(), col) != FReport.SelCol.end();
      };
      for (size_t j = 0; j < n; ++j) {
        const int col = oldSelCol[j];
        if (col == -1) continue;
        // A second box of a column that stays linked (both sides of an index label) is kept.
        if (!stillLinked(col)) {
          for (int i = T.Count() - 1; i >= 0; --i)
            if (T.GetObj(i)->LinkDB && T.GetObj(i)->DBCol == col) T.DeletePage(i);
        }
        oldSelCol[j] = -1;
      }
      if (oldZipBar != FReport.ZipBar && !FReport.ZipBar) {
        for (int i = T.Count() - 1; i >= 0; --i)
          if (T.GetObj(i)->IsZipBar) {
            T.DeletePage(i);
            break;
          }
      }
      FTemplate.Store->StopStore = stopped;
    } else {
      oldSelCol.assign(FReport.SelCol.begin(), FReport.SelCol.end());
    }
  }
  // 3, 4. New boxes.
  int s = 0;
  auto build = [&](int e, bool isZip, bool isBar) {
    if (!PaperResize) BuildTemplateBox(s, e, isZip, isBar);
  };
  const std::vector<int> columns = oldSelCol;
  for (int e : columns) {
    if (IsSelDirectDB) {
      ++s;
      if (e == -1) continue;
      build(e, false, false);
    } else {
      if (e == -1) continue;
      // The barcode column shows its barcode instead of its text, when there is a barcode.
      if (e + 1 != FReport.BarCol || !FReport.Bar) {
        ++s;
        build(e, false, false);
      }
    }
    if (e + 1 == FReport.ZipCol && FReport.ZipBar) {
      ++s;
      build(e, true, false);
    }
    if (e + 1 == FReport.BarCol && FReport.Bar) {
      ++s;
      build(e, false, true);
    }
  }
  // 5. The data panel switched the zip-code barcode on.
  if (OnlyZipbar && oldZipBar != FReport.ZipBar && FReport.ZipBar && FReport.ZipCol > 0) {
    s = static_cast<int>(FReport.SelCol.size()) + 1;
    build(FReport.ZipCol - 1, true, false);
  }
  // 6. One field on both sides of an index label.
  if (IsDualField && FReport.SelCol.size() == 1 && FReport.SelCol[0] != -1 && IsIndexLabel()) {
    ++s;
    BuildTemplateBox(s, FReport.SelCol[0], false, false);
  }
  // A fresh stack is laid out by what the records need, so no record's text runs into the box
  // under it; boxes the user placed before (a template already linked) stay where they are.
  if (!linked && !PaperResize && !ZipCreateDB && !IsSelDirectDB && !IsDM && !IsIndexLabel() &&
      T.Count() > 0 && !StackLinkedBoxes())
    TellFieldsDoNotFit();
  // 7. Zip-code boxes.
  for (int i = 0; i < T.Count(); ++i) {
    auto* box = dynamic_cast<TdCustomFrame*>(T.GetObj(i));
    if (!box || box->ClassName() != QLatin1String("TSquare")) continue;
    if (box->IndexName.contains(QLatin1String("ZipcodeB"))) {
      box->IsZipcode = true;
    } else if (FReport.ZipCol == 0 || FReport.ZipCol != box->DBCol + 1) {
      box->IsZipcode = false;
    } else if (box->LinkDB) {
      box->IsZipcode = true;
      box->SetZipPanelColor(FReport.ZipPanelColor);
    }
  }
  // 8. Sheet 1 shows the new copies.
  if (FReport.GetPages()->GetPage(0)) {
    FReport.SetPageIndex(0);
    FReport.FormLink().SelectPageTab(0);
    PagesChange(0);
  }
}

void TPqMergeEngine::BuildTemplateBox(int s, int e, bool IsZip, bool IsBar) {
  const TStrings& rows = FReport.DataWindow().FSelRowList();
  if (rows.Count() == 0 || e < 0 || e > 255) return;
  TPqPage& P = TemplatePage();
  struct TFlags {
    TPqCustomReportPmm &A, &B;
    bool LoadA, LoadB, StopA;
    ~TFlags() {
      A.Store->IsLoadSave = LoadA;
      B.Store->IsLoadSave = LoadB;
      A.Store->StopStore = StopA;
    }
  } flags{FTemplate, FReport, FTemplate.Store->IsLoadSave, FReport.Store->IsLoadSave,
          FTemplate.Store->StopStore};
  FTemplate.Store->IsLoadSave = true;
  FTemplate.Store->StopStore = true;
  if (TPqPage* shown = FReport.GetSelectedPage()) {
    P.LabelCodeNumber = shown->LabelCodeNumber;
    if (shown->GetSharedLabelSize())
      P.SetLabelSize(shown->GetSharedLabelSize());
    else
      P.SetLabelSizeDirect(shown->GetLabelSize());
  }
  TIndexLabelSize* stock = P.GetLabelSize();
  const double ppi = FReport.DesignPixelsPerInch();
  const int lh = stock ? Round(stock->GetHeight() * ppi) : 0;
  const int n = static_cast<int>(oldSelCol.size());
  int gap = 25;
  if (lh - 15 * n < 1)
    gap = n > 1 ? (lh - 15) / (n - 1) : 0; // one column on a very low label: no room for a gap
  else
    gap = (lh - 15 * n) / (n + 1);

  TdCustomFrame& B = *NewBox(P);
  const bool isIndex = IsIndexLabel();
  TIndexLabelGeometry g;
  if (isIndex) {
    g = SetIndexLabel();
    B.SetIndexName(QStringLiteral("IndexLabelA") + QString::number(static_cast<long long>(FirstLabel()) + e));
  } else {
    B.SetAlHorzPos(tpqLeftJustify);
    B.SetAlVertPos(tlTop);
  }
  B.SetOnlyName(NewOnlyName());
  double x0 = 0, y0 = 0;
  GetLabelPosition(FReport.FormLink(), 0, 0, 0, 0, x0, y0);
  const int lw = stock ? Round(stock->GetWidth() * ppi) : 0;
  int left = B.Left, top = B.Top, width = lw - 40, height = 15;

  auto stacked = [&] {
    SetFontSize(B, 12, B.Font->Style);
    if (lh - 15 * n < 0) {
      left = Round(5 * (s - 1) + x0);
      top = Round(y0) + (s - 1) * gap;
    } else {
      left = Round(x0 + 20);
      top = Round(s * gap + y0 + 15 * (s - 1));
    }
  };
  if (ZipCreateDB || IsSelDirectDB) {
    if (!IsDM && !IsSelDirectDB) {
      if (e < 6) {
        left = Round(AddressFieldLefts[e] + x0);
        top = Round(AddressFieldTops[e] + y0);
      } else {
        stacked();
      }
      TFont f = *B.Font;
      f.Color = clBlack;
      B.ChangeFont(f);
      QString h;
      if (CellText(FReport.DataWindow(), 0, e, h) && !h.isEmpty()) {
        if (QStringLiteral("주소1, 주소2").contains(h)) {
          SetFontSize(B, 10, 0);
        } else if (QStringLiteral("이름").contains(h) || QStringLiteral("직장명, 직위").contains(h)) {
          height = 20;
          width = Round(stock ? stock->GetWidth() * ppi : 0) - 150;
          SetFontSize(B, 12, fsBold);
        } else if (h == QStringLiteral("우편번호")) {
          width = 180;
          TFont f2 = *B.Font;
          f2.Name = QStringLiteral("Tahoma");
          f2.SetSize(12);
          f2.Style = 0;
          B.ChangeFont(f2);
        }
      }
    } else if (IsDM) {
      B.SetBounds(left, top, width, height);
      ApplySampleSlot(B, IsSelDirectDB ? s - 1 : SlotOfColumn(SampleSlots, e), x0, y0);
      left = B.Left, top = B.Top, width = B.Width, height = B.Height;
    }
  } else if (isIndex && stock) {
    SetFontSize(B, 10, B.Font->Style);
    if (stock->GetOrientation() == pPortrait) {
      top = Round(g.mTopMargin + g.GuideTop);
      left = Round(g.mLeftMargin + g.GuideLeft);
      width = Round(g.mWidth - 2 * g.GuideLeft);
      height = Round(g.GuideHeight);
    } else {
      top = Round((g.mHeight - g.GuideHeight) / 2 + g.mTopMargin);
      left = Round((g.GuideHeight - g.GuideWidth) / 2 + g.mLeftMargin + g.GuideLeft);
      width = Round(g.mHeight - 2 * g.GuideTop);
      height = Round(g.GuideHeight);
      B.SetAngle(270);
    }
  } else {
    stacked();
  }

  B.LinkDB = true;
  B.DBCol = static_cast<Byte>(e);
  {
    bool ok = false;
    const int row = rows[0].trimmed().toInt(&ok);
    B.DBRow = ok && row >= 0 ? row : 0;
  }
  QString cell;
  const bool haveCell = CellText(FReport.DataWindow(), B.DBRow, e, cell);
  if (IsDM) {
    if (FReport.ZipCol == e + 1) {
      B.IsZipcode = true;
      B.SetZipPanelColor(FReport.ZipPanelColor);
      width = 100;
      height = 20;
    }
    if (haveCell && IsZip) {
      B.IsZipBar = true;
      width = 270;
      height = 15;
      // The bars go where the sample has its zip-code barcode, not on the field after the zip code.
      const int slot = SlotOfColumn(SampleSlots, e);
      const auto bars = std::find_if(SampleSlots.begin(), SampleSlots.end(),
                                     [](const TSampleSlot& S) { return S.Index == QLatin1String("F"); });
      if (ZipCreateDB && slot < static_cast<int>(SampleSlots.size()) &&
          SampleSlots[size_t(slot)].Index == QLatin1String("E") && bars != SampleSlots.end()) {
        B.SetBounds(left, top, width, height);
        ApplySampleSlot(B, static_cast<int>(bars - SampleSlots.begin()), x0, y0);
        left = B.Left, top = B.Top, width = B.Width, height = B.Height;
      }
    }
  } else {
    if (FReport.ZipCol == e + 1) {
      B.IsZipcode = true;
      B.SetZipPanelColor(FReport.ZipPanelColor);
      TFont f = *B.Font;
      f.Name = QStringLiteral("Tahoma");
      f.SetSize(12);
      B.ChangeFont(f);
      width = 180;
      height = 20;
    }
    if (haveCell && IsZip) {
      B.IsZipBar = true;
      width = 270;
      height = 15;
      if (ZipCreateDB) {
        left = Round(50 + x0);
        top = Round(117 + y0);
      }
    } else if (haveCell && IsBar) {
      B.IsBarcode = true;
      B.Barcode->SetVisible(true);
      B.Barcode->SetBarCodeType(static_cast<TBarCodeType>(std::clamp(FReport.BarType, 0, int(bcCodePDF417))));
      B.Barcode->SetHumanReadable(FReport.BarText ? poCenter : poNone);
      B.Barcode->SetText(cell);
      width = 120;
      height = 70;
      const bool twoD = IsTwoDimensional(FReport.BarType);
      if (twoD) height = width;
      if (top + height > lh + y0) {
        top = lh > height + 30 ? Round(y0) + lh - (height + 30) : Round(y0) + 15;
        height = std::max(lh - 30, 5);
        if (twoD) width = height;
      }
    }
  }
  B.SetBounds(left, top, width, height);
  B.Right = B.GetRight();
  B.Bottom = B.GetBottom();
  B.Frame->SetVisible(false);
  B.SetTransparent(true);
  B.IndexLeft = left;
  B.IndexTop = top;
}

void TPqMergeEngine::ApplySampleSlot(TdCustomFrame& B, int k, double X0, double Y0) {
  const int l = static_cast<int>(SampleSlots.size());
  if (l == 0 || k < 0) return;
  if (k < l) {
    const TSampleSlot& slot = SampleSlots[k];
    B.ChangeFont(slot.Font);
    B.SetBounds(Round(slot.Left + X0), Round(slot.Top + Y0), slot.Width, slot.Height);
    B.SetAlHorzPos(slot.Align);
  } else {
    // Boxes beyond the sample line up under its last field.
    const TSampleSlot& first = SampleSlots[0];
    B.ChangeFont(first.Font);
    B.SetBounds(Round(first.Left + X0), Round(SampleSlots[l - 1].Top + Y0 + 30.0 * (k - l + 1)), first.Width,
                first.Height);
    B.SetAlHorzPos(first.Align);
  }
}

int TPqMergeEngine::LinkedTextHeight(TdCustomFrame& B) {
  if (B.IsBarcode || B.IsZipBar) return B.Height;
  QImage scratch(1, 1, QImage::Format_RGB32);
  TCanvas measure(&scratch);
  measure.Font = *B.Font;
  int lineHeight = measure.TextHeight(QStringLiteral("가Hg"));
  // A zip-code box draws each digit in a box twice as high as a "Q" is wide, with its outline.
  if (B.IsZipcode) lineHeight = std::max(lineHeight, measure.TextWidth(QStringLiteral("Q")) * 2 + 4);
  const int width = std::max(1, B.Width - 2);
  const bool honor = FReport.HonorCol == B.DBCol + 1 && !FReport.HonorTitle.isEmpty();
  const TStrings& rows = FReport.DataWindow().FSelRowList();
  int most = 1;
  for (int i = 0; i < rows.Count(); ++i) {
    bool ok = false;
    const int row = rows[i].trimmed().toInt(&ok);
    QString text;
    if (!ok || !CellText(FReport.DataWindow(), row, B.DBCol, text)) continue;
    text = text.trimmed();
    if (honor) text += QLatin1Char(' ') + FReport.HonorTitle;
    TStringList split;
    split.SetText(text);
    QStringList lines;
    for (int k = 0; k < split.Count(); ++k)
      lines.append(split[k]);
    if (lines.isEmpty()) continue;
    // Only a line wider than the box can wrap: most records are measured once.
    if (std::any_of(lines.begin(), lines.end(),
                    [&](const QString& l) { return measure.TextWidth(l) > width; }))
      WrapFrameLines(lines, width, [&measure](const QString& l) { return measure.TextWidth(l); });
    most = std::max(most, static_cast<int>(lines.size()));
  }
  return std::max(15, most * lineHeight + 2);
}

bool TPqMergeEngine::StackLinkedBoxes() {
  TPqPage& T = TemplatePage();
  TIndexLabelSize* stock = T.GetLabelSize();
  if (!stock) return true;
  const double ppi = FReport.DesignPixelsPerInch();
  const int lh = Round(stock->GetHeight() * ppi);
  double x0 = 0, y0 = 0;
  GetLabelPosition(FReport.FormLink(), 0, 0, 0, 0, x0, y0);
  std::vector<TdCustomFrame*> boxes;
  for (int i = 0; i < T.Count(); ++i)
    if (auto* f = dynamic_cast<TdCustomFrame*>(T.GetObj(i)); f && f->LinkDB) boxes.push_back(f);
  // In the template's order, which is the order the columns were linked in.
  if (boxes.empty()) return true;
  std::vector<int> heights;
  int fixed = 0, bars = 0, barsWanted = 0;
  for (TdCustomFrame* b : boxes) {
    const int h = b->IsBarcode ? std::max(b->Height, MinBarcodeBoxHeight) : LinkedTextHeight(*b);
    heights.push_back(h);
    if (b->IsBarcode) {
      ++bars;
      barsWanted += h;
    } else {
      fixed += h;
    }
  }
  const int n = static_cast<int>(boxes.size());
  bool fits = true;
  int gap = 0;
  if (fixed + barsWanted + (n + 1) * MinStackGap <= lh) {
    gap = (lh - fixed - barsWanted) / (n + 1);
  } else {
    // Barcodes give up height first, down to what still scans.
    const int room = bars > 0 ? (lh - fixed - (n + 1) * MinStackGap) / bars : 0;
    gap = MinStackGap;
    if (bars == 0 || room < MinBarcodeBoxHeight) {
      fits = false;
      gap = 0;
    }
    for (int i = 0; i < n; ++i)
      if (boxes[i]->IsBarcode) heights[i] = std::max(MinBarcodeBoxHeight, std::min(heights[i], room));
  }
  const int labelTop = Round(y0);
  int top = labelTop + gap;
  for (int i = 0; i < n; ++i) {
    TdCustomFrame& b = *boxes[i];
    int height = heights[i];
    // Past the label's foot the box is pulled back in: overlapping is better than printing on the
    // next label, and the user has been told.
    int at = std::min(top, labelTop + lh - height);
    if (at < labelTop) {
      at = labelTop;
      height = std::min(height, lh);
    }
    int width = b.Width;
    if (b.IsBarcode && IsTwoDimensional(b.Barcode->GetBarCodeType())) width = height;
    b.SetBounds(b.Left, at, width, height);
    b.Right = b.GetRight();
    b.Bottom = b.GetBottom();
    b.IndexLeft = b.Left;
    b.IndexTop = at;
    top += heights[i] + gap;
  }
  return fits;
}

void TPqMergeEngine::FitBarcodeBox(TdCustomFrame& B) {
  // The size a barcode box is built with: a box made for one line of text holds no readable bars.
  const bool twoD = IsTwoDimensional(B.Barcode->GetBarCodeType());
  const int width = twoD ? 70 : std::max(B.Width, 120);
  B.SetBounds(B.Left, B.Top, width, 70);
  B.Right = B.GetRight();
  B.Bottom = B.GetBottom();
}

void TPqMergeEngine::TellFieldsDoNotFit() {
  FReport.FormLink().MessageBox(
      Tr("연결한 항목이 라벨 한 칸에 다 들어가지 않습니다. 연결할 열을 줄이거나 글꼴을 작게 하십시오.",
         "The linked fields do not all fit on one label. Link fewer columns or use a smaller font."),
      Tr("데이터 연결", "Link data"), MB_OK | MB_ICONWARNING);
}

void TPqMergeEngine::StackLinkedBoxesOrTell() {
  if (!StackLinkedBoxes()) TellFieldsDoNotFit();
}

bool TPqMergeEngine::LinkedBoxesCollide() {
  TPqPage& T = TemplatePage();
  TIndexLabelSize* stock = T.GetLabelSize();
  double x0 = 0, y0 = 0;
  GetLabelPosition(FReport.FormLink(), 0, 0, 0, 0, x0, y0);
  const int foot = stock ? Round(y0) + Round(stock->GetHeight() * FReport.DesignPixelsPerInch()) : INT_MAX;
  std::vector<TdCustomFrame*> boxes;
  for (int i = 0; i < T.Count(); ++i)
    if (auto* f = dynamic_cast<TdCustomFrame*>(T.GetObj(i)); f && f->LinkDB) boxes.push_back(f);
  // A text runs below its box when its records need more lines than the box holds.
  std::vector<int> heights;
  for (TdCustomFrame* b : boxes)
    heights.push_back(std::max(b->Height, LinkedTextHeight(*b)));
  for (size_t i = 0; i < boxes.size(); ++i) {
    const TdCustomFrame& a = *boxes[i];
    if (a.Top + heights[i] > foot) return true;
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const TdCustomFrame& b = *boxes[j];
      if (a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + heights[j] &&
          b.Top < a.Top + heights[i])
        return true;
    }
  }
  return false;
}
