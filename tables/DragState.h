#pragma once
// The phase of a drag, handed to every step of it: the press, the moves, the release.
#include "platform/Types.h"

enum TDragState : Byte { dsDragEnter, dsDragLeave, dsDragMove };
