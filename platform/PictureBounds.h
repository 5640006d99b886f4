#pragma once
// The bounds every picture reader keeps: what a whole decode may take, and the size a picture is
// shown at. One place, so that a picture of any format is refused or shrunk alike.
#include "platform/Pictures.h"

#include <QSize>
#include <QString>
#include <cstdint>

// Nor is any side of a shown picture longer than this: a line of pixels millions long is no
// picture a label shows, and painting it scaled overflows the painter's fixed-point arithmetic.
constexpr int MaxShownSide = 16384;
// Most formats can only be decoded whole before they are scaled down; beyond this many pixels in
// the header that would take more time and memory than any label is worth, and they are refused.
constexpr uint64_t MaxWholeDecodePixels = 2 * MaxDecodedPixels;
// What decoding one picture may hold at once: its file, its pixels and their shrunk copy.
constexpr uint64_t MaxDecodeBytes = uint64_t(200) << 20;

// The size a picture of Size is shown at: itself, or scaled down in its proportions to at most
// MaxDecodedPixels and MaxShownSide.
QSize ShownSize(const QSize& Size);

// The refusal of a picture beyond these bounds.
QString TooLargeText();
