#include "base/PrinterOffsets.h"

#include "base/PqIni.h"
#include "platform/Classes.h"
#include "platform/IniFiles.h"

#include <QLocale>
#include <algorithm>

namespace {

const QString Section = QStringLiteral("Printer");

bool ToDouble(const QString& Text, double& Value) {
  bool ok = false;
  const double v = QLocale::c().toDouble(Text.trimmed(), &ok);
  if (ok) Value = v;
  return ok;
}

QString QueueKey(int Key) {
  return QStringLiteral("Queue%1").arg(Key);
}

// The count written in the file; entries are looked for below it only.
int StoredCount(const TIniFile& Ini) {
  bool ok = false;
  const int n = Ini.ReadString(Section, QStringLiteral("count"), QString()).trimmed().toInt(&ok);
  return ok ? std::max(0, n) : 0;
}

std::vector<TPqPrinterOffset> ReadEntries(const TIniFile& Ini) {
  std::vector<TPqPrinterOffset> result;
  const int count = StoredCount(Ini);
  if (count == 0) return result;
  // Walk the keys that exist rather than every number up to the count: a damaged count must
  // not make us read billions of keys.
  TStringList keys;
  Ini.ReadSection(Section, keys);
  for (int i = 0; i < keys.Count(); ++i) {
    bool ok = false;
    const int key = keys[i].trimmed().toInt(&ok);
    if (!ok || key < 0 || key >= count) continue;
    if (std::any_of(result.begin(), result.end(), [&](auto& e) { return e.Key == key; })) continue;
    TPqPrinterOffset e;
    // A damaged entry is passed over; the next one may still belong to the printer.
    if (!ParsePrinterOffset(Ini.ReadString(Section, keys[i], QString()), e)) continue;
    e.Key = key;
    e.Queue = Ini.ReadString(Section, QueueKey(key), QString()).trimmed();
    result.push_back(e);
  }
  std::sort(result.begin(), result.end(), [](auto& a, auto& b) { return a.Key < b.Key; });
  return result;
}

// The key after the highest entry key in use below the count: the entries stay contiguous, and a
// damaged count (billions) does not push a new entry where no count can reach it.
int NextKey(const TIniFile& Ini, int Count) {
  TStringList keys;
  Ini.ReadSection(Section, keys);
  int next = 0;
  for (int i = 0; i < keys.Count(); ++i) {
    bool ok = false;
    const int key = keys[i].trimmed().toInt(&ok);
    if (ok && key >= 0 && key < Count) next = std::max(next, key + 1);
  }
  return next;
}

bool SameQueue(const QString& a, const QString& b) {
  // CUPS does not tell queue names apart by letter case.
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool ParsePrinterOffset(const QString& Text, TPqPrinterOffset& Entry) {
  const QStringList fields = Text.split(u',');
  if (fields.size() < 3) return false;
  // The centring flag is optional in older entries: without it the last two fields are numbers.
  const QString last = fields.back().trimmed();
  const bool hasFlag = last.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                       last.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
  const int numbers = fields.size() - (hasFlag ? 3 : 2);
  if (numbers < 1) return false;
  TPqPrinterOffset e;
  if (!ToDouble(fields[numbers], e.Left) || !ToDouble(fields[numbers + 1], e.Top)) return false;
  e.Center = hasFlag && last == QLatin1String("True");
  e.Model = fields.mid(0, numbers).join(u',');
  if (e.Model.trimmed().isEmpty()) return false;
  Entry = e;
  return true;
}

QString PrinterOffsetText(const TPqPrinterOffset& Entry) {
  return QStringLiteral("%1,%2,%3,%4")
      .arg(Entry.Model, QString::number(Entry.Left, 'g', 15), QString::number(Entry.Top, 'g', 15),
           Entry.Center ? QStringLiteral("True") : QStringLiteral("False"));
}

std::vector<TPqPrinterOffset> ReadPrinterOffsets() {
  return ReadEntries(TIniFile(IniFilePath(QStringLiteral("User"))));
}

std::optional<TPqPrinterOffset> FindPrinterOffset(const QString& Queue, const QString& Model) {
  if (Model.trimmed().isEmpty()) return std::nullopt;
  const auto entries = ReadPrinterOffsets();
  for (const auto& e : entries)
    if (!e.Queue.isEmpty() && SameQueue(e.Queue, Queue) && e.Model == Model) return e;
  for (const auto& e : entries)
    if (e.Queue.isEmpty() && (Queue.contains(e.Model) || Model.contains(e.Model))) return e;
  return std::nullopt;
}

bool StorePrinterOffset(const QString& Queue, const QString& Model, double Left, double Top, bool Center) {
  if (Model.trimmed().isEmpty()) return false;
  const TIniFile ini(IniFilePath(QStringLiteral("User")));
  TPqPrinterOffset e;
  e.Queue = Queue;
  e.Model = Model;
  e.Left = Left;
  e.Top = Top;
  e.Center = Center;
  for (const auto& stored : ReadEntries(ini))
    if (!stored.Queue.isEmpty() && SameQueue(stored.Queue, Queue) && stored.Model == Model) {
      e.Key = stored.Key;
      break;
    }
  const int count = StoredCount(ini);
  if (e.Key < 0) e.Key = NextKey(ini, count);
  // The queue goes first: an entry without its queue would apply to other printers too.
  if (!WriteIniValue(QStringLiteral("User"), Section, QueueKey(e.Key), Queue)) return false;
  if (!WriteIniValue(QStringLiteral("User"), Section, QString::number(e.Key), PrinterOffsetText(e)))
    return false;
  return e.Key < count || WriteIniValue(QStringLiteral("User"), Section, QStringLiteral("count"),
                                        QString::number(qint64(e.Key) + 1));
}

QString PrinterTestingText(const QString& Model, bool Center) {
  return Model + u';' + (Center ? QStringLiteral("True") : QStringLiteral("False"));
}

bool ParsePrinterTesting(const QString& Text, QString& Model, QString& Flag) {
  const int at = Text.lastIndexOf(u';');
  if (at < 0) return false;
  Model = Text.left(at);
  Flag = Text.mid(at + 1);
  return true;
}
