// Reads Excel 5 to 2003 workbooks: the compound file first, then the BIFF records of its
// "Workbook" (or Excel 5 and 95's "Book") stream. Values, shared strings, formats, fonts, cell
// formats, column and row sizes, hidden rows and columns and merged ranges; formulas keep their
// cached results. Excel 5 and 95 store their texts as bytes in the workbook's code page.
#include "sheet/NumberFormat.h"
#include "sheet/SheetErrors.h"
#include "sheet/WorkbookFiles.h"
#include <QHash>
#include <cmath>
#include <cstring>
#include <iconv.h>

namespace {

// Builds a TWorkbook from the bytes of an old Excel file. TCompoundFile gathers the sectors of the
// workbook stream into one byte array, TRecords cuts that into records, and TCursor reads the
// fields of a record with bounds checks. TXlsReader first reads the globals (fonts, formats,
// strings, sheet offsets), then turns the cell formats into workbook styles, and last reads the
// sheets, whose cells refer to strings and formats by index. Fail throws TReadFailure, which
// ReadXls turns into an error made with the file name.
[[noreturn]] void Fail(const char* Why) {
  throw TReadFailure{QString::fromLatin1(Why)};
}

// Texts of Excel 5 and 95 workbooks: bytes in the code page the workbook names (CODEPAGE), the
// Western one when it names none. A byte sequence the code page does not know becomes U+FFFD.
class TCodePage {
public:
  TCodePage() = default;
  TCodePage(const TCodePage&) = delete;
  TCodePage& operator=(const TCodePage&) = delete;
  ~TCodePage() { Close(); }

  // May be called again: the old converter is closed first. When iconv does not know the name,
  // FConv stays invalid and Decode falls back to Latin-1.
  void Set(uint16_t Page) {
    Close();
    FPage = Page;
    QByteArray name;
    switch (Page) {
    case 367:
      name = "ASCII";
      break;
    case 1200:
      name = "UTF-16LE";
      break;
    case 10000:
    case 32768:
      name = "MACINTOSH";
      break;
    case 32769:
      name = "CP1252";
      break;
    default:
      name = "CP" + QByteArray::number(Page);
      break;
    }
    FConv = iconv_open("UTF-16LE", name.constData());
  }

  QString Decode(const uchar* P, size_t N) {
    // Opened on first use, so a workbook that names no code page is read with the initial FPage,
    // 1252.
    if (FConv == Invalid()) Set(FPage);
    if (FConv == Invalid())
      return QString::fromLatin1(reinterpret_cast<const char*>(P), static_cast<qsizetype>(N));
    QString out;
    out.reserve(static_cast<qsizetype>(N));
    char* in = const_cast<char*>(reinterpret_cast<const char*>(P));
    size_t inLeft = N;
    char16_t buf[256];
    // buf holds 256 UTF-16 units; a longer text fills it, iconv reports E2BIG with in and inLeft
    // moved on, and the next turn continues from there.
    while (inLeft > 0) {
      char* o = reinterpret_cast<char*>(buf);
      size_t oLeft = sizeof buf;
      const size_t rc = iconv(FConv, &in, &inLeft, &o, &oLeft);
      // Appended before the error is looked at, because iconv may have converted good characters
      // ahead of the bad one.
      out.append(reinterpret_cast<const QChar*>(buf), static_cast<qsizetype>((sizeof buf - oLeft) / 2));
      if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
        // An unknown or cut-short sequence: one replacement for its first byte, then go on.
        out.append(QChar::ReplacementCharacter);
        ++in;
        --inLeft;
        // Puts the converter back to its initial state, so that the bad sequence does not affect
        // what follows.
        iconv(FConv, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

private:
  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }
  void Close() {
    if (FConv != Invalid()) iconv_close(FConv);
    FConv = Invalid();
  }
  uint16_t FPage = 1252;
  iconv_t FConv = Invalid();
};

// A bounded cursor over bytes.
struct TCursor {
  const uchar* P;
  size_t N;
  size_t Pos = 0;
  size_t Left() const { return N - Pos; }
  // Compares with what is left rather than adding to Pos, so a huge K cannot overflow. This relies
  // on Pos <= N, also where callers set Pos themselves.
  void Need(size_t K) const {
    if (K > N - Pos) Fail("record too short");
  }
  uint8_t U8() {
    Need(1);
    return P[Pos++];
  }
  uint16_t U16() {
    Need(2);
    const uint16_t v = static_cast<uint16_t>(P[Pos] | P[Pos + 1] << 8);
    Pos += 2;
    return v;
  }
  uint32_t U32() {
    Need(4);
    const uint32_t v = static_cast<uint32_t>(P[Pos]) | static_cast<uint32_t>(P[Pos + 1]) << 8 |
                       static_cast<uint32_t>(P[Pos + 2]) << 16 | static_cast<uint32_t>(P[Pos + 3]) << 24;
    Pos += 4;
    return v;
  }
  // Joins the bytes from the highest down to the lowest, so the result does not depend on the
  // machine's byte order.
  double F64() {
    Need(8);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
      v = v << 8 | P[Pos + static_cast<size_t>(i)];
    Pos += 8;
    double d;
    std::memcpy(&d, &v, 8);
    return d;
  }
  void Skip(size_t K) {
    Need(K);
    Pos += K;
  }
  // Characters stored one byte each (the low bytes of UTF-16) or two.
  QString Chars(size_t Count, bool High) {
    QString s;
    if (High) {
      if (Count > Left() / 2) Fail("string too long");
      s.resize(static_cast<qsizetype>(Count));
      for (size_t i = 0; i < Count; ++i)
        s[static_cast<qsizetype>(i)] = QChar(static_cast<char16_t>(P[Pos + 2 * i] | P[Pos + 2 * i + 1] << 8));
      Pos += 2 * Count;
    } else {
      if (Count > Left()) Fail("string too long");
      s = QString::fromLatin1(reinterpret_cast<const char*>(P + Pos), static_cast<qsizetype>(Count));
      Pos += Count;
    }
    return s;
  }
  // A string with its flags byte, as in LABEL, FORMAT, STRING (16-bit count) and BOUNDSHEET, FONT (8-bit).
  QString UnicodeString(bool ShortCount) {
    const size_t cch = ShortCount ? U8() : U16();
    const uint8_t flags = U8();
    size_t runs = 0, ext = 0;
    if (flags & 0x08) runs = U16();
    if (flags & 0x04) ext = U32();
    QString s = Chars(cch, flags & 1);
    // A trailer longer than the record is not an error: the text is already read, and Pos stays
    // right behind it.
    if (runs * 4 + ext <= Left()) Pos += runs * 4 + ext;
    return s;
  }
  // Excel 5 and 95: a count, then that many bytes in the workbook's code page.
  QString ByteString(bool ShortCount, TCodePage& Page) {
    const size_t cch = ShortCount ? U8() : U16();
    if (cch > Left()) Fail("string too long");
    const QString s = Page.Decode(P + Pos, cch);
    Pos += cch;
    return s;
  }
};

// ---- the compound file ----

constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint32_t FreeSect = 0xFFFFFFFF;

class TCompoundFile {
public:
  // The steps depend on one another: the header leads to the allocation table, the table to the
  // directory, and the directory's root entry to the mini stream that holds the small streams.
  explicit TCompoundFile(const QByteArray& B) : FB(B) {
    if (B.size() < 512 || !B.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) Fail("not a compound file");
    TCursor h{U(0), 512};
    h.Pos = 0x1E;
    const uint16_t shift = h.U16(), miniShift = h.U16();
    if (shift != 9 && shift != 12) Fail("bad sector size");
    if (miniShift != 6) Fail("bad mini sector size");
    FSector = size_t{1} << shift;
    h.Pos = 0x2C;
    const uint32_t fatCount = h.U32();
    FDirStart = h.U32();
    h.Pos = 0x38;
    FCutoff = h.U32();
    FMiniFatStart = h.U32();
    h.U32();
    uint32_t difat = h.U32();
    const uint32_t difatCount = h.U32();
    // Rounded up so that a partly filled last sector counts. It bounds both table counts before
    // anything is sized or looped by them.
    const size_t sectors = (static_cast<size_t>(B.size()) - 512 + FSector - 1) / FSector;
    if (fatCount > sectors || difatCount > sectors) Fail("bad allocation table size");
    std::vector<uint32_t> fatSectors;
    // The header has room for 109 table sectors; further ones are listed in the chained sectors
    // read below.
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
      fatSectors.push_back(h.U32());
    for (uint32_t k = 0; k < difatCount && fatSectors.size() < fatCount && difat < sectors; ++k) {
      TCursor d = SectorCursor(difat);
      // The last word of the sector is the number of the next one, so a 512-byte sector lists 127.
      // When the loop stops early the list is full, and the difat read next is not used.
      for (size_t i = 0; i + 1 < FSector / 4 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(d.U32());
      difat = d.U32();
    }
    FFat.reserve(fatSectors.size() * FSector / 4);
    // FFat[s] is the sector that follows s; the pieces are joined in listed order because a
    // position in the table is the sector number.
    for (uint32_t s : fatSectors) {
      TCursor c = SectorCursor(s);
      for (size_t i = 0; i < FSector / 4; ++i)
        FFat.push_back(c.U32());
    }
    FDir = Chain(FDirStart, FFat, FSector, nullptr, 0, SIZE_MAX);
    const TEntry root = Entry(0);
    if (root.Type != 5) Fail("no root entry");
    FMiniStream = Chain(root.Start, FFat, FSector, nullptr, 0, root.Size);
    if (FMiniFatStart != EndOfChain && FMiniFatStart != FreeSect) {
      const QByteArray mf = Chain(FMiniFatStart, FFat, FSector, nullptr, 0, SIZE_MAX);
      TCursor c{reinterpret_cast<const uchar*>(mf.constData()), static_cast<size_t>(mf.size())};
      while (c.Left() >= 4)
        FMiniFat.push_back(c.U32());
    }
  }

  // The stream of that name (case ignored) in the root storage; false when missing.
  bool Stream(const QString& Name, QByteArray& Out) const {
    const size_t count = static_cast<size_t>(FDir.size()) / 128;
    for (size_t i = 1; i < count; ++i) {
      const TEntry e = Entry(i);
      if (e.Type != 2 || e.Name.compare(Name, Qt::CaseInsensitive) != 0) continue;
      // Small streams are cut into 64-byte pieces of the mini stream and chained through FMiniFat;
      // the others use whole sectors and FFat. Choosing the wrong table would join unrelated
      // bytes.
      if (e.Size < FCutoff)
        Out = Chain(e.Start, FMiniFat, 64, &FMiniStream, 0, e.Size);
      else
        Out = Chain(e.Start, FFat, FSector, nullptr, 0, e.Size);
      return true;
    }
    return false;
  }

private:
  struct TEntry {
    QString Name;
    uint8_t Type;
    uint32_t Start;
    uint64_t Size;
  };

  // A reference: the caller's bytes must outlive this object.
  const QByteArray& FB;
  size_t FSector = 512;
  uint32_t FDirStart = 0, FCutoff = 4096, FMiniFatStart = EndOfChain;
  std::vector<uint32_t> FFat, FMiniFat;
  QByteArray FDir, FMiniStream;

  const uchar* U(size_t Off) const { return reinterpret_cast<const uchar*>(FB.constData()) + Off; }

  TCursor SectorCursor(uint32_t S) const {
    const size_t off = 512 + static_cast<size_t>(S) * FSector;
    // The highest numbers are markers such as EndOfChain, not places in the file. The whole sector
    // must lie inside, so the cursor returned can be read to its end.
    if (S >= EndOfChain - 5 || off + FSector > static_cast<size_t>(FB.size()))
      Fail("sector outside the file");
    return TCursor{U(off), FSector};
  }

  TEntry Entry(size_t I) const {
    if ((I + 1) * 128 > static_cast<size_t>(FDir.size())) Fail("bad directory");
    TCursor c{reinterpret_cast<const uchar*>(FDir.constData()) + I * 128, 128};
    c.Pos = 0x40;
    const uint16_t nameBytes = c.U16();
    TEntry e;
    e.Type = c.U8();
    c.Pos = 0;
    // The length field counts bytes, so it is halved for UTF-16; it is capped at the 64 bytes that
    // the name field has. Closing zeros are chopped next, or comparing names would fail.
    e.Name = c.Chars(std::min<size_t>(nameBytes, 64) / 2, true);
    while (e.Name.endsWith(QChar(0)))
      e.Name.chop(1);
    c.Pos = 0x74;
    e.Start = c.U32();
    e.Size = c.U32();
    e.Size |= static_cast<uint64_t>(c.U32()) << 32;
    // With 512-byte sectors just the low 32 bits of the size count; the upper word is dropped.
    if (FSector == 512) e.Size &= 0xFFFFFFFF;
    return e;
  }

  // Follows a chain of sectors; the chain cannot be longer than the table, so a loop ends in an error.
  QByteArray Chain(uint32_t Start, const std::vector<uint32_t>& Table, size_t Size, const QByteArray* Mini,
                   int, uint64_t Want) const {
    QByteArray out;
    if (Want != SIZE_MAX) {
      const uint64_t avail = Mini ? static_cast<uint64_t>(Mini->size()) : static_cast<uint64_t>(FB.size());
      if (Want > avail) Fail("stream larger than the file");
      out.reserve(static_cast<qsizetype>(Want));
    }
    uint32_t s = Start;
    // A chain visits each sector at most once, so a loop ends here instead of eating memory.
    const size_t limit =
        Mini ? static_cast<size_t>(Mini->size()) / Size : static_cast<size_t>(FB.size()) / FSector;
    for (size_t steps = 0; s != EndOfChain; ++steps) {
      if (Want != SIZE_MAX && static_cast<uint64_t>(out.size()) >= Want) break;
      // The second test also stops at numbers that are no sector of the table, such as the
      // FreeSect marker.
      if (steps > limit || s >= Table.size()) Fail("broken sector chain");
      if (Mini) {
        const size_t off = static_cast<size_t>(s) * Size;
        if (off + Size > static_cast<size_t>(Mini->size())) Fail("sector outside the stream");
        out.append(Mini->constData() + off, static_cast<qsizetype>(Size));
      } else {
        const TCursor c = SectorCursor(s);
        out.append(reinterpret_cast<const char*>(c.P), static_cast<qsizetype>(Size));
      }
      s = Table[s];
    }
    if (Want != SIZE_MAX) {
      if (static_cast<uint64_t>(out.size()) < Want) Fail("stream shorter than declared");
      out.truncate(static_cast<qsizetype>(Want));
    }
    return out;
  }
};

// ---- BIFF8 ----

struct TRecord {
  uint16_t Type;
  const uchar* Data;
  size_t Size;
  size_t Offset; // of the record header in the stream
};

class TRecords {
public:
  TRecords(const QByteArray& S, size_t Start)
      : FP(reinterpret_cast<const uchar*>(S.constData())), FN(static_cast<size_t>(S.size())), FPos(Start) {}
  bool Next(TRecord& R) {
    // Fewer than four bytes left is a quiet end here; callers decide whether that is too early.
    if (FPos + 4 > FN) return false;
    R.Offset = FPos;
    R.Type = static_cast<uint16_t>(FP[FPos] | FP[FPos + 1] << 8);
    R.Size = static_cast<size_t>(FP[FPos + 2] | FP[FPos + 3] << 8);
    if (R.Size > FN - FPos - 4) Fail("record runs past the stream");
    R.Data = FP + FPos + 4;
    FPos += 4 + R.Size;
    return true;
  }
  bool Peek(uint16_t& Type) const {
    if (FPos + 4 > FN) return false;
    Type = static_cast<uint16_t>(FP[FPos] | FP[FPos + 1] << 8);
    return true;
  }

private:
  const uchar* FP;
  size_t FN, FPos;
};

// Reads the shared strings across their CONTINUE records: a string cut at a record end goes on
// with a fresh flags byte that says how the rest is stored.
class TSstReader {
public:
  // The data of the string table's record and its continuations, in file order; Seg and Pos are
  // the place reached.
  std::vector<std::pair<const uchar*, size_t>> Segs;
  size_t Seg = 0, Pos = 0;

  size_t Total() const {
    size_t n = 0;
    for (const auto& s : Segs)
      n += s.second;
    return n;
  }
  // Steps over used-up and empty segments. Numbers and skipped bytes may run on into the next
  // segment without a flags byte; characters may not, so String crosses record ends by itself.
  bool Advance() {
    while (Seg < Segs.size() && Pos >= Segs[Seg].second) {
      ++Seg;
      Pos = 0;
    }
    return Seg < Segs.size();
  }
  uint8_t U8() {
    if (!Advance()) Fail("shared strings cut short");
    return Segs[Seg].first[Pos++];
  }
  uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
  uint32_t U32() { return static_cast<uint32_t>(U16()) | static_cast<uint32_t>(U16()) << 16; }
  void Skip(size_t K) {
    while (K > 0) {
      if (!Advance()) Fail("shared strings cut short");
      const size_t n = std::min(K, Segs[Seg].second - Pos);
      Pos += n;
      K -= n;
    }
  }
  // Runs, when given, receives the string's formatting runs: (character index, font index).
  QString String(std::vector<std::pair<uint16_t, uint16_t>>* Runs = nullptr) {
    const size_t cch = U16();
    uint8_t flags = U8();
    size_t runs = 0, ext = 0;
    if (flags & 0x08) runs = U16();
    if (flags & 0x04) ext = U32();
    QString s;
    s.reserve(static_cast<qsizetype>(std::min<size_t>(cch, 65535)));
    size_t got = 0;
    while (got < cch) {
      if (Seg < Segs.size() && Pos >= Segs[Seg].second) {
        // The string goes on in the next record, behind a new flags byte.
        ++Seg;
        Pos = 0;
        if (Seg >= Segs.size() || Segs[Seg].second == 0) Fail("shared strings cut short");
        // The new flags may switch between one and two bytes a character: 10 characters may come
        // as 4 single bytes, then 6 pairs.
        flags = Segs[Seg].first[Pos++];
      }
      if (Seg >= Segs.size()) Fail("shared strings cut short");
      const uchar* p = Segs[Seg].first;
      const size_t left = Segs[Seg].second - Pos;
      if (flags & 1) {
        const size_t n = std::min(cch - got, left / 2);
        if (n == 0) Fail("shared strings cut short");
        for (size_t i = 0; i < n; ++i)
          s += QChar(static_cast<char16_t>(p[Pos + 2 * i] | p[Pos + 2 * i + 1] << 8));
        Pos += 2 * n;
        got += n;
        if (left % 2 == 1 && Pos + 1 == Segs[Seg].second && got < cch) Fail("character split across records");
      } else {
        const size_t n = std::min(cch - got, left);
        s += QString::fromLatin1(reinterpret_cast<const char*>(p + Pos), static_cast<qsizetype>(n));
        Pos += n;
        got += n;
      }
    }
    if (Runs && runs > 0) {
      Runs->clear();
      Runs->reserve(runs);
      for (size_t i = 0; i < runs; ++i) {
        // Read in a statement of its own, because the order in which call arguments are evaluated
        // is not fixed.
        const uint16_t ich = U16();
        Runs->emplace_back(ich, U16());
      }
    } else {
      Skip(runs * 4);
    }
    Skip(ext);
    return s;
  }
};

struct TFont {
  QString Name;
  double Size = 10;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  // 0x7FFF means no colour of its own: FontRun and FinishXfs leave the colour automatic.
  int Color = 0x7FFF;
};

class TXlsReader {
public:
  explicit TXlsReader(const QByteArray& Bytes) : FFile(Bytes) {}

  // Works once per object, because the finished workbook is moved out of FBook. An exception on
  // the way leaves no partial workbook behind for the caller.
  std::unique_ptr<TWorkbook> Read() {
    QByteArray stream;
    if (!FFile.Stream(QStringLiteral("Workbook"), stream) && !FFile.Stream(QStringLiteral("Book"), stream)) {
      // An xlsx encrypted with a password travels in a compound file as this stream.
      if (FFile.Stream(QStringLiteral("EncryptedPackage"), stream)) throw PasswordProtected();
      Fail("no workbook stream");
    }
    FStream = stream;
    FBook = std::make_unique<TWorkbook>();
    // Start with the standard colours; a palette record in the globals overwrites them.
    for (int i = 0; i < 56; ++i)
      FPalette[i] = SheetPaletteColor(i + 8);
    ReadGlobals();
    std::vector<uint32_t> styles;
    styles.reserve(FXfs.size());
    for (const TCellStyle& s : FXfs)
      styles.push_back(FBook->StyleIndex(s));
    // Indexed by the file's cell format number. Equal formats share one style, so formats 0 and 3
    // may both map to style 1.
    FXfStyles = std::move(styles);
    for (const TSheetEntry& e : FSheets) {
      TSheet* s = FBook->AddSheet(e.Name);
      s->Hidden = e.Hidden;
      ReadSheet(*s, e.Offset);
    }
    if (FBook->Sheets.empty()) Fail("no sheets");
    // The stored index may point past the sheets that were kept; the first sheet is made active
    // then.
    FBook->ActiveSheet = FActive < FBook->Sheets.size() ? static_cast<int>(FActive) : 0;
    return std::move(FBook);
  }

private:
  struct TSheetEntry {
    QString Name;
    size_t Offset;
    bool Hidden;
  };
  // Kept raw until the globals end, since a format names its font, number format and colours by
  // index and those must all be known first.
  struct TRawXf {
    uint16_t Font, Format;
    uint8_t Align;
    uint32_t Border, Border2;
    uint16_t Colors;
  };

  TCompoundFile FFile;
  QByteArray FStream;
  std::unique_ptr<TWorkbook> FBook;
  std::vector<TFont> FFonts;
  QHash<int, QString> FFormats;
  std::vector<TRawXf> FRawXfs;
  std::vector<TCellStyle> FXfs;
  std::vector<uint32_t> FXfStyles;
  std::vector<QString> FStrings;
  // The formatting runs of the shared strings that have any, by string, resolved into
  // FStringRuns once every font is known.
  std::vector<std::pair<uint32_t, std::vector<std::pair<uint16_t, uint16_t>>>> FRawRuns;
  std::vector<std::shared_ptr<const TTextRuns>> FStringRuns;
  std::vector<TSheetEntry> FSheets;
  TWorkbookBudget FBudget;
  QColor FPalette[56];
  size_t FActive = 0;
  bool FBiff5 = false; // Excel 5 or 95: byte strings, no shared strings, the older cell format
  TCodePage FCodePage;

  QString Text(TCursor& C, bool ShortCount) {
    return FBiff5 ? C.ByteString(ShortCount, FCodePage) : C.UnicodeString(ShortCount);
  }

  QColor Color(int Icv) const {
    if (Icv >= 8 && Icv < 64) return FPalette[Icv - 8];
    if (Icv >= 0 && Icv < 8) return SheetPaletteColor(Icv);
    return QColor();
  }

  static TBorderLine Line(uint32_t v) {
    static const TBorderLine map[] = {blNone,   blThin,  blMedium, blDashed,
                                      blDotted, blThick, blDouble, blHair};
    return v < 8 ? map[v] : blDashed;
  }

  void ReadGlobals() {
    TRecords recs(FStream, 0);
    TRecord r;
    if (!recs.Next(r) || r.Type != 0x0809 || r.Size < 2) Fail("no Excel workbook");
    const int version = r.Data[0] | r.Data[1] << 8;
    if (version != 0x0600 && version != 0x0500) throw OlderThanExcel5();
    FBiff5 = version == 0x0500;
    // Not null while the string table is being gathered. The table is decoded when the first
    // record that is no continuation arrives, and that record is then handled as usual; if it ends
    // the globals, the strings are still ready for ResolveRuns.
    TSstReader* sst = nullptr;
    TSstReader sstReader;
    uint32_t sstUnique = 0;
    while (recs.Next(r)) {
      TCursor c{r.Data, r.Size};
      if (sst && r.Type == 0x003C) {
        sst->Segs.emplace_back(r.Data, r.Size);
        continue;
      }
      if (sst) {
        ReadSst(*sst, sstUnique);
        sst = nullptr;
      }
      switch (r.Type) {
      case 0x000A:
        // Fonts, number formats and palette are complete only now, so both steps wait for this
        // record.
        FinishXfs();
        ResolveRuns();
        return;
      case 0x002F:
        throw PasswordProtected();
      case 0x0022:
        FBook->Date1904 = c.U16() == 1;
        break;
      case 0x0042:
        if (FBiff5) FCodePage.Set(c.U16());
        break;
      case 0x003D:
        c.Skip(10);
        FActive = c.U16();
        break;
      case 0x0031: {
        if (FFonts.size() >= 65536) Fail("too many fonts");
        TFont f;
        // Twentieths of a point: 220 is 11 points.
        f.Size = c.U16() / 20.0;
        const uint16_t grbit = c.U16();
        f.Italic = grbit & 0x02;
        f.StrikeOut = grbit & 0x08;
        f.Color = c.U16();
        f.Bold = c.U16() >= 700;
        c.U16();
        f.Underline = c.U8() != 0;
        c.Skip(3);
        f.Name = Text(c, true);
        FFonts.push_back(f);
        break;
      }
      case 0x041E: {
        const int id = c.U16();
        FFormats.insert(id, Text(c, FBiff5));
        break;
      }
      case 0x00E0: {
        if (FRawXfs.size() >= 65536) Fail("too many cell formats");
        TRawXf x;
        x.Font = c.U16();
        x.Format = c.U16();
        c.U16();
        x.Align = c.U8();
        if (FBiff5) {
          c.U8();
          const uint32_t fill = c.U32();
          x = Biff5Xf(x, fill, c.U32());
        } else {
          c.Skip(3);
          x.Border = c.U32();
          x.Border2 = c.U32();
          x.Colors = c.U16();
        }
        FRawXfs.push_back(x);
        break;
      }
      case 0x0092: {
        const int n = std::min<int>(c.U16(), 56);
        for (int i = 0; i < n; ++i) {
          const uint8_t R = c.U8(), G = c.U8(), B = c.U8();
          c.U8();
          FPalette[i] = QColor(R, G, B);
        }
        break;
      }
      case 0x0085: {
        const uint32_t pos = c.U32();
        const uint8_t state = c.U8(), type = c.U8();
        const QString name = Text(c, true);
        // Only type 0 is read as a sheet, and either of the two low state bits hides it. The
        // offset is where ReadSheet starts.
        if (type == 0 && FSheets.size() < 4096) FSheets.push_back({name, pos, (state & 3) != 0});
        break;
      }
      case 0x00FC:
        if (FBiff5) break;
        // The two counts take 8 bytes; without this test r.Size - 8 would wrap around.
        if (r.Size < 8) Fail("record too short");
        c.U32();
        sstUnique = c.U32();
        sstReader.Segs.clear();
        sstReader.Segs.emplace_back(r.Data + 8, r.Size - 8);
        sst = &sstReader;
        break;
      default:
        break;
      }
    }
    Fail("the workbook ends too early");
  }

  // Excel 5's cell format packs its fill and borders in two words; put them where the later
  // format keeps them, so one routine finishes both.
  static TRawXf Biff5Xf(TRawXf X, uint32_t Fill, uint32_t Lines) {
    const uint32_t pattern = (Fill >> 16) & 0x3F, bottom = (Fill >> 22) & 7;
    const uint32_t top = Lines & 7, left = (Lines >> 3) & 7, right = (Lines >> 6) & 7;
    // Four bits a side, as FinishXfs expects them. Lines = 0x41 holds top 1, left 0 and right 1;
    // with no bottom line this gives 0x110.
    X.Border = left | right << 4 | top << 8 | bottom << 12;
    X.Border2 = pattern << 26;
    X.Colors = static_cast<uint16_t>(Fill & 0x7F);
    return X;
  }

  void ReadSst(TSstReader& R, uint32_t Unique) {
    // Every string takes at least three bytes: the count cannot promise more than that.
    if (Unique > R.Total() / 3 + 1) Fail("bad shared string count");
    FStrings.reserve(Unique);
    std::vector<std::pair<uint16_t, uint16_t>> runs;
    for (uint32_t i = 0; i < Unique; ++i) {
      // String does not touch the list when a string has no runs, so those of an earlier string
      // would stay.
      runs.clear();
      FStrings.push_back(R.String(&runs));
      FBudget.AddText(FStrings.back().size());
      if (runs.empty()) continue;
      FBudget.AddText(static_cast<qsizetype>(runs.size()) * TextRunBudgetBytes);
      FRawRuns.emplace_back(i, runs);
    }
  }

  // A run in the workbook's font Index.
  TTextRun FontRun(uint16_t Start, uint16_t Index) const {
    TTextRun r;
    r.Start = Start;
    // Index 5 is the fifth stored font, FFonts[4].
    const size_t fi = Index >= 4 ? Index - 1u : Index; // there is no font 4
    if (fi >= FFonts.size()) {
      // A font the workbook does not have falls back to the cell's own instead of failing.
      r.OwnFont = false;
      return r;
    }
    const TFont& f = FFonts[fi];
    r.FontName = f.Name;
    r.FontSize = f.Size > 0 && f.Size < 410 ? f.Size : 0;
    r.Bold = f.Bold;
    r.Italic = f.Italic;
    r.Underline = f.Underline;
    r.StrikeOut = f.StrikeOut;
    if (f.Color != 0x7FFF && f.Color != 0x08) r.Color = Color(f.Color);
    return r;
  }

  void ResolveRuns() {
    // As long as FStrings, so that a string's index finds its runs too; null marks a plain string.
    FStringRuns.assign(FStrings.size(), nullptr);
    for (const auto& [index, raw] : FRawRuns) {
      TTextRuns runs;
      runs.reserve(raw.size());
      for (const auto& [start, font] : raw)
        runs.push_back(FontRun(start, font));
      runs = NormalisedRuns(std::move(runs), static_cast<int>(FStrings[index].size()));
      if (!runs.empty()) FStringRuns[index] = std::make_shared<const TTextRuns>(std::move(runs));
    }
    FRawRuns.clear();
  }

  void FinishXfs() {
    // One style is pushed for each raw format, in order, so positions in FXfs stay the file's
    // format numbers.
    for (const TRawXf& x : FRawXfs) {
      TCellStyle s;
      const size_t fi = x.Font >= 4 ? x.Font - 1u : x.Font; // there is no font 4
      if (fi < FFonts.size()) {
        const TFont& f = FFonts[fi];
        s.FontName = f.Name;
        s.FontSize = f.Size > 0 && f.Size < 410 ? f.Size : 10;
        s.Bold = f.Bold;
        s.Italic = f.Italic;
        s.Underline = f.Underline;
        s.StrikeOut = f.StrikeOut;
        if (f.Color != 0x7FFF && f.Color != 0x08) s.FontColor = Color(f.Color);
      }
      // A format text in the workbook wins over the built-in one of the same number.
      s.NumberFormat = FFormats.contains(x.Format) ? FFormats.value(x.Format) : BuiltinNumberFormat(x.Format);
      if (s.NumberFormat.isEmpty()) s.NumberFormat = QStringLiteral("General");
      static const THAlign h[] = {haGeneral, haLeft,    haCenter, haRight,
                                  haFill,    haJustify, haCenter, haJustify};
      s.HAlign = h[x.Align & 7];
      s.WrapText = x.Align & 8;
      const int v = (x.Align >> 4) & 7;
      s.VAlign = v == 0 ? vaTop : v == 1 ? vaCenter : vaBottom;
      s.Borders[0] = Line(x.Border & 15);
      // The file stores left, right, top, bottom, the style left, top, right, bottom, hence the
      // crossed indexes.
      s.Borders[2] = Line((x.Border >> 4) & 15);
      s.Borders[1] = Line((x.Border >> 8) & 15);
      s.Borders[3] = Line((x.Border >> 12) & 15);
      // Only pattern 1 becomes a fill, in the colour of the low seven bits; other patterns leave
      // the cell without one.
      if ((x.Border2 >> 26) == 1) s.Fill = Color(x.Colors & 0x7F);
      FXfs.push_back(s);
    }
  }

  // An unknown format number gets style 0, the default.
  uint32_t Style(uint16_t Xf) const { return Xf < FXfStyles.size() ? FXfStyles[Xf] : 0; }

  // A number packed in 32 bits. Bit 1 marks a signed integer in the upper 30 bits, otherwise these
  // are the top bits of a double; bit 0 divides by 100. 4939 is 1234 * 4 + 3, so 1234 / 100 =
  // 12.34; 0x3FF00000 is 1.0.
  static double Rk(uint32_t v) {
    double d;
    if (v & 2) {
      d = static_cast<double>(static_cast<int32_t>(v) >> 2);
    } else {
      const uint64_t bits = static_cast<uint64_t>(v & 0xFFFFFFFC) << 32;
      std::memcpy(&d, &bits, 8);
    }
    return (v & 1) ? d / 100 : d;
  }

  // A blank is kept only for its style; an unstyled one is no different from a missing cell.
  void StoreBlank(TSheet& S, int Row, int Col, uint32_t Style) {
    // A cell already there keeps its value and takes the new style, without counting against the
    // budget again.
    if (!S.Find(Row, Col)) {
      if (Style == 0) return;
      FBudget.AddCell();
    }
    S.Cell(Row, Col).Style = Style;
  }

  static void Check(int Row, int Col) {
    // Tighter than the limits in Cell, so TSheet does not refuse a place that passed here.
    if (Row >= 65536 || Col >= 256) Fail("cell outside the sheet");
  }

  void ReadSheet(TSheet& S, size_t Offset) {
    if (Offset >= static_cast<size_t>(FStream.size())) Fail("sheet outside the workbook");
    TRecords recs(FStream, Offset);
    TRecord r;
    if (!recs.Next(r) || r.Type != 0x0809) Fail("sheet without a beginning");
    // Counts the begin records still open, this sheet's own included; the end record that brings
    // it to 0 closes the sheet.
    int depth = 1;
    while (recs.Next(r)) {
      TCursor c{r.Data, r.Size};
      if (r.Type == 0x0809) {
        ++depth; // an embedded chart or object: its records are not cells of this sheet
        continue;
      }
      if (r.Type == 0x000A) {
        if (--depth == 0) return;
        continue;
      }
      if (depth > 1) continue;
      switch (r.Type) {
      case 0x00FD: {
        const int row = c.U16(), col = c.U16(), xf = c.U16();
        const uint32_t i = c.U32();
        Check(row, col);
        // Excel 5 files leave FStrings empty, so this kind of cell fails there.
        if (i >= FStrings.size()) Fail("bad shared string");
        FBudget.AddCell();
        S.SetText(row, col, FStrings[i], Style(static_cast<uint16_t>(xf)));
        // Set after SetText, which clears Runs.
        S.Cell(row, col).Runs = FStringRuns[i];
        break;
      }
      case 0x0204: {
        const int row = c.U16(), col = c.U16(), xf = c.U16();
        Check(row, col);
        const QString text = Text(c, false);
        FBudget.AddCell();
        FBudget.AddText(text.size());
        S.SetText(row, col, text, Style(static_cast<uint16_t>(xf)));
        break;
      }
      case 0x00D6: {
        // Excel 5's text with formatting runs. A run starts at a character, not a byte, of the
        // code page's text (as Gnumeric writes and LibreOffice reads them).
        if (!FBiff5) break;
        const int row = c.U16(), col = c.U16(), xf = c.U16();
        Check(row, col);
        const QString text = c.ByteString(false, FCodePage);
        FBudget.AddCell();
        FBudget.AddText(text.size());
        S.SetText(row, col, text, Style(static_cast<uint16_t>(xf)));
        const size_t count = c.Left() > 0 ? c.U8() : 0;
        if (count == 0 || count > c.Left() / 2) break;
        FBudget.AddText(static_cast<qsizetype>(count) * TextRunBudgetBytes);
        TTextRuns runs;
        runs.reserve(count);
        for (size_t i = 0; i < count; ++i) {
          const uint16_t start = c.U8(), font = c.U8();
          runs.push_back(FontRun(start, font));
        }
        runs = NormalisedRuns(std::move(runs), static_cast<int>(text.size()));
        if (!runs.empty()) S.Cell(row, col).Runs = std::make_shared<const TTextRuns>(std::move(runs));
        break;
      }
      case 0x0203: {
        const int row = c.U16(), col = c.U16(), xf = c.U16();
        Check(row, col);
        FBudget.AddCell();
        S.SetNumber(row, col, c.F64(), Style(static_cast<uint16_t>(xf)));
        break;
      }
      case 0x027E: {
        const int row = c.U16(), col = c.U16(), xf = c.U16();
        Check(row, col);
        FBudget.AddCell();
        S.SetNumber(row, col, Rk(c.U32()), Style(static_cast<uint16_t>(xf)));
        break;
      }
      case 0x00BD: {
        const int row = c.U16(), first = c.U16();
        if (r.Size < 6) Fail("record too short");
        // The row, the first column and a closing word take six bytes, and a cell takes six more:
        // a record of 24 bytes holds 3 cells.
        const size_t n = (r.Size - 6) / 6;
        for (size_t i = 0; i < n; ++i) {
          const uint16_t xf = c.U16();
          Check(row, first + static_cast<int>(i));
          FBudget.AddCell();
          S.SetNumber(row, first + static_cast<int>(i), Rk(c.U32()), Style(xf));
        }
        break;
      }
      case 0x0201: {
        const int row = c.U16(), col = c.U16(), xf = c.U16();
        Check(row, col);
        StoreBlank(S, row, col, Style(static_cast<uint16_t>(xf)));
        break;
      }
      case 0x00BE: {
        const int row = c.U16(), first = c.U16();
        if (r.Size < 6) Fail("record too short");
        const size_t n = (r.Size - 6) / 2;
        for (size_t i = 0; i < n; ++i) {
          const uint16_t xf = c.U16();
          Check(row, first + static_cast<int>(i));
          StoreBlank(S, row, first + static_cast<int>(i), Style(xf));
        }
        break;
      }
      case 0x0205: {
        const int row = c.U16(), col = c.U16(), xf = c.U16();
        const uint8_t v = c.U8(), isError = c.U8();
        Check(row, col);
        FBudget.AddCell();
        TCell& cell = S.Cell(row, col);
        cell.Style = Style(static_cast<uint16_t>(xf));
        if (isError) {
          cell.Kind = TCellKind::Error;
          cell.Text = ErrorText(v);
        } else {
          cell.Kind = TCellKind::Boolean;
          cell.Number = v ? 1 : 0;
        }
        break;
      }
      case 0x0006: {
        const int row = c.U16(), col = c.U16(), xf = c.U16();
        Check(row, col);
        // The result's bytes are looked at in place; Pos stays, so that F64 below can read the
        // same eight bytes as a number.
        c.Need(8);
        const uchar* v = c.P + c.Pos;
        const uint32_t style = Style(static_cast<uint16_t>(xf));
        FBudget.AddCell();
        // A double with these top bytes would not be a number, so the pair marks a text, boolean
        // or error result, told apart by the first byte.
        if (v[6] == 0xFF && v[7] == 0xFF) {
          TCell& cell = S.Cell(row, col);
          cell.Style = style;
          if (v[0] == 0) {
            // The text result follows in a STRING record.
            uint16_t next = 0;
            // Records of these three types may stand between a formula and its text and are passed
            // over. Next overwrites r, but the formula's own record is finished with by now.
            while (recs.Peek(next) && next != 0x0207 && next != 0x000A &&
                   (next == 0x04BC || next == 0x0221 || next == 0x0236))
              recs.Next(r);
            // Peeked at first, so that a record that is not the text is left for the main loop;
            // the cell then keeps the kind it had, with the new style.
            if (recs.Peek(next) && next == 0x0207 && recs.Next(r)) {
              TCursor s{r.Data, r.Size};
              cell.Kind = TCellKind::Text;
              cell.Text = Text(s, false);
              FBudget.AddText(cell.Text.size());
            }
          } else if (v[0] == 1) {
            cell.Kind = TCellKind::Boolean;
            cell.Number = v[2] ? 1 : 0;
          } else if (v[0] == 2) {
            cell.Kind = TCellKind::Error;
            cell.Text = ErrorText(v[2]);
          } else {
            cell.Kind = TCellKind::Text;
          }
        } else {
          S.SetNumber(row, col, c.F64(), style);
        }
        break;
      }
      case 0x007D: {
        const int first = c.U16(), last = c.U16(), width = c.U16();
        c.U16();
        const uint16_t flags = c.U16();
        // Ends at column 255, the last this format has, even when the record names more.
        for (int col = first; col <= std::min(last, std::min(first + 255, 255)); ++col) {
          // Stored in 1/256 of a character: 2560 is 10.
          S.ColumnWidths[col] = width / 256.0;
          if (flags & 1) S.HiddenCols.insert(col);
        }
        break;
      }
      case 0x0208: {
        const int row = c.U16();
        c.Skip(4);
        const uint16_t height = c.U16();
        c.Skip(4);
        const uint32_t flags = c.U32();
        if (row >= 65536) Fail("row outside the sheet");
        if (flags & 0x20) S.HiddenRows.insert(row);
        // A height counts when flag 0x40 is set and its own top bit is not; twentieths of a point,
        // so 300 is 15. Other rows keep the default by having no entry.
        if ((flags & 0x40) && !(height & 0x8000)) S.RowHeights[row] = (height & 0x7FFF) / 20.0;
        break;
      }
      case 0x00E5: {
        const size_t n = c.U16();
        if (n > c.Left() / 8) Fail("record too short");
        for (size_t i = 0; i < n; ++i) {
          TCellRange m;
          m.Top = c.U16();
          m.Bottom = c.U16();
          m.Left = c.U16();
          m.Right = c.U16();
          // An upside-down or too wide range is skipped instead of costing the whole workbook.
          if (m.Bottom < m.Top || m.Right < m.Left || m.Right >= 256) continue;
          if (S.Merged.size() < 65536) S.Merged.push_back(m);
        }
        break;
      }
      case 0x0055:
        S.DefaultColumnWidth = c.U16();
        break;
      case 0x0225: {
        c.U16();
        const uint16_t h = c.U16();
        if (h > 0 && h < 8192) S.DefaultRowHeight = h / 20.0;
        break;
      }
      default:
        break;
      }
    }
    // Reached when the records run out before the sheet's end record.
    Fail("the sheet ends too early");
  }

  // Codes not listed read as #N/A.
  static QString ErrorText(uint8_t v) {
    switch (v) {
    case 0x00:
      return QStringLiteral("#NULL!");
    case 0x07:
      return QStringLiteral("#DIV/0!");
    case 0x0F:
      return QStringLiteral("#VALUE!");
    case 0x17:
      return QStringLiteral("#REF!");
    case 0x1D:
      return QStringLiteral("#NAME?");
    case 0x24:
      return QStringLiteral("#NUM!");
    default:
      return QStringLiteral("#N/A");
    }
  }
};

} // namespace

// Turns failed checks into an error made with the file name, and running out of memory into the
// damaged-file error, since false sizes in a file can ask for too much.
std::unique_ptr<TWorkbook> ReadXls(const QByteArray& Bytes, const QString& FileName) {
  try {
    return TXlsReader(Bytes).Read();
  } catch (const TReadFailure& f) {
    throw SheetFailure(FileName, f);
  } catch (const std::bad_alloc&) {
    throw SheetReadError(FileName, SheetDamaged());
  }
}
