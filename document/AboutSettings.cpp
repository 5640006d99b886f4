/*
 * Supplies the version number and the conversion threshold from the outermost live scope, or
 * straight from the ini when none lives. Scopes must end in reverse order of creation, because one
 * file-wide pointer names the outermost.
 */
#include "document/AboutSettings.h"

#include "base/PqIni.h"

#include <QString>

namespace {
TAboutSettingsScope* OutermostAboutScope = nullptr;
} // namespace

TAboutSettingsScope::TAboutSettingsScope() : FOuter(OutermostAboutScope) {
  // A nested scope stays unregistered and keeps 0 in both fields, so read the values through
  // Current().
  if (FOuter) return;
  Version = ProgramVersionFromIni();
  ConvertDate = ConvertDateThresholdFromIni();
  OutermostAboutScope = this;
}

TAboutSettingsScope::~TAboutSettingsScope() {
  if (OutermostAboutScope == this) OutermostAboutScope = nullptr;
}

const TAboutSettingsScope* TAboutSettingsScope::Current() {
  return OutermostAboutScope;
}

int ProgramVersion() {
  if (const TAboutSettingsScope* scope = TAboutSettingsScope::Current()) return scope->Version;
  return ProgramVersionFromIni();
}

int ProgramVersionFromIni() {
  QString text;
  ReadIniValue(QString(), QStringLiteral("About"), QStringLiteral("Version"), text);
  bool ok = false;
  // "18.12.01" becomes 181201; empty or non-numeric text fails toInt and gives the built-in
  // version.
  const int version = text.remove(QLatin1Char('.')).toInt(&ok);
  return ok ? version : BuiltInProgramVersion;
}

int ConvertDateThreshold() {
  if (const TAboutSettingsScope* scope = TAboutSettingsScope::Current()) return scope->ConvertDate;
  return ConvertDateThresholdFromIni();
}

int ConvertDateThresholdFromIni() {
  constexpr int Default = 130615;
  QString text = ReadIniValue(QString(), QStringLiteral("About"), QStringLiteral("ConvertDate2"));
  text.remove(QLatin1Char('.'));
  // Text left empty, even one made only of dots, means the default.
  if (text.isEmpty()) return Default;
  bool ok = false;
  const int value = text.toInt(&ok);
  // A damaged setting must not make every document unreadable.
  return ok ? value : Default;
}
