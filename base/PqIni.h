#pragma once
// The one rule by which every settings value is found and read: files in the program folder,
// ".ini" added to a bare name, values trimmed, "Null" and anything missing read as the empty text.
#include <QString>

// The file a settings name stands for: "" is Label.ini, "User" is User.ini, "temp\Update.inf" stays.
QString IniFilePath(const QString& FileName);
// Never fails: whatever goes wrong reads as the empty text. Values are cut to 254 characters.
void ReadIniValue(const QString& FileName, const QString& Section, const QString& Key, QString& Value);
QString ReadIniValue(const QString& FileName, const QString& Section, const QString& Key);
// A number that stays the same while the settings file is unchanged, so that a caller may keep
// what it derived from the file's values until it changes. A file changed moments ago gives a new
// number on every call (its timestamp cannot yet tell a further change).
quint64 IniFileGeneration(const QString& FileName);
// While one lives on a thread, each settings file that thread reads is looked at on disk once: a
// gesture that makes many objects, each asking for the same values, reads them from memory after
// the first. Values written meanwhile through WriteIniValue are still seen.
class TIniReadScope {
public:
  TIniReadScope();
  ~TIniReadScope();
  TIniReadScope(const TIniReadScope&) = delete;
  TIniReadScope& operator=(const TIniReadScope&) = delete;
};
// Writes the value unchanged; false when the file cannot be written.
bool WriteIniValue(const QString& FileName, const QString& Section, const QString& Key, const QString& Value);
