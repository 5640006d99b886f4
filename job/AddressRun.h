#pragma once
// The address run: one address put on every label of a range of the shown sheets, as objects
// named after their label and kind, so that a later run finds them again and only changes their
// texts. Which kinds a run makes with which texts, where each goes inside its label (the default
// layout, or a dropped sample's), and the labels of a range page by page. The run itself is an
// operation of the label job (TLabelJob::PlaceAddresses).
#include "base/PqObjList.h"
#include "platform/Graphics.h"

#include <QChar>
#include <QString>
#include <vector>

class TdCustomFrame;
class TPqPage;

// One frame of a loaded sample layout (what the copy buffer keeps of a sample drawing).
struct TSampleSlot {
  TFont Font;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  TPqAlignment Align = tpqLeftJustify;
  // The eighth character of the sample frame's IndexName: "A" address 1 .. "F" the rest.
  QString Index;
};

// One object of a run: its kind letter (A first address line or whole address, B second line,
// C company, D name, E zip-code boxes, F zip-code barcode) and its text.
struct TAddressPart {
  QChar Kind;
  QString Text;
  bool operator==(const TAddressPart&) const = default;
};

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

// First and last label number of a run.
struct TAddressRange {
  int First;
  int Last;
  bool operator==(const TAddressRange&) const = default;
};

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
