#pragma once
// The label document file ("tgw", "~tgw", "bkg"): a compressed container around the surface
// settings, the page decorations, the template page, the pages, the merge settings and, when the
// document carries merge data, the data window's workbook.
#include "platform/Exceptions.h"

#include <QString>
#include <functional>

class TStream;
class TPqCustomReportPmm;

// A document that cannot be read (the text names the file), or cannot be written (the previous
// file is unchanged), or a file name that is no document.
TW_EXCEPTION(EDocumentLoadError, Exception)
TW_EXCEPTION(EDocumentSaveError, Exception)

// Size of the packed block of surface settings near the start of a document.
constexpr int SurfaceBlockSize = 37;

// "tgw", "~tgw", "bkg" or "bkd" (the backup before a data operation) in any letter case.
bool IsDocumentFileName(const QString& AFileName);

// Writes the document of AReport into AStream (callers pass an empty stream) and compresses the
// stream in place.
void SaveDocumentToStream(TPqCustomReportPmm& AReport, TStream& AStream);
// Builds the whole file in memory, then puts it in place of the old one in one step (a temporary
// file in the same folder, flushed and renamed): a failed save leaves the previous file as it was
// and raises EDocumentSaveError with the reason. Other extensions are refused the same way.
void SaveDocumentToFile(TPqCustomReportPmm& AReport, const QString& AFileName);

// Reads a document container from AStream's position. The open document (pages, template,
// settings, merge data) is replaced only when the whole document was read; otherwise it stays as
// it was and the reader's error propagates.
void LoadDocumentFromStream(TPqCustomReportPmm& AReport, TStream& AStream);
// Reads a document file. A file that cannot be opened raises the platform's file error; content
// that cannot be read raises EDocumentLoadError with the "LoadError" text and the file name. The
// "lmd" files of an older program generation are answered with a message and change nothing; any
// other extension raises EDocumentLoadError.
void LoadDocumentFromFile(TPqCustomReportPmm& AReport, const QString& AFileName);
// Why the data sheet of the last document read was left out (the report's DataSheetLost), in the
// workbook reader's own words and the user's language: a sheet over a limit is not a damaged one,
// and the person opening it is told which. Empty when the sheet was read or none was stored.
const QString& LastDataSheetLostReason();

// Progress of a save or load: called with the position and the maximum (the document's AllCount)
// as the work advances. Returns the previous handler.
using TDocumentProgressEvent = std::function<void(int Position, int Max)>;
TDocumentProgressEvent SetDocumentProgressEvent(TDocumentProgressEvent Event);
