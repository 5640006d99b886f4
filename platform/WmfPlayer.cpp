// Windows metafiles, the 16-bit format that came before the enhanced one. Nearly every record has
// an enhanced twin that takes the same values in wider fields, so a Windows metafile is written
// out as an enhanced metafile record by record and the enhanced player draws it: the two formats
// share one drawing, and a picture read from a .wmf file is kept as that enhanced metafile.
#include "platform/Emf.h"
#include "platform/EmfRecords.h"

#include <QPainter>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <vector>

using namespace emf;

namespace {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr uint16_t ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004;

// The record functions of a Windows metafile that are drawn.
enum : uint16_t {
  META_EOF = 0x0000,
  META_SAVEDC = 0x001E,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SETPOLYFILLMODE = 0x0107,
  META_RESTOREDC = 0x0127,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_DELETEOBJECT = 0x01F0,
  META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_OFFSETWINDOWORG = 0x020F,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_OFFSETCLIPRGN = 0x0220,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_SCALEWINDOWEXT = 0x0410,
  META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_SETPIXEL = 0x041F,
  META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538,
  META_ROUNDRECT = 0x061C,
  META_ARC = 0x0817,
  META_PIE = 0x081A,
  META_CHORD = 0x0830,
  META_DIBBITBLT = 0x0940,
  META_EXTTEXTOUT = 0x0A32,
  META_DIBSTRETCHBLT = 0x0B41,
  META_STRETCHDIB = 0x0F43,
  // Records that take a place in the object table without drawing anything here.
  META_CREATEPALETTE = 0x00F7,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_CREATEPATTERNBRUSH = 0x01F9,
  META_CREATEREGION = 0x06FF,
};

// Little-endian reads that never leave the record: a short record reads as zeros and is marked.
class TWmfRecord {
public:
  TWmfRecord(const char* Params, uint32_t Size) : FData(Params), FSize(Size) {}
  uint32_t Size() const { return FSize; }
  bool Bad() const { return FBad; }
  int16_t I16(uint32_t Offset) const {
    if (uint64_t(Offset) + 2 > FSize) {
      FBad = true;
      return 0;
    }
    int16_t v;
    std::memcpy(&v, FData + Offset, 2);
    return v;
  }
  uint16_t U16(uint32_t Offset) const { return uint16_t(I16(Offset)); }
  uint32_t U32(uint32_t Offset) const { return uint32_t(U16(Offset)) | (uint32_t(U16(Offset + 2)) << 16); }
  QByteArray Bytes(uint32_t Offset, uint32_t Count) const {
    if (uint64_t(Offset) + Count > FSize) {
      FBad = true;
      return {};
    }
    return QByteArray(FData + Offset, Count);
  }

private:
  const char* FData;
  uint32_t FSize;
  mutable bool FBad = false;
};

// One enhanced record being written.
class TEmr {
public:
  explicit TEmr(uint32_t Type) {
    U32(Type);
    U32(0);
  }
  TEmr& U32(uint32_t V) {
    FB.append(reinterpret_cast<const char*>(&V), 4);
    return *this;
  }
  TEmr& I32(int32_t V) { return U32(uint32_t(V)); }
  TEmr& Bytes(const QByteArray& B) {
    FB.append(B);
    while (FB.size() % 4)
      FB.append('\0');
    return *this;
  }
  int Size() const { return int(FB.size()); }
  QByteArray Done() {
    const uint32_t n = uint32_t(FB.size());
    std::memcpy(FB.data() + 4, &n, 4);
    return FB;
  }

private:
  QByteArray FB;
};

// What a text's bytes mean depends on the font's character set.
QString DecodeText(const QByteArray& Bytes, int Charset) {
  const char* name = nullptr;
  switch (Charset) {
  case 129: // Hangul
  case 130: // Johab is rare; its text mostly is Hangul too
    name = "EUC-KR";
    break;
  case 128:
    name = "Shift_JIS";
    break;
  case 134:
    name = "GBK";
    break;
  case 136:
    name = "Big5";
    break;
  default:
    break;
  }
  if (name) {
    QStringDecoder d(name);
    if (d.isValid()) {
      QString s = d(Bytes);
      if (!d.hasError()) return s;
    }
  }
  // ANSI text: Windows-1252 differs from Latin-1 only in signs a label rarely holds.
  return QString::fromLatin1(Bytes);
}

// The size of a device-independent bitmap's header and colour table, from its header.
uint32_t DibInfoSize(const QByteArray& Dib) {
  if (Dib.size() < 16) return 0;
  uint32_t size;
  std::memcpy(&size, Dib.constData(), 4);
  if (size == 12) { // BITMAPCOREHEADER: three-byte colour entries
    uint16_t bits;
    std::memcpy(&bits, Dib.constData() + 10, 2);
    return 12 + (bits <= 8 ? 3u << bits : 0u);
  }
  if (size < 40 || Dib.size() < 40) return 0;
  uint16_t bits;
  uint32_t compression, used;
  std::memcpy(&bits, Dib.constData() + 14, 2);
  std::memcpy(&compression, Dib.constData() + 16, 4);
  std::memcpy(&used, Dib.constData() + 32, 4);
  uint64_t colours = used ? used : (bits <= 8 ? (1u << bits) : 0);
  uint64_t n = size + colours * 4;
  if (size == 40 && compression == 3) n += 12; // the three colour masks
  return n <= uint64_t(Dib.size()) ? uint32_t(n) : 0;
}

class TConverter {
public:
  QByteArray Convert(const QByteArray& Data) {
    const char* d = Data.constData();
    const int64_t n = Data.size();
    uint32_t key = 0;
    if (n >= 4) std::memcpy(&key, d, 4);
    int64_t pos = 0;
    QRect box;
    int inch = 0;
    if (key == PlaceableKey) {
      if (n < 22) return {};
      TWmfRecord h(d, 22);
      box = QRect(QPoint(h.I16(6), h.I16(8)), QPoint(h.I16(10) - 1, h.I16(12) - 1)).normalized();
      inch = h.U16(14);
      pos = 22;
    }
    // The standard header: type 1 or 2, header size 9 words, then the version.
    if (n < pos + 18) return {};
    TWmfRecord h(d + pos, 18);
    if ((h.U16(0) != 1 && h.U16(0) != 2) || h.U16(2) != 9) return {};
    const uint16_t objects = h.U16(10);
    FSlots.assign(objects, 0);
    pos += 18;
    const int64_t first = pos;

    // A file without the placeable header says its size only through its window extent, in
    // units of the default mapping: one unit a pixel at 96 per inch.
    if (key != PlaceableKey) {
      QPoint org;
      QSize ext;
      Scan(Data, first, org, ext);
      if (ext.width() == 0 || ext.height() == 0) return {};
      box = QRect(org, QSize(std::abs(ext.width()), std::abs(ext.height())));
      inch = 96;
    }
    if (inch <= 0 || box.width() <= 0 || box.height() <= 0) return {};
    // Hundredths of a millimetre, which also are the enhanced metafile's reference pixels.
    const int64_t w = int64_t(box.width()) * 2540 / inch, h100 = int64_t(box.height()) * 2540 / inch;
    if (w <= 0 || h100 <= 0 || w > 0x7FFFFFF || h100 > 0x7FFFFFF) return {};

    FOrg = box.topLeft();
    FExt = box.size();
    Emit(TEmr(EMR_SETMAPMODE).U32(MM_ANISOTROPIC));
    Emit(TEmr(EMR_SETWINDOWORGEX).I32(FOrg.x()).I32(FOrg.y()));
    Emit(TEmr(EMR_SETWINDOWEXTEX).I32(FExt.width()).I32(FExt.height()));
    Emit(TEmr(EMR_SETVIEWPORTORGEX).I32(0).I32(0));
    Emit(TEmr(EMR_SETVIEWPORTEXTEX).I32(int32_t(w)).I32(int32_t(h100)));

    pos = first;
    while (pos + 6 <= n) {
      uint32_t words;
      uint16_t function;
      std::memcpy(&words, d + pos, 4);
      std::memcpy(&function, d + pos + 4, 2);
      if (words < 3 || int64_t(words) * 2 > n - pos) break;
      if (function == META_EOF) break;
      TWmfRecord r(d + pos + 6, words * 2 - 6);
      Record(function, r);
      if (r.Bad()) break;
      pos += int64_t(words) * 2;
    }

    TEmr eof(EMR_EOF);
    eof.U32(0).U32(0).U32(20);
    Emit(eof);

    // The header: bounds and frame inclusive, the reference device at 100 pixels a millimetre.
    TEmr head(EMR_HEADER);
    head.I32(0).I32(0).I32(int32_t(w - 1)).I32(int32_t(h100 - 1));
    head.I32(0).I32(0).I32(int32_t(w - 1)).I32(int32_t(h100 - 1));
    head.U32(ENHMETA_SIGNATURE).U32(0x10000);
    head.U32(0); // total size, below
    head.U32(FRecords + 1);
    head.U32(uint32_t(std::min<int>(objects + 1, 0xFFFF))); // handles, reserved
    head.U32(0).U32(0).U32(0);                              // description, palette
    head.I32(int32_t(w)).I32(int32_t(h100));                // device in pixels
    head.I32(std::max<int32_t>(1, int32_t(w / 100))).I32(std::max<int32_t>(1, int32_t(h100 / 100)));
    head.U32(0).U32(0).U32(0);                         // pixel format, OpenGL
    head.I32(int32_t(w * 10)).I32(int32_t(h100 * 10)); // micrometres
    QByteArray out = head.Done();
    out.append(FOut);
    const uint32_t total = uint32_t(out.size());
    std::memcpy(out.data() + 48, &total, 4);
    return out;
  }

private:
  QByteArray FOut;
  uint32_t FRecords = 0;
  // Each place of the object table: 0 free, 1 an object the enhanced metafile has, 2 one that
  // draws nothing here (palettes, regions).
  std::vector<uint8_t> FSlots;
  std::vector<int> FSlotCharset;
  struct TState {
    QPoint Org;
    QSize Ext;
    int Charset = 0;
  };
  QPoint FOrg;
  QSize FExt;
  int FCharset = 0;
  std::vector<TState> FSaved;
  int64_t FUnsaved = 0;

  void Emit(TEmr E) {
    FOut.append(E.Done());
    ++FRecords;
  }

  static void Scan(const QByteArray& Data, int64_t Pos, QPoint& Org, QSize& Ext) {
    const char* d = Data.constData();
    const int64_t n = Data.size();
    while (Pos + 6 <= n) {
      uint32_t words;
      uint16_t function;
      std::memcpy(&words, d + Pos, 4);
      std::memcpy(&function, d + Pos + 4, 2);
      if (words < 3 || int64_t(words) * 2 > n - Pos || function == META_EOF) return;
      TWmfRecord r(d + Pos + 6, words * 2 - 6);
      if (function == META_SETWINDOWORG) Org = QPoint(r.I16(2), r.I16(0));
      if (function == META_SETWINDOWEXT && Ext.isEmpty()) Ext = QSize(r.I16(2), r.I16(0));
      Pos += int64_t(words) * 2;
    }
  }

  // The lowest free place of the object table takes a new object, as the format has it.
  int NewSlot(uint8_t Kind) {
    for (size_t i = 0; i < FSlots.size(); ++i)
      if (!FSlots[i]) {
        FSlots[i] = Kind;
        return int(i);
      }
    return -1;
  }

  void Points(TEmr& E, const TWmfRecord& R, uint32_t Offset, uint32_t Count) {
    int l = 0, t = 0, rt = 0, b = 0;
    for (uint32_t i = 0; i < Count; ++i) {
      const int x = R.I16(Offset + i * 4), y = R.I16(Offset + i * 4 + 2);
      if (i == 0 || x < l) l = x;
      if (i == 0 || x > rt) rt = x;
      if (i == 0 || y < t) t = y;
      if (i == 0 || y > b) b = y;
    }
    E.I32(l).I32(t).I32(rt).I32(b);
  }
  static QByteArray Shorts(const TWmfRecord& R, uint32_t Offset, uint32_t Count) {
    return R.Bytes(Offset, Count * 4);
  }

  // The rectangles of the format come bottom, right, top, left.
  static void Box(TEmr& E, const TWmfRecord& R, uint32_t Offset) {
    E.I32(R.I16(Offset + 6)).I32(R.I16(Offset + 4)).I32(R.I16(Offset + 2)).I32(R.I16(Offset));
  }

  void Text(int X, int Y, const QByteArray& Bytes, uint16_t Options, const QRect* Clip,
            const std::vector<int>& Dx) {
    const QString s = DecodeText(Bytes, FCharset);
    if (s.isEmpty()) return;
    TEmr e(EMR_EXTTEXTOUTW);
    e.I32(0).I32(0).I32(-1).I32(-1); // bounds: not computed
    e.U32(1);                        // compatible graphics mode
    e.U32(0).U32(0);                 // scales
    const uint32_t chars = uint32_t(s.size());
    const uint32_t offString = 76;
    const uint32_t stringBytes = (chars * 2 + 3) & ~3u;
    // Per-character advances only when every character came from one byte.
    const bool dx = !Dx.empty() && Dx.size() == size_t(chars);
    e.I32(X).I32(Y).U32(chars).U32(offString).U32(Options);
    if (Clip)
      e.I32(Clip->left()).I32(Clip->top()).I32(Clip->right() + 1).I32(Clip->bottom() + 1);
    else
      e.I32(0).I32(0).I32(-1).I32(-1);
    e.U32(dx ? offString + stringBytes : 0);
    e.Bytes(QByteArray(reinterpret_cast<const char*>(s.utf16()), qsizetype(chars) * 2));
    if (dx)
      for (int v : Dx)
        e.I32(v);
    Emit(e);
  }

  void Bitmap(const TWmfRecord& R, uint32_t Rop, int XDest, int YDest, int WDest, int HDest, int XSrc,
              int YSrc, int WSrc, int HSrc, uint32_t DibOffset) {
    if (DibOffset >= R.Size()) return;
    const QByteArray dib = R.Bytes(DibOffset, R.Size() - DibOffset);
    const uint32_t info = DibInfoSize(dib);
    if (!info) return;
    TEmr e(EMR_STRETCHDIBITS);
    e.I32(XDest).I32(YDest).I32(XDest + WDest).I32(YDest + HDest); // bounds
    e.I32(XDest).I32(YDest).I32(XSrc).I32(YSrc).I32(WSrc).I32(HSrc);
    const uint32_t offBmi = 80, cbBmi = info, offBits = (offBmi + cbBmi + 3) & ~3u,
                   cbBits = uint32_t(dib.size()) - info;
    e.U32(offBmi).U32(cbBmi).U32(offBits).U32(cbBits);
    e.U32(0).U32(Rop).I32(WDest).I32(HDest);
    e.Bytes(dib.left(info));
    e.Bytes(dib.mid(info));
    Emit(e);
  }

  void Record(uint16_t F, const TWmfRecord& R) {
    switch (F) {
    case META_SAVEDC:
      // Bounded as the enhanced player bounds its own: past the bound the levels are counted.
      if (FSaved.size() < size_t(MaxEmfSavedStates))
        FSaved.push_back({FOrg, FExt, FCharset});
      else
        ++FUnsaved;
      Emit(TEmr(EMR_SAVEDC));
      break;
    case META_RESTOREDC: {
      const int k = R.I16(0);
      const int64_t depth = int64_t(FSaved.size()) + FUnsaved;
      const int64_t index = k < 0 ? depth + k : int64_t(k) - 1;
      if (index >= int64_t(FSaved.size()) && index < depth) {
        FUnsaved = index - int64_t(FSaved.size());
      } else if (index >= 0 && index < int64_t(FSaved.size())) {
        FOrg = FSaved[index].Org;
        FExt = FSaved[index].Ext;
        FCharset = FSaved[index].Charset;
        FSaved.resize(index);
        FUnsaved = 0;
      }
      Emit(TEmr(EMR_RESTOREDC).I32(k));
      break;
    }
    case META_SETBKMODE:
      Emit(TEmr(EMR_SETBKMODE).U32(R.U16(0)));
      break;
    case META_SETMAPMODE:
      // A picture stretches over its place only in the two scalable mappings; a fixed mapping
      // asked for inside the file would draw it at its own size wherever it is put.
      if (R.U16(0) == MM_ISOTROPIC) Emit(TEmr(EMR_SETMAPMODE).U32(MM_ISOTROPIC));
      break;
    case META_SETPOLYFILLMODE:
      Emit(TEmr(EMR_SETPOLYFILLMODE).U32(R.U16(0)));
      break;
    case META_SETTEXTALIGN:
      Emit(TEmr(EMR_SETTEXTALIGN).U32(R.U16(0)));
      break;
    case META_SETBKCOLOR:
      Emit(TEmr(EMR_SETBKCOLOR).U32(R.U32(0)));
      break;
    case META_SETTEXTCOLOR:
      Emit(TEmr(EMR_SETTEXTCOLOR).U32(R.U32(0)));
      break;
    case META_SETWINDOWORG:
      FOrg = QPoint(R.I16(2), R.I16(0));
      Emit(TEmr(EMR_SETWINDOWORGEX).I32(FOrg.x()).I32(FOrg.y()));
      break;
    case META_OFFSETWINDOWORG:
      FOrg += QPoint(R.I16(2), R.I16(0));
      Emit(TEmr(EMR_SETWINDOWORGEX).I32(FOrg.x()).I32(FOrg.y()));
      break;
    case META_SETWINDOWEXT:
      FExt = QSize(R.I16(2), R.I16(0));
      Emit(TEmr(EMR_SETWINDOWEXTEX).I32(FExt.width()).I32(FExt.height()));
      break;
    case META_SCALEWINDOWEXT:
      Emit(TEmr(EMR_SCALEWINDOWEXTEX).I32(R.I16(6)).I32(R.I16(4)).I32(R.I16(2)).I32(R.I16(0)));
      break;
    case META_MOVETO:
      Emit(TEmr(EMR_MOVETOEX).I32(R.I16(2)).I32(R.I16(0)));
      break;
    case META_LINETO:
      Emit(TEmr(EMR_LINETO).I32(R.I16(2)).I32(R.I16(0)));
      break;
    case META_SETPIXEL:
      Emit(TEmr(EMR_SETPIXELV).I32(R.I16(6)).I32(R.I16(4)).U32(R.U32(0)));
      break;
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT: {
      TEmr e(F == META_INTERSECTCLIPRECT ? EMR_INTERSECTCLIPRECT : EMR_EXCLUDECLIPRECT);
      Box(e, R, 0);
      Emit(e);
      break;
    }
    case META_OFFSETCLIPRGN:
      Emit(TEmr(EMR_OFFSETCLIPRGN).I32(R.I16(2)).I32(R.I16(0)));
      break;
    case META_RECTANGLE:
    case META_ELLIPSE: {
      TEmr e(F == META_RECTANGLE ? EMR_RECTANGLE : EMR_ELLIPSE);
      Box(e, R, 0);
      Emit(e);
      break;
    }
    case META_ROUNDRECT: {
      TEmr e(EMR_ROUNDRECT);
      Box(e, R, 4);
      e.I32(R.I16(2)).I32(R.I16(0));
      Emit(e);
      break;
    }
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
      TEmr e(F == META_ARC ? EMR_ARC : F == META_PIE ? EMR_PIE : EMR_CHORD);
      Box(e, R, 8);
      e.I32(R.I16(6)).I32(R.I16(4)).I32(R.I16(2)).I32(R.I16(0));
      Emit(e);
      break;
    }
    case META_POLYGON:
    case META_POLYLINE: {
      const uint16_t count = R.U16(0);
      const QByteArray pts = Shorts(R, 2, count);
      if (R.Bad() || count == 0) break;
      TEmr e(F == META_POLYGON ? EMR_POLYGON16 : EMR_POLYLINE16);
      Points(e, R, 2, count);
      e.U32(count).Bytes(pts);
      Emit(e);
      break;
    }
    case META_POLYPOLYGON: {
      const uint16_t polys = R.U16(0);
      uint32_t total = 0;
      for (uint16_t i = 0; i < polys; ++i)
        total += R.U16(2 + i * 2);
      const uint32_t at = 2 + polys * 2;
      const QByteArray pts = Shorts(R, at, total);
      if (R.Bad() || polys == 0) break;
      TEmr e(EMR_POLYPOLYGON16);
      Points(e, R, at, total);
      e.U32(polys).U32(total);
      for (uint16_t i = 0; i < polys; ++i)
        e.U32(R.U16(2 + i * 2));
      e.Bytes(pts);
      Emit(e);
      break;
    }
    case META_CREATEPENINDIRECT: {
      const int slot = NewSlot(1);
      if (slot < 0) break;
      Emit(TEmr(EMR_CREATEPEN).U32(slot + 1).U32(R.U16(0)).I32(R.I16(2)).I32(R.I16(4)).U32(R.U32(6)));
      break;
    }
    case META_CREATEBRUSHINDIRECT: {
      const int slot = NewSlot(1);
      if (slot < 0) break;
      uint32_t style = R.U16(0);
      // A pattern brush has no pattern in this record: its colour is the best there is.
      if (style != BS_SOLID && style != BS_NULL && style != BS_HATCHED) style = BS_SOLID;
      Emit(TEmr(EMR_CREATEBRUSHINDIRECT).U32(slot + 1).U32(style).U32(R.U32(2)).U32(R.U16(6)));
      break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
      const int slot = NewSlot(1);
      if (slot < 0) break;
      const QByteArray dib = R.Bytes(4, R.Size() > 4 ? R.Size() - 4 : 0);
      const uint32_t info = DibInfoSize(dib);
      TEmr e(EMR_CREATEDIBPATTERNBRUSHPT);
      if (!info) {
        // Unreadable pattern: grey keeps the shape visible.
        Emit(TEmr(EMR_CREATEBRUSHINDIRECT).U32(slot + 1).U32(BS_SOLID).U32(0x808080).U32(0));
        break;
      }
      const uint32_t offBmi = 32, offBits = (offBmi + info + 3) & ~3u;
      e.U32(slot + 1).U32(0).U32(offBmi).U32(info).U32(offBits).U32(uint32_t(dib.size()) - info);
      e.Bytes(dib.left(info));
      e.Bytes(dib.mid(info));
      Emit(e);
      break;
    }
    case META_CREATEFONTINDIRECT: {
      const int slot = NewSlot(1);
      if (slot < 0) break;
      if (FSlotCharset.size() < FSlots.size()) FSlotCharset.resize(FSlots.size());
      const QByteArray set = R.Bytes(13, 1);
      const int charset = set.isEmpty() ? 0 : uint8_t(set[0]);
      FSlotCharset[slot] = charset;
      QByteArray face = R.Bytes(18, std::min<uint32_t>(32, R.Size() > 18 ? R.Size() - 18 : 0));
      if (face.indexOf('\0') >= 0) face.truncate(face.indexOf('\0'));
      const QString name = DecodeText(face, charset).left(31);
      TEmr e(EMR_EXTCREATEFONTINDIRECTW);
      e.U32(slot + 1);
      e.I32(R.I16(0)).I32(R.I16(2)).I32(R.I16(4)).I32(R.I16(6)).I32(R.I16(8));
      e.Bytes(R.Bytes(10, 8));
      QByteArray wide(64, '\0');
      std::memcpy(wide.data(), name.utf16(), size_t(name.size()) * 2);
      e.Bytes(wide);
      Emit(e);
      break;
    }
    case META_CREATEPALETTE:
    case META_CREATEPATTERNBRUSH:
    case META_CREATEREGION:
      NewSlot(2);
      break;
    case META_SELECTOBJECT: {
      const uint16_t i = R.U16(0);
      if (i >= FSlots.size() || FSlots[i] != 1) break;
      if (i < FSlotCharset.size()) FCharset = FSlotCharset[i];
      Emit(TEmr(EMR_SELECTOBJECT).U32(i + 1u));
      break;
    }
    case META_DELETEOBJECT: {
      const uint16_t i = R.U16(0);
      if (i >= FSlots.size() || !FSlots[i]) break;
      if (FSlots[i] == 1) Emit(TEmr(EMR_DELETEOBJECT).U32(i + 1u));
      FSlots[i] = 0;
      break;
    }
    case META_TEXTOUT: {
      const uint16_t len = R.U16(0);
      const uint32_t padded = (len + 1u) & ~1u;
      const QByteArray s = R.Bytes(2, len);
      const int y = R.I16(2 + padded), x = R.I16(4 + padded);
      if (R.Bad()) break;
      Text(x, y, s, 0, nullptr, {});
      break;
    }
    case META_EXTTEXTOUT: {
      const int y = R.I16(0), x = R.I16(2);
      const uint16_t len = R.U16(4), options = R.U16(6);
      uint32_t at = 8;
      QRect clip;
      const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
      if (hasRect) {
        clip = QRect(QPoint(R.I16(8), R.I16(10)), QPoint(R.I16(12) - 1, R.I16(14) - 1));
        at += 8;
      }
      const QByteArray s = R.Bytes(at, len);
      if (R.Bad()) break;
      at += (len + 1u) & ~1u;
      std::vector<int> dx;
      if (R.Size() >= at + uint32_t(len) * 2)
        for (uint16_t i = 0; i < len; ++i)
          dx.push_back(R.I16(at + i * 2));
      Text(x, y, s, options & (ETO_OPAQUE | ETO_CLIPPED), hasRect ? &clip : nullptr, dx);
      break;
    }
    case META_STRETCHDIB:
      Bitmap(R, R.U32(0), R.I16(20), R.I16(18), R.I16(16), R.I16(14), R.I16(12), R.I16(10), R.I16(8),
             R.I16(6), 22);
      break;
    case META_DIBSTRETCHBLT:
      Bitmap(R, R.U32(0), R.I16(18), R.I16(16), R.I16(14), R.I16(12), R.I16(10), R.I16(8), R.I16(6), R.I16(4),
             20);
      break;
    case META_DIBBITBLT: {
      const int w = R.I16(10), h = R.I16(8);
      Bitmap(R, R.U32(0), R.I16(14), R.I16(12), w, h, R.I16(6), R.I16(4), w, h, 16);
      break;
    }
    default:
      break;
    }
  }
};

} // namespace

bool IsWmf(const QByteArray& Data) {
  if (Data.size() < 18) return false;
  uint32_t key;
  std::memcpy(&key, Data.constData(), 4);
  if (key == PlaceableKey) return Data.size() >= 40;
  uint16_t type, words;
  std::memcpy(&type, Data.constData(), 2);
  std::memcpy(&words, Data.constData() + 2, 2);
  return (type == 1 || type == 2) && words == 9;
}

namespace {

// A metafile that was made from an enhanced one may carry that original, cut into comment records
// (escape 15, identifier "WMFC"). Windows and LibreOffice draw the original then, and so does this
// program: it is the picture as its maker drew it. Empty when the chunks are missing or do not add
// up to one whole enhanced metafile.
QByteArray EmbeddedEmf(const QByteArray& Data) {
  const char* d = Data.constData();
  const int64_t n = Data.size();
  uint32_t key;
  std::memcpy(&key, d, 4);
  int64_t pos = (key == PlaceableKey ? 22 : 0) + 18;
  QByteArray emf;
  uint32_t total = 0;
  while (pos + 6 <= n) {
    uint32_t words;
    uint16_t function;
    std::memcpy(&words, d + pos, 4);
    std::memcpy(&function, d + pos + 4, 2);
    if (words < 3 || int64_t(words) * 2 > n - pos || function == META_EOF) break;
    if (function == 0x0626) {
      TWmfRecord r(d + pos + 6, words * 2 - 6);
      const uint16_t escape = r.U16(0), bytes = r.U16(2);
      if (escape == 0x000F && bytes >= 34 && r.U32(4) == 0x43464D57 && r.U32(8) == 1) {
        const uint32_t size = r.U32(26), all = r.U32(34);
        if (emf.isEmpty()) total = all;
        if (all != total || size > uint32_t(bytes) - 34) return {};
        emf += r.Bytes(38, size);
        if (r.Bad() || uint32_t(emf.size()) > total) return {};
      }
    }
    pos += int64_t(words) * 2;
  }
  TEmfHeader header;
  if (emf.isEmpty() || uint32_t(emf.size()) != total || !ReadEmfHeader(emf, header)) return {};
  uint32_t stated;
  std::memcpy(&stated, emf.constData() + 48, 4);
  return stated == total ? emf : QByteArray();
}

} // namespace

QByteArray WmfToEmf(const QByteArray& Data) {
  if (!IsWmf(Data)) return {};
  const QByteArray original = EmbeddedEmf(Data);
  if (!original.isEmpty()) return original;
  return TConverter().Convert(Data);
}

QByteArray WmfRecordsToEmf(const QByteArray& Data) {
  if (!IsWmf(Data)) return {};
  return TConverter().Convert(Data);
}

void PlayWmf(QPainter& Painter, const QByteArray& Data, const QRectF& Target) {
  const QByteArray emf = WmfToEmf(Data);
  if (!emf.isEmpty()) PlayEmf(Painter, emf, Target);
}
