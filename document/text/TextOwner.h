#pragma once
// What texts need of the object they belong to. The object sits above the texts, so the texts see
// it only through this face; the defaults describe an object that lies in no document.
#include "document/ObjectTypes.h"
#include "platform/Graphics.h"

#include <QString>

class TDocumentServices;
class TPqStoreMgr;

class TTextOwner {
public:
  virtual ~TTextOwner() = default;

  // The document the object lies in, nullptr when it lies on no page.
  virtual TDocumentServices* GetDocument() const { return nullptr; }
  // The object itself is being read or written.
  virtual bool OwnerLoadSave() const { return false; }
  virtual bool OwnerOnPage() const { return false; }
  virtual double GetAngle() const { return 0; }
  // The shape reserve travels with the text record: the stored field itself, no side effects.
  virtual TShapeReserve OwnerReserve() const { return srNone; }
  virtual void SetOwnerReserve(TShapeReserve /*Value*/) {}
  // The font cells share while they follow the object's font.
  virtual const TFont& OwnerFont() const {
    static const TFont none;
    return none;
  }
  virtual TRect CellToSurfaceRect(const TRect& CellRect) const { return CellRect; }
  virtual void Redraw() {}
  // One block of an undo entry holding the object's record (see TPqControl).
  virtual void WriteStoreBlock(TPqStoreMgr& /*Entry*/, bool /*IsUndo*/, const QString& /*Script*/,
                               int /*Number*/, const QString& /*Depict*/) {}

protected:
  TTextOwner() = default;
  TTextOwner(const TTextOwner&) = default;
  TTextOwner& operator=(const TTextOwner&) = default;
};
