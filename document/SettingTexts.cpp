/*
 * Turns short decimal texts into numbers and passes message and settings requests on to the shared
 * readers and writers.
 */
#include "document/SettingTexts.h"

#include "base/MsgTexts.h"
#include "base/PqIni.h"
#include "platform/Exceptions.h"

#include <cmath>

double DecimalTextToFloat(const QString& Text, double Divisor) {
  // The cut counts sign and point too: "1234.5678" becomes "1234.56", two places, so 123456 / (1 x
  // 100) = 1234.56 for Divisor 1. A second point stays in the digits and makes the conversion
  // fail.
  const QString s = Text.trimmed().left(7);
  const int point = s.indexOf(QLatin1Char('.'));
  const int fraction = point >= 0 ? static_cast<int>(s.size()) - point - 1 : 0;
  QString digits = s;
  if (point >= 0) digits.remove(point, 1);
  bool ok = false;
  const qlonglong n = digits.toLongLong(&ok);
  if (!ok || Divisor == 0) throw EConvertError(QStringLiteral("'%1' is not a valid number").arg(Text));
  return static_cast<double>(n) / (Divisor * std::pow(10.0, fraction));
}

QString MsgText(const QString& Key) {
  QString text;
  MsgText(Key, text);
  return text;
}

QString ReadIni(const QString& FileName, const QString& Section, const QString& Key) {
  return ReadIniValue(FileName, Section, Key);
}

bool WriteIni(const QString& FileName, const QString& Section, const QString& Key, const QString& Value) {
  return WriteIniValue(FileName, Section, Key, Value);
}
