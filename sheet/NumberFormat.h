#pragma once
// Display texts of cells from their number format codes, as the spreadsheet shows them.
#include <QString>

// The text for a number under a format code ("General", "00000", "#,##0.00", "yyyy-mm-dd", ...).
QString FormatNumber(double V, const QString& Format, bool Date1904 = false);
// The text for a text cell: the text section of the format when it has one, else the text.
QString FormatText(const QString& T, const QString& Format);
// General: integers as they are, else up to 11 significant digits.
QString FormatGeneral(double V);
// The format code of a built-in format number; empty when the number is not built in.
QString BuiltinNumberFormat(int Id);
// True when the format shows dates or times.
bool IsDateFormat(const QString& Format);
