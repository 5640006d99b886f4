#pragma once
// The context menu the surface opens for a kind of selection.
#include <QString>

// The context menu for a kind: "pmPage", "pmReport" or "pmLine"; empty for other kinds.
QString PopupMenuForKind(int Kind);
