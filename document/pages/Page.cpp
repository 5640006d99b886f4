#include "document/pages/Page.h"
#include "document/ReadLimits.h"
#include "document/pages/ObjectRecord.h"

#include "document/frames/Frame.h"

#include "base/BlockDrawer.h"
#include "base/Localization.h"
#include "base/PqGraphicFun_Lib.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "document/AboutSettings.h"
#include "document/DataWindowLink.h"
#include "document/DocumentServices.h"
#include "document/EditScope.h"
#include "document/MainFormLink.h"
#include "document/Render.h"
#include "document/Store.h"
#include "document/objects/Control.h"
#include "document/objects/Registry.h"
#include "platform/Canvas.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>

// Design coordinates are laid out at this resolution on every screen.
constexpr int ScreenPixelsPerInch = 96;

TPqPage::TPqPage(TPageOwner* AOwner) : FOwner(AOwner), FDrawer(std::make_unique<TBlockDrawer>()) {}

TPqPage::~TPqPage() {
  Clear();
  if (FOwner) FOwner->Detach(this);
}

TDocumentServices* TPqPage::GetDocument() const {
  return FOwner ? FOwner->GetOwner() : nullptr;
}

int TPqPage::GetIndex() const {
  return FOwner ? FOwner->IndexOf(this) : -1;
}

bool TPqPage::IsCurrentPage() const {
  return FOwner && FOwner->IsCurrentPage(this);
}

void TPqPage::SetLabelSize(std::shared_ptr<TIndexLabelSize> Value) {
  FSharedLabelSize = std::move(Value);
  FLabelSize = FSharedLabelSize.get();
  Invalidate();
}

// ---- the object list ----------------------------------------------------------------------------

TPqControl* TPqPage::GetObj(int Index) const {
  return Index >= 0 && Index < Count() ? FCompList[Index].get() : nullptr;
}

void TPqPage::SetObj(int Index, TPqControl* Value) {
  if (Index < 0 || Index >= Count() || !Value || FCompList[Index].get() == Value) return;
  TPqControl* old = FCompList[Index].get();
  DeleteSelected(old);
  std::erase(FBlocks, old);
  std::erase(FLinks, old);
  FPlace.erase(old);
  LeaveIndexes(*old);
  FPlace[Value] = Index;
  FCompList[Index].reset(Value);
  CountOnlyName(*Value, GetDocument());
  CountName(*Value);
}

void TPqPage::CountName(TPqControl& AObject) {
  if (FNames) FNames->Add(AObject.Name);
  if (FLinkNames) FLinkNames->Add(AObject);
}

void TPqPage::LeaveIndexes(TPqControl& AObject) {
  TLinkNameIndex::Leave(AObject.OnlyName);
}

std::vector<TPqControl*> TPqPage::LinkedObjects(const QString& AName) const {
  if (!FLinkNames) {
    FLinkNames = std::make_unique<TLinkNameIndex>();
    FLinkNames->Begin();
    for (const auto& obj : FCompList)
      FLinkNames->Add(*obj);
  }
  std::vector<std::pair<int, TPqControl*>> placed;
  for (TPqControl* o : FLinkNames->Bearing(AName))
    placed.emplace_back(IndexOf(o), o);
  std::sort(placed.begin(), placed.end());
  std::vector<TPqControl*> out;
  out.reserve(placed.size());
  for (const auto& p : placed)
    out.push_back(p.second);
  return out;
}

TDefaultNameIndex& TPqPage::NameIndex() const {
  if (!FNames) {
    FNames = std::make_unique<TDefaultNameIndex>();
    FNames->Begin();
    for (const auto& obj : FCompList)
      FNames->Add(obj->Name);
  }
  return *FNames;
}

int TPqPage::IndexOf(const TPqControl* AObject) const {
  auto it = FPlace.find(AObject);
  if (it == FPlace.end()) return -1;
  const size_t at = size_t(it->second);
  if (at < FCompList.size() && FCompList[at].get() == AObject) return it->second;
  Renumber();
  it = FPlace.find(AObject);
  return it->second;
}

void TPqPage::Renumber(size_t AFrom) {
  FStaleFrom = std::min(FStaleFrom, AFrom);
}

void TPqPage::Renumber() const {
  for (size_t i = FStaleFrom; i < FCompList.size(); ++i)
    FPlace[FCompList[i].get()] = int(i);
  FStaleFrom = FCompList.size();
}

int TPqPage::AddObject(TPqControl* Item) {
  const int i = IndexOf(Item);
  if (i >= 0) return i;
  FCompList.emplace_back(Item);
  FPlace.emplace(Item, Count() - 1);
  CountOnlyName(*Item, GetDocument());
  CountName(*Item);
  return Count() - 1;
}

void TPqPage::InsertObject(int AIndex, TPqControl* Item) {
  if (!Item || IndexOf(Item) >= 0) return;
  // An index at or beyond the end appends, so that the object is never created and lost.
  if (AIndex >= Count() || AIndex < 0) {
    FCompList.emplace_back(Item);
    FPlace.emplace(Item, Count() - 1);
  } else {
    FCompList.emplace(FCompList.begin() + AIndex, Item);
    FPlace[Item] = AIndex;
    Renumber(size_t(AIndex) + 1);
  }
  CountOnlyName(*Item, GetDocument());
  CountName(*Item);
}

// Takes AObject out of a side list. Objects register in the order they come, so the one going is
// nearly always the last: emptying a page of many frames must not scan the list for each.
static void DropFrom(std::vector<TPqControl*>& AList, const TPqControl* AObject) {
  if (!AList.empty() && AList.back() == AObject)
    AList.pop_back();
  else
    std::erase(AList, AObject);
}

void TPqPage::Clear() {
  SelObj = nullptr;
  FSelectedList.clear();
  FSelectedPlace.clear();
  // Last first; each object leaves the list before it is freed, so that nothing it calls on the
  // way out finds it half destroyed here.
  while (!FCompList.empty()) {
    std::unique_ptr<TPqControl> last = std::move(FCompList.back());
    FCompList.pop_back();
    FPlace.erase(last.get());
    DropFrom(FBlocks, last.get());
    DropFrom(FLinks, last.get());
    LeaveIndexes(*last);
    last.reset();
  }
  FBlocks.clear();
  FLinks.clear();
  FPlace.clear();
  FStaleFrom = 0;
}

int TPqPage::FindOfCompName(const QString& ACompName) const {
  for (int i = 0; i < Count(); ++i)
    if (FCompList[i]->GetName().compare(ACompName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

namespace {
// The number that Name carries after Base (letter case aside), spelt as the number's own text
// ("Frame01" carries none); 0: none. Read in place: a sheet of many objects is looked through for
// every run of names given, and a copy of each name's digits cost more than the look.
qlonglong NumberAfter(const QString& Name, const QString& Base) {
  const qsizetype digits = Name.size() - Base.size();
  if (digits <= 0 || digits > 18 || !Name.startsWith(Base, Qt::CaseInsensitive)) return 0;
  const QChar* c = Name.constData() + Base.size();
  if (*c == u'0') return 0;
  qlonglong n = 0;
  for (qsizetype i = 0; i < digits; ++i) {
    const char16_t d = c[i].unicode();
    if (d < u'0' || d > u'9') return 0;
    n = n * 10 + (d - u'0');
  }
  return n;
}
} // namespace

QString TPqPage::NewDefaultName(const QString& Base) const {
  if (TDefaultNameIndex::Indexes(Base)) return Base + QString::number(NameIndex().LowestFree(Base));
  // Among n objects one of the numbers 1..n+1 is free; larger ones need not be looked at.
  std::vector<bool> taken(size_t(Count()) + 2, false);
  for (const auto& obj : FCompList) {
    const qlonglong n = NumberAfter(obj->GetName(), Base);
    if (n > 0 && n < qlonglong(taken.size())) taken[size_t(n)] = true;
  }
  size_t n = 1;
  while (taken[n])
    ++n;
  return Base + QString::number(n);
}

QString TDefaultNamer::Next(const QString& Base) {
  const auto [it, fresh] = FKinds.try_emplace(Base.toCaseFolded());
  TKind& kind = it->second;
  if (TDefaultNameIndex::Indexes(Base)) {
    // The names given may not have reached an object of the page yet: they are kept here too.
    TDefaultNameIndex& index = FPage.NameIndex();
    if (fresh) kind.Next = index.LowestFree(Base);
    while (kind.Given.count(kind.Next) || index.Taken(Base, kind.Next))
      ++kind.Next;
    kind.Given.insert(kind.Next);
    return Base + QString::number(kind.Next);
  }
  if (fresh) {
    kind.Low.assign(size_t(FPage.Count()) * 2 + 64, false);
    for (int i = 0; i < FPage.Count(); ++i)
      if (const qlonglong n = NumberAfter(FPage.GetObj(i)->GetName(), Base)) kind.Take(n);
  }
  while (kind.Taken(kind.Next))
    ++kind.Next;
  kind.Take(kind.Next);
  return Base + QString::number(kind.Next);
}

TPqControl* TPqPage::FindObject(const QString& AName) const {
  return GetObj(FindOfCompName(AName));
}

std::unique_ptr<TPqControl> TPqPage::Extract(TPqControl* AObject) {
  const int i = IndexOf(AObject);
  if (i < 0) return nullptr;
  DeleteSelected(AObject);
  std::unique_ptr<TPqControl> item = std::move(FCompList[i]);
  FCompList.erase(FCompList.begin() + i);
  FPlace.erase(AObject);
  Renumber(size_t(i));
  TOnlyNameIndex::Leave(item->OnlyName);
  LeaveIndexes(*item);
  TDefaultNameIndex::Leave(item->Name);
  TellRemoved(AObject);
  return item;
}

void TPqPage::DeletePage(int Index) {
  TPqControl* obj = GetObj(Index);
  if (!obj) return;
  const std::vector<TRect> rects = obj->GetRepaintRectArr();
  DeleteSelected(obj);
  std::unique_ptr<TPqControl> owned = std::move(FCompList[Index]);
  FCompList.erase(FCompList.begin() + Index);
  FPlace.erase(obj);
  Renumber(size_t(Index));
  std::erase(FBlocks, obj);
  std::erase(FLinks, obj);
  LeaveIndexes(*obj);
  TellRemoved(obj);
  FRemoving = obj;
  FRemovingIndex = Index;
  owned.reset();
  FRemoving = nullptr;
  FRemovingIndex = -1;
  if (TDocumentServices* report = GetDocument())
    for (const TRect& r : rects)
      report->InvalidateRect(r, true);
}

void TPqPage::TellRemoved(TPqControl* AObject) {
  // Whoever keeps the object (the data window's inspected selection, the page's note of the object
  // an undo step last restored) lets go of it here, while it is whole: a frame, unlike a line, says
  // nothing of its own when it is freed.
  if (SelObj == AObject) SelObj = nullptr;
  if (TDocumentServices* report = GetDocument()) report->DoRemoveDControl(this, AObject);
}

void TPqPage::Remove(TPqControl* AItem) {
  const int i = IndexOf(AItem);
  if (i >= 0) DeletePage(i);
}

void TPqPage::MoveObject(int AFrom, int ATo) {
  std::unique_ptr<TPqControl> obj = std::move(FCompList[AFrom]);
  FCompList.erase(FCompList.begin() + AFrom);
  FCompList.insert(FCompList.begin() + ATo, std::move(obj));
  Renumber(size_t(std::min(AFrom, ATo)));
  TPqControl* moved = FCompList[ATo].get();
  if (moved->GetSelected()) moved->Redraw();
}

void TPqPage::BringToFront(TPqControl* AItem) {
  const int i = IndexOf(AItem);
  if (i >= 0 && i < Count() - 1) MoveObject(i, Count() - 1);
}

void TPqPage::SendToBack(TPqControl* AItem) {
  const int i = IndexOf(AItem);
  if (i > 0) MoveObject(i, 0);
}

void TPqPage::BringToStepFront(TPqControl* AItem) {
  const int i = IndexOf(AItem);
  if (i >= 0 && i < Count() - 1) MoveObject(i, i + 1);
}

void TPqPage::SendToStepBack(TPqControl* AItem) {
  const int i = IndexOf(AItem);
  if (i > 0) MoveObject(i, i - 1);
}

int TPqPage::BottommostPos() const {
  int result = 0;
  for (const auto& obj : FCompList)
    result = std::max(result, obj->GetBottom());
  return result;
}

int TPqPage::RightmostPos() const {
  int result = 0;
  for (const auto& obj : FCompList)
    result = std::max(result, obj->GetRight());
  return result;
}

// ---- selection and the side lists ---------------------------------------------------------------

TPqControl* TPqPage::GetSelectedObject(int Index) const {
  return Index >= 0 && Index < SelectedCount() ? FSelectedList[Index] : nullptr;
}

int TPqPage::AddSelected(TPqControl* AObject) {
  const int i = IndexOfSelecteds(AObject);
  if (i >= 0) return i;
  FSelectedList.push_back(AObject);
  FSelectedPlace.emplace(AObject, SelectedCount() - 1);
  return SelectedCount() - 1;
}

void TPqPage::RenumberSelected(size_t AFrom) {
  for (size_t i = AFrom; i < FSelectedList.size(); ++i)
    FSelectedPlace[FSelectedList[i]] = int(i);
}

void TPqPage::DeleteSelected(TPqControl* AObject) {
  const auto it = FSelectedPlace.find(AObject);
  if (it == FSelectedPlace.end()) return;
  const size_t i = size_t(it->second);
  FSelectedPlace.erase(it);
  FSelectedList.erase(FSelectedList.begin() + std::ptrdiff_t(i));
  RenumberSelected(i);
}

int TPqPage::IndexOfSelecteds(const TPqControl* AObject) const {
  const auto it = FSelectedPlace.find(AObject);
  return it == FSelectedPlace.end() ? -1 : it->second;
}

void TPqPage::ClearSelecteds() {
  for (int i = SelectedCount() - 1; i >= 0; --i)
    if (i < SelectedCount()) FSelectedList[i]->SetSelected(false);
  FSelectedList.clear();
  FSelectedPlace.clear();
}

TPqControl* TPqPage::GetBlocks(int Index) const {
  return Index >= 0 && Index < BlockCount() ? FBlocks[Index] : nullptr;
}

void TPqPage::AddBlock(TPqControl* AItem) {
  FBlocks.push_back(AItem);
}

void TPqPage::RemoveBlock(TPqControl* AItem) {
  std::erase(FBlocks, AItem);
}

TPqControl* TPqPage::GetLinks(int Index) const {
  return Index >= 0 && Index < LineCount() ? FLinks[Index] : nullptr;
}

void TPqPage::AddLink(TPqControl* ALink) {
  if (std::find(FLinks.begin(), FLinks.end(), ALink) == FLinks.end()) FLinks.push_back(ALink);
}

void TPqPage::RemoveLink(TPqControl* ALink) {
  std::erase(FLinks, ALink);
}

void TPqPage::ObjectAdded(TPqControl* AObject) {
  TDocumentServices* report = GetDocument();
  if (!report || !report->IsLoading()) AddObject(AObject);
  if (AObject->Selected) AddSelected(AObject);
  if (report) {
    report->DoInsertDControl(AObject);
    report->CheckObjectsExtent();
  }
}

void TPqPage::ObjectRemoved(TPqControl* AObject) {
  DeleteSelected(AObject);
  RemoveLink(AObject);
  RemoveBlock(AObject);
  TDocumentServices* report = GetDocument();
  if (!report) return;
  report->DoRemoveDControl(this, AObject);
  if (!AObject->IsDestroying()) report->CheckObjectsExtent();
}

// ---- name and pixels ----------------------------------------------------------------------------

void TPqPage::SetName(const QString& Value) {
  if (FName == Value) return;
  TDocumentServices* report = GetDocument();
  if (!report || !report->Store) {
    FName = Value;
    return;
  }
  report->Store->RecordChange([this](TPqStoreMgr& Entry, bool IsUndo) { StoreData(Entry, IsUndo); },
                              [this, &Value] { FName = Value; });
}

int TPqPage::GetPanelPixelsH() const {
  TDocumentServices* report = GetDocument();
  if (!report || !FLabelSize) return 0;
  return Round(report->GetViewScale() / 100.0 * report->DesignPixelsPerInch() * FLabelSize->GetPageWidth());
}

int TPqPage::GetPanelPixelsV() const {
  TDocumentServices* report = GetDocument();
  if (!report || !FLabelSize) return 0;
  return Round(report->GetViewScale() / 100.0 * report->DesignPixelsPerInch() * FLabelSize->GetPageHeight());
}

// In pixels of the target being rendered: the printer's on paper, the document's own otherwise.
double TPqPage::InchToPixelXF(double AInches, const TRenderContext& Context) {
  const int ppi = Context.PixelsPerInch() > 0 ? Context.PixelsPerInch() : ScreenPixelsPerInch;
  return ppi * AInches * (Context.Zoom / 100.0);
}

int TPqPage::InchToPixelX(double AInches, const TRenderContext& Context) {
  return Round(InchToPixelXF(AInches, Context));
}

// The canvas keeps one resolution for both axes.
double TPqPage::InchToPixelYF(double AInches, const TRenderContext& Context) {
  return InchToPixelXF(AInches, Context);
}

// ---- painting -----------------------------------------------------------------------------------

// The data window's preview of the first label follows the page.
static void RepaintDataPreview(const TDocumentServices& Report) {
  TDataWindowLink& data = Report.DataWindow();
  if (data.Showing() && data.TabIndex() == 0) data.PBPaint();
}

void TPqPage::Invalidate() {
  if (FName.isEmpty()) return;
  TDocumentServices* report = GetDocument();
  if (!report) return;
  if (IsCurrentPage()) {
    const TRect client = report->GetClientRect();
    if (IsSelPageChange) {
      report->InvalidateRect(client, true);
      IsSelPageChange = false;
    } else {
      // Everything but the objects' areas is repainted: the objects repaint themselves.
      std::vector<TRect> keep;
      TRect hit;
      for (int i = Count() - 1; i >= 0; --i) {
        TPqControl* obj = FCompList[i].get();
        if (obj->GetSelected()) continue;
        if (IntersectRect(hit, obj->DisplayRect(), client)) keep.push_back(TPqRectFun::ZoomRect(hit, 1));
      }
      for (int i = SelectedCount() - 1; i >= 0; --i)
        for (const TRect& r : FSelectedList[i]->GetRepaintRectArr())
          if (IntersectRect(hit, r, client)) keep.push_back(TPqRectFun::ZoomRect(hit, 1));
      report->InvalidateRect(client, false);
      for (const TRect& r : keep)
        report->ValidateRect(r);
    }
  }
  RepaintDataPreview(*report);
}

// ---- editors ------------------------------------------------------------------------------------

bool TPqPage::IsEditingObject(const TPqControl* AObject) const {
  TDocumentServices* report = GetDocument();
  return report && AObject && report->EditorVisible() && report->InplaceMemo &&
         report->InplaceMemo->Name == AObject->GetName();
}

bool TPqPage::EditingText() const {
  TDocumentServices* report = GetDocument();
  // A pure question: painting asks it, and a repaint must not switch commands on or off.
  return report && ((report->InplaceMemo && report->InplaceMemo->Showing) || report->EditorVisible());
}

bool TPqPage::EditingRTF() const {
  TDocumentServices* report = GetDocument();
  return report && ((report->InplaceRTF && report->InplaceRTF->Showing) || report->EditorVisible());
}

void TPqPage::ShowEditor(const TPqEditorParam& AParam) {
  if (TDocumentServices* report = GetDocument()) report->ShowEditor(AParam);
}

void TPqPage::HideEditor() {
  if (TDocumentServices* report = GetDocument()) report->HideEditor();
}

void TPqPage::UpdateEditorValue(const QString& AValue, int AStartSel, int AEndSel) {
  if (TDocumentServices* report = GetDocument()) report->UpdateEditorValue(AValue, AStartSel, AEndSel);
}

void TPqPage::ShowComboList(TPqBaseControl* AEditObj, const TPoint& AOrigin, int ASelectIndex,
                            const QStringList& AValueList, int AWidth) {
  if (TDocumentServices* report = GetDocument())
    report->ShowComboList(AEditObj, AOrigin, ASelectIndex, AValueList, AWidth);
}

void TPqPage::HideComboList() {
  if (TDocumentServices* report = GetDocument()) report->HideComboList();
}

int TPqPage::GetComboListHeight() const {
  TDocumentServices* report = GetDocument();
  return report ? report->GetComboListHeight() : 0;
}

void TPqPage::DoButtonClick(TObject* ASelectedObj, TPqSelectedObjectType AObjType) {
  if (TDocumentServices* report = GetDocument()) report->DoButtonClick(ASelectedObj, AObjType);
}

// ---- macros -------------------------------------------------------------------------------------

void TPqPage::ExpandMacro(QString& AText, const TRenderContext& Context) const {
  if (!GetDocument() || Context.IsScreen()) return;
  if (AText.trimmed().isEmpty() || !AText.startsWith(QLatin1String("[&")) || !AText.endsWith(u']')) return;
  auto is = [&](const char* Name) { return AText.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0; };
  const QDateTime now = QDateTime::currentDateTime();
  if (is("[&Date]"))
    AText = now.toString(QStringLiteral("yyyy-MM-dd"));
  else if (is("[&Time]"))
    AText = now.toString(QStringLiteral("HH:mm:ss"));
  else if (is("[&DateTime]"))
    AText = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  else if (is("[&PageName]"))
    AText = FName;
  else if (is("[&PageIndex]"))
    AText = QString::number(GetIndex());
  else if (is("[&PageCount]"))
    AText = QString::number(FOwner ? FOwner->Count() : 0);
}

// ---- undo snapshots -----------------------------------------------------------------------------

void TPqPage::StoreData(TPqStoreMgr& AStoreMgr, bool IsUndo, bool SaveData) {
  TPqStoreItem* block = AStoreMgr.Block(IsUndo);
  if (!block) return;
  AStoreMgr.PageName = FName;
  AStoreMgr.PageIndex = GetIndex();
  AStoreMgr.CompClass = QStringLiteral("TPqPage");
  block->Script = QStringLiteral("Update.Rename=") + FName;
  block->Depict = QStringLiteral("페이지");
  if (!SaveData) return;
  TDocumentServices* report = GetDocument();
  const bool saved = report ? report->SaveDataInfo : false;
  if (report) report->SaveDataInfo = true;
  block->Stream.Clear();
  try {
    TPqWriterStream writer(block->Stream, true);
    WriteData(writer);
  } catch (...) {
    if (report) report->SaveDataInfo = saved;
    throw;
  }
  if (report) report->SaveDataInfo = saved;
  TPqZlibStream::Compress(block->Stream, pclDefault);
}

void TPqPage::RestoreData(TPqStoreItem& AItem) {
  if (AItem.Stream.GetSize() == 0) return;
  TMemoryStream plain;
  AItem.Stream.SetPosition(0);
  TPqZlibStream::DecompressionTo(AItem.Stream, plain);
  plain.SetPosition(0);
  TPqReaderStream reader(plain);
  ReadData(reader);
}

// ---- the page record ----------------------------------------------------------------------------

static void StepProgress(TDocumentServices* Report) {
  if (Report && Report->PBarStep) Report->PBarStep();
}

void TPqPage::WriteData(TPqWriterStream& AWriter) {
  TDocumentServices* report = GetDocument();
  AWriter.WriteInteger(ProgramVersion());
  AWriter.WriteInteger(Tag);
  AWriter.WriteStringW(FName);
  AWriter.WriteStringW(LabelCodeNumber);
  AWriter.WriteInteger(Count());
  // The page carries its own stock: the main window's list may belong to another page or be empty,
  // and a page stored with it would reopen on the wrong stock.
  // Documents refuse a page without a stock before they write anything; only the undo snapshot of
  // a page that was not given one yet gets here without, and keeps the main window's.
  if (FLabelSize) {
    TStringList lines;
    FLabelSize->GetInfoLines(lines);
    AWriter.WriteStrList(lines);
  } else {
    AWriter.WriteStrList(FormLinkOf(GetDocument()).lstLabelInfo());
  }
  StepProgress(report);
  for (const auto& obj : FCompList) {
    AWriter.WriteStringW(obj->ClassName());
    obj->SaveToStream(AWriter, 0);
    StepProgress(report);
  }
}

// Page records of older files have no version: their first number is the tag.
constexpr int32_t OldestPageVersion = 100100;

// The stock summary of the status bar, in the words of Label.ini [MainMessage].
static QString StockSummary(const TIndexLabelSize& Stock) {
  auto S = [](const char* Key) {
    return ReadIniValue(QString(), QStringLiteral("MainMessage"), QString::fromLatin1(Key));
  };
  auto P = [](double Value, int Digits) { return QString::number(Value, 'g', Digits); };
  // Inches kept as single floats turn 99.1 mm into 99.0999; a label is set to a tenth of a
  // millimetre.
  auto L = [](double Inches) { return QString::number(std::round(Inches * 254) / 10, 'g', 6); };
  QString code = Stock.fLabelCode;
  if (Application.IsEnglish()) code.replace(QStringLiteral("칸"), QStringLiteral(" labels"));
  return u' ' + S("StatusLabelCaption") + QStringLiteral(": ") + code + QStringLiteral(", ") +
         LocalPhrases(Stock.fLabelKindType, u',') + u'(' + S("PaperKind") + QStringLiteral(": ") +
         P(Stock.GetPageWidth() * 25.4, 3) + u'x' + P(Stock.GetPageHeight() * 25.4, 3) +
         QStringLiteral("mm / ") + S("LabelKind") + QStringLiteral(": ") + L(Stock.GetWidth()) + u'x' +
         L(Stock.GetHeight()) + QStringLiteral("mm ") +
         QString::number(int(Stock.fColumns) * int(Stock.fRows)) + S("StatusLabelNum") + u')';
}

// The main window follows the stock of the page just read: its info lines, the stock's pictures,
// the orientation switches, the status bar (when empty) and the size of the design panel.
static void ShowStockInMainWindow(TMainFormLink& Main, const TIndexLabelSize& Stock, const TStrings& Lines) {
  Main.lstLabelInfo().Assign(Lines);
  const QString code = Stock.ProductCode();
  for (int n = 1; n <= 4; ++n) {
    try {
      LoadLabelStockImage(code, Main.imgL(n), static_cast<Byte>(n));
    } catch (const Exception&) {
      // A stock picture that cannot be read only costs the picture, not the document.
      Main.imgL(n).Picture.Clear();
    }
  }
  const bool portrait = Stock.GetOrientation() == pPortrait;
  Main.OrientationShown(portrait);
  if (Main.GetStatusText(0).isEmpty()) Main.SetStatusText(0, StockSummary(Stock));
  Main.ReportWidth = Round(double(ScreenPixelsPerInch) * Stock.GetPageWidth());
  Main.ReportHeight = Round(double(ScreenPixelsPerInch) * Stock.GetPageHeight());
}

void TPqPage::ReadData(TPqReaderStream& AReader, bool ShowStock) {
  TDocumentServices* report = GetDocument();
  Clear();
  const int32_t first = AReader.ReadInteger();
  if (first > OldestPageVersion) {
    if (report) report->SetFileVer(first);
    Tag = AReader.ReadInteger();
  } else {
    Tag = first;
  }
  FName = AReader.ReadStringW(MaxNameChars);
  LabelCodeNumber = AReader.ReadStringW(MaxNameChars);
  const int32_t count = AReader.ReadInteger();
  TStringList lines;
  AReader.ReadStrList(lines);
  // Each object starts with its class name, four bytes at the least.
  if (count < 0 || count > MaxPageObjects || count > AReader.Stream().Remaining() / 4)
    throw EReadError(QStringLiteral("Stream read error"));
  if (!FLabelSize) SetLabelSize(std::make_shared<TIndexLabelSize>());
  FLabelSize->SetInfoLines(lines);
  if (ShowStock) ShowStockInMainWindow(FormLinkOf(report), *FLabelSize, lines);
  StepProgress(report);
  ReadObjects(AReader, count);
}

namespace {

// Kind holds the kind read last: the objects of a page are mostly of one kind, whose name then
// costs no copy of its own.
TPqControl* ReadRecordOfKind(TPqReaderStream& Reader, TPqPage& Page,
                             const std::function<QString()>& TableName, QString& Kind) {
  Reader.ReadStringW(Kind, MaxNameChars);
  std::unique_ptr<TPqControl> made;
  {
    TOnlyNameReadScope reading;
    made = CreateDControlForRecord(Kind, &Page);
  }
  TPqControl* o = made.get();
  Page.AddObject(made.release());
  o->SetDiagram(&Page);
  if (TableName && IsTable(o)) o->SetName(TableName());
  o->IsLoadSave = true;
  try {
    o->LoadFromStream(Reader, 0);
  } catch (...) {
    // Half an object is no object: it goes again, and taking it away records nothing.
    o->IsLoadSave = false;
    TDocumentServices* report = Page.GetDocument();
    TEditScope quiet(report ? report->Store.get() : nullptr, TEditMode::Build);
    Page.Remove(o);
    throw;
  }
  o->IsLoadSave = false;
  return o;
}

} // namespace

TPqControl* ReadObjectRecord(TPqReaderStream& Reader, TPqPage& Page,
                             const std::function<QString()>& TableName) {
  QString kind;
  return ReadRecordOfKind(Reader, Page, TableName, kind);
}

void TPqPage::ReadObjects(TPqReaderStream& AReader, int ACount) {
  TDocumentServices* report = GetDocument();
  Clear();
  // The store stays in its load state while objects are read, also when reading fails.
  TEditScope loading(report ? report->Store.get() : nullptr, TEditMode::Load);
  TAboutSettingsScope settingsReadOnce;
  // The count is checked against what the record can hold.
  FCompList.reserve(size_t(std::max(ACount, 0)));
  FPlace.reserve(size_t(std::max(ACount, 0)));
  QString kind;
  for (int i = 0; i < ACount; ++i) {
    ReadRecordOfKind(AReader, *this, {}, kind);
    StepProgress(report);
  }
  RemoveDuplicateDataFields();
  RemoveStackedFrames();
  // The room the side lists left for growing would be held by every page of a large document
  // for as long as it is open.
  FBlocks.shrink_to_fit();
  FLinks.shrink_to_fit();
  FCompList.shrink_to_fit();
}

// Data fields repeated in one record (same link name, column and row) keep only their first copy.
// One pass with the keys seen so far: a page of many objects must not compare every pair.
void TPqPage::RemoveDuplicateDataFields() {
  QSet<QString> seen;
  std::vector<TPqControl*> repeated;
  for (const auto& obj : FCompList) {
    if (!obj->LinkDB) continue;
    const QString key = QStringLiteral("%1\x1F%2\x1F%3").arg(obj->OnlyName).arg(obj->DBCol).arg(obj->DBRow);
    if (seen.contains(key))
      repeated.push_back(obj.get());
    else
      seen.insert(key);
  }
  for (auto it = repeated.rbegin(); it != repeated.rend(); ++it)
    Remove(*it);
}

static const TPqFrameOnPage* AsFrame(const TPqControl* Obj) {
  return dynamic_cast<const TPqFrameOnPage*>(Obj);
}

// Copies of one designed frame stacked within 20 pixels of each other keep only one: for each
// frame from the last, every other frame of its name nearer the start than the last place goes.
void TPqPage::RemoveStackedFrames() {
  if (Count() <= 1) return;
  // Only frames of one link name can remove each other, so each name is settled on its own, in
  // the page's order: from the last frame back, every other frame of its name within 20 pixels
  // goes. The page's last object is never the one removed.
  const TPqControl* last = FCompList.back().get();
  // Most pages bear every name once: frames are sorted by the hash of their name (page order kept
  // among equals), and only a run of equal hashes is grouped by name, so that a page of distinct
  // names is settled without a table of its names.
  std::vector<std::pair<size_t, TPqControl*>> hashed;
  hashed.reserve(FCompList.size());
  for (const auto& obj : FCompList)
    if (AsFrame(obj.get())) hashed.emplace_back(qHash(static_cast<const QString&>(obj->OnlyName)), obj.get());
  std::stable_sort(hashed.begin(), hashed.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  std::vector<std::vector<TPqControl*>> groups;
  for (size_t b = 0, e = 0; b < hashed.size(); b = e) {
    e = b + 1;
    while (e < hashed.size() && hashed[e].first == hashed[b].first)
      ++e;
    if (e - b < 2) continue;
    QHash<QString, std::vector<TPqControl*>> byName;
    for (size_t i = b; i < e; ++i)
      byName[hashed[i].second->OnlyName].push_back(hashed[i].second);
    for (std::vector<TPqControl*>& group : byName)
      if (group.size() > 1) groups.push_back(std::move(group));
  }
  QSet<const TPqControl*> removed;
  for (const std::vector<TPqControl*>& group : groups) {
    for (auto q = group.rbegin(); q != group.rend(); ++q) {
      if (removed.contains(*q)) continue;
      const TPqFrameOnPage* kept = AsFrame(*q);
      for (auto r = group.rbegin(); r != group.rend(); ++r) {
        if (*r == *q || *r == last || removed.contains(*r)) continue;
        const TPqFrameOnPage* other = AsFrame(*r);
        if (std::abs(int64_t(other->FrameLeft()) - kept->FrameLeft()) < 20 &&
            std::abs(int64_t(other->FrameTop()) - kept->FrameTop()) < 20)
          removed.insert(*r);
      }
    }
  }
  if (removed.isEmpty()) return;
  for (int i = Count() - 1; i >= 0; --i)
    if (removed.contains(FCompList[i].get())) DeletePage(i);
}

std::unique_ptr<TPqControl> CreateDControlForRecord(const QString& AClassName, TPqPage* AOwner) {
  TRegDControl* reg = RegDControls().FindByID(AClassName);
  TDControlClass cls = reg ? reg->DControlClass : nullptr;
  if (!cls) {
    TRegDControl* frame = RegDControls().FindByID(QStringLiteral("TdCustomFrame"));
    cls = frame ? frame->DControlClass : nullptr;
  }
  // A kind this program does not know is read as the plain frame that every kind's record begins
  // with.
  if (!cls || !cls->Create) return std::make_unique<TdCustomFrame>(AOwner);
  return cls->Create(AOwner);
}

void TPqPage::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<const TPqPage*>(Source);
  if (!source) AssignError(Source);
  if (source == this) return;
  auto copyObjects = [this, source] {
    Clear();
    TDocumentServices* report = GetDocument();
    TEditScope loading(report ? report->Store.get() : nullptr, TEditMode::Load);
    // Each object is copied through its record, as a document would carry it.
    for (int i = 0; i < source->Count(); ++i) {
      TPqControl* from = source->GetObj(i);
      TMemoryStream record;
      {
        TPqWriterStream writer(record, true);
        writer.WriteStringW(from->ClassName());
        from->SaveToStream(writer, 0);
      }
      record.SetPosition(0);
      TPqReaderStream reader(record);
      ReadObjectRecord(reader, *this);
    }
  };
  TDocumentServices* report = GetDocument();
  if (!report || !report->Store) {
    copyObjects();
    return;
  }
  report->Store->RecordChange(
      [this](TPqStoreMgr& Entry, bool IsUndo) {
        StoreData(Entry, IsUndo);
        if (TPqStoreItem* block = Entry.Block(IsUndo)) block->Script = QStringLiteral("Update.All");
      },
      copyObjects);
}
