// Writes workbooks as xlsx through libxlsxwriter. The library writes to a file, so the bytes go
// through a private temporary folder. A cell the library refuses (Excel's 32,767 characters, a rich
// text past its buffer or its 254 parts) is still the workbook's: it goes in as a marker, and the
// shared strings are then written again with the whole text in its place.
#include "sheet/NumberFormat.h"
#include "sheet/SheetErrors.h"
#include "sheet/WorkbookFiles.h"
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <set>
#include <tuple>
#include <xlsxwriter.h>

namespace {

// What the library takes in one cell, in characters; its rich texts count their markup too.
constexpr qsizetype LibraryTextLimit = 32767;
// The library's markup of a rich text is longer than ours (it adds the font family and scheme):
// ours past half its limit may be past the limit in its own.
constexpr qsizetype LibraryRichLimit = LibraryTextLimit / 2;
constexpr size_t LibraryMaxFragments = 254;

uint8_t Border(TBorderLine L) {
  switch (L) {
  case blThin:
    return LXW_BORDER_THIN;
  case blMedium:
    return LXW_BORDER_MEDIUM;
  case blDashed:
    return LXW_BORDER_DASHED;
  case blDotted:
    return LXW_BORDER_DOTTED;
  case blThick:
    return LXW_BORDER_THICK;
  case blDouble:
    return LXW_BORDER_DOUBLE;
  case blHair:
    return LXW_BORDER_HAIR;
  default:
    return LXW_BORDER_NONE;
  }
}

lxw_format* MakeFormat(lxw_workbook* wb, const TCellStyle& s) {
  lxw_format* f = workbook_add_format(wb);
  const QByteArray font = s.FontName.toUtf8(), num = s.NumberFormat.toUtf8();
  format_set_font_name(f, font.constData());
  format_set_font_size(f, s.FontSize);
  if (s.Bold) format_set_bold(f);
  if (s.Italic) format_set_italic(f);
  if (s.Underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
  if (s.StrikeOut) format_set_font_strikeout(f);
  if (s.FontColor.isValid()) format_set_font_color(f, s.FontColor.rgb() & 0xFFFFFF);
  if (s.Fill.isValid()) {
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_fg_color(f, s.Fill.rgb() & 0xFFFFFF);
  }
  format_set_left(f, Border(s.Borders[0]));
  format_set_top(f, Border(s.Borders[1]));
  format_set_right(f, Border(s.Borders[2]));
  format_set_bottom(f, Border(s.Borders[3]));
  static const uint8_t h[] = {LXW_ALIGN_NONE,  LXW_ALIGN_LEFT, LXW_ALIGN_CENTER,
                              LXW_ALIGN_RIGHT, LXW_ALIGN_FILL, LXW_ALIGN_JUSTIFY};
  if (s.HAlign != haGeneral) format_set_align(f, h[s.HAlign]);
  if (s.VAlign == vaCenter) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
  if (s.VAlign == vaTop) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
  if (s.WrapText) format_set_text_wrap(f);
  if (!s.NumberFormat.isEmpty() && s.NumberFormat.compare(u"General", Qt::CaseInsensitive) != 0)
    format_set_num_format(f, num.constData());
  return f;
}

// The format of a rich text's run: only its font counts.
lxw_format* MakeRunFormat(lxw_workbook* wb, const TCellStyle& Style, const TTextRun& Run) {
  TCellStyle s;
  const bool own = Run.OwnFont;
  s.FontName = own && !Run.FontName.isEmpty() ? Run.FontName : Style.FontName;
  s.FontSize = own && Run.FontSize > 0 ? Run.FontSize : Style.FontSize;
  s.Bold = own ? Run.Bold : Style.Bold;
  s.Italic = own ? Run.Italic : Style.Italic;
  s.Underline = own ? Run.Underline : Style.Underline;
  s.StrikeOut = own ? Run.StrikeOut : Style.StrikeOut;
  s.FontColor = own ? Run.Color : Style.FontColor;
  return MakeFormat(wb, s);
}

// A rich text's fragments: the text before the first run without a format of its own (the cell's
// font), then one per run. The library refuses a single fragment, so a text of one run is written
// as two of the same font, which a reader joins again.
struct TFragments {
  std::vector<QByteArray> Texts;
  std::vector<lxw_rich_string_tuple> Tuples;
  std::vector<lxw_rich_string_tuple*> Pointers;
};

bool BuildFragments(const QString& Text, const TTextRuns& Runs,
                    const std::function<lxw_format*(const TTextRun&)>& Format, TFragments& Out) {
  std::vector<std::pair<QString, lxw_format*>> parts;
  const int length = int(Text.size());
  const int first = std::min(Runs.front().Start, length);
  if (first > 0) parts.emplace_back(Text.left(first), nullptr);
  for (size_t i = 0; i < Runs.size(); ++i) {
    const int start = std::min(Runs[i].Start, length);
    const int end = i + 1 < Runs.size() ? std::min(Runs[i + 1].Start, length) : length;
    if (end > start) parts.emplace_back(Text.mid(start, end - start), Format(Runs[i]));
  }
  // The library refuses 255 fragments and never returns from 256 or more (its count is one byte):
  // such texts are written without it.
  if (parts.size() > LibraryMaxFragments) return false;
  if (parts.size() == 1) {
    const QString whole = parts[0].first;
    int cut = 1;
    if (whole.size() > 1 && whole[0].isHighSurrogate()) cut = 2;
    if (whole.size() <= cut) return false;
    parts = {{whole.left(cut), parts[0].second}, {whole.mid(cut), parts[0].second}};
  }
  if (parts.empty()) return false;
  for (const auto& [text, format] : parts)
    Out.Texts.push_back(text.toUtf8());
  Out.Tuples.resize(parts.size());
  for (size_t i = 0; i < parts.size(); ++i)
    Out.Tuples[i] = lxw_rich_string_tuple{parts[i].second, const_cast<char*>(Out.Texts[i].constData())};
  for (lxw_rich_string_tuple& t : Out.Tuples)
    Out.Pointers.push_back(&t);
  Out.Pointers.push_back(nullptr);
  return true;
}

// Text as the library escapes it in the shared strings: the markup characters, and the control
// characters XML cannot hold as Excel writes them.
void AppendEscaped(QByteArray& Out, const QString& Text) {
  const QByteArray utf8 = Text.toUtf8();
  Out.reserve(Out.size() + utf8.size());
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '&')
      Out += "&amp;";
    else if (c == '<')
      Out += "&lt;";
    else if (c == '>')
      Out += "&gt;";
    else if (c < 0x20 && c != '\t' && c != '\n')
      Out += QByteArray("_x00") + QByteArray::number(c, 16).toUpper().rightJustified(2, '0') + '_';
    else
      Out += ch;
  }
}

void AppendText(QByteArray& Out, const QString& Text) {
  Out += "<t xml:space=\"preserve\">";
  AppendEscaped(Out, Text);
  Out += "</t>";
}

// A run's font as a rich text's part: its own where it has one, else the cell's.
void AppendRunFont(QByteArray& Out, const TCellStyle& Style, const TTextRun& Run) {
  const bool own = Run.OwnFont;
  const QString name = own && !Run.FontName.isEmpty() ? Run.FontName : Style.FontName;
  const double size = own && Run.FontSize > 0 ? Run.FontSize : Style.FontSize;
  const QColor colour = own ? Run.Color : Style.FontColor;
  Out += "<rPr>";
  if (own ? Run.Bold : Style.Bold) Out += "<b/>";
  if (own ? Run.Italic : Style.Italic) Out += "<i/>";
  if (own ? Run.StrikeOut : Style.StrikeOut) Out += "<strike/>";
  if (own ? Run.Underline : Style.Underline) Out += "<u/>";
  Out += "<sz val=\"" + QByteArray::number(size, 'g', 15) + "\"/>";
  if (colour.isValid())
    Out += "<color rgb=\"FF" +
           QByteArray::number(colour.rgb() & 0xFFFFFF, 16).toUpper().rightJustified(6, '0') + "\"/>";
  Out += "<rFont val=\"";
  AppendEscaped(Out, name);
  Out += "\"/></rPr>";
}

// The content of a rich text's shared string, every run kept: the text before the first run in
// the cell's font, then each run in its own. Parts counts them.
QByteArray RichXml(const QString& Text, const TTextRuns& Runs, const TCellStyle& Style, size_t& Parts) {
  QByteArray out;
  Parts = 0;
  const int length = int(Text.size());
  const int first = std::min(Runs.front().Start, length);
  if (first > 0) {
    out += "<r>";
    AppendText(out, Text.left(first));
    out += "</r>";
    ++Parts;
  }
  for (size_t i = 0; i < Runs.size(); ++i) {
    const int start = std::min(Runs[i].Start, length);
    const int end = i + 1 < Runs.size() ? std::min(Runs[i + 1].Start, length) : length;
    if (end <= start) continue;
    out += "<r>";
    // A run in the cell's own font says so by having none.
    if (Runs[i].OwnFont) AppendRunFont(out, Style, Runs[i]);
    AppendText(out, Text.mid(start, end - start));
    out += "</r>";
    ++Parts;
  }
  return out;
}

// Cells the library refuses, each written as a marker of its own and its content put in place of
// the marker's shared string afterwards.
class TLongTexts {
public:
  TLongTexts() {
    // A marker must be no text of the workbook: a random word of this save makes sure of it.
    const quint64 word = QRandomGenerator::global()->generate64();
    FPrefix = "tw-long-text-" + QByteArray::number(word, 36) + '-';
  }
  // The marker to write in the cell in place of the content (the inside of its <si>).
  QByteArray Add(QByteArray Content) {
    FContents.push_back(std::move(Content));
    return FPrefix + QByteArray::number(qulonglong(FContents.size() - 1));
  }
  bool Empty() const { return FContents.empty(); }
  // The shared strings with every marker's <t> replaced by its content.
  QByteArray Replace(const QByteArray& Xml) const {
    const QByteArray open = "<t>" + FPrefix;
    QByteArray out;
    out.reserve(Xml.size());
    qsizetype at = 0;
    for (;;) {
      const qsizetype hit = Xml.indexOf(open, at);
      const qsizetype close = hit < 0 ? -1 : Xml.indexOf("</t>", hit);
      if (close < 0) break;
      bool ok = false;
      const qsizetype number = hit + open.size();
      const qulonglong i = Xml.mid(number, close - number).toULongLong(&ok);
      out.append(Xml.constData() + at, hit - at);
      if (ok && i < FContents.size())
        out += FContents[size_t(i)];
      else
        out.append(Xml.constData() + hit, close + 4 - hit);
      at = close + 4;
    }
    out.append(Xml.constData() + at, Xml.size() - at);
    return out;
  }

private:
  QByteArray FPrefix;
  std::vector<QByteArray> FContents;
};

// Copies the zip at From to To with the shared strings rewritten by Texts, each part keeping its
// name, order and time. False when the zip cannot be read or written.
bool PutLongTexts(const QString& From, const QString& To, const TLongTexts& Texts) {
  const QByteArray from8 = QFile::encodeName(From), to8 = QFile::encodeName(To);
  unzFile in = unzOpen64(from8.constData());
  if (!in) return false;
  zipFile out = zipOpen64(to8.constData(), APPEND_STATUS_CREATE);
  if (!out) {
    unzClose(in);
    return false;
  }
  bool ok = true;
  for (int more = unzGoToFirstFile(in); ok && more == UNZ_OK; more = unzGoToNextFile(in)) {
    unz_file_info64 info{};
    char name[512];
    if (unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(in) != UNZ_OK) {
      ok = false;
      break;
    }
    QByteArray bytes;
    char chunk[65536];
    for (int n; (n = unzReadCurrentFile(in, chunk, sizeof chunk)) != 0;) {
      if (n < 0) {
        ok = false;
        break;
      }
      bytes.append(chunk, n);
    }
    if (unzCloseCurrentFile(in) != UNZ_OK) ok = false;
    if (!ok) break;
    if (qstrcmp(name, "xl/sharedStrings.xml") == 0) bytes = Texts.Replace(bytes);
    zip_fileinfo z{};
    z.dosDate = info.dosDate;
    z.tmz_date.tm_sec = info.tmu_date.tm_sec;
    z.tmz_date.tm_min = info.tmu_date.tm_min;
    z.tmz_date.tm_hour = info.tmu_date.tm_hour;
    z.tmz_date.tm_mday = info.tmu_date.tm_mday;
    z.tmz_date.tm_mon = info.tmu_date.tm_mon;
    z.tmz_date.tm_year = info.tmu_date.tm_year;
    z.internal_fa = info.internal_fa;
    z.external_fa = info.external_fa;
    ok = zipOpenNewFileInZip64(out, name, &z, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION, bytes.size() >= 0xFFFFFFFF) == ZIP_OK &&
         zipWriteInFileInZip(out, bytes.constData(), unsigned(bytes.size())) == ZIP_OK &&
         zipCloseFileInZip(out) == ZIP_OK;
  }
  unzClose(in);
  return zipClose(out, nullptr) == ZIP_OK && ok;
}

// Sheet names: at most 31 characters, none of []:*?/\, unique without regard to case.
QString SheetName(QString Name, QSet<QString>& Used) {
  for (QChar& c : Name)
    if (QStringLiteral("[]:*?/\\").contains(c)) c = u'_';
  Name = Name.trimmed().left(31);
  if (Name.startsWith(u'\'')) Name[0] = u'_';
  if (Name.isEmpty()) Name = QStringLiteral("Sheet");
  QString n = Name;
  for (int i = 2; Used.contains(n.toLower()); ++i) {
    const QString suffix = QStringLiteral("(%1)").arg(i);
    n = Name.left(31 - suffix.size()) + suffix;
  }
  Used.insert(n.toLower());
  return n;
}

ESheetError WriteError(lxw_error e) {
  const QString reason = QString::fromUtf8(lxw_strerror(e));
  return ESheetError(Application.IsEnglish() ? QStringLiteral("The workbook could not be written: ") + reason
                                             : QStringLiteral("통합 문서를 저장할 수 없습니다: ") + reason);
}

// Widths are kept as files store them, with the cell padding of five pixels at seven pixels per
// character; the library takes the width without the padding and adds it. Handing it the stored
// width made every column wider by the padding on each save of a workbook read back.
double LibraryWidth(double Stored) {
  constexpr double digit = 7, padding = 5;
  if (Stored <= 0) return 0;
  return Stored < (digit + padding) / digit ? Stored * digit / (digit + padding)
                                            : (Stored * digit - padding) / digit;
}

} // namespace

QByteArray WriteXlsx(const TWorkbook& Book) {
  QTemporaryDir dir;
  if (!dir.isValid()) throw WriteError(LXW_ERROR_CREATING_TMPFILE);
  const QString path = dir.filePath(QStringLiteral("book.xlsx"));
  const QByteArray path8 = QFile::encodeName(path);
  lxw_workbook* wb = workbook_new(path8.constData());
  if (!wb) throw WriteError(LXW_ERROR_MEMORY_MALLOC_FAILED);
  lxw_doc_properties props{};
  props.created = static_cast<time_t>(Book.Created);
  workbook_set_properties(wb, &props);
  std::vector<lxw_format*> formats(Book.Styles.size(), nullptr);
  auto format = [&](uint32_t i) -> lxw_format* {
    if (i == 0 || i >= formats.size()) return nullptr;
    if (!formats[i]) formats[i] = MakeFormat(wb, Book.Styles[i]);
    return formats[i];
  };
  // Run formats by their font, so that a text of thousands of runs in two fonts makes two.
  std::map<std::tuple<QString, double, int, QRgb>, lxw_format*> runFormats;
  auto runFormat = [&](const TCellStyle& Style, const TTextRun& Run) -> lxw_format* {
    const bool own = Run.OwnFont;
    const QString name = own && !Run.FontName.isEmpty() ? Run.FontName : Style.FontName;
    const double size = own && Run.FontSize > 0 ? Run.FontSize : Style.FontSize;
    const int flags = int(own ? Run.Bold : Style.Bold) | int(own ? Run.Italic : Style.Italic) << 1 |
                      int(own ? Run.Underline : Style.Underline) << 2 |
                      int(own ? Run.StrikeOut : Style.StrikeOut) << 3;
    const QColor c = own ? Run.Color : Style.FontColor;
    const auto key = std::make_tuple(name, size, flags, c.isValid() ? c.rgb() : QRgb(0));
    lxw_format*& f = runFormats[key];
    if (!f) f = MakeRunFormat(wb, Style, Run);
    return f;
  };
  TLongTexts longTexts;
  QSet<QString> used;
  lxw_error err = LXW_NO_ERROR;
  auto keep = [&err](lxw_error e) {
    if (e != LXW_NO_ERROR && err == LXW_NO_ERROR) err = e;
  };
  // Our dates always count in the 1900 system.
  const double shift = Book.Date1904 ? 1462 : 0;
  for (size_t si = 0; si < Book.Sheets.size(); ++si) {
    const TSheet& s = *Book.Sheets[si];
    const QByteArray name = SheetName(s.Name, used).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
    if (!ws) {
      keep(LXW_ERROR_SHEETNAME_ALREADY_USED);
      break;
    }
    if (static_cast<int>(si) == Book.ActiveSheet)
      worksheet_activate(ws);
    else if (s.Hidden)
      worksheet_hide(ws);
    std::set<int> cols;
    for (const auto& [c, w] : s.ColumnWidths)
      cols.insert(c);
    for (int c : s.HiddenCols)
      cols.insert(c);
    for (int c : cols) {
      lxw_row_col_options o{};
      o.hidden = s.IsColumnHidden(c);
      auto w = s.ColumnWidths.find(c);
      keep(worksheet_set_column_opt(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                    w != s.ColumnWidths.end() ? LibraryWidth(w->second) : LXW_DEF_COL_WIDTH,
                                    nullptr, &o));
    }
    std::set<int> rows;
    for (const auto& [r, h] : s.RowHeights)
      rows.insert(r);
    for (int r : s.HiddenRows)
      rows.insert(r);
    for (int r : rows) {
      lxw_row_col_options o{};
      o.hidden = s.IsRowHidden(r);
      auto h = s.RowHeights.find(r);
      keep(worksheet_set_row_opt(ws, static_cast<lxw_row_t>(r),
                                 h != s.RowHeights.end() ? h->second : LXW_DEF_ROW_HEIGHT, nullptr, &o));
    }
    // Merged ranges first: the library fills them with blanks, the cells below then overwrite.
    for (const TCellRange& m : s.Merged)
      if (m.Bottom > m.Top || m.Right > m.Left)
        keep(worksheet_merge_range(ws, static_cast<lxw_row_t>(m.Top), static_cast<lxw_col_t>(m.Left),
                                   static_cast<lxw_row_t>(m.Bottom), static_cast<lxw_col_t>(m.Right), "",
                                   format(s.Find(m.Top, m.Left) ? s.Find(m.Top, m.Left)->Style : 0)));
    const int last = s.LastRow();
    for (int r = 0; r <= last; ++r) {
      const auto* cells = s.RowCells(r);
      if (!cells) continue;
      for (const auto& [c, cell] : *cells) {
        const auto rr = static_cast<lxw_row_t>(r);
        const auto cc = static_cast<lxw_col_t>(c);
        lxw_format* f = format(cell.Style);
        switch (cell.Kind) {
        case TCellKind::Number: {
          double v = cell.Number;
          if (shift != 0 && IsDateFormat(Book.Style(cell.Style).NumberFormat)) v += shift;
          keep(worksheet_write_number(ws, rr, cc, v, f));
          break;
        }
        case TCellKind::Text:
        case TCellKind::Error:
          if (cell.Text.isEmpty()) {
            if (f) keep(worksheet_write_blank(ws, rr, cc, f));
          } else {
            TFragments rich;
            const TCellStyle& style = Book.Style(cell.Style);
            const bool runs = cell.Kind == TCellKind::Text && cell.Runs && !cell.Runs->empty();
            size_t parts = 0;
            QByteArray own;
            if (runs) own = RichXml(cell.Text, *cell.Runs, style, parts);
            if (runs && parts > 0 && (parts > LibraryMaxFragments || own.size() > LibraryRichLimit)) {
              keep(worksheet_write_string(ws, rr, cc, longTexts.Add(std::move(own)).constData(), f));
            } else if (runs && own.size() <= LibraryRichLimit &&
                       BuildFragments(
                           cell.Text, *cell.Runs, [&](const TTextRun& Run) { return runFormat(style, Run); },
                           rich)) {
              keep(worksheet_write_rich_string(ws, rr, cc, rich.Pointers.data(), f));
            } else if (cell.Text.size() > LibraryTextLimit) {
              QByteArray plain;
              AppendText(plain, cell.Text);
              keep(worksheet_write_string(ws, rr, cc, longTexts.Add(std::move(plain)).constData(), f));
            } else {
              const QByteArray t = cell.Text.toUtf8();
              keep(worksheet_write_string(ws, rr, cc, t.constData(), f));
            }
          }
          break;
        case TCellKind::Boolean:
          keep(worksheet_write_boolean(ws, rr, cc, cell.Number != 0, f));
          break;
        case TCellKind::Empty:
          if (f) keep(worksheet_write_blank(ws, rr, cc, f));
          break;
        }
      }
    }
  }
  if (Book.Sheets.empty()) workbook_add_worksheet(wb, nullptr);
  keep(workbook_close(wb));
  if (err != LXW_NO_ERROR) throw WriteError(err);
  QString written = path;
  if (!longTexts.Empty()) {
    written = dir.filePath(QStringLiteral("whole.xlsx"));
    if (!PutLongTexts(path, written, longTexts)) throw WriteError(LXW_ERROR_CREATING_XLSX_FILE);
  }
  QFile f(written);
  if (!f.open(QIODevice::ReadOnly)) throw WriteError(LXW_ERROR_CREATING_XLSX_FILE);
  return f.readAll();
}
