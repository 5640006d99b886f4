#pragma once
// Number texts, message texts and the settings rule in the document model's own words; they need
// no document, so every part of the model may use them.
#include <QString>

// A number text with "." as the decimal point. Only the first 7 characters count: the digits with
// the point removed, read as an integer, divided by Divisor x 10 ^ (characters after the point).
// Raises EConvertError for a text that is no such number.
double DecimalTextToFloat(const QString& Text, double Divisor);
// The message text for Key from Msg.ini in the program folder: the lines after the line holding
// "<Key>" (the English block "<KeyE>" in the English interface), up to the next line starting with
// "<", joined with line breaks. Empty when the file or the key is missing.
QString MsgText(const QString& Key);
// The surface's words for the settings rule.
QString ReadIni(const QString& FileName, const QString& Section, const QString& Key);
bool WriteIni(const QString& FileName, const QString& Section, const QString& Key, const QString& Value);
