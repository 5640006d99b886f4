#pragma once
// The context menu the surface opens for a kind of selection.
#include "surface/SurfaceLink.h"

// The context menu for a kind of selection (0 .. 7, as TSelectionState::Kind); None for other kinds.
TSurfaceMenu PopupMenuForKind(int Kind);
