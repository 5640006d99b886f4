/*
 * Formats and reads plain decimal numbers and edits number text key by key. KeyPressModifyNumber
 * settles caret moves, the sign and overwriting, then passes the range to replace to
 * UpdateModifyNumber, which builds the new text, tidies its zeros and holds it to the range. These
 * edit methods change text and caret but never write FSaveNumber; the minus key reads it, so it
 * has to be kept in step with the text between keys. The decimal separator is a point, whatever
 * the process locale.
 */
#include "base/PqEditNumber.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Completes shortened forms before conversion: 5. becomes 5, .5 becomes 0.5 and -.5 becomes -0.5.
// Value is written only for a finite result, so overflow counts as failure.
bool ReadDecimal(const QString& Text, double& Value) {
  // The pattern has already fixed the form; Qt's C locale reads it without the process locale.
  bool Ok = false;
  QString t = Text;
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  if (t.startsWith(QLatin1Char('.')) || t.startsWith(QLatin1String("-."))) t.insert(t.indexOf('.'), '0');
  if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
  const double v = QLocale::c().toDouble(t, &Ok);
  if (!Ok || !std::isfinite(v)) return false;
  Value = v;
  return true;
}

int PointIn(const QString& t) {
  return t.indexOf(QLatin1Char('.'));
}

} // namespace

QString TPqNumberFun::FloatToPlainText(double Value) {
  if (!std::isfinite(Value)) return QStringLiteral("0");
  QString s = QString::number(Value, 'g', 15);
  // The editor's strict pattern accepts no exponent, so such numbers are written again with fixed
  // decimals. 1e-7 has exponent -7, gets 21 decimals and is trimmed to 0.0000001. Zero prints
  // without an exponent and so never reaches the logarithm.
  if (s.contains(QLatin1Char('e'))) {
    const int Exponent = static_cast<int>(std::floor(std::log10(std::fabs(Value))));
    s = QString::number(Value, 'f', std::max(0, 14 - Exponent));
    // Only zeros behind a point may go; 1e20 prints without one, and trimming it would change the
    // number.
    if (s.contains(QLatin1Char('.'))) {
      while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
      if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
  }
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

// Accepts more than TryDecimalToFloat: surrounding spaces, a plus sign and an exponent. Value is
// unchanged on failure.
bool TPqNumberFun::TryStrToFloat(const QString& Text, double& Value) {
  static const QRegularExpression Re(QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)\s*$)"));
  const QRegularExpressionMatch m = Re.match(Text);
  if (!m.hasMatch()) return false;
  QString t = m.captured(1);
  // Exponent forms go straight to the reader; the plain forms take the editor's path.
  if (t.contains(QLatin1Char('e')) || t.contains(QLatin1Char('E'))) {
    bool Ok = false;
    QString Mantissa = t;
    if (Mantissa.startsWith(QLatin1Char('+'))) Mantissa.remove(0, 1);
    const double v = QLocale::c().toDouble(Mantissa, &Ok);
    if (!Ok || !std::isfinite(v)) return false;
    Value = v;
    return true;
  }
  return ReadDecimal(t, Value);
}

// The strict form for text being edited. 5. and .5 pass, so half-typed numbers stay readable; an
// empty text or a lone minus does not.
bool TPqNumberFun::TryDecimalToFloat(const QString& Text, double& Value) {
  static const QRegularExpression Re(QStringLiteral(R"(^-?(\d+\.?\d*|\.\d+)$)"));
  if (!Re.match(Text).hasMatch()) return false;
  return ReadDecimal(Text, Value);
}

TPqEditNumberOptions::TPqEditNumberOptions(TPqEditOwner* AOwner) : FOwner(AOwner) {}

bool TPqEditNumberOptions::OwnerAllowsNull() const {
  return FOwner && FOwner->TypedEditAllowsNull();
}

void TPqEditNumberOptions::Assign(const TPqEditNumberOptions& Source) {
  if (&Source == this) return;
  FSaveNumber = Source.FSaveNumber;
  FFreeNumber = Source.FFreeNumber;
  FMinNumber = Source.FMinNumber;
  FMaxNumber = Source.FMaxNumber;
  FDecimalLen = Source.FDecimalLen;
  if (FOwner) FOwner->ShowTypedEditText(FormatNumber());
}

// RangeCheck may rewrite t to a bound, so the owner's text and the saved number are both taken
// from t afterwards. Unreadable text changes neither; an empty one, where null is permitted, saves
// 0.
void TPqEditNumberOptions::CheckOwnerText() {
  if (!FOwner || FOwner->TypedEditDataType() != pedtNumber) return;
  QString t = FOwner->TypedEditText();
  if (!RangeCheck(t)) return;
  FOwner->ShowTypedEditText(t);
  // The saved number follows what the control shows, also when the check moved it onto a bound.
  double v = 0;
  FSaveNumber = TPqNumberFun::TryDecimalToFloat(t, v) ? v : 0;
}

void TPqEditNumberOptions::SetFreeNumber(bool Value) {
  if (Value == FFreeNumber) return;
  FFreeNumber = Value;
  if (!Value) CheckOwnerText();
}

void TPqEditNumberOptions::SetMaxNumber(double Value) {
  if (Value == FMaxNumber || Value < FMinNumber) return;
  FMaxNumber = Value;
  if (FSaveNumber > Value) CheckOwnerText();
}

void TPqEditNumberOptions::SetDecimalLen(int Value) {
  if (Value == FDecimalLen || Value < 0) return;
  FDecimalLen = Value;
  CheckOwnerText();
}

QString TPqEditNumberOptions::FormatValue(double Value) const {
  const QString Plain = TPqNumberFun::FloatToPlainText(Value);
  const int p = PointIn(Plain);
  QString IntPart = p < 0 ? Plain : Plain.left(p);
  QString Fraction = p < 0 ? QString() : Plain.mid(p + 1);
  if (IntPart.isEmpty() || IntPart == QLatin1String("-")) IntPart = QStringLiteral("0");
  // Fixed decimals pad the fraction and do not cut it: with three decimals, 2.5 becomes 2.500.
  if (FDecimalLen > 0 && !FFreeNumber) {
    if (Fraction.length() < FDecimalLen) Fraction = Fraction.leftJustified(FDecimalLen, QLatin1Char('0'));
    return IntPart + QLatin1Char('.') + Fraction;
  }
  return Fraction.isEmpty() ? IntPart : IntPart + QLatin1Char('.') + Fraction;
}

// Clamps instead of rejecting; false means that the text is no number, or is empty where null is
// not permitted. Text within the range stays exactly as typed, while 250 under a set maximum of
// 100 is rewritten as 100.
bool TPqEditNumberOptions::RangeCheck(QString& AText) const {
  if (AText.isEmpty() && OwnerAllowsNull()) return true;
  double v = 0;
  if (!TPqNumberFun::TryDecimalToFloat(AText, v)) return false;
  if (RangeIsSet()) {
    double n = v;
    if (n < FMinNumber) n = FMinNumber;
    if (n > FMaxNumber) n = FMaxNumber;
    if (n != v) AText = FormatValue(n);
  }
  return true;
}

// Puts the replacement over the one character at the caret, or appends it at the end. An empty
// replacement keeps the text and only runs the check. Text and caret change only on success.
bool TPqEditNumberOptions::OverwriteAtCaret(QString& AText, const QString& AReplaceValue,
                                            int& AStartSel) const {
  const int Start = std::clamp(AStartSel, 0, static_cast<int>(AText.length()));
  QString t = AReplaceValue.isEmpty() ? AText : AText.left(Start) + AReplaceValue + AText.mid(Start + 1);
  if (!RangeCheck(t)) return false;
  double v = 0;
  if (RangeIsSet() && TPqNumberFun::TryDecimalToFloat(t, v) && (v < FMinNumber || v > FMaxNumber))
    return false;
  AText = t;
  AStartSel = std::min(Start + static_cast<int>(AReplaceValue.length()), static_cast<int>(t.length()));
  return true;
}

bool TPqEditNumberOptions::KeyPressModifyNumber(QChar& AKey, QString& AText, int& AStartSel, int AEndSel) {
  int Start = std::clamp(std::min(AStartSel, AEndSel), 0, static_cast<int>(AText.length()));
  int End = std::clamp(std::max(AStartSel, AEndSel), 0, static_cast<int>(AText.length()));
  const ushort k = AKey.unicode();

  if (k == 8) {
    if (Start == End && Start > 0) --Start;
    AStartSel = Start;
    return UpdateModifyNumber(AText, QString(), AStartSel, End);
  }

  if (k == '.' || (k >= '0' && k <= '9')) {
    const int Neg = AText.startsWith(QLatin1Char('-')) ? 1 : 0;
    const bool NoSel = Start == End;
    const bool IsDigit = k != '.';
    // With a point already present, the key moves the caret behind it, so typing flows on into the
    // fraction.
    if (k == '.' && PointIn(AText) >= 0 && NoSel) {
      AStartSel = PointIn(AText) + 1;
      return true;
    }
    if (k == '0' && NoSel && Start == Neg && !AText.isEmpty()) {
      // A zero typed in front steps over a zero already there, or turns a one-character text into
      // 0. Before a longer number it is refused, as it would only be a leading zero.
      if (Neg < AText.length() && AText[Neg] == QLatin1Char('0')) {
        AStartSel = Neg + 1;
        return true;
      }
      if (AText.length() == 1) {
        AText = QStringLiteral("0");
        AStartSel = 1;
        return true;
      }
      return false;
    }
    const bool LeadingZero = Neg < AText.length() && AText[Neg] == QLatin1Char('0');
    if (NoSel && IsDigit) {
      if (FFreeNumber) {
        if (Start == Neg + 1 && LeadingZero) Start = Neg; // the digit takes the place of the lone zero
      } else {
        const int Point = PointIn(AText);
        // Fixed decimals keep their count, so a digit behind the point replaces the next one: 7 at
        // caret 2 in 1.50 gives 1.70.
        if (Point >= 0 && Start > Point) End = std::min(Start + 1, static_cast<int>(AText.length()));
      }
    }
    // Typing 5 at caret 1 in 0.50 replaces the zero and gives 5.50 with the caret at 1. Inserting
    // would lose the zero later anyway, but leave the caret at 2, behind the point.
    if (Start == End && Start == Neg + 1 && LeadingZero && Start < AText.length() &&
        AText[Start] == QLatin1Char('.'))
      Start = Neg;
    AStartSel = Start;
    return UpdateModifyNumber(AText, QString(AKey), AStartSel, End);
  }

  if (k == '-') {
    if (AText.isEmpty()) return false;
    QString t = AText;
    int Caret = Start;
    // Minus toggles the sign wherever the caret stands, and the caret shifts along with the
    // digits. A saved number of 0 gets no sign.
    if (t.startsWith(QLatin1Char('-'))) {
      t.remove(0, 1);
      Caret = std::max(0, Caret - 1);
    } else if (FSaveNumber != 0) {
      t.prepend(QLatin1Char('-'));
      ++Caret;
    }
    if (!RangeCheck(t)) return false;
    AText = t;
    AStartSel = std::min(Caret, static_cast<int>(t.length()));
    return true;
  }

  AKey = QChar();
  return false;
}

// Assembles a candidate in t and copies it to AText only after the last check. Free mode strips
// needless leading zeros; fixed mode also restores the set number of decimals.
bool TPqEditNumberOptions::UpdateModifyNumber(QString& AText, const QString& AReplaceValue, int& AStartSel,
                                              int AEndSel) {
  const int Len = AText.length();
  const int Start = std::clamp(std::min(AStartSel, AEndSel), 0, Len);
  const int End = std::clamp(std::max(AStartSel, AEndSel), 0, Len);
  double v = 0;

  // At a bound (or at zero without a range) typing overwrites instead of inserting.
  if (!AText.isEmpty() && Start == End && !AReplaceValue.isEmpty() &&
      TPqNumberFun::TryDecimalToFloat(AText, v) && (v == FMaxNumber || v == FMinNumber)) {
    AStartSel = Start;
    return OverwriteAtCaret(AText, AReplaceValue, AStartSel);
  }

  if (AReplaceValue.isEmpty() && (AText.isEmpty() || (Start == 0 && End == Len))) {
    // Deleting everything gives an empty text where null is permitted, otherwise a zero in the
    // current form, such as 0.00 with two fixed decimals.
    if (OwnerAllowsNull())
      AText.clear();
    else {
      AText = QStringLiteral("0");
      if (!FFreeNumber && FDecimalLen > 0) AText += QLatin1Char('.') + QString(FDecimalLen, QLatin1Char('0'));
    }
    AStartSel = 0;
    return true;
  }

  const int Point = PointIn(AText);
  // A typed point is acceptable only if the text has none or the selection takes the old one away.
  const bool SelHasPoint = Point >= Start && Point < End;
  if (Point >= 0 && AReplaceValue.contains(QLatin1Char('.')) && !SelHasPoint) return false;

  QString Before = AText.left(Start);
  QString After = AText.mid(End);
  QString t;
  int Caret = Start;
  if (FFreeNumber) {
    t = Before + AReplaceValue + After;
    Caret = Start + AReplaceValue.length();
    for (;;) {
      // Each pass removes one zero behind the sign, so 007 ends as 7. The zero in 0.5 stays
      // because a point follows it.
      const int SignPos = t.contains(QLatin1Char('-')) ? t.indexOf(QLatin1Char('-')) + 1 : 0;
      if (t.length() < 2 || SignPos >= t.length() || t[SignPos] != QLatin1Char('0')) break;
      if (SignPos + 1 < t.length() && t[SignPos + 1] == QLatin1Char('.')) break;
      t.remove(SignPos, 1);
      Caret = SignPos;
    }
  } else if (!AReplaceValue.isEmpty()) {
    // Typing over a selection that covers the point puts the point back. With two decimals, 7
    // typed over 2.5 in 12.50 first gives 17.0, then 17.00.
    if (SelHasPoint && !AReplaceValue.contains(QLatin1Char('.')))
      t = Before + AReplaceValue + QLatin1Char('.') + After;
    else
      t = Before + AReplaceValue + After;
    const int p = PointIn(t);
    QString IntPart = p < 0 ? t : t.left(p);
    QString Fraction = p < 0 ? QString() : t.mid(p + 1);
    if (IntPart.isEmpty() || IntPart == QLatin1String("-")) IntPart = QStringLiteral("0");
    const int Sign = IntPart.startsWith(QLatin1Char('-')) ? 1 : 0;
    while (IntPart.length() - Sign >= 2 && IntPart[Sign] == QLatin1Char('0'))
      IntPart.remove(Sign, 1);
    if (FDecimalLen > 0)
      t = IntPart + QLatin1Char('.') + Fraction.leftJustified(FDecimalLen, QLatin1Char('0'), true);
    else
      t = Fraction.isEmpty() ? IntPart : IntPart + QLatin1Char('.') + Fraction;
    Caret = Start + 1;
  } else if (FDecimalLen < 1) {
    t = Before + After;
  } else if (SelHasPoint) {
    // Deleting .5 from 12.50 leaves 12 and 0; the tail is padded or cut to the set decimals,
    // giving 12.00.
    After = After.leftJustified(FDecimalLen, QLatin1Char('0'), true);
    if (Before.isEmpty() || Before == QLatin1String("-")) Before = QStringLiteral("0");
    t = Before + QLatin1Char('.') + After;
  } else {
    // The point survives here, so an emptied integer part becomes 0 and keeps its sign: -5.20
    // without the 5 is -0.20.
    if (Before.isEmpty() || Before == QLatin1String("-")) Before += QLatin1Char('0');
    t = Before + After;
    // Deleting a decimal must not leave the fixed decimals short (nor long, as padding only the tail would).
    const int p = PointIn(t);
    if (p >= 0 && t.length() - p - 1 < FDecimalLen)
      t += QString(FDecimalLen - (t.length() - p - 1), QLatin1Char('0'));
  }

  if (t.startsWith(QLatin1Char('.'))) {
    t.prepend(QLatin1Char('0'));
    ++Caret;
  }
  if (t == QLatin1String("-")) {
    t.clear();
    Caret = 0;
  } else if (t.startsWith(QLatin1Char('-')) && TPqNumberFun::TryDecimalToFloat(t, v) && v == 0) {
    // A negative zero loses its sign: -0.00 becomes 0.00.
    t.remove(0, 1);
    Caret = std::max(0, Caret - 1);
    if (t.startsWith(QLatin1Char('.'))) {
      t.prepend(QLatin1Char('0'));
      ++Caret;
    }
  }
  if (t.startsWith(QLatin1String("-."))) {
    t.insert(1, QLatin1Char('0'));
    ++Caret;
  }

  if (RangeIsSet() && TPqNumberFun::TryDecimalToFloat(t, v) && (v < FMinNumber || v > FMaxNumber)) {
    // An insertion that leaves the range is retried as an overwrite on the old text. With a
    // maximum of 100, 7 at caret 1 in 50 would give 570, so it becomes 57. A deletion that falls
    // below the minimum keeps the number and only moves the caret.
    QString Old = AText;
    int OldStart = Start;
    if (!OverwriteAtCaret(Old, AReplaceValue, OldStart)) return false;
    AText = Old;
    AStartSel = OldStart;
    return true;
  }
  if (!RangeCheck(t)) return false;
  AText = t;
  AStartSel = std::clamp(Caret, 0, static_cast<int>(t.length()));
  return true;
}
