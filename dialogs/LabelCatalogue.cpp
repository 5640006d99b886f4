/*
 * Turns the text rows of Size.ini into typed stock rows, picks and orders them for a product list,
 * and copies a chosen one into a label geometry. Load must come first; it fills a Korean and an
 * English row list by way of ParseRow, whose conversion errors cost only the row concerned.
 * LabelList filters and sorts the Korean rows into product texts, Find leads from such a text back
 * to its row, and Apply and InfoText work from that row. The raw line stays in each row because
 * the filters and InfoText read it again.
 */
#include "dialogs/LabelCatalogue.h"

#include "base/PqIni.h"
#include "base/SeparatedField.h"
#include "document/ReportServices.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/IniFiles.h"

#include <QDebug>
#include <QListWidget>
#include <QSet>
#include <algorithm>

namespace {

const QString kSeparator = QStringLiteral(";");
const QString kUserMark = QStringLiteral("사용자용");

QString Field(const QString& Line, int Index) {
  return GetSeparatedField(Line, kSeparator, Index);
}

// 25.4 is the millimetres in an inch: the file holds millimetres, as InfoText prints them, and the
// row holds inches.
float Length(const QString& Line, int Index) {
  return static_cast<float>(DecimalTextToFloat(Field(Line, Index), 25.4));
}

// The range check comes before the cast because a Byte would wrap: 256 would turn into 0 columns.
// Empty text fails the conversion and raises too, while 0 itself is accepted.
Byte Count(const QString& Line, int Index) {
  bool ok = false;
  const QString text = Field(Line, Index);
  const int n = text.toInt(&ok);
  if (!ok || n < 0 || n > 255)
    throw EConvertError(QStringLiteral("'%1' is not a valid label count").arg(text));
  return static_cast<Byte>(n);
}

int HexPair(const QString& Text, qsizetype From) {
  const QString pair = Text.mid(From, 2);
  bool ok = pair.size() == 2;
  // The digits are checked one by one because toInt in base 16 would also take a sign or a blank,
  // as in "+F". Text that ends too early gives a pair shorter than two and is refused as well.
  for (QChar c : pair)
    ok = ok && ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid colour").arg(Text));
  return pair.toInt(nullptr, 16);
}

// A damaged row is reported once per run, however often the lists are rebuilt.
void LogBadRow(const QString& Section, const QString& Line, const QString& Why) {
  static QSet<QString> logged;
  if (logged.contains(Section + Line)) return;
  logged.insert(Section + Line);
  qWarning().noquote() << "Size.ini" << Section << "row left out (" + Why + "):" << Line;
}

} // namespace

// LabelList cuts its entries at the same dash, so a listed text can be handed to Find unchanged.
// Products that differ only after the dash share one list text.
QString TStockRow::ListText() const {
  const qsizetype dash = Product.indexOf(QLatin1Char('-'));
  return dash < 0 ? Product : Product.left(dash);
}

QString TLabelCatalogue::ProductCaption(const QString& Product, bool English) {
  if (!English) return Product;
  QString t = Product;
  // The blank belongs to the search text, so "(원형 24칸)" becomes "(round 24 labels)", while "원형"
  // without a blank after it stays as it is.
  t.replace(QStringLiteral("원형 "), QStringLiteral("round "));
  t.replace(QStringLiteral("칸"), QStringLiteral(" labels"));
  return t;
}

void TLabelCatalogue::AddProducts(QListWidget& List, const QStringList& Products) {
  for (const QString& product : Products) {
    auto* item = new QListWidgetItem(ProductCaption(product, Application.IsEnglish()));
    // The caption may be translated and would then match no row, so code that looks a product up
    // must read this value and not the item's text.
    item->setData(Qt::UserRole, product);
    List.addItem(item);
  }
}

// The separator in front ties the mark to the start of a field; the same word in the middle of a
// field does not make a user row.
bool TStockRow::IsUserRow() const {
  return Line.contains(kSeparator + kUserMark) || Line.contains(QStringLiteral(";User"));
}

TColor HexToColor(const QString& Text) {
  const qsizetype start = Text.startsWith(QLatin1Char('#')) ? 1 : 0;
  const int r = HexPair(Text, start), g = HexPair(Text, start + 2), b = HexPair(Text, start + 4);
  // Red lands in the low byte: "#FF8000" gives 255 + 128 * 256 + 0 = 33023. Characters after the
  // third pair are ignored.
  return r + g * 256 + b * 256 * 256;
}

TColor StockColor(const QString& Field) {
  const QString text = Field.trimmed();
  if (text.isEmpty() || text == QLatin1String("White")) return clWhite;
  return HexToColor(text);
}

TShapeType ShapeFromWord(const QString& Word, TShapeType Current) {
  const QString w = Word.toUpper();
  // "RECT" means rounded corners here and only the full word "RECTANGLE" means square ones, so the
  // two must not be merged.
  if (w == QLatin1String("R.RECT") || w == QLatin1String("RECT")) return stRoundRect;
  if (w == QLatin1String("RECTANGLE")) return stRectangle;
  if (w == QLatin1String("ROUND")) return stCircle;
  return Current;
}

QString ReadLabelIni(const QString& Section, const QString& Key) {
  return GetPrivateProfileString(Section, Key, QStringLiteral("Null"),
                                 ProgramPath(QStringLiteral("Label.ini")), 256);
}

QString DefaultUseType() {
  return QStringLiteral("제품번호로선택");
}

QString UserPaperText(bool English) {
  return English ? QStringLiteral("User") : QStringLiteral("사용자");
}

QString UserKindText(bool English) {
  return English ? QStringLiteral("User") : kUserMark;
}

QStringList LabelKindList(const QString& PaperKind, bool English) {
  // Both language forms of the user paper are accepted, whichever language is asked for; the flag
  // only decides the language of the answer.
  if (PaperKind == UserPaperText(false) || PaperKind == UserPaperText(true)) return {UserKindText(English)};
  if (English)
    return {"As Product ID", "For Address",    "For Logistics", "For Classification",
            "For Barcode",   "For File-Index", "For CD/DVD",    "For Versatility"};
  const QString section = PaperKind + QStringLiteral("LabelType");
  bool ok = false;
  // A missing count reads as "Null", which is no number, so the loop is skipped and the default
  // entry below takes over. The limit of 1000 keeps a wild count from running on.
  const int n = ReadLabelIni(section, QStringLiteral("LabelItemCount")).trimmed().toInt(&ok);
  QStringList list;
  for (int i = 0; ok && i < n && i < 1000; ++i)
    list << ReadLabelIni(section, QStringLiteral("LabelItem%1").arg(i));
  // Without its categories the paper still lists every product under the one unfiltered entry.
  if (list.isEmpty()) list << DefaultUseType();
  return list;
}

TStockRow TLabelCatalogue::ParseRow(const QString& Line) {
  TStockRow r;
  r.Line = Line;
  r.ColorText = Field(Line, 0);
  r.Owner = Field(Line, 1);
  r.Product = Field(Line, 2);
  r.Usage = Field(Line, 4);
  r.Paper = Field(Line, 5);
  r.PageWidth = Length(Line, 6);
  r.PageHeight = Length(Line, 7);
  r.Columns = Count(Line, 8);
  r.Rows = Count(Line, 9);
  r.LeftMargin = Length(Line, 10);
  r.TopMargin = Length(Line, 12);
  r.Width = Length(Line, 14);
  r.Height = Length(Line, 15);
  r.HorizSpace = Length(Line, 16);
  r.VertSpace = Length(Line, 17);
  r.ShapeWord = Field(Line, 18);
  r.Radius = Length(Line, 19);
  r.Color = StockColor(r.ColorText);
  // A row without a product text could be neither listed nor found, so it is refused like one with
  // a bad count or colour.
  if (r.Product.isEmpty()) throw EConvertError(QStringLiteral("no product text"));
  return r;
}

// Both sections are read whatever the language, since the product list comes from the Korean rows
// and Find falls back on them. Loading again empties the vectors, so row pointers obtained from
// Find before that must not be used afterwards.
void TLabelCatalogue::Load() {
  LoadSection(QStringLiteral("LabelSize"), FKorean);
  LoadSection(QStringLiteral("LabelSizeE"), FEnglish);
}

void TLabelCatalogue::LoadSection(const QString& Section, std::vector<TStockRow>& Rows) {
  Rows.clear();
  bool ok = false;
  int n = ReadIniValue(QStringLiteral("Size.ini"), Section, QStringLiteral("count")).toInt(&ok);
  if (!ok) return;
  // A section cannot hold more rows than it has keys: a count of two billion must not walk (and
  // log) two billion missing rows.
  TStringList keys;
  TIniFile(IniFilePath(QStringLiteral("Size.ini"))).ReadSection(Section, keys);
  n = std::min(n, keys.Count() - 1); // the count is one of the keys
  for (int i = 0; i < n; ++i) {
    const QString line = ReadIniValue(QStringLiteral("Size.ini"), Section, QString::number(i)).left(254);
    if (line.isEmpty()) {
      LogBadRow(Section, QString::number(i), QStringLiteral("missing"));
      continue;
    }
    try {
      Rows.push_back(ParseRow(line));
    } catch (const Exception& e) {
      LogBadRow(Section, line, e.Message());
    }
  }
}

QString TLabelCatalogue::SortKey(const TStockRow& Row) {
  const QString& p = Row.Product;
  // With "(21칸)" the text between the bracket and "칸" is "21", a whole number, so the letter is A;
  // "(원형 24칸)" gives B. Without a bracket followed by "칸" the text is empty and the letter is C.
  const qsizetype open = p.indexOf(QLatin1Char('(')), cells = p.indexOf(QStringLiteral("칸"));
  const QString cellText = open >= 0 && cells > open ? p.mid(open + 1, cells - open - 1) : QString();
  bool whole = false;
  cellText.toInt(&whole);
  const QChar letter = cellText.contains(QStringLiteral("원형")) ? u'B' : whole ? u'A' : u'C';
  // The zeros make text order agree with number order: 0008 sorts before 0021, where "8" would
  // come after "21". The number is columns times rows, not the figure in the product text.
  return letter + QStringLiteral("%1").arg(Row.LabelCount(), 4, 10, QLatin1Char('0'));
}

QStringList TLabelCatalogue::SortEntries(const QString& PaperKind, int KindIndex,
                                         const QString& UseType) const {
  QStringList entries;
  for (const TStockRow& r : FKorean) {
    // Category 0 skips the whole test and so lets user rows in as well. For the others the paper
    // must begin a field, while the usage text may stand anywhere in the line.
    if (KindIndex != 0) {
      if (!r.Line.contains(kSeparator + PaperKind) || r.IsUserRow() || !r.Line.contains(UseType)) continue;
    }
    entries << SortKey(r) + u'-' + r.Product + u'-' + r.Owner;
  }
  std::stable_sort(entries.begin(), entries.end());
  return entries;
}

QStringList TLabelCatalogue::LabelList(const QString& PaperKind, int KindIndex,
                                       const QString& UseType) const {
  QStringList list;
  for (const QString& e : SortEntries(PaperKind, KindIndex, UseType))
    list << GetSeparatedField(e, QStringLiteral("-"), 1);
  return list;
}

const TStockRow* TLabelCatalogue::Find(const QString& Product, bool English) const {
  auto scan = [&](const std::vector<TStockRow>& rows) -> const TStockRow* {
    for (const TStockRow& r : rows)
      if (r.ListText() == Product) return &r;
    return nullptr;
  };
  const TStockRow* row = English ? scan(FEnglish) : nullptr;
  // An English lookup that finds nothing still tries the Korean rows, because the listed products
  // come from there.
  return row ? row : scan(FKorean);
}

QString TLabelCatalogue::InfoText(const TStockRow& Row, bool English) {
  // Sizes are taken from the raw fields so that they appear in millimetres exactly as the file
  // writes them, not converted back from inches.
  auto field = [&](int i) { return Field(Row.Line, i); };
  const QString count = QString::number(Row.LabelCount());
  if (English)
    return "   " + field(4) + "    " + "(Paper: " + field(5) + " " + field(6) + "*" + field(7) + "mm / " +
           "Label: " + field(14) + " * " + field(15) + " mm  " + count + " labels )";
  const QString section = QStringLiteral("MainMessage");
  return "   " + field(4) + "    " + "(" + ReadLabelIni(section, "PaperKind") + " :" + field(5) + " " +
         field(6) + "*" + field(7) + "mm / " + ReadLabelIni(section, "LabelKind") + ": " + field(14) + " * " +
         field(15) + " mm  " + count + ReadLabelIni(section, "LabelNum") + " )";
}

void TLabelCatalogue::Apply(const TStockRow& Row, bool Landscape, TIndexLabelSize& Size) {
  Size.fColor = Row.Color;
  Size.fLabelKindType = Row.Usage;
  if (Landscape) {
    // A landscape sheet is the portrait one turned, so every across and down pair changes places
    // together: 210 by 297 with 3 columns and 7 rows becomes 297 by 210 with 7 columns and 3 rows.
    // Exchanging only some pairs would put the labels off the stock.
    Size.SetOrientation(pLandscape);
    Size.SetPageWidth(Row.PageHeight);
    Size.SetPageHeight(Row.PageWidth);
    Size.fColumns = Row.Rows;
    Size.fRows = Row.Columns;
    Size.fLeftMargin = Row.TopMargin;
    Size.fTopMargin = Row.LeftMargin;
    Size.SetWidth(Row.Height);
    Size.SetHeight(Row.Width);
    Size.fHorizSpace = Row.VertSpace;
    Size.fVertSpace = Row.HorizSpace;
  } else {
    Size.SetOrientation(pPortrait);
    Size.SetPageWidth(Row.PageWidth);
    Size.SetPageHeight(Row.PageHeight);
    Size.fColumns = Row.Columns;
    Size.fRows = Row.Rows;
    Size.fLeftMargin = Row.LeftMargin;
    Size.fTopMargin = Row.TopMargin;
    Size.SetWidth(Row.Width);
    Size.SetHeight(Row.Height);
    Size.fHorizSpace = Row.HorizSpace;
    Size.fVertSpace = Row.VertSpace;
  }
  // A shape word the catalogue does not know leaves the shape that Size already had.
  Size.fShape = ShapeFromWord(Row.ShapeWord, Size.fShape);
  Size.fRectangleRadius = Row.Radius;
}
