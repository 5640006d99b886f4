#pragma once
// Settings files in the INI text format with the rules of the Windows profile functions:
// case-insensitive section and key names, the first match wins, and writing changes only the one
// line concerned, keeping every other line and its order. Files are read as UTF-8, as UTF-16LE
// when they start with its byte-order mark, or as code page 949 (files of the Windows program),
// and written back in the form they were read in; new files are UTF-8. A file that cannot be read
// is never written; a damaged one keeps its bytes as "<name>.damaged" before it is first rewritten.
#include "platform/Classes.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Beyond these, or not a regular file (a pipe, a device), a settings file is no file this program
// wrote or a person edits: it is not used (its values read as missing) and never written, and
// UnusableIniFiles names it.
constexpr qint64 MaxIniBytes = 8 * 1024 * 1024;
constexpr int MaxIniLines = 100000;
constexpr int MaxIniLineBytes = 32768;
// The settings files met so far that were not used for their size or kind, in the order met.
QStringList UnusableIniFiles();
// Moves whenever this program writes a settings file (or tries to), so that what was derived from
// their values can be kept, without looking at the files, until the count moves.
quint64 IniFilesWritten();

// The value of Key in Section, or Default; at most MaxChars - 1 characters come back.
QString GetPrivateProfileString(const QString& Section, const QString& Key, const QString& Default,
                                const QString& FileName, int MaxChars = 0x7FFFFFFF);
// Writes Key=Value, creating the file and the section when they are missing. False on failure.
bool WritePrivateProfileString(const QString& Section, const QString& Key, const QString& Value,
                               const QString& FileName);

// A whole INI file held in memory, for callers that read many keys or list sections.
class TIniFile {
public:
  explicit TIniFile(const QString& FileName);
  const QString& FileName() const { return FFileName; }

  QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
  int ReadInteger(const QString& Section, const QString& Key, int Default) const;
  bool SectionExists(const QString& Section) const;
  bool ValueExists(const QString& Section, const QString& Key) const;
  void ReadSection(const QString& Section, TStrings& Keys) const;
  void ReadSections(TStrings& Sections) const;
  void ReadSectionValues(const QString& Section, TStrings& Values) const;

  // Changes apply to the file at once; false when it cannot be written, and for names and values
  // holding a line break.
  bool WriteString(const QString& Section, const QString& Key, const QString& Value);
  bool WriteInteger(const QString& Section, const QString& Key, int Value);
  bool DeleteKey(const QString& Section, const QString& Key);
  bool EraseSection(const QString& Section);

  // Text form, for tests and for merging fragments.
  static QString ValueOf(const QString& Text, const QString& Section, const QString& Key, bool* Found);

  // The file's bytes as last read or written here.
  const QByteArray& Bytes() const { return FBytes; }

private:
  // Reads the file again; its lines are parsed only when its bytes differ from the last ones
  // read or written here.
  bool Load();
  bool Save();
  // The bytes the lines are written as, and the form they are in; false when the file's form
  // cannot hold them.
  bool Encode(QByteArray& Out, TTextEncoding* Used = nullptr) const;
  int FindSection(const QString& Section) const;
  int SectionEnd(int SectionLine) const;
  int FindKey(int SectionLine, const QString& Key) const;
  // Section and key lookups go through an index built once per change of the lines, so that
  // many reads of a large file do not each walk all of it.
  void Index() const;
  void LinesChanged() { FIndexed = false; }

  QString FFileName;
  QStringList FLines;
  QString FEol = QStringLiteral("\r\n");
  TTextEncoding FEncoding = TTextEncoding::Utf8;
  // The file exists but could not be read; its bytes are not text that writes back unchanged.
  bool FUnreadable = false;
  bool FDamaged = false;
  // The file's bytes as last read or written here, when FLines hold them.
  QByteArray FBytes;
  bool FHeld = false;
  mutable bool FIndexed = false;
  // Case-folded section name -> its first line; (section line, case-folded key) -> first line.
  mutable QHash<QString, int> FSections;
  mutable QHash<std::pair<int, QString>, int> FKeys;
  // The last line that is a section or a key.
  mutable int FLastIndexed = -1;
};
