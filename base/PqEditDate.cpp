/*
 * Converts between calendar dates and serial day numbers, and lets a date be typed into text that
 * keeps a fixed layout. The format is split into parts, the parts are filled from the saved date,
 * and joining them gives the shown text; reading a text walks the same parts. Formatting, reading
 * and key handling each rebuild the one shared part list first, so it reflects the latest of these
 * calls. A key press works on the saved date, not on the text handed in, so the saved date has to
 * be current before each key.
 */
#include "base/PqEditDate.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

constexpr int MSecsPerDay = 86400000;

// Serial day 0 is 1899-12-30, so serial and Julian day numbers differ by this constant: 1900-01-01
// has serial 2. Encoding and decoding must share the same base.
qint64 SerialBase() {
  static const qint64 Base = QDate(1899, 12, 30).toJulianDay();
  return Base;
}

QString Pad(int Value, int Width) {
  return QStringLiteral("%1").arg(Value, Width, 10, QLatin1Char('0'));
}

// Letters outside this set are literal text in a format. Case matters: M is the month and m the
// minute, H counts 24 hours and h counts 12.
bool IsFormatLetter(QChar c) {
  switch (c.unicode()) {
  case 'H':
  case 'M':
  case 'd':
  case 'h':
  case 'm':
  case 's':
  case 't':
  case 'y':
    return true;
  default:
    return false;
  }
}

bool IsNumericPart(TPqDateFmtType t) {
  return t != pdftNoon && t != pdftSplitter;
}

bool IsDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The text of one numeric field for a value, as the part's format shows it.
QString FieldText(const TPqParseDateInfo& Part, int Value) {
  // The short form drops the century, so 2024 gives 24 under yy; reading and typing take it back
  // from the saved date.
  if (Part.FmtType == pdftYear) return Part.Format.length() > 2 ? Pad(Value, 4) : Pad(Value % 100, 2);
  if (Part.FmtType == pdftHour12 && Value > 12) Value -= 12;
  // A one-letter format has no fixed width: 5 takes one character, 12 takes two. Parts behind it
  // shift with its value, which is why the key editor measures them anew on each key.
  return Part.Format.length() == 2 ? Pad(Value, 2) : QString::number(Value);
}

} // namespace

// ---- calendar ----

bool TPqDateFun::IsLeapYear(int Year) {
  return (Year % 4 == 0) && (Year % 100 != 0 || Year % 400 == 0);
}

int TPqDateFun::DaysInMonth(int Year, int Month) {
  static const int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Keeps a bad month from indexing outside the table. FormatStrToDateTime can pass one, read from
  // the text, before the encoder has rejected it.
  if (Month < 1 || Month > 12) return 31;
  return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

bool TPqDateFun::TryEncodeDate(int Year, int Month, int Day, TDateTime& Result) {
  return TryEncodeDateTime(Year, Month, Day, 0, 0, 0, 0, Result);
}

// Checks the fields before computing and leaves Result untouched on failure. The month is tested
// before the day because the day limit depends on it. Nothing rolls over: 30 February and hour 24
// are refused.
bool TPqDateFun::TryEncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second, int MSec,
                                   TDateTime& Result) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month))
    return false;
  if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59 || MSec < 0 ||
      MSec > 999)
    return false;
  const double Date = static_cast<double>(QDate(Year, Month, Day).toJulianDay() - SerialBase());
  // Computed in double, because an integer division would give 0 for any time of day. 06:00 is
  // 21600000 ms, or 0.25; on the day before the base it is stored as -1.25.
  const double Time = (((Hour * 60.0 + Minute) * 60.0 + Second) * 1000.0 + MSec) / MSecsPerDay;
  // Before the base day the time is subtracted, so that the fraction still reads as the time of day.
  Result = Date >= 0 ? Date + Time : Date - Time;
  return true;
}

void TPqDateFun::DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Minute,
                                int& Second, int& MSec) {
  if (!std::isfinite(Value)) Value = 0;
  Value = std::clamp(Value, -693593.0, 2958465.99999); // 0001-01-01 .. 9999-12-31
  // Truncating toward zero mirrors the encoder: -1.25 splits into day -1 and 0.25, which is 06:00
  // on 1899-12-29. Rounding down would give day -2 and 18:00.
  const double DatePart = std::trunc(Value);
  long long Ms = std::llround(std::fabs(Value - DatePart) * MSecsPerDay);
  // A fraction just below one can round up to a whole day, which would come out as hour 24.
  if (Ms >= MSecsPerDay) Ms = MSecsPerDay - 1;
  const QDate d = QDate::fromJulianDay(static_cast<qint64>(DatePart) + SerialBase());
  Year = d.year();
  Month = d.month();
  Day = d.day();
  Hour = static_cast<int>(Ms / 3600000);
  Minute = static_cast<int>(Ms / 60000 % 60);
  Second = static_cast<int>(Ms / 1000 % 60);
  MSec = static_cast<int>(Ms % 1000);
}

// A result of 0 is ambiguous, since 1899-12-30 itself encodes to 0. Call TryEncodeDate where the
// two must be told apart.
TDateTime TPqDateFun::EncodeDate(int Year, int Month, int Day) {
  TDateTime r = 0;
  return TryEncodeDate(Year, Month, Day, r) ? r : 0;
}

TDateTime TPqDateFun::Now() {
  const QDateTime n = QDateTime::currentDateTime();
  const QDate d = n.date();
  const QTime t = n.time();
  TDateTime r = 0;
  TryEncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec(), r);
  return r;
}

QString TPqDateFun::DateTimeToStr(TDateTime Value) {
  int y, m, d, h, n, s, ms;
  DecodeDateTime(Value, y, m, d, h, n, s, ms);
  QString r = Pad(y, 4) + QLatin1Char('-') + Pad(m, 2) + QLatin1Char('-') + Pad(d, 2);
  if (h != 0 || n != 0 || s != 0 || ms != 0)
    r += QLatin1Char(' ') + Pad(h, 2) + QLatin1Char(':') + Pad(n, 2) + QLatin1Char(':') + Pad(s, 2);
  return r;
}

// Tries a date first, then a time alone; Result changes only on success. The back-reference in the
// date pattern demands the same separator twice, so 2024-05/17 is refused.
bool TPqDateFun::TryStrToDateTime(const QString& Text, TDateTime& Result) {
  static const QRegularExpression DateRe(QStringLiteral(
      R"(^\s*(\d{1,4})([-/.])(\d{1,2})\2(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
  static const QRegularExpression TimeRe(QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*$)"));
  QRegularExpressionMatch m = DateRe.match(Text);
  if (m.hasMatch()) {
    // Groups that took no part in the match give empty strings, which toInt reads as 0, so a
    // missing time means midnight. The pattern limits only digit counts; the encoder turns down
    // values such as month 13.
    return TryEncodeDateTime(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                             m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt(), 0, Result);
  }
  m = TimeRe.match(Text);
  if (!m.hasMatch()) return false;
  const int h = m.captured(1).toInt(), n = m.captured(2).toInt(), s = m.captured(3).toInt();
  if (h > 23 || n > 59 || s > 59) return false;
  // A time alone lies on day 0: 18:30 is 66600000 ms, about 0.7708.
  Result = ((h * 60.0 + n) * 60.0 + s) * 1000.0 / MSecsPerDay;
  return true;
}

// ---- options ----

TPqEditDateOptions::TPqEditDateOptions(TPqEditOwner* AOwner)
    : FOwner(AOwner), FMaxDate(TPqDateFun::EncodeDate(2999, 12, 31)),
      FMinDate(TPqDateFun::EncodeDate(1900, 1, 1)) {
  // ClampDate needs both bounds, which the initialisers have set by now.
  FSaveDateTime = ClampDate(TPqDateFun::Now());
}

TDateTime TPqEditDateOptions::ClampDate(TDateTime Value) const {
  if (Value < FMinDate) return FMinDate;
  if (Value > FMaxDate) return FMaxDate;
  return Value;
}

void TPqEditDateOptions::ShowInOwner() {
  if (FOwner && FOwner->TypedEditDataType() == pedtDate) FOwner->ShowTypedEditText(DateTimeToFormatStr());
}

// The owner stays as it was. The part list is not copied, because formatting the text rebuilds it
// from the new format.
void TPqEditDateOptions::Assign(const TPqEditDateOptions& Source) {
  if (&Source == this) return;
  FSaveDateTime = Source.FSaveDateTime;
  FFormat = Source.FFormat;
  FMaxDate = Source.FMaxDate;
  FMinDate = Source.FMinDate;
  if (FOwner) FOwner->ShowTypedEditText(DateTimeToFormatStr());
}

void TPqEditDateOptions::SetFormat(const QString& Value) {
  if (Value == FFormat) return;
  FFormat = Value;
  ShowInOwner();
}

// Ignores a maximum below the minimum, which keeps the two in order. To move the range entirely
// above the present maximum, set the maximum first; to move it below the present minimum, set the
// minimum first.
void TPqEditDateOptions::SetMaxDate(TDateTime Value) {
  if (Value == FMaxDate || Value < FMinDate) return;
  FMaxDate = Value;
  ClampSaved();
}

void TPqEditDateOptions::SetMinDate(TDateTime Value) {
  if (Value == FMinDate || Value > FMaxDate) return;
  FMinDate = Value;
  ClampSaved();
}

void TPqEditDateOptions::ClampSaved() {
  const TDateTime Clamped = ClampDate(FSaveDateTime);
  if (Clamped == FSaveDateTime) return;
  FSaveDateTime = Clamped;
  ShowInOwner();
}

// Cuts the format into runs of one letter and the literal text between them. The default
// yyyy-MM-dd gives five parts: year, dash, month, dash, day. Their values stay empty until
// FillParts or the text reader sets them.
void TPqEditDateOptions::ParseFormat() {
  FParseInfoArr.clear();
  const QString& f = FFormat;
  int i = 0;
  while (i < f.length()) {
    TPqParseDateInfo Part;
    const QChar c = f[i];
    if (IsFormatLetter(c)) {
      int j = i;
      while (j < f.length() && f[j] == c)
        ++j;
      const int Run = j - i;
      switch (c.unicode()) {
      case 'y':
        Part.FmtType = pdftYear;
        break;
      case 'M':
        Part.FmtType = pdftMonth;
        break;
      case 'd':
        Part.FmtType = pdftDay;
        break;
      case 'h':
        Part.FmtType = pdftHour12;
        break;
      case 'H':
        Part.FmtType = pdftHour24;
        break;
      case 'm':
        Part.FmtType = pdftMinute;
        break;
      case 's':
        Part.FmtType = pdftSecond;
        break;
      default:
        Part.FmtType = pdftNoon;
        break;
      }
      // Run lengths are reduced to the ones handled elsewhere: y becomes yy, three or more become
      // yyyy, and other letters keep one or two. Tests on the format's length rely on this.
      if (Part.FmtType == pdftYear)
        Part.Format = Run > 2 ? QStringLiteral("yyyy") : QStringLiteral("yy");
      else
        Part.Format = QString(Run == 1 ? 1 : 2, c);
      i = j;
    } else {
      int j = i;
      while (j < f.length() && !IsFormatLetter(f[j]))
        ++j;
      Part.FmtType = pdftSplitter;
      Part.Format = f.mid(i, j - i);
      i = j;
    }
    FParseInfoArr.push_back(Part);
  }
}

void TPqEditDateOptions::FillParts(TDateTime Value) {
  int y, mo, d, h, n, s, ms;
  TPqDateFun::DecodeDateTime(Value, y, mo, d, h, n, s, ms);
  for (TPqParseDateInfo& p : FParseInfoArr) {
    switch (p.FmtType) {
    case pdftYear:
      p.Value = FieldText(p, y);
      break;
    case pdftMonth:
      p.Value = FieldText(p, mo);
      break;
    case pdftDay:
      p.Value = FieldText(p, d);
      break;
    case pdftHour12:
    case pdftHour24:
      p.Value = FieldText(p, h);
      break;
    case pdftMinute:
      p.Value = FieldText(p, n);
      break;
    case pdftSecond:
      p.Value = FieldText(p, s);
      break;
    case pdftNoon:
      p.Value = QString(h > 12 ? QStringLiteral("p") : QStringLiteral("a"));
      if (p.Format.length() == 2) p.Value += QLatin1Char('m');
      break;
    case pdftSplitter:
      p.Value = p.Format;
      break;
    }
  }
}

QString TPqEditDateOptions::JoinParts() const {
  QString r;
  for (const TPqParseDateInfo& p : FParseInfoArr)
    r += p.Value;
  return r;
}

QString TPqEditDateOptions::DateTimeToFormatStr() {
  ParseFormat();
  FillParts(FSaveDateTime);
  return JoinParts();
}

// The first pass cuts the text into the parts, the second checks the pieces and collects the
// fields. AResultDate is written only on success, and the saved date is left for the caller to
// update.
bool TPqEditDateOptions::FormatStrToDateTime(const QString& AFormatText, TDateTime& AResultDate) {
  ParseFormat();
  const QString& t = AFormatText;
  int i = 0;
  for (TPqParseDateInfo& p : FParseInfoArr) {
    p.Value.clear();
    if (IsNumericPart(p.FmtType)) {
      // The limit does not depend on the format's length, so 12 is read whole under a one-letter
      // month. A non-digit ends a field early, so 2024-5-7 is also read under yyyy-MM-dd.
      const int MaxDigits = p.FmtType == pdftYear ? 4 : 2;
      while (i < t.length() && p.Value.length() < MaxDigits && IsDigit(t[i]))
        p.Value += t[i++];
    } else if (p.FmtType == pdftNoon) {
      while (i < t.length() && p.Value.length() < 2 && QStringLiteral("AMPamp").contains(t[i]))
        p.Value += t[i++];
    } else {
      for (QChar c : p.Format) {
        // A mismatch leaves the value short, which the second pass detects by comparing it with
        // the format.
        if (i >= t.length() || t[i].toLower() != c.toLower()) break;
        p.Value += t[i++];
      }
    }
  }

  int SavedY, SavedM, SavedD, h0, n0, s0, ms0;
  TPqDateFun::DecodeDateTime(FSaveDateTime, SavedY, SavedM, SavedD, h0, n0, s0, ms0);
  // -1 tells a date field absent from the format from one read as 0; time fields simply default to
  // 0. A field that occurs twice keeps the larger reading.
  int Y = -1, M = -1, D = -1, H = 0, N = 0, S = 0;
  int Noon = 0; // 0 none, 1 morning, 2 afternoon
  for (const TPqParseDateInfo& p : FParseInfoArr) {
    if (IsNumericPart(p.FmtType)) {
      // Padding turns a field without digits into 0. That is a valid hour, minute or second, but
      // an empty month or day makes the encoder fail.
      const QString Digits = p.Value.rightJustified(p.Format.length(), QLatin1Char('0'));
      bool Ok = false;
      int v = Digits.toInt(&Ok);
      if (!Ok) return false;
      switch (p.FmtType) {
      case pdftYear:
        // A two-digit year belongs to the century of the date being edited.
        if (p.Format.length() == 2) v += SavedY / 100 * 100;
        Y = std::max(Y, v);
        break;
      case pdftMonth:
        M = std::max(M, v);
        break;
      case pdftDay:
        D = std::max(D, v);
        break;
      case pdftHour12:
      case pdftHour24:
        H = std::max(H, v);
        break;
      case pdftMinute:
        N = std::max(N, v);
        break;
      default:
        S = std::max(S, v);
        break;
      }
    } else if (p.FmtType == pdftNoon) {
      const QString v = p.Value.toUpper();
      const bool Ok = p.Format.length() == 1 ? (v == QLatin1String("A") || v == QLatin1String("P"))
                                             : (v == QLatin1String("AM") || v == QLatin1String("PM"));
      if (!Ok) return false;
      Noon = v.startsWith(QLatin1Char('A')) ? 1 : 2;
    } else if (p.Value.compare(p.Format, Qt::CaseInsensitive) != 0) {
      return false;
    }
  }
  // A format without a year, month or day keeps those of the date being edited.
  if (Y < 0) Y = SavedY;
  if (M < 0) M = SavedM;
  // The kept day is cut to the month's length: with 31 January saved and the format yyyy-MM, the
  // text 2023-02 gives 28 February instead of failing.
  if (D < 0) D = std::min(SavedD, TPqDateFun::DaysInMonth(Y, M));
  if (Noon == 2 && H < 12) H += 12;
  return TPqDateFun::TryEncodeDateTime(Y, M, D, H, N, S, 0, AResultDate);
}

void TPqEditDateOptions::KeyDownModifyDateTime(Word& AKey, unsigned) {
  if (AKey == 46) AKey = 0; // a date text never loses characters
}

// The caret picks a part, the key changes one field, and the text is rebuilt from the resulting
// date. A return of false means that text, caret and saved date are unchanged.
bool TPqEditDateOptions::KeyPressModifyDateTime(QChar& AKey, QString& AText, int& AStartSel, int AEndSel) {
  ParseFormat();
  FillParts(FSaveDateTime);
  int Y, M, D, H, N, S, MS;
  TPqDateFun::DecodeDateTime(FSaveDateTime, Y, M, D, H, N, S, MS);

  // Offsets of the parts in the text. For 2024-05-17 they are 0, 4, 5, 7 and 8; caret 5 is on the
  // first month digit, while caret 10 is on no part and sets After.
  std::vector<int> Starts;
  int Total = 0;
  for (const TPqParseDateInfo& p : FParseInfoArr) {
    Starts.push_back(Total);
    Total += p.Value.length();
  }
  const int Caret = std::max(0, AStartSel);
  int Idx = -1, Off = 0;
  for (size_t i = 0; i < FParseInfoArr.size(); ++i) {
    if (Caret >= Starts[i] && Caret < Starts[i] + FParseInfoArr[i].Value.length()) {
      Idx = static_cast<int>(i);
      Off = Caret - Starts[i];
      break;
    }
  }
  const bool After = Idx < 0;
  int NewCaret = Caret;
  const ushort k = AKey.unicode();

  if (k == 8) {
    // Only the text is emptied here; the saved date keeps its value.
    if (AStartSel <= 0 && AEndSel >= AText.length() && FOwner && FOwner->TypedEditAllowsNull()) {
      AText.clear();
      AStartSel = 0;
      return true;
    }
    if (FParseInfoArr.empty()) return false;
    int pi = Idx, po = Off;
    if (After) {
      pi = static_cast<int>(FParseInfoArr.size()) - 1;
      po = FParseInfoArr[pi].Value.length();
    }
    // Backspace moves the caret and keeps the digits. In 2024-05-17 it goes from 5 to 4, in front
    // of the dash, and from there to 3.
    if (FParseInfoArr[pi].FmtType == pdftSplitter)
      NewCaret = po > 0 ? Starts[pi] : std::max(0, Starts[pi] - 1);
    else if (po == 0 && pi > 0 && FParseInfoArr[pi - 1].FmtType == pdftSplitter)
      NewCaret = Starts[pi - 1];
    else
      NewCaret = std::max(0, Starts[pi] + po - 1);
  } else if (k >= '0' && k <= '9') {
    if (After) return false;
    const TPqParseDateInfo& p = FParseInfoArr[Idx];
    const int Digit = k - '0';
    if (p.FmtType == pdftNoon) return false;
    if (p.FmtType == pdftSplitter) {
      NewCaret = Starts[Idx] + p.Value.length();
    } else if (p.FmtType == pdftYear) {
      QString t = p.Value;
      t[Off] = AKey;
      int v = t.toInt();
      if (p.Format.length() == 2) v += Y / 100 * 100;
      if (v <= 0) return false;
      Y = v;
      // Changing 2024-02-29 to 2023 would leave a day the encoder refuses, so the day drops to 28.
      D = std::min(D, TPqDateFun::DaysInMonth(Y, M));
      NewCaret = Caret + 1;
    } else {
      const QString& t = p.Value;
      // A one-character field can grow, so the digit goes in front: 1 typed on month 2 gives 12.
      // In a two-character field it replaces the character under the caret.
      QString nt;
      if (t.length() == 1)
        nt = Off == 0 ? QString(AKey) + t : t + AKey;
      else {
        nt = t;
        nt[Off] = AKey;
      }
      int v = nt.toInt();
      int Max = 59;
      switch (p.FmtType) {
      case pdftMonth:
        Max = 12;
        break;
      case pdftDay:
        Max = TPqDateFun::DaysInMonth(Y, M);
        break;
      case pdftHour12:
      case pdftHour24:
        Max = 23;
        break;
      default:
        break;
      }
      bool Restart = false;
      // Too large a value starts the field afresh with the typed digit: 5 on the first digit of
      // month 12 would give 52, so the month becomes 5.
      if (v > Max) {
        v = Digit;
        Restart = true;
      }
      if ((p.FmtType == pdftMonth || p.FmtType == pdftDay) && v == 0) return false;
      switch (p.FmtType) {
      case pdftMonth:
        M = v;
        D = std::min(D, TPqDateFun::DaysInMonth(Y, M));
        break;
      case pdftDay:
        D = v;
        break;
      case pdftHour12:
      case pdftHour24:
        H = v;
        break;
      case pdftMinute:
        N = v;
        break;
      default:
        S = v;
        break;
      }
      NewCaret = Caret + 1;
      if (t.length() == 2 && FieldText(p, v).length() == 1 && Off != 1) NewCaret = Starts[Idx] + 1;
      // After a restart on the first digit, a two-letter field is complete (05), so the caret also
      // skips its second digit.
      if (Restart && Off == 0 && p.Format.length() == 2) ++NewCaret;
    }
  } else {
    if (After) return false;
    const TPqParseDateInfo& p = FParseInfoArr[Idx];
    if (p.FmtType == pdftNoon) {
      const QChar u = AKey.toUpper();
      if (Off == 0 && (u == QLatin1Char('A') || u == QLatin1Char('P'))) {
        // The letter and the saved hour go together, so the next key shows what was typed.
        if (u == QLatin1Char('P') && H < 12) H += 12;
        if (u == QLatin1Char('A') && H > 12) H -= 12;
        NewCaret = Caret + 1;
      } else if (Off == 1 && u == QLatin1Char('M')) {
        NewCaret = Caret + 1;
      }
    } else if (p.FmtType == pdftSplitter) {
      // Any key that reaches this point steps over the separator, not just the separator's own
      // character.
      NewCaret = Starts[Idx] + p.Value.length();
    } else {
      return false;
    }
  }

  // Common end: compose the new date and keep it inside the range.
  TDateTime NewDate = 0;
  if (!TPqDateFun::TryEncodeDateTime(Y, M, D, H, N, S, MS, NewDate)) return false;
  if (NewDate < FMinDate || NewDate > FMaxDate) {
    // An out-of-range date is replaced by the nearer bound, not refused. NewCaret was worked out
    // for the other date, so the caret just advances by one.
    FSaveDateTime = NewDate < FMinDate ? FMinDate : FMaxDate;
    AText = DateTimeToFormatStr();
    AStartSel = std::min(Caret + 1, static_cast<int>(AText.length()));
    return true;
  }
  FSaveDateTime = NewDate;
  FillParts(NewDate);
  AText = JoinParts();
  AStartSel = std::clamp(NewCaret, 0, static_cast<int>(AText.length()));
  return true;
}

// Tries a replacement without changing the text and hands the date back in ASaveDate. If nothing
// would remain and the owner permits null, it succeeds without writing ASaveDate, so the caller
// must recognise that case.
bool TPqEditDateOptions::UpdateModifyDateTime(const QString& AText, const QString& AReplaceValue,
                                              int& AStartSel, int AEndSel, TDateTime& ASaveDate) {
  const int Start = std::clamp(AStartSel, 0, static_cast<int>(AText.length()));
  const int End = std::clamp(AEndSel, Start, static_cast<int>(AText.length()));
  const QString Candidate = AText.left(Start) + AReplaceValue + AText.mid(End);
  if (Candidate.isEmpty() && FOwner && FOwner->TypedEditAllowsNull()) {
    AStartSel = 0;
    return true;
  }
  if (!FormatStrToDateTime(Candidate, ASaveDate)) return false;
  AStartSel = Start + AReplaceValue.length();
  return true;
}
