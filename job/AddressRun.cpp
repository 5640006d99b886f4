// The address run: the default and sample layouts fitted into a label, the objects a run makes,
// and the run over a range of labels as one step of the label job.
#include "job/AddressRun.h"

#include "document/Document.h"
#include "document/EditScope.h"
#include "document/LabelSize.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/objects/ObjectPage.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/CopiesOverLabels.h"
#include "job/Gesture.h"
#include "job/LabelJob.h"
#include "platform/Canvas.h"
#include "shapes/BoxShapes.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

QString AddressObjectName(QChar Kind, int LabelNumber) {
  return QStringLiteral("Zipcode") + Kind.toUpper() + QString::number(LabelNumber);
}

TdCustomFrame* FindAddressObject(const TPqPage& Page, int LabelNumber, QChar Kind) {
  const QString wanted = AddressObjectName(Kind, LabelNumber).toLower();
  for (int i = 0; i < Page.Count(); ++i) {
    auto* frame = dynamic_cast<TdCustomFrame*>(Page.GetObj(i));
    if (frame && frame->GetIndexName().toLower() == wanted) return frame;
  }
  return nullptr;
}

std::vector<TLabelSlot> AddressRangeSlots(int First, int Last, int PerSheet) {
  std::vector<TLabelSlot> labels;
  if (PerSheet <= 0 || First < 1 || Last < First) return labels;
  labels.reserve(size_t(Last - First + 1));
  for (int label = First; label <= Last; ++label)
    labels.push_back({(label - 1) / PerSheet, (label - 1) % PerSheet, label});
  return labels;
}

namespace {

// Place and size of one kind in the default layout, inside the label, at 100 %.
struct TDefaultSlot {
  char16_t Kind;
  int Size;
  bool Bold;
  int Left, Top, Height;
  // The width is the label's less twice the left edge, or this fixed width when positive.
  int Width;
};

constexpr TDefaultSlot kDefaultLayout[] = {
    {u'A', 10, false, 20, 10, 15, 0}, {u'B', 10, false, 20, 27, 15, 0},    {u'C', 12, true, 75, 44, 20, 0},
    {u'D', 12, true, 75, 67, 20, 0},  {u'E', 12, false, 150, 90, 20, 180}, {u'F', 0, false, 50, 117, 15, 270},
};

const TDefaultSlot& DefaultSlot(QChar Kind) {
  for (const TDefaultSlot& s : kDefaultLayout)
    if (s.Kind == Kind.unicode()) return s;
  return kDefaultLayout[0];
}

const TSampleSlot* SampleSlotOf(const std::vector<TSampleSlot>& Sample, QChar Kind) {
  for (const TSampleSlot& s : Sample)
    if (s.Index == QString(Kind)) return &s;
  return nullptr;
}

// Where a kind of the default layout lies inside its label, relative to the label's corner.
struct TKindPlace {
  int Left, Top, Width, Height;
  // Point size of the text; 0 keeps the new frame's.
  int Size;
};
using TFittedLayout = std::map<char16_t, TKindPlace>;

// Room kept free along the label's edges.
constexpr int kEdge = 4;

// The default layout of the run's kinds fitted into a label of LabelWidth x LabelHeight design
// pixels: the zip-code boxes and the bar code move left so that they end inside the label, a text
// wider than its box takes the lines it wraps to, each kind starts below the ink of the one
// above, and a label too low for the layout gets it smaller, fonts and gaps alike. Base is the
// font of a new frame.
TFittedLayout FitDefaultLayout(const std::vector<TAddressPart>& Parts, const TFont& Base, int LabelWidth,
                               int LabelHeight) {
  TCanvas measure;
  TFittedLayout fitted;
  for (int scale = 100; scale >= 40; scale -= 5) {
    fitted.clear();
    int inkBottom = 0;
    for (const TAddressPart& part : Parts) {
      const QChar kind = part.Kind;
      const TDefaultSlot& slot = DefaultSlot(kind);
      TKindPlace place{slot.Left, int(std::lround(slot.Top * scale / 100.0)), 0,
                       std::max(8, int(std::lround(slot.Height * scale / 100.0))), 0};
      int ink = place.Height;
      if (kind == u'F') {
        // The postal bars keep their printed size: six places of 1.7 mm for each digit and the
        // check digit, 4 mm high.
        const int bars =
            int(std::lround((ZipBarDigits(part.Text).size() * 6 - 1) * 1.7 * 3.7 + 0.3 * 3.7)) + 1;
        place.Left = std::max(kEdge, std::min(slot.Left, LabelWidth - kEdge - bars));
        place.Width = std::max(5, std::min(slot.Width, LabelWidth - kEdge - place.Left));
        place.Height = slot.Height;
        ink = int(std::lround(4 * 3.7));
      } else {
        TFont f = Base;
        if (kind == u'E') f.Name = QStringLiteral("Tahoma");
        place.Size = std::max(6, int(std::lround(slot.Size * scale / 100.0)));
        f.SetSize(place.Size);
        f.Style = slot.Bold ? fsBold : 0;
        measure.Font = f;
        if (kind == u'E') {
          // Each character gets a box twice as high as a "Q" is wide, the boxes a step apart.
          const int q = measure.TextWidth(QStringLiteral("Q"));
          const int w = int(std::lround(q * 14 / 9.0));
          const int step = int(std::lround(w / 6.3 + w));
          const int boxes = std::max<int>(5, int(part.Text.size()));
          const int span = (boxes - 1) * step + w + 3;
          place.Left = std::max(kEdge, std::min(slot.Left, LabelWidth - kEdge - span));
          place.Width = std::max(span, std::min(slot.Width, LabelWidth - kEdge - place.Left));
          ink = 1 + 2 * q + 3;
        } else {
          place.Width = LabelWidth - 2 * place.Left;
          // The name and company are indented; on a narrow label they start where the address does.
          if (place.Width < LabelWidth / 2) {
            place.Left = DefaultSlot(u'A').Left;
            place.Width = LabelWidth - 2 * place.Left;
          }
          place.Width = std::max(5, place.Width);
          QStringList lines = part.Text.split(u'\n');
          WrapFrameLines(lines, std::max(1, place.Width - 2),
                         [&](const QString& T) { return measure.TextWidth(T); });
          const int lineHeight = measure.TextHeight(QStringLiteral("가Hg"));
          ink = int(lines.size()) * lineHeight + 2;
          place.Height = std::max(place.Height, ink);
        }
      }
      // Never over the ink of the kind above.
      if (!fitted.empty()) place.Top = std::max(place.Top, inkBottom + 1);
      inkBottom = place.Top + std::max(ink, kind == u'F' ? ink : place.Height);
      fitted[kind.unicode()] = place;
    }
    if (inkBottom <= LabelHeight - kEdge) break;
  }
  return fitted;
}

// The sample's places for the run's kinds, fitted into the label the way the default layout is: a
// text wider than its box takes the lines it wraps to, a kind starts below the ink of the kinds
// above it that share its columns, and a label too low for that gets the sample's fonts smaller.
// The sample's own places stand, even one below the label. Kinds the sample lacks are left out:
// they keep the place of a new frame.
TFittedLayout FitSampleLayout(const std::vector<TAddressPart>& Parts, const std::vector<TSampleSlot>& Sample,
                              int LabelWidth, int LabelHeight) {
  std::vector<std::pair<const TAddressPart*, const TSampleSlot*>> order;
  for (const TAddressPart& part : Parts)
    if (const TSampleSlot* s = SampleSlotOf(Sample, part.Kind)) order.emplace_back(&part, s);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& A, const auto& B) { return A.second->Top < B.second->Top; });
  int sampleBottom = 0;
  for (const auto& [part, s] : order)
    sampleBottom = std::max(sampleBottom, s->Top + DefaultSlot(part->Kind).Height);
  TCanvas measure;
  TFittedLayout fitted;
  for (int scale = 100; scale >= 40; scale -= 5) {
    fitted.clear();
    struct TInk {
      int Left, Right, Bottom;
    };
    std::vector<TInk> inks;
    int lowest = 0;
    for (const auto& [part, s] : order) {
      const QChar kind = part->Kind;
      const TDefaultSlot& slot = DefaultSlot(kind);
      TKindPlace place{s->Left, s->Top, slot.Width > 0 ? slot.Width : LabelWidth - 2 * slot.Left, slot.Height,
                       0};
      int ink = place.Height, across = place.Width;
      if (kind == u'F') {
        ink = int(std::lround(4 * 3.7));
        across = int(std::lround((ZipBarDigits(part->Text).size() * 6 - 1) * 1.7 * 3.7 + 0.3 * 3.7)) + 1;
      } else {
        TFont f = s->Font;
        place.Size = std::max(6, int(std::lround(f.GetSize() * scale / 100.0)));
        f.SetSize(place.Size);
        measure.Font = f;
        if (kind == u'E') {
          const int q = measure.TextWidth(QStringLiteral("Q"));
          const int w = int(std::lround(q * 14 / 9.0));
          const int step = int(std::lround(w / 6.3 + w));
          across = (std::max<int>(5, int(part->Text.size())) - 1) * step + w + 3;
          ink = 1 + 2 * q + 3;
        } else {
          place.Width = std::max(5, place.Width);
          QStringList lines = part->Text.split(u'\n');
          WrapFrameLines(lines, std::max(1, place.Width - 2),
                         [&](const QString& T) { return measure.TextWidth(T); });
          ink = int(lines.size()) * measure.TextHeight(QStringLiteral("가Hg")) + 2;
          place.Height = std::max(place.Height, ink);
          across = place.Width;
        }
      }
      // Never over the ink of a kind above in the same columns.
      for (const TInk& above : inks)
        if (place.Left < above.Right && above.Left < place.Left + across)
          place.Top = std::max(place.Top, above.Bottom + 1);
      inks.push_back({place.Left, place.Left + across, place.Top + ink});
      lowest = std::max(lowest, place.Top + ink);
      fitted[kind.unicode()] = place;
    }
    if (lowest <= std::max(LabelHeight - kEdge, sampleBottom)) break;
  }
  return fitted;
}

// A new address object of the run on Page with its label's top-left corner at Origin, the label
// being LabelWidth x LabelHeight design pixels. Fitted holds the default layout of the run once the
// first object has made it.
TdCustomFrame* MakeAddressObject(TPqPage& Page, const TAddressRun& Run, const TAddressPart& Part, int Label,
                                 const TPointX& Origin, int LabelWidth, int LabelHeight,
                                 std::optional<TFittedLayout>& Fitted) {
  auto made = std::make_unique<TSquare>(&Page);
  TSquare* o = made.get();
  Page.AddObject(made.release());
  o->SetDiagram(&Page);
  const QChar kind = Part.Kind;
  o->SerialSNum = Run.Range.First;
  o->SerialENum = Run.Range.Last;
  if (kind == u'E') {
    o->IsZipcode = true;
    o->ZipPanelColor = Byte(Run.NewZipColor);
  }
  if (kind == u'F') {
    o->IsZipBar = true;
  } else {
    o->SetAlHorzPos(tpqLeftJustify);
    o->SetAlVertPos(tlTop);
  }
  o->SetOnlyName(Run.Stamp + kind);
  o->SetIndexName(AddressObjectName(kind, Label));
  o->FirstTextCell()->SetText(Part.Text);
  const TDefaultSlot& slot = DefaultSlot(kind);
  int left = slot.Left, top = slot.Top, width = slot.Width, height = slot.Height;
  if (!Fitted)
    Fitted = Run.Sample ? FitSampleLayout(Run.Parts, *Run.Sample, LabelWidth, LabelHeight)
                        : FitDefaultLayout(Run.Parts, *o->Font, LabelWidth, LabelHeight);
  const auto at = Fitted ? Fitted->find(kind.unicode()) : TFittedLayout::const_iterator();
  if (!Run.Sample && at != Fitted->end()) {
    left = at->second.Left;
    top = at->second.Top;
    width = at->second.Width;
    height = at->second.Height;
    if (kind != u'F') {
      TFont f = *o->Font;
      if (kind == u'E') f.Name = QStringLiteral("Tahoma");
      f.SetSize(at->second.Size);
      f.Style = slot.Bold ? fsBold : 0;
      f.Color = clBlack;
      o->ChangeFont(f);
    }
  } else if (Run.Sample) {
    // A kind the sample lacks keeps the place of a new frame.
    if (const TSampleSlot* s = SampleSlotOf(*Run.Sample, kind)) {
      TFont f = s->Font;
      if (at != Fitted->end() && at->second.Size > 0) f.SetSize(at->second.Size);
      o->ChangeFont(f);
      o->SetAlHorzPos(s->Align);
      left = s->Left;
      top = s->Top;
    } else {
      left = o->Left - int(std::lround(Origin.X));
      top = o->Top - int(std::lround(Origin.Y));
    }
    width = slot.Width > 0 ? slot.Width : LabelWidth - 2 * slot.Left;
    if (at != Fitted->end()) {
      top = at->second.Top;
      height = at->second.Height;
    }
  }
  o->SetBounds(int(std::lround(left + Origin.X)), int(std::lround(top + Origin.Y)), std::max(width, 5),
               height);
  o->IndexLeft = o->Left;
  o->IndexTop = o->Top;
  // The stored edges as a read gives them: undoing a later text change reads the object back and
  // must find it as it was.
  o->Right = o->Left + o->Width;
  o->Bottom = o->Top + o->Height;
  o->SetTransparent(true);
  o->Frame->SetVisible(false);
  return o;
}

} // namespace

TAddressPlacement TLabelJob::PlaceAddresses(const TAddressRun& Run) {
  TAddressPlacement done;
  if (!FShown) return done;
  TPqCustomReportPmm& shown = *FShown;
  TPqPage* first = shown.GetSelectedPage();
  const TIndexLabelSize* stock = first ? first->GetLabelSize() : nullptr;
  if (!stock || Run.Parts.empty()) return done;
  const int cols = std::max<int>(1, stock->fColumns);
  const int perSheet = std::max(1, int(stock->fRows) * cols);
  const int labelWidth = int(std::lround(stock->GetWidth() * shown.DesignPixelsPerInch()));
  const int labelHeight = int(std::lround(stock->GetHeight() * shown.DesignPixelsPerInch()));
  std::optional<TFittedLayout> fitted;
  TPointX gap;
  LoopLabelMargin(shown.ShownDocument(), gap.X, gap.Y);
  // However many labels the run fills, one undo takes it back, the template's copies included.
  TGesture gesture(*this);
  TEditScope edit(shown, TEditMode::Keep);
  const bool record = UndoRedoEnabled() && edit.OuterRecords();

  int shownPage = -1;
  for (const TLabelSlot& label : AddressRangeSlots(Run.Range.First, Run.Range.Last, perSheet)) {
    if (label.Page >= shown.GetPages()->Count()) break;
    if (label.Page != shownPage) {
      shown.SetPageIndex(label.Page);
      shownPage = label.Page;
    }
    TPqPage& page = *shown.GetSelectedPage();
    const TPointX origin = LabelCorner(shown, label.Position / cols, label.Position % cols, gap);
    const bool firstLabel = label.LabelNumber == Run.Range.First;
    for (const TAddressPart& part : Run.Parts) {
      if (TdCustomFrame* found = FindAddressObject(page, label.LabelNumber, part.Kind)) {
        // The text change is the undo step of an object that was already there.
        edit.Switch(TEditMode::Keep);
        found->FirstTextCell()->SetText(part.Text);
        if (part.Kind == u'E') found->SetZipPanelColor(Byte(Run.FoundZipColor));
        ++done.Updated;
        continue;
      }
      if (firstLabel && FTemplate && FTemplate->GetSelectedPage()) {
        TEditScope buildTemplate(FTemplate, TEditMode::Build);
        // The template holds the single label the linked copies and merges start from: the copy
        // lies in its first label, at the same place inside it as on the sheet.
        TdCustomFrame* copy =
            MakeAddressObject(*FTemplate->GetSelectedPage(), Run, part, label.LabelNumber,
                              LabelCorner(shown, 0, 0, gap), labelWidth, labelHeight, fitted);
        if (record) gesture.Created(*copy);
        ++done.TemplateCopies;
      }
      edit.Switch(TEditMode::Build);
      TdCustomFrame* o =
          MakeAddressObject(page, Run, part, label.LabelNumber, origin, labelWidth, labelHeight, fitted);
      if (record) gesture.Created(*o);
      edit.Switch(TEditMode::Keep);
      ++done.Created;
    }
  }
  // A run that records nothing (undo turned off, or a caller's stopped store) still changed the
  // labels: the document must ask to be saved all the same.
  if (done.Created + done.Updated > 0) gesture.Changed();
  return done;
}
