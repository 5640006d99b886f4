#pragma once
// The address objects that the address insertion puts on a range of labels: which kinds a run
// makes with which texts, the names by which a label's objects are found again, and the labels
// of a range page by page.
#include <QChar>
#include <QString>
#include <vector>

class TdCustomFrame;
class TPqPage;
class TZipBox;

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
struct TLabelRange {
  int First;
  int Last;
  bool operator==(const TLabelRange&) const = default;
};

// The labels the dialog's range choice covers in a document of PageCount sheets of PerSheet
// labels, PageIndex being the sheet shown.
TLabelRange AddressRange(const TZipBox& Box, int PerSheet, int PageIndex, int PageCount);

// Limits the range boxes to the document's labels, starts them at the first label of the sheet
// shown, offers the shown sheet, and takes the address already typed as the default.
void SetUpZipBox(TZipBox& Box, int PerSheet, int PageIndex, int PageCount);

// Fills the dialog from the address objects of the label of the first selected address object:
// its texts, its zip-code colour and which kinds it carries. False when no selected object is one.
bool FillZipBoxFromObjects(TZipBox& Box, const TPqPage& Page);
