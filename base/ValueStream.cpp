#include "base/ValueStream.h"
#include "base/LostPictures.h"

#include "base/PqSysUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------- writer

TPqWriterStream::~TPqWriterStream() {
  try {
    Flush();
  } catch (...) {
    // A destructor cannot report it; whoever needs the bytes flushes and sees the error.
  }
}

void TPqWriterStream::Flush() {
  if (FUsed == 0) return;
  const size_t n = FUsed;
  FUsed = 0;
  FStream.WriteBuffer(FBuffer, int64_t(n));
}

void TPqWriterStream::PutLarge(const void* Data, size_t Count) {
  Flush();
  if (FBuffered && Count <= BufferSize) {
    std::memcpy(FBuffer, Data, Count);
    FUsed = Count;
  } else {
    FStream.WriteBuffer(Data, int64_t(Count));
  }
}

void TPqWriterStream::WriteBoolean(bool ABool) {
  WriteByte(ABool ? 1 : 0);
}
void TPqWriterStream::WriteByte(Byte AByte) {
  Put(&AByte, 1);
}
void TPqWriterStream::WriteWord(uint16_t AWord) {
  const uint16_t v = qToLittleEndian(AWord);
  Put(&v, 2);
}
void TPqWriterStream::WriteInteger(int32_t AInt) {
  const int32_t v = qToLittleEndian(AInt);
  Put(&v, 4);
}
void TPqWriterStream::WriteInt64(int64_t AInt) {
  const int64_t v = qToLittleEndian(AInt);
  Put(&v, 8);
}

void TPqWriterStream::WriteFloat(double AFloat) {
  uint64_t bits;
  std::memcpy(&bits, &AFloat, 8);
  WriteInt64(int64_t(bits));
}

void TPqWriterStream::WriteString(const QString& AStr) {
  const int64_t n = int64_t(AStr.size()) * 2;
  if (n > INT32_MAX) throw EWriteError(QString::fromLatin1(SWriteError));
  WriteInteger(int32_t(n));
  if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
    // QString holds UTF-16 already: its code units are the stored bytes.
    Put(AStr.utf16(), size_t(n));
  } else {
    for (QChar c : AStr)
      WriteWord(c.unicode());
  }
}

void TPqWriterStream::WriteStrList(const TStrings& AStrList) {
  WriteInteger(AStrList.Count());
  for (int i = 0; i < AStrList.Count(); ++i)
    WriteString(AStrList.Get(i));
}

void TPqWriterStream::WriteFont(const TFont& AFont) {
  WriteString(AFont.Name);
  WriteInteger(AFont.GetSize());
  WriteInteger(int32_t(AFont.Charset));
  WriteInteger(AFont.Color);
  Byte style = 0;
  if (AFont.HasStyle(fsBold)) style |= 1;
  if (AFont.HasStyle(fsItalic)) style |= 2;
  if (AFont.HasStyle(fsUnderline)) style |= 4;
  if (AFont.HasStyle(fsStrikeOut)) style |= 8;
  WriteByte(style);
}

void TPqWriterStream::WriteBrush(const TBrush& ABrush) {
  const TBitmap* bmp = ABrush.GetBitmap();
  const bool hasBitmap = bmp && !bmp->Empty();
  // The pattern is encoded before anything is written, so that a failed one leaves nothing of
  // itself in the stream and the brush goes in as a default brush.
  QByteArray pattern;
  if (hasBitmap) {
    try {
      TJPEGImage jpeg;
      PqSys.Graphics().BitmapToJpeg(*bmp, jpeg);
      pattern = jpeg.Bytes();
    } catch (const Exception&) {
      WriteInteger(clWhite);
      WriteBoolean(false);
      WriteByte(Byte(bsSolid));
      return;
    }
  }
  WriteInteger(ABrush.Color);
  WriteBoolean(hasBitmap);
  if (hasBitmap) WriteBlock(pattern);
  WriteByte(Byte(ABrush.Style));
}

void TPqWriterStream::WriteBlock(const QByteArray& Bytes) {
  WriteInt64(Bytes.size());
  Put(Bytes.constData(), size_t(Bytes.size()));
}

void TPqWriterStream::WriteImage(const TJPEGImage& AImg) {
  WriteBlock(AImg.Bytes());
}

void TPqWriterStream::WriteImage(const TBitmap& AImg) {
  TJPEGImage jpeg;
  PqSys.Graphics().BitmapToJpeg(AImg, jpeg);
  WriteImage(jpeg);
}

void TPqWriterStream::WriteImage(const TImage& AImg) {
  const TGraphic* g = AImg.Picture.Graphic();
  if (!g) throw EInvalidGraphic(QStringLiteral("Picture is empty"));
  TMemoryStream ms;
  g->SaveToStream(ms);
  WriteBlock(ms.Bytes());
}

// ---------------------------------------------------------------- reader

TPqReaderStream::TPqReaderStream(TStream& AStream) : FStream(AStream), FAhead(&FNoneAhead) {
  // No bytes, but somewhere: copying none of them from there is still a copy from memory.
  static const char nowhere = 0;
  FNoneAhead = {&nowhere, &nowhere};
  // Taking the stored code units as they lie needs a little-endian machine.
  if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
    if (auto* lends = dynamic_cast<TLendsReadAhead*>(&AStream)) FAhead = &lends->ReadAhead();
}

double TPqReaderStream::ReadFloat() {
  const uint64_t bits = qFromLittleEndian(Take<uint64_t>());
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

int64_t TPqReaderStream::ReadCount(int64_t Count) {
  // A negative count or one beyond the data is damage: nothing is allocated for it.
  if (Count < 0 || Count > FStream.Remaining()) throw EReadError(QString::fromLatin1(SReadError));
  return Count;
}

QString TPqReaderStream::ReadStringW(int32_t MaxChars) {
  QString s;
  ReadStringW(s, MaxChars);
  return s;
}

void TPqReaderStream::ReadStringW(QString& Target, int32_t MaxChars) {
  const int32_t n = ReadInteger();
  if (n < 0 || n / 2 > MaxChars) throw EReadError(QString::fromLatin1(SReadError));
  const qsizetype chars = n / 2;
  if (n <= FAhead->Count()) {
    // Compared where it lies: an equal text costs no copy at all.
    const char* at = FAhead->Next;
    FAhead->Next += n;
    if (Target.size() == chars && std::memcmp(Target.constData(), at, size_t(chars) * 2) == 0) return;
    QString s(chars, Qt::Uninitialized);
    std::memcpy(s.data(), at, size_t(chars) * 2);
    Target = std::move(s);
    return;
  }
  ReadCount(n);
  // The code units go straight into the text: a long text is held once, not twice.
  QString s(chars, Qt::Uninitialized);
  FStream.ReadBuffer(s.data(), int64_t(chars) * 2);
  if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
    for (QChar& c : s)
      c = QChar(qFromLittleEndian(c.unicode()));
  // An odd byte count leaves a half code unit, which belongs to no character.
  if (n % 2) ReadByte();
  if (s != Target) Target = std::move(s);
}

void TPqReaderStream::ReadStrList(TStrings& AResultStrList, int32_t MaxLineChars) {
  AResultStrList.Clear();
  const int32_t count = ReadInteger();
  // Every line needs at least its four count bytes.
  if (count < 0 || count > MaxListLines || int64_t(count) * 4 > FStream.Remaining())
    throw EReadError(QString::fromLatin1(SReadError));
  for (int32_t i = 0; i < count; ++i)
    AResultStrList.Add(ReadStringW(MaxLineChars));
}

void TPqReaderStream::ReadFont(TFont& AResultFont) {
  // A document names few faces: a name equal to the one the font has keeps sharing that text
  // rather than holding a copy of its own in every object.
  ReadStringW(AResultFont.Name, MaxNameChars);
  // Beyond the largest size a font dialog offers, a size is damage; it would only slow painting.
  AResultFont.SetSize(std::clamp(ReadInteger(), -MaxFontPoints, MaxFontPoints));
  AResultFont.Charset = Byte(ReadInteger() & 0xFF);
  AResultFont.Color = ReadInteger();
  AResultFont.Style = ReadByte() & 0x0F;
}

void TPqReaderStream::ReadFont(TSharedFont& AResultFont) {
  TFont font = *AResultFont;
  ReadFont(font);
  AResultFont = font;
}

void TPqReaderStream::ReadBrush(TBrush& AResultBrush) {
  AResultBrush.Color = ReadInteger();
  if (ReadBoolean()) ReadImage(AResultBrush.EnsureBitmap());
  const Byte style = ReadByte();
  // Styles beyond the known ones come from damage; they fill solid rather than as nothing known.
  AResultBrush.Style = style <= Byte(bsDiagCross) ? TBrushStyle(style) : bsSolid;
}

QByteArray TPqReaderStream::ReadBlock() {
  const int64_t n = ReadCount(ReadInt64());
  QByteArray bytes(n, Qt::Uninitialized);
  FStream.ReadBuffer(bytes.data(), n);
  return bytes;
}

void TPqReaderStream::ReadImage(TJPEGImage& AResultImg) {
  AResultImg.LoadFromBytes(ReadBlock());
}

void TPqReaderStream::ReadImage(TBitmap& AResultImg) {
  TJPEGImage jpeg;
  ReadImage(jpeg);
  PqSys.Graphics().JpegToBitmap(jpeg, AResultImg);
}

void TPqReaderStream::ReadImage(TImage& AResultImg) {
  const QByteArray bytes = ReadBlock();
  if (bytes.isEmpty()) return;
  try {
    AResultImg.Picture.SetGraphic(LoadGraphic(bytes));
  } catch (const Exception& e) {
    // A picture that cannot be loaded is dropped, with the reader's reason (damage, or a size
    // beyond what a picture may take); the record around it stays readable.
    TLostPictures::Drop(e.Message());
  }
}
