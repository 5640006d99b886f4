#include "document/DocumentFile.h"

#include "base/PqClasses.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "base/PqZlib.h"
#include "document/Page.h"
#include "document/Pages.h"
#include "document/ReportPmm.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QSaveFile>

// ---- the surface block --------------------------------------------------------------------------

#pragma pack(push, 1)
struct TSurfaceBlock {
  Byte ShowVisible;
  Byte Options;
  int32_t ViewScale;
  Byte SaveDataInfo;
  int32_t PageIndex;
  int32_t ZipCol;
  Byte FixedZipRect;
  int32_t ZipColor;
  Byte ZipPanelColor;
  Byte Bar;
  int32_t BarCol;
  Byte BarType;
  Byte BarText;
  Byte ZipBar;
  int32_t HonorCol;
  int32_t FromLabel;
};
#pragma pack(pop)
static_assert(sizeof(TSurfaceBlock) == 37);

namespace {

TSurfaceBlock SurfaceBlockOf(const TPqCustomReportPmm& R) {
  TSurfaceBlock b{};
  b.ShowVisible = R.ShowVisible;
  b.Options = static_cast<Byte>(R.Options);
  b.ViewScale = R.ViewScale;
  b.SaveDataInfo = R.SaveDataInfo;
  b.PageIndex = R.PageIndex();
  b.ZipCol = R.ZipCol;
  b.FixedZipRect = R.FixedZipRect;
  b.ZipColor = static_cast<int32_t>(R.ZipColor);
  b.ZipPanelColor = R.ZipPanelColor;
  b.Bar = R.Bar;
  b.BarCol = R.BarCol;
  b.BarType = R.BarType;
  b.BarText = R.BarText;
  b.ZipBar = R.ZipBar;
  b.HonorCol = R.HonorCol;
  b.FromLabel = R.FromLabel;
  return b;
}

void ApplySurfaceBlock(TPqCustomReportPmm& R, const TSurfaceBlock& b) {
  R.ShowVisible = b.ShowVisible != 0;
  R.Options = b.Options;
  R.ViewScale = b.ViewScale;
  R.SaveDataInfo = b.SaveDataInfo != 0;
  R.FPageIndex = b.PageIndex;
  R.ZipCol = b.ZipCol;
  R.FixedZipRect = b.FixedZipRect != 0;
  R.ZipColor = static_cast<TColor>(b.ZipColor);
  R.ZipPanelColor = b.ZipPanelColor;
  R.Bar = b.Bar != 0;
  R.BarCol = b.BarCol;
  R.BarType = b.BarType;
  R.BarText = b.BarText != 0;
  R.ZipBar = b.ZipBar != 0;
  R.HonorCol = b.HonorCol;
  R.FromLabel = b.FromLabel;
}

}  // namespace
