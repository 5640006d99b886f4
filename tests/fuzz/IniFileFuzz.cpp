// Fuzzes the settings reader through its public calls: any file gives values or defaults.
#include "platform/IniFiles.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// Every input rewrites the same file in this one folder, so no input pays for making a new one.
QTemporaryDir* GFolder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzInit(argc, argv);
  GFolder = new QTemporaryDir;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const QString name = GFolder->filePath(QStringLiteral("fuzz.ini"));
  {
    // This scope closes the file, which flushes the bytes, before the reader opens it by name.
    QFile f(name);
    // Truncating drops the tail of a longer previous input.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(FuzzBytes(Data, Size));
  }
  TIniFile ini(name);
  TStringList sections;
  ini.ReadSections(sections);
  // Eight sections of eight keys cap one input at 64 integer reads, however many names the file
  // holds.
  for (int i = 0; i < sections.Count() && i < 8; ++i) {
    TStringList values;
    ini.ReadSectionValues(sections.Get(i), values);
    TStringList keys;
    ini.ReadSection(sections.Get(i), keys);
    for (int k = 0; k < keys.Count() && k < 8; ++k)
      (void)ini.ReadInteger(sections.Get(i), keys.Get(k), 0);
  }
  (void)GetPrivateProfileString(QStringLiteral("Setup"), QStringLiteral("Language"), QString(), name, 255);
  return 0;
}
