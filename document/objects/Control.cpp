/*
 * Gives page objects their shared behaviour (state setters, handle and link point painting, anchor
 * notices, undo blocks) and keeps their names. Operations that need a concrete shape throw until a
 * derived class supplies them. New names start from the clock's digits and count on past names
 * handed out or borne in the open documents. Each name text carries the keys of the indexes that
 * count it, so assigning or destroying the text updates them; when an index begins a new run, keys
 * of the old run lead nowhere and the names must be added again.
 */
#include "document/objects/Control.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>

#include "document/DocumentServices.h"
#include "document/MainFormLink.h"
#include "document/Store.h"

#include "base/BlockDrawer.h"
#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "platform/Canvas.h"

#include <QDateTime>
#include <array>
#include <map>
#include <set>

TPqBaseControl::~TPqBaseControl() = default;

void TPqBaseControl::SetHandles(const TStretchHandles& Value) {
  Handles->Assign(&Value);
}

TPqControl::TPqControl(TObjectPage* AOwner) {
  Reserve = srNone;
  // With no owner page there are no open documents to ask, so outside a record read the name only
  // avoids those already handed out.
  OnlyName = NewOnlyName(AOwner ? AOwner->GetDocument() : nullptr);
  AlHorzPos = tpqCenter;
  AlVertPos = tlCenter;
  ZipColor = -1;
  SerialStartLabel = 1;
  WordWrap = true;
  Upturn = false;
  DiagramFont = true;
  LinkPointStyle = ptCross;
  SetParentColor(false);
}

std::unique_ptr<TStretchHandles> TPqBaseControl::MakeHandles(TPqBaseControl* Owner) {
  return std::make_unique<TStretchHandles>(dynamic_cast<TPqControl*>(Owner));
}

std::unique_ptr<TLinkPoints> TPqControl::MakeLinkPoints(TPqControl* Owner) {
  return std::make_unique<TLinkPoints>(Owner);
}

TLinkSide::TLinkSide() {
  LinkPointBrush.Color = clBlack;
  LinkPointBrush.Style = bsSolid;
  LinkPointPen.Color = clBlue;
  LinkPointPen.Style = psSolid;
}

std::unique_ptr<TLinkSide> TPqControl::MakeLinkSide(TPqControl*) {
  return std::make_unique<TLinkSide>();
}

TPqControl::~TPqControl() {
  // Raised before the parts go, so code that runs during their release can tell that the control
  // is ending. Handles belongs to the base class and would otherwise outlive this class's own
  // members.
  FDestroying = true;
  Handles.reset();
  LinkPoints.reset();
  LinkSide.reset();
}

// Has to throw and not return: ControlRect, SurroundRect and PointInControl have no return
// statement of their own after calling it.
void TPqControl::AbstractError(const char* Operation) const {
  throw EAbstractError(
      QStringLiteral("Abstract Error: %1.%2").arg(ClassName(), QString::fromLatin1(Operation)));
}

void TPqControl::SetAlHorzPos(TPqAlignment Value) {
  if (AlHorzPos == Value) return;
  AlHorzPos = Value;
  Invalidate();
}

void TPqControl::SetAlVertPos(TTextLayout Value) {
  if (AlVertPos == Value) return;
  AlVertPos = Value;
  Invalidate();
}

void TPqControl::SetFontColor(TColor Color) {
  // The colour is changed on a copy so that it goes through ChangeFont, which also ends the use of
  // the document font and tells the text cells.
  TFont f = *Font;
  f.Color = Color;
  ChangeFont(f);
}

void TPqControl::SetTextPlace(std::optional<TPqAlignment> H, std::optional<TTextLayout> V, bool /*Upturn*/) {
  // An empty optional hands the present value back, which the setter ignores as unchanged.
  SetAlHorzPos(H.value_or(AlHorzPos));
  SetAlVertPos(V.value_or(AlVertPos));
}

void TPqControl::SetReserve(TShapeReserve Value) {
  if (Reserve == Value) return;
  Reserve = Value;
  Invalidate();
}

void TPqControl::SelectedStateChanged() {
  if (Diagram) Redraw();
}

void TPqControl::LineAttached(TPqControl* Line, TLinkPoint* Point) {
  if (TLinkSide* side = LinkSide.Peek(); side && side->OnLinkAdded) side->OnLinkAdded(this, Line, Point);
}

void TPqControl::LineDetached(TPqControl* Line, TLinkPoint* Point) {
  if (TLinkSide* side = LinkSide.Peek(); side && side->OnLinkRemoved) side->OnLinkRemoved(this, Line, Point);
}

void TPqControl::LinkPointMoved(TLinkPoint*) {
  AbstractError("LinkPointMoved");
}
void TPqControl::LinkPointAnchorMoved(TLinkPoint*, TAnchorChange) {
  AbstractError("LinkPointAnchorMoved");
}

void TPqControl::AngleApplied() {
  for (int i = 0; i < TextCells->Count(); ++i)
    TextCells->Items(i)->ObjectAngleChanged();
}

void TPqControl::HandlesMoved() {
  AbstractError("HandlesMoved");
}

TPoint TPqControl::HandleSurfacePoint(const TStretchHandle* Handle) const {
  return TPoint(Round(Handle->GetOrX()), Round(Handle->GetOrY()));
}

void TPqControl::SetRestrictions(TfrxRestrictions) {}

TRect TPqControl::ControlRect() {
  AbstractError("ControlRect");
}
void TPqControl::BeginHandleDrag() {
  AbstractError("BeginHandleDrag");
}
void TPqControl::DragHandle(THandleMoveInfo&) {
  AbstractError("DragHandle");
}
void TPqControl::BeginObjectDrag() {
  AbstractError("BeginObjectDrag");
}
void TPqControl::MoveDrag(TControlMoveInfo&) {
  AbstractError("MoveDrag");
}
void TPqControl::InsertDrag(TControlInsertInfo&) {
  AbstractError("InsertDrag");
}
void TPqControl::DrawDrag(TControlDrawInfo&) {
  AbstractError("DrawDrag");
}
void TPqControl::SetOnlyName(const QString&) {
  AbstractError("SetOnlyName");
}
void TPqControl::SetIndexLeft(int) {
  AbstractError("SetIndexLeft");
}
void TPqControl::SetIndexTop(int) {
  AbstractError("SetIndexTop");
}
void TPqControl::SetUpturn(bool) {
  AbstractError("SetUpturn");
}
TRect TPqControl::SurroundRect() {
  AbstractError("SurroundRect");
}
bool TPqControl::PointInControl(const TPoint&) {
  AbstractError("PointInControl");
}
void TPqControl::ShiftHandles(int, int) {
  AbstractError("ShiftHandles");
}
void TPqControl::Draw(TCanvas&, const TRect&, const TRenderContext&) {
  AbstractError("Draw");
}

bool TPqControl::GetSelected() const {
  // Reads the page's selection list, not the Selected field, so an object without a page is never
  // selected.
  return Diagram && Diagram->IndexOfSelecteds(this) >= 0;
}

void TPqControl::SetSelected(bool Value) {
  if (Selected != Value) {
    // Stored before the document is told, so a call back into this setter with the same value does
    // not reach the document a second time.
    Selected = Value;
    if (TDocumentServices* report = GetDocument()) {
      if (Value)
        report->SelectDControl(this);
      else
        report->UnselectDControl(this);
    }
  }
  SelectedStateChanged();
}

void TPqControl::SetWordWrap(bool Value) {
  if (WordWrap != Value) WordWrap = Value;
}

void TPqControl::Redraw() {
  if (TDocumentServices* report = GetDocument()) report->Invalidate();
}

TDocumentServices* TPqControl::GetDocument() const {
  return Diagram ? Diagram->GetDocument() : nullptr;
}

void TPqControl::SetDiagram(TObjectPage* Value) {
  // While IsLoadSave is set, even the same page is announced again, and the old page is passed on
  // as null, so ObjectAdded runs without an ObjectRemoved before it.
  if (!IsLoadSave && Value == Diagram) return;
  TObjectPage* old = IsLoadSave ? nullptr : Diagram;
  Diagram = Value;
  IntDiagramChanged(old, Value);
}

void TPqControl::IntDiagramChanged(TObjectPage* OldDiagram, TObjectPage* NewDiagram) {
  // Diagram already names the new page when these three calls run; the old page lets go of the
  // object before the new one takes it.
  DiagramChanged(OldDiagram, NewDiagram);
  if (OldDiagram) OldDiagram->ObjectRemoved(this);
  if (NewDiagram) NewDiagram->ObjectAdded(this);
}

void TPqControl::SetAngle(double Value) {
  // Compares the value as given, before normalisation: 360 on an object at 0 still runs
  // AngleApplied and a redraw, though the angle stays 0.
  if (Value == Angle) return;
  // Damaged values must not spin the normalisation forever.
  if (!std::isfinite(Value)) Value = 0;
  // The remainder keeps the sign, so negatives are lifted afterwards: 725 becomes 5, and -90
  // becomes 270.
  Value = std::fmod(Value, 360.0);
  if (Value < 0) Value += 360;
  // A tiny negative such as -1e-20 plus 360 rounds to exactly 360; this brings it back to 0 and
  // keeps Angle at least 0 and below 360.
  if (Value >= 360) Value -= 360;
  Angle = Value;
  AngleApplied();
  Redraw();
}

void TPqControl::PaintObj(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) {
  Draw(Canvas, R, Context);
}

void TPqControl::PaintHandle(TCanvas& Canvas, TStretchHandle* Handle) {
  TPoint p = HandleSurfacePoint(Handle);
  if (TDocumentServices* report = GetDocument()) p = report->ClientToCanvas(p);
  const int x = p.X, y = p.Y;
  TCanvasObjectsSaver saver(Canvas);
  Canvas.Pen.Color = clBlack;
  Canvas.Pen.Style = psSolid;
  Canvas.Pen.Width = 1;
  Canvas.Brush.Style = bsSolid;
  switch (Handle->GetStyle()) {
  case hsSize:
    Canvas.Brush.Color = HasRestriction(crNoResize) ? 0x808080 : 0xF0CAA6;
    Canvas.Rectangle(x - 4, y - 4, x + 4, y + 4);
    break;
  case hsRotate:
    // A forbidden rotation leaves its handle undrawn, whereas a forbidden resize only turns the
    // square grey.
    if (HasRestriction(crNoRotation)) break;
    Canvas.Brush.Color = 0x0000FF;
    Canvas.Ellipse(x - 4, y - 4, x + 4, y + 4);
    break;
  case hsThickness:
    Canvas.Brush.Color = 0x00FFFF;
    Canvas.Polygon({TPoint(x, y - 5), TPoint(x + 4, y), TPoint(x, y + 5), TPoint(x - 4, y)});
    break;
  case hsTitude:
    Canvas.Brush.Color = 0x00FF00;
    Canvas.Polygon({TPoint(x, y - 4), TPoint(x + 5, y), TPoint(x, y + 4), TPoint(x - 5, y)});
    break;
  case hsxy:
    Canvas.Brush.Color = 0xFF00FF;
    Canvas.Polygon({TPoint(x, y - 4), TPoint(x + 4, y), TPoint(x, y + 4), TPoint(x - 4, y)});
    break;
  }
}

void TPqControl::PaintLinkPoint(TCanvas& Canvas, TLinkPoint* Point, const TPoint& P) {
  TCanvasObjectsSaver saver(Canvas);
  Canvas.Brush = LinkSide->LinkPointBrush;
  Canvas.Pen = LinkSide->LinkPointPen;
  const int x = P.X, y = P.Y;
  switch (Point->Style()) {
  case ptEllipse:
    Canvas.Ellipse(x - 2, y - 2, x + 3, y + 3);
    break;
  case ptRectangle:
    Canvas.Rectangle(x - 2, y - 2, x + 3, y + 3);
    break;
  case ptDiamond:
    Canvas.Polygon({TPoint(x, y - 3), TPoint(x + 3, y), TPoint(x, y + 3), TPoint(x - 3, y)});
    break;
  case ptCross:
    Canvas.MoveTo(x - 2, y - 2);
    Canvas.LineTo(x + 3, y + 3);
    Canvas.MoveTo(x + 2, y - 2);
    Canvas.LineTo(x - 3, y + 3);
    break;
  case ptNone:
    break;
  }
}

bool TPqControl::RepaintReaches(const TRect& Area) {
  const std::vector<TRect> areas = GetRepaintRectArr();
  // An empty list counts as reaching everywhere, so the object is repainted. The comparisons are
  // strict: a rectangle ending at 10 does not reach an area starting at 10.
  return areas.empty() || std::any_of(areas.begin(), areas.end(), [&](const TRect& r) {
           return r.Left < Area.Right && Area.Left < r.Right && r.Top < Area.Bottom && Area.Top < r.Bottom;
         });
}

void TPqControl::DrawHandles(TCanvas& Canvas) {
  for (int i = 0; i < Handles->Count(); ++i) {
    TStretchHandle* h = Handles->Items(i);
    if (h->GetVisible()) PaintHandle(Canvas, h);
  }
}

void TPqControl::EditText() {
  if (TDocumentServices* report = GetDocument()) report->EditControlText(this);
}

TTextCell* TPqControl::FirstTextCell() {
  // A control without text cells gains one here, so merely asking for the first cell can change
  // the object.
  return HasTextCells() ? TextCells->Items(0) : TextCells->Add();
}

void TPqControl::SetTextCells(const TTextCells& Value) {
  TextCells->Assign(&Value);
}

void TPqControl::NotifyAnchoreds(TAnchorChange Change) {
  // The flag stops a notice that comes back round to this control through its anchored points from
  // starting another pass.
  if (Notifying || !LinkPoints.Made()) return;
  Notifying = true;
  try {
    // The points are gathered first because AnchorChanged may attach or detach points, which would
    // alter the lists being walked. The gathered pointers must stay valid until the second loop
    // ends.
    std::vector<TLinkPoint*> points;
    for (int i = 0; i < LinkPoints->Count(); ++i) {
      TLinkPoint* own = LinkPoints->Items(i);
      for (int j = 0; j < own->AnchoredCount(); ++j)
        points.push_back(own->GetAnchoredItem(j));
    }
    for (TLinkPoint* p : points)
      p->AnchorChanged(Change);
  } catch (...) {
    // Left set, the flag would silence every later notice from this control.
    Notifying = false;
    throw;
  }
  Notifying = false;
}

QString TPqControl::GetDControlID() const {
  return DControlID.isEmpty() ? ClassName() : DControlID.str();
}

void TPqControl::ReadDControlID(TPqReaderStream& Reader) {
  DControlID = Reader.ReadStringW(MaxNameChars);
}

void TPqControl::WriteDControlID(TPqWriterStream& Writer) const {
  Writer.WriteString(DControlID);
}

void TPqControl::SetDiagramFont(bool Value) {
  if (DiagramFont == Value) return;
  DiagramFont = Value;
  ApplyDiagramFont();
}

void TPqControl::ApplyDiagramFont() {
  TDocumentServices* report = GetDocument();
  // Without a document the flag is kept but no font is copied; Loaded tries again.
  if (!report || !DiagramFont) return;
  ChangeFont(report->Font);
  // ChangeFont ends in FontChanged, which clears the flag as for a font of the object's own, so it
  // has to be set again.
  DiagramFont = true;
}

void TPqControl::FontChanged() {
  DiagramFont = false;
  for (int i = 0; i < TextCells->Count(); ++i)
    TextCells->Items(i)->ObjectFontChanged();
  Redraw();
}

void TPqControl::ChangeFont(const TFont& Value) {
  Font = Value;
  FontChanged();
}

void TPqControl::Loaded() {
  ApplyDiagramFont();
  AngleApplied();
}

void TPqControl::WriteStoreBlock(TPqStoreMgr& Entry, bool IsUndo, const QString& Script, int Number,
                                 const QString& Depict) {
  TPqStoreItem* block = Entry.Block(IsUndo);
  if (!block) return;
  if (Diagram) {
    Entry.PageName = Diagram->GetName();
    Entry.PageIndex = Diagram->GetIndex();
    Entry.CompIndex = Diagram->IndexOf(this);
    // An object already taken off its page is no longer in the page's list; its index then comes
    // from the page's record of removed objects.
    if (Entry.CompIndex < 0) Entry.CompIndex = Diagram->RemovedIndexOf(this);
  }
  Entry.CompClass = GetName();
  block->Script = Script;
  block->Number = Number;
  block->Depict = Depict;
  block->Stream.Clear();
  TDocumentServices* report = GetDocument();
  // SaveDataInfo is raised only while SaveToStream runs, and its former value is put back on both
  // ways out, so a save already under way keeps its setting.
  const bool saved = report ? report->SaveDataInfo : false;
  if (report) report->SaveDataInfo = true;
  try {
    TPqWriterStream writer(block->Stream, true);
    SaveToStream(writer, Number);
  } catch (...) {
    if (report) report->SaveDataInfo = saved;
    throw;
  }
  if (report) report->SaveDataInfo = saved;
  // Runs after the writer's scope has closed. From here the block holds compressed bytes, which
  // must pass through ExpandStoreStream before they can be read.
  TPqZlibStream::Compress(block->Stream, pclDefault);
}

// Reads the packed stream from its start, wherever its position was, and returns a new plain
// stream rewound for reading. The caller owns the result; the packed bytes stay in Stream.
std::unique_ptr<TMemoryStream> TPqControl::ExpandStoreStream(TMemoryStream& Stream) {
  auto plain = std::make_unique<TMemoryStream>();
  Stream.SetPosition(0);
  TPqZlibStream::DecompressionTo(Stream, *plain);
  plain->SetPosition(0);
  return plain;
}

namespace {
// A link name of decimal digits only, by its width and number: "095959" and "95959" are different
// names, so numbers are kept apart by width.
struct TNumberName {
  int Width = 0;
  qlonglong Value = 0;
};

bool AsNumberName(QStringView Name, TNumberName* Out) {
  // Eighteen digits always fit a signed 64-bit number, so the sum below cannot overflow. Longer
  // digit strings are treated as plain texts.
  if (Name.isEmpty() || Name.size() > 18) return false;
  qlonglong v = 0;
  for (const QChar c : Name) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    v = v * 10 + (c.unicode() - u'0');
  }
  *Out = {int(Name.size()), v};
  return true;
}

int DigitCount(qlonglong V) {
  int d = 1;
  for (; V >= 10; V /= 10)
    ++d;
  return d;
}

// The name the generator gives number N when it counts on from a time text of Width digits: the
// width is kept (before ten o'clock the time text starts with zeros) until the number outgrows it.
TNumberName CountedOn(qlonglong N, int Width) {
  // With Width 6, 95960 gives {6, 95960}, written 095960, and 1000000 gives {7, 1000000}. Counting
  // is plain decimal, so 095959 is followed by 095960, which is no time of day.
  return {std::max(Width, DigitCount(N)), N};
}

QString TextOf(TNumberName N) {
  return QString::number(N.Value).rightJustified(N.Width, QLatin1Char('0'));
}

// Runs of consecutive numbers of one width (first -> last), so that the generator passes a whole
// run of names in one step instead of walking it number by number.
class TNumberRuns {
public:
  // Whether N lies in a run; Last: that run's last number.
  bool Covers(TNumberName N, qlonglong* Last) const {
    // The first run starting after N is found and stepped back from: only the run before it can
    // hold N. Keys sort by width first, so that run may belong to a smaller width and is checked
    // for it.
    auto it = FRuns.upper_bound({N.Width, N.Value});
    if (it == FRuns.begin()) return false;
    --it;
    if (it->first.first != N.Width || N.Value > it->second) return false;
    *Last = it->second;
    return true;
  }
  // Keeps runs apart and joined as far as possible. With runs 5-7 and 9-9 of one width, adding 8
  // stretches the first to 5-8, then finds that the next one starts at 9, merges both into 5-9 and
  // erases the second.
  void Add(TNumberName N) {
    auto next = FRuns.upper_bound({N.Width, N.Value});
    auto prev = next == FRuns.begin() ? FRuns.end() : std::prev(next);
    if (prev != FRuns.end() && prev->first.first != N.Width) prev = FRuns.end();
    if (prev != FRuns.end() && N.Value <= prev->second) return;
    if (prev != FRuns.end() && prev->second + 1 == N.Value)
      prev->second = N.Value;
    else
      prev = FRuns.emplace_hint(next, Key{N.Width, N.Value}, N.Value);
    if (next != FRuns.end() && next->first.first == N.Width && next->first.second == prev->second + 1) {
      prev->second = next->second;
      FRuns.erase(next);
    }
  }
  // Splits the run around N: removing 7 from 5-9 adds 8-9 and cuts the old entry to 5-6. Removing
  // 5 adds 6-9 and erases the old entry, since a run is keyed by its first number.
  void Remove(TNumberName N) {
    qlonglong last = 0;
    if (!Covers(N, &last)) return;
    auto it = std::prev(FRuns.upper_bound({N.Width, N.Value}));
    const qlonglong first = it->first.second;
    if (N.Value < last) FRuns.emplace(Key{N.Width, N.Value + 1}, last);
    if (N.Value == first)
      FRuns.erase(it);
    else
      it->second = N.Value - 1;
  }
  void Clear() { FRuns.clear(); }

private:
  using Key = std::pair<int, qlonglong>;
  std::map<Key, qlonglong> FRuns;
};

// What the generator remembers between calls. Names handed out in this run are never given again;
// names of other texts than digits are kept apart (the clock gives digits, tests may not).
struct TNameGenerator {
  TNumberRuns HandedOut;
  std::set<QString> HandedOutTexts;
  // The numbers known to be no one's to take: those handed out and those found borne by an object
  // of the open documents whose name indexes are Indexes. A name freed there leaves it. Without
  // it a document reopened with a long run of stored names would be walked name by name on every
  // new object.
  TNumberRuns Passed;
  std::pair<quint64, quint64> Indexes{0, 0};
};

TNameGenerator& Generator() {
  static TNameGenerator generator;
  return generator;
}

int& RecordReadDepth() {
  // A depth and not a flag, so that the end of an inner read scope does not end the outer one.
  static int depth = 0;
  return depth;
}

void RememberHandedOut(const QString& Name) {
  TNumberName n;
  if (!AsNumberName(Name, &n)) {
    Generator().HandedOutTexts.insert(Name);
    return;
  }
  Generator().HandedOut.Add(n);
  Generator().Passed.Add(n);
}

// A name an index no longer counts may be free again, unless it was handed out.
void OnlyNameFreed(quint64 IndexKey, const QString& Name) {
  TNameGenerator& g = Generator();
  // Passed speaks only for the two indexes it was built with, so a name freed in another document
  // leaves it unchanged. If the second of the two still bears the name, NewOnlyName finds that out
  // by asking and adds it again.
  if (IndexKey == 0 || (IndexKey != g.Indexes.first && IndexKey != g.Indexes.second)) return;
  TNumberName n;
  qlonglong last = 0;
  if (AsNumberName(Name, &n) && !g.HandedOut.Covers(n, &last)) g.Passed.Remove(n);
}
} // namespace

TOnlyNameReadScope::TOnlyNameReadScope() {
  ++RecordReadDepth();
}
TOnlyNameReadScope::~TOnlyNameReadScope() {
  --RecordReadDepth();
}
bool TOnlyNameReadScope::Active() {
  return RecordReadDepth() > 0;
}

namespace {
TNameClock& NameClock() {
  static TNameClock clock = nullptr;
  return clock;
}

// The time text, formatted once a second: a large document makes thousands of objects a second.
// The local time is asked for (which reads the time zone) only when the second changed.
QString TimeText() {
  // A clock that was set is asked on every call and bypasses the once-a-second text.
  if (NameClock()) return NameClock()();
  static qint64 lastSecond = -1;
  static QString text;
  const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
  if (second != lastSecond) {
    lastSecond = second;
    text = QTime::currentTime().toString(QStringLiteral("HHmmss"));
  }
  return text;
}
} // namespace

TNameClock SetNameClock(TNameClock Clock) {
  // The former clock is returned so that the caller can put it back; null brings back the local
  // time.
  return std::exchange(NameClock(), Clock);
}

// Returns a name neither handed out before nor borne in the open documents, and remembers it.
// During a record read it returns the bare time text instead, which is not remembered and may be
// shared by many objects until their stored names arrive.
QString NewOnlyName(const TDocumentServices* Document) {
  const QString time = TimeText();
  // An object made to read a stored record takes the record's name at once; asking the open
  // documents for a free one would only cost time on every object of a large document.
  if (RecordReadDepth() > 0) return time;
  const std::array<const TOnlyNameIndex*, 2> indexes =
      Document ? Document->OpenNameIndexes() : std::array<const TOnlyNameIndex*, 2>{nullptr, nullptr};
  const auto taken = [&indexes](const QString& Name) {
    return (indexes[0] && indexes[0]->Has(Name)) || (indexes[1] && indexes[1]->Has(Name));
  };
  TNameGenerator& g = Generator();
  const std::pair<quint64, quint64> keys{indexes[0] ? indexes[0]->Key() : 0,
                                         indexes[1] ? indexes[1]->Key() : 0};
  // Names found borne in the former documents say nothing about the present ones, so Passed starts
  // again from the names handed out, which stay barred in any case.
  if (keys != g.Indexes) {
    g.Passed = g.HandedOut;
    g.Indexes = keys;
  }

  TNumberName from;
  // A text that is not a plain number is used as it stands the first time. If a clock gives "abc"
  // again, counting starts at 001.
  if (!AsNumberName(time, &from)) {
    if (!g.HandedOutTexts.count(time) && !taken(time)) {
      RememberHandedOut(time);
      return time;
    }
    // A clock of no digits: the numbers after it, of its width.
    from = {int(time.size()), 1};
  }
  TNumberName n = from;
  // Runs are passed in one step and the indexes asked only about numbers outside them. From
  // 120000, with 120000-120004 in Passed, the search jumps to 120005; if a document bears that, it
  // joins the run and 120006 is tried. The next call then skips all of them at once.
  for (;;) {
    qlonglong last = 0;
    if (g.Passed.Covers(n, &last)) {
      n = CountedOn(last + 1, from.Width);
      continue;
    }
    if (!taken(TextOf(n))) break;
    g.Passed.Add(n);
    n = CountedOn(n.Value + 1, from.Width);
  }
  const QString name = TextOf(n);
  RememberHandedOut(name);
  return name;
}

void ReserveOnlyName(const QString& Name) {
  // The name is not checked against anything; it is only barred from being generated later.
  RememberHandedOut(Name);
}

// ---- the name index ------------------------------------------------------------------------------

namespace {
// The indexes counting now, by the key of their counting run. A name finds its index here, so a
// name that outlives its index's run (or the index) finds none and counts nowhere.
std::unordered_map<quint64, TOnlyNameIndex*>& CountingIndexes() {
  static std::unordered_map<quint64, TOnlyNameIndex*> indexes;
  return indexes;
}

TOnlyNameIndex* IndexOfKey(quint64 Key) {
  if (Key == 0) return nullptr;
  const auto it = CountingIndexes().find(Key);
  return it == CountingIndexes().end() ? nullptr : it->second;
}

std::unordered_map<quint32, TLinkNameIndex*>& LinkIndexes() {
  static std::unordered_map<quint32, TLinkNameIndex*> indexes;
  return indexes;
}

TLinkNameIndex* LinkIndexOfKey(quint32 Key) {
  if (Key == 0) return nullptr;
  const auto it = LinkIndexes().find(Key);
  return it == LinkIndexes().end() ? nullptr : it->second;
}
} // namespace

TOnlyNameText::~TOnlyNameText() {
  if (FIndexKey) TOnlyNameIndex::Leave(*this);
  if (FLinkKey) TLinkNameIndex::Leave(*this);
}

TOnlyNameText& TOnlyNameText::operator=(const QString& Value) {
  // Both indexes are told while the text is still the old one: the link index finds its entry by
  // the old name. A key whose run has ended is cleared, so later assignments skip the search.
  if (FLinkKey) {
    if (TLinkNameIndex* links = LinkIndexOfKey(FLinkKey))
      links->Renamed(*this, Value);
    else
      FLinkKey = 0;
  }
  if (TOnlyNameIndex* index = IndexOfKey(FIndexKey)) {
    // Counted before the text changes: Value may be this very text.
    index->Count(Value, +1);
    // Taken off only after the new name is added, so assigning a name its own text moves its count
    // from 1 to 2 and back, and the name is never reported as freed.
    index->Count(*this, -1);
  } else {
    FIndexKey = 0;
  }
  QString::operator=(Value);
  return *this;
}

TOnlyNameIndex::~TOnlyNameIndex() {
  if (FKey) CountingIndexes().erase(FKey);
}

void TOnlyNameIndex::Begin() {
  static quint32 lastKey = 0;
  if (FKey) CountingIndexes().erase(FKey);
  FCounts.clear();
  // Names of the earlier run still carry its key, which now finds no index, so they need not be
  // visited. The first key is 1, as 0 means counted nowhere.
  FKey = ++lastKey;
  CountingIndexes().emplace(FKey, this);
}

void TOnlyNameIndex::Add(TOnlyNameText& Name) {
  // Adding a name twice in one run counts it once. A name from another run first leaves that
  // index, so it counts in one index at a time.
  if (!FKey || Name.FIndexKey == FKey) return;
  Leave(Name);
  Name.FIndexKey = FKey;
  Count(Name, +1);
}

void TOnlyNameIndex::Leave(TOnlyNameText& Name) {
  if (TOnlyNameIndex* index = IndexOfKey(Name.FIndexKey)) index->Count(Name, -1);
  Name.FIndexKey = 0;
}

void TOnlyNameIndex::Count(const QString& Name, int Delta) {
  if (Delta > 0) {
    ++FCounts[Name];
    return;
  }
  const auto it = FCounts.find(Name);
  // Several objects may bear the same name. With two bearers the first to leave only lowers the
  // count to 1; the name is reported as freed when the last one goes.
  if (it != FCounts.end() && --it->second <= 0) {
    FCounts.erase(it);
    OnlyNameFreed(FKey, Name);
  }
}

TLinkNameIndex::~TLinkNameIndex() {
  if (FKey) LinkIndexes().erase(FKey);
}

void TLinkNameIndex::Begin() {
  static quint32 lastKey = 0;
  if (FKey) LinkIndexes().erase(FKey);
  FSlots.clear();
  FByName.clear();
  FKey = ++lastKey;
  LinkIndexes().emplace(FKey, this);
}

void TLinkNameIndex::Add(TPqControl& Object) {
  TOnlyNameText& name = Object.OnlyName;
  if (!FKey || name.FLinkKey == FKey) return;
  Leave(name);
  name.FLinkKey = FKey;
  Put(Object, name);
}

void TLinkNameIndex::Leave(TOnlyNameText& Name) {
  if (TLinkNameIndex* index = LinkIndexOfKey(Name.FLinkKey)) index->Drop(Name);
  Name.FLinkKey = 0;
}

// The reference is to the live list, or to a shared empty one. Renaming or removing an object can
// reorder or erase that list, so it must not be walked across such a change.
const std::vector<TPqControl*>& TLinkNameIndex::Bearing(const QString& Name) const {
  static const std::vector<TPqControl*> none;
  const auto it = FByName.find(Name);
  return it == FByName.end() ? none : it->second;
}

void TLinkNameIndex::Put(TPqControl& Object, const QString& Name) {
  std::vector<TPqControl*>& list = FByName[Name];
  // The position is kept with the object, so Drop can go straight to it without searching the
  // list.
  FSlots[&Object.OnlyName] = {&Object, list.size()};
  list.push_back(&Object);
}

void TLinkNameIndex::Drop(TOnlyNameText& Name) {
  const auto slot = FSlots.find(&Name);
  if (slot == FSlots.end()) return;
  const auto list = FByName.find(Name);
  if (list != FByName.end()) {
    std::vector<TPqControl*>& objects = list->second;
    const size_t at = slot->second.At;
    // The last object fills the gap, which avoids shifting the list but does not keep its order.
    // Dropping A from A, B, C leaves C, B, and C's recorded position must change from 2 to 0.
    if (at + 1 < objects.size()) {
      objects[at] = objects.back();
      FSlots[&objects[at]->OnlyName].At = at;
    }
    objects.pop_back();
    if (objects.empty()) FByName.erase(list);
  }
  FSlots.erase(slot);
}

void TLinkNameIndex::Renamed(TOnlyNameText& Name, const QString& Value) {
  // Called before the text changes: Value may be this very text.
  if (static_cast<const QString&>(Name) == Value) return;
  const auto slot = FSlots.find(&Name);
  if (slot == FSlots.end()) return;
  // Fetched first, because Drop erases the slot it is read from. Drop works by the old text still
  // in Name, while Put files the object under Value.
  TPqControl* object = slot->second.Object;
  Drop(Name);
  Put(*object, Value);
}

void CountOnlyName(TPqControl& Obj, const TDocumentServices* Document) {
  if (TOnlyNameIndex* index = Document ? Document->OnlyNameIndex() : nullptr) index->Add(Obj.OnlyName);
}

// ---- the default-name index ---------------------------------------------------------------------

namespace {
std::unordered_map<quint64, TDefaultNameIndex*>& CountingNameIndexes() {
  static std::unordered_map<quint64, TDefaultNameIndex*> indexes;
  return indexes;
}

TDefaultNameIndex* NameIndexOfKey(quint64 Key) {
  if (Key == 0) return nullptr;
  const auto it = CountingNameIndexes().find(Key);
  return it == CountingNameIndexes().end() ? nullptr : it->second;
}

// Where the number of a default name starts (its digits: at most 18, the first not 0), or -1.
qsizetype NumberStart(const QString& Name) {
  qsizetype i = Name.size();
  while (i > 0 && Name[i - 1].unicode() >= u'0' && Name[i - 1].unicode() <= u'9')
    --i;
  const qsizetype digits = Name.size() - i;
  // "Line12" gives 4, while "Line012" and "Line" give -1. The test for no digits comes first, as
  // there would be no character at i to look at.
  return digits == 0 || digits > 18 || Name[i] == u'0' ? -1 : i;
}
} // namespace

TObjectNameText::~TObjectNameText() {
  if (FIndexKey) TDefaultNameIndex::Leave(*this);
}

TObjectNameText& TObjectNameText::operator=(const QString& Value) {
  if (TDefaultNameIndex* index = NameIndexOfKey(FIndexKey)) {
    // Counted before the text changes: Value may be this very text.
    index->Count(Value, +1);
    // Adding before taking off matters here too: a count that fell to 0 in between would pull
    // Lowest back for a name that is still borne.
    index->Count(*this, -1);
  } else {
    FIndexKey = 0;
  }
  QString::operator=(Value);
  return *this;
}

TDefaultNameIndex::~TDefaultNameIndex() {
  if (FKey) CountingNameIndexes().erase(FKey);
}

void TDefaultNameIndex::Begin() {
  static quint64 lastKey = 0;
  if (FKey) CountingNameIndexes().erase(FKey);
  FKinds.clear();
  FKey = ++lastKey;
  CountingNameIndexes().emplace(FKey, this);
}

void TDefaultNameIndex::Add(TObjectNameText& Name) {
  if (!FKey || Name.FIndexKey == FKey) return;
  Leave(Name);
  Name.FIndexKey = FKey;
  Count(Name, +1);
}

void TDefaultNameIndex::Leave(TObjectNameText& Name) {
  if (TDefaultNameIndex* index = NameIndexOfKey(Name.FIndexKey)) index->Count(Name, -1);
  Name.FIndexKey = 0;
}

void TDefaultNameIndex::Count(const QString& Name, int Delta) {
  const qsizetype at = NumberStart(Name);
  // Names without a usable number are not counted, nor are names of digits only, which have no
  // base text before the number.
  if (at <= 0) return;
  const qlonglong n = QStringView(Name).mid(at).toLongLong();
  TKind& kind = KindOf(Name.left(at));
  if (Delta > 0) {
    ++kind.Counts[n];
    return;
  }
  const auto it = kind.Counts.find(n);
  if (it != kind.Counts.end() && --it->second <= 0) {
    kind.Counts.erase(it);
    // Keeps the rule LowestFree rests on: no number free for use lies below Lowest, so a freed
    // smaller number must pull it back.
    kind.Lowest = std::min(kind.Lowest, n);
  }
}

bool TDefaultNameIndex::Taken(const QString& Base, qlonglong N) {
  return KindOf(Base).Counts.count(N) > 0;
}

qlonglong TDefaultNameIndex::LowestFree(const QString& Base) {
  TKind& kind = KindOf(Base);
  // The search resumes where it last stopped. With 1, 2 and 4 counted and Lowest at 1, it moves to
  // 3 and stays there; if 2 is then freed, Count sets it back to 2. Nothing is reserved, so the
  // same number is returned until a name bearing it is counted.
  while (kind.Counts.count(kind.Lowest))
    ++kind.Lowest;
  return kind.Lowest;
}
