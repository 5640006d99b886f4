#include "document/Render.h"

#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "document/SettingTexts.h"
#include "platform/Exceptions.h"

#include <algorithm>

TRenderContext TRenderContext::Screen(int Zoom, const TPoint& Scroll, int DesignPpi) {
  TRenderContext c;
  c.Target = rtScreen;
  c.Zoom = Zoom;
  c.Scroll = Scroll;
  c.Adjust.ScaleX = c.Adjust.ScaleY = 1.0;
  c.Adjust.PixelsPerInch = DesignPpi;
  return c;
}

TRenderContext TRenderContext::Print(const TPqPrintAdjustInfo& Adjust, int Zoom, bool CutLines,
                                     bool TestPrint, std::vector<int> Labels) {
  TRenderContext c;
  c.Target = rtPrint;
  c.Zoom = Zoom;
  c.Adjust = Adjust;
  c.CutLines = CutLines;
  c.TestPrint = TestPrint;
  c.InkSaving = true;
  c.Labels = std::move(Labels);
  return c;
}

TRenderContext TRenderContext::Picture(TRenderTarget Target, int Zoom, int DesignPpi, bool CutLines,
                                       bool InkSaving) {
  TRenderContext c;
  c.Target = Target;
  c.Zoom = Zoom;
  c.Adjust.ScaleX = c.Adjust.ScaleY = 1.0;
  c.Adjust.PixelsPerInch = DesignPpi;
  c.CutLines = CutLines;
  c.InkSaving = InkSaving;
  return c;
}

TRenderContext::TSettings TRenderContext::TSettings::Read() {
  // Read for every repaint of the sheet: kept until the settings file changes.
  thread_local quint64 generation = 0;
  thread_local TSettings kept;
  const quint64 now = IniFileGeneration(QStringLiteral("User"));
  if (now == generation) return kept;
  auto on = [](const char* Key) {
    return PqSys.Str().StrToBool(
        ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QString::fromLatin1(Key)));
  };
  TSettings s;
  s.DBSameFont = on("DBSameFont");
  s.DBAbridgment = on("DBAbridgment");
  s.ShowDB = on("ShowDB");
  s.SelComp = on("SelComp");
  s.CharLayout = TCharLayoutSwitches::Read();
  s.Numbering = on("Numbering");
  s.SaveInk = on("SaveInk");
  bool ok = false;
  const int q = ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("Quality"))
                    .trimmed()
                    .toInt(&ok);
  if (ok) s.Quality = std::clamp(q, 0, 3);
  try {
    s.ToPoint = DecimalTextToFloat(
        ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ToPoint")), 1);
  } catch (const Exception&) {
    s.ToPoint = 0;
  }
  kept = s;
  generation = now;
  return s;
}

TPoint TRenderContext::ToCanvas(const TPointX& P) const {
  double x = P.X, y = P.Y;
  if (Target == rtPrint) {
    x = x * Adjust.ScaleX * Zoom / 100 - Adjust.OffX;
    y = y * Adjust.ScaleY * Zoom / 100 - Adjust.OffY;
  } else {
    if (Zoom != 100) {
      x = x * Zoom / 100;
      y = y * Zoom / 100;
    }
    if (IsScreen()) {
      x -= Scroll.X;
      y -= Scroll.Y;
    }
  }
  return TPoint(Round(x), Round(y));
}

std::vector<TPoint> TRenderContext::PolygonToCanvas(const std::vector<TPoint>& Points) const {
  std::vector<TPoint> result;
  result.reserve(Points.size());
  for (const TPoint& p : Points)
    result.push_back(ToCanvas(p));
  return result;
}
