// Building the merge template: the data-linked boxes of the template page brought in line with
// the linked columns, placed by the address-book layout, a loaded sample layout, the index-label
// guides or stacked down the label, with zip-code, zip-code barcode and barcode boxes.
#include "merge/MergeEngine.h"

#include "base/ValueStream.h"
#include "document/DataWindowLink.h"
#include "document/EditScope.h"
#include "document/LabelCells.h"
#include "document/MainFormLink.h"
#include "document/ReadLimits.h"
#include "document/Render.h"
#include "document/ReportServices.h"
#include "document/frames/Frame.h"
#include "document/frames/FrameLines.h"
#include "document/pages/ObjectRecord.h"
#include "document/pages/Pages.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/PlainTextHeight.h"
#include "platform/RichText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// Offsets from the label's top-left corner of the address fields in the address-book layout, by
// sheet column; further columns are stacked.
constexpr int AddressFieldTops[6] = {10, 27, 44, 67, 90, 117};
constexpr int AddressFieldLefts[6] = {20, 20, 75, 75, 150, 50};

bool CellText(const TMergeSource& Data, int Row, int Column, QString& Text) {
  return Data.GetDisplayText(Row, Column, Text);
}

// A cell's lines as a string list reads them: broken at CR LF, CR or LF, without an empty last line.
QStringList CellLines(const QString& Text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(Text.mid(start, i - start));
    if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < Text.size()) lines.append(start == 0 ? Text : Text.mid(start));
  return lines;
}

bool IsTwoDimensional(int BarType) {
  return BarType >= bcCodeAztec_Code && BarType <= bcCodePDF417;
}

// The room between stacked boxes below which they read as one block.
constexpr int MinStackGap = 2;
// A barcode box is not squeezed below this: lower bars stop scanning at the usual widths.
constexpr int MinBarcodeBoxHeight = 30;
// Fields are made smaller down to this size to fit on a label; below it they are hard to read.
constexpr int MinFieldFontSize = 7;
// A text box is not narrowed below this to stay on its label: it moves left instead.
constexpr int MinTextBoxWidth = 40;
// The room kept between a field and its label's edge.
constexpr int LabelInset = 2;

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

void TPqMergeEngine::CreateDBCompo(bool OnlyZipbar, TLinkFrom From) {
  TPqPage& T = TemplatePage();
  const bool addressBook = From == TLinkFrom::AddressBook, wizardBook = From == TLinkFrom::WizardWorkbook;
  // The address book takes the labels over with its own fields: an earlier link's boxes would
  // keep their places, fonts and columns among them.
  if (addressBook) {
    TEditScope quiet(FTemplate, TEditMode::Quiet);
    for (int i = T.Count() - 1; i >= 0; --i)
      if (T.GetObj(i)->LinkDB) T.DeletePage(i);
  }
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
  if (linked) {
    TEditScope quiet(FTemplate, TEditMode::Quiet);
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
  } else {
    oldSelCol.assign(FReport.SelCol.begin(), FReport.SelCol.end());
  }
  // 3, 4. New boxes.
  int s = 0;
  auto build = [&](int e, bool isZip, bool isBar) { BuildTemplateBox(s, e, isZip, isBar, From); };
  const std::vector<int> columns = oldSelCol;
  for (int e : columns) {
    if (wizardBook) {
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
    BuildTemplateBox(s, FReport.SelCol[0], false, false, From);
  }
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
  // A fresh stack is laid out by what the records need, so no record's text runs into the box
  // under it. The fixed layouts of the address book, the wizard and samples keep their places
  // unless a record runs into the next field or off the label; boxes the user placed before (a
  // template already linked) stay where they are.
  const bool ownLayout = addressBook || wizardBook || IsDM;
  if (!IsIndexLabel() && T.Count() > 0 && (ownLayout || !linked)) {
    // Address objects the address insertion put on the labels (a sender) stay where they are: the
    // fields go below them.
    struct TKeepOff {
      int& Band;
      ~TKeepOff() { Band = 0; }
    } keepOff{FAddressBand = AddressObjectsBand()};
    if (ownLayout)
      FitLinkedBoxesOrTell();
    else
      StackLinkedBoxesOrTell();
  }
  // 8. Sheet 1 shows the new copies.
  if (FReport.GetPages()->GetPage(0)) {
    FReport.SetPageIndex(0);
    FReport.FormLink().SelectPageTab(0);
    PagesChange(0);
  }
}

void TPqMergeEngine::BuildTemplateBox(int s, int e, bool IsZip, bool IsBar, TLinkFrom From) {
  const bool addressBook = From == TLinkFrom::AddressBook, wizardBook = From == TLinkFrom::WizardWorkbook;
  const TStrings& rows = FReport.MergeSource().FSelRowList();
  if (rows.Count() == 0 || e < 0 || e > 255) return;
  TPqPage& P = TemplatePage();
  // Whatever the new box's setters turn on the shown document comes back as it was.
  TEditScope keepShown(FReport, TEditMode::Keep);
  TEditScope build(FTemplate, TEditMode::Build);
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
  B.SetOnlyName(NewOnlyName(&FReport));
  double x0 = 0, y0 = 0;
  LabelCellPosition(&FReport, 0, 0, 0, 0, x0, y0);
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
  if (addressBook || wizardBook) {
    if (!IsDM && !wizardBook) {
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
      if (CellText(FReport.MergeSource(), 0, e, h) && !h.isEmpty()) {
        // The English address book names its fields in English.
        auto within = [&h](const QString& Korean, const QString& English) {
          return Korean.contains(h) || English.contains(h, Qt::CaseInsensitive);
        };
        if (within(QStringLiteral("주소1, 주소2"), QStringLiteral("Address1, Address2"))) {
          SetFontSize(B, 10, 0);
        } else if (within(QStringLiteral("이름"), QStringLiteral("Name")) ||
                   within(QStringLiteral("직장명, 직위"), QStringLiteral("Company, Work, Position"))) {
          height = 20;
          width = Round(stock ? stock->GetWidth() * ppi : 0) - 150;
          SetFontSize(B, 12, fsBold);
        } else if (h == QStringLiteral("우편번호") ||
                   h.compare(QLatin1String("Zipcode"), Qt::CaseInsensitive) == 0) {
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
      ApplySampleSlot(B, wizardBook ? s - 1 : SlotOfColumn(SampleSlots, e), x0, y0);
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
  const bool haveCell = CellText(FReport.MergeSource(), B.DBRow, e, cell);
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
      if (addressBook && slot < static_cast<int>(SampleSlots.size()) &&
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
      if (addressBook) {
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

namespace {

// A font as the canvas tells fonts apart, with the extra space it puts after each letter.
using TMeasureFontKey = std::tuple<QString, int, int, int, int, int>;

TMeasureFontKey MeasureFontKey(const TFont& Font, int CharExtra) {
  return {Font.Name, Font.Height, int(Font.Style), int(Font.Stretch), int(Font.Pitch), CharExtra};
}

// Lines longer than this are first measured by their beginning.
constexpr qsizetype LongLine = 4096;

// Letters of the Latin blocks and Hangul syllables, each measured once in one font. Shaping
// neither reorders them nor, the canvas not kerning, moves them closer, so a line is as wide as
// its letters' exact advances give, give or take the rounding of each and the ligatures a Latin
// font may join (fi, ffl): a quarter pixel a Latin letter covers that, a sixteenth the rounding of
// a sign's, and a pixel the rounding of the whole. A Hangul syllable is a glyph of its own whatever stands
// beside it, its advance the same in a line as alone: only the rounding of the whole is left to cover, and
// lines of Hangul are then settled by their letters as Latin ones are. Anything else (jamo, marks, controls
// such as tabs) is measured whole.
//
// Digits, signs and blanks belong to no script: they are set in the font of the letters before
// them (of the first letters after them at a line's start), and beside Hangul that may be another
// font than the Latin letters', of other widths. Each is measured alone and after either.
class TLetterWidths {
public:
  explicit TLetterWidths(TCanvas& Canvas)
      : FExact(Canvas.RealizedFont()), FStretch(Canvas.Font.StretchFactor()),
        FExtra(Canvas.GetTextCharacterExtra()) {
    for (auto& widths : FAdvance)
      widths.fill(-1);
    FJoined.fill(-1);
  }
  // -1 when Text surely fits in Width, 1 when it surely does not, 0 when only shaping it tells.
  int Against(QStringView Text, int Width) {
    // The script the signs at the start take: the first letters'.
    TScript script = TScript::None;
    for (QChar c : Text) {
      const char16_t u = c.unicode();
      if (u >= FirstSyllable && u <= LastSyllable) {
        script = TScript::Hangul;
        break;
      }
      if (u < FAdvance[0].size() && Letter(u)) {
        script = TScript::Latin;
        break;
      }
    }
    // Where no letters are joined, a line is as wide as its advances summed and rounded, extras
    // aside, as the canvas measures it unstretched.
    bool exact = FStretch == 1;
    double sum = 0, slack = 1, extras = 0;
    char16_t before = 0;
    for (QChar c : Text) {
      const char16_t u = c.unicode();
      exact = exact && (u >= FirstSyllable || u < 0x7F) && !Joined(before, u);
      before = u;
      double* advance = nullptr;
      if (u >= FirstSyllable && u <= LastSyllable) {
        script = TScript::Hangul;
        advance = Syllable(u);
      } else if (u >= 0x20 && (u < 0x7F || u >= 0xA0) && u < FAdvance[0].size()) {
        if (Letter(u)) script = TScript::Latin;
        advance = &FAdvance[Letter(u) ? size_t(TScript::None) : size_t(script)][u];
        if (*advance < 0) *advance = Measure(u, Letter(u) ? TScript::None : script);
      }
      if (!advance) return 0;
      if (*advance < 0) *advance = FExact.horizontalAdvance(c) * FStretch;
      sum += *advance;
      extras += FExtra;
      slack += u >= FirstSyllable ? 1.0 / 64 : Letter(u) ? 0.25 : 1.0 / 16;
    }
    if (exact) return std::floor(sum + 0.5) + extras <= Width ? -1 : 1;
    sum += extras;
    return sum + slack <= Width ? -1 : sum - slack > Width ? 1 : 0;
  }

private:
  enum class TScript { None, Latin, Hangul };
  static constexpr char16_t FirstSyllable = 0xAC00, LastSyllable = 0xD7A3;
  static bool Letter(char16_t U) { return QChar::script(U) == QChar::Script_Latin; }
  // The advance of a sign after a letter of that script: what the pair measures past the letter.
  double Measure(char16_t U, TScript After) {
    const QChar c(U);
    double w = FExact.horizontalAdvance(c);
    if (After != TScript::None) {
      const QChar letter = After == TScript::Hangul ? QChar(u'가') : QChar(u'n');
      w = FExact.horizontalAdvance(QString(letter) + c) - FExact.horizontalAdvance(letter);
    }
    return w * FStretch;
  }
  // Whether a font joins two ASCII letters into one glyph (fi): the pair is then not as wide as
  // its letters.
  bool Joined(char16_t A, char16_t B) {
    const auto letter = [](char16_t U) { return (U >= u'A' && U <= u'Z') || (U >= u'a' && U <= u'z'); };
    if (!letter(A) || !letter(B)) return false;
    int8_t& joined = FJoined[size_t(A - u'A') * JoinedSpan + size_t(B - u'A')];
    if (joined < 0)
      joined = FExact.horizontalAdvance(QString{QChar(A)} + QChar(B)) !=
               FExact.horizontalAdvance(QChar(A)) + FExact.horizontalAdvance(QChar(B));
    return joined != 0;
  }
  double* Syllable(char16_t U) {
    // Most fonts a label is set in lack Hangul and borrow it from another: the syllables are
    // measured through the same fallback the shaping takes, each once.
    if (FSyllables.empty()) FSyllables.assign(LastSyllable - FirstSyllable + 1, -1);
    return &FSyllables[U - FirstSyllable];
  }
  QFontMetricsF FExact;
  double FStretch, FExtra;
  // By the script of the letters before: letters themselves are kept with no script.
  std::array<std::array<double, 0x250>, 3> FAdvance;
  std::vector<double> FSyllables;
  static constexpr size_t JoinedSpan = u'z' - u'A' + 1;
  std::array<int8_t, JoinedSpan * JoinedSpan> FJoined;
};

// The drawn layout of a paragraph (a QTextLayout breaking at word boundaries, else anywhere) told
// without shaping it: an upper bound on its height, from its letters' advances and the break
// opportunities the layout uses. Tallying each record's layout cost more than everything else a
// link does; only the records whose bound could raise the box's height are then laid out.
//
// The bound stands on two things. The layout breaks greedily: a line takes every word that fits
// after it, or, when its first word alone is too wide, every letter that fits. And every stretch
// is estimated at least as wide as the layout finds it. A greedy fill with the same break
// opportunities over such estimates never gets ahead of the layout's own lines, so it counts at
// least as many. The paragraphs taken are plain Latin and Hangul, the letters whose advances are
// known one by one: anything else returns no bound.
class TLaidOutLines {
public:
  explicit TLaidOutLines(const TFont& Font) {
    FDevice.setDotsPerMeterX(qRound(96 / 0.0254));
    FDevice.setDotsPerMeterY(qRound(96 / 0.0254));
    QFont font;
    font.setFamilies(QStringList{Font.Name});
    font.setPointSizeF(std::max(1, Font.GetSize()));
    font.setWeight(Font.HasStyle(fsBold) ? QFont::Bold : QFont::Normal);
    font.setItalic(Font.HasStyle(fsItalic));
    font.setUnderline(Font.HasStyle(fsUnderline));
    font.setStrikeOut(Font.HasStyle(fsStrikeOut));
    FFont = QFont(font, &FDevice);
    FMetrics.emplace(FFont);
    FLatin.fill(-1);
    FPairs.fill(std::numeric_limits<float>::quiet_NaN());
    // The lines of a paragraph are at most as high as one that holds every font its letters take.
    QString latin;
    for (char16_t u = FirstLatin; u <= LastLatin; ++u)
      latin += QChar(u);
    LineHeights(latin, FLatinLine, FLatinLast);
    LineHeights(latin + QStringLiteral("가나다힣뷁똠"), FHangulLine, FHangulLast);
  }

  // A height, in units of 96 per inch, that the layout of these paragraphs at Width does not
  // exceed; an infinite one when a paragraph holds other letters or is too long to be laid out
  // whole.
  double MostHeight(const QStringList& Paragraphs, int Width) {
    qsizetype lines = 0;
    bool hangul = false;
    for (const QString& p : Paragraphs) {
      const qsizetype n = MostLines(p, Width, hangul);
      if (n < 0) return std::numeric_limits<double>::infinity();
      lines += n;
    }
    lines = std::max<qsizetype>(lines, 1);
    return double(lines - 1) * (hangul ? FHangulLine : FLatinLine) + (hangul ? FHangulLast : FLatinLast);
  }

private:
  static constexpr char16_t FirstLatin = 0x20, LastLatin = 0x7E, FirstSyllable = 0xAC00,
                            LastSyllable = 0xD7A3;
  static constexpr size_t LatinCount = LastLatin - FirstLatin + 1;
  // Each advance is rounded on its own in the layout; a little more covers what a Latin font
  // joins over three letters (ffi), which pairs do not show.
  static constexpr double LetterSlack = 1.0 / 16, LineSlack = 1;

  void LineHeights(const QString& Sample, double& Line, double& Last) {
    QTextLayout layout(Sample, FFont, &FDevice);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(1e6);
    layout.endLayout();
    Line = line.height();
    Last = line.ascent() + line.descent();
  }

  // The advance of a letter, and how far its ink reaches past it (into the room of the next).
  double Advance(char16_t U) {
    double* slot = nullptr;
    if (U >= FirstLatin && U <= LastLatin) {
      slot = &FLatin[U - FirstLatin];
    } else {
      if (FSyllables.empty()) FSyllables.assign(LastSyllable - FirstSyllable + 1, -1);
      slot = &FSyllables[U - FirstSyllable];
    }
    if (*slot < 0) {
      *slot = FMetrics->horizontalAdvance(QChar(U));
      FOverhang = std::max(FOverhang, -FMetrics->rightBearing(QChar(U)));
      // Digits, signs and blanks belong to no script: beside Hangul they are set in the font the
      // Hangul takes, which may be another than the Latin letters'.
      if (Latin(U) && !QChar(U).isLetter())
        for (const QChar h : {QChar(u'가'), QChar(u'힣')})
          *slot = std::max(*slot, FMetrics->horizontalAdvance(Chars({h, QChar(U)})) - Advance(h.unicode()));
    }
    return *slot;
  }
  // What the font's kerning adds to a pair of Latin letters. What it takes away is left: the
  // letters it joins (ffi) are not narrower by the sum of their pairs.
  double Pair(char16_t A, char16_t B) {
    float& k = FPairs[(A - FirstLatin) * LatinCount + (B - FirstLatin)];
    if (std::isnan(k)) {
      k = float(
          std::max(0.0, FMetrics->horizontalAdvance(Chars({QChar(A), QChar(B)})) - Advance(A) - Advance(B)));
      // Two signs may be set beside Hangul in its font (see Advance).
      if (!QChar(A).isLetter() && !QChar(B).isLetter())
        k = std::max(k, float(FMetrics->horizontalAdvance(Chars({QChar(u'가'), QChar(A), QChar(B)})) -
                              Advance(u'가') - Advance(A) - Advance(B)));
    }
    return k;
  }
  static bool Latin(char16_t U) { return U >= FirstLatin && U <= LastLatin; }
  static QString Chars(std::initializer_list<QChar> C) { return QString(C.begin(), qsizetype(C.size())); }

  // No fewer lines than the layout breaks P into at Width; -1 for letters not known here.
  qsizetype MostLines(const QString& P, int Width, bool& Hangul) {
    const qsizetype n = P.size();
    if (n > TPlainTextLayout::PieceChars) return -1;
    for (QChar c : P) {
      const char16_t u = c.unicode();
      if (Latin(u)) continue;
      if (u < FirstSyllable || u > LastSyllable) return -1;
      Hangul = true;
    }
    if (n == 0) return 1;
    // Blanks that start a paragraph are laid out a way of their own.
    if (P[0] == QLatin1Char(' ')) return -1;
    FBreaks.assign(size_t(n) + 1, false);
    // Between letters and digits no line ends: only the other signs ask the layout's rules. It
    // reads Hangul as letters of words, breaking Korean at blanks, so a Latin letter stands in.
    const bool signs = std::any_of(P.begin(), P.end(), [](QChar c) {
      return c.unicode() < FirstSyllable && c != QLatin1Char(' ') && !c.isLetterOrNumber();
    });
    if (signs) {
      FWords.resize(size_t(n));
      for (qsizetype i = 0; i < n; ++i)
        FWords[size_t(i)] = Latin(P[i].unicode()) ? P[i] : QLatin1Char('a');
      FFinderRoom.resize(size_t(n + 1) * 4);
      QTextBoundaryFinder finder(QTextBoundaryFinder::Line, FWords.data(), n, FFinderRoom.data(),
                                 qsizetype(FFinderRoom.size()));
      for (qsizetype b = finder.toNextBoundary(); b >= 0; b = finder.toNextBoundary())
        FBreaks[size_t(b)] = true;
    }
    FBreaks[size_t(n)] = true;
    // A line also ends after any run of blanks, whatever the letter after them.
    for (qsizetype i = 1; i < n; ++i)
      if (P[i - 1] == QLatin1Char(' ') && P[i] != QLatin1Char(' ')) FBreaks[size_t(i)] = true;
    // Where each letter starts, never short of where the layout puts it.
    FStarts.assign(size_t(n) + 1, 0);
    for (qsizetype i = 0; i < n; ++i) {
      const char16_t u = P[i].unicode();
      double w = Advance(u) + LetterSlack;
      if (i + 1 < n && Latin(u) && Latin(P[i + 1].unicode())) w += Pair(u, P[i + 1].unicode());
      FStarts[size_t(i) + 1] = FStarts[size_t(i)] + w;
    }
    const double room = Width - std::max(0.0, FOverhang) - LineSlack;
    // The width of [From, To) on a line, without the blanks that end it.
    const auto wide = [&](qsizetype From, qsizetype To) {
      while (To > From && P[To - 1] == QLatin1Char(' '))
        --To;
      return FStarts[size_t(To)] - FStarts[size_t(From)];
    };
    qsizetype lines = 0;
    for (qsizetype at = 0; at < n;) {
      ++lines;
      qsizetype end = -1;
      for (qsizetype b = at + 1; b <= n; ++b) {
        if (!FBreaks[size_t(b)]) continue;
        if (wide(at, b) > room) break;
        end = b;
      }
      if (end < 0) {
        // The first word alone is too wide: it is broken after the last letter that fits.
        end = at + 1;
        while (end < n && wide(at, end + 1) <= room)
          ++end;
        // Latin letters a font joins into one glyph (ffi) are not broken apart: the line may end
        // up to two letters earlier.
        const auto joined = [&](qsizetype i) { return Latin(P[i].unicode()) && P[i] != QLatin1Char(' '); };
        for (int k = 0; k < 2 && end > at + 1 && end < n && joined(end - 1) && joined(end); ++k)
          --end;
      }
      at = end;
    }
    return lines;
  }

  QImage FDevice{1, 1, QImage::Format_ARGB32_Premultiplied};
  QFont FFont;
  std::optional<QFontMetricsF> FMetrics;
  std::array<double, LatinCount> FLatin;
  std::vector<double> FSyllables;
  std::array<float, LatinCount * LatinCount> FPairs;
  double FOverhang = 0;
  double FLatinLine = 0, FLatinLast = 0, FHangulLine = 0, FHangulLast = 0;
  std::vector<QChar> FWords;
  std::vector<unsigned char> FFinderRoom;
  std::vector<bool> FBreaks;
  std::vector<double> FStarts;
};

} // namespace

struct TPqMergeEngine::TStackMeasures {
  using THeightKey = std::tuple<const TdCustomFrame*, QString, int, int, int, int>;
  std::map<THeightKey, int> Heights;
  QImage Scratch{1, 1, QImage::Format_RGB32};
  TCanvas Canvas{&Scratch};
  std::map<TMeasureFontKey, TLetterWidths> Letters;
  std::map<std::pair<QString, int>, TLaidOutLines> Layouts;
  // The texts of a column's ticked records (with the title where one is added), trimmed and split
  // into lines: a stacking measures them again for every width and font size it tries, and
  // reading and splitting them each time cost as much as measuring the few that need it.
  struct TRecordText {
    QString Text;
    QStringList Lines;
  };
  std::map<std::pair<int, bool>, std::vector<TRecordText>> Texts;
  // The most characters on one line of a column's records, for the digit boxes of a zip code.
  std::map<int, int> LongestLines;
};

TFont TPqMergeEngine::DrawnFont(const TdCustomFrame& B) {
  TFont font = *B.Font;
  if (B.IsBarcode || B.IsZipBar || !TRenderContext::TSettings::Read().DBSameFont) return font;
  // Texts that take their cell's format are drawn in their cells' fonts: the largest one sets the
  // room the field needs.
  const TStrings& rows = FReport.MergeSource().FSelRowList();
  bool found = false;
  for (int i = 0; i < rows.Count(); ++i) {
    bool ok = false;
    const int row = rows[i].trimmed().toInt(&ok);
    TMergeCell cell;
    if (!ok || !FReport.MergeSource().GetCell(row, B.DBCol, cell, false) || cell.Rich ||
        cell.FontName.isEmpty())
      continue;
    if (found && cell.FontSize <= font.GetSize()) continue;
    font.Name = cell.FontName;
    font.SetSize(cell.FontSize);
    font.Style = cell.FontStyle;
    found = true;
  }
  BoundFontSize(font);
  return font;
}

int TPqMergeEngine::LinkedTextHeight(TdCustomFrame& B, bool Least, int Limit) {
  if (B.IsBarcode || B.IsZipBar) return B.Height;
  const TFont drawn = DrawnFont(B);
  TStackMeasures::THeightKey key{&B, drawn.Name, drawn.Height, int(drawn.Style), int(drawn.Stretch), B.Width};
  if (FStackMeasures && !Least) {
    if (const auto it = FStackMeasures->Heights.find(key); it != FStackMeasures->Heights.end())
      return it->second;
  }
  // A stacking measures every box on one canvas, which keeps each font it has realised.
  std::optional<QImage> ownScratch;
  std::optional<TCanvas> ownCanvas;
  if (!FStackMeasures) ownCanvas.emplace(&ownScratch.emplace(1, 1, QImage::Format_RGB32));
  TCanvas& measure = FStackMeasures ? FStackMeasures->Canvas : *ownCanvas;
  measure.Font = drawn;
  int lineHeight = measure.TextHeight(QStringLiteral("가Hg"));
  // A zip-code box draws each digit in a box twice as high as a "Q" is wide, with its outline.
  if (B.IsZipcode) lineHeight = std::max(lineHeight, measure.TextWidth(QStringLiteral("Q")) * 2 + 4);
  const int width = std::max(1, B.Width - 2);
  const bool honor = FReport.HonorCol == B.DBCol + 1 && !FReport.HonorTitle.isEmpty();
  // A title is drawn in its own font: the larger of the two sets the lines.
  TFont font = drawn;
  if (honor && FReport.HonorFont.GetSize() > font.GetSize()) font.SetSize(FReport.HonorFont.GetSize());
  std::optional<TLetterWidths> ownLetters;
  TLetterWidths& letters =
      FStackMeasures
          ? FStackMeasures->Letters
                .try_emplace(MeasureFontKey(measure.Font, measure.GetTextCharacterExtra()), measure)
                .first->second
          : ownLetters.emplace(measure);
  // Only the side of the width a text falls on counts: a text whose letters settle it is not shaped.
  const auto WidthAgainst = [&](const QString& Text) {
    const int side = letters.Against(Text, width);
    if (side != 0) return side < 0 ? width : width + 1;
    // A text only grows wider as it goes on: of a long line, a beginning far wider than the box
    // settles it, where shaping the whole of a line of millions of characters would take
    // gigabytes.
    if (Text.size() > LongLine) {
      qsizetype head = LongLine;
      if (Text[head - 1].isHighSurrogate()) --head;
      if (measure.TextWidth(Text.left(head)) > 2 * width + 64) return width + 1;
    }
    return measure.TextWidth(Text);
  };
  const auto readTexts = [&](std::vector<TStackMeasures::TRecordText>& Out) {
    const TStrings& rows = FReport.MergeSource().FSelRowList();
    Out.reserve(size_t(std::max(0, rows.Count())));
    for (int i = 0; i < rows.Count(); ++i) {
      bool ok = false;
      const int row = rows[i].trimmed().toInt(&ok);
      QString text;
      if (!ok || !CellText(FReport.MergeSource(), row, B.DBCol, text)) continue;
      text = text.trimmed();
      if (honor) text += QLatin1Char(' ') + FReport.HonorTitle;
      QStringList lines = CellLines(text);
      if (!lines.isEmpty()) Out.push_back({std::move(text), std::move(lines)});
    }
  };
  std::vector<TStackMeasures::TRecordText> ownTexts;
  const std::vector<TStackMeasures::TRecordText>* texts = &ownTexts;
  if (FStackMeasures) {
    const auto [it, fresh] = FStackMeasures->Texts.try_emplace({B.DBCol, honor});
    if (fresh) readTexts(it->second);
    texts = &it->second;
  } else {
    readTexts(ownTexts);
  }
  // No label is as tall as this many lines of the box, nor does a line of it hold more letters
  // than this (none is narrower than half a pixel): a record line longer than both allow makes the
  // box taller than any label, told without wrapping millions of characters to count their lines.
  const qsizetype tallestLines = qsizetype(FReport.DesignPixelsPerInch()) * 100 / std::max(1, lineHeight) + 2;
  const qsizetype longestLine = tallestLines * MostCharsOnALine(width);
  if (Least) {
    // A line surely wider than the box breaks at least once, unless not even its first letter fits
    // (it is then kept whole) or only its trailing blanks overhang (they go with the break). A line
    // only grows wider as it goes on: of a line longer than any label holds, a beginning already
    // surely wider settles it, where reading all of a line of millions of letters took seconds.
    const auto surelyWider = [&](QStringView Text) {
      if (Text.size() > longestLine) {
        qsizetype head = longestLine;
        if (Text[head - 1].isHighSurrogate()) --head;
        if (letters.Against(Text.left(head), width) > 0) return true;
      }
      return letters.Against(Text, width) > 0;
    };
    const auto surelyBreaks = [&](const QString& Line) {
      QStringView text(Line);
      while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
      return !text.isEmpty() && surelyWider(text) && letters.Against(text.left(1), width) < 0;
    };
    int most = 1;
    for (const TStackMeasures::TRecordText& record : *texts)
      most = std::max(
          most, static_cast<int>(record.Lines.size() +
                                 std::count_if(record.Lines.begin(), record.Lines.end(), surelyBreaks)));
    return std::max(15, most * lineHeight + 2);
  }
  std::optional<TLaidOutLines> ownLayouts;
  TLaidOutLines& layouts =
      FStackMeasures
          ? FStackMeasures->Layouts.try_emplace({font.Name, font.GetSize() * 256 + int(font.Style)}, font)
                .first->second
          : ownLayouts.emplace(font);
  // The records whose drawn layout might need more than their lines do, with how much at most.
  std::vector<std::pair<double, const QString*>> laidOut;
  int most = 1, tallest = 0;
  // Millions of lines of a huge record must not wrap around the integer range.
  const auto height = [&] {
    return static_cast<int>(std::min<long long>(
        INT_MAX / 2,
        std::max<long long>({15, static_cast<long long>(most) * lineHeight + 2, tallest + 2LL})));
  };
  for (const TStackMeasures::TRecordText& record : *texts) {
    int lineCount = static_cast<int>(record.Lines.size());
    if (std::any_of(record.Lines.begin(), record.Lines.end(),
                    [&](const QString& l) { return l.size() > longestLine; })) {
      most = std::max(most, int(std::min<qsizetype>(INT_MAX / 2, tallestLines + record.Lines.size())));
      if (height() > Limit) return height();
      continue;
    }
    // Only a line wider than the box can wrap: most records are measured once.
    if (std::any_of(record.Lines.begin(), record.Lines.end(),
                    [&](const QString& l) { return WidthAgainst(l) > width; })) {
      lineCount = static_cast<int>(
          std::min<qsizetype>(INT_MAX / 2, WrappedFrameLineCount(record.Lines, width, WidthAgainst)));
      most = std::max(most, lineCount);
      if (height() > Limit) return height();
      // The text is drawn in lines of its own layout, which may break elsewhere: the box holds
      // whichever is taller.
      if (!B.IsZipcode) {
        const QChar last = record.Text.back();
        const double bound = last == u'\n' || last == u'\r' ? std::numeric_limits<double>::infinity()
                                                            : layouts.MostHeight(record.Lines, width);
        if (std::ceil(bound) + 2 > most * lineHeight + 2) laidOut.emplace_back(bound, &record.Text);
      }
    }
    most = std::max(most, lineCount);
    if (height() > Limit) return height();
  }
  // The tallest first: once the others cannot raise the height, they need not be laid out.
  std::sort(laidOut.begin(), laidOut.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [bound, text] : laidOut) {
    if (std::ceil(bound) + 2 <= height()) break;
    tallest =
        std::max(tallest, static_cast<int>(std::min<double>(
                              INT_MAX / 2, std::ceil(PlainTextHeight(*text, font, Qt::AlignLeft, width)))));
    if (height() > Limit) return height();
  }
  if (FStackMeasures) FStackMeasures->Heights.emplace(std::move(key), height());
  return height();
}

TPqMergeEngine::TBoxNeed TPqMergeEngine::LinkedBoxNeed(TdCustomFrame& B) {
  return {LinkedBoxWidth(B), LinkedBoxHeight(B)};
}

int TPqMergeEngine::LinkedBoxHeight(TdCustomFrame& B, bool Least, int Limit) {
  if (B.IsBarcode) return B.Height;
  if (B.IsZipBar) return std::max(B.Height, Round(4 * 3.7));
  return LinkedTextHeight(B, Least, Limit);
}

int TPqMergeEngine::LinkedBoxWidth(TdCustomFrame& B) {
  if (B.IsBarcode) return B.Width;
  const TStrings& rows = FReport.MergeSource().FSelRowList();
  auto eachText = [&](const std::function<void(const QString&)>& Use) {
    for (int i = 0; i < rows.Count(); ++i) {
      bool ok = false;
      const int row = rows[i].trimmed().toInt(&ok);
      QString text;
      if (ok && CellText(FReport.MergeSource(), row, B.DBCol, text)) Use(text);
    }
  };
  if (B.IsZipBar) {
    // Six bar places for every digit and the check digit, drawn 3.7 pixels to the millimetre.
    int digits = 0;
    eachText(
        [&digits](const QString& t) { digits = std::max(digits, static_cast<int>(ZipBarDigits(t).size())); });
    return Round((digits * 6 - 1) * 1.7 * 3.7 + 0.3 * 3.7) + 1;
  }
  if (B.IsZipcode) {
    // The digit boxes run as far as the digits go, whatever the box's width.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas measure(&scratch);
    measure.Font = *B.Font;
    const int w = Round(measure.TextWidth(QStringLiteral("Q")) * 14 / 9.0);
    const int step = Round(w / 6.3 + w);
    const auto longestLine = [&] {
      int longest = 5;
      eachText([&longest](const QString& t) {
        for (const QString& line : t.trimmed().split(QLatin1Char('\n')))
          longest = std::max(longest, static_cast<int>(line.trimmed().size()));
      });
      return longest;
    };
    int longest = 0;
    if (FStackMeasures) {
      const auto [it, fresh] = FStackMeasures->LongestLines.try_emplace(B.DBCol, 0);
      if (fresh) it->second = longestLine();
      longest = it->second;
    } else {
      longest = longestLine();
    }
    // Past its box (or five boxes, when the box is narrower) a value gets narrower boxes.
    return std::min((longest - 1) * step + w + 4, std::max(B.Width, 4 * step + w + 4));
  }
  return B.Width;
}

std::vector<TdCustomFrame*> TPqMergeEngine::LinkedBoxes() {
  TPqPage& T = TemplatePage();
  std::vector<TdCustomFrame*> boxes;
  for (int i = 0; i < T.Count(); ++i)
    if (auto* f = dynamic_cast<TdCustomFrame*>(T.GetObj(i)); f && f->LinkDB) boxes.push_back(f);
  return boxes;
}

bool TPqMergeEngine::LabelBox(int& X0, int& Y0, int& Width, int& Height) {
  TIndexLabelSize* stock = TemplatePage().GetLabelSize();
  if (!stock) return false;
  const double ppi = FReport.DesignPixelsPerInch();
  double x0 = 0, y0 = 0;
  LabelCellPosition(&FReport, 0, 0, 0, 0, x0, y0);
  X0 = Round(x0);
  Y0 = Round(y0) + FAddressBand;
  Width = Round(stock->GetWidth() * ppi);
  Height = Round(stock->GetHeight() * ppi) - FAddressBand;
  return true;
}

int TPqMergeEngine::AddressObjectsBand() {
  TPqPage* page = FReport.GetSelectedPage();
  TIndexLabelSize* stock = TemplatePage().GetLabelSize();
  if (!page || !stock) return 0;
  const int lh = Round(stock->GetHeight() * FReport.DesignPixelsPerInch());
  const auto addressObject = [](const TPqControl* O) {
    const auto* f = dynamic_cast<const TdCustomFrame*>(O);
    return f && !f->LinkDB && f->GetIndexName().startsWith(QLatin1String("Zipcode"), Qt::CaseInsensitive)
               ? f
               : nullptr;
  };
  int band = 0;
  for (int i = 0; i < page->Count(); ++i)
    if (const TdCustomFrame* f = addressObject(page->GetObj(i)))
      if (const auto hit = LabelCellHolding(&FReport, f->Left, f->Top))
        band = std::max(band, Round(f->Top + f->Height - hit->Y) + MinStackGap);
  if (band == 0 || lh - band >= lh / 3) return band;
  // Below an address that fills most of the label the fields could not be read: the person
  // chooses between the address and fields printed over it.
  const int answer = FReport.FormLink().MessageBox(
      Tr("라벨에 이미 넣은 주소가 라벨을 거의 다 차지해서 연결한 항목이 그 위에 겹쳐 인쇄됩니다. 넣어 둔 "
         "주소를 지울까요?",
         "The address already on the labels takes up most of each label, so the linked fields would print "
         "over it. Delete that address?"),
      Tr("데이터 연결", "Link data"), MB_YESNO | MB_ICONQUESTION);
  if (answer == IDYES) {
    {
      TEditScope quiet(FReport, TEditMode::Quiet);
      for (int i = page->Count() - 1; i >= 0; --i)
        if (addressObject(page->GetObj(i))) page->DeletePage(i);
    }
    MarkModified();
  }
  return 0;
}

void TPqMergeEngine::KeepBoxesAcross(const std::vector<TdCustomFrame*>& Boxes) {
  int x0 = 0, y0 = 0, lw = 0, lh = 0;
  if (!LabelBox(x0, y0, lw, lh)) return;
  const int from = x0 + LabelInset, to = x0 + lw - LabelInset;
  for (TdCustomFrame* b : Boxes) {
    const int need = LinkedBoxWidth(*b);
    int left = std::max(b->Left, from), width = b->Width;
    const bool text = !b->IsBarcode && !b->IsZipBar && !b->IsZipcode;
    if (left + need > to) {
      // A text wraps to a narrower box; marks of a set size move left instead.
      if (text && to - left >= MinTextBoxWidth)
        width = to - left;
      else
        left = std::max(from, to - (text ? std::min(need, MinTextBoxWidth) : need));
      if (text) width = std::min(width, to - left);
    }
    // No field's box reaches past its label: zip-code boxes end within theirs, and a barcode is
    // drawn to the box it has.
    width = std::max(1, std::min(width, to - left));
    if (left == b->Left && width == b->Width) continue;
    b->SetBounds(left, b->Top, width, b->Height);
    b->Right = b->GetRight();
    b->Bottom = b->GetBottom();
    b->IndexLeft = left;
  }
}

namespace {

// The tops of boxes of these heights stacked down a label LabelHeight high, barcodes (Bars) giving
// up height first, down to what still scans; empty when they cannot all fit.
std::vector<int> PlanStack(std::vector<int>& Heights, const std::vector<bool>& Bars, int LabelHeight) {
  const int n = static_cast<int>(Heights.size());
  int fixed = 0, bars = 0, barsWanted = 0;
  for (int i = 0; i < n; ++i) {
    if (Bars[i]) {
      ++bars;
      barsWanted += Heights[i];
    } else {
      fixed += Heights[i];
    }
  }
  int gap = 0;
  if (fixed + barsWanted + (n + 1) * MinStackGap <= LabelHeight) {
    gap = (LabelHeight - fixed - barsWanted) / (n + 1);
  } else {
    const int room = bars > 0 ? (LabelHeight - fixed - (n + 1) * MinStackGap) / bars : 0;
    if (bars == 0 || room < MinBarcodeBoxHeight) return {};
    gap = MinStackGap;
    for (int i = 0; i < n; ++i)
      if (Bars[i]) Heights[i] = std::max(MinBarcodeBoxHeight, std::min(Heights[i], room));
  }
  std::vector<int> tops;
  int top = gap;
  for (int i = 0; i < n; ++i) {
    tops.push_back(top);
    top += Heights[i] + gap;
  }
  return tops;
}

} // namespace

bool TPqMergeEngine::StackLinkedBoxes(QStringList* LeftOut) {
  TStackMeasures measured;
  struct TRemember {
    TStackMeasures*& Slot;
    ~TRemember() { Slot = nullptr; }
  } remember{FStackMeasures = &measured};
  int x0 = 0, y0 = 0, lw = 0, lh = 0;
  std::vector<TdCustomFrame*> boxes = LinkedBoxes();
  if (!LabelBox(x0, y0, lw, lh) || boxes.empty()) return true;
  KeepBoxesAcross(boxes);
  // Each text field's own size; a smaller font is a cap on them all, so fields keep their order
  // of size.
  std::vector<int> sizes;
  int largest = 0;
  for (TdCustomFrame* b : boxes) {
    sizes.push_back(b->Font->GetSize());
    if (!b->IsBarcode && !b->IsZipBar) largest = std::max(largest, b->Font->GetSize());
  }
  std::vector<bool> kept(boxes.size(), true);
  std::vector<int> heights, tops;
  // How an attempt measures the text fields: Least, the heights they surely need at least, rules a
  // size out without shaping a record; Probe measures each field only as far as tells whether the
  // fields fit, with room for the least the others need; Exact gives the heights the boxes take.
  enum class TMeasure { Least, Probe, Exact };
  std::vector<int> least;
  auto attempt = [&](int Cap, TMeasure How) {
    heights.clear();
    std::vector<bool> bars;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (kept[i]) bars.push_back(boxes[i]->IsBarcode);
    const int gaps = (static_cast<int>(bars.size()) + 1) * MinStackGap;
    int others = 0, barsWanted = 0, barCount = 0;
    if (How == TMeasure::Probe) {
      for (size_t k = 0; k < least.size(); ++k)
        (bars[k] ? barsWanted : others) += least[k];
      barCount = static_cast<int>(std::count(bars.begin(), bars.end(), true));
    }
    for (size_t i = 0, k = 0; i < boxes.size(); ++i) {
      if (!kept[i]) continue;
      TdCustomFrame& b = *boxes[i];
      if (!b.IsBarcode && !b.IsZipBar && b.Font->GetSize() != std::min(sizes[i], Cap))
        SetFontSize(b, std::min(sizes[i], Cap), b.Font->Style);
      int limit = INT_MAX;
      if (How == TMeasure::Probe && !bars[k]) {
        // Higher than this, the field leaves too little room even for the least of the others.
        const int rest = others - least[k];
        limit = lh - rest - barsWanted - gaps;
        if (barCount > 0) limit = std::max(limit, lh - rest - gaps - MinBarcodeBoxHeight * barCount);
      }
      heights.push_back(b.IsBarcode ? std::max(b.Height, MinBarcodeBoxHeight)
                                    : LinkedBoxHeight(b, How == TMeasure::Least, limit));
      if (heights.back() > limit) {
        tops.clear();
        return false;
      }
      ++k;
    }
    if (How == TMeasure::Least) least = heights;
    tops = PlanStack(heights, bars, lh);
    return !tops.empty();
  };
  const auto fitsAt = [&](int Cap) { return attempt(Cap, TMeasure::Least) && attempt(Cap, TMeasure::Probe); };
  QStringList leftOut;
  bool fits = true;
  while (!fitsAt(INT_MAX)) {
    // The largest font at which everything fits, no smaller than the floor.
    int good = 0, lo = MinFieldFontSize, hi = largest - 1;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      if (fitsAt(mid)) {
        good = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    if (good > 0) {
      attempt(good, TMeasure::Exact);
      break;
    }
    // Not even at the floor: a field that alone is higher than the label is left out, else the
    // last one. One field always stays, at the floor: a label with no field would print nothing.
    attempt(MinFieldFontSize, TMeasure::Exact);
    if (std::count(kept.begin(), kept.end(), true) <= 1) {
      fits = false;
      break;
    }
    int worst = -1;
    for (size_t i = 0, k = 0; i < boxes.size(); ++i) {
      if (!kept[i]) continue;
      if (heights[k] + 2 * MinStackGap > lh && worst < 0) worst = static_cast<int>(i);
      ++k;
    }
    for (size_t i = 0; i < boxes.size() && worst < 0; ++i)
      if (kept[boxes.size() - 1 - i]) worst = static_cast<int>(boxes.size() - 1 - i);
    kept[size_t(worst)] = false;
    SetFontSize(*boxes[size_t(worst)], sizes[size_t(worst)], boxes[size_t(worst)]->Font->Style);
    leftOut << FieldName(boxes[size_t(worst)]->DBCol);
  }
  for (size_t i = 0, k = 0; i < boxes.size(); ++i) {
    if (!kept[i]) continue;
    TdCustomFrame& b = *boxes[i];
    int height = heights[k];
    if (tops.empty()) height = std::min(height, lh);
    const int at = std::max(y0, std::min(y0 + (tops.empty() ? 0 : tops[k]), y0 + lh - height));
    int width = b.Width;
    if (b.IsBarcode && IsTwoDimensional(b.Barcode->GetBarCodeType())) width = height;
    b.SetBounds(b.Left, at, width, height);
    b.Right = b.GetRight();
    b.Bottom = b.GetBottom();
    b.IndexLeft = b.Left;
    b.IndexTop = at;
    ++k;
  }
  if (!leftOut.isEmpty()) {
    TPqPage& T = TemplatePage();
    std::vector<int> gone;
    {
      TEditScope quiet(FTemplate, TEditMode::Quiet);
      for (size_t i = 0; i < boxes.size(); ++i)
        if (!kept[i]) {
          gone.push_back(boxes[i]->DBCol);
          T.DeletePage(T.IndexOf(boxes[i]));
        }
    }
    // A column without a box is no longer linked: a later link would bring its box back on top of
    // the others.
    const std::vector<TdCustomFrame*> left = LinkedBoxes();
    for (int col : gone) {
      if (std::any_of(left.begin(), left.end(), [col](TdCustomFrame* b) { return b->DBCol == col; }))
        continue;
      auto& sel = FReport.SelCol;
      sel.erase(std::remove(sel.begin(), sel.end(), static_cast<int16_t>(col)), sel.end());
      if (FReport.ZipCol == col + 1) FReport.ZipCol = 0;
      if (FReport.BarCol == col + 1) FReport.BarCol = 0;
    }
  }
  if (LeftOut) *LeftOut = leftOut;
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

QString TPqMergeEngine::FieldName(int Column) {
  QString heading;
  const bool headed = std::find(FReport.SelRow.begin(), FReport.SelRow.end(), 0) == FReport.SelRow.end();
  if (headed && CellText(FReport.MergeSource(), 0, Column, heading) && !heading.trimmed().isEmpty())
    return heading.trimmed();
  return Tr("%1열", "column %1").arg(QChar(u'A' + Column));
}

void TPqMergeEngine::TellFieldsDoNotFit(const QStringList& LeftOut, bool Fits) {
  QString text;
  if (!LeftOut.isEmpty())
    text = Tr("연결한 항목이 라벨 한 칸에 다 들어가지 않습니다. 글꼴을 줄여도 들어가지 않는 항목은 빼고 "
              "인쇄합니다: %1",
              "The linked fields do not all fit on one label. Fields that do not fit even in a smaller font "
              "are left out: %1")
               .arg(LeftOut.join(QStringLiteral(", ")));
  else if (!Fits)
    text = Tr("연결한 항목이 라벨 한 칸에 다 들어가지 않습니다. 연결할 열을 줄이거나 글꼴을 작게 하십시오.",
              "The linked fields do not all fit on one label. Link fewer columns or use a smaller font.");
  if (text.isEmpty()) return;
  FReport.FormLink().MessageBox(text, Tr("데이터 연결", "Link data"), MB_OK | MB_ICONWARNING);
}

void TPqMergeEngine::StackLinkedBoxesOrTell() {
  QStringList leftOut;
  const bool fits = StackLinkedBoxes(&leftOut);
  TellFieldsDoNotFit(leftOut, fits);
}

bool TPqMergeEngine::LinkedBoxesCollide() {
  int x0 = 0, y0 = 0, lw = 0, lh = 0;
  const bool stock = LabelBox(x0, y0, lw, lh);
  const std::vector<TdCustomFrame*> boxes = LinkedBoxes();
  std::vector<TBoxNeed> needs;
  // A text aligned to its box's middle or bottom (its own setting, or its cell's) spills above a
  // box too low for it: past the field above or the label's top.
  const bool cellAligned = TRenderContext::TSettings::Read().DBSameFont;
  for (TdCustomFrame* b : boxes) {
    TBoxNeed need = LinkedBoxNeed(*b);
    const bool text = !b->IsBarcode && !b->IsZipBar;
    if (text && need.Height > b->Height && (cellAligned || b->AlVertPos != tlTop)) return true;
    // A text runs below its box when its records need more lines than the box holds.
    need.Height = std::max(need.Height, b->Height);
    needs.push_back(need);
  }
  for (size_t i = 0; i < boxes.size(); ++i) {
    const TdCustomFrame& a = *boxes[i];
    if (stock && (a.Top + needs[i].Height > y0 + lh || a.Left < x0 || a.Top < y0 ||
                  a.Left + std::max(needs[i].Width, a.Width) > x0 + lw))
      return true;
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const TdCustomFrame& b = *boxes[j];
      if (a.Left < b.Left + needs[j].Width && b.Left < a.Left + needs[i].Width &&
          a.Top < b.Top + needs[j].Height && b.Top < a.Top + needs[i].Height)
        return true;
    }
  }
  return false;
}

void TPqMergeEngine::RelayLinkedBoxes() {
  if (LinkedBoxes().empty()) return;
  // An index label places its fields by its guides, whatever their boxes say.
  if (!IsIndexLabel()) {
    // Below the address objects on the labels, as when the fields were linked.
    struct TKeepOff {
      int& Band;
      ~TKeepOff() { Band = 0; }
    } keepOff{FAddressBand = AddressObjectsBand()};
    FitLinkedBoxesOrTell();
  }
  if (FReport.GetSelectedPage()) PagesChange(FReport.GetPageIndex());
}

std::vector<QByteArray> TPqMergeEngine::LinkedBoxRecords() {
  std::vector<QByteArray> records;
  for (TdCustomFrame* b : LinkedBoxes()) {
    TMemoryStream s;
    {
      TPqWriterStream w(s, true);
      w.WriteStringW(b->ClassName());
      b->SaveToStream(w, 0);
    }
    records.push_back(s.Bytes());
  }
  return records;
}

void TPqMergeEngine::CellFormatChanged(bool On) {
  const std::unique_ptr<TKeptLayout> kept = std::move(FKeptLayout);
  if (!On && kept && LinkedBoxRecords() == kept->After) {
    // The fields lie as the cells' format left them: they go back as they were, with their
    // columns. A field that stayed takes its record back in place; one left out is made again.
    TPqPage& T = TemplatePage();
    {
      TEditScope quiet(FTemplate, TEditMode::Quiet);
      const std::vector<TdCustomFrame*> stayed = LinkedBoxes();
      for (const QByteArray& record : kept->Before) {
        TMemoryStream s(record);
        s.SetPosition(0);
        TPqReaderStream r(s);
        const QString name = r.ReadStringW();
        const auto same = std::find_if(stayed.begin(), stayed.end(),
                                       [&name](TdCustomFrame* b) { return b->OnlyName == name; });
        if (same == stayed.end()) {
          ReadObjectRecord(r, T);
          continue;
        }
        (void)r.ReadStringW();
        (*same)->LoadFromStream(r, 0);
        (*same)->Invalidate();
      }
    }
    FReport.SelCol = kept->SelCol;
    FReport.ZipCol = kept->ZipCol;
    FReport.BarCol = kept->BarCol;
    MarkModified();
    PagesChange(FReport.GetPageIndex());
    return;
  }
  // The paint takes the cells' fonts at once; the layout was made for the fonts of its link.
  if (LinkedBoxes().empty() || !LinkedBoxesCollide()) return;
  auto layout = std::make_unique<TKeptLayout>();
  // Each field's record behind its link name, by which the one that stays is found again.
  const std::vector<QByteArray> records = LinkedBoxRecords();
  const std::vector<TdCustomFrame*> boxes = LinkedBoxes();
  for (size_t i = 0; i < records.size(); ++i) {
    TMemoryStream s;
    {
      TPqWriterStream w(s, true);
      w.WriteStringW(boxes[i]->OnlyName);
    }
    layout->Before.push_back(s.Bytes() + records[i]);
  }
  layout->SelCol = FReport.SelCol;
  layout->ZipCol = FReport.ZipCol;
  layout->BarCol = FReport.BarCol;
  FitLinkedBoxesOrTell();
  layout->After = LinkedBoxRecords();
  if (On) FKeptLayout = std::move(layout);
  MarkModified();
  PagesChange(FReport.GetPageIndex());
}

void TPqMergeEngine::FitLinkedBoxesOrTell() {
  if (!LinkedBoxesCollide()) return;
  int x0 = 0, y0 = 0, lw = 0, lh = 0;
  std::vector<TdCustomFrame*> boxes = LinkedBoxes();
  if (!LabelBox(x0, y0, lw, lh) || boxes.empty()) return;
  KeepBoxesAcross(boxes);
  // Boxes keep their places where they can: each goes down only as far as the boxes above it that
  // share its columns need, and the layout stands when the lowest still ends on the label.
  std::vector<size_t> order(boxes.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return boxes[a]->Top < boxes[b]->Top; });
  std::vector<TBoxNeed> needs;
  for (TdCustomFrame* b : boxes)
    needs.push_back(LinkedBoxNeed(*b));
  std::vector<int> tops(boxes.size());
  bool fits = true;
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = order[k];
    int top = std::max(boxes[i]->Top, y0 + LabelInset);
    for (size_t m = 0; m < k; ++m) {
      const size_t j = order[m];
      if (boxes[i]->Left < boxes[j]->Left + needs[j].Width &&
          boxes[j]->Left < boxes[i]->Left + needs[i].Width)
        top = std::max(top, tops[j] + needs[j].Height + MinStackGap);
    }
    tops[i] = top;
    fits = fits && top + needs[i].Height <= y0 + lh;
  }
  if (!fits) {
    StackLinkedBoxesOrTell();
    return;
  }
  for (size_t i = 0; i < boxes.size(); ++i) {
    TdCustomFrame& b = *boxes[i];
    const int height = std::max(b.Height, needs[i].Height);
    if (b.Top == tops[i] && b.Height == height) continue;
    b.SetBounds(b.Left, tops[i], b.Width, height);
    b.Right = b.GetRight();
    b.Bottom = b.GetBottom();
    b.IndexTop = tops[i];
  }
}
