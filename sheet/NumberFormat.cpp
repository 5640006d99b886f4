// Number format codes: sections, digit placeholders, thousands, percent, scientific, dates.
#include "sheet/NumberFormat.h"
#include <QDate>
#include <QStringList>
#include <cmath>

namespace {

// Splits a code into its ';' sections, leaving quoted texts, escapes and brackets alone.
QStringList Sections(const QString& F) {
  QStringList out;
  QString cur;
  bool quote = false, bracket = false;
  for (qsizetype i = 0; i < F.size(); ++i) {
    QChar c = F[i];
    if (quote) {
      if (c == u'"') quote = false;
    } else if (bracket) {
      if (c == u']') bracket = false;
    } else if (c == u'"') {
      quote = true;
    } else if (c == u'[') {
      bracket = true;
    } else if (c == u'\\' && i + 1 < F.size()) {
      // The backslash is kept along with the character it protects, because Tokens has yet to see
      // the escape; a ';' after it does not split the code.
      cur += c;
      c = F[++i];
    } else if (c == u';') {
      out << cur;
      cur.clear();
      continue;
    }
    cur += c;
  }
  // The last section is added even when it is empty, so the list has at least one entry and
  // callers may take secs[0] unchecked.
  out << cur;
  return out;
}

// One piece of a section: a literal text or a format character.
struct TToken {
  // The flag keeps a quoted "0" apart from the placeholder 0. A code token is a single character,
  // except for a bracketed time code such as [h], which stays whole.
  bool Literal;
  QString Text;
};

// Cuts a section into literals and code characters; colours and locales in brackets are dropped,
// a currency symbol in [$sym-lcid] is kept, [h] [m] [s] stay as codes.
std::vector<TToken> Tokens(const QString& S) {
  std::vector<TToken> t;
  for (qsizetype i = 0; i < S.size(); ++i) {
    QChar c = S[i];
    if (c == u'"') {
      qsizetype j = S.indexOf(u'"', i + 1);
      // A quote left open takes the rest of the section as its text.
      if (j < 0) j = S.size();
      t.push_back({true, S.mid(i + 1, j - i - 1)});
      i = j;
    } else if (c == u'\\' && i + 1 < S.size()) {
      t.push_back({true, QString(S[++i])});
    } else if (c == u'_' && i + 1 < S.size()) {
      // An underscore asks for a gap as wide as the character after it; in plain text one space
      // stands for it, so "0_)" shows 5 as "5 ".
      t.push_back({true, QStringLiteral(" ")});
      ++i;
    } else if (c == u'*' && i + 1 < S.size()) {
      ++i; // fill character: a shown text has no column to fill
    } else if (c == u'[') {
      qsizetype j = S.indexOf(u']', i + 1);
      if (j < 0) j = S.size();
      QString in = S.mid(i + 1, j - i - 1);
      if (in.startsWith(u'$')) {
        // [$EUR-407] yields the literal EUR, while [$-407] names only a locale and yields no
        // token.
        QString sym = in.mid(1).section(u'-', 0, 0);
        if (!sym.isEmpty()) t.push_back({true, sym});
      } else if (!in.isEmpty() && QStringLiteral("hHmMsS").contains(in[0])) {
        t.push_back({false, QLatin1Char('[') + in.toLower() + QLatin1Char(']')});
      }
      i = j;
    } else {
      t.push_back({false, QString(c)});
    }
  }
  return t;
}

// One date or time letter outside literals makes the whole section a date, which is why
// FormatNumber asks this before it tries digits. Code tokens are never empty, so reading Text[0]
// is valid.
bool IsDateCode(const std::vector<TToken>& T) {
  for (const TToken& t : T)
    if (!t.Literal) {
      QChar c = t.Text[0].toLower();
      if (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's' || c == u'[') return true;
      if (c == u'e' && t.Text.size() == 1) continue;
    }
  return false;
}

// The width is a minimum: Pad(7, 2) gives "07" and Pad(123, 2) gives "123".
QString Pad(long long v, int width) {
  return QString::number(v).rightJustified(width, u'0');
}

// Works in three steps: the serial is split into a calendar day and whole seconds, the tokens are
// gathered into runs of one letter, and each run is written out. A serial outside the range is
// shown as a General number instead.
QString FormatDate(double V, const std::vector<TToken>& T, bool Date1904) {
  if (!std::isfinite(V) || V < 0 || V > 2958465.99999) return FormatGeneral(V);
  long long day = static_cast<long long>(std::floor(V));
  double frac = V - static_cast<double>(day);
  // Seconds rounded; a tenth is kept when the code shows one.
  long long secs = std::llround(frac * 86400.0);
  // Rounding can reach a full day: 0.999999 gives 86399.91 seconds, rounded to 86400. Without the
  // carry the hour would be 24; with it the value shows as midnight of the next day.
  if (secs >= 86400) {
    secs -= 86400;
    ++day;
  }
  QDate d;
  if (Date1904) {
    // Serial 0 is 1 January 1904 here, with no phantom day to allow for.
    d = QDate(1904, 1, 1).addDays(day);
  } else if (day >= 61) {
    // Serial 61 is 1 March 1900 from this base. The base is one day earlier than the one below
    // because it absorbs the phantom day.
    d = QDate(1899, 12, 30).addDays(day);
  } else {
    // Before March 1900 the serials count from 31 December 1899 and 60 is the phantom 29 February.
    d = QDate(1899, 12, 31).addDays(day);
  }
  int Y = d.year(), M = d.month(), D = d.day();
  // QDate cannot hold 29 February 1900 or a day 0, so these two serials replace the numbers taken
  // from d. A bare time such as 0.5 therefore has the date 0 January 1900.
  if (!Date1904 && day == 60) {
    Y = 1900;
    M = 2;
    D = 29;
  } else if (!Date1904 && day == 0) {
    Y = 1900;
    M = 1;
    D = 0;
  }
  const int hh = static_cast<int>(secs / 3600), mi = static_cast<int>(secs / 60 % 60),
            ss = static_cast<int>(secs % 60);
  bool ampm = false;
  for (const TToken& t : T)
    if (!t.Literal && (t.Text == u"A" || t.Text == u"a")) ampm = true;

  // Group runs of the same code letter.
  struct Run {
    // C is the code letter and N how often it repeats, so "yyyy" is one run with C 'y' and N 4. A
    // null C marks text to copy or a bracketed time code held in Text.
    QChar C;
    int N;
    bool Literal;
    QString Text;
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < T.size(); ++i) {
    const TToken& t = T[i];
    if (t.Literal || t.Text.size() > 1) {
      runs.push_back({QChar(), 0, t.Literal, t.Text});
      continue;
    }
    QChar c = t.Text[0].toLower();
    if ((c == u'a') && i + 4 < T.size() + 1) {
      // AM/PM or A/P
      QString rest;
      for (size_t j = i; j < T.size() && j < i + 5 && !T[j].Literal; ++j)
        rest += T[j].Text;
      if (rest.startsWith(QStringLiteral("AM/PM"), Qt::CaseInsensitive)) {
        runs.push_back({u'p', 5, false, QString()});
        // Together with the loop's own step this passes the five tokens of the marker, so its M is
        // not taken for a month or minute.
        i += 4;
        continue;
      }
      if (rest.startsWith(QStringLiteral("A/P"), Qt::CaseInsensitive)) {
        runs.push_back({u'p', 3, false, QString()});
        i += 2;
        continue;
      }
    }
    if (QStringLiteral("ymdhse0").contains(c) && !runs.empty() && !runs.back().Literal &&
        runs.back().C == c) {
      ++runs.back().N;
    } else if (QStringLiteral("ymdhs").contains(c)) {
      runs.push_back({c, 1, false, QString()});
    } else if (c == u'0' && !runs.empty() && !runs.back().Literal && runs.back().Text == u".") {
      runs.push_back({u'0', 1, false, QString()});
    } else {
      // Separators such as '-' and ':' become literal runs, which the search for a minute's
      // neighbours below passes over.
      runs.push_back({QChar(), 0, true, t.Text});
    }
  }
  // A stray letter A is not enough for the twelve-hour clock; a marker must have been recognised
  // as a 'p' run.
  if (ampm) {
    bool hasPm = false;
    for (const Run& r : runs)
      hasPm |= r.C == u'p';
    ampm = hasPm;
  }
  QString out;
  for (size_t i = 0; i < runs.size(); ++i) {
    const Run& r = runs[i];
    // Bracketed codes count the whole elapsed time instead of wrapping at a day or an hour: 1.5
    // gives 36 under [h], 2160 under [m] and 129600 under [s].
    if (r.Literal || r.C.isNull()) {
      if (r.Text == u"[h]")
        out += QString::number(day * 24 + hh);
      else if (r.Text == u"[hh]")
        out += Pad(day * 24 + hh, 2);
      else if (r.Text == u"[m]" || r.Text == u"[mm]")
        out += Pad((day * 24 + hh) * 60 + mi, r.Text.size() - 2);
      else if (r.Text == u"[s]" || r.Text == u"[ss]")
        out += Pad(((day * 24 + hh) * 60 + mi) * 60 + ss, r.Text.size() - 2);
      else
        out += r.Text;
      continue;
    }
    switch (r.C.unicode()) {
    case u'y':
      out += r.N <= 2 ? Pad(Y % 100, 2) : Pad(Y, 4);
      break;
    case u'd':
      // One or two letters give the number, three the short weekday name and more the full name.
      // The C locale keeps names in English whatever the system's language is.
      if (r.N <= 2)
        out += Pad(D, r.N);
      else
        out += r.N == 3 ? QLocale::c().dayName(d.dayOfWeek(), QLocale::ShortFormat)
                        : QLocale::c().dayName(d.dayOfWeek());
      break;
    case u'm': {
      // Minutes after an hour or before a second; a month otherwise.
      bool minute = false;
      // Only the nearest letter run on each side counts, the one before being asked first. In
      // "yyyy-mm-dd h:mm" the first mm stands between y and d and is the month, while the second
      // follows h and is minutes. In "mm:ss" the s after it decides.
      for (size_t j = i; j-- > 0;)
        if (!runs[j].Literal && !runs[j].C.isNull()) {
          minute = runs[j].C == u'h';
          break;
        }
      for (size_t j = i + 1; j < runs.size() && !minute; ++j)
        if (!runs[j].Literal && !runs[j].C.isNull()) {
          minute = runs[j].C == u's';
          break;
        }
      if (minute && r.N <= 2)
        out += Pad(mi, r.N);
      else if (r.N <= 2)
        out += Pad(M, r.N);
      else if (r.N == 3)
        out += QLocale::c().monthName(M, QLocale::ShortFormat);
      else if (r.N == 5)
        out += QLocale::c().monthName(M).left(1);
      else
        out += QLocale::c().monthName(M);
      break;
    }
    case u'h': {
      // On the twelve-hour clock hours 0 and 12 both show as 12, and 15 shows as 3.
      int h = ampm ? (hh % 12 == 0 ? 12 : hh % 12) : hh;
      out += Pad(h, std::min(r.N, 2));
      break;
    }
    case u's':
      out += Pad(ss, std::min(r.N, 2));
      break;
    case u'0': {
      // Fractions of a second after "ss.": tenths and more.
      double f = frac * 86400.0 - std::floor(frac * 86400.0);
      out += Pad(std::llround(f * std::pow(10, r.N)) % static_cast<long long>(std::pow(10, r.N)), r.N);
      break;
    }
    case u'p':
      if (r.N == 5)
        out += hh < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
      else
        out += hh < 12 ? QStringLiteral("A") : QStringLiteral("P");
      break;
    default:
      break;
    }
  }
  return out;
}

QString Group(const QString& digits) {
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    // A comma goes where the digits still to come are a multiple of three: for 1234567 that is
    // before positions 1 and 4, giving 1,234,567.
    if (i > 0 && (n - i) % 3 == 0) out += u',';
    out += digits[i];
  }
  return out;
}

bool IsPlaceholder(const TToken& t) {
  return !t.Literal && (t.Text == u"0" || t.Text == u"#" || t.Text == u"?");
}

// Scales the value by the code's percents and commas, rounds it to the decimals the code offers,
// then puts the digits into the placeholders. The result carries no minus sign for V; FormatNumber
// adds it when the section does not show one itself.
QString FormatDigits(double V, const std::vector<TToken>& T) {
  // Where the number stands: from the first to the last placeholder (with '.', ',' between).
  int first = -1, last = -1, point = -1, exp = -1, percent = 0;
  for (size_t i = 0; i < T.size(); ++i) {
    const TToken& t = T[i];
    if (IsPlaceholder(t)) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
    } else if (!t.Literal && t.Text == u"%") {
      ++percent;
    } else if (!t.Literal && t.Text == u"." && point < 0 && exp < 0) {
      point = static_cast<int>(i);
    } else if (!t.Literal && (t.Text == u"E" || t.Text == u"e") && first >= 0 && exp < 0 &&
               i + 1 < T.size() && (T[i + 1].Text == u"+" || T[i + 1].Text == u"-")) {
      exp = static_cast<int>(i);
    }
  }
  // Each percent sign multiplies by 100, and the sign itself is copied out later: 0.25 under "0%"
  // gives 25%.
  for (int p = 0; p < percent; ++p)
    V *= 100;
  // Without a placeholder the number has no place to stand, so only the section's text is shown.
  if (first < 0) {
    QString out;
    for (const TToken& t : T)
      out += t.Text;
    return out;
  }
  // The exponent's own zeros must not count as decimals. In "0.00E+00" the point is token 1 and
  // the E token 4, so the integer part ends at 1 and the decimals at 4, although the last
  // placeholder is token 7.
  const int intEnd = point >= 0 ? point : (exp >= 0 ? exp : last + 1);
  const int fracEnd = exp >= 0 ? exp : last + 1;
  bool grouping = false;
  int scale = 0;
  std::vector<int> intSlots; // token indexes of the integer placeholders
  for (int i = first; i < intEnd; ++i) {
    if (IsPlaceholder(T[static_cast<size_t>(i)]))
      intSlots.push_back(i);
    else if (!T[static_cast<size_t>(i)].Literal && T[static_cast<size_t>(i)].Text == u",") {
      // A comma with an integer placeholder still to its right asks for thousands groups; one
      // without divides by a thousand, so 1500 under "0,.0" shows as 1.5.
      bool digitAfter = false;
      for (int j = i + 1; j < intEnd; ++j)
        digitAfter |= IsPlaceholder(T[static_cast<size_t>(j)]);
      if (digitAfter)
        grouping = true;
      else
        ++scale;
    }
  }
  // Commas right after the last placeholder divide by a thousand each.
  for (int i = last + 1; i < static_cast<int>(T.size()) && !T[static_cast<size_t>(i)].Literal &&
                         T[static_cast<size_t>(i)].Text == u",";
       ++i)
    ++scale;
  // Scaling comes before rounding, so that the decimals are cut from the scaled value: 1234567
  // under "#,##0," becomes 1234.567 and shows as 1,235.
  for (int s = 0; s < scale; ++s)
    V /= 1000;
  // maxFrac is the number of decimals to round to, minFrac the number kept even when they are
  // zero. "0.0#" has 2 and 1, so 2.5 is first written as 2.50 and then cut to 2.5.
  int minFrac = 0, maxFrac = 0;
  if (point >= 0)
    for (int i = point + 1; i < fracEnd; ++i)
      if (IsPlaceholder(T[static_cast<size_t>(i)])) {
        ++maxFrac;
        if (T[static_cast<size_t>(i)].Text == u"0") minFrac = maxFrac;
      }
  int exponent = 0;
  QString expText;
  // Zero is left out because it has no logarithm; its exponent stays 0. For 0.00123 the floor of
  // -2.91 is -3, so under "0.00E+00" it shows as 1.23E-03.
  if (exp >= 0 && V != 0) {
    int intDigits = std::max<int>(1, static_cast<int>(intSlots.size()));
    exponent = static_cast<int>(std::floor(std::log10(std::fabs(V))));
    // Engineering steps when the integer part has several places ("##0.0E+0").
    if (intDigits > 1)
      exponent = static_cast<int>(std::floor(static_cast<double>(exponent) / intDigits)) * intDigits;
    else
      exponent -= 0;
    V /= std::pow(10.0, exponent);
  }
  if (exp >= 0) {
    int expDigits = 0;
    for (int i = exp + 2; i < static_cast<int>(T.size()) && IsPlaceholder(T[static_cast<size_t>(i)]); ++i)
      ++expDigits;
    // A negative exponent shows its sign under both E+ and E-; a positive one shows a plus only
    // under E+.
    QString sign = exponent < 0
                       ? QStringLiteral("-")
                       : (T[static_cast<size_t>(exp) + 1].Text == u"+" ? QStringLiteral("+") : QString());
    expText =
        T[static_cast<size_t>(exp)].Text.toUpper() + sign + Pad(std::abs(exponent), std::max(1, expDigits));
  }
  V = std::fabs(V);
  QString fixed = QString::number(V, 'f', maxFrac);
  QString intPart = fixed.section(u'.', 0, 0), fracPart = maxFrac > 0 ? fixed.section(u'.', 1, 1) : QString();
  while (fracPart.size() > minFrac && fracPart.endsWith(u'0'))
    fracPart.chop(1);
  // A lone zero is not a digit to place; only a 0 placeholder brings it back. So 0.5 shows as .5
  // under "#.0" and as 0.5 under "0.0".
  if (intPart == u"0") intPart.clear();

  // Integer digits fill the placeholders from the right; the leftmost takes what is left over.
  QString intText;
  if (grouping) {
    // The zeros of the code set the least number of digits before grouping: 7 under "0,000" is
    // padded to 0007 and grouped as 0,007.
    int zeros = 0;
    for (int s : intSlots)
      zeros += T[static_cast<size_t>(s)].Text == u"0";
    QString digits = intPart.rightJustified(zeros, u'0');
    intText = Group(digits);
  }
  QString out;
  for (int i = 0; i < first; ++i)
    out += T[static_cast<size_t>(i)].Text;
  if (grouping) {
    out += intText;
  } else {
    // One piece per token lets the digits be dealt from the right while literals keep their
    // places: 5551234 under "000-0000" gives 555-1234. di counts the digits not yet dealt, and the
    // leftmost placeholder takes what remains, so 1234 under "00" still shows whole.
    std::vector<QString> pieces(static_cast<size_t>(intEnd - first));
    qsizetype di = intPart.size();
    for (int i = intEnd - 1; i >= first; --i) {
      const TToken& t = T[static_cast<size_t>(i)];
      QString& p = pieces[static_cast<size_t>(i - first)];
      if (!IsPlaceholder(t)) {
        if (t.Literal || t.Text != u",") p = t.Text;
        continue;
      }
      const bool leftmost = !intSlots.empty() && i == intSlots.front();
      // Once the digits run out, a 0 shows a zero, a ? a space and a # nothing: 7 gives "07" under
      // "00", " 7" under "?0" and "7" under "#0".
      if (di > 0) {
        p = leftmost ? intPart.left(di) : QString(intPart[di - 1]);
        di = leftmost ? 0 : di - 1;
      } else if (t.Text == u"0") {
        p = QStringLiteral("0");
      } else if (t.Text == u"?") {
        p = QStringLiteral(" ");
      }
    }
    for (const QString& p : pieces)
      out += p;
  }
  // The point is shown even when the decimals have been trimmed away: 5 under "0.##" gives "5.".
  if (point >= 0) {
    if (maxFrac > 0 || true) out += u'.';
    int fi = 0;
    for (int i = point + 1; i < fracEnd; ++i) {
      const TToken& t = T[static_cast<size_t>(i)];
      if (!IsPlaceholder(t)) {
        if (t.Literal || (t.Text != u"," && t.Text != u"%"))
          out += t.Text;
        else if (t.Text == u"%")
          out += t.Text;
        continue;
      }
      // The digits can run out only at a trailing # or ?, since trimming stopped at the last 0
      // placeholder.
      if (fi < fracPart.size())
        out += fracPart[fi];
      else if (t.Text == u"?")
        out += u' ';
      ++fi;
    }
  }
  if (exp >= 0) {
    out += expText;
    // The exponent's placeholders are already filled in expText, so they are skipped and only the
    // text after them is copied.
    int i = exp + 2;
    while (i < static_cast<int>(T.size()) && IsPlaceholder(T[static_cast<size_t>(i)]))
      ++i;
    for (; i < static_cast<int>(T.size()); ++i)
      out += T[static_cast<size_t>(i)].Text;
  } else {
    for (int i = last + 1; i < static_cast<int>(T.size()); ++i) {
      const TToken& t = T[static_cast<size_t>(i)];
      // Trailing commas have done their work as divisors and are not shown.
      if (!t.Literal && t.Text == u",") continue;
      out += t.Text;
    }
  }
  return out;
}

bool IsGeneral(const QString& S) {
  return S.trimmed().compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString FormatGeneral(double V) {
  if (!std::isfinite(V)) return QStringLiteral("#NUM!");
  // Whole numbers below 1e11 are written out in full. The rest gets eleven significant digits,
  // which also hides binary noise: 0.1 + 0.2 shows as 0.3.
  if (V == std::floor(V) && std::fabs(V) < 1e11) return QString::number(static_cast<long long>(V));
  QString s = QString::number(V, 'g', 11);
  if (s.contains(u'e')) {
    // 1.2345678901e+11 -> 1.2345678901E+11, exponent with at least two digits.
    qsizetype e = s.indexOf(u'e');
    QString mant = s.left(e), ex = s.mid(e + 1);
    QChar sign = ex[0];
    QString digits = ex.mid(1);
    while (digits.size() > 2 && digits.startsWith(u'0'))
      digits.remove(0, 1);
    s = mant + u'E' + sign + digits.rightJustified(2, u'0');
  }
  return s;
}

// Only the first section decides, so a date code in a later section does not make the format a
// date format.
bool IsDateFormat(const QString& Format) {
  const QStringList secs = Sections(Format);
  return !IsGeneral(secs[0]) && IsDateCode(Tokens(secs[0]));
}

QString FormatNumber(double V, const QString& Format, bool Date1904) {
  if (Format.isEmpty() || IsGeneral(Format)) return FormatGeneral(V);
  if (!std::isfinite(V)) return QStringLiteral("#NUM!");
  QStringList secs = Sections(Format);
  // A text section does not show numbers.
  if (secs.size() == 1 && secs[0].contains(u'@') && !secs[0].contains(u'0') && !secs[0].contains(u'#'))
    return FormatText(FormatGeneral(V), Format);
  QString sec = secs[0];
  bool minus = V < 0;
  // A section for negatives shows the sign in its own way, so it gets the value without its minus:
  // -5 under "0;(0)" gives (5). With a single section the minus is remembered and put in front at
  // the end.
  if (V < 0 && secs.size() >= 2) {
    sec = secs[1];
    V = -V;
    minus = false;
  } else if (V == 0 && secs.size() >= 3) {
    sec = secs[2];
  }
  if (IsGeneral(sec)) return (minus ? QStringLiteral("-") : QString()) + FormatGeneral(std::fabs(V));
  const std::vector<TToken> t = Tokens(sec);
  // Dates return before the minus is added; a serial that is still negative comes back from
  // FormatDate as a General number with its own sign.
  if (IsDateCode(t)) return FormatDate(V, t, Date1904);
  QString s = FormatDigits(V, t);
  if (minus) {
    // "-0" is not shown when rounding took the number to zero.
    bool nonZero = false;
    // -0.4 under "0" is rounded to "0" and stays without a sign, while under "0.0" it shows as
    // -0.4.
    for (QChar c : s)
      nonZero |= c.isDigit() && c != u'0';
    if (nonZero) s.prepend(u'-');
  }
  return s;
}

QString FormatText(const QString& T, const QString& Format) {
  if (Format.isEmpty() || !Format.contains(u'@')) return T;
  QStringList secs = Sections(Format);
  // Text uses the fourth section, or the first when there are fewer than four; if that one has no
  // @, the text is shown unchanged.
  QString sec = secs.size() >= 4 ? secs[3] : secs[0];
  if (!sec.contains(u'@')) return T;
  QString out;
  for (const TToken& t : Tokens(sec))
    out += !t.Literal && t.Text == u"@" ? T : t.Text;
  return out;
}

QString BuiltinNumberFormat(int Id) {
  switch (Id) {
  case 0:
    return QStringLiteral("General");
  case 1:
    return QStringLiteral("0");
  case 2:
    return QStringLiteral("0.00");
  case 3:
    return QStringLiteral("#,##0");
  case 4:
    return QStringLiteral("#,##0.00");
  case 5:
    // The _) leaves a space where a negative has its closing bracket, so the digits line up in a
    // column: 1234 gives "$1,234 " and -1234 gives "($1,234)".
    return QStringLiteral("\"$\"#,##0_);(\"$\"#,##0)");
  case 6:
    return QStringLiteral("\"$\"#,##0_);[Red](\"$\"#,##0)");
  case 7:
    return QStringLiteral("\"$\"#,##0.00_);(\"$\"#,##0.00)");
  case 8:
    return QStringLiteral("\"$\"#,##0.00_);[Red](\"$\"#,##0.00)");
  case 9:
    return QStringLiteral("0%");
  case 10:
    return QStringLiteral("0.00%");
  case 11:
    return QStringLiteral("0.00E+00");
  case 12:
    return QStringLiteral("# ?/?");
  case 13:
    return QStringLiteral("# ?\?/?\?");
  case 14:
    return QStringLiteral("yyyy-mm-dd");
  case 15:
    return QStringLiteral("d-mmm-yy");
  case 16:
    return QStringLiteral("d-mmm");
  case 17:
    return QStringLiteral("mmm-yy");
  case 18:
    return QStringLiteral("h:mm AM/PM");
  case 19:
    return QStringLiteral("h:mm:ss AM/PM");
  case 20:
    return QStringLiteral("h:mm");
  case 21:
    return QStringLiteral("h:mm:ss");
  case 22:
    return QStringLiteral("yyyy-mm-dd h:mm");
  case 37:
    return QStringLiteral("#,##0 ;(#,##0)");
  case 38:
    return QStringLiteral("#,##0 ;[Red](#,##0)");
  case 39:
    return QStringLiteral("#,##0.00;(#,##0.00)");
  case 40:
    return QStringLiteral("#,##0.00;[Red](#,##0.00)");
  case 45:
    return QStringLiteral("mm:ss");
  case 46:
    // Here mm means minutes because of the ss after it; the search in FormatDate passes over the
    // bracketed hour. 1.5 shows as 36:00:00.
    return QStringLiteral("[h]:mm:ss");
  case 47:
    return QStringLiteral("mm:ss.0");
  case 48:
    return QStringLiteral("##0.0E+0");
  case 49:
    return QStringLiteral("@");
  default:
    // An unknown id gives a null string, which FormatNumber shows as General and FormatText as the
    // plain text.
    return QString();
  }
}
