// Reads Office Open XML workbooks: the zip through minizip, each part by its name through
// QXmlStreamReader. minizip rather than QuaZip: QuaZip carries its own changed copy of minizip
// under the same symbol names, and libxlsxwriter, linked into the same program, then calls into
// it and crashes. Only the parts a merge list needs: sheets, shared strings, styles, sizes,
// hidden rows and columns, merged ranges. Formulas keep their cached values.
#include "sheet/NumberFormat.h"
#include "sheet/SheetErrors.h"
#include "sheet/WorkbookFiles.h"
#include "sheet/XmlScanner.h"
#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>
#include <charconv>
#include <cmath>
#include <cstring>
#include <minizip/unzip.h>

namespace {

// No part of a workbook we accept is larger than this once unpacked.
constexpr qint64 MaxPartBytes = 256LL * 1024 * 1024;
constexpr int MaxStyles = 65536;
constexpr int MaxSharedStrings = 16 * 1024 * 1024;

// A part beyond the bound is no damage: the reason names the part and the bound.
TReadFailure PartTooLarge(const QString& Name) {
  const QString mb = QString::number(MaxPartBytes / (1024 * 1024));
  return {
      Application.IsEnglish()
          ? QStringLiteral("its part %1 is larger than %2 MB unpacked, more than this program reads")
                .arg(Name, mb)
          : QStringLiteral("압축을 푼 %1 부분이 %2MB를 넘어 이 프로그램에서 읽을 수 없습니다").arg(Name, mb),
      true};
}

TReadFailure NotAZip() {
  return {Application.IsEnglish() ? QStringLiteral("not a zip archive, as an xlsx workbook is")
                                  : QStringLiteral("xlsx 통합 문서의 형식인 zip 압축 파일이 아닙니다")};
}

TReadFailure TooManyNumberFormats(int Limit) {
  const QString n = QLocale(QLocale::English).toString(Limit);
  return {Application.IsEnglish()
              ? QStringLiteral("the workbook holds more than %1 number formats, more than this program reads")
                    .arg(n)
              : QStringLiteral("숫자 서식이 %1개를 넘어 이 프로그램에서 읽을 수 없습니다").arg(n),
          true};
}

// minizip reads the zip straight from memory through these callbacks.
struct TMemoryZip {
  const QByteArray* Bytes;
  ZPOS64_T Pos = 0;
};

voidpf ZCALLBACK MemOpen(voidpf opaque, const void*, int) {
  return opaque;
}
uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* m = static_cast<TMemoryZip*>(stream);
  const ZPOS64_T total = static_cast<ZPOS64_T>(m->Bytes->size());
  const ZPOS64_T n = m->Pos >= total ? 0 : std::min<ZPOS64_T>(size, total - m->Pos);
  if (n) std::memcpy(buf, m->Bytes->constData() + m->Pos, n);
  m->Pos += n;
  return static_cast<uLong>(n);
}
uLong ZCALLBACK MemWrite(voidpf, voidpf, const void*, uLong) {
  return 0;
}
ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream) {
  return static_cast<TMemoryZip*>(stream)->Pos;
}
long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* m = static_cast<TMemoryZip*>(stream);
  const ZPOS64_T total = static_cast<ZPOS64_T>(m->Bytes->size());
  ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_CUR ? m->Pos : origin == ZLIB_FILEFUNC_SEEK_END ? total : 0;
  if (offset > total || base + offset > total) return -1;
  m->Pos = base + offset;
  return 0;
}
int ZCALLBACK MemClose(voidpf, voidpf) {
  return 0;
}
int ZCALLBACK MemError(voidpf, voidpf) {
  return 0;
}

class TZip {
public:
  explicit TZip(const QByteArray& Bytes) : FMem{&Bytes} {
    zlib_filefunc64_def f{};
    f.zopen64_file = MemOpen;
    f.zread_file = MemRead;
    f.zwrite_file = MemWrite;
    f.ztell64_file = MemTell;
    f.zseek64_file = MemSeek;
    f.zclose_file = MemClose;
    f.zerror_file = MemError;
    f.opaque = &FMem;
    FZip = unzOpen2_64("workbook", &f);
  }
  ~TZip() {
    if (FZip) unzClose(FZip);
  }
  TZip(const TZip&) = delete;
  TZip& operator=(const TZip&) = delete;
  unzFile Handle() const { return FZip; }

private:
  TMemoryZip FMem;
  unzFile FZip = nullptr;
};

// The text of one string item (a shared string's <si> or a cell's <is>) and its runs (<r>, each
// with its font in <rPr>). Phonetic readings over East Asian text are not part of the text.
class TStringItem {
public:
  explicit TStringItem(TWorkbookBudget& Budget) : FBudget(Budget) {}
  QString Text;
  TTextRuns Runs;

  void Clear() {
    // Emptied, not released: the next item is written into the same room.
    Text.truncate(0);
    Runs.clear();
    FInRun = FInFont = false;
    FPhonetic = 0;
  }
  // Takes a start tag inside the item; false for a tag that is not the item's.
  bool Start(TXmlScanner& x) {
    const QByteArrayView n = x.Name;
    if (FInFont && n != "t" && n != "r" && n != "rPh") {
      const QByteArrayView v = x.Attr("val");
      if (n == "rFont") {
        // Runs take turns among a few fonts: the name is decoded once and shared.
        if (v != FLastFont) {
          FLastFont = v.toByteArray();
          FLastFontName = TXmlScanner::Decode(v).left(255);
        }
        FRun.FontName = FLastFontName;
      } else if (n == "sz") {
        bool ok = false;
        const double sz = QByteArray(v.data(), v.size()).toDouble(&ok);
        if (ok && sz > 0 && sz < 410) FRun.FontSize = sz;
      } else if (n == "b") {
        FRun.Bold = On(x);
      } else if (n == "i") {
        FRun.Italic = On(x);
      } else if (n == "strike") {
        FRun.StrikeOut = On(x);
      } else if (n == "u") {
        FRun.Underline = v != "none";
      } else if (n == "color") {
        FRun.Color = Color(x);
      }
      return true;
    }
    if (x.SelfClosing) return n == "r" || n == "rPr" || n == "t" || n == "rPh";
    if (n == "r") {
      FInRun = true;
      FRun = TTextRun();
      FRun.Start = int(Text.size());
      FRun.OwnFont = false;
    } else if (n == "rPr") {
      FInFont = FInRun;
      FRun.OwnFont = FInRun;
    } else if (n == "rPh") {
      ++FPhonetic;
    } else if (n == "t") {
      const QByteArray piece = x.Text();
      if (FPhonetic > 0) return true;
      // Text outside a run after runs of their own font is in the cell's font again.
      if (!FInRun && !Runs.empty() && Runs.back().OwnFont) {
        TTextRun plain;
        plain.Start = int(Text.size());
        plain.OwnFont = false;
        AddRun(plain);
      }
      TXmlScanner::DecodeAppend(piece, Text);
    } else {
      return false;
    }
    return true;
  }
  void End(QByteArrayView n) {
    if (n == "rPr") {
      FInFont = false;
    } else if (n == "r" && FInRun) {
      FInRun = FInFont = false;
      if (Text.size() > FRun.Start) AddRun(FRun);
    } else if (n == "rPh") {
      --FPhonetic;
    }
  }
  // A copy of the text of its own size: the item's room stays with the item for the next one.
  QString OwnText() const { return Text.isEmpty() ? QString() : QString(Text.constData(), Text.size()); }
  // The runs of the item, shared; null for a plain text.
  std::shared_ptr<const TTextRuns> SharedRuns() const {
    TTextRuns runs = NormalisedRuns(Runs, int(Text.size()));
    if (runs.empty()) return nullptr;
    return std::make_shared<const TTextRuns>(std::move(runs));
  }

  static QColor Color(const TXmlScanner& x) {
    static const QRgb theme[] = {0xFFFFFF, 0x000000, 0xE7E6E6, 0x44546A, 0x4472C4, 0xED7D31,
                                 0xA5A5A5, 0xFFC000, 0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};
    bool ok = false;
    if (x.HasAttr("rgb")) {
      const QByteArrayView v = x.Attr("rgb");
      const uint c = QByteArray(v.data(), v.size()).toUInt(&ok, 16);
      return ok ? QColor::fromRgb(c & 0xFFFFFF) : QColor();
    }
    if (x.HasAttr("indexed")) {
      const QByteArrayView v = x.Attr("indexed");
      return SheetPaletteColor(QByteArray(v.data(), v.size()).toInt());
    }
    if (x.HasAttr("theme")) {
      const QByteArrayView v = x.Attr("theme");
      const int i = QByteArray(v.data(), v.size()).toInt(&ok);
      if (ok && i >= 0 && i < 12) return QColor::fromRgb(theme[i]);
    }
    return QColor();
  }

private:
  static bool On(const TXmlScanner& x) {
    const QByteArrayView v = x.Attr("val");
    return v.isEmpty() || v == "1" || v == "true";
  }
  void AddRun(const TTextRun& R) {
    FBudget.AddText(TextRunBudgetBytes + R.FontName.size());
    Runs.push_back(R);
  }
  TWorkbookBudget& FBudget;
  TTextRun FRun;
  QByteArray FLastFont;
  QString FLastFontName;
  bool FInRun = false, FInFont = false;
  int FPhonetic = 0;
};

class TXlsxReader {
public:
  TXlsxReader(const QByteArray& Bytes) : FZip(Bytes) {}

  std::unique_ptr<TWorkbook> Read() {
    if (!FZip.Handle()) throw NotAZip();
    FBook = std::make_unique<TWorkbook>();
    ReadRels();
    ReadStyles();
    ReadSharedStrings();
    ReadWorkbookPart();
    ReadCreated();
    if (FBook->Sheets.empty()) throw TReadFailure{QStringLiteral("no sheets")};
    return std::move(FBook);
  }

private:
  TZip FZip;
  std::unique_ptr<TWorkbook> FBook;
  QHash<QString, QString> FRels; // id -> part name
  std::vector<QString> FStrings;
  std::vector<std::shared_ptr<const TTextRuns>> FStringRuns; // beside FStrings, null when plain
  std::vector<uint32_t> FXfStyles;                           // cellXfs index -> workbook style
  TWorkbookBudget FBudget;

  // The unpacked bytes of a part; an empty array when the part is missing.
  QByteArray Part(const QString& Name, bool Required, qsizetype Max = MaxPartBytes,
                  TReadFailure (*TooLarge)() = nullptr) {
    const auto tooLarge = [&] { return TooLarge ? TooLarge() : PartTooLarge(Name); };
    unzFile z = FZip.Handle();
    const QByteArray name = Name.toUtf8();
    // 2: names compared without regard to case, as Office does.
    if (unzLocateFile(z, name.constData(), 2) != UNZ_OK) {
      if (Required) throw TReadFailure{QStringLiteral("missing part ") + Name};
      return QByteArray();
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      throw TReadFailure{QStringLiteral("damaged part ") + Name};
    if (info.uncompressed_size > static_cast<ZPOS64_T>(Max)) throw tooLarge();
    if (unzOpenCurrentFile(z) != UNZ_OK) throw TReadFailure{QStringLiteral("cannot open part ") + Name};
    // The declared size is a hint only: a hostile zip may lie, so the reading itself is bounded too.
    // The part is unpacked straight into room for what it declares (at most the limit), which
    // costs no memory until written; only a part that outgrows its declaration moves.
    QByteArray out(static_cast<qsizetype>(info.uncompressed_size), Qt::Uninitialized);
    qsizetype filled = 0;
    char chunk[65536];
    for (;;) {
      // Past the declared room the part goes on through a small buffer, which also finds its end.
      const bool within = filled < out.size();
      char* to = within ? out.data() + filled : chunk;
      const unsigned room =
          within ? unsigned(std::min<qsizetype>(out.size() - filled, 1 << 30)) : unsigned(sizeof chunk);
      const int n = unzReadCurrentFile(z, to, room);
      if (n < 0) {
        unzCloseCurrentFile(z);
        throw TReadFailure{QStringLiteral("damaged part ") + Name};
      }
      if (n == 0) break;
      if (filled + n > Max) {
        unzCloseCurrentFile(z);
        throw tooLarge();
      }
      if (!within) out.append(chunk, n);
      filled += n;
    }
    out.truncate(filled);
    if (unzCloseCurrentFile(z) != UNZ_OK) throw TReadFailure{QStringLiteral("damaged part ") + Name};
    return out;
  }

  // A part handed to the XML reader a piece at a time: a limit met early in a large part ends the
  // reading before the rest is unpacked. False when the part is missing.
  class TPartFeed {
  public:
    TPartFeed(unzFile Zip, const QString& Name) : FZip(Zip), FName(Name) {
      if (unzLocateFile(FZip, Name.toUtf8().constData(), 2) != UNZ_OK) return;
      unz_file_info64 info{};
      if (unzGetCurrentFileInfo64(FZip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        throw TReadFailure{QStringLiteral("damaged part ") + Name};
      if (info.uncompressed_size > static_cast<ZPOS64_T>(MaxPartBytes)) throw PartTooLarge(Name);
      if (unzOpenCurrentFile(FZip) != UNZ_OK) throw TReadFailure{QStringLiteral("cannot open part ") + Name};
      FOpen = true;
    }
    ~TPartFeed() {
      if (FOpen) unzCloseCurrentFile(FZip);
    }
    TPartFeed(const TPartFeed&) = delete;
    TPartFeed& operator=(const TPartFeed&) = delete;
    bool Exists() const { return FOpen; }
    // Gives the reader the next piece; false at the part's end.
    bool Feed(QXmlStreamReader& X) {
      if (!FOpen) return false;
      char chunk[65536];
      const int n = unzReadCurrentFile(FZip, chunk, sizeof chunk);
      if (n < 0) throw TReadFailure{QStringLiteral("damaged part ") + FName};
      if (n == 0) {
        FOpen = false;
        if (unzCloseCurrentFile(FZip) != UNZ_OK) throw TReadFailure{QStringLiteral("damaged part ") + FName};
        return false;
      }
      if ((FRead += n) > MaxPartBytes) throw PartTooLarge(FName);
      X.addData(QByteArray(chunk, n));
      return true;
    }

  private:
    unzFile FZip;
    QString FName;
    bool FOpen = false;
    qint64 FRead = 0;
  };

  static void Check(QXmlStreamReader& x, const QString& Name) {
    if (x.hasError() && x.error() != QXmlStreamReader::PrematureEndOfDocumentError)
      throw TReadFailure{Name + QStringLiteral(": ") + x.errorString()};
    if (x.hasError()) throw TReadFailure{Name + QStringLiteral(": truncated")};
  }

  static QString Resolve(const QString& Base, QString Target) {
    if (Target.startsWith(u'/')) return Target.mid(1);
    QStringList parts = Base.split(u'/');
    parts.removeLast();
    for (const QString& p : Target.split(u'/')) {
      if (p == u"..") {
        if (!parts.isEmpty()) parts.removeLast();
      } else if (p != u"." && !p.isEmpty()) {
        parts << p;
      }
    }
    return parts.join(u'/');
  }

  void ReadRels() {
    const QString name = QStringLiteral("xl/_rels/workbook.xml.rels");
    const QByteArray bytes = Part(name, false);
    if (bytes.isEmpty()) return;
    QXmlStreamReader x(bytes);
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement() && x.name() == u"Relationship")
        FRels.insert(x.attributes().value(QLatin1String("Id")).toString(),
                     Resolve(QStringLiteral("xl/workbook.xml"),
                             x.attributes().value(QLatin1String("Target")).toString()));
    }
    Check(x, name);
  }

  static QColor ParseColor(const QXmlStreamAttributes& a) {
    static const QRgb theme[] = {0xFFFFFF, 0x000000, 0xE7E6E6, 0x44546A, 0x4472C4, 0xED7D31,
                                 0xA5A5A5, 0xFFC000, 0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};
    if (a.hasAttribute(QLatin1String("rgb"))) {
      bool ok = false;
      const uint v = a.value(QLatin1String("rgb")).toUInt(&ok, 16);
      return ok ? QColor::fromRgb(v & 0xFFFFFF) : QColor();
    }
    if (a.hasAttribute(QLatin1String("indexed"))) {
      const int i = a.value(QLatin1String("indexed")).toInt();
      return SheetPaletteColor(i);
    }
    if (a.hasAttribute(QLatin1String("theme"))) {
      const int i = a.value(QLatin1String("theme")).toInt();
      if (i >= 0 && i < 12) return QColor::fromRgb(theme[i]);
    }
    return QColor();
  }

  static TBorderLine Line(QStringView s) {
    if (s == u"thin") return blThin;
    if (s == u"medium") return blMedium;
    if (s == u"dashed" || s == u"mediumDashed" || s == u"dashDot" || s == u"mediumDashDot" ||
        s == u"dashDotDot" || s == u"mediumDashDotDot" || s == u"slantDashDot")
      return blDashed;
    if (s == u"dotted") return blDotted;
    if (s == u"thick") return blThick;
    if (s == u"double") return blDouble;
    if (s == u"hair") return blHair;
    return blNone;
  }

  void ReadStyles() {
    const QString name = QStringLiteral("xl/styles.xml");
    TPartFeed part(FZip.Handle(), name);
    if (!part.Exists()) return;
    QHash<int, QString> formats;
    std::vector<TCellStyle> fonts, fills, borders;
    enum { None, Fonts, Fills, Borders, CellXfs } in = None;
    TCellStyle cur;
    int border = -1;
    QXmlStreamReader x;
    TCellStyle* xf = nullptr;
    std::vector<TCellStyle> xfs;
    for (;;) {
      x.readNext();
      if (x.atEnd()) {
        // The reader ran out of what it was given: the next piece, or the end of the part.
        if (x.error() == QXmlStreamReader::PrematureEndOfDocumentError && part.Feed(x)) continue;
        break;
      }
      if (x.isEndElement()) {
        const auto n = x.name();
        if (n == u"fonts" || n == u"fills" || n == u"borders" || n == u"cellXfs")
          in = None;
        else if (n == u"font" && in == Fonts)
          fonts.push_back(cur);
        else if (n == u"fill" && in == Fills)
          fills.push_back(cur);
        else if (n == u"border" && in == Borders)
          borders.push_back(cur);
        else if (n == u"xf")
          xf = nullptr;
        continue;
      }
      if (!x.isStartElement()) continue;
      const auto n = x.name();
      const QXmlStreamAttributes a = x.attributes();
      if (n == u"numFmt") {
        // Counted like the other styles: each is kept as its text, and 250,000 of them in a
        // workbook of a megabyte took over half a gigabyte.
        if (formats.size() >= MaxStyles) throw TooManyNumberFormats(MaxStyles);
        formats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                       a.value(QLatin1String("formatCode")).toString());
      } else if (n == u"fonts") {
        in = Fonts;
      } else if (n == u"fills") {
        in = Fills;
      } else if (n == u"borders") {
        in = Borders;
      } else if (n == u"cellXfs") {
        in = CellXfs;
      } else if ((n == u"font" && in == Fonts) || (n == u"fill" && in == Fills) ||
                 (n == u"border" && in == Borders)) {
        const std::vector<TCellStyle>& kind = in == Fonts ? fonts : in == Fills ? fills : borders;
        if (kind.size() >= static_cast<size_t>(MaxStyles)) throw TooManyStyles(MaxStyles);
        cur = TCellStyle();
      } else if (in == Fonts) {
        const QString v = a.value(QLatin1String("val")).toString();
        if (n == u"name")
          cur.FontName = v;
        else if (n == u"sz")
          cur.FontSize = v.toDouble() > 0 && v.toDouble() < 410 ? v.toDouble() : 11;
        else if (n == u"b")
          cur.Bold = v.isEmpty() || v == u"1" || v == u"true";
        else if (n == u"i")
          cur.Italic = v.isEmpty() || v == u"1" || v == u"true";
        else if (n == u"u")
          cur.Underline = v != u"none";
        else if (n == u"strike")
          cur.StrikeOut = v.isEmpty() || v == u"1" || v == u"true";
        else if (n == u"color")
          cur.FontColor = ParseColor(a);
      } else if (in == Fills) {
        if (n == u"patternFill")
          border = a.value(QLatin1String("patternType")) == u"solid" ? 1 : 0;
        else if (n == u"fgColor" && border == 1)
          cur.Fill = ParseColor(a);
      } else if (in == Borders) {
        static const char16_t* sides[] = {u"left", u"top", u"right", u"bottom"};
        for (int s = 0; s < 4; ++s)
          if (n == QStringView(sides[s])) cur.Borders[s] = Line(a.value(QLatin1String("style")));
      } else if (in == CellXfs && n == u"xf") {
        if (xfs.size() >= static_cast<size_t>(MaxStyles)) throw TooManyStyles(MaxStyles);
        TCellStyle s;
        const size_t font = a.value(QLatin1String("fontId")).toUInt(),
                     fill = a.value(QLatin1String("fillId")).toUInt(),
                     bord = a.value(QLatin1String("borderId")).toUInt();
        if (font < fonts.size()) {
          const TCellStyle& f = fonts[font];
          s.FontName = f.FontName;
          s.FontSize = f.FontSize;
          s.Bold = f.Bold;
          s.Italic = f.Italic;
          s.Underline = f.Underline;
          s.StrikeOut = f.StrikeOut;
          s.FontColor = f.FontColor;
        }
        if (fill < fills.size()) s.Fill = fills[fill].Fill;
        if (bord < borders.size())
          std::copy(std::begin(borders[bord].Borders), std::end(borders[bord].Borders), s.Borders);
        const int id = a.value(QLatin1String("numFmtId")).toInt();
        s.NumberFormat = formats.contains(id) ? formats.value(id) : BuiltinNumberFormat(id);
        if (s.NumberFormat.isEmpty()) s.NumberFormat = QStringLiteral("General");
        xfs.push_back(s);
        xf = &xfs.back();
      } else if (in == CellXfs && n == u"alignment" && xf) {
        const auto h = a.value(QLatin1String("horizontal"));
        xf->HAlign = h == u"left"      ? haLeft
                     : h == u"center"  ? haCenter
                     : h == u"right"   ? haRight
                     : h == u"fill"    ? haFill
                     : h == u"justify" ? haJustify
                                       : haGeneral;
        const auto v = a.value(QLatin1String("vertical"));
        xf->VAlign = v == u"center" ? vaCenter : v == u"top" ? vaTop : vaBottom;
        xf->WrapText =
            a.value(QLatin1String("wrapText")) == u"1" || a.value(QLatin1String("wrapText")) == u"true";
      }
    }
    Check(x, name);
    FXfStyles.reserve(xfs.size());
    for (const TCellStyle& s : xfs)
      FXfStyles.push_back(FBook->StyleIndex(s));
  }

  void ReadSharedStrings() {
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    // Refused by its size before it is unpacked, and read with the byte scanner like the sheets:
    // the XML reader held decoded copies of the whole part and of the longest text, each twice the
    // bytes, so that one huge string took gigabytes.
    const QByteArray bytes = Part(name, false, MaxWorkbookTextBytes, TooMuchText);
    FBudget.AddText(bytes.size());
    if (bytes.isEmpty()) return;
    TXmlScanner x(bytes);
    TStringItem item(FBudget);
    bool closed = false;
    const auto add = [&] {
      if (FStrings.size() >= static_cast<size_t>(MaxSharedStrings))
        throw TReadFailure{QStringLiteral("too many strings")};
      FStrings.push_back(item.OwnText());
      FStringRuns.push_back(item.SharedRuns());
      item.Clear();
    };
    for (TXmlScanner::TKind k; (k = x.Next()) != TXmlScanner::xkEof;) {
      const QByteArrayView n = x.Name;
      if (k == TXmlScanner::xkEnd) {
        if (n == "si")
          add();
        else if (n == "sst")
          closed = true;
        else
          item.End(n);
        continue;
      }
      if (n == "sst") {
        // The declared count only reserves what the part can hold at all.
        const int unique = Int(x.Attr("uniqueCount"), 0);
        if (unique > 0 && unique < MaxSharedStrings) {
          FStrings.reserve(static_cast<size_t>(unique));
          FStringRuns.reserve(static_cast<size_t>(unique));
        }
        closed = x.SelfClosing;
      } else if (n == "si") {
        item.Clear();
        if (x.SelfClosing) add();
      } else {
        item.Start(x);
      }
    }
    if (x.Damaged() || !closed) throw TReadFailure{name + QStringLiteral(": truncated")};
  }

  // The creation time goes back into the file when the workbook is saved again: a workbook read
  // and saved unchanged keeps its bytes. A missing or damaged time is not worth refusing the file.
  void ReadCreated() {
    QByteArray bytes;
    try {
      bytes = Part(QStringLiteral("docProps/core.xml"), false, 1024 * 1024);
    } catch (const TReadFailure&) {
      return;
    }
    QXmlStreamReader x(bytes);
    while (!x.atEnd() && !x.hasError()) {
      x.readNext();
      if (x.isStartElement() && x.name() == u"created") {
        const QDateTime t = QDateTime::fromString(x.readElementText().trimmed(), Qt::ISODate);
        if (t.isValid()) FBook->Created = t.toSecsSinceEpoch();
        return;
      }
    }
  }

  void ReadWorkbookPart() {
    const QString name = QStringLiteral("xl/workbook.xml");
    QXmlStreamReader x(Part(name, true));
    struct TEntry {
      QString Name, Part;
      bool Hidden;
    };
    std::vector<TEntry> sheets;
    int active = 0;
    while (!x.atEnd()) {
      x.readNext();
      if (!x.isStartElement()) continue;
      const QXmlStreamAttributes a = x.attributes();
      if (x.name() == u"sheet") {
        if (sheets.size() >= 4096) throw TReadFailure{QStringLiteral("too many sheets")};
        QString rid;
        for (const QXmlStreamAttribute& at : a)
          if (at.name() == u"id") rid = at.value().toString();
        QString part = FRels.value(rid);
        if (part.isEmpty()) part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheets.size() + 1);
        sheets.push_back({a.value(QLatin1String("name")).toString(), part,
                          a.value(QLatin1String("state")) == u"hidden" ||
                              a.value(QLatin1String("state")) == u"veryHidden"});
      } else if (x.name() == u"workbookPr") {
        FBook->Date1904 =
            a.value(QLatin1String("date1904")) == u"1" || a.value(QLatin1String("date1904")) == u"true";
      } else if (x.name() == u"workbookView") {
        active = a.value(QLatin1String("activeTab")).toInt();
      }
    }
    Check(x, name);
    // Office never points two sheets at one part, but a crafted file may point thousands: such a
    // part is read once and its cells copied, each copy counted against the limits.
    QHash<QString, const TSheet*> read;
    for (const TEntry& e : sheets) {
      TSheet* s = FBook->AddSheet(e.Name);
      s->Hidden = e.Hidden;
      const QString key = e.Part.toLower();
      if (const TSheet* first = read.value(key)) {
        FBudget.AddCells(first->CellCount());
        *s = *first;
        s->Name = e.Name;
        s->Hidden = e.Hidden;
      } else {
        ReadSheet(*s, e.Part);
        read.insert(key, s);
      }
    }
    FBook->ActiveSheet = active >= 0 && active < static_cast<int>(FBook->Sheets.size()) ? active : 0;
  }

  static bool Flag(QByteArrayView v) { return v == "1" || v == "true"; }

  static double Number(QByteArrayView v, bool& Ok) {
    v = v.trimmed();
    double d = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), d);
    // from_chars takes "nan" and "inf", which no spreadsheet stores as a number.
    Ok = !v.isEmpty() && r.ec == std::errc() && r.ptr == v.data() + v.size() && std::isfinite(d);
    return d;
  }

  static bool Ref(QByteArrayView v, int& Row, int& Col) {
    long long c = 0, r = 0;
    qsizetype i = 0;
    while (i < v.size() && v[i] == '$')
      ++i;
    const qsizetype cs = i;
    while (i < v.size() && i - cs < 4 && ((v[i] >= 'A' && v[i] <= 'Z') || (v[i] >= 'a' && v[i] <= 'z')))
      c = c * 26 + ((v[i++] & 0xDF) - 'A' + 1);
    if (i == cs) return false;
    if (i < v.size() && v[i] == '$') ++i;
    const qsizetype rs = i;
    while (i < v.size() && i - rs < 8 && v[i] >= '0' && v[i] <= '9')
      r = r * 10 + (v[i++] - '0');
    if (i == rs || i != v.size() || c < 1 || c > MaxSheetCols || r < 1 || r > MaxSheetRows) return false;
    Row = static_cast<int>(r - 1);
    Col = static_cast<int>(c - 1);
    return true;
  }

  static bool Range(QByteArrayView v, TCellRange& R) {
    const qsizetype colon = v.indexOf(':');
    if (colon < 0) {
      if (!Ref(v, R.Top, R.Left)) return false;
      R.Bottom = R.Top;
      R.Right = R.Left;
      return true;
    }
    if (!Ref(v.first(colon), R.Top, R.Left) || !Ref(v.sliced(colon + 1), R.Bottom, R.Right)) return false;
    if (R.Bottom < R.Top) std::swap(R.Top, R.Bottom);
    if (R.Right < R.Left) std::swap(R.Left, R.Right);
    return true;
  }

  static int Int(QByteArrayView v, int Default) {
    int n = 0;
    v = v.trimmed();
    const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    return r.ec == std::errc() && !v.isEmpty() ? n : Default;
  }

  uint32_t Style(QByteArrayView s) const {
    if (s.isEmpty()) return 0;
    const int i = Int(s, 0);
    return i >= 0 && static_cast<size_t>(i) < FXfStyles.size() ? FXfStyles[static_cast<size_t>(i)] : 0;
  }

  // Worksheets hold nearly all the bytes of a workbook, so they go through the byte scanner
  // rather than QXmlStreamReader.
  void ReadSheet(TSheet& S, const QString& Name) {
    const QByteArray bytes = Part(Name, true);
    TXmlScanner x(bytes);
    int row = -1, col = -1;
    // A sheet cut between two rows scans cleanly: only its missing end tells it from a short one.
    bool closed = false;
    for (TXmlScanner::TKind k; (k = x.Next()) != TXmlScanner::xkEof;) {
      if (k == TXmlScanner::xkEnd && x.Name == "worksheet") closed = true;
      if (k != TXmlScanner::xkStart) continue;
      const QByteArrayView n = x.Name;
      if (n == "c") {
        int r = row, c = col + 1;
        const QByteArrayView ref = x.Attr("r");
        if (!ref.isEmpty() && !Ref(ref, r, c)) throw TReadFailure{QStringLiteral("bad cell reference")};
        if (r < 0 || c >= MaxSheetCols) throw TReadFailure{QStringLiteral("bad cell reference")};
        // Every cell the sheet describes counts, even one never stored: scanning tens of millions
        // of "<c/>" takes a minute before anything is shown.
        FBudget.AddCell();
        col = c;
        const QByteArrayView type = x.Attr("t");
        const uint32_t style = Style(x.Attr("s"));
        if (x.SelfClosing)
          StoreEmpty(S, r, c, style);
        else
          ReadCell(x, S, r, c, type, style);
      } else if (n == "row") {
        const int r = x.HasAttr("r") ? Int(x.Attr("r"), 0) - 1 : row + 1;
        if (r < 0 || r >= MaxSheetRows) throw TReadFailure{QStringLiteral("bad row number")};
        row = r;
        col = -1;
        if (Flag(x.Attr("hidden"))) S.HiddenRows.insert(r);
        if (x.HasAttr("ht") && Flag(x.Attr("customHeight"))) {
          bool ok = false;
          const double h = Number(x.Attr("ht"), ok);
          if (ok && h >= 0 && h <= 409.5) S.RowHeights[r] = h;
        }
      } else if (n == "col") {
        const int mn = Int(x.Attr("min"), 0), mx = Int(x.Attr("max"), 0);
        if (mn < 1 || mx < mn || mx > MaxSheetCols) continue;
        const bool hidden = Flag(x.Attr("hidden"));
        bool ok = false;
        const double w = Number(x.Attr("width"), ok);
        // A range up to the last column only restyles the rest of the sheet: keep it cheap.
        const int last = std::min(mx, mn + 1023);
        for (int c = mn - 1; c < last; ++c) {
          if (hidden) S.HiddenCols.insert(c);
          if (ok && w >= 0 && w <= 255) S.ColumnWidths[c] = w;
        }
      } else if (n == "sheetFormatPr") {
        bool okh = false, okw = false;
        const double h = Number(x.Attr("defaultRowHeight"), okh), w = Number(x.Attr("defaultColWidth"), okw);
        if (okh && h > 0 && h <= 409.5) S.DefaultRowHeight = h;
        if (okw && w > 0 && w <= 255) S.DefaultColumnWidth = w;
      } else if (n == "mergeCell") {
        TCellRange m;
        if (S.Merged.size() < 65536 && Range(x.Attr("ref"), m)) S.Merged.push_back(m);
      }
    }
    if (x.Damaged() || !closed) throw TReadFailure{Name + QStringLiteral(": truncated")};
  }

  void ReadCell(TXmlScanner& x, TSheet& S, int r, int c, QByteArrayView type, uint32_t style) {
    QByteArray value;
    bool hasValue = false, inlineText = false;
    TStringItem item(FBudget);
    for (TXmlScanner::TKind k; (k = x.Next()) != TXmlScanner::xkEof;) {
      const QByteArrayView n = x.Name;
      if (k == TXmlScanner::xkEnd) {
        if (n == "c") break;
        if (inlineText) item.End(n);
        continue;
      }
      if (inlineText && item.Start(x)) continue;
      if (x.SelfClosing) continue;
      if (n == "v") {
        value = x.Text();
        hasValue = true;
      } else if (n == "is") {
        inlineText = hasValue = true;
      } else if (n == "f") {
        x.Text();
      }
    }
    if (!hasValue) return StoreEmpty(S, r, c, style);
    if (inlineText)
      FBudget.AddText(item.Text.size());
    else if (type != "s")
      FBudget.AddText(value.size());
    TCell cell;
    cell.Style = style;
    if (type == "s" && !inlineText) {
      size_t i = 0;
      const QByteArrayView v = QByteArrayView(value).trimmed();
      const auto res = std::from_chars(v.data(), v.data() + v.size(), i);
      if (v.isEmpty() || res.ec != std::errc() || res.ptr != v.data() + v.size() || i >= FStrings.size())
        throw TReadFailure{QStringLiteral("bad shared string")};
      cell.Kind = TCellKind::Text;
      cell.Text = FStrings[i];
      cell.Runs = FStringRuns[i];
    } else if (inlineText) {
      cell.Kind = TCellKind::Text;
      cell.Text = item.OwnText();
      cell.Runs = item.SharedRuns();
    } else if (type == "str" || type == "inlineStr" || type == "d") {
      cell.Kind = TCellKind::Text;
      cell.Text = TXmlScanner::Decode(value);
    } else if (type == "b") {
      cell.Kind = TCellKind::Boolean;
      cell.Number = value.trimmed() == "1" ? 1 : 0;
    } else if (type == "e") {
      cell.Kind = TCellKind::Error;
      cell.Text = TXmlScanner::Decode(value);
    } else {
      bool ok = false;
      const double v = Number(value, ok);
      if (ok) {
        cell.Kind = TCellKind::Number;
        cell.Number = v;
      } else if (!value.trimmed().isEmpty()) {
        cell.Kind = TCellKind::Text;
        cell.Text = TXmlScanner::Decode(value);
      }
    }
    if (cell.Kind == TCellKind::Empty) return StoreEmpty(S, r, c, style);
    S.Cell(r, c) = std::move(cell);
  }

  // A cell without a value is kept only for its style: an unstyled one is no different from a
  // missing one, and a crafted sheet of millions of "<c/>" must not cost a cell each.
  void StoreEmpty(TSheet& S, int r, int c, uint32_t style) {
    if (style == 0 && !S.Find(r, c)) return;
    S.Cell(r, c).Style = style;
  }
};

} // namespace

std::unique_ptr<TWorkbook> ReadXlsx(const QByteArray& Bytes, const QString& FileName) {
  try {
    return TXlsxReader(Bytes).Read();
  } catch (const TReadFailure& f) {
    throw SheetFailure(FileName, f);
  } catch (const std::bad_alloc&) {
    throw SheetReadError(FileName, SheetDamaged());
  }
}
