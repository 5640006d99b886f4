#pragma once
// The base of every settings group that an object owns (border, shadow, gradient, barcode, art
// text): a link to the owning object, one change notification and the undo block that records
// the owner before and after a change of the group.
#include "document/Collections.h"

#include <QString>
#include <functional>

class TPqControl;
class TPqStoreMgr;

class TDiagramPersistent : public TPersistent {
public:
  // ADControl may be null for a group that belongs to no object.
  explicit TDiagramPersistent(TPqControl* ADControl) : FDControl(ADControl) {}
  TDiagramPersistent(const TDiagramPersistent&) = delete;
  TDiagramPersistent& operator=(const TDiagramPersistent&) = delete;
  QString ClassName() const override { return QStringLiteral("TDiagramPersistent"); }

  // Redraws the owner, when there is one.
  virtual void Changed();
  // Fills the undo block (AIsUndoData) or the redo block of AStore for a change of this group.
  virtual void StoreData(TPqStoreMgr& AStore, bool AIsUndoData);

  TPqControl* DControl() const { return FDControl; }

protected:
  // The common undo block of the groups: with undo recording on, the entry gets the owner's page
  // and name, and the block the script "Update", the description Depict and the owner's whole
  // record, compressed.
  void StoreOwnerRecord(TPqStoreMgr& AStore, bool AIsUndoData, const QString& Depict);
  // Makes Change as one undo step of this group when the owner's surface records steps; otherwise
  // only makes it. The owner is redrawn in both cases.
  void RecordChange(const std::function<void()>& Change);
  // The plain setter of the groups: an unchanged value does nothing, a new one is stored and the
  // owner redrawn.
  template <class T> void SetAndRedraw(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }

  TPqControl* FDControl;
};
