/*
 * Lets a settings group change a value so that its owning object is redrawn and, where the
 * document has a store, the change is recorded for undo. RecordChange hands the store both the
 * change and StoreData, the callback that fills an entry. Derived groups can fill it through
 * StoreOwnerRecord, which takes the whole owner rather than the one changed value.
 */
#include "document/objects/DiagramPersistent.h"

#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "document/DocumentServices.h"
#include "document/Store.h"
#include "document/objects/Control.h"

void TDiagramPersistent::Changed() {
  if (FDControl) FDControl->Redraw();
}

void TDiagramPersistent::StoreData(TPqStoreMgr& /*AStore*/, bool /*AIsUndoData*/) {}

void TDiagramPersistent::StoreOwnerRecord(TPqStoreMgr& AStore, bool AIsUndoData, const QString& Depict) {
  if (!FDControl || !UndoRedoEnabled()) return;
  if (TObjectPage* page = FDControl->Diagram) {
    AStore.PageName = page->GetName();
    AStore.PageIndex = page->GetIndex();
  }
  AStore.CompClass = FDControl->GetName();
  TPqStoreItem* block = AStore.Block(AIsUndoData);
  if (!block) return;
  block->Script = QStringLiteral("Update");
  block->Depict = Depict;
  block->Stream.Clear();
  // The record is written as a document holds it; the surface's flag says so to the writers.
  TDocumentServices* report = FDControl->GetDocument();
  const bool saved = report ? report->SaveDataInfo : false;
  // The flag belongs to the shared document, so its former value is put back on the throwing path
  // too; left on, it would mislead later writers.
  if (report) report->SaveDataInfo = true;
  try {
    TPqWriterStream writer(block->Stream, true);
    FDControl->SaveToStream(writer, 0);
  } catch (...) {
    if (report) report->SaveDataInfo = saved;
    throw;
  }
  if (report) report->SaveDataInfo = saved;
  // The writer is already out of scope, so nothing is appended after compression.
  TPqZlibStream::Compress(block->Stream, pclDefault);
}

void TDiagramPersistent::RecordChange(const std::function<void()>& Change) {
  TDocumentServices* report = FDControl ? FDControl->GetDocument() : nullptr;
  auto apply = [&] {
    Change();
    Changed();
  };
  if (!report || !report->Store) {
    apply();
    return;
  }
  report->Store->RecordChange([this](TPqStoreMgr& Entry, bool IsUndo) { StoreData(Entry, IsUndo); }, apply);
}
