#pragma once
// The address objects that the address insertion puts on a range of labels: which kinds a run
// makes with which texts, the names by which a label's objects are found again, and the labels
// of a range page by page.
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

class QDateTime;
class TdCustomFrame;
class TPqCustomReportPmm;
class TPqPage;
class TPqReportPmm;
class TZipBox;
struct TSampleSlot;

// One object of a run: its kind letter (A first address line or whole address, B second line,
// C company, D name, E zip-code boxes, F zip-code barcode) and its text.
struct TAddressPart {
  QChar Kind;
  QString Text;
  bool operator==(const TAddressPart&) const = default;
};

// The kinds the dialog's choices ask for, in the order they are placed.
std::vector<TAddressPart> AddressParts(const TZipBox& Box);

// "Zipcode" + kind letter + label number: the text layout and the design surface know an address
// object by this name, so it cannot change.
QString AddressObjectName(QChar Kind, int LabelNumber);

// The first frame of the page named for the label and kind, case ignored; nullptr when none.
TdCustomFrame* FindAddressObject(const TPqPage& Page, int LabelNumber, QChar Kind);

// A label of a range: its page, its 0-based position on the page and its 1-based number.
struct TLabelSlot {
  int Page;
  int Position;
  int LabelNumber;
  bool operator==(const TLabelSlot&) const = default;
};

// The labels First..Last (1-based, over all pages) of sheets of PerSheet labels, in order; empty
// when the range is empty or a sheet holds no label.
std::vector<TLabelSlot> AddressRangeSlots(int First, int Last, int PerSheet);

// ---- setting the dialog up and reading its range ----

// First and last label number of a run.
struct TAddressRange {
  int First;
  int Last;
  bool operator==(const TAddressRange&) const = default;
};

// The labels the dialog's range choice covers in a document of PageCount sheets of PerSheet
// labels, PageIndex being the sheet shown.
TAddressRange AddressRange(const TZipBox& Box, int PerSheet, int PageIndex, int PageCount);

// Limits the range boxes to the document's labels, starts them at the first label of the sheet
// shown, offers the shown sheet, and takes the address already typed as the default.
void SetUpZipBox(TZipBox& Box, int PerSheet, int PageIndex, int PageCount);

// Fills the dialog from the address objects of the label of the first selected address object:
// its texts, its zip-code colour and which kinds it carries. False when no selected object is one.
bool FillZipBoxFromObjects(TZipBox& Box, const TPqPage& Page);

// ---- placing the objects ----

// One run of the address insertion over a range of labels.
struct TAddressRun {
  std::vector<TAddressPart> Parts;
  TAddressRange Range{1, 1};
  // The time text the run's link names start with; each kind appends its letter.
  QString Stamp;
  // Palette index a zip-code box that is already there takes, and the one a new box takes.
  int FoundZipColor = 2;
  int NewZipColor = 2;
  // The frames of a dropped sample layout, in its order; null places the default layout.
  const std::vector<TSampleSlot>* Sample = nullptr;
};

// What a run did: objects made on the sheets, texts replaced, copies made on the template.
struct TAddressPlacement {
  int Created = 0;
  int Updated = 0;
  int TemplateCopies = 0;
};

// Puts the run's objects on every label of the range of Report: an object the label already
// carries keeps its place, size and font and takes the new text; a missing one is made with its
// own undo step and, on the first label of the range, also once on the selected page of Template
// (may be null). Leaves Report on the sheet of the last label.
TAddressPlacement PlaceAddressObjects(TPqReportPmm& Report, TPqCustomReportPmm* Template,
                                      const TAddressRun& Run);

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
