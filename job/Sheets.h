#pragma once
// Sheets added to a document the way the page-add command adds them: each shares the first
// sheet's stock and label codes and takes the next name of the command's numbering that is free.
#include <QString>
#include <functional>

class TPqCustomReportPmm;
class TPqPage;

// Told how far adding Total sheets has come (Done == Total once all are there); false stops it.
using TSheetsProgress = std::function<bool(int Done, int Total)>;

// The name the page-add command gives the N-th sheet.
QString NewSheetName(int N);
// Appends a sheet named Name that shares the first sheet's stock and label codes.
TPqPage* AppendSheet(TPqCustomReportPmm& Document, const QString& Name);
// Adds sheets until Document has Need; the page shown stays. False when Progress stopped it: the
// document is left with the sheets it had.
bool AddSheetsUpTo(TPqCustomReportPmm& Document, int Need, const TSheetsProgress& Progress);
