/*
 * Provides byte streams over memory and files, text encoding detection, and string lists that read
 * and write text, comma text and name=value entries. The stream base class builds exact-count
 * transfers and copying on the virtual Read, Write and Seek of its subclasses, turning short
 * counts into exceptions. File text passes through ReadTextFile and DecodeText into SetText, which
 * splits it into lines. The list base class works through Get, Put, AddObject and similar calls,
 * while TStringList holds the items and decides about sorting, duplicates and object ownership.
 * Sorted lists depend on their items staying in the order Compare gives, because lookups use
 * binary search.
 */
#include "platform/Classes.h"
#include "platform/RegularFiles.h"

#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------- TStream

int64_t TStream::GetSize() {
  // The size is found by seeking to the end, so the old position is saved first and restored
  // afterwards; callers can ask in the middle of reading.
  int64_t pos = Seek(0, soCurrent);
  int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

// All or nothing for the caller: a short Read raises EReadError, though the bytes it did deliver
// have already been consumed. A Count of zero succeeds without calling Read, and a negative one
// throws.
void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count)) throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count)) throw EWriteError(SWriteError);
}

// A Count of 0 means the whole source from its start; a positive Count copies from the source's
// current position. The result is the number of bytes asked for, since a short transfer throws
// instead of returning.
int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.GetSize();
  }
  const int64_t total = Count;
  constexpr int64_t block = 0x100000;
  // The buffer holds at most 1 MiB, so copying 2.5 MiB takes rounds of 1, 1 and 0.5 MiB. The lower
  // bound of 1 keeps a zero or negative Count from becoming a bad size_t.
  std::vector<char> buf(static_cast<size_t>(std::min(block, std::max<int64_t>(Count, 1))));
  while (Count > 0) {
    int64_t n = std::min<int64_t>(Count, static_cast<int64_t>(buf.size()));
    Source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    Count -= n;
  }
  return total;
}

// ---------------------------------------------------------------- TMemoryStream

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  // Seek may leave the position beyond the end, so this test also keeps the subtraction below from
  // going negative.
  if (Count <= 0 || FPosition >= FData.size()) return 0;
  int64_t n = std::min<int64_t>(Count, FData.size() - FPosition);
  std::memcpy(Buffer, FData.constData() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  int64_t end = FPosition + Count;
  if (end > FData.size()) {
    // Grow geometrically so that value-by-value writing stays linear.
    if (end > FData.capacity()) FData.reserve(std::max<int64_t>(end, FData.capacity() * 2));
    FData.resize(end);
  }
  // The pointer is taken after the resize because growing can move the storage. data() also
  // detaches a byte array still shared with whoever passed it to SetBytes.
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  return Count;
}

// The position is clamped at 0 but not at the end. With 10 bytes, Seek(-3, soEnd) gives 7 and
// Seek(-20, soEnd) gives 0.
int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FData.size();
  FPosition = std::max<int64_t>(0, base + Offset);
  return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) NewSize = 0;
  FData.resize(NewSize);
  // Shrinking pulls the position back to the new end; growing leaves it where it was.
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::SetBytes(const QByteArray& Data) {
  FData = Data;
  FPosition = 0;
}

// Takes the whole source whatever its current position, and leaves the source at its end. The old
// contents are replaced and this stream is rewound.
void TMemoryStream::LoadFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  int64_t n = Stream.GetSize();
  FData.resize(n);
  FPosition = 0;
  Stream.ReadBuffer(FData.data(), n);
}

// Writes all the bytes regardless of FPosition, which stays unchanged, and puts them at the
// target's current position.
void TMemoryStream::SaveToStream(TStream& Stream) {
  if (!FData.isEmpty()) Stream.WriteBuffer(FData.constData(), FData.size());
}

void TMemoryStream::LoadFromFile(const QString& FileName, int64_t MaxBytes) {
  // If the read throws, the assignment does not happen, so the previous contents and position
  // survive.
  FData = ReadRegularFileOrThrow(FileName, MaxBytes);
  FPosition = 0;
}

void TMemoryStream::SaveToFile(const QString& FileName) {
  TFileStream fs(FileName, fmCreate);
  SaveToStream(fs);
}

// ---------------------------------------------------------------- TFileStream

TFileStream::TFileStream(const QString& FileName, uint16_t Mode) : FFile(FileName), FFileName(FileName) {
  if (Mode == fmCreate || (Mode & 0xFF00) == fmCreate) {
    if (!FFile.open(QIODevice::ReadWrite | QIODevice::Truncate))
      throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, FFile.errorString()));
    return;
  }
  // An existing file is opened only when it is a regular one: a pipe would never answer.
  const TFileCheck check = CheckRegularFile(FileName, INT64_MAX);
  // Other refusals, such as a missing file, fall through so that the open calls below report them
  // as EFOpenError.
  if (check.Refusal == TFileRefusal::NotRegular)
    throw EFileRefused(FileRefusalText(FileName, check, INT64_MAX));
  QIODevice::OpenMode m = QIODevice::ReadOnly;
  // The low two bits of Mode select the access; anything but the two tested values stays
  // read-only.
  if ((Mode & 3) == fmOpenWrite) m = QIODevice::WriteOnly;
  if ((Mode & 3) == fmOpenReadWrite) m = QIODevice::ReadWrite;
  // QFile would create a missing file when opened for writing, so existence has to be checked
  // before the open.
  if (m != QIODevice::ReadOnly && !FFile.exists())
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". The file does not exist").arg(FileName));
  if (!FFile.open(m))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, FFile.errorString()));
}

TFileStream::~TFileStream() = default;

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  int64_t n = FFile.read(static_cast<char*>(Buffer), Count);
  // A device error of -1 is reported as zero bytes, which ReadBuffer then turns into EReadError.
  // Write does the same for WriteBuffer.
  return n < 0 ? 0 : n;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  int64_t n = FFile.write(static_cast<const char*>(Buffer), Count);
  return n < 0 ? 0 : n;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FFile.pos() : FFile.size();
  FFile.seek(std::max<int64_t>(0, base + Offset));
  // Returns the position actually reached, so a failed seek shows up as the old position.
  return FFile.pos();
}

void TFileStream::SetSize(int64_t NewSize) {
  if (!FFile.resize(std::max<int64_t>(0, NewSize))) throw EWriteError(SWriteError);
  if (FFile.pos() > NewSize) FFile.seek(NewSize);
}

int64_t TFileStream::GetSize() {
  return FFile.size();
}

// ---------------------------------------------------------------- text files

QString DecodeText(const QByteArray& Bytes, TTextEncoding* Encoding) {
  TTextEncoding dummy;
  TTextEncoding& enc = Encoding ? *Encoding : dummy;
  if (Bytes.startsWith("\xEF\xBB\xBF")) {
    enc = TTextEncoding::Utf8Bom;
    return QString::fromUtf8(Bytes.mid(3));
  }
  if (Bytes.startsWith("\xFF\xFE")) {
    enc = TTextEncoding::Utf16LE;
    QStringDecoder dec(QStringDecoder::Utf16LE);
    return dec(Bytes.mid(2));
  }
  {
    QStringDecoder dec(QStringDecoder::Utf8);
    QString text = dec(Bytes);
    // The error flag is meaningful only after the conversion to QString above, since the decoder
    // call itself returns a lazy object.
    if (!dec.hasError()) {
      enc = TTextEncoding::Utf8;
      return text;
    }
  }
  // "windows-949" is the Windows table; the converter named "CP949" is IBM's, which lacks most
  // Hangul syllables and reads a backslash as a won sign.
  QStringDecoder cp949("windows-949");
  if (cp949.isValid()) {
    QString text = cp949(Bytes);
    if (!cp949.hasError()) {
      enc = TTextEncoding::Cp949;
      return text;
    }
  }
  enc = TTextEncoding::Bytes;
  // Latin-1 maps each byte to the character with the same number, so nothing is lost and
  // EncodeText can restore the identical bytes.
  return QString::fromLatin1(Bytes);
}

// The counterpart of DecodeText: given the encoding reported there, it writes the text back in the
// same form, including the byte order mark. False means the text can't be represented; Out may
// already have been overwritten then, so callers must not use it.
bool EncodeText(const QString& Text, TTextEncoding Encoding, QByteArray& Out) {
  switch (Encoding) {
  case TTextEncoding::Utf8:
    Out = Text.toUtf8();
    return true;
  case TTextEncoding::Utf8Bom:
    Out = "\xEF\xBB\xBF" + Text.toUtf8();
    return true;
  case TTextEncoding::Utf16LE: {
    QStringEncoder enc(QStringEncoder::Utf16LE);
    // The encoder writes no byte order mark by default, so it is prepended here. The QByteArray
    // conversion runs the lazy encoding.
    Out = "\xFF\xFE" + QByteArray(enc(Text));
    return true;
  }
  case TTextEncoding::Cp949: {
    QStringEncoder enc("windows-949");
    if (!enc.isValid()) return false;
    Out = enc(Text);
    return !enc.hasError();
  }
  case TTextEncoding::Bytes:
    // Characters above 0xFF have no Latin-1 byte and would be silently replaced, so they are
    // rejected before converting.
    for (QChar c : Text)
      if (c.unicode() > 0xFF) return false;
    Out = Text.toLatin1();
    return true;
  }
  return false;
}

// An unreadable file and an empty one both give an empty string; Ok is what tells them apart.
// Files refused for exceeding MaxTextFileBytes count as unreadable.
QString ReadTextFile(const QString& FileName, bool* Ok) {
  QByteArray bytes;
  const bool read = ReadRegularFile(FileName, MaxTextFileBytes, bytes).Refusal == TFileRefusal::None;
  if (Ok) *Ok = read;
  return read ? DecodeText(bytes) : QString();
}

// ---------------------------------------------------------------- TStrings

int TStrings::IndexOf(const QString& S) const {
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int i = 0; i < Count(); ++i)
    if (Get(i).compare(S, cs) == 0) return i;
  return -1;
}

// Goes through AddObject, so a sorted target places the items itself and applies its duplicate
// rule. Object pointers are copied, not the objects.
void TStrings::AddStrings(const TStrings& Other) {
  for (int i = 0; i < Other.Count(); ++i)
    AddObject(Other.Get(i), Other.GetObject(i));
}

void TStrings::Assign(const TStrings& Other) {
  // Without this test, Clear would empty the source before it is copied.
  if (&Other == this) return;
  Clear();
  AddStrings(Other);
}

int TStrings::IndexOfObject(const TObject* Obj) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == Obj) return i;
  return -1;
}

// The last line also gets a line break. That lets SetText tell a list with one empty string
// ("\r\n") from an empty list ("").
QString TStrings::GetText() const {
  QString r;
  for (int i = 0; i < Count(); ++i) {
    r += Get(i);
    r += QStringLiteral("\r\n");
  }
  return r;
}

// Accepts CRLF, lone CR and lone LF, even mixed. "a\r\nb\n\nc" gives a, b, an empty string and c.
// A final line break adds no extra empty line, which matches what GetText writes.
void TStrings::SetText(const QString& Text) {
  Clear();
  int start = 0;
  const int n = Text.size();
  int i = 0;
  while (i < n) {
    QChar c = Text[i];
    if (c == u'\r' || c == u'\n') {
      Add(Text.mid(start, i - start));
      if (c == u'\r' && i + 1 < n && Text[i + 1] == u'\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < n) Add(Text.mid(start));
}

QString TStrings::GetCommaText() const {
  QStringList parts;
  for (int i = 0; i < Count(); ++i) {
    QString s = Get(i);
    // An empty item is quoted so that a list holding one empty string differs from an empty list.
    // Blanks and control characters need quotes because SetCommaText treats them as separators.
    bool quote = s.isEmpty() || s.contains(u',') || s.contains(u'"') || s.contains(u' ');
    for (QChar c : s)
      if (c.unicode() < 32) quote = true;
    if (quote) s = u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"';
    parts << s;
  }
  return parts.join(u',');
}

// Parses comma text, where blanks separate items as well as commas: "a b" gives two items and
// "a,,b" gives a, an empty string and b. Inside quotes, separators are literal and a doubled quote
// stands for one, so "x ""y""" becomes x "y". An unclosed quote runs to the end of the text.
void TStrings::SetCommaText(const QString& Text) {
  Clear();
  int i = 0;
  const int n = Text.size();
  auto skipBlanks = [&] {
    while (i < n && Text[i].unicode() <= 32)
      ++i;
  };
  skipBlanks();
  while (i < n) {
    QString item;
    if (Text[i] == u'"') {
      ++i;
      while (i < n) {
        if (Text[i] == u'"') {
          if (i + 1 < n && Text[i + 1] == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += Text[i++];
      }
      // Text glued to a closing quote joins the same item: "a"b becomes ab.
      while (i < n && Text[i] != u',' && Text[i].unicode() > 32)
        item += Text[i++];
    } else {
      while (i < n && Text[i] != u',' && Text[i].unicode() > 32)
        item += Text[i++];
    }
    Add(item);
    skipBlanks();
    if (i < n && Text[i] == u',') {
      ++i;
      skipBlanks();
      // A trailing comma means one more, empty item, which the loop would miss because it ends
      // here: "a," gives two items.
      if (i >= n) Add(QString());
    }
  }
}

QString TStrings::Names(int Index) const {
  QString s = Get(Index);
  int p = s.indexOf(u'=');
  return p < 0 ? QString() : s.left(p);
}

// Entries without '=' are skipped, so a line equal to Name but lacking a value does not match. The
// first match wins, and CaseSensitive applies to the name.
int TStrings::IndexOfName(const QString& Name) const {
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int i = 0; i < Count(); ++i) {
    QString s = Get(i);
    int p = s.indexOf(u'=');
    if (p >= 0 && QStringView(s).left(p).compare(Name, cs) == 0) return i;
  }
  return -1;
}

QString TStrings::GetValue(const QString& Name) const {
  int i = IndexOfName(Name);
  return i < 0 ? QString() : ValueFromIndex(i);
}

QString TStrings::ValueFromIndex(int Index) const {
  QString s = Get(Index);
  int p = s.indexOf(u'=');
  return p < 0 ? QString() : s.mid(p + 1);
}

// Setting an empty value removes the entry instead of storing "Name=". Replacing an existing entry
// uses Put, which TStringList refuses while sorted; there, the old entry must be deleted before
// adding the new one.
void TStrings::SetValue(const QString& Name, const QString& Value) {
  int i = IndexOfName(Name);
  if (Value.isEmpty()) {
    if (i >= 0) Delete(i);
  } else if (i >= 0) {
    Put(i, Name + u'=' + Value);
  } else {
    Add(Name + u'=' + Value);
  }
}

QStringList TStrings::ToQStringList() const {
  QStringList r;
  r.reserve(Count());
  for (int i = 0; i < Count(); ++i)
    r << Get(i);
  return r;
}

void TStrings::LoadFromFile(const QString& FileName) {
  bool ok = false;
  QString text = ReadTextFile(FileName, &ok);
  // Thrown before SetText, so a failed load leaves the current list intact.
  if (!ok) throw EFOpenError(QStringLiteral("Cannot open file \"%1\"").arg(FileName));
  SetText(text);
}

void TStrings::SaveToFile(const QString& FileName) const {
  QSaveFile f(FileName);
  if (!f.open(QIODevice::WriteOnly))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
  // The result needs no check here: QSaveFile remembers a write error and commit then fails,
  // leaving the existing file in place. The output is UTF-8 without a byte order mark, whatever
  // encoding the list was loaded from.
  f.write(GetText().toUtf8());
  if (!f.commit()) throw EWriteError(SWriteError);
}

// ---------------------------------------------------------------- TStringList

TStringList::TStringList(const TStringList& Other) : TStrings() {
  *this = Other;
}

TStringList& TStringList::operator=(const TStringList& Other) {
  if (this != &Other) {
    // Must run before OwnsObjects is reset below, since the old flag decides whether the old
    // objects are deleted.
    Clear();
    FItems = Other.FItems;
    // The sort flag travels with the comparison settings, so the copied order remains valid for
    // Find without sorting again.
    FSorted = Other.FSorted;
    Duplicates = Other.Duplicates;
    CaseSensitive = Other.CaseSensitive;
    OwnsObjects = false; // a copy never takes ownership of the original's objects
  }
  return *this;
}

TStringList::~TStringList() {
  Clear();
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

int TStringList::Compare(const QString& a, const QString& b) const {
  return a.compare(b, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

QString TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FItems[Index].S;
}

void TStringList::Put(int Index, const QString& S) {
  if (FSorted) throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
  CheckIndex(Index);
  FItems[Index].S = S;
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FItems[Index].Obj;
}

void TStringList::PutObject(int Index, TObject* Obj) {
  CheckIndex(Index);
  FItems[Index].Obj = Obj;
}

// Appends on an unsorted list. On a sorted one, Find supplies the position, and Duplicates is
// consulted only if an equal string exists.
int TStringList::AddObject(const QString& S, TObject* Obj) {
  int index = Count();
  if (FSorted) {
    if (Find(S, index)) {
      // The existing entry's index is returned and Obj is not stored, so Obj remains the caller's.
      if (Duplicates == dupIgnore) return index;
      if (Duplicates == dupError)
        throw EStringListError(QStringLiteral("String list does not allow duplicates"));
    }
  }
  FItems.insert(FItems.begin() + index, Item{S, Obj});
  return index;
}

void TStringList::Insert(int Index, const QString& S) {
  InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(int Index, const QString& S, TObject* Obj) {
  if (FSorted) throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
  // Index equal to Count() is allowed and appends.
  if (Index < 0 || Index > Count())
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  FItems.insert(FItems.begin() + Index, Item{S, Obj});
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  TObject* obj = FItems[Index].Obj;
  FItems.erase(FItems.begin() + Index);
  // The entry is already gone when the object's destructor runs, so the list holds no pointer to a
  // dying object.
  if (OwnsObjects) delete obj;
}

void TStringList::Clear() {
  if (OwnsObjects)
    for (auto& it : FItems)
      delete it.Obj;
  FItems.clear();
}

int TStringList::IndexOf(const QString& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int i;
  return Find(S, i) ? i : -1;
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FItems[Index1], FItems[Index2]);
}

// NewIndex is the item's final position, counted after its removal: moving 0 to 2 in a, b, c, d
// gives b, c, a, d.
void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Item it = FItems[CurIndex];
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, it);
}

// Binary search that requires the items to be in Compare order and does not check it. If S is
// missing, Index is where it belongs: looking for b in a, c gives 1.
bool TStringList::Find(const QString& S, int& Index) const {
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = Compare(FItems[mid].S, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Without dupAccept one match is enough, and lo above hi ends the loop. With dupAccept the
        // search goes on to the left, so b in a, b, b, c yields index 1, the first of the equals.
        if (Duplicates != dupAccept) lo = mid;
      }
    }
  }
  Index = lo;
  return found;
}

// Equal strings keep their relative order, which shows when case is ignored or the attached
// objects differ.
void TStringList::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const Item& a, const Item& b) { return Compare(a.S, b.S) < 0; });
}

// Cmp receives two current positions, and a positive result means the first item belongs after the
// second. Work grows with the square of the count in the worst case. For 3, 1, 2 the list passes
// through 1, 3, 2 to 1, 2, 3.
void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& Cmp) {
  // Insertion sort keeps it stable and lets the comparer look at the list by index.
  for (int i = 1; i < Count(); ++i)
    for (int j = i; j > 0 && Cmp(*this, j - 1, j) > 0; --j)
      std::swap(FItems[j - 1], FItems[j]);
}

void TStringList::SetSorted(bool Value) {
  // Sorting happens only when the flag goes from off to on. After changing CaseSensitive on a
  // sorted list, call Sort directly, since setting true again does nothing. Switching off keeps
  // the present order.
  if (Value && !FSorted) Sort();
  FSorted = Value;
}
