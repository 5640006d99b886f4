#include "document/text/CharLayout.h"

#include "base/PqIni.h"
#include "base/PqSysUtils.h"

#include <algorithm>
#include <cmath>

const TColor ZipPanelColors[56] = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x000080, 0x008000,
    0x800000, 0x008080, 0x800080, 0x808000, 0xC0C0C0, 0x808080, 0xFF9999, 0x663399, 0xCCFFFF, 0xFFFFCC,
    0x660066, 0x8080FF, 0xCC6600, 0xFFCCCC, 0x800000, 0xFF00FF, 0x00FFFF, 0xFFFF00, 0x800080, 0x000080,
    0x808000, 0xFF0000, 0xFFCC00, 0xFFFFCC, 0xCCFFCC, 0x99FFFF, 0xFFCC99, 0xCC99FF, 0xFF99CC, 0x99CCFF,
    0xFF6633, 0xCCCC33, 0x00CC99, 0x00CCFF, 0x0099FF, 0x0066FF, 0x996666, 0x969696, 0x663300, 0x669933,
    0x003300, 0x003333, 0x003399, 0x663399, 0x993333, 0x333333};

TColor ZipPanelColor(int Index) {
  return Index >= 0 && Index < 56 ? ZipPanelColors[Index] : ZipPanelColors[0];
}

TFont CreateAngleFont(const TFont& Font, double Angle, int CharScale) {
  double a = -Angle;
  // Damaged angles must not loop for ever.
  if (!std::isfinite(a)) a = 0;
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360;
  TFont f = Font;
  f.Orientation = Round(a * 10);
  if (CharScale != 100) {
    // The character height is the size in points; the width is the scale of the characters' own
    // width, exact rather than in whole pixels, so that screen and paper agree at any size.
    f.Height = -MulDiv(f.PixelsPerInch, f.GetSize(), 72);
    f.Stretch = CharScale == 0 ? 100 : CharScale;
  }
  return f;
}

TCharLayoutSwitches TCharLayoutSwitches::Read() {
  // Asked for every laid-out cell: the switches are kept until the settings file changes.
  thread_local quint64 generation = 0;
  thread_local TCharLayoutSwitches kept;
  const quint64 now = IniFileGeneration(QStringLiteral("User"));
  if (now == generation) return kept;
  const auto value = [](const char* Key) {
    return ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QString::fromLatin1(Key));
  };
  const auto on = [&](const char* Key) { return PqSys.Str().StrToBool(value(Key)); };
  TCharLayoutSwitches s;
  s.OrderNum = on("OrderNum");
  s.NoLayChar = value("NoLayChar");
  s.UpChar = value("UpChar");
  s.DownChar = value("DownChar");
  s.cbNoLayChar = on("cbNoLayChar");
  s.cbUpChar = on("cbUpChar");
  s.cbDownChar = on("cbDownChar");
  s.SpaceHonor = on("SpaceHonor");
  kept = s;
  generation = now;
  return s;
}

TSize TTextExtents::Get(TCanvas& Canvas, const QString& Text) {
  if (Text.isEmpty()) return Canvas.TextExtent(Text);
  const QFont font = Canvas.RealizedFont();
  const int stretch = Canvas.Font.Stretch, extra = Canvas.GetTextCharacterExtra();
  auto same = [&](const TFontExtents& E) {
    return E.Stretch == stretch && E.CharExtra == extra && E.Font == font;
  };
  if (FLast >= FFonts.size() || !same(FFonts[FLast])) {
    FLast = std::find_if(FFonts.begin(), FFonts.end(), same) - FFonts.begin();
    if (FLast == FFonts.size()) FFonts.push_back({font, stretch, extra, {}});
  }
  QHash<QString, TSize>& extents = FFonts[FLast].Extents;
  if (auto it = extents.constFind(Text); it != extents.constEnd()) return *it;
  const TSize e = Canvas.TextExtent(Text);
  extents.insert(Text, e);
  return e;
}

void TCharLayoutOutput::Curve(TCanvas& Canvas, const TPointArray& Points) {
  Canvas.BeginPath();
  Canvas.PolyBezier(Points);
  Canvas.EndPath();
  Canvas.StrokePath();
}

// The angle font of text drawing takes its angle clockwise; the layout's angles already count
// counter-clockwise.
TFont CreateCellFont(const TFont& Font, double Angle, int CharScale) {
  return CreateAngleFont(Font, -Angle, CharScale);
}

void SplitChars(const QString& Text, TStrings& List) {
  List.Clear();
  for (qsizetype i = 0; i < Text.size(); ++i) {
    // Half a surrogate pair draws as garbage; the pair is one character.
    const int n = Text[i].isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate() ? 2 : 1;
    List.Add(Text.mid(i, n));
    i += n - 1;
  }
}

int LayoutPixels(int Resolution, double Millimetres, double Zoom) {
  const double v = Resolution / 2.54 * Millimetres / 10 * Zoom;
  // Gaps come from documents; a damaged one must not overflow the conversion.
  return std::isfinite(v) ? Round(std::clamp(v, -1e6, 1e6)) : 0;
}

double Wrap360(double Degrees) {
  if (!std::isfinite(Degrees)) return 0;
  Degrees = std::fmod(Degrees, 360.0);
  return Degrees < 0 ? Degrees + 360 : Degrees;
}

namespace {

bool IsDigit(QChar C) {
  return C >= QLatin1Char('0') && C <= QLatin1Char('9');
}

bool IsZipDigits(const QString& Line) {
  if (Line.size() != 5) return false;
  for (QChar c : Line)
    if (!IsDigit(c)) return false;
  return true;
}

// The units of a laid line: single characters, surrogate pairs, and with OrderNum each run of
// digits, which is measured and drawn as one.
QStringList LaidUnits(const QString& Line, bool OrderNum) {
  QStringList units;
  for (qsizetype i = 0; i < Line.size();) {
    qsizetype n = 1;
    if (Line[i].isHighSurrogate() && i + 1 < Line.size() && Line[i + 1].isLowSurrogate())
      n = 2;
    else if (OrderNum && IsDigit(Line[i]))
      while (i + n < Line.size() && IsDigit(Line[i + n]))
        ++n;
    units << Line.mid(i, n);
    i += n;
  }
  return units;
}

// Per unit of laid text: where it sits along the line relative to the pen, and how far the pen
// moves. Lower-case letters without ascenders are pulled back so they do not float apart.
struct TLetterClass {
  int Shift;
  int Advance;
};

TLetterClass LetterClass(TCanvas& Canvas, const QString& Unit, int Ascent, int Descent) {
  const int th = Canvas.TextHeight(Unit);
  const QChar c = Unit[0];
  if (c.isHighSurrogate()) return {0, th};
  if (QStringLiteral("acemnorsuvwxz").contains(c)) return {-(Ascent / 3), th - Ascent / 3 - Descent};
  if (QStringLiteral("gpqy").contains(c)) return {-(Ascent / 3), th - Ascent / 3};
  if (c == QLatin1Char('j')) return {0, th};
  if (c == QLatin1Char(' ')) return {0, th / 2};
  return {0, th - Descent};
}

class TStraightLayout {
public:
  TStraightLayout(TCanvas& Canvas, const TCharLayoutContext& Context, TCharLayoutOutput& Output)
      : C(Canvas), X(Context), Out(Output) {
    FZoom = X.ViewScale / 100.0;
    FGap = X.ACharGab;
    if (X.LayText && !X.Printing) FGap += 0.2;
    FAbridged = X.Abridged && X.Design;
    // Zip codes are never laid.
    FLaid = X.LayText && !FAbridged && !X.IsZipcode;
    FAngle = Wrap360(-X.FontAngle);
    FBase = C.Font;
    FBase.Color = X.FontColor;
  }

  void Straight();
  void Fitted();

private:
  int P(double Mm) const { return LayoutPixels(C.PixelsPerInch(), Mm, FZoom); }
  TSize Extent(const QString& Text) { return X.Extents ? X.Extents->Get(C, Text) : C.TextExtent(Text); }
  // The width of "Q", which sizes the zip-code boxes.
  int QWidth() { return Extent(QStringLiteral("Q")).cx; }
  TPoint Turn(int PX, int PY) const { return X.Drawer ? X.Drawer->Rot(TPoint(PX, PY)) : TPoint(PX, PY); }
  static bool Listed(bool On, const QString& List, const QString& Unit) { return On && List.contains(Unit); }
  TFont LineFont(const TFont& Base) const {
    return CreateCellFont(Base, FLaid ? FAngle + 90 : FAngle, X.CharScale);
  }
  TFont HonorFont() const;

  int StartY(int Lines, int LineHeight) const;
  // Boxed: the line is drawn in zip-code boxes that span BoxSpan.
  int StartX(const QString& Line, bool Boxed, int BoxSpan, int LaidLength, int M) const;
  int LaidLength(const QString& Line, int M);
  void DrawPlain(const QString& Line, int PX, int PY);
  // Returns how far the pen moved.
  int DrawLaid(const QString& Line, int PX, int PY, int LineHeight, const TFont& Base);
  void DrawZip(const QString& Line, int PX, int PY, bool Zip5, int BoxWidth);
  int ZipPenWidth() const { return X.Printing ? 3 : static_cast<int>(std::ceil(FZoom)); }
  // From the left edge of the first box to the right edge of the last of a line that is no
  // five-digit zip code (spaces and hyphens get no box).
  static int ZipBoxSpan(const QString& Line, int BoxWidth);
  // The width of the boxes of a line that is no five-digit zip code, no wider than BoxWidth.
  int NarrowZipBoxes(const QString& Line, int BoxWidth, int FiveBoxSpan) const;

  TCanvas& C;
  const TCharLayoutContext& X;
  TCharLayoutOutput& Out;
  double FZoom = 1;
  double FGap = 0;
  bool FAbridged = false;
  bool FLaid = false;
  double FAngle = 0;
  TFont FBase;
};

TFont TStraightLayout::HonorFont() const {
  TFont f = C.Font;
  f.Assign(X.HonorFont);
  if (!X.Printing) f.SetSize(Round(f.GetSize() * FZoom));
  return f;
}

int TStraightLayout::StartY(int Lines, int LineHeight) const {
  const TRect& d = X.Rect;
  const int h = Lines * LineHeight + P((Lines - 1) * X.ALineGab + X.CharTopStart / 10.0);
  const int k = FLaid ? -1 : 1;
  switch (X.AlVertPos) {
  case tlCenter:
    return d.Top + (d.Bottom - d.Top - h) / 2 + k;
  case tlBottom:
    return d.Bottom + k - h;
  default:
    return d.Top + P(X.CharTopStart / 10.0) + 1;
  }
}

int TStraightLayout::StartX(const QString& Line, bool Boxed, int BoxSpan, int Laid, int M) const {
  const TRect& d = X.Rect;
  const int chars = static_cast<int>(Line.size());
  switch (X.AlHorzPos) {
  case tpqRightJustify:
    if (Boxed) return d.Right - BoxSpan;
    if (FLaid) return d.Right - Laid - 1;
    return d.Right - WideTextWidth(C, Line) - M - 1 - P(X.CharLeftStart / 10.0 + (chars - 1) * FGap);
  case tpqCenter:
    if (Boxed) return d.Left + (d.Right - d.Left - BoxSpan) / 2;
    if (FLaid) return d.Left + (d.Right - d.Left - Laid) / 2;
    return d.Left + (d.Right - d.Left - (WideTextWidth(C, Line) + M) - P((chars - 1) * FGap)) / 2;
  default:
    return d.Left + P(X.CharLeftStart / 10.0) + 1;
  }
}

// The honorific measure M is counted with every unit: the measure the right and centre
// alignments have always used for laid names.
int TStraightLayout::LaidLength(const QString& Line, int M) {
  const TTextMetric tm = C.GetTextMetrics();
  const QStringList units = LaidUnits(Line, X.Switches.OrderNum);
  int sum = 0;
  for (const QString& u : units) {
    sum += Listed(X.Switches.cbNoLayChar, X.Switches.NoLayChar, u)
               ? C.TextWidth(u)
               : LetterClass(C, u, tm.tmAscent, tm.tmDescent).Advance;
    sum += M;
  }
  return sum + P(X.CharLeftStart / 10.0 + (units.size() - 1) * FGap);
}

void TStraightLayout::DrawPlain(const QString& Line, int PX, int PY) {
  if (X.ACharGab == 0 || FAbridged) {
    Out.Text(C, Turn(PX, PY), Line);
    return;
  }
  TStringList chars;
  SplitChars(Line, chars);
  int o = 0;
  for (int i = 0; i < chars.Count(); ++i) {
    const QString c = chars.Get(i);
    Out.Text(C, Turn(PX + o, PY), c);
    o += WideTextWidth(C, c) + P(FGap);
  }
}

int TStraightLayout::DrawLaid(const QString& Line, int PX, int PY, int LineHeight, const TFont& Base) {
  const TFont laid = CreateCellFont(Base, FAngle + 90, X.CharScale);
  C.Font = laid;
  const TTextMetric tm = C.GetTextMetrics();
  const TCharLayoutSwitches& sw = X.Switches;
  int o = 0;
  for (const QString& u : LaidUnits(Line, sw.OrderNum)) {
    const int r = PY + (WideTextWidth(C, u) + LineHeight) / 2;
    int advance;
    if (Listed(sw.cbNoLayChar, sw.NoLayChar, u)) {
      C.Font = CreateCellFont(Base, FAngle, X.CharScale);
      const int w = C.TextWidth(u);
      Out.Text(C, Turn(PX + o + w / 4, PY), u);
      advance = w;
      C.Font = laid;
    } else if (Listed(sw.cbUpChar, sw.UpChar, u)) {
      Out.Text(C, Turn(PX + o, r - C.TextHeight(u) / 2), u);
      advance = C.TextWidth(u);
    } else if (Listed(sw.cbDownChar, sw.DownChar, u)) {
      Out.Text(C, Turn(PX + o + C.TextWidth(u) / 2, r + C.TextHeight(u) / 2), u);
      advance = C.TextWidth(u);
    } else {
      const TLetterClass lc = LetterClass(C, u, tm.tmAscent, tm.tmDescent);
      Out.Text(C, Turn(PX + o + lc.Shift, r), u);
      advance = lc.Advance;
    }
    o += advance + P(FGap);
  }
  return o;
}

int TStraightLayout::NarrowZipBoxes(const QString& Line, int BoxWidth, int FiveBoxSpan) const {
  // A value that is no zip code (a telephone number, a name in the zip-code column) would run
  // its boxes off the field, over the next label and off the sheet: its boxes get narrower to end
  // within the field, or within five boxes where the field is narrower than those.
  const TRect& d = X.Rect;
  const int room = std::max(FiveBoxSpan, d.Right - d.Left - P(X.CharLeftStart / 10.0) - 1 - ZipPenWidth());
  int w = BoxWidth;
  while (w > 1 && ZipBoxSpan(Line, w) > room)
    --w;
  return w;
}

int TStraightLayout::ZipBoxSpan(const QString& Line, int BoxWidth) {
  for (qsizetype k = Line.size() - 1; k >= 0; --k)
    if (Line[k] != QLatin1Char(' ') && Line[k] != QLatin1Char('-'))
      return Round((BoxWidth / 6.3 + BoxWidth) * k) + BoxWidth;
  return 0;
}

void TStraightLayout::DrawZip(const QString& Line, int PX, int PY, bool Zip5, int BoxWidth) {
  const int w = BoxWidth;
  const int h = QWidth() * 2;
  const auto boxLeft = [&](int K) { return PX + Round((w / 6.3 + w) * K); };
  const auto boxed = [&](QChar Ch) { return Zip5 || (Ch != QLatin1Char(' ') && Ch != QLatin1Char('-')); };
  for (int k = 0; k < Line.size(); ++k) {
    const QChar ch = Line[k];
    if (!boxed(ch)) continue;
    const QString c(ch);
    const TSize e = Extent(c);
    const int cw = e.cx;
    const int chh = e.cy;
    Out.Text(C, Turn(boxLeft(k) + Round((w - cw) / 2.0), PY + Round((h - chh) / 2.0)), c);
  }
  TCanvasObjectsSaver saver(C);
  C.Pen.Color = ZipPanelColor(X.ZipPanelColor);
  C.Pen.Width = ZipPenWidth();
  C.Pen.Style = psSolid;
  C.Pen.Mode = pmCopy;
  C.Brush.Style = bsClear;
  const int boxes = Zip5 ? 5 : static_cast<int>(Line.size());
  for (int k = 0; k < boxes; ++k) {
    if (!boxed(Line[k])) continue;
    const int bx = boxLeft(k);
    Out.Polygon(C, {Turn(bx, PY), Turn(bx + w, PY), Turn(bx + w, PY + h), Turn(bx, PY + h)});
  }
}

void TStraightLayout::Straight() {
  const QStringList& lines = X.Lines;
  const int count = FAbridged ? 1 : static_cast<int>(lines.size());
  const TTextMetric tm = C.GetTextMetrics();
  int lh = FLaid ? tm.tmMaxCharWidth : tm.tmHeight;
  const bool zipBoxes = X.IsZipcode && !FAbridged;
  if (zipBoxes) {
    // Zip-code boxes are taller than the text: lines step by the box and its outline, so that the
    // boxes of two lines never overlap.
    const int boxHeight = QWidth() * 2;
    lh = std::max(lh, boxHeight + ZipPenWidth());
  }
  int y = StartY(static_cast<int>(lines.size()), lh);

  // The honorific title of the data row and its measure, in the title's own font.
  const bool honor = !FAbridged && X.HonorColumn && !X.HonorTitle.isEmpty();
  const bool companion = !FAbridged && !X.HonorColumn && !X.CompanionTitle.isEmpty();
  QString title;
  int m = 0, hh = 0, hH = 0;
  if (honor || companion) {
    hh = C.TextHeight(lines[0]);
    C.Font = HonorFont();
    hH = C.TextHeight(lines[0]);
    if (honor) {
      title = X.HonorTitle;
      if (FLaid) {
        if (X.Switches.SpaceHonor) {
          m = C.TextHeight(QStringLiteral(" "));
        } else {
          TStringList chars;
          SplitChars(title, chars);
          for (int i = 0; i < chars.Count(); ++i)
            m += C.TextHeight(chars.Get(i));
        }
      } else {
        m = C.TextWidth(X.Switches.SpaceHonor ? QStringLiteral(" ") + title : title);
      }
      if (X.Switches.SpaceHonor) title = QStringLiteral(" ") + title;
    } else {
      title = QStringLiteral(" ") + X.CompanionTitle;
    }
    C.Font = FBase;
  }

  const TFont lineFont = LineFont(FBase);
  C.Font = lineFont;
  for (int i = 0; i < count; ++i) {
    const QString& line = lines[i];
    const bool zip5 = X.IsZipcode && IsZipDigits(line);
    int w = Round(QWidth() * 14 / 9.0);
    const int s = Round(w / 6.3 + w);
    if (zipBoxes && !zip5) w = NarrowZipBoxes(line, w, 4 * s + w);
    const int laidLength = FLaid ? LaidLength(line, m) : 0;
    // Right and centre alignment place zip-code boxes by the span of the boxes, which is much
    // wider than the text.
    const int x = StartX(line, zipBoxes, zip5 ? 4 * s + w : ZipBoxSpan(line, w), laidLength, m);
    int moved = 0;
    if (FLaid)
      moved = DrawLaid(line, x, y, lh, FBase);
    else if (!X.IsZipcode || FAbridged)
      DrawPlain(line, x, y);
    if (X.IsZipcode && !FAbridged) DrawZip(line, x, y, zip5, w);
    C.Font = lineFont;

    if (i == count - 1 && !title.isEmpty()) {
      const int chars = static_cast<int>(line.size());
      const int tx = FLaid ? x + moved : x + WideTextWidth(C, line) + P((chars - 1) * FGap);
      const int ty = y + hh - hH - (hH < hh ? Round(FZoom) : 0);
      const TFont honorFont = HonorFont();
      if (FLaid) {
        // The title continues the laid name where it ended.
        DrawLaid(title, tx, ty, lh, honorFont);
      } else {
        C.Font = CreateCellFont(honorFont, FAngle, X.CharScale);
        Out.Text(C, Turn(tx, ty), title);
      }
      C.Font = lineFont;
    }
    y += lh + P(X.ALineGab);
  }
}

void TStraightLayout::Fitted() {
  QString text = X.Lines.join(QString());
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  if (X.HonorColumn && !FAbridged && !X.HonorTitle.isEmpty())
    text += (X.Switches.SpaceHonor ? QStringLiteral(" ") : QString()) + X.HonorTitle;
  if (text.isEmpty()) return;

  const TRect& d = X.Rect;
  TFont sized = FBase;
  int size = 3;
  for (;; ++size) {
    sized.SetSize(size);
    C.Font = sized;
    if (size > 300 || C.TextHeight(text) > d.Bottom - d.Top) break;
  }

  int y = d.Top + P(X.CharTopStart / 10.0) + 1;
  for (; size >= 3; --size) {
    sized.SetSize(size);
    C.Font = LineFont(sized);
    // At 5 points the text is drawn whatever it measures, so a long text never vanishes.
    bool fits = size == 5;
    if (!fits) {
      const TTextMetric tm = C.GetTextMetrics();
      y = StartY(1, FLaid ? tm.tmMaxCharWidth : tm.tmHeight);
      fits = FLaid ? LaidLength(text, 0) <= Round(X.ObjectWidth * FZoom)
                   : WideTextWidth(C, text) <= d.Right - d.Left;
    }
    if (!fits) continue;
    const int x = StartX(text, false, 0, FLaid ? LaidLength(text, 0) : 0, 0);
    if (FLaid)
      DrawLaid(text, x, y, C.GetTextMetrics().tmMaxCharWidth, sized);
    else
      DrawPlain(text, x, y);
    return;
  }
}

} // namespace

void LayoutStraightChars(TCanvas& Canvas, const TCharLayoutContext& Context, TCharLayoutOutput& Output) {
  TStraightLayout(Canvas, Context, Output).Straight();
}

void LayoutFittedChars(TCanvas& Canvas, const TCharLayoutContext& Context, TCharLayoutOutput& Output) {
  TStraightLayout(Canvas, Context, Output).Fitted();
}
