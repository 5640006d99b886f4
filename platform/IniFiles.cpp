#include "platform/IniFiles.h"
#include "platform/RegularFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace {

QString TrimBlanks(const QString& s) {
  int b = 0, e = s.size();
  while (b < e && s[b].unicode() <= 32)
    ++b;
  while (e > b && s[e - 1].unicode() <= 32)
    --e;
  return s.mid(b, e - b);
}

bool IsSectionLine(const QString& line, QString* name) {
  QString t = TrimBlanks(line);
  if (!t.startsWith(u'[')) return false;
  int close = t.indexOf(u']');
  if (close < 0) return false;
  if (name) *name = TrimBlanks(t.mid(1, close - 1));
  return true;
}

// Splits "key = value"; false for comments and lines without '='.
bool SplitKeyLine(const QString& line, QString* key, QString* value) {
  QString t = TrimBlanks(line);
  if (t.isEmpty() || t.startsWith(u';')) return false;
  int eq = line.indexOf(u'=');
  if (eq < 0) return false;
  if (key) *key = TrimBlanks(line.left(eq));
  if (value) {
    QString v = TrimBlanks(line.mid(eq + 1));
    // The profile functions drop one pair of quotes around a value.
    if (v.size() >= 2 &&
        ((v.front() == u'"' && v.back() == u'"') || (v.front() == u'\'' && v.back() == u'\'')))
      v = v.mid(1, v.size() - 2);
    *value = v;
  }
  return true;
}

std::mutex UnusableLock;
QStringList Unusable;

void NoteUnusable(const QString& FileName) {
  std::lock_guard<std::mutex> lock(UnusableLock);
  if (!Unusable.contains(FileName)) Unusable.append(FileName);
}

// One pass over the bytes, before any of them is decoded or split.
bool WithinBounds(const QByteArray& Bytes) {
  if (Bytes.size() > MaxIniBytes) return false;
  const char* p = Bytes.constData();
  const char* end = p + Bytes.size();
  int lines = 0;
  while (p < end) {
    const void* hit = std::memchr(p, '\n', size_t(end - p));
    const char* eol = hit ? static_cast<const char*>(hit) : end;
    if (eol - p > MaxIniLineBytes || ++lines > MaxIniLines) return false;
    p = eol + 1;
  }
  return true;
}

// The lines each settings file's bytes gave when last parsed: many parts of the program open the
// same file on their own, and the lines of a large one are shared rather than split again.
struct TParsedIni {
  QByteArray Bytes;
  QStringList Lines;
  QString Eol;
  TTextEncoding Encoding = TTextEncoding::Utf8;
  bool Damaged = false;
};

std::mutex ParsedLock;

QHash<QString, TParsedIni>& ParsedIni() {
  static QHash<QString, TParsedIni> parsed;
  return parsed;
}

} // namespace

namespace {
std::atomic<quint64> WritesDone{0};
} // namespace

quint64 IniFilesWritten() {
  return WritesDone.load(std::memory_order_acquire);
}

QStringList UnusableIniFiles() {
  std::lock_guard<std::mutex> lock(UnusableLock);
  return Unusable;
}

TIniFile::TIniFile(const QString& FileName) : FFileName(FileName) {
  Load();
}

bool TIniFile::Load() {
  // A settings file named by a FIFO or a device would hold the program before its window shows:
  // only a regular file is read, and a large one not at all.
  QByteArray bytes;
  const TFileCheck check = ReadRegularFile(FFileName, MaxIniBytes, bytes);
  const bool opened = check.Refusal == TFileRefusal::None || check.Refusal == TFileRefusal::TooLarge;
  const bool tooLarge = check.Refusal == TFileRefusal::TooLarge;
  // Every change goes through here, and a large file's lines cost far more to split, check and
  // index than its bytes to read: unchanged bytes keep the lines they gave.
  if (opened && FHeld && bytes == FBytes && !tooLarge) return true;
  FLines.clear();
  LinesChanged();
  FEncoding = TTextEncoding::Utf8;
  FUnreadable = false;
  FDamaged = false;
  FHeld = false;
  FBytes.clear();
  if (!opened) {
    FUnreadable = !FFileName.isEmpty() && QFileInfo::exists(FFileName);
    // A folder under a settings file's name is as unusable as a pipe, and as worth a word.
    if (check.Refusal == TFileRefusal::NotRegular || check.Error == EISDIR) NoteUnusable(FFileName);
    return false;
  }
  if (tooLarge || !WithinBounds(bytes)) {
    FUnreadable = true;
    NoteUnusable(FFileName);
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(ParsedLock);
    auto it = ParsedIni().constFind(FFileName);
    if (it != ParsedIni().cend() && it->Bytes == bytes) {
      FLines = it->Lines;
      FEol = it->Eol;
      FEncoding = it->Encoding;
      FDamaged = it->Damaged;
      FBytes = bytes;
      FHeld = true;
      return true;
    }
  }
  QString text = DecodeText(bytes, &FEncoding);
  if (!text.contains(QStringLiteral("\r\n")) && text.contains(u'\n')) FEol = QStringLiteral("\n");
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  const bool finalBreak = text.endsWith(u'\n');
  FLines = text.split(u'\n');
  if (!FLines.isEmpty() && FLines.back().isEmpty()) FLines.removeLast();
  // A file whose untouched lines would not come back byte for byte from a rewrite (text that does
  // not decode, mixed line ends) is damaged: writing over it would lose what is left of it. Only
  // the line break added after a last line that had none is no loss.
  QByteArray again;
  if (!Encode(again)) {
    FDamaged = true;
  } else if (again != bytes) {
    QByteArray eol;
    EncodeText(FEol, FEncoding, eol);
    if (FEncoding == TTextEncoding::Utf8Bom) eol = eol.mid(3);
    if (FEncoding == TTextEncoding::Utf16LE) eol = eol.mid(2);
    FDamaged = finalBreak || !again.endsWith(eol) || again.chopped(eol.size()) != bytes;
  }
  FBytes = bytes;
  FHeld = true;
  std::lock_guard<std::mutex> lock(ParsedLock);
  ParsedIni().insert(FFileName, TParsedIni{bytes, FLines, FEol, FEncoding, FDamaged});
  return true;
}

bool TIniFile::Encode(QByteArray& Out, TTextEncoding* Used) const {
  qsizetype size = 0;
  for (const QString& l : FLines)
    size += l.size() + FEol.size();
  QString text;
  text.reserve(size);
  for (const QString& l : FLines) {
    text += l;
    text += FEol;
  }
  // The file keeps the form it came in. A value that code page 949 cannot hold turns the
  // whole file into UTF-8, marked so that it reads back as such; a file of unknown bytes
  // refuses such a value rather than lose it or the bytes around it.
  if (Used) *Used = FEncoding;
  if (EncodeText(text, FEncoding, Out)) return true;
  if (Used) *Used = TTextEncoding::Utf8Bom;
  return FEncoding == TTextEncoding::Cp949 && EncodeText(text, TTextEncoding::Utf8Bom, Out);
}

bool TIniFile::Save() {
  QByteArray out;
  TTextEncoding used = FEncoding;
  if (!Encode(out, &used)) return false;
  // A file that could not be read is never replaced by the few lines written into it.
  if (FUnreadable) return false;
  QFileInfo fi(FFileName);
  if (!fi.dir().exists() && !QDir().mkpath(fi.absolutePath())) return false;
  // A damaged file is rewritten only with its bytes kept beside it, once: later writes would
  // otherwise replace the copy with the rewritten file.
  const QString kept = FFileName + QStringLiteral(".damaged");
  if (FDamaged && fi.exists() && !QFileInfo::exists(kept) && !QFile::copy(FFileName, kept)) return false;
  // Counted once the attempt is over, however it ends: what is on disk may then differ from what
  // readers kept, and a reader that saw the count move reads the file as it now is.
  struct TCountWhenDone {
    ~TCountWhenDone() { WritesDone.fetch_add(1, std::memory_order_acq_rel); }
  } counted;
  QSaveFile f(FFileName);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(out) != out.size()) {
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) {
    // What is on disk now is not known: the next change reads it again.
    FHeld = false;
    return false;
  }
  // The lines are now the file, as a read of it would give them.
  FBytes = out;
  FHeld = true;
  FEncoding = used;
  FDamaged = false;
  std::lock_guard<std::mutex> lock(ParsedLock);
  ParsedIni().insert(FFileName, TParsedIni{out, FLines, FEol, FEncoding, FDamaged});
  return true;
}

void TIniFile::Index() const {
  if (FIndexed) return;
  FSections.clear();
  FKeys.clear();
  FLastIndexed = -1;
  int section = -1;
  QString name;
  for (int i = 0; i < FLines.size(); ++i) {
    if (IsSectionLine(FLines[i], &name)) {
      section = i;
      FLastIndexed = i;
      // The first of two sections (or keys) of one name is the one read.
      const QString folded = name.toCaseFolded();
      if (!FSections.contains(folded)) FSections.insert(folded, i);
      continue;
    }
    if (section < 0 || !SplitKeyLine(FLines[i], &name, nullptr)) continue;
    const std::pair<int, QString> slot(section, name.toCaseFolded());
    if (!FKeys.contains(slot)) FKeys.insert(slot, i);
    FLastIndexed = i;
  }
  FIndexed = true;
}

int TIniFile::FindSection(const QString& Section) const {
  Index();
  return FSections.value(Section.toCaseFolded(), -1);
}

int TIniFile::SectionEnd(int SectionLine) const {
  int i = SectionLine + 1;
  while (i < FLines.size() && !IsSectionLine(FLines[i], nullptr))
    ++i;
  return i;
}

int TIniFile::FindKey(int SectionLine, const QString& Key) const {
  if (SectionLine < 0) return -1;
  Index();
  return FKeys.value(std::pair(SectionLine, TrimBlanks(Key).toCaseFolded()), -1);
}

QString TIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const {
  int k = FindKey(FindSection(Section), Key);
  if (k < 0) return Default;
  QString v;
  SplitKeyLine(FLines[k], nullptr, &v);
  return v;
}

int TIniFile::ReadInteger(const QString& Section, const QString& Key, int Default) const {
  bool ok = false;
  QString s = ReadString(Section, Key, QString());
  int v = s.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? s.mid(2).toInt(&ok, 16) : s.toInt(&ok);
  return ok ? v : Default;
}

bool TIniFile::SectionExists(const QString& Section) const {
  return FindSection(Section) >= 0;
}

bool TIniFile::ValueExists(const QString& Section, const QString& Key) const {
  return FindKey(FindSection(Section), Key) >= 0;
}

void TIniFile::ReadSection(const QString& Section, TStrings& Keys) const {
  Keys.Clear();
  int s = FindSection(Section);
  if (s < 0) return;
  QString k;
  for (int i = s + 1, end = SectionEnd(s); i < end; ++i)
    if (SplitKeyLine(FLines[i], &k, nullptr)) Keys.Add(k);
}

void TIniFile::ReadSections(TStrings& Sections) const {
  Sections.Clear();
  QString name;
  for (const QString& l : FLines)
    if (IsSectionLine(l, &name)) Sections.Add(name);
}

void TIniFile::ReadSectionValues(const QString& Section, TStrings& Values) const {
  Values.Clear();
  int s = FindSection(Section);
  if (s < 0) return;
  QString k, v;
  for (int i = s + 1, end = SectionEnd(s); i < end; ++i)
    if (SplitKeyLine(FLines[i], &k, &v)) Values.Add(k + u'=' + v);
}

bool TIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value) {
  // A line break would start a line of its own: a value could then set other keys or sections.
  auto breaks = [](const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); };
  if (breaks(Section) || breaks(Key) || breaks(Value)) return false;
  Load(); // another writer may have changed the file since we read it
  const QString key = TrimBlanks(Key);
  int s = FindSection(Section);
  if (s < 0) {
    FLines << QStringLiteral("[%1]").arg(Section) << key + u'=' + Value;
    LinesChanged();
    return Save();
  }
  int k = FindKey(s, key);
  if (k >= 0) {
    QString oldKey;
    SplitKeyLine(FLines[k], &oldKey, nullptr);
    const QString line = oldKey + u'=' + Value;
    // The file already says so: nothing to write.
    if (FLines[k] == line) return true;
    // The same key on the same line: the index stays as it is.
    FLines[k] = line;
  } else {
    // After the section's last non-blank line, so that a blank separator line stays in place.
    int at = SectionEnd(s);
    while (at > s + 1 && TrimBlanks(FLines[at - 1]).isEmpty())
      --at;
    FLines.insert(at, key + u'=' + Value);
    // Only when no section or key follows does the index stay valid with the new key added.
    if (FIndexed && at > FLastIndexed) {
      FKeys.insert(std::pair(s, key.toCaseFolded()), at);
      FLastIndexed = at;
    } else {
      LinesChanged();
    }
  }
  return Save();
}

bool TIniFile::WriteInteger(const QString& Section, const QString& Key, int Value) {
  return WriteString(Section, Key, QString::number(Value));
}

bool TIniFile::DeleteKey(const QString& Section, const QString& Key) {
  Load();
  int k = FindKey(FindSection(Section), Key);
  if (k < 0) return true;
  FLines.removeAt(k);
  LinesChanged();
  return Save();
}

bool TIniFile::EraseSection(const QString& Section) {
  Load();
  int s = FindSection(Section);
  if (s < 0) return true;
  int end = SectionEnd(s);
  FLines.erase(FLines.begin() + s, FLines.begin() + end);
  LinesChanged();
  return Save();
}

QString TIniFile::ValueOf(const QString& Text, const QString& Section, const QString& Key, bool* Found) {
  TIniFile tmp(QString{});
  QString t = Text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  tmp.FLines = t.split(u'\n');
  tmp.LinesChanged();
  int k = tmp.FindKey(tmp.FindSection(Section), Key);
  if (Found) *Found = k >= 0;
  if (k < 0) return {};
  QString v;
  SplitKeyLine(tmp.FLines[k], nullptr, &v);
  return v;
}

// Settings are read while objects are drawn (one read per object and switch on every sheet), so the
// parsed file is kept. It is parsed again when its bytes differ from the last read. The bytes are
// not even read again while the file's status is the same and its last change (ctime, which
// nobody can set back) lies well before that read: any later change gets a later ctime.
namespace {

struct TIniEntry {
  QByteArray Bytes;
  bool Exists = false;
  struct stat Status {};
  qint64 ReadAtNs = 0;
  std::shared_ptr<TIniFile> Ini;
};

QHash<QString, TIniEntry>& IniCache() {
  static QHash<QString, TIniEntry> cache;
  return cache;
}

qint64 Nanoseconds(const timespec& t) {
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

static TIniFile& CachedIniFile(const QString& FileName) {
  QHash<QString, TIniEntry>& cache = IniCache();
  auto ns = Nanoseconds;
  const QByteArray path = QFile::encodeName(FileName);
  struct stat st {};
  const bool present = ::stat(path.constData(), &st) == 0;
  TIniEntry& e = cache[FileName];
  if (e.Ini && present && e.Exists && st.st_ino == e.Status.st_ino && st.st_dev == e.Status.st_dev &&
      st.st_size == e.Status.st_size && ns(st.st_mtim) == ns(e.Status.st_mtim) &&
      ns(st.st_ctim) == ns(e.Status.st_ctim) && ns(st.st_ctim) < e.ReadAtNs - 100000000)
    return *e.Ini;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // A file too large to use is not read again on every call for a comparison.
  QByteArray bytes;
  const TFileCheck check = ReadRegularFile(FileName, MaxIniBytes, bytes);
  const bool exists = check.Refusal == TFileRefusal::None || check.Refusal == TFileRefusal::TooLarge;
  if (!e.Ini || e.Exists != exists || e.Bytes != bytes || e.Status.st_size != st.st_size) {
    e.Ini = std::make_shared<TIniFile>(FileName);
    e.Exists = exists;
    e.Bytes = bytes;
  }
  e.Status = st;
  e.ReadAtNs = ns(now);
  if (!present) e.ReadAtNs = 0;
  return *e.Ini;
}

QString GetPrivateProfileString(const QString& Section, const QString& Key, const QString& Default,
                                const QString& FileName, int MaxChars) {
  const TIniFile& ini = CachedIniFile(FileName);
  QString v = ini.ReadString(Section, Key, TrimBlanks(Default));
  if (MaxChars > 0 && v.size() > MaxChars - 1) v.truncate(MaxChars - 1);
  return v;
}

bool WritePrivateProfileString(const QString& Section, const QString& Key, const QString& Value,
                               const QString& FileName) {
  // The parse the readers keep is changed in place: a fresh one of a large file for every value
  // written, and again for the next read, made start-up take seconds.
  TIniFile& ini = CachedIniFile(FileName);
  const bool written = ini.WriteString(Section, Key, Value);
  TIniEntry& e = IniCache()[FileName];
  struct stat st {};
  if (::stat(QFile::encodeName(FileName).constData(), &st) == 0) {
    // The next read finds the bytes written here and keeps the parse; what others write after
    // is told apart by its bytes, as before.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    e.Exists = true;
    e.Bytes = ini.Bytes();
    e.Status = st;
    e.ReadAtNs = Nanoseconds(now);
  } else {
    e.Ini.reset();
  }
  return written;
}
