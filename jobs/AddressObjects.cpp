/*
 * Translates between the address dialog and the named objects on the label sheets. For a run,
 * AddressParts yields the kinds and texts, AddressRange the first and last label number, and
 * AddressRangeSlots spreads those numbers over pages and positions. AddressObjectName ties a kind
 * and a label number to a frame, and FindAddressObject looks that name up again.
 * FillZipBoxFromObjects goes the opposite way, from a selected frame to the dialog's texts and
 * check boxes. Nothing is kept here between calls: the state lives in the dialog and the page.
 */
#include "jobs/AddressObjects.h"

#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "jobs/DataLinkPanel.h"
#include "jobs/ZipBoxForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>

std::vector<TAddressPart> AddressParts(const TZipBox& Box) {
  std::vector<TAddressPart> parts;
  const QString addr1 = Box.Addr1Edit->text().trimmed();
  const QString addr2 = Box.Addr2Edit->text().trimmed();
  if (Box.chkInsADD->isChecked() && !addr1.isEmpty()) {
    if (Box.chkAddDevide->isChecked()) {
      parts.push_back({u'A', addr1});
      // The second line is made even when empty, so that it can be filled in place later.
      parts.push_back({u'B', addr2});
    } else {
      parts.push_back({u'A', addr1 + u' ' + addr2});
    }
  }
  const QString office = Box.txtOffice->text().trimmed();
  if (Box.chkInsOffice->isChecked() && !office.isEmpty()) parts.push_back({u'C', office});
  const QString name = Box.txtName->text().trimmed();
  if (Box.chkInsName->isChecked() && !name.isEmpty()) parts.push_back({u'D', name});
  // The zip code kinds depend on their check boxes alone and are made even with no code typed,
  // whereas the office and the name need a text.
  if (Box.chkInsZipcode->isChecked()) parts.push_back({u'E', Box.txtZipcode->text().trimmed()});
  // The barcode encodes the zip code exactly as typed.
  if (Box.chkInsZipBar->isChecked()) parts.push_back({u'F', Box.txtZipcode->text()});
  return parts;
}

QString AddressObjectName(QChar Kind, int LabelNumber) {
  // Kind a and label 12 give ZipcodeA12.
  return QStringLiteral("Zipcode") + Kind.toUpper() + QString::number(LabelNumber);
}

TdCustomFrame* FindAddressObject(const TPqPage& Page, int LabelNumber, QChar Kind) {
  // The whole name is compared, so a search for label 1 does not stop at label 12.
  const QString wanted = AddressObjectName(Kind, LabelNumber).toLower();
  for (int i = 0; i < Page.Count(); ++i) {
    auto* frame = dynamic_cast<TdCustomFrame*>(Page.GetObj(i));
    if (frame && frame->GetIndexName().toLower() == wanted) return frame;
  }
  return nullptr;
}

std::vector<TLabelSlot> AddressRangeSlots(int First, int Last, int PerSheet) {
  std::vector<TLabelSlot> labels;
  // A sheet without labels would divide by zero below, and a reversed range would make the count
  // for reserve negative.
  if (PerSheet <= 0 || First < 1 || Last < First) return labels;
  labels.reserve(size_t(Last - First + 1));
  // With 8 labels per sheet, label 8 gives page 0, position 7, and label 9 gives page 1, position
  // 0. The page follows from the number alone and is not checked against the document.
  for (int label = First; label <= Last; ++label)
    labels.push_back({(label - 1) / PerSheet, (label - 1) % PerSheet, label});
  return labels;
}

TLabelRange AddressRange(const TZipBox& Box, int PerSheet, int PageIndex, int PageCount) {
  if (Box.AllCaption->isChecked()) return {1, PageCount * PerSheet};
  if (Box.SheetCaption->isChecked()) return {Box.SheetEdit->value(), Box.SheetEdit->value()};
  // The second range box holds a count, not an end: start 5 with count 3 covers 5 to 7.
  if (Box.RangeCaption->isChecked())
    return {Box.RangeEdit1->value(), Box.RangeEdit1->value() + Box.RangeEdit2->value() - 1};
  // PageIndex counts from 0: sheet 1 with 8 labels covers 9 to 16.
  return {PerSheet * PageIndex + 1, PerSheet * (PageIndex + 1)};
}

void SetUpZipBox(TZipBox& Box, int PerSheet, int PageIndex, int PageCount) {
  const int labels = std::max(1, PageCount * PerSheet);
  // The limits come before the values, because a spin box cuts a value down to its current
  // maximum.
  for (QSpinBox* s : {Box.SheetEdit, Box.RangeEdit1, Box.RangeEdit3, Box.RangeEdit2})
    s->setMaximum(labels);
  Box.SheetEdit->setValue(PageIndex * PerSheet + 1);
  Box.RangeEdit1->setValue(PageIndex * PerSheet + 1);
  // The spin boxes check their own choice as they change; the shown sheet is the default.
  Box.SelPageAll->setChecked(true);
  Box.Default = Box.Addr1Edit->text();
  Box.Addr1Edit->selectAll();
}

namespace {

// The array includes the string's closing null character, which the loops over it have to skip.
constexpr char16_t kKinds[] = u"ABCDEF";

// First tells whether Kind belongs to the selected object the fill started from; it matters for B
// alone.
QCheckBox* KindBox(TZipBox& Box, QChar Kind, bool First) {
  switch (Kind.unicode()) {
  case u'A':
    return Box.chkInsADD;
  // As the first object found, a second line stands for the whole split address.
  case u'B':
    return First ? Box.chkInsADD : Box.chkAddDevide;
  case u'C':
    return Box.chkInsOffice;
  case u'D':
    return Box.chkInsName;
  case u'E':
    return Box.chkInsZipcode;
  default:
    return Box.chkInsZipBar;
  }
}

// E and F both write the zip code box, so when a label has both, the one read later stays.
void FillKind(TZipBox& Box, QChar Kind, TdCustomFrame& Frame) {
  // Reading must not give the frame a cell it did not have.
  const QString text = Frame.HasTextCells() ? Frame.FirstTextCell()->GetText() : QString();
  switch (Kind.unicode()) {
  case u'A':
    Box.Addr1Edit->setText(text);
    break;
  case u'B':
    Box.Addr2Edit->setText(text);
    break;
  case u'C':
    Box.txtOffice->setText(text);
    break;
  case u'D':
    Box.txtName->setText(text);
    break;
  case u'E':
    Box.txtZipcode->setText(text);
    Box.cbZipColor->SetColorIndex(Frame.ZipPanelColor);
    break;
  default:
    Box.txtZipcode->setText(text);
    break;
  }
}

} // namespace

bool FillZipBoxFromObjects(TZipBox& Box, const TPqPage& Page) {
  TdCustomFrame* first = nullptr;
  QChar kind;
  for (int i = 0; i < Page.SelectedCount() && !first; ++i) {
    auto* frame = dynamic_cast<TdCustomFrame*>(Page.GetSelectedObject(i));
    if (!frame) continue;
    for (QChar k : kKinds) {
      if (k.isNull()) break;
      if (frame->GetIndexName().contains(QStringLiteral("Zipcode") + k)) {
        first = frame;
        kind = k;
        break;
      }
    }
  }
  if (!first) return false;
  // The prefix and the kind letter take 8 characters: ZipcodeC12 leaves 12.
  const int label = first->GetIndexName().mid(8).toInt();
  Box.SheetCaption->setChecked(true);
  Box.SheetEdit->setValue(label);
  FillKind(Box, kind, *first);
  // Clearing comes first, so that kinds the label does not have end up unchecked.
  for (QCheckBox* c : {Box.chkInsADD, Box.chkAddDevide, Box.chkInsOffice, Box.chkInsName, Box.chkInsZipcode,
                       Box.chkInsZipBar})
    c->setChecked(false);
  // The boxes are collected and checked after the page has been read, since their order matters.
  std::vector<QCheckBox*> found{KindBox(Box, kind, true)};
  if (kind == u'B') found.push_back(Box.chkAddDevide);
  for (int i = 0; i < Page.Count(); ++i) {
    auto* frame = dynamic_cast<TdCustomFrame*>(Page.GetObj(i));
    if (!frame || frame == first) continue;
    for (QChar k : kKinds) {
      if (k.isNull() || k == kind) continue;
      if (frame->GetIndexName() == AddressObjectName(k, label)) {
        FillKind(Box, k, *frame);
        found.push_back(KindBox(Box, k, false));
      }
    }
  }
  // The split is checked after the address, whichever comes first on the page: checked alone it
  // would be cleared again, and the second line of the label would be lost on the next run.
  std::stable_partition(found.begin(), found.end(), [&](QCheckBox* c) { return c != Box.chkAddDevide; });
  for (QCheckBox* c : found)
    c->setChecked(true);
  return true;
}
