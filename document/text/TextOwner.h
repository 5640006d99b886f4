#pragma once
// What texts need of the object they belong to. The object sits above the texts, so the texts see
// it only through this face, and the object answers every call of it.
#include "document/ObjectTypes.h"
#include "platform/Graphics.h"

#include <QString>

class TDocumentServices;
class TPqStoreMgr;

class TTextOwner {
public:
  virtual ~TTextOwner() = default;

  // The document the object lies in, nullptr when it lies on no page.
  virtual TDocumentServices* GetDocument() const = 0;
  // The object itself is being read or written.
  virtual bool OwnerLoadSave() const = 0;
  virtual bool OwnerOnPage() const = 0;
  virtual double GetAngle() const = 0;
  // The shape reserve travels with the text record: the stored field itself, no side effects.
  virtual TShapeReserve OwnerReserve() const = 0;
  virtual void SetOwnerReserve(TShapeReserve Value) = 0;
  // The font cells share while they follow the object's font.
  virtual const TFont& OwnerFont() const = 0;
  virtual TRect CellToSurfaceRect(const TRect& CellRect) const = 0;
  virtual void Redraw() = 0;
  // One block of an undo entry holding the object's record (see TPqControl).
  virtual void WriteStoreBlock(TPqStoreMgr& Entry, bool IsUndo, const QString& Script, int Number,
                               const QString& Depict) = 0;

protected:
  TTextOwner() = default;
  TTextOwner(const TTextOwner&) = default;
  TTextOwner& operator=(const TTextOwner&) = default;
};
