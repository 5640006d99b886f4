#pragma once
// The zip-code box's side of the address insertion: the run the dialog's choices ask for, the
// dialog set up from the document or from the labels' address objects, the address-book route,
// the backup before a data operation and the layout of an address sample file. The run itself is
// the label job's (job/AddressRun.h).
#include "job/AddressRun.h"

#include <QString>
#include <QStringList>
#include <vector>

class QDateTime;
class TPqCustomReportPmm;
class TPqPage;
class TZipBox;

// The kinds the dialog's choices ask for, in the order they are placed.
std::vector<TAddressPart> AddressParts(const TZipBox& Box);

// ---- setting the dialog up and reading its range ----

// The labels the dialog's range choice covers in a document of PageCount sheets of PerSheet
// labels, PageIndex being the sheet shown.
TAddressRange AddressRange(const TZipBox& Box, int PerSheet, int PageIndex, int PageCount);

// Limits the range boxes to the document's labels, starts them at the first label of the sheet
// shown, offers the shown sheet, and takes the address already typed as the default.
void SetUpZipBox(TZipBox& Box, int PerSheet, int PageIndex, int PageCount);

// Fills the dialog from the address objects of the label of the first selected address object:
// its texts, its zip-code colour and which kinds it carries. False when no selected object is one.
bool FillZipBoxFromObjects(TZipBox& Box, const TPqPage& Page);

// Sets the dialog up for a dropped sample: the kinds the sample holds are chosen and cannot be
// changed, DropLabel (label number, 0 for none) becomes the single label offered.
void SetUpZipBoxForSample(TZipBox& Box, const std::vector<TSampleSlot>& Sample, int DropLabel);

// The position on the selected sheet (from 1) of the first label whose bottom-right corner lies at
// or beyond Point, row by row; positions below SkipBelow are passed over. 0 when none qualifies.
int LabelUnderDrop(const TPqCustomReportPmm& Report, double PointX, double PointY, int SkipBelow);

// ---- the address-book route ----

// The fields the address book offers checked: those of the sample's kinds (and whether it asks
// for the zip-code barcode), else the default list; English names in the English interface.
QStringList AddressBookChosenFields(const std::vector<TSampleSlot>* Sample, bool English,
                                    const QString& DefaultList, bool* ZipBar);
// The names of the full field list that were not chosen, in order, each once.
QStringList AddressBookOtherFields(const QString& FieldList, const QStringList& Chosen);

// The backup file of a document before a data operation: "<name>-<reason>(YY.MM.DD.HH.MM).bkd" in
// Folder (without the name and "-" when the document has none); a free name with a running number
// when that one exists already.
QString BackupDocumentName(const QString& Folder, const QString& DocumentFile, const QString& Reason,
                           const QDateTime& At);

// The address layout of a sample file (.lds, the copy-buffer format): one slot per frame when
// every frame is an address object, in file order; empty for any other sample or a damaged file.
std::vector<TSampleSlot> ReadAddressSample(const QString& FileName);
