#pragma once
// The tables' part of keeping linked copies in step (job/LinkedCopies.h): a change of a table's
// position, size, order or selected cells reaches its copies on the template and on every sheet;
// after an undo or redo of the template's table its copies follow.
#include "job/LinkedCopies.h"

bool IsLinkedTable(const TPqControl& Object);
// Carries the change Kind of the table Source, selected on the shown sheet, to its copies.
void CarryTableChange(TLinkedCopies& Copies, TPqControl& Source, TChange Kind);
// After the template's table OnlyName was restored with change Change (DX, DY: how far a restored
// move went): its copies on every sheet take the restored property.
void FollowTableRestore(TLinkedCopies& Copies, const QString& OnlyName, TChange Change, int DX, int DY);
