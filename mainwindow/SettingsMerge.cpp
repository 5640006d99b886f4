#include "mainwindow/SettingsMerge.h"

#include "base/PqIni.h"
#include "platform/Application.h"
#include "platform/IniFiles.h"
#include "platform/RegularFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

QStringList ReadLines(const QString& Path) {
  // A fragment is a settings file like the others: a pipe or a giant in its place is passed over.
  QByteArray bytes;
  if (ReadRegularFile(Path, MaxIniBytes, bytes).Refusal != TFileRefusal::None) return {};
  QString text;
  if (bytes.startsWith("\xFF\xFE")) {
    text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
  } else {
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    text = QString::fromUtf8(bytes);
  }
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
  return lines;
}

bool Exists(const QString& Name) {
  return QFileInfo::exists(ProgramPath(Name));
}

// A count that is not a whole number leaves its section alone: rows would be written over rows
// the file already has.
bool ReadCount(const QString& File, const QString& Section, int& Count) {
  bool ok = false;
  Count = ReadIniValue(File, Section, QStringLiteral("Count")).toInt(&ok);
  return ok && Count >= 0;
}

void MergeSizeSection(const QString& Section) {
  int p = 0, q = 0;
  if (!ReadCount(QStringLiteral("Size.ini"), Section, p) ||
      !ReadCount(QStringLiteral("Size.in0"), Section, q))
    return;
  QStringList rows;
  for (int i = 0; i < p; ++i)
    rows << ReadIniValue(QStringLiteral("Size.ini"), Section, QString::number(i));
  const int before = p;
  for (int r = 0; r < q; ++r) {
    const QString row = ReadIniValue(QStringLiteral("Size.da0"), Section, QString::number(r));
    // A missing row is not a product.
    if (row.isEmpty() || rows.contains(row)) continue;
    WriteIniValue(QStringLiteral("Size.ini"), Section, QString::number(p), row);
    rows << row;
    ++p;
  }
  if (p != before)
    WriteIniValue(QStringLiteral("Size.ini"), Section, QStringLiteral("Count"), QString::number(p));
}

} // namespace

std::vector<TFragmentSection> ParseFragment(const QStringList& Lines) {
  std::vector<TFragmentSection> sections;
  int i = 0;
  const int n = int(Lines.size());
  while (i < n) {
    const QString& line = Lines[i];
    if (!line.contains(QLatin1Char('['))) {
      ++i;
      continue;
    }
    const QString header = line.trimmed();
    TFragmentSection section;
    section.Name = header.mid(1, header.size() - 2);
    ++i;
    while (i < n && Lines[i].contains(QLatin1Char('='))) {
      const int eq = int(Lines[i].indexOf(QLatin1Char('=')));
      section.Keys.emplace_back(Lines[i].left(eq), Lines[i].mid(eq + 1));
      ++i;
    }
    sections.push_back(std::move(section));
    // The line that ended the section may be the next header; an empty one is passed over.
    if (i < n && Lines[i].trimmed().isEmpty()) ++i;
  }
  return sections;
}

void MergeLabelFragment() {
  if (!Exists(QStringLiteral("Label.in0")) || !Exists(QStringLiteral("Label.da0"))) return;
  TIniFile ini(IniFilePath(QStringLiteral("Label")));
  for (const TFragmentSection& s : ParseFragment(ReadLines(ProgramPath(QStringLiteral("Label.da0")))))
    for (const auto& [key, value] : s.Keys)
      ini.WriteString(s.Name, key, value);
  QFile::remove(ProgramPath(QStringLiteral("Label.da0")));
}

void MergeUserFragment() {
  if (!Exists(QStringLiteral("User.in0")) || !Exists(QStringLiteral("User.da0"))) return;
  // What the user had before the merge decides; keys added by the merge itself do not count.
  const TIniFile before(IniFilePath(QStringLiteral("User")));
  TIniFile ini(IniFilePath(QStringLiteral("User")));
  for (const TFragmentSection& s : ParseFragment(ReadLines(ProgramPath(QStringLiteral("User.in0")))))
    for (const auto& [key, value] : s.Keys)
      if (!before.ValueExists(s.Name, key)) ini.WriteString(s.Name, key, value);
  QFile::remove(ProgramPath(QStringLiteral("User.da0")));
}

void MergeSizeFragment() {
  if (!Exists(QStringLiteral("Size.in0"))) return;
  MergeSizeSection(QStringLiteral("LabelSize"));
  MergeSizeSection(QStringLiteral("LabelSizeE"));
  QFile::remove(ProgramPath(QStringLiteral("Size.in0")));
}
