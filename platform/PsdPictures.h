#pragma once
// Photoshop pictures (psd, pdd), read from the flattened picture that Photoshop stores after its
// layers: the layers themselves are skipped by their length. Read row by row at the size the
// picture is shown at, so a large picture never holds more than its shown pixels.
#include <QByteArray>
#include <QImage>

// Whether the bytes begin as a Photoshop picture does.
bool IsPsd(const QByteArray& Bytes);

// Decodes the flattened picture of 1-bit, 8-bit or 16-bit bitmap, grey, duotone (as grey),
// indexed, RGB and CMYK files, stored plain or run-length packed, within the bounds of every
// other picture: refused by the size in its header beyond what a whole decode may take or the
// open pixel budget, and shrunk to the size it is shown at. Extra channels (masks, transparency)
// are left out: the stored colours are already flattened onto white. Raises EInvalidGraphic.
QImage DecodePsdPicture(const QByteArray& Bytes);
