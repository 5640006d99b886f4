#pragma once
// The [About] settings of Label.ini that decide how documents are written and read: the version of
// the running program and the version from which text records are stored in the wide form. They
// need no document, so every part of the model may ask for them.

// The version of the running program: Label.ini [About] Version with the dots removed (18.12.01
// gives 181201); the built-in version when the key is missing or not a number.
int ProgramVersion();
constexpr int BuiltInProgramVersion = 181201;
int ProgramVersionFromIni();
// The version from which a document stores its texts in the wide form (Label.ini [About]
// ConvertDate2 with the dots removed); read once per document while a TAboutSettingsScope lives.
int ConvertDateThreshold();
// The same threshold as Label.ini gives it now.
int ConvertDateThresholdFromIni();

// While one lives, the [About] settings that every page and every text cell of a document asks
// for (Version, ConvertDate2) are read from Label.ini once, when the outermost scope begins.
class TAboutSettingsScope {
public:
  TAboutSettingsScope();
  ~TAboutSettingsScope();
  TAboutSettingsScope(const TAboutSettingsScope&) = delete;
  TAboutSettingsScope& operator=(const TAboutSettingsScope&) = delete;
  // The outermost live scope, nullptr when none lives.
  static const TAboutSettingsScope* Current();
  int Version = 0;
  int ConvertDate = 0;

private:
  TAboutSettingsScope* FOuter;
};
