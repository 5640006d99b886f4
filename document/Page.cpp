#include "document/Page.h"

#include "base/PqClasses.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "base/PqZlib.h"
#include "document/Pages.h"
#include "document/ReportPmm.h"

#include <QDateTime>
#include <algorithm>
#include <cstdlib>

int ProgramVersionNumber() {
  QString v = ReadIniValue(QString(), QStringLiteral("About"), QStringLiteral("Version"));
  v.remove(u'.');
  bool ok = false;
  int n = v.toInt(&ok);
  return ok ? n : 181201;
}

TPqPage::TPqPage(TPqPages* AOwner) : FOwner(AOwner), FDrawer(std::make_unique<TBlockDrawer>()) {}

TPqPage::~TPqPage() {
  Clear();
  if (FOwner) FOwner->PageDestroyed(this);
}

TPqCustomReportPmm* TPqPage::GetReportPmm() const { return FOwner ? FOwner->GetOwner() : nullptr; }

TCanvas* TPqPage::GetCanvas() const {
  TPqCustomReportPmm* r = GetReportPmm();
  return r ? r->GetCanvas() : nullptr;
}

int TPqPage::GetIndex() const { return FOwner ? FOwner->IndexOf(this) : -1; }

bool TPqPage::IsCurrentPage() const {
  TPqCustomReportPmm* r = GetReportPmm();
  return r && GetIndex() == r->PageIndex();
}

// ---- object list --------------------------------------------------------------------------------

TPqControl* TPqPage::GetObj(int Index) const {
  return Index >= 0 && Index < Count() ? FCompList[Index].get() : nullptr;
}

void TPqPage::SetObj(int Index, TPqControl* Value) {
  if (Index < 0 || Index >= Count() || !Value || FCompList[Index].get() == Value) return;
  DeleteSelected(FCompList[Index].get());
  FCompList[Index].reset(Value);
}

int TPqPage::IndexOf(const TPqControl* AObject) const {
  for (int i = 0; i < Count(); ++i)
    if (FCompList[i].get() == AObject) return i;
  return -1;
}

int TPqPage::AddObject(TPqControl* Item) {
  int i = IndexOf(Item);
  if (i >= 0) return i;
  FCompList.emplace_back(Item);
  return Count() - 1;
}

void TPqPage::InsertObject(int AIndex, TPqControl* Item) {
  if (!Item || IndexOf(Item) >= 0) return;
  if (AIndex < 0) AIndex = 0;
  if (AIndex >= Count())
    FCompList.emplace_back(Item);
  else
    FCompList.emplace(FCompList.begin() + AIndex, Item);
}

void TPqPage::Clear() {
  FSelectedList.clear();
  // From the last to the first, each taken off the list before it is freed so that nothing it
  // calls on the way out finds a half-destroyed object here.
  while (!FCompList.empty()) {
    std::unique_ptr<TPqControl> obj = std::move(FCompList.back());
    FCompList.pop_back();
    obj.reset();
  }
  FBlocks.clear();
  FLinks.clear();
}

int TPqPage::FindOfCompName(const QString& ACompName) const {
  for (int i = 0; i < Count(); ++i)
    if (FCompList[i]->GetName().compare(ACompName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TPqControl* TPqPage::FindObject(const QString& AName) const { return GetObj(FindOfCompName(AName)); }

void TPqPage::DeletePage(int Index) {
  TPqControl* obj = GetObj(Index);
  if (!obj) return;
  std::vector<TRect> rects = obj->GetRepaintRectArr();
  DeleteSelected(obj);
  std::unique_ptr<TPqControl> owned = std::move(FCompList[Index]);
  FCompList.erase(FCompList.begin() + Index);
  std::erase(FBlocks, obj);
  std::erase(FLinks, obj);
  owned.reset();
  if (TPqCustomReportPmm* r = GetReportPmm())
    for (const TRect& rc : rects) r->InvalidateRect(rc);
}

void TPqPage::Remove(TPqControl* AItem) {
  int i = IndexOf(AItem);
  if (i >= 0) DeletePage(i);
}

TPqControl* TPqPage::Extract(TPqControl* AItem) {
  int i = IndexOf(AItem);
  if (i < 0) return nullptr;
  DeleteSelected(AItem);
  TPqControl* obj = FCompList[i].release();
  FCompList.erase(FCompList.begin() + i);
  return obj;
}

void TPqPage::MoveObject(int AFrom, int ATo) {
  std::unique_ptr<TPqControl> obj = std::move(FCompList[AFrom]);
  FCompList.erase(FCompList.begin() + AFrom);
  FCompList.insert(FCompList.begin() + ATo, std::move(obj));
  TPqControl* moved = FCompList[ATo].get();
  if (moved->GetSelected()) moved->Redraw();
}

void TPqPage::BringToFront(TPqControl* AItem) {
  int i = IndexOf(AItem);
  if (i >= 0 && i < Count() - 1) MoveObject(i, Count() - 1);
}

void TPqPage::SendToBack(TPqControl* AItem) {
  int i = IndexOf(AItem);
  if (i > 0) MoveObject(i, 0);
}

void TPqPage::BringToStepFront(TPqControl* AItem) {
  int i = IndexOf(AItem);
  if (i >= 0 && i < Count() - 1) MoveObject(i, i + 1);
}

void TPqPage::SendToStepBack(TPqControl* AItem) {
  int i = IndexOf(AItem);
  if (i > 0) MoveObject(i, i - 1);
}

// ---- selection and side lists -------------------------------------------------------------------

TPqControl* TPqPage::GetSelectedObject(int Index) const {
  return Index >= 0 && Index < SelectedCount() ? FSelectedList[Index] : nullptr;
}

int TPqPage::AddSelected(TPqControl* AObject) {
  int i = IndexOfSelecteds(AObject);
  if (i >= 0) return i;
  FSelectedList.push_back(AObject);
  return SelectedCount() - 1;
}

void TPqPage::DeleteSelected(TPqControl* AObject) { std::erase(FSelectedList, AObject); }

void TPqPage::ClearSelecteds() {
  while (!FSelectedList.empty()) {
    TPqControl* obj = FSelectedList.back();
    obj->SetSelected(false);
    std::erase(FSelectedList, obj);  // SetSelected may already have taken it off
  }
}

int TPqPage::IndexOfSelecteds(const TPqControl* AObject) const {
  auto it = std::find(FSelectedList.begin(), FSelectedList.end(), AObject);
  return it == FSelectedList.end() ? -1 : static_cast<int>(it - FSelectedList.begin());
}

TPqControl* TPqPage::GetBlocks(int Index) const {
  return Index >= 0 && Index < BlockCount() ? FBlocks[Index] : nullptr;
}

TPqControl* TPqPage::GetLinks(int Index) const {
  return Index >= 0 && Index < LineCount() ? FLinks[Index] : nullptr;
}

void TPqPage::AddBlock(TPqControl* Item) {
  FBlocks.push_back(Item);
  if (TPqCustomReportPmm* r = GetReportPmm()) r->DoInsertBlock(Item);
}

void TPqPage::RemoveBlock(TPqControl* Item) { std::erase(FBlocks, Item); }

void TPqPage::ObjectAdded(TPqControl* AObject) {
  TPqCustomReportPmm* r = GetReportPmm();
  if (!(r && r->Store.IsLoadSave)) AddObject(AObject);
  if (AObject->Selected) AddSelected(AObject);
  if (r) {
    r->DoInsertDControl(AObject);
    r->CheckObjectsExtent();
  }
}

void TPqPage::ObjectRemoved(TPqControl* AObject) {
  TPqCustomReportPmm* r = GetReportPmm();
  if (!r) return;
  if (r->PreviousDControl == AObject) r->PreviousDControl = nullptr;
  if (r->OnRemoveDControl) r->OnRemoveDControl(this, AObject);
  if (!AObject->IsDestroying()) r->CheckObjectsExtent();
}

int TPqPage::BottommostPos() const {
  int m = 0;
  for (auto& obj : FCompList) m = std::max(m, obj->GetBottom());
  return m;
}

int TPqPage::RightmostPos() const {
  int m = 0;
  for (auto& obj : FCompList) m = std::max(m, obj->GetRight());
  return m;
}

// ---- name, geometry, pixels ---------------------------------------------------------------------

void TPqPage::SetName(const QString& Value) {
  if (FName == Value) return;
  TPqCustomReportPmm* r = GetReportPmm();
  if (!r || r->Store.StopStore) {
    FName = Value;
    return;
  }
  r->Store.StopStore = true;
  TPqStoreMgr entry;
  try {
    StoreData(entry, true);
    FName = Value;
    StoreData(entry, false);
  } catch (...) {
    r->Store.StopStore = false;
    throw;
  }
  r->Store.Store(entry);
  r->Store.StopStore = false;
  entry.PageName = Value;
}

void TPqPage::SetLabelSize(std::shared_ptr<TIndexLabelSize> Value) {
  FLabelSize = std::move(Value);
  Invalidate();
}

int TPqPage::GetPanelPixelsH() const {
  TPqCustomReportPmm* r = GetReportPmm();
  if (!r || !FLabelSize) return 0;
  return Round(r->ViewScale / 100.0 * ScreenPixelsPerInch * FLabelSize->PageWidth());
}

int TPqPage::GetPanelPixelsV() const {
  TPqCustomReportPmm* r = GetReportPmm();
  if (!r || !FLabelSize) return 0;
  return Round(r->ViewScale / 100.0 * ScreenPixelsPerInch * FLabelSize->PageHeight());
}

double TPqPage::InchToPixelXF(double AInches) const {
  TPqCustomReportPmm* r = GetReportPmm();
  TCanvas* c = GetCanvas();
  if (!r || !c) return 0;
  return c->PixelsPerInchX() * AInches * (r->ViewScale / 100.0);
}

int TPqPage::InchToPixelX(double AInches) const { return Round(InchToPixelXF(AInches)); }

double TPqPage::InchToPixelYF(double AInches) const {
  TPqCustomReportPmm* r = GetReportPmm();
  TCanvas* c = GetCanvas();
  if (!r || !c) return 0;
  return c->PixelsPerInchY() * AInches * (r->ViewScale / 100.0);
}

// ---- painting -----------------------------------------------------------------------------------

void TPqPage::Invalidate() {
  if (FName.isEmpty()) return;
  TPqCustomReportPmm* r = GetReportPmm();
  if (!r) return;
  if (IsCurrentPage()) {
    TRect client = r->ClientRect();
    if (IsSelPageChange) {
      r->InvalidateRect(client);
      IsSelPageChange = false;
    } else {
      // Repaint everything except where objects stand: they repaint themselves.
      std::vector<TRect> keep;
      TRect hit;
      for (int i = Count() - 1; i >= 0; --i) {
        TPqControl* obj = FCompList[i].get();
        if (obj->GetSelected()) continue;
        if (IntersectRect(hit, obj->DisplayRect(), client)) {
          InflateRect(hit, 1, 1);
          keep.push_back(hit);
        }
      }
      for (int i = SelectedCount() - 1; i >= 0; --i)
        for (const TRect& rc : FSelectedList[i]->GetRepaintRectArr())
          if (IntersectRect(hit, rc, client)) {
            InflateRect(hit, 1, 1);
            keep.push_back(hit);
          }
      r->InvalidateExcept(client, keep);
    }
  }
  r->RepaintDataPreview();
}

void TPqPage::DrawBackground() {
  TPqCustomReportPmm* r = GetReportPmm();
  TCanvas* c = GetCanvas();
  if (!r || !c) return;
  TRect rc = r->ClientRect();
  InflateRect(rc, -1, -1);
  c->Brush().SetColor(r->PageInfo->Color);
  c->Brush().SetStyle(bsSolid);
  c->FillRect(rc);
}

void TPqPage::DrawFrame() {
  TPqCustomReportPmm* r = GetReportPmm();
  TCanvas* c = GetCanvas();
  if (!r || !c || !IsCurrentPage()) return;
  c->Brush().SetColor(r->PageInfo->FrameColor);
  c->FrameRect(r->ClientRect());
}

void TPqPage::DrawCorners() {
  if (TPqCustomReportPmm* r = GetReportPmm()) r->FourCorner->Paint();
}

void TPqPage::Paint() {
  TPqCustomReportPmm* r = GetReportPmm();
  TCanvas* c = GetCanvas();
  if (!r || !c || !IsCurrentPage()) return;
  DrawBackground();
  if (r->State != prsNone || !(r->Options & proSelectedForefront)) {
    for (auto& obj : FCompList) obj->Paint();
    return;
  }
  PixelsPerCenti = c->PixelsPerInchX() / 2.54;
  bool stockFirst = FLabelSize && r->HasLabelBackground();
  if (stockFirst) DrawLabelStock(0, 0, true);
  r->Gridding->Paint();
  for (auto& obj : FCompList) {
    if (obj->IsTable()) {
      obj->Paint();
      continue;
    }
    obj->PaintObj(*c, r->ClientToCanvas(obj->ControlRect()));
    if (obj->GetSelected()) obj->DrawHandles(*c);
  }
  if (!stockFirst) DrawLabelStock(0, 0, true);
}

void TPqPage::ApplyPrintAdjustInfo() {
  TPqCustomReportPmm* r = GetReportPmm();
  if (!r) return;
  for (auto& obj : FCompList) obj->SetPrintAdjustInfo(r->PrintAdjustInfo);
}

// ---- undo snapshot and the page record ----------------------------------------------------------

void TPqPage::StoreData(TPqStoreMgr& AStoreMgr, bool IsUndo, bool SaveData) {
  if (!PqSys.Str().StrToBool(ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"))))
    return;
  AStoreMgr.PageName = FName;
  AStoreMgr.PageIndex = GetIndex();
  AStoreMgr.CompClass = QStringLiteral("TPqPage");
  TPqStoreItem& item = IsUndo ? AStoreMgr.UndoData() : AStoreMgr.RedoData();
  item.Script = QStringLiteral("Update.Rename=") + FName;
  item.Depict = QStringLiteral("페이지");
  if (!SaveData) return;
  TPqCustomReportPmm* r = GetReportPmm();
  bool saved = r ? r->SaveDataInfo : false;
  if (r) r->SaveDataInfo = true;
  try {
    TPqWriterStream writer(item.Stream);
    WriteData(writer);
  } catch (...) {
    if (r) r->SaveDataInfo = saved;
    throw;
  }
  if (r) r->SaveDataInfo = saved;
  TPqZlibStream::Compress(item.Stream, pclDefault);
}

void TPqPage::WriteData(TPqWriterStream& AWriter) {
  TPqCustomReportPmm* r = GetReportPmm();
  AWriter.WriteInteger(ProgramVersionNumber());
  AWriter.WriteInteger(Tag);
  AWriter.WriteStringW(FName);
  AWriter.WriteStringW(LabelCodeNumber);
  AWriter.WriteInteger(Count());
  AWriter.WriteStrList(r ? r->Main().LabelInfo() : TStringList());
  if (r) r->StepProgress(1);
  for (auto& obj : FCompList) {
    AWriter.WriteStringW(obj->ClassName());
    obj->SaveToStream(AWriter, 0);
    if (r) r->StepProgress(1);
  }
}

// The stock summary of the status bar, in the words of Label.ini [MainMessage].
static QString StockSummary(const TIndexLabelSize& L) {
  auto S = [](const char* key) { return ReadIniValue(QString(), QStringLiteral("MainMessage"), QString::fromLatin1(key)); };
  auto P = [](double v, int digits) { return QString::number(v, 'g', digits); };
  QString code = L.LabelCode;
  if (Application.IsEnglish()) code.replace(QStringLiteral("칸"), QStringLiteral(" labels"));
  return u' ' + S("StatusLabelCaption") + QStringLiteral(": ") + code + QStringLiteral(", ") + L.LabelKindType + u'(' +
         S("PaperKind") + QStringLiteral(": ") + P(L.PageWidth() * 25.4, 3) + u'x' + P(L.PageHeight() * 25.4, 3) +
         QStringLiteral("mm / ") + S("LabelKind") + QStringLiteral(": ") + P(L.Width() * 25.4, 6) + u'x' +
         P(L.Height() * 25.4, 6) + QStringLiteral("mm ") + QString::number(int(L.Columns) * int(L.Rows)) +
         S("StatusLabelNum") + u')';
}

void TPqPage::ReadData(TPqReaderStream& AReader) {
  TPqCustomReportPmm* r = GetReportPmm();
  Clear();
  int32_t first = AReader.ReadInteger();
  if (first > 100100) {
    if (r) r->SetFileVer(first);
    Tag = AReader.ReadInteger();
  } else {
    Tag = first;
  }
  FName = AReader.ReadStringW();
  LabelCodeNumber = AReader.ReadStringW();
  int32_t count = AReader.ReadInteger();
  TStringList info;
  AReader.ReadStrList(info);
  // Every object starts with its class name: four bytes at the very least.
  if (count < 0 || count > AReader.Stream().Remaining() / 4) throw EReadError(QStringLiteral("Stream read error"));
  if (!FLabelSize) FLabelSize = std::make_shared<TIndexLabelSize>();
  FLabelSize->ReadInfoLines(info);
  if (r) {
    r->Main().SetLabelInfo(info);
    r->Main().LabelStockRead(*FLabelSize);
    if (r->Main().StatusText().isEmpty()) r->Main().SetStatusText(StockSummary(*FLabelSize));
    r->StepProgress(1);
  }
  Clear();
  ReadObjects(AReader, count);
}

namespace {
// Keeps the undo store in its load state while a page reads its objects, also when reading fails.
class TLoadState {
public:
  explicit TLoadState(TPqCustomReportPmm* R) : FR(R) {
    if (FR) {
      FOld = FR->Store.IsLoadSave;
      FR->Store.IsLoadSave = true;
    }
  }
  ~TLoadState() {
    if (FR) FR->Store.IsLoadSave = FOld;
  }

private:
  TPqCustomReportPmm* FR;
  bool FOld = false;
};
}  // namespace

void TPqPage::ReadObjects(TPqReaderStream& AReader, int ACount) {
  TPqCustomReportPmm* r = GetReportPmm();
  {
    TLoadState loading(r);
    for (int i = 0; i < ACount; ++i) {
      QString className = AReader.ReadStringW();
      TPqControl* obj = CreateDControlForRecord(className, this);
      AddObject(obj);
      obj->IsLoadSave = true;
      obj->Diagram = this;
      obj->IntDiagramChanged(nullptr, this);
      obj->LoadFromStream(AReader, 0);
      obj->IsLoadSave = false;
      if (r) r->StepProgress(1);
    }
    RemoveDuplicateDataFields();
    RemoveStackedFrames();
  }
}

void TPqPage::RemoveDuplicateDataFields() {
  for (int q = Count() - 1; q >= 1; --q) {
    TPqControl* a = FCompList[q].get();
    if (!a->LinkDB) continue;
    for (int r = 0; r < q; ++r) {
      TPqControl* b = FCompList[r].get();
      if (b->LinkDB && b->OnlyName == a->OnlyName && b->DBCol == a->DBCol && b->DBRow == a->DBRow) {
        Remove(a);
        break;
      }
    }
  }
}

void TPqPage::RemoveStackedFrames() {
  if (Count() <= 1) return;
  for (int q = Count() - 1; q >= 0; --q) {
    if (q >= Count()) continue;  // the list shrank below q
    TPqControl* a = FCompList[q].get();
    if (!a->IsFrame()) continue;
    for (int r = Count() - 2; r >= 0; --r) {
      if (r >= Count() || r == q) continue;
      TPqControl* b = FCompList[r].get();
      if (b == a || !b->IsFrame() || b->OnlyName != a->OnlyName) continue;
      if (std::abs(b->FrameLeft() - a->FrameLeft()) < 20 && std::abs(b->FrameTop() - a->FrameTop()) < 20) {
        Remove(b);
        if (r < q) --q;  // a moved one place to the front
      }
    }
  }
}
