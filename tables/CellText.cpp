// What a cell shows: its text as typed, a value of the data sheet it refers to, a date in the
// cell's format, the chosen combo item, page macros, prefix and postfix; and the ways it is drawn
// (plain, rich text, or a picture file named by the text).
#include "base/PqEditDate.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "document/DataWindowLink.h"
#include "document/Document.h"
#include "document/JobLink.h"
#include "document/MainFormLink.h"
#include "document/objects/NamedPictures.h"
#include "document/objects/TextCellDrawing.h"
#include "document/pages/Page.h"
#include "platform/Pictures.h"
#include "platform/RichText.h"
#include "tables/DrawGrid.h"

#include "document/Render.h"

#include <QFileInfo>
#include <QTextDocument>
#include <climits>

namespace {

bool SameFontAsSheet() {
  return PqSys.Str().StrToBool(
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("DBSameFont")));
}

// A date-time format in the stored notation (y year, m or M month, d day, h hour, n minute,
// s second, letter case not significant; "m" right after an hour is minutes), quoted text kept.
QString FormatDateText(TDateTime Value, const QString& Format) {
  int y, mo, d, h, mi, s, ms;
  TPqDateFun::DecodeDateTime(Value, y, mo, d, h, mi, s, ms);
  QString out;
  bool afterHour = false;
  for (qsizetype i = 0; i < Format.size();) {
    const QChar c = Format[i];
    if (c == u'"' || c == u'\'') {
      const qsizetype end = Format.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? Format.size() : end;
      out += Format.mid(i + 1, stop - i - 1);
      i = stop + 1;
      continue;
    }
    const QChar l = c.toLower();
    qsizetype n = 1;
    while (i + n < Format.size() && Format[i + n].toLower() == l)
      ++n;
    auto num = [&](int V, int Width) { return QString::number(V).rightJustified(Width, u'0'); };
    if (l == u'y') {
      out += n <= 2 ? num(y % 100, 2) : num(y, 4);
    } else if (l == u'm' && afterHour) {
      out += num(mi, n >= 2 ? 2 : 1);
      afterHour = false;
    } else if (l == u'm') {
      out += num(mo, n >= 2 ? 2 : 1);
    } else if (l == u'd') {
      out += num(d, n >= 2 ? 2 : 1);
    } else if (l == u'h') {
      out += num(h, n >= 2 ? 2 : 1);
      afterHour = true;
      i += n;
      continue;
    } else if (l == u'n') {
      out += num(mi, n >= 2 ? 2 : 1);
    } else if (l == u's') {
      out += num(s, n >= 2 ? 2 : 1);
    } else {
      out += Format.mid(i, n);
      i += n;
      continue;
    }
    afterHour = false;
    i += n;
  }
  return out;
}
} // namespace

QString TDrawGridCell::DateText(const QString& AText) const {
  TDateTime value = 0;
  return TPqDateFun::TryStrToDateTime(AText.trimmed(), value) ? FormatDateText(value, CellFormat) : AText;
}

bool TDrawGridCell::SheetReference(const QString& AText, int& ACol, int& ARow) {
  const qsizetype p1 = AText.indexOf(u'('), p2 = AText.indexOf(u')'), p3 = AText.indexOf(u',');
  if (p1 < 0 || p2 < 0 || p3 < 0 || !(p1 < p3 && p3 < p2)) return false;
  const QString col = AText.mid(p1 + 1, p3 - p1 - 1).trimmed().toUpper();
  const QString row = AText.mid(p3 + 1, p2 - p3 - 1).trimmed();
  if (col.size() != 1 || col[0] < u'A' || col[0] > u'Z' || row.isEmpty()) return false;
  for (QChar c : row)
    if (c < u'0' || c > u'9') return false;
  // A row too large for any sheet is a reference all the same; it names no cell (-1).
  bool ok = false;
  ARow = row.toInt(&ok);
  if (!ok) ARow = -1;
  ACol = col[0].unicode() - u'A';
  return true;
}

QString TDrawGridCell::ShownText() const {
  switch (CellType) {
  case pgctCheckBox:
    return Text == QLatin1String("1") || Text == QLatin1String("2") || Text == QLatin1String("0")
               ? Text
               : QString(InnerText);
  case pgctString:
  case pgctNumber:
  case pgctDate:
  case pgctButton:
  case pgctComboList:
    return Text.isEmpty() ? QString(InnerText) : Text;
  default:
    return Text;
  }
}

void TDrawGridCell::FillShownText() {
  Text = ShownText();
}

bool TDrawGridCell::SheetCellShown(int& ARow, int& ACol, bool* Named) const {
  TDrawGrid* grid = Grid();
  int row = 0;
  const bool named = grid && SheetReference(ShownText(), ACol, row);
  if (Named) *Named = named;
  if (!named) return false;
  // Row 0 names the row before the table's record; rows past any sheet name no cell.
  const qint64 at = qint64(row) - 1 + grid->SerialNum;
  if (row < 0 || at < 0 || at > INT_MAX) return false;
  ARow = int(at);
  return true;
}

void TDrawGrid::SheetCellsShown(std::vector<std::pair<int, int>>& Cells) const {
  ForEachCell(*this, [&Cells](const TDrawGridCell* C) {
    int row = 0, col = 0;
    if (C->SheetCellShown(row, col)) Cells.emplace_back(row, col);
  });
}

TDrawGridCell::TTextLook TDrawGridCell::DisplayLook(const TRenderContext* Context) const {
  TDrawGrid* grid = Grid();
  const QString own = ShownText();
  TTextLook look{own, *Font, Color, AlHorzPos, AlVertPos};
  QString& text = look.Text;
  int col = 0, row = 0;
  bool named = false;
  const bool shown = SheetCellShown(row, col, &named);
  // A page's paint hands in the cells its tables show, read before it drew anything; a table drawn
  // on its own reads its document's data.
  const TSheetCells* handed = Context ? Context->SheetCells : nullptr;
  const TDataWindowLink* data = handed || !named ? nullptr : &DataWindowOf(grid->GetDocument());
  if (named && (handed ? handed->HasSheet : data->HasActiveSheet())) {
    // What the link lends is the look the text is drawn in; the cell keeps its own, so painting
    // changes nothing that is saved or undone.
    TMergeCell sheet;
    const bool found = shown && (handed ? handed->Find(row, col, sheet) : data->GetCell(row, col, sheet));
    const bool sameFont = Context ? Context->Settings.DBSameFont : SameFontAsSheet();
    if (sameFont) {
      if (!found) {
        text.clear();
      } else {
        const TColor bg = sheet.Background > 9999999 ? TColor(0xFFFFFF) : sheet.Background;
        if (!sheet.RichText.isEmpty()) {
          text = sheet.RichText;
        } else {
          text = sheet.DisplayText;
          look.Font.Name = sheet.FontName;
          look.Font.SetSize(sheet.FontSize);
          look.Font.Style = sheet.FontStyle;
          look.Font.Color = sheet.FontColor;
        }
        look.Color = bg;
        look.HorzPos = sheet.HorzAlign == mhaCenter  ? tpqCenter
                       : sheet.HorzAlign == mhaRight ? tpqRightJustify
                                                     : tpqLeftJustify;
        look.VertPos = sheet.VertAlign == mvaCenter   ? tlCenter
                       : sheet.VertAlign == mvaBottom ? tlBottom
                                                      : tlTop;
      }
    } else {
      text = found ? sheet.DisplayText : QString();
      if (const TDrawGridCell* master = TemplateCell()) {
        look.Color = master->Color;
        look.HorzPos = master->AlHorzPos;
        look.VertPos = master->AlVertPos;
        look.Font.SetSize(master->Font->GetSize());
        look.Font.Color = master->Font->Color;
        look.Font.Name = master->Font->Name;
        look.Font.Style = master->Font->Style;
      }
    }
  }
  if (CellType == pgctDate) {
    text = DateText(text);
  } else if (CellType == pgctComboList) {
    bool ok = false;
    const int i = own.toInt(&ok);
    text = ok && i >= 0 && i < ComboList.Count() ? ComboList[i] : QString();
  }
  if (grid && grid->Diagram && Context) grid->Diagram->ExpandMacro(text, *Context);
  text = PrefixStr + text + PostfixStr;
  text.replace(u'\t', QStringLiteral("    "));
  return look;
}

const TDrawGridCell* TDrawGridCell::TemplateCell() const {
  TDrawGrid* grid = Grid();
  TJobLink* job = grid ? JobOf(grid->GetDocument()) : nullptr;
  TPqPage* page = job ? job->TemplatePage() : nullptr;
  if (!grid || !page) return nullptr;
  for (int i = 0; i < page->Count(); ++i) {
    TPqControl* o = page->GetObj(i);
    if (o == grid || o->ClassName() != grid->ClassName() || o->OnlyName != grid->OnlyName) continue;
    return static_cast<TDrawGrid*>(o)->GetCell(GetRow(), GetCol());
  }
  return nullptr;
}

bool TDrawGridCell::DrawPictureFile(TCanvas& Canvas, const QString& AText, const TRect& R,
                                    const QString& Folder, TMainFormLink& Link) {
  QString path = AText.trimmed();
  if (!QFileInfo(path).isFile()) {
    const QString folder = Folder.trimmed();
    if (folder.isEmpty()) return false;
    path = folder.endsWith(u'/') ? folder + AText : folder + u'/' + AText;
    if (!QFileInfo(path).isFile()) return false;
  }
  // Painting cannot stop for a file that is no picture: the cell is drawn without it.
  const std::shared_ptr<const TGraphic> graphic = NamedPicture(path, Link);
  if (!graphic) return false;
  Canvas.StretchDraw(R, *graphic);
  return true;
}

void TDrawGridCell::DrawRichText(TCanvas& Canvas, const QString& AText, const TRect& R, TTextLayout VertPos,
                                 double AScaleX, double AScaleY) {
  QTextDocument doc;
  RtfToDocument(AText, doc);
  const TRichVertPlace place = VertPos == tlTop ? rvpTop : VertPos == tlCenter ? rvpCenter : rvpBottom;
  // Laid out at the size the text has in the document, then mapped onto the rectangle.
  const double w = AScaleX > 0 ? R.Width() / AScaleX : R.Width();
  const double h = AScaleY > 0 ? R.Height() / AScaleY : R.Height();
  DrawTextDocument(Canvas, doc, R, 0, place, w, h);
}
