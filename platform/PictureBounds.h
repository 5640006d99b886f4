#pragma once
// The bounds every picture reader keeps: what a whole decode may take, and the size a picture is
// shown at. One place, so that a picture of any format is refused or shrunk alike.
#include "platform/Exceptions.h"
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

// A picture refused for what its file holds, in the person's words: Why is the reason as a clause
// ("the drawing holds more than 50,000 elements"). Read from a file, the refusal names the file.
class EPictureBeyond : public EInvalidGraphic {
public:
  explicit EPictureBeyond(const QString& Why);
  // The same refusal as one of the file at Path.
  EPictureBeyond Named(const QString& Path) const;

private:
  EPictureBeyond(const QString& Why, const QString& Message);
  QString FWhy;
};

// Whether the window speaks English, for the reasons above.
QString SayPicture(const char* Korean, const char* English);

// The refusals of a picture beyond these bounds, saying which and by how much: its header's
// Width x Height pixels beyond Limit, the Bytes its decoding would hold beyond Limit, and a
// picture found too large only while it is decoded (by the decoder's own bounds).
EPictureBeyond TooManyPixels(uint64_t Width, uint64_t Height, uint64_t Limit);
EPictureBeyond TooManyBytes(uint64_t Bytes, uint64_t Limit);
EPictureBeyond TooLargeWhileDecoding(uint64_t Limit);
