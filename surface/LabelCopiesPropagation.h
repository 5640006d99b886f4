#pragma once
// The tables' part of keeping linked copies in step (document/LinkedCopies.h): a change of a
// table's position, size, order or selected cells reaches its copies on the template and on every
// sheet; after an undo or redo of the template's table its copies follow.
#include "document/LinkedCopies.h"

class TLinkedTableCopies : public TLinkedTableRule {
public:
  bool IsTable(const TPqControl& Object) const override;
  void CarryChange(TLinkedCopies& Copies, TPqControl& Source, int Change) override;
  void FollowRestore(TLinkedCopies& Copies, const QString& OnlyName, int Change, int DX, int DY) override;
  TRect Place(TPqControl& Table) const override;
  void MoveTo(TPqControl& Table, int Left, int Top) override;
  void StretchTo(TPqControl& Table, int Right, int Bottom) override;
};
