#include "document/Render.h"

#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "document/DataWindowLink.h"
#include "document/DocumentServices.h"
#include "document/MainFormLink.h"
#include "document/SettingTexts.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/IniFiles.h"

#include <algorithm>
#include <ctime>

TRenderContext TRenderContext::Screen(int Zoom, const TPoint& Scroll, int DesignPpi) {
  TRenderContext c;
  c.Target = rtScreen;
  c.Zoom = Zoom;
  c.Scroll = Scroll;
  c.Adjust.ScaleX = c.Adjust.ScaleY = 1.0;
  c.Adjust.PixelsPerInch = DesignPpi;
  return c;
}

TRenderContext::TWindow TRenderContext::TWindow::Of(TMainFormLink& Link) {
  TWindow w;
  // A paint of no document's shows the merge data the window shows.
  const TMergeSource& merge = Link.DataWindow().Source();
  w.HonorTitles = &merge.HonorTitles();
  w.PictureFolder = merge.PictureFolder;
  w.MainDPI = Link.MainDPI;
  w.LabelRuler = Link.LabelRulerShown();
  w.PaperGrid = Link.PaperGridShown();
  w.Background = &Link.imgLabel().Picture;
  for (int n = 1; n <= 4; ++n)
    w.StockPictures[n - 1] = &Link.imgL(n).Picture;
  return w;
}

TRenderContext::TWindow TRenderContext::TWindow::Of(const TDocumentServices& Document) {
  TWindow w = Of(Document.FormLink());
  w.Data = &Document.DataWindow();
  const TMergeSource& merge = Document.MergeSource();
  w.HonorTitles = &merge.HonorTitles();
  w.PictureFolder = merge.PictureFolder;
  return w;
}

const TPicture* TRenderContext::TWindow::StockPicture(int Number) const {
  return StockPictures[Number >= 1 && Number <= 4 ? Number - 1 : 0];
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

namespace {

// What every paint starts with; reading it each time, even only to check the file's stamp, cost
// more than some of the marks a sheet makes.
struct TKeptSettings {
  bool Valid = false;
  QString Folder;         // the program folder the file was found in
  quint64 Written = 0;    // this program's settings writes when it was read
  quint64 Generation = 0; // the file's generation when it was read
  qint64 CheckedAt = 0;   // when the file was last looked at, in milliseconds
  TRenderContext::TSettings Settings;
};

qint64 MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

TRenderContext::TSettings TRenderContext::TSettings::Read() {
  // Every setting this program changes (the options dialog, a command) is written through the
  // settings files, which counts the write, and is seen at the next paint; a file edited by hand
  // while the program runs is looked at again after a second.
  constexpr qint64 LookAgainMs = 1000;
  thread_local TKeptSettings kept;
  const quint64 written = IniFilesWritten();
  const QString folder = Application.ProgramFolder();
  const qint64 now = MonotonicMs();
  if (kept.Valid && kept.Written == written && kept.Folder == folder && now - kept.CheckedAt < LookAgainMs)
    return kept.Settings;
  const quint64 generation = IniFileGeneration(QStringLiteral("User"));
  kept.Written = written;
  kept.Folder = folder;
  kept.CheckedAt = now;
  if (kept.Valid && kept.Generation == generation) return kept.Settings;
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
  kept.Settings = s;
  kept.Generation = generation;
  kept.Valid = true;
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
