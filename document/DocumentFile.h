#pragma once
// The label document file ("tgw", "~tgw", "bkg"): a compressed container around the surface
// settings, the page decorations, the template page, the pages, the merge settings and, when the
// document carries merge data, the data window's workbook.
#include "platform/Exceptions.h"

#include <QString>

class TStream;
class TPqCustomReportPmm;

// The format version documents are written with.
constexpr int DocumentFormatVersion = 181201;

// Raised for a document that cannot be read; the text names the file.
TW_EXCEPTION(EDocumentLoadError, Exception)
// Raised for a document that cannot be written; the previous file is unchanged.
TW_EXCEPTION(EDocumentSaveError, Exception)

// "tgw", "~tgw" or "bkg" in any letter case.
bool IsDocumentFileName(const QString& AFileName);

// Writes the document into AStream (expected empty) and compresses it in place.
void SaveDocumentToStream(TPqCustomReportPmm& AReport, TStream& AStream);
// Builds the whole file in memory, then replaces the file in one step: a failed save leaves the
// previous file as it was. An extension other than the three document ones is refused.
void SaveDocumentToFile(TPqCustomReportPmm& AReport, const QString& AFileName);

// Reads a whole document container. The open document is replaced only when every byte of the
// new one was read; otherwise it stays as it was and the error propagates.
void LoadDocumentFromStream(TPqCustomReportPmm& AReport, TStream& AStream);
// Reads a document file; any failure to read its content ends in EDocumentLoadError with the
// "LoadError" text. The "lmd" files of an older program generation are answered with a message.
void LoadDocumentFromFile(TPqCustomReportPmm& AReport, const QString& AFileName);

// The message text for Key from Msg.ini ("Key" + "E" in the English interface).
QString MsgText(const QString& AKey);
