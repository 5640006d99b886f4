/*
 * Moves the geometry of a label stock between its fields and its stored text lines, and tells a
 * listener when a size changes. SetInfoLines parses the lines and remembers the text of each
 * length; GetInfoLines writes the fields back and, through LengthLine, reuses that text while the
 * value still matches. Both rely on the same line order, so a change to one needs the same change
 * in the other.
 */
#include "document/LabelSize.h"

#include "document/SettingTexts.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {
// Index i pairs a stored name with its shape in the array below. The loops that search them stop
// at 3, so a new pair needs those bounds raised too.
const char* const ShapeNames[] = {"stRoundRect", "stRectangle", "stCircle"};
const TShapeType ShapeValues[] = {stRoundRect, stRectangle, stCircle};

int IntegerLine(const QString& Text) {
  bool ok = false;
  const int v = Text.trimmed().toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
  return v;
}
} // namespace

QString SingleToText(float Value) {
  // The shortest plain decimal that reads back as the same Single. The reader keeps only seven
  // characters: an exponent ("1E-5") reads as another number, and the widened digits
  // ("11.6928997039795") as a slightly smaller one each time a document is saved and opened.
  if (!std::isfinite(Value)) return QStringLiteral("0");
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed);
  if (r.ec != std::errc()) return QStringLiteral("0");
  // to_chars writes no terminating zero, so the length has to come from r.ptr.
  return QString::fromLatin1(buf, r.ptr - buf);
}

void TIndexLabelSize::SetLabelDim(int Index, float Value) {
  float& field = Index == 0 ? FHeight : FWidth;
  // An equal value ends here, so a listener that sets the same size again does not start another
  // round of calls.
  if (field == Value) return;
  field = Value;
  Changed();
}

void TIndexLabelSize::SetPageDim(int Index, float Value) {
  // Index 0 is the width here, but the height in SetLabelDim.
  float& field = Index == 0 ? fPageWidth : fPageHeight;
  if (field == Value) return;
  field = Value;
  Changed();
}

void TIndexLabelSize::Changed() {
  if (OnChange) OnChange(this);
}

void TIndexLabelSize::AssignTo(TPersistent* Dest) const {
  auto* other = dynamic_cast<TIndexLabelSize*>(Dest);
  if (!other) {
    if (Dest) Dest->Assign(this); // raises the assignment error of the target class
    return;
  }
  // Writing the fields directly rather than through the setters makes Changed run once, with both
  // sizes in place.
  other->FHeight = FHeight;
  other->FWidth = FWidth;
  other->Changed();
}

void TIndexLabelSize::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TIndexLabelSize*>(Source);
  if (!other) return TPersistent::Assign(Source);
  other->AssignTo(this);
}

QString TIndexLabelSize::ProductCode() const {
  // "AB12 (A4)" gives "AB12"; a code without a bracket is used whole.
  const int p = fLabelCode.indexOf(QLatin1Char('('));
  return (p >= 0 ? fLabelCode.left(p) : fLabelCode).trimmed();
}

QString TIndexLabelSize::LengthLine(int Line, float Value) const {
  const TAsRead& read = FAsRead.Lines[size_t(Line)];
  // The match is by value, so a length changed and then set back gets its read text again: "0.0"
  // stays "0.0", where SingleToText would write "0".
  return !read.Text.isEmpty() && read.Value == Value ? read.Text : SingleToText(Value);
}

void TIndexLabelSize::GetInfoLines(TStrings& Lines) const {
  Lines.Clear();
  Lines.Add(fLabelCode);
  Lines.Add(LengthLine(1, fPageWidth));
  Lines.Add(LengthLine(2, fPageHeight));
  Lines.Add(QString::number(fRows));
  Lines.Add(QString::number(fColumns));
  Lines.Add(LengthLine(5, fLeftMargin));
  Lines.Add(LengthLine(6, fTopMargin));
  Lines.Add(LengthLine(7, FWidth));
  Lines.Add(LengthLine(8, FHeight));
  Lines.Add(LengthLine(9, fHorizSpace));
  Lines.Add(LengthLine(10, fVertSpace));
  Lines.Add(fLabelKindType);
  QString shape = QStringLiteral("stRectangle");
  for (int i = 0; i < 3; ++i)
    if (fShape == ShapeValues[i]) shape = QString::fromLatin1(ShapeNames[i]);
  Lines.Add(shape);
  Lines.Add(LengthLine(13, fRectangleRadius));
  Lines.Add(QString::number(fColor));
  Lines.Add(fOrientation == pPortrait ? QStringLiteral("True") : QStringLiteral("False"));
}

void TIndexLabelSize::SetInfoLines(const TStrings& Lines) {
  // Older programs wrote no shape line for a stock of another shape; such a list has 15 lines.
  const bool hasShapeLine = Lines.Count() >= LabelInfoLineCount;
  if (Lines.Count() < LabelInfoLineCount - 1)
    throw EConvertError(QStringLiteral("The label information has %1 lines instead of %2")
                            .arg(Lines.Count())
                            .arg(LabelInfoLineCount));
  auto& asRead = FAsRead.Lines;
  // Clears the texts of an earlier list. This works on the inner array because assigning a whole
  // TAsReadLines copies nothing.
  asRead = {};
  // Line is where the length stands in what GetInfoLines writes.
  auto dec = [&](int i, int Line) {
    const float v = static_cast<float>(DecimalTextToFloat(Lines[i], 1));
    asRead[size_t(Line)] = {v, Lines[i]};
    return v;
  };
  fLabelCode = Lines[0];
  // The size setters can call OnChange at once, while the fields read further down still hold
  // their previous values.
  SetPageWidth(dec(1, 1));
  SetPageHeight(dec(2, 2));
  fRows = static_cast<Byte>(IntegerLine(Lines[3]));
  fColumns = static_cast<Byte>(IntegerLine(Lines[4]));
  fLeftMargin = dec(5, 5);
  fTopMargin = dec(6, 6);
  SetWidth(dec(7, 7));
  SetHeight(dec(8, 8));
  fHorizSpace = dec(9, 9);
  fVertSpace = dec(10, 10);
  fLabelKindType = Lines[11];
  int next = 12;
  if (hasShapeLine) {
    const QString shape = Lines[next++];
    for (int i = 0; i < 3; ++i)
      if (shape == QLatin1String(ShapeNames[i])) fShape = ShapeValues[i];
  }
  // The radius is at index 13 with a shape line and 12 without, but its text is always kept under
  // 13, where GetInfoLines looks for it.
  fRectangleRadius = dec(next++, 13);
  fColor = IntegerLine(Lines[next++]);
  SetOrientation(Lines[next] == QLatin1String("True") ? pPortrait : pLandscape);
}
