#include "document/Render.h"

#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "document/DocumentServices.h"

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
  kept = s;
  generation = now;
  return s;
}

int RenderPixelsPerInch(const TDocumentServices& Report) {
  const TRenderContext* rendering = Report.Rendering();
  if (rendering && rendering->Adjust.PixelsPerInch > 0) return rendering->Adjust.PixelsPerInch;
  return Report.DesignPixelsPerInch();
}
