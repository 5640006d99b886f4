#include "document/barcode/Barcode.h"

#include "base/ValueStream.h"
#include "document/MainFormLink.h"
#include "document/objects/Control.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/EmfCanvas.h"
#include "platform/Exceptions.h"
#include "platform/Pictures.h"
#include "sheet/Workbook.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>
#include <zint.h>

namespace {

// The packed block in front of the text in the record.
#pragma pack(push, 1)
struct TBarcodeRecord {
  int32_t Color;
  int32_t BarColor;
  Byte Checksum;
  Byte BarCodeType;
  Byte HumanReadable;
  Byte Visible;
};
#pragma pack(pop)
static_assert(sizeof(TBarcodeRecord) == 12);

// Bars lower than this leave nothing to draw.
constexpr int MinBarHeight = 1;

bool IsEanFamily(TBarCodeType t) {
  return t == bcCodeEAN8 || t == bcCodeEAN13 || t == bcCodeUPC_A || t == bcCodeUPC_E0 || t == bcCodeUPC_E1;
}

// zint takes colours as RRGGBB; TColor keeps red in the low byte. Written by hand: a merge sets
// two colours for every code it prints, and a formatted print costs more than the rest of setting
// the symbol up.
void ZintColour(char* Target, TColor Color) {
  static constexpr char hex[] = "0123456789ABCDEF";
  const TColor c = ColorToRGB(Color);
  const Byte rgb[3] = {Byte(GetRValue(c)), Byte(GetGValue(c)), Byte(GetBValue(c))};
  for (int i = 0; i < 3; ++i) {
    Target[2 * i] = hex[rgb[i] >> 4];
    Target[2 * i + 1] = hex[rgb[i] & 15];
  }
  Target[6] = '\0';
}

// A new zint symbol is some 30 KB cleared, which costs more than encoding a short text: every code
// of a merge paid it. Each thread keeps one symbol between encodings and hands it out again with
// zint's defaults back in its settings. A symbol asked for while the kept one is out is a new one.
class TSymbolStore {
public:
  TSymbolStore() = default;
  TSymbolStore(const TSymbolStore&) = delete;
  TSymbolStore& operator=(const TSymbolStore&) = delete;
  ~TSymbolStore() {
    if (FKept) ZBarcode_Delete(FKept);
  }
  zint_symbol* Take() {
    const TSettings* defaults = Defaults();
    zint_symbol* s = std::exchange(FKept, nullptr);
    if (!s || !defaults) {
      if (s) ZBarcode_Delete(s);
      return ZBarcode_Create();
    }
    // The settings are everything in front of the human-readable text; what follows is output,
    // which ZBarcode_Clear reset when the symbol came back.
    std::memcpy(static_cast<void*>(s), defaults->data(), defaults->size());
    s->fgcolor = s->fgcolour;
    s->bgcolor = s->bgcolour;
    return s;
  }
  void GiveBack(zint_symbol* S) {
    if (FKept) {
      ZBarcode_Delete(S);
      return;
    }
    ZBarcode_Clear(S);
    FKept = S;
  }

private:
  using TSettings = std::array<unsigned char, offsetof(zint_symbol, text)>;
  // A new symbol's settings; null when zint could not make one to read them from.
  static const TSettings* Defaults() {
    static const std::unique_ptr<TSettings> defaults = []() -> std::unique_ptr<TSettings> {
      zint_symbol* s = ZBarcode_Create();
      if (!s) return nullptr;
      auto d = std::make_unique<TSettings>();
      std::memcpy(d->data(), static_cast<const void*>(s), d->size());
      ZBarcode_Delete(s);
      return d;
    }();
    return defaults.get();
  }
  zint_symbol* FKept = nullptr;
};

TSymbolStore& Symbols() {
  thread_local TSymbolStore store;
  return store;
}

void GiveBackSymbol(zint_symbol* S) {
  Symbols().GiveBack(S);
}

// The device pixels of the bars drawn lately on pictures, per thread: a sheet repaints the same
// barcodes at the same places, and encoding, placing and rounding every bar again cost more than
// filling it. What they depend on is the key, so a kept entry is right for whichever barcode asks.
struct TPlacedBarsKey {
  QString Text;
  int Type;
  double Ratio;
  bool CheckSum;
  int Method;
  TRect Box;
  double Angle;
  TCanvas::TPlacementBasis Basis;
  bool operator==(const TPlacedBarsKey&) const = default;
};

size_t qHash(const TPlacedBarsKey& K, size_t Seed = 0) {
  return qHashMulti(Seed, K.Text, K.Type, K.Box.Left, K.Box.Top, K.Box.Right, K.Box.Bottom);
}

struct TPlacedBars {
  QTransform Place;
  std::vector<QRect> Ground, Bars;
};

// Slots made once and filled in turn; when all are taken the memory starts again, overwriting
// them in place. A first paint of many sheets keeps the bars of every barcode it draws: a table
// that made an entry for each and freed them all when full spent more on the heap than the
// placing of the bars cost, where an overwritten slot reuses the room its lists already have.
class TPlacedBarsStore {
public:
  const TPlacedBars* Find(const TPlacedBarsKey& Key) const {
    if (FIndex.empty()) return nullptr;
    const size_t hash = qHash(Key);
    for (size_t i = hash & IndexMask; FIndex[i] != 0; i = (i + 1) & IndexMask) {
      const TSlot& s = FSlots[FIndex[i] - 1];
      if (s.Hash == hash && s.Key == Key) return &s.Bars;
    }
    return nullptr;
  }
  // The next slot's bars, for the caller to fill before it commits them; a slot not committed is
  // handed out again.
  TPlacedBars& Claim() {
    if (FIndex.empty()) {
      FSlots.resize(Kept);
      FIndex.assign(IndexSize, 0);
    }
    if (FUsed == Kept) {
      std::fill(FIndex.begin(), FIndex.end(), 0);
      FUsed = 0;
    }
    return FSlots[FUsed].Bars;
  }
  // Makes the claimed slot's bars those of Key.
  void Commit(TPlacedBarsKey&& Key) {
    TSlot& s = FSlots[FUsed];
    s.Hash = qHash(Key);
    s.Key = std::move(Key);
    size_t i = s.Hash & IndexMask;
    while (FIndex[i] != 0)
      i = (i + 1) & IndexMask;
    FIndex[i] = uint16_t(++FUsed);
  }

private:
  // Several sheets of labels, at some hundred bytes each.
  static constexpr int Kept = 1024;
  // Twice the slots, so that probes stay short; a power of two.
  static constexpr size_t IndexSize = 2048, IndexMask = IndexSize - 1;
  struct TSlot {
    TPlacedBarsKey Key;
    size_t Hash = 0;
    TPlacedBars Bars;
  };
  std::vector<TSlot> FSlots;
  // Slot numbers from 1, in the order of the keys' hashes; 0: free.
  std::vector<uint16_t> FIndex;
  int FUsed = 0;
};

TPlacedBarsStore& PlacedBars() {
  thread_local TPlacedBarsStore kept;
  return kept;
}

// Maps the metafile rectangle (0, 0, MW, MH) onto ARect of the canvas, turned by AAngle degrees
// about ARect's centre; the canvas's own transform stays underneath.
QTransform Placement(const TRect& ARect, double MW, double MH, double AAngle) {
  const int w = ARect.Width();
  const int h = ARect.Height();
  QTransform t;
  if (AAngle != 0) {
    const double a = AAngle * M_PI / 180;
    // The picture keeps ARect's size before it is turned; its box is (-w/2, -h/2, w/2, h/2).
    const double hw = w / 2, hh = h / 2;
    t = QTransform::fromScale(2 * hw / MW, 2 * hh / MH) * QTransform::fromTranslate(-hw, -hh) *
        QTransform(std::cos(a), std::sin(a), -std::sin(a), std::cos(a), ARect.Left + w / 2,
                   ARect.Top + h / 2);
  } else {
    t = QTransform::fromScale(w / MW, h / MH) * QTransform::fromTranslate(ARect.Left, ARect.Top);
  }
  return t;
}

void ApplyPlacement(TCanvas& Canvas, const TRect& ARect, double MW, double MH, double AAngle) {
  Canvas.SetTransform(Placement(ARect, MW, MH, AAngle) * Canvas.Transform());
}

// The encoders cut, pad and complete the text they are handed and pull the ratio into the type's
// limits. A drawing encodes with a copy of the barcode's settings, so the barcode keeps the text
// and the ratio the user gave it.
class TEncoding : public TBarcodeEncoder {
public:
  TEncoding(const TBarcodeEncoder& Settings, const QString& Text) : TBarcodeEncoder(Settings) {
    FText = Text;
  }
  // The text printed under the bars: the text with any check digit the bars carry and the text
  // does not.
  QString HumanReadable() const {
    const bool gs1 =
        FBarCodeType == bcCodeEAN128A || FBarCodeType == bcCodeEAN128B || FBarCodeType == bcCodeEAN128C;
    if (gs1 && FCheckSum && FCheckSumMethod != csmNone) {
      try {
        return Gs1WithCheckDigit(FText);
      } catch (const Exception&) {
        return FText;
      }
    }
    return FText;
  }
};

// zint refused the characters of the text: told apart from its other failures by the caption
// the person is shown.
struct TInputError {
  QString Message;
};

// The failure each barcode last showed in a box, so that repaints that fail again show none. Kept
// beside the barcodes rather than in them: a paint leaves what it draws as it found it.
struct TReportedFailures {
  std::mutex Lock;
  QHash<const void*, QString> Shown;
  // Failures of data-linked barcodes already told, by column, symbology and value: every drawing
  // of the merged labels (the link, a preview, a print, another sheet, a new document) makes new
  // copies that fail alike, and the person was told once.
  QSet<QString> ToldLinked;
  // Failures waiting for their box: one drawing that fails on many labels, or on the template and
  // the sheet shown alike, opens one box.
  struct TPending {
    TMainFormLink* Link;
    std::weak_ptr<const bool> Alive;
    QString Caption;
    QStringList Texts;
  };
  std::vector<TPending> Pending;
};

TReportedFailures& ReportedFailures() {
  static TReportedFailures reported;
  return reported;
}

} // namespace

TDBarcode::TDBarcode(TPqControl* AOwner) : TDiagramPersistent(AOwner) {}

TDBarcode::~TDBarcode() {
  TReportedFailures& reported = ReportedFailures();
  const std::lock_guard lock(reported.Lock);
  reported.Shown.remove(this);
}

void TDBarcode::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TDBarcode*>(Source)) {
    SetColor(src->FColor);
    SetBarColor(src->FBarColor);
    SetBarCodeType(src->FBarCodeType);
    SetText(src->FText);
    SetChecksum(src->FCheckSum);
    FCheckSumMethod = src->FCheckSumMethod;
    SetHumanReadable(src->FHumanReadable);
    SetVisible(src->FVisible);
    return;
  }
  TDiagramPersistent::Assign(Source);
}

void TDBarcode::StoreData(TPqStoreMgr& AStore, bool AIsUndoData) {
  StoreOwnerRecord(AStore, AIsUndoData, QStringLiteral("바코드"));
}

void TDBarcode::WriteData(TPqWriterStream& Writer) const {
  TBarcodeRecord r{FColor,
                   FBarColor,
                   static_cast<Byte>(FCheckSum ? 1 : 0),
                   static_cast<Byte>(FBarCodeType),
                   static_cast<Byte>(FHumanReadable),
                   static_cast<Byte>(FVisible ? 1 : 0)};
  Writer.WriteBuffer(&r, sizeof r);
  Writer.WriteString(FText);
}

void TDBarcode::ReadData(TPqReaderStream& Reader) {
  TBarcodeRecord r;
  Reader.ReadBuffer(&r, sizeof r);
  const QString text = Reader.ReadStringW();
  FColor = r.Color;
  FBarColor = r.BarColor;
  FCheckSum = r.Checksum != 0;
  // A type this program does not know would index past its tables; such a barcode draws nothing.
  FBarCodeType = static_cast<TBarCodeType>(r.BarCodeType);
  FHumanReadable = static_cast<TTextAlign>(r.HumanReadable);
  FVisible = r.Visible != 0;
  FText = text;
}

void TDBarcode::SetVisible(bool Value) {
  SetAndRedraw(FVisible, Value);
}
void TDBarcode::SetColor(TColor Value) {
  SetAndRedraw(FColor, Value);
}
void TDBarcode::SetBarColor(TColor Value) {
  SetAndRedraw(FBarColor, Value);
}
void TDBarcode::SetChecksum(bool Value) {
  SetAndRedraw(FCheckSum, Value);
}
void TDBarcode::SetHumanReadable(TTextAlign Value) {
  SetAndRedraw(FHumanReadable, Value);
}

void TDBarcode::SetText(const QString& Value) {
  FText = Value;
  Changed();
}

void TDBarcode::SetBarCodeType(TBarCodeType Value) {
  FBarCodeType = Value;
  Changed();
}

const TDBarcode::T2DOptions& TDBarcode::Options2D() const {
  static const T2DOptions defaults;
  return F2D ? *F2D : defaults;
}

template <class T> void TDBarcode::Set2D(T T2DOptions::*Field, T Value) {
  if (Options2D().*Field == Value) return;
  const auto set = [this, Field, Value] {
    if (!F2D) F2D = std::make_unique<T2DOptions>();
    F2D.get()->*Field = Value;
  };
  if (!FDControl) {
    set();
    return;
  }
  RecordChange(set);
}

void TDBarcode::SetQRLevelUp(bool Value) {
  Set2D(&T2DOptions::QRLevelUp, Value);
}
void TDBarcode::SetQREcclevel(TDQREccLevel Value) {
  Set2D(&T2DOptions::QREcclevel, Value);
}
void TDBarcode::SetQRMinVersion(int Value) {
  Set2D(&T2DOptions::QRMinVersion, Value);
}
void TDBarcode::SetPDFColumns(int Value) {
  Set2D(&T2DOptions::PDFColumns, Value);
}
void TDBarcode::SetPDFRows(int Value) {
  Set2D(&T2DOptions::PDFRows, Value);
}
void TDBarcode::SetPDFModule(int Value) {
  Set2D(&T2DOptions::PDFModule, Value);
}
void TDBarcode::SetPDFEcclevel(TDPDFEccLevel Value) {
  Set2D(&T2DOptions::PDFEcclevel, Value);
}
void TDBarcode::SetPDFMode(TDPDFMode Value) {
  Set2D(&T2DOptions::PDFMode, Value);
}
void TDBarcode::SetDMEcclevel(TDDMEccLevel Value) {
  Set2D(&T2DOptions::DMEcclevel, Value);
}
void TDBarcode::SetDMSize(TDDmSize Value) {
  Set2D(&T2DOptions::DMSize, Value);
}
void TDBarcode::SetDMMode(TDDmEncodeMode Value) {
  Set2D(&T2DOptions::DMMode, Value);
}
void TDBarcode::SetAzSize(TDAzSize Value) {
  Set2D(&T2DOptions::AzSize, Value);
}
void TDBarcode::SetAzMode(TDSymbolMode Value) {
  Set2D(&T2DOptions::AzMode, Value);
}
void TDBarcode::SetOrientation(TDOrientation Value) {
  Set2D(&T2DOptions::Orientation, Value);
}

QString TDBarcode::HumanReadableText() const {
  return TEncoding(*this, FText).HumanReadable();
}

namespace {

// The encoders name themselves before their reason; a person is shown the reason.
QString Reason(const QString& Message, const QString& Name) {
  return Message.startsWith(Name + QLatin1Char(':')) ? Message.mid(Name.size() + 1).trimmed() : Message;
}

} // namespace

QString TDBarcode::ReportDrawError(const QString& Message, const QString& Caption,
                                   const QString& Drawn) const {
  const QString Text = Reason(Message, ClassName());
  const bool linked = FDControl && FDControl->LinkDB;
  TMainFormLink* link = &FormLinkOf(FDControl ? FDControl->GetDocument() : nullptr);
  // A linked value is named with its column, so that the person finds it in the data.
  QString told = Text;
  if (linked) {
    const QString column = SheetColumnLetters(FDControl->DBCol);
    told = Text.contains(Drawn) ? Tr("%1열: %2", "Column %1: %2").arg(column, Text)
                                : Tr("%1열의 \"%2\": %3", "Column %1, \"%2\": %3").arg(column, Drawn, Text);
  }
  TReportedFailures& reported = ReportedFailures();
  const std::lock_guard lock(reported.Lock);
  if (linked) {
    // Keyed without the message, whose words follow the language.
    const QString key = QStringLiteral("%1|%2|%3").arg(FDControl->DBCol).arg(int(FBarCodeType)).arg(Drawn);
    if (reported.ToldLinked.contains(key)) return Text;
    reported.ToldLinked.insert(key);
  } else {
    // One box per distinct failure: a paint that fails again would otherwise open one after every
    // repaint.
    const QString key = QStringLiteral("%1|%2|%3").arg(int(FBarCodeType)).arg(Drawn, Text);
    QString& shown = reported.Shown[this];
    if (key == shown) return Text;
    shown = key;
  }
  // The box waits until the paint that found the failure has finished, and takes in the other
  // failures that paint finds.
  const bool first = reported.Pending.empty();
  auto same = std::find_if(reported.Pending.begin(), reported.Pending.end(),
                           [&](const TReportedFailures::TPending& P) { return !P.Alive.expired(); });
  if (same == reported.Pending.end())
    reported.Pending.push_back({link, link->Alive(), Caption, {told}});
  else if (!same->Texts.contains(told))
    same->Texts << told;
  if (first)
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
      std::vector<TReportedFailures::TPending> boxes;
      {
        TReportedFailures& r = ReportedFailures();
        const std::lock_guard lock(r.Lock);
        boxes.swap(r.Pending);
      }
      for (const auto& box : boxes) {
        if (box.Alive.expired()) continue;
        // A long run of failing records is named in part: the box has to fit on the screen.
        constexpr int Named = 12;
        QStringList lines = box.Texts.mid(0, Named);
        if (box.Texts.size() > Named)
          lines << Tr("그 밖에 %1개", "and %1 more").arg(box.Texts.size() - Named);
        box.Link->MessageBox(lines.join(u'\n'), box.Caption, MB_OK | MB_ICONERROR);
      }
    });
  return Text;
}

QString TDBarcode::TextError() const {
  if (FText.trimmed().isEmpty()) return QString();
  try {
    if (FBarCodeType <= bcCodeEAN128C) {
      TEncoding enc(*this, FBarCodeType == bcCodeEAN13 ? FText.left(12) : FText);
      if (enc.MakeElements()->List.empty()) BadData(FText);
    } else if (FBarCodeType <= bcCodePDF417) {
      Encode2D(FText, false);
    }
  } catch (const TInputError& e) {
    return e.Message;
  } catch (const Exception& e) {
    return Reason(e.Message(), ClassName());
  }
  return QString();
}

void TDBarcode::SavePicture(const QString& Text, const TFont& Font, const TRect& ARect, bool ShowText) const {
  ExportPicture(Text, Font, ARect, ShowText, true);
}

void TDBarcode::CopyPicture(const QString& Text, const TFont& Font, const TRect& ARect, bool ShowText) const {
  ExportPicture(Text, Font, ARect, ShowText, false);
}

// The picture of the barcode as a metafile of ARect's size, upright, in a file the user names or
// on the clipboard.
void TDBarcode::ExportPicture(const QString& Text, const TFont& Font, const TRect& ARect, bool ShowText,
                              bool IsSave) const {
  if (Text.trimmed().isEmpty() || ARect.Width() <= 0 || ARect.Height() <= 0) return;
  TMetafile meta;
  meta.SetSize(ARect.Width(), ARect.Height());
  {
    TMetafileCanvas canvas(meta);
    canvas.Font = Font;
    canvas.Font.Orientation = 0;
    if (!DrawWithText(Text, canvas, TRect(0, 0, ARect.Width(), ARect.Height()), ShowText, 0).isEmpty())
      return;
  }
  if (IsSave) {
    QString name = FormLinkOf(FDControl ? FDControl->GetDocument() : nullptr)
                       .AskSaveFileName(QStringLiteral("Enhanced Metafiles (*.emf)"), QStringLiteral(".emf"));
    if (name.isEmpty()) return;
    if (!name.endsWith(QLatin1String(".emf"))) name += QLatin1String(".emf");
    meta.SaveToFile(name);
    return;
  }
  // Programs that take metafiles find them under their Windows clipboard name; the others get
  // the picture as pixels.
  QImage pixels(meta.Width(), meta.Height(), QImage::Format_RGB32);
  pixels.fill(Qt::white);
  {
    QPainter p(&pixels);
    meta.Draw(p, QRectF(0, 0, pixels.width(), pixels.height()));
  }
  FormLinkOf(FDControl ? FDControl->GetDocument() : nullptr).CopyPictureToClipboard(meta.Bytes(), pixels);
}

void TDBarcode::DrawOnto(const QString& Text, TCanvas& Canvas, const TRect& ARect, bool ShowText,
                         double AAngle) const {
  const int saved = Canvas.SaveDC();
  try {
    if (FBarCodeType <= bcCodeEAN128C)
      Draw1D(Text, Canvas, ARect, ShowText, AAngle);
    else if (FBarCodeType <= bcCodePDF417)
      Draw2D(Text, Canvas, ARect, AAngle);
  } catch (...) {
    Canvas.RestoreDC(saved);
    throw;
  }
  Canvas.RestoreDC(saved);
}

QString TDBarcode::DrawBarcode(TCanvas& Canvas, const TRect& ARect, int /*Dex*/, bool ShowText,
                               double AAngle) const {
  return DrawWithText(FText, Canvas, ARect, ShowText, AAngle);
}

QString TDBarcode::DrawBarcodeOf(const QString& Text, TCanvas& Canvas, const TRect& ARect, bool ShowText,
                                 double AAngle) const {
  return DrawWithText(Text, Canvas, ARect, ShowText, AAngle);
}

QString TDBarcode::DrawWithText(const QString& Text, TCanvas& Canvas, const TRect& ARect, bool ShowText,
                                double AAngle) const {
  if (Text.trimmed().isEmpty()) return QString();
  if (ARect.Width() <= 0 || ARect.Height() <= 0) return QString();
  try {
    DrawOnto(Text, Canvas, ARect, ShowText, AAngle);
  } catch (const TInputError& e) {
    return ReportDrawError(e.Message, Tr("입력에러", "Input error"), Text);
  } catch (const Exception& e) {
    return ReportDrawError(e.Message(), Tr("바코드", "Barcode"), Text);
  }
  return QString();
}

int TDBarcode::BarsHigh(TCanvas& Canvas, const QString& Line, int H, bool ShowText) const {
  // The text line's room is taken only when the line is drawn: a box one text line high must still
  // show bars when its text is off.
  if (!ShowText) return H;
  const int th = Canvas.TextHeight(Line);
  return IsEanFamily(FBarCodeType) ? H - th / 2 : H - th - 2;
}

int TDBarcode::BarHeight(TCanvas& Canvas, const TRect& ARect, bool ShowText) const {
  if (FBarCodeType > bcCodeEAN128C || ARect.Width() <= 0) return 0;
  try {
    TEncoding enc(*this, FBarCodeType == bcCodeEAN13 ? FText.left(12) : FText);
    const std::shared_ptr<const TElements> elements = enc.MakeElements();
    if (elements->List.empty()) return 0;
    const double s = ARect.Width() / double(elements->Width + 8);
    const int orientation = Canvas.Font.Orientation;
    Canvas.Font.Orientation = 0;
    const int high = BarsHigh(Canvas, enc.HumanReadable(), std::max(1, Round(ARect.Height() / s)), ShowText);
    Canvas.Font.Orientation = orientation;
    return high;
  } catch (const Exception&) {
    return 0;
  }
}

void TDBarcode::Draw1D(const QString& Text, TCanvas& Canvas, const TRect& ARect, bool ShowText,
                       double AAngle) const {
  std::optional<TPlacedBarsKey> key;
  if (!ShowText && Canvas.IsRaster()) {
    key = TPlacedBarsKey{Text,   int(FBarCodeType),      FRatio, FCheckSum, int(FCheckSumMethod), ARect,
                         AAngle, Canvas.PlacementBasis()};
    const TPlacedBars* found = PlacedBars().Find(*key);
    if (found && Canvas.PlacesRects(found->Place)) {
      Canvas.Pen.Style = psClear;
      Canvas.Brush.Style = bsSolid;
      Canvas.Brush.Color = FColor;
      Canvas.FillPlacedRects(found->Ground.data(), int(found->Ground.size()));
      Canvas.Brush.Color = FBarColor;
      Canvas.FillPlacedRects(found->Bars.data(), int(found->Bars.size()));
      return;
    }
  }
  // The bars and the line under them show the text as encoding leaves it (cut, padded, given its
  // check digit).
  TEncoding enc(*this, FBarCodeType == bcCodeEAN13 ? Text.left(12) : Text);
  // Where the placed bars will be kept, a repaint takes them and never the encoding: keeping that
  // as well only cost a first paint its table.
  thread_local TElements fresh;
  std::shared_ptr<const TElements> keptElements;
  if (key)
    enc.EncodeElements(fresh);
  else
    keptElements = enc.MakeElements();
  const TElements* elements = key ? &fresh : keptElements.get();
  // A text EAN-13 cannot carry leaves no bars; scaling nothing to the box would blow the text line
  // up to a few huge glyphs, so it fails like every other refused text.
  if (elements->List.empty()) BadData(Text);
  // Together the elements are the symbol's width in modules.
  const int bw = elements->Width;
  const bool shortBars = elements->ShortBars;
  const int barLeft = 8, barTop = 0;
  // One scale for every type: a fixed one for the 2-digit add-on squashed its digits to a few
  // pixels' height under the bars.
  const double s = ARect.Width() / double(bw + 8);
  const int h = std::max(1, Round(ARect.Height() / s));

  // The bars are laid out in units of one narrow module (a picture BW + 16 units wide and H units
  // high, bars from x = 8) and that picture is placed into ARect. Bars alone are filled placed,
  // without the canvas taking the placement on, where the canvas can (FillRectsPlaced).
  const QTransform place = Placement(ARect, bw + 16, h, AAngle);
  bool placed = false;
  auto takePlacement = [&] {
    if (!std::exchange(placed, true)) Canvas.SetTransform(place * Canvas.Transform());
  };
  if (ShowText || shortBars) takePlacement();
  Canvas.Font.Orientation = 0;
  const int barHeight = BarsHigh(Canvas, enc.HumanReadable(), h, ShowText);
  // A blank box would pass for a barcode that printed, so the user is told instead.
  // The add-ons are drawn beside a main code, whose box sets their size.
  if (barHeight < MinBarHeight && FBarCodeType != bcCodeUPC_Supp2 && FBarCodeType != bcCodeUPC_Supp5)
    throw Exception(
        Tr("바코드 상자가 너무 작아 막대를 그릴 수 없습니다. 상자를 높이거나 바코드 문자를 끄십시오.",
           "The barcode box is too small for its bars. Make the box taller or turn the barcode text off."));

  Canvas.Pen.Style = psClear;
  Canvas.Brush.Style = bsSolid;
  // Without short bars every element spans the full height, so the spaces together are the whole
  // band: one fill of the space colour under the bars paints the same pixels as a fill per space,
  // with half the fills and no brush change per element.
  if (shortBars) {
    // Bars and spaces are painted in their order: edges snapped to the pixel grid may meet.
    for (const TElement& e : elements->List) {
      Canvas.Brush.Color = e.Kind == bkSpace ? FColor : FBarColor;
      // Short bars stand on the base line of the full ones, as postal readers expect.
      const int top = e.Kind == bkShortBar ? barHeight - barHeight * 2 / 5 : 0;
      Canvas.FillRect(TRect(barLeft + e.X, barTop + top, barLeft + e.X + e.Width, barTop + barHeight));
    }
  } else {
    Canvas.Brush.Color = FColor;
    const TRect ground(barLeft, barTop, barLeft + bw, barTop + barHeight);
    TPlacedBars* kept = nullptr;
    if (key) {
      kept = &PlacedBars().Claim();
      kept->Place = place;
    }
    const bool placedGround = !placed && Canvas.FillRectPlaced(place, ground, kept ? &kept->Ground : nullptr);
    if (!placedGround) {
      takePlacement();
      Canvas.FillRect(ground);
    }
    Canvas.Brush.Color = FBarColor;
    QVarLengthArray<TRect, 96> bars;
    for (const TElement& e : elements->List)
      if (e.Kind != bkSpace)
        bars.append(TRect(barLeft + e.X, barTop, barLeft + e.X + e.Width, barTop + barHeight));
    const bool placedBars = !placed && Canvas.FillRectsPlaced(place, bars.constData(), int(bars.size()),
                                                              kept ? &kept->Bars : nullptr);
    if (!placedBars) {
      takePlacement();
      Canvas.FillRects(bars.constData(), int(bars.size()));
    }
    if (key && placedGround && placedBars) PlacedBars().Commit(std::move(*key));
  }
  if (ShowText) PaintHumanReadable(Canvas, enc.HumanReadable(), bw, h);
}

void TDBarcode::PaintHumanReadable(TCanvas& C, const QString& Text, int BW, int H) const {
  const QString& text = Text;
  const int L = 8;
  const int R = BW + 8;
  auto width = [&](const QString& s) { return C.TextWidth(s); };
  auto fits = [&] {
    switch (FBarCodeType) {
    case bcCodeEAN8:
      return width(text.mid(0, 4)) <= 27;
    case bcCodeEAN13:
      return width(text.mid(1, 6)) <= 41;
    case bcCodeUPC_A:
      return width(text.mid(1, 5)) <= 34;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
      return width(text.mid(0, 6)) <= 41;
    default:
      return width(text) <= R - 2 * L;
    }
  };
  // The largest size up to the font's own that fits, halving the range each step: one point at a
  // time from a stored size of 100000 takes seconds.
  if (!fits() && C.Font.GetSize() > 1) {
    int lo = 1, hi = C.Font.GetSize() - 1;
    while (lo < hi) {
      const int mid = lo + (hi - lo + 1) / 2;
      C.Font.SetSize(mid);
      if (fits())
        lo = mid;
      else
        hi = mid - 1;
    }
    C.Font.SetSize(lo);
  }
  const int th = C.TextHeight(text);
  const int y = H - th;
  C.Brush.Style = bsSolid;
  C.Brush.Color = FColor;
  C.SetBkMode(TRANSPARENT);
  // Spreads characters From .. From + Count - 1 over [X1, X2] on a band of the space colour.
  auto spread = [&](int From, int Count, int X1, int X2) {
    const QString group = text.mid(From, Count);
    if (group.isEmpty()) return;
    C.FillRect(TRect(X1, y, X2, H));
    if (group.size() == 1) {
      C.TextOut(X1, y, group);
      return;
    }
    const int step = (X2 - X1 - width(group.left(1))) / (group.size() - 1);
    for (int i = 0; i < group.size(); ++i)
      C.TextOut(X1 + step * i, y, QString(group[i]));
  };
  switch (FBarCodeType) {
  case bcCodeEAN8:
    spread(0, 4, L + 3, L + 30);
    spread(4, 4, L + 35, R - 4);
    break;
  case bcCodeEAN13:
    spread(0, 1, L - 8, L - 2);
    spread(1, 6, L + 3, L + 44);
    spread(7, 6, L + 49, R - 4);
    break;
  case bcCodeUPC_A:
    spread(0, 1, L - 8, L - 2);
    spread(1, 5, L + 10, L + 44);
    spread(6, 5, L + 49, L + 83);
    spread(11, 1, R + 1, R + 8);
    break;
  case bcCodeUPC_E0:
  case bcCodeUPC_E1:
    spread(0, 6, L + 3, L + 44);
    spread(6, 1, R + 1, R + 8);
    break;
  default: {
    C.FillRect(TRect(L, y, R, H));
    const int n = text.size();
    if (n > 1) {
      const int step = Round((R - 3 * L - width(text.right(1))) / double(n - 1));
      for (int i = 0; i < n; ++i)
        C.TextOut(2 * L + i * step, y, QString(text[i]));
    } else if (n == 1) {
      C.TextOut(L + (R - L - width(text)) / 2, y, text);
    }
  }
  }
}

TDBarcode::TZintSymbol TDBarcode::Encode2D(const QString& Text, bool Buffer) const {
  const T2DOptions& o = Options2D();
  TZintSymbol sym(Symbols().Take(), GiveBackSymbol);
  if (!sym) throw Exception(QStringLiteral("Can not create internal symbol structure"));
  auto setup = [&] {
    switch (FBarCodeType) {
    case bcCodeQRCode:
      sym->symbology = o.QRLevelUp ? BARCODE_HIBC_QR : BARCODE_QRCODE;
      sym->option_1 = o.QREcclevel + 1;
      sym->option_2 = o.QRMinVersion;
      break;
    case bcCodeAztec_Code:
      sym->symbology = o.AzMode == sHIBC ? BARCODE_HIBC_AZTEC : BARCODE_AZTEC;
      sym->option_2 = o.AzSize + 1;
      break;
    case bcCodeDataMatrix:
      sym->symbology = o.DMMode == emHIBC ? BARCODE_HIBC_DM : BARCODE_DATAMATRIX;
      sym->option_2 = o.DMSize;
      break;
    default:
      sym->symbology = o.PDFMode == spHIBC        ? BARCODE_HIBC_PDF
                       : o.PDFMode == spTruncated ? BARCODE_PDF417COMP
                                                  : BARCODE_PDF417;
      // Below level 2 zint chooses the level recommended for the data's length (2 at the least).
      sym->option_1 = o.PDFEcclevel >= elLevel_2 ? int(o.PDFEcclevel) : -1;
      sym->option_2 = o.PDFColumns;
      break;
    }
    ZintColour(sym->fgcolour, FBarColor);
    ZintColour(sym->bgcolour, FColor);
  };
  setup();
  const QByteArray data = Text.toUtf8();
  const int angle = (o.Orientation & 3) * 90;
  auto encode = [&] {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    return Buffer ? ZBarcode_Encode_and_Buffer(sym.get(), bytes, data.size(), angle)
                  : ZBarcode_Encode(sym.get(), bytes, data.size());
  };
  int ret = encode();
  if (ret >= ZINT_ERROR && (FBarCodeType == bcCodeAztec_Code || FBarCodeType == bcCodeQRCode)) {
    // The chosen Aztec size or the least QR version is too small for the text: let zint choose
    // one it fits.
    ZBarcode_Clear(sym.get());
    setup();
    sym->option_2 = 0;
    ret = encode();
  }
  if (ret < ZINT_ERROR) return sym;
  // A symbol zint gave up on half-way is not kept for the next code.
  const QString message = QString::fromLatin1(sym->errtxt, int(strnlen(sym->errtxt, sizeof sym->errtxt)));
  ZBarcode_Delete(sym.release());
  if (ret == ZINT_ERROR_INVALID_DATA) {
    throw TInputError{
        Tr("이 바코드타입에는 한글을 입력할 수 없습니다", "This barcode type cannot hold Korean text")};
  } else if (ret == ZINT_ERROR_TOO_LONG || ret == ZINT_ERROR_INVALID_CHECK ||
             ret == ZINT_ERROR_INVALID_OPTION || ret == ZINT_ERROR_ENCODING_PROBLEM ||
             ret == ZINT_ERROR_MEMORY || ret > ZINT_ERROR_FILE_WRITE) {
    throw Exception(message);
  }
  return sym;
}

QImage TDBarcode::Render2D() const {
  try {
    return Render2DOf(FText);
  } catch (const TInputError&) {
    return QImage();
  }
}

QImage TDBarcode::Render2DOf(const QString& Text) const {
  const TZintSymbol sym = Encode2D(Text, true);
  if (!sym || !sym->bitmap || sym->bitmap_width <= 0 || sym->bitmap_height <= 0) return QImage();
  return QImage(sym->bitmap, sym->bitmap_width, sym->bitmap_height, sym->bitmap_width * 3,
                QImage::Format_RGB888)
      .copy();
}

namespace {

// Rectangles of the runs that Row(y, add) reports for rows 0 .. H - 1. zint draws a module as a
// square of pixels, and module rows repeat in finder patterns and timing lines: a run continues
// the rectangle of the same run in the row above, so that the list (and what a PDF writer must
// encode) stays short.
template <class TRowRuns> std::vector<TRect> MergedRuns(int H, TRowRuns Row) {
  std::vector<TRect> rects;
  struct TOpen {
    int X, Len, Top;
  };
  std::vector<TOpen> open, next;
  for (int y = 0; y <= H; ++y) {
    next.clear();
    size_t k = 0;
    auto carry = [&](int X, int Len) {
      // Rectangles left of this run end here; the one with its place and length goes on.
      while (k < open.size() && open[k].X < X) {
        rects.push_back(TRect(open[k].X, open[k].Top, open[k].X + open[k].Len, y));
        ++k;
      }
      if (k < open.size() && open[k].X == X && open[k].Len == Len) {
        next.push_back(open[k++]);
      } else {
        if (k < open.size() && open[k].X == X) {
          rects.push_back(TRect(open[k].X, open[k].Top, open[k].X + open[k].Len, y));
          ++k;
        }
        next.push_back({X, Len, y});
      }
    };
    if (y < H) Row(y, carry);
    for (; k < open.size(); ++k)
      rects.push_back(TRect(open[k].X, open[k].Top, open[k].X + open[k].Len, y));
    open.swap(next);
  }
  return rects;
}

// zint's bitmap gives every module this many pixels each way at its default scale.
constexpr int ZintModulePixels = 2;

// True when the symbol is a grid of square modules one row high each, the way zint's bitmap
// shows it unturned: the module grid then says what the bitmap would, without drawing it.
bool SquareModuleGrid(const zint_symbol& S) {
  if (S.width <= 0 || S.rows <= 0 || S.whitespace_width != 0 || S.whitespace_height != 0 ||
      S.border_width != 0 || std::lround(S.height) != S.rows)
    return false;
  for (int r = 0; r < S.rows; ++r)
    if (S.row_height[r] != 1.0f) return false;
  return true;
}

} // namespace

std::vector<TRect> TDBarcode::ModuleRects(const QImage& Symbol, TColor BarColor) {
  if (Symbol.isNull()) return {};
  const QImage image =
      Symbol.format() == QImage::Format_RGB888 ? Symbol : Symbol.convertToFormat(QImage::Format_RGB888);
  const TColor c = ColorToRGB(BarColor);
  const uchar bar[3] = {uchar(GetRValue(c)), uchar(GetGValue(c)), uchar(GetBValue(c))};
  const int w = image.width();
  return MergedRuns(image.height(), [&](int Y, auto&& Add) {
    const uchar* line = image.constScanLine(Y);
    for (int x = 0; x < w;) {
      if (std::memcmp(line + 3 * x, bar, 3) != 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < w && std::memcmp(line + 3 * x, bar, 3) == 0)
        ++x;
      Add(start, x - start);
    }
  });
}

void TDBarcode::Draw2D(const QString& Text, TCanvas& Canvas, const TRect& ARect, double AAngle) const {
  // An unturned symbol of square modules is read from zint's module grid: the same rectangles as
  // scanning its bitmap, in the bitmap's pixel units, without drawing and reading back pixels.
  TZintSymbol sym =
      (Options2D().Orientation & 3) == 0 ? Encode2D(Text, false) : TZintSymbol(nullptr, ZBarcode_Delete);
  std::vector<TRect> modules;
  int mw = 0, mh = 0;
  if (sym && SquareModuleGrid(*sym)) {
    const zint_symbol& s = *sym;
    mw = s.width * ZintModulePixels;
    mh = s.rows * ZintModulePixels;
    const auto set = [&](int X, int Y) { return (s.encoded_data[Y][X >> 3] >> (X & 7)) & 1; };
    modules = MergedRuns(s.rows, [&](int Y, auto&& Add) {
      for (int x = 0; x < s.width;) {
        if (!set(x, Y)) {
          ++x;
          continue;
        }
        const int start = x;
        while (x < s.width && set(x, Y))
          ++x;
        Add(start, x - start);
      }
    });
    for (TRect& r : modules)
      r = TRect(r.Left * ZintModulePixels, r.Top * ZintModulePixels, r.Right * ZintModulePixels,
                r.Bottom * ZintModulePixels);
  } else {
    const QImage image = Render2DOf(Text);
    if (image.isNull()) return;
    mw = image.width();
    mh = image.height();
    modules = ModuleRects(image, FBarColor);
  }
  if (mw <= 0 || mh <= 0) return;
  // Vector modules: a printer places their edges exactly, and a PDF keeps them sharp and small
  // where a picture would be stored lossy or resampled.
  ApplyPlacement(Canvas, ARect, mw, mh, AAngle);
  Canvas.Pen.Style = psClear;
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = FColor;
  Canvas.FillRect(TRect(0, 0, mw, mh));
  Canvas.Brush.Color = FBarColor;
  // Rectangles rather than a path: a PDF writer puts a rectangle down as four numbers in the
  // symbol's units under one transform, where a path's corners are each mapped and written out.
  Canvas.FillRectUnion(modules);
}
