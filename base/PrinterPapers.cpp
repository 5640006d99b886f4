// Papers, paper sources and the driver settings of the chosen queue.
#include "base/PqPrnDevice.h"

#include "base/PrinterProperties.h"

namespace {

const char* const SUserSize = "사용자크기";
const char* const SDefaultBin = "기본값";
const char* const SCustom = "Custom";
const char* const SAuto = "Auto";
const char* const SEnv = "Env";

// BuildPapers stores a TPqPaperInfo with each row it adds, which is what makes the static_cast
// valid. The index is not checked here, so it must already be in range.
TPqPaperInfo* PaperAt(TStrings* List, int Index) {
  return static_cast<TPqPaperInfo*>(List->GetObject(Index));
}

// The same contract for the bin list, whose objects BuildBins creates as TPqBinCode.
int BinCodeAt(TStrings* List, int Index) {
  return static_cast<TPqBinCode*>(List->GetObject(Index))->Code;
}

} // namespace

// Both sides are upper-cased, so "AUTO", "Auto Select" and "Automatic" match alike. The word may
// stand anywhere in the name.
bool IsAutoBinName(const QString& Name) {
  return Name.toUpper().contains(QString(SAuto).toUpper());
}
bool IsEnvelopeName(const QString& Name) {
  return Name.toUpper().contains(QString(SEnv).toUpper());
}

// ---------------------------------------------------------------------------------------------
// TPqPaperInfo

void TPqPaperInfo::SetWidth(int Value) {
  // A paper with a code below DMPAPER_USER has a fixed size, so the call does nothing for it. For
  // a user paper the value goes both into the entry and into the device's settings record, which
  // keeps the two in step. The dmFields bits are not touched here; SetPaperIndex sets them when
  // the last entry is chosen.
  if (FDMPaper < DMPAPER_USER) return;
  FSize.X = Value;
  if (FPrintDevice && FPrintDevice->FDeviceMode) FPrintDevice->FDeviceMode->dmPaperWidth = Value;
}

void TPqPaperInfo::SetHeight(int Value) {
  if (FDMPaper < DMPAPER_USER) return;
  FSize.Y = Value;
  if (FPrintDevice && FPrintDevice->FDeviceMode) FPrintDevice->FDeviceMode->dmPaperLength = Value;
}

// FPrintDevice is not copied: the target stays tied to its own device, and later SetWidth and
// SetHeight calls write to that device's record.
void TPqPaperInfo::Assign(const TPqPaperInfo& Other) {
  FDMPaper = Other.FDMPaper;
  FName = Other.FName;
  FSize = Other.FSize;
}

// Code and name must match before sizes are looked at. For widths 2100 and 1050 the length is then
// ignored, so 2100 x 2970 equals 2100 x 2960 under the same code and name, while at width 1480
// both sides must agree.
bool TPqPaperInfo::IsEqual(const TPqPaperInfo& Other) const {
  if (FDMPaper != Other.FDMPaper || FName != Other.FName) return false;
  // Letter-width papers differ only in length between drivers.
  if (FSize.X == 2100 || FSize.X == 1050) return FSize.X == Other.FSize.X;
  return FSize == Other.FSize;
}

// ---------------------------------------------------------------------------------------------
// The lists

bool TPqPrintDevice::HavePrinters() {
  if (Printers().Count() == 0) return false;
  // The returned index is dropped, so the call is made for its effect. HavePrinters is therefore
  // more than a plain query, and the getters and setters that begin with it run GetPrinterIndex
  // too.
  GetPrinterIndex();
  return true;
}

bool TPqPrintDevice::HaveSettings() {
  return FDeviceMode != nullptr;
}

// Builds into a local list and hands it to FPapers as the last step, so an early return or an
// exception leaves FPapers as it was. While it is null, the next Papers() call tries again.
void TPqPrintDevice::BuildPapers() {
  auto list = std::make_unique<TStringList>();
  auto add = [&](int code, const QString& name, TPoint size) {
    list->AddObject(name, new TPqPaperInfo(this, code, name, size));
  };
  try {
    if (!HavePrinters() || !FDriverInfo.Papers || FDriverInfo.Papers->empty()) {
      // With no printers at all the list still gets one user-size entry of 2100 x 2970 (A4 in
      // tenths of a millimetre). With printers but no settings record nothing is built yet.
      if (HavePrinters() && !HaveSettings()) return;
      add(DMPAPER_USER, SUserSize, TPoint(2100, 2970));
    } else {
      if (!HaveSettings()) return;
      // Names are cut to 64 characters. The rows keep the driver's order, and that order matters
      // because the check below looks at the last one. If that row is not a custom entry, a
      // user-size entry is appended that starts with the size of the first paper.
      for (const auto& p : *FDriverInfo.Papers)
        add(p.Code, p.Name.left(64), p.Size);
      // Custom sizes always go through the last entry of the list.
      if (!list->Get(list->Count() - 1).contains(SCustom))
        add(DMPAPER_USER, SUserSize, PaperAt(list.get(), 0)->Size());
    }
  } catch (...) {
    // Unlike BuildBins, this function does not set OwnsObjects, so the entries already added have
    // to be deleted by hand before the exception goes on.
    for (int i = 0; i < list->Count(); ++i)
      delete list->GetObject(i);
    throw;
  }
  FPapers = std::move(list);
}

TStrings* TPqPrintDevice::Papers() {
  if (!FPapers) BuildPapers();
  return FPapers.get();
}

void TPqPrintDevice::BuildBins() {
  auto list = std::make_unique<TStringList>();
  // The list deletes its TPqBinCode objects with itself, so a pointer taken from a row must not
  // outlive the list.
  list->OwnsObjects = true;
  if (!HavePrinters()) {
    list->AddObject(SDefaultBin, new TPqBinCode(DMBIN_USER));
  } else {
    // No settings record or no bins from the driver leaves FBins null. Callers must therefore
    // expect Bins() to return null, and the next call tries again.
    if (!HaveSettings() || FDriverInfo.Bins.empty()) return;
    for (const auto& b : FDriverInfo.Bins)
      list->AddObject(b.Name.left(24), new TPqBinCode(b.Code));
  }
  FBins = std::move(list);
}

TStrings* TPqPrintDevice::Bins() {
  if (!FBins) BuildBins();
  return FBins.get();
}

// A paper code the queue does not list falls back to row 0. The result is -1 only when the list is
// missing or empty.
int TPqPrintDevice::GetPaperIndex() {
  if (!HaveSettings()) return 0;
  int index = FindPaper(FDeviceMode->dmPaperSize);
  if (index == -1 && Papers() && Papers()->Count() > 0) index = 0;
  return index;
}

void TPqPrintDevice::SetPaperIndex(int Index) {
  if (!HaveSettings()) return;
  TStrings* papers = Papers();
  if (!papers || Index < 0 || Index >= papers->Count()) return;
  FDeviceMode->dmPaperSize = PaperAt(papers, Index)->DMPaper();
  FDeviceMode->dmFields |= DM_PAPERSIZE;
  // The last row is the custom size, where the code alone does not tell the driver the dimensions,
  // so the length and width fields are marked as valid too.
  if (Index == papers->Count() - 1) FDeviceMode->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  FDeviceModeChanged = true;
}

int TPqPrintDevice::DefaultDMPaper() {
  if (!HavePrinters() || !HaveSettings()) return 1;
  return FDeviceMode->dmPaperSize;
}

int TPqPrintDevice::GetBinIndex() {
  if (!HaveSettings()) return 0;
  int index = FindBin(FDeviceMode->dmDefaultSource);
  if (index == -1 && Bins() && Bins()->Count() > 0) index = 0;
  return index;
}

void TPqPrintDevice::SetBinIndex(int Index) {
  if (!HaveSettings()) return;
  TStrings* bins = Bins();
  if (!bins || Index < 0 || Index >= bins->Count()) return;
  int code = BinCodeAt(bins, Index);
  // Choosing the source already in the record returns early and does not mark the record changed.
  // SetPaperIndex has no such test and marks it each time.
  if (code == FDeviceMode->dmDefaultSource) return;
  FDeviceMode->dmDefaultSource = code;
  FDeviceMode->dmFields |= DM_DEFAULTSOURCE;
  FDeviceModeChanged = true;
}

// Where two rows share a code, the first one wins.
int TPqPrintDevice::FindPaper(int Code) {
  TStrings* papers = Papers();
  if (!papers) return -1;
  for (int i = 0; i < papers->Count(); ++i)
    if (PaperAt(papers, i)->DMPaper() == Code) return i;
  return -1;
}

int TPqPrintDevice::FindPaper(const QString& Name) {
  TStrings* papers = Papers();
  return papers ? papers->IndexOf(Name) : -1;
}

// Needs both sides to match exactly; otherwise it answers with the last row, the one for custom
// sizes. An empty list gives 0 - 1 = -1, which callers read as not found.
int TPqPrintDevice::FindPaper(TPoint Size) {
  TStrings* papers = Papers();
  if (!papers) return -1;
  for (int i = 0; i < papers->Count(); ++i)
    if (PaperAt(papers, i)->Size() == Size) return i;
  return papers->Count() - 1;
}

int TPqPrintDevice::FindPaper(int Width, int Height) {
  return FindPaper(TPoint(Width, Height));
}

bool TPqPrintDevice::SelectPaper(int Code) {
  int index = FindPaper(Code);
  if (index >= 0) SetPaperIndex(index);
  return index >= 0;
}

bool TPqPrintDevice::SelectPaper(const QString& Name) {
  int index = FindPaper(Name);
  if (index >= 0) SetPaperIndex(index);
  return index >= 0;
}

// Width and Height are references because a custom size may be clamped, and the caller gets back
// the size really used. A listed size leaves them as passed.
bool TPqPrintDevice::SelectPaper(int& Width, int& Height) {
  int index = FindPaper(Width, Height);
  if (index < 0) return false;
  SetPaperIndex(index);
  if (HaveSettings()) {
    if (index == Papers()->Count() - 1) {
      SetCustomSize(Width, Height);
    } else {
      // For a listed paper the code decides the size. Without the zeros, the sides of an earlier
      // custom paper would stay in the record beside the new code.
      FDeviceMode->dmPaperWidth = 0;
      FDeviceMode->dmPaperLength = 0;
    }
  }
  return true;
}

// Brings the size into the device's range and writes it back to the caller, even when there is no
// settings record. The lower limit is applied after the upper one: with limits 500 and 7620, a
// width of 300 becomes 500 and 9000 becomes 7620.
void TPqPrintDevice::SetCustomSize(int& Width, int& Height) {
  if (Width > MaxExtentX()) Width = MaxExtentX();
  if (Width < MinExtentX()) Width = MinExtentX();
  if (Height > MaxExtentY()) Height = MaxExtentY();
  if (Height < MinExtentY()) Height = MinExtentY();
  if (!HaveSettings()) return;
  TStrings* papers = Papers();
  TPqPaperInfo* last = PaperAt(papers, papers->Count() - 1);
  if (FDeviceMode->dmPaperWidth != Width) last->SetWidth(Width);
  if (FDeviceMode->dmPaperLength != Height) last->SetHeight(Height);
}

int TPqPrintDevice::FindBin(int Code) {
  TStrings* bins = Bins();
  if (!bins) return -1;
  for (int i = 0; i < bins->Count(); ++i)
    if (BinCodeAt(bins, i) == Code) return i;
  return -1;
}

int TPqPrintDevice::FindBin(const QString& Name) {
  TStrings* bins = Bins();
  return bins ? bins->IndexOf(Name) : -1;
}

bool TPqPrintDevice::SelectBin(int Code) {
  int index = FindBin(Code);
  if (index >= 0) SetBinIndex(index);
  return index >= 0;
}

bool TPqPrintDevice::SelectBin(const QString& Name) {
  int index = FindBin(Name);
  if (index >= 0) SetBinIndex(index);
  return index >= 0;
}

// Codes above 255 count as user sizes, and so does a lower code whose name contains "Custom". This
// name test is case-sensitive, unlike the ones for bins and envelopes.
bool TPqPrintDevice::IsUserPaperSize(int Index) {
  TStrings* papers = Papers();
  if (!papers || Index < 0 || Index >= papers->Count()) return false;
  return PaperAt(papers, Index)->DMPaper() > 255 || PaperAt(papers, Index)->Name().contains(SCustom);
}

bool TPqPrintDevice::IsEnvelopePaper(int Index) {
  TStrings* papers = Papers();
  if (!papers || Index < 0 || Index >= papers->Count()) return false;
  return IsEnvelopeName(PaperAt(papers, Index)->Name());
}

// Codes from DMBIN_USER upwards are the range Windows leaves to drivers for their own paper
// sources.
bool TPqPrintDevice::IsUserPaperSource(int Index) {
  TStrings* bins = Bins();
  if (!bins || Index < 0 || Index >= bins->Count()) return false;
  return BinCodeAt(bins, Index) >= DMBIN_USER;
}

bool TPqPrintDevice::IsAutoSelectBin(int Index) {
  TStrings* bins = Bins();
  if (!bins || Index < 0 || Index >= bins->Count()) return false;
  return IsAutoBinName(bins->Get(Index));
}

// ---------------------------------------------------------------------------------------------
// Extents and carrying settings over

void TPqPrintDevice::CompleteExtents() {
  // An extent packs two 16-bit sides into one number: the width in the low half and the height in
  // the high half.
  auto w = [](uint32_t e) { return int(e & 0xFFFF); };
  auto h = [](uint32_t e) { return int(e >> 16); };
  auto make = [](int width, int height) {
    return uint32_t(width & 0xFFFF) | (uint32_t(height & 0xFFFF) << 16);
  };
  // Zero and all ones both count as no usable answer and are replaced by a default square before
  // the papers are looked at.
  if (FMaxExtents == 0 || FMaxExtents == 0xFFFFFFFFu) FMaxExtents = make(7620, 7620);
  if (FMinExtents == 0 || FMinExtents == 0xFFFFFFFFu) FMinExtents = make(254, 254);
  int maxW = w(FMaxExtents), maxH = h(FMaxExtents), minW = w(FMinExtents), minH = h(FMinExtents);
  // The papers can only widen the range. With a driver maximum of 2159 x 3556 and a listed paper
  // of 2970 x 4200, the maximum becomes 2970 x 4200, so a listed size is not cut off at the top.
  if (TStrings* papers = Papers()) {
    for (int i = 0; i < papers->Count(); ++i) {
      TPoint s = PaperAt(papers, i)->Size();
      maxW = std::max(maxW, s.X);
      maxH = std::max(maxH, s.Y);
      minW = std::min(minW, s.X);
      minH = std::min(minH, s.Y);
    }
  }
  // The minimum never goes below 500, so the 254 default above also ends as 500. The maximum is
  // raised to the minimum afterwards; in the other order the range could end up inverted and
  // SetCustomSize would clamp to nonsense.
  minW = std::max(minW, 500);
  minH = std::max(minH, 500);
  maxW = std::max(maxW, minW);
  maxH = std::max(maxH, minH);
  FMaxExtents = make(maxW, maxH);
  FMinExtents = make(minW, minH);
}

// Without printers the four limits give a fixed range of 500 to 5000, and the packed extents are
// not read.
int TPqPrintDevice::MaxExtentX() {
  return HavePrinters() ? int(FMaxExtents & 0xFFFF) : 5000;
}
int TPqPrintDevice::MaxExtentY() {
  return HavePrinters() ? int(FMaxExtents >> 16) : 5000;
}
int TPqPrintDevice::MinExtentX() {
  return HavePrinters() ? int(FMinExtents & 0xFFFF) : 500;
}
int TPqPrintDevice::MinExtentY() {
  return HavePrinters() ? int(FMinExtents >> 16) : 500;
}

// Replays saved settings through the setters and selectors, so values the present queue cannot
// take are skipped: duplex needs driver support, and an unlisted source leaves the present one. An
// orientation other than 1 or 2 becomes poAuto, which SetOrientation writes as portrait.
void TPqPrintDevice::CarryOver(const TPqDeviceMode& Saved, std::optional<TPoint> SavedSize) {
  SetCopies(Saved.dmCopies);
  SetDuplex(Saved.dmDuplex == 2 ? pdmHorizontal : Saved.dmDuplex == 3 ? pdmVertical : pdmSimplex);
  SetOrientation(Saved.dmOrientation == 2 ? ppoLandscape : Saved.dmOrientation == 1 ? ppoPortrait : poAuto);
  // The code is tried first, and the size is used only when this queue does not list that code.
  // The size is copied to locals because SelectPaper may clamp its arguments.
  if (!SelectPaper(Saved.dmPaperSize) && SavedSize) {
    int width = SavedSize->X, height = SavedSize->Y;
    SelectPaper(width, height);
  }
  SelectBin(Saved.dmDefaultSource);
}

// ---------------------------------------------------------------------------------------------
// Driver settings

namespace {
// Each setting needs printers and a settings record; a write marks the record changed.
template <typename F> void WriteSetting(TPqDeviceMode* Mode, bool& Changed, uint32_t Flag, F Apply) {
  if (!Mode) return;
  Apply(*Mode);
  // A driver reads a member of the record only if its bit in dmFields is set, so the value and the
  // flag must be written together.
  Mode->dmFields |= Flag;
  Changed = true;
}
} // namespace

int TPqPrintDevice::GetCopies() {
  return HavePrinters() && HaveSettings() ? FDeviceMode->dmCopies : 0;
}

void TPqPrintDevice::SetCopies(int Value) {
  CheckPrinting(false);
  if (!HavePrinters()) return;
  WriteSetting(FDeviceMode.get(), FDeviceModeChanged, DM_COPIES,
               [&](TPqDeviceMode& m) { m.dmCopies = Value; });
}

bool TPqPrintDevice::GetCollate() {
  return HavePrinters() && HaveSettings() && FDeviceMode->dmCollate == 1;
}

void TPqPrintDevice::SetCollate(bool Value) {
  if (!HavePrinters()) return;
  WriteSetting(FDeviceMode.get(), FDeviceModeChanged, DM_COLLATE,
               [&](TPqDeviceMode& m) { m.dmCollate = Value ? 1 : 0; });
}

bool TPqPrintDevice::GetColorMode() {
  return HavePrinters() && HaveSettings() && FDeviceMode->dmColor == 2;
}

void TPqPrintDevice::SetColorMode(bool Value) {
  if (!HavePrinters()) return;
  WriteSetting(FDeviceMode.get(), FDeviceModeChanged, DM_COLOR,
               [&](TPqDeviceMode& m) { m.dmColor = Value ? 2 : 1; });
}

TPqDuplexMode TPqPrintDevice::GetDuplex() {
  if (!HavePrinters() || !HaveSettings()) return pdmSimplex;
  switch (FDeviceMode->dmDuplex) {
  case 2:
    return pdmHorizontal;
  case 3:
    return pdmVertical;
  default:
    return pdmSimplex;
  }
}

// The inverse of GetDuplex: 2 is pdmHorizontal, 3 is pdmVertical and 1 is simplex. The properties
// dialog shows 2 as the long edge and 3 as the short edge.
void TPqPrintDevice::SetDuplex(TPqDuplexMode Value) {
  if (!HavePrinters() || !IsSupportDuplex()) return;
  WriteSetting(FDeviceMode.get(), FDeviceModeChanged, DM_DUPLEX, [&](TPqDeviceMode& m) {
    m.dmDuplex = Value == pdmHorizontal ? 2 : Value == pdmVertical ? 3 : 1;
  });
}

TPqPrinterOrientation TPqPrintDevice::GetOrientation() {
  return HavePrinters() && HaveSettings() && FDeviceMode->dmOrientation == 2 ? ppoLandscape : ppoPortrait;
}

void TPqPrintDevice::SetOrientation(TPqPrinterOrientation Value) {
  if (!HavePrinters()) return;
  WriteSetting(FDeviceMode.get(), FDeviceModeChanged, DM_ORIENTATION,
               [&](TPqDeviceMode& m) { m.dmOrientation = Value == ppoLandscape ? 2 : 1; });
}

int TPqPrintDevice::GetPrintQuality() {
  return HavePrinters() && HaveSettings() ? FDeviceMode->dmPrintQuality : 0;
}

void TPqPrintDevice::SetPrintQuality(int Value) {
  CheckPrinting(false);
  if (!HavePrinters()) return;
  WriteSetting(FDeviceMode.get(), FDeviceModeChanged, DM_PRINTQUALITY,
               [&](TPqDeviceMode& m) { m.dmPrintQuality = Value; });
}

int TPqPrintDevice::GetYResolution() {
  return HavePrinters() && HaveSettings() ? FDeviceMode->dmYResolution : 0;
}

void TPqPrintDevice::SetYResolution(int Value) {
  CheckPrinting(false);
  if (!HavePrinters()) return;
  WriteSetting(FDeviceMode.get(), FDeviceModeChanged, DM_YRESOLUTION,
               [&](TPqDeviceMode& m) { m.dmYResolution = Value; });
}

namespace {
// The paper code of a size, where the size is one the program names; User for any other side.
void MatchPaperCode(TPqDeviceMode& m, int Written) {
  struct {
    int w, h, code;
  } const known[] = {{1050, 1480, DMPAPER_A6},
                     {1480, 1050, DMPAPER_A6_ROTATED},
                     {2100, 2970, DMPAPER_A4},
                     {2970, 2100, DMPAPER_A4_ROTATED}};
  // Written is the side just set. A side such as 2000 belongs to no named paper, so the code
  // becomes the user size whatever the other side is.
  if (Written != 1050 && Written != 1480 && Written != 2100 && Written != 2970) {
    m.dmPaperSize = DMPAPER_USER;
    return;
  }
  // The code changes only when both sides form a known pair. Going from 1480 x 1050 to 2100 x
  // 2970, the width gives 2100 x 1050 and keeps the old code; the height then completes the pair
  // and sets A4.
  for (const auto& k : known)
    if (m.dmPaperWidth == k.w && m.dmPaperLength == k.h) m.dmPaperSize = k.code;
}
} // namespace

// The paper code, length and width are flagged together, because changing one side can also change
// the code.
void TPqPrintDevice::SetPageWidth(int Value) {
  if (!HavePrinters()) return;
  WriteSetting(FDeviceMode.get(), FDeviceModeChanged, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH,
               [&](TPqDeviceMode& m) {
                 m.dmPaperWidth = Value;
                 MatchPaperCode(m, Value);
               });
}

void TPqPrintDevice::SetPageHeight(int Value) {
  if (!HavePrinters()) return;
  WriteSetting(FDeviceMode.get(), FDeviceModeChanged, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH,
               [&](TPqDeviceMode& m) {
                 m.dmPaperLength = Value;
                 MatchPaperCode(m, Value);
               });
}

bool TPqPrintDevice::IsSupportColoration() {
  return HavePrinters() && HaveSettings() && FDriverInfo.IsColor;
}
bool TPqPrintDevice::IsSupportDuplex() {
  return HavePrinters() && HaveSettings() && FDriverInfo.IsDuplex;
}
