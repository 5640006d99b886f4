#include "base/PqIni.h"

#include "platform/Application.h"
#include "platform/IniFiles.h"

QString IniFilePath(const QString& FileName) {
  if (FileName.isEmpty()) return ProgramPath(QStringLiteral("Label.ini"));
  QString name = NormalizeSeparators(FileName);
  const int slash = name.lastIndexOf(QLatin1Char('/'));
  if (name.lastIndexOf(QLatin1Char('.')) <= slash) name += QStringLiteral(".ini");
  return ProgramPath(name);
}

void ReadIniValue(const QString& FileName, const QString& Section, const QString& Key, QString& Value) {
  Value = ReadIniValue(FileName, Section, Key);
}

QString ReadIniValue(const QString& FileName, const QString& Section, const QString& Key) {
  // The profile buffer holds 255 characters with its terminator.
  QString v = GetPrivateProfileString(Section, Key, QStringLiteral("Null"), IniFilePath(FileName), 255);
  qsizetype b = 0, e = v.size();
  while (b < e && v[b].unicode() <= 0x20)
    ++b;
  while (e > b && v[e - 1].unicode() <= 0x20)
    --e;
  v = v.mid(b, e - b);
  return v == QLatin1String("Null") ? QString() : v;
}

bool WriteIniValue(const QString& FileName, const QString& Section, const QString& Key,
                   const QString& Value) {
  return WritePrivateProfileString(Section, Key, Value, IniFilePath(FileName));
}
