#pragma once
// Pictures of older formats that no Qt reader opens (ZSoft, SGI, Photo-CD, fax, Dr. Halo,
// Wavefront, Truevision without its closing signature), read through GraphicsMagick. The library
// is held to these formats alone: it reads only the bytes it is handed, never a file, program or
// address of its own choosing, and never guesses a format from the bytes.
#include <QByteArray>
#include <QImage>
#include <cstdint>

// The format that reads a picture whose file name ends in NameFormat (lower case, may be empty),
// or, when the name says none of these formats, whose bytes carry one's own signature; null when
// none does.
const char* GmPictureFormat(const QByteArray& Bytes, const QByteArray& NameFormat);

// Whether the bytes of a picture of Format tell their format again when read without a name.
// Those that do not (fax, Dr. Halo, Wavefront, Truevision) cannot be kept as their own bytes.
bool GmFormatHasSignature(const char* Format);

// Decodes a picture of Format within the bounds of every other picture: refused by the size in
// its header beyond what a whole decode may take or the open pixel budget, or by a header that
// declares more than its bytes can hold; stopped after a second of decoding; and shrunk to the size
// it is shown at. Raises EInvalidGraphic with the same texts as the other readers.
QImage DecodeGmPicture(const QByteArray& Bytes, const char* Format);

// Every decode from now on held to other bounds: the pixels a picture may have, the bytes one
// decode may hold and the processor time it may take. The fuzz target explores with small ones.
void SetGmDecodeBounds(uint64_t Pixels, uint64_t Bytes, int Milliseconds);
