/*
 * Carries address data between the zip-code dialog, the labels' address objects, sample files and
 * the address book. One letter from A to F marks the kind of a part: AddressParts gives it to what
 * it reads from the dialog, an object's index name holds it between "Zipcode" and the label
 * number, and a sample slot keeps it as its Index. SetUpZipBox must have set the spin boxes'
 * limits before a label number is put in them, because a spin box cuts a value to its range.
 * FillZipBoxFromObjects and SetUpZipBoxForSample set the check boxes that AddressParts later
 * reads.
 */
#include "dialogs/AddressObjects.h"

#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/ZipBoxForm.h"
#include "document/Document.h"
#include "document/EditScope.h"
#include "document/LabelCells.h"
#include "document/frames/Frame.h"
#include "document/pages/ObjectRecord.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <optional>

// An address counts only when its first line has text; a second line alone adds nothing. Office
// and name also need text, while the zip code and its barcode are added even from an empty field.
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
      // Unsplit, both lines become one part of kind A and no B is made: "first" and "second" give
      // "first second".
      parts.push_back({u'A', addr1 + u' ' + addr2});
    }
  }
  const QString office = Box.txtOffice->text().trimmed();
  if (Box.chkInsOffice->isChecked() && !office.isEmpty()) parts.push_back({u'C', office});
  const QString name = Box.txtName->text().trimmed();
  if (Box.chkInsName->isChecked() && !name.isEmpty()) parts.push_back({u'D', name});
  if (Box.chkInsZipcode->isChecked()) parts.push_back({u'E', Box.txtZipcode->text().trimmed()});
  // The barcode encodes the zip code exactly as typed.
  if (Box.chkInsZipBar->isChecked()) parts.push_back({u'F', Box.txtZipcode->text()});
  return parts;
}

// Both ends of the range are label numbers counted from 1 and belong to it. The third choice holds
// a first label and a count, so 5 and 3 give labels 5 to 7.
TAddressRange AddressRange(const TZipBox& Box, int PerSheet, int PageIndex, int PageCount) {
  if (Box.AllCaption->isChecked()) return {1, PageCount * PerSheet};
  if (Box.SheetCaption->isChecked()) return {Box.SheetEdit->value(), Box.SheetEdit->value()};
  if (Box.RangeCaption->isChecked())
    return {Box.RangeEdit1->value(), Box.RangeEdit1->value() + Box.RangeEdit2->value() - 1};
  // No other choice checked means the sheet shown: with 10 labels per sheet and PageIndex 2 this
  // gives 21 to 30.
  return {PerSheet * PageIndex + 1, PerSheet * (PageIndex + 1)};
}

void SetUpZipBox(TZipBox& Box, int PerSheet, int PageIndex, int PageCount) {
  // At least 1, so that a document without labels still leaves the boxes a usable range.
  const int labels = std::max(1, PageCount * PerSheet);
  // The limits come before the values: a spin box would cut a first label beyond its old maximum
  // down to that maximum.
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

// The literal's closing zero is an element too, so the loops over this array must stop at or skip
// a null character.
constexpr char16_t kKinds[] = u"ABCDEF";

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

// Kinds E and F both write the zip code field, so when a label has both, the one read last stays.
// Only E carries a colour.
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

// Works in two passes: the selection yields the first address object and with it the label number,
// then the whole page is searched for the other kinds of that same label, selected or not. The
// dialog is left untouched when the selection holds no address object.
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
  // Skips the seven letters of "Zipcode" and the kind letter: "ZipcodeC12" gives 12. A rest that
  // is not a number gives 0.
  const int label = first->GetIndexName().mid(8).toInt();
  Box.SheetCaption->setChecked(true);
  Box.SheetEdit->setValue(label);
  FillKind(Box, kind, *first);
  // Cleared first, so that only kinds found on this label end up checked.
  for (QCheckBox* c : {Box.chkInsADD, Box.chkAddDevide, Box.chkInsOffice, Box.chkInsName, Box.chkInsZipcode,
                       Box.chkInsZipBar})
    c->setChecked(false);
  std::vector<QCheckBox*> found{KindBox(Box, kind, true)};
  // KindBox has answered the address box for a leading second line; the split itself has to be
  // added here, or the two lines would be read back as one.
  if (kind == u'B') found.push_back(Box.chkAddDevide);
  for (int i = 0; i < Page.Count(); ++i) {
    auto* frame = dynamic_cast<TdCustomFrame*>(Page.GetObj(i));
    if (!frame || frame == first) continue;
    for (QChar k : kKinds) {
      // The kind of the first object is settled already; another object of that kind must not
      // replace its text.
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

void SetUpZipBoxForSample(TZipBox& Box, const std::vector<TSampleSlot>& Sample, int DropLabel) {
  Box.cbZipColor->SetColorIndex(2);
  // The sample is a sender's layout whatever the interface's language.
  Box.setWindowTitle(QStringLiteral("발신자 주소 입력"));
  // With no drop label the range choice stays as it was before.
  if (DropLabel > 0) {
    Box.SheetEdit->setValue(DropLabel);
    Box.RangeEdit1->setValue(DropLabel);
    Box.SheetCaption->setChecked(true);
  }
  // Office and name start locked, and the loop opens only the fields whose kind the sample holds.
  Box.txtOffice->setEnabled(false);
  Box.txtName->setEnabled(false);
  for (QCheckBox* c : {Box.chkInsADD, Box.chkAddDevide, Box.chkInsOffice, Box.chkInsName, Box.chkInsZipcode,
                       Box.chkInsZipBar})
    c->setChecked(false);
  for (const TSampleSlot& s : Sample) {
    if (s.Index == QLatin1String("A")) {
      Box.chkInsADD->setChecked(true);
      Box.Addr1Edit->setEnabled(true);
      Box.Addr2Edit->setEnabled(true);
    } else if (s.Index == QLatin1String("B")) {
      Box.chkAddDevide->setChecked(true);
    } else if (s.Index == QLatin1String("C")) {
      Box.chkInsOffice->setChecked(true);
      Box.txtOffice->setEnabled(true);
    } else if (s.Index == QLatin1String("D")) {
      Box.chkInsName->setChecked(true);
      Box.txtName->setEnabled(true);
    } else if (s.Index == QLatin1String("E")) {
      Box.chkInsZipcode->setChecked(true);
      Box.txtZipcode->setEnabled(true);
    } else if (s.Index == QLatin1String("F")) {
      Box.chkInsZipBar->setChecked(true);
    }
  }
  Box.gbLocate->setEnabled(false);
}

int LabelUnderDrop(const TPqCustomReportPmm& Report, double PointX, double PointY, int SkipBelow) {
  const std::optional<TLabelCellHit> cell =
      LabelCellHolding(Report.ShownDocument(), PointX, PointY, SkipBelow);
  return cell ? cell->Position : 0;
}

// With a sample, the names follow the order of its slots and English and DefaultList play no part:
// slots E, A, F give the names of E and A and set ZipBar. ZipBar may be null, and without a sample
// it is not written.
QStringList AddressBookChosenFields(const std::vector<TSampleSlot>* Sample, bool English,
                                    const QString& DefaultList, bool* ZipBar) {
  QStringList names;
  if (Sample) {
    if (ZipBar) *ZipBar = false;
    static const std::pair<const char*, const char*> kNames[] = {
        {"A", "주소1"}, {"B", "주소2"}, {"C", "직장명"}, {"D", "이름"}, {"E", "우편번호"}};
    for (const TSampleSlot& s : *Sample) {
      if (s.Index == QLatin1String("F") && ZipBar) *ZipBar = true;
      for (const auto& [letter, name] : kNames)
        if (s.Index == QLatin1String(letter)) names << QString::fromUtf8(name);
    }
    return names;
  }
  const QString list = English ? QStringLiteral("Address1,Address2,Company,Name,Zipcode") : DefaultList;
  for (const QString& n : list.split(u','))
    if (!n.isEmpty()) names << n;
  return names;
}

QStringList AddressBookOtherFields(const QString& FieldList, const QStringList& Chosen) {
  QString rest = FieldList;
  for (const QString& c : Chosen)
    if (!c.isEmpty()) rest.remove(c, Qt::CaseInsensitive);
  // Taking out a name leaves its commas behind: "a,b,c" without b is "a,,c" and becomes "a,c".
  // Empty pieces that remain, such as one before a leading comma, are dropped by the loop below.
  rest.replace(QStringLiteral(",,"), QStringLiteral(","));
  if (rest.endsWith(u',')) rest.chop(1);
  QStringList names;
  for (const QString& n : rest.split(u','))
    if (!n.isEmpty()) names << n;
  return names;
}

// Only finds a name that is free at this moment; no file is created, so the caller has to write it
// before asking for the next one.
QString BackupDocumentName(const QString& Folder, const QString& DocumentFile, const QString& Reason,
                           const QDateTime& At) {
  QString stem;
  // Drops the last four characters as the dot and a three-letter extension: "plan.abc" gives
  // "plan-". The file name must have at least four characters.
  if (!DocumentFile.isEmpty()) stem = QFileInfo(DocumentFile).fileName().chopped(4) + u'-';
  stem += Reason + u'(' + At.toString(QStringLiteral("yy.MM.dd")) + u'.' +
          At.toString(QStringLiteral("HH.mm")) + u')';
  QString name = QDir(Folder).filePath(stem + QStringLiteral(".bkd"));
  // Two backups in one minute each keep their own file.
  for (int n = 2; QFileInfo::exists(name); ++n)
    name = QDir(Folder).filePath(stem + u'-' + QString::number(n) + QStringLiteral(".bkd"));
  return name;
}

// The file is unpacked in memory, then holds a record count followed by the object records. A file
// that cannot be opened gives an empty layout, as a damaged one does.
std::vector<TSampleSlot> ReadAddressSample(const QString& FileName) {
  std::vector<TSampleSlot> layout;
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) return layout;
  try {
    TMemoryStream s(file.readAll());
    s.SetPosition(0);
    TPqZlibStream::Decompression(s);
    s.SetPosition(0);
    TPqReaderStream r(s);
    const int count = r.ReadInteger();
    // The records need a page to be read onto. This report lives only for the call, so each slot
    // takes copies of the frame's values, the font included, and no pointers.
    TPqCustomReportPmm scratch;
    TPqPage* page = scratch.GetPages()->Add(QStringLiteral("1"));
    TEditScope quiet(scratch, TEditMode::Quiet);
    for (int i = 0; i < count; ++i) {
      auto* frame = dynamic_cast<TdCustomFrame*>(ReadObjectRecord(r, *page));
      // The record had to be read even if it is no frame, since that moves the stream on to the
      // next one.
      if (!frame) continue;
      const QString index = frame->GetIndexName();
      const int at = index.indexOf(QLatin1String("Zipcode"));
      // One frame without an address name makes the whole sample something else, so the slots
      // gathered so far are dropped too.
      if (at < 0) return {};
      TSampleSlot slot;
      // Just the kind letter is kept: "ZipcodeB3" gives "B", and the label number is left behind.
      slot.Index = index.mid(at + 7, 1);
      slot.Font = *frame->Font;
      slot.Left = frame->Left;
      slot.Top = frame->Top;
      slot.Width = frame->Width;
      slot.Height = frame->Height;
      slot.Align = frame->AlHorzPos;
      layout.push_back(slot);
    }
  } catch (const std::exception&) {
    // A sample that cannot be read offers no layout.
    return {};
  }
  return layout;
}
