#include "document/objects/Control.h"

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
#include <map>
#include <set>

TPqBaseControl::~TPqBaseControl() = default;

void TPqBaseControl::SetHandles(const TStretchHandles& Value) {
  Handles->Assign(&Value);
}

TPqControl::TPqControl(TObjectPage* AOwner) {
  Reserve = srNone;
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
  FDestroying = true;
  Handles.reset();
  LinkPoints.reset();
  LinkSide.reset();
}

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
  if (TDocumentServices* report = GetDocument()) report->DoLinkAdded(this, Line, Point);
}

void TPqControl::LineDetached(TPqControl* Line, TLinkPoint* Point) {
  if (TLinkSide* side = LinkSide.Peek(); side && side->OnLinkRemoved) side->OnLinkRemoved(this, Line, Point);
  if (TDocumentServices* report = GetDocument()) report->DoLinkRemoved(this, Line, Point);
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
  return Diagram && Diagram->IndexOfSelecteds(this) >= 0;
}

void TPqControl::SetSelected(bool Value) {
  if (Selected != Value) {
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
  if (!IsLoadSave && Value == Diagram) return;
  TObjectPage* old = IsLoadSave ? nullptr : Diagram;
  Diagram = Value;
  IntDiagramChanged(old, Value);
}

void TPqControl::IntDiagramChanged(TObjectPage* OldDiagram, TObjectPage* NewDiagram) {
  DiagramChanged(OldDiagram, NewDiagram);
  if (OldDiagram) OldDiagram->ObjectRemoved(this);
  if (NewDiagram) NewDiagram->ObjectAdded(this);
}

void TPqControl::SetAngle(double Value) {
  if (Value == Angle) return;
  // Damaged values must not spin the normalisation forever.
  if (!std::isfinite(Value)) Value = 0;
  Value = std::fmod(Value, 360.0);
  if (Value < 0) Value += 360;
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
  return HasTextCells() ? TextCells->Items(0) : TextCells->Add();
}

void TPqControl::SetTextCells(const TTextCells& Value) {
  TextCells->Assign(&Value);
}

void TPqControl::NotifyAnchoreds(TAnchorChange Change) {
  if (Notifying || !LinkPoints.Made()) return;
  Notifying = true;
  try {
    std::vector<TLinkPoint*> points;
    for (int i = 0; i < LinkPoints->Count(); ++i) {
      TLinkPoint* own = LinkPoints->Items(i);
      for (int j = 0; j < own->AnchoredCount(); ++j)
        points.push_back(own->GetAnchoredItem(j));
    }
    for (TLinkPoint* p : points)
      p->AnchorChanged(Change);
  } catch (...) {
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
  if (!report || !DiagramFont) return;
  ChangeFont(report->Font);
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
    if (Entry.CompIndex < 0) Entry.CompIndex = Diagram->RemovedIndexOf(this);
  }
  Entry.CompClass = GetName();
  block->Script = Script;
  block->Number = Number;
  block->Depict = Depict;
  block->Stream.Clear();
  TDocumentServices* report = GetDocument();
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
  TPqZlibStream::Compress(block->Stream, pclDefault);
}

std::unique_ptr<TMemoryStream> TPqControl::ExpandStoreStream(TMemoryStream& Stream) {
  auto plain = std::make_unique<TMemoryStream>();
  Stream.SetPosition(0);
  TPqZlibStream::DecompressionTo(Stream, *plain);
  plain->SetPosition(0);
  return plain;
}

namespace {
std::set<QString>& HandedOutNames() {
  static std::set<QString> names;
  return names;
}

// Runs of consecutive numbers handed out (first -> last), so that a caller asking many times in
// the same second skips a whole run in one step instead of walking it number by number.
std::map<qlonglong, qlonglong>& HandedOutRuns() {
  static std::map<qlonglong, qlonglong> runs;
  return runs;
}

int& RecordReadDepth() {
  static int depth = 0;
  return depth;
}

bool InHandedOutRun(qlonglong N, qlonglong* RunEnd) {
  auto& runs = HandedOutRuns();
  auto it = runs.upper_bound(N);
  if (it == runs.begin()) return false;
  --it;
  if (N > it->second) return false;
  *RunEnd = it->second;
  return true;
}

// A name that is a number's own decimal text is kept in the runs only: an object made in the
// same second as others gets the next such number, and a run holds any count of them in one entry.
bool IsNumberText(const QString& Name, qlonglong* N) {
  bool ok = false;
  *N = Name.toLongLong(&ok);
  return ok && QString::number(*N) == Name;
}

bool WasHandedOut(const QString& Name) {
  qlonglong n = 0;
  qlonglong runEnd = 0;
  if (IsNumberText(Name, &n)) return InHandedOutRun(n, &runEnd);
  return HandedOutNames().count(Name) > 0;
}

void RememberHandedOut(const QString& Name) {
  qlonglong n = 0;
  if (!IsNumberText(Name, &n)) {
    HandedOutNames().insert(Name);
    bool ok = false;
    n = Name.toLongLong(&ok);
    if (!ok) return;
  }
  auto& runs = HandedOutRuns();
  auto next = runs.upper_bound(n);
  auto prev = next == runs.begin() ? runs.end() : std::prev(next);
  if (prev != runs.end() && n <= prev->second) return;
  if (prev != runs.end() && prev->second + 1 == n) {
    prev->second = n;
  } else {
    prev = runs.emplace(n, n).first;
  }
  if (next != runs.end() && next->first == prev->second + 1) {
    prev->second = next->second;
    runs.erase(next);
  }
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
  return std::exchange(NameClock(), Clock);
}

QString NewOnlyName(const TDocumentServices* Document) {
  QString name = TimeText();
  // An object made to read a stored record takes the record's name at once; asking the open
  // documents for a free one would only cost time on every object of a large document.
  if (RecordReadDepth() > 0) return name;
  const auto taken = [Document](const QString& Name) { return Document && Document->OpenNameTaken(Name); };
  if (WasHandedOut(name) || taken(name)) {
    qlonglong n = name.toLongLong();
    for (;;) {
      ++n;
      qlonglong runEnd = 0;
      if (InHandedOutRun(n, &runEnd)) {
        n = runEnd;
        continue;
      }
      // Before ten o'clock the time text starts with zeros; the next names keep its width.
      name = QString::number(n).rightJustified(int(name.size()), QLatin1Char('0'));
      if (!WasHandedOut(name) && !taken(name)) break;
    }
  }
  RememberHandedOut(name);
  return name;
}

void ReserveOnlyName(const QString& Name) {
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
} // namespace

TOnlyNameText::~TOnlyNameText() {
  if (FIndexKey) TOnlyNameIndex::Leave(*this);
}

TOnlyNameText& TOnlyNameText::operator=(const QString& Value) {
  if (TOnlyNameIndex* index = IndexOfKey(FIndexKey)) {
    // Counted before the text changes: Value may be this very text.
    index->Count(Value, +1);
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
  static quint64 lastKey = 0;
  if (FKey) CountingIndexes().erase(FKey);
  FCounts.clear();
  FKey = ++lastKey;
  CountingIndexes().emplace(FKey, this);
}

void TOnlyNameIndex::Add(TOnlyNameText& Name) {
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
  if (it != FCounts.end() && --it->second <= 0) FCounts.erase(it);
}

void CountOnlyName(TPqControl& Obj, const TDocumentServices* Document) {
  if (TOnlyNameIndex* index = Document ? Document->OnlyNameIndex() : nullptr) index->Add(Obj.OnlyName);
}
