#pragma once
// Reading and writing workbooks: xlsx (zip of XML), xls (BIFF8 in a compound file) and
// tab-separated text. Readers treat their input as hostile and end in ESheetError with a text that
// names the file; they never return half a workbook.
#include "sheet/Workbook.h"
#include <QByteArray>
#include <memory>

std::unique_ptr<TWorkbook> ReadXlsx(const QByteArray& Bytes, const QString& FileName = QString());
std::unique_ptr<TWorkbook> ReadXls(const QByteArray& Bytes, const QString& FileName = QString());
// A workbook of one sheet holding the text file's cells.
std::unique_ptr<TWorkbook> ReadTextWorkbook(const QByteArray& Bytes, const QString& FileName = QString());
// Any of the three, told apart by their first bytes.
std::unique_ptr<TWorkbook> ReadWorkbook(const QByteArray& Bytes, const QString& FileName = QString());
// Only a regular file is read, and only within the budgets: a workbook file of at most
// MaxWorkbookFileBytes, a text file of at most MaxWorkbookTextBytes.
std::unique_ptr<TWorkbook> LoadWorkbookFile(const QString& Path);
// A text file read into a workbook of one sheet, keeping what lay beyond the sheet's last row or
// column out (their number in Beyond) rather than refusing the file; the cell and text budgets hold.
std::unique_ptr<TWorkbook> LoadTextWorkbookFile(const QString& Path, int& Beyond);
// The compressed or compound bytes of an xlsx or xls file; what they unpack to has its own budgets.
inline constexpr qint64 MaxWorkbookFileBytes = 256LL * 1024 * 1024;

// The xlsx bytes of a workbook (also the form kept inside documents).
QByteArray WriteXlsx(const TWorkbook& Book);

// Tab-separated text: a byte-order mark wins, then strict UTF-8, then code page 949.
QString DecodeDataText(const QByteArray& Bytes);
// Parses the text into the sheet with its first cell at (Row, Col); cells become texts, so that a
// zip code "03187" keeps its leading zero. Quoted fields may hold tabs, quotes and line breaks.
// Gives the number of fields that lay beyond the sheet's last row or column and were left out.
int ReadTextInto(TSheet& Sheet, const QByteArray& Bytes, int Row = 0, int Col = 0);
// The display texts of the sheet (or of Range), tab-separated, CRLF line ends.
QString SheetText(const TWorkbook& Book, const TSheet& Sheet, const TCellRange* Range = nullptr);
// Code page 949 when every character maps, else UTF-8 with a byte-order mark.
QByteArray EncodeText(const QString& Text);
// Code page 949 bytes of the text; false when a character does not map.
bool EncodeCp949(const QString& Text, QByteArray& Out);

// Writes the file beside its final place first, so that a failed save leaves the old file whole.
void SaveFileBytes(const QString& Path, const QByteArray& Bytes);
