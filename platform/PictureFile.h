#pragma once
// Reading a picture file: only regular files, and only up to a stated size, are read.
#include <QByteArray>
#include <QString>
#include <cstdint>

// Picture files larger than this are refused before any of their bytes is read: no picture a
// label shows comes near it, and a sparse or damaged file may claim gigabytes.
constexpr int64_t MaxPictureFileBytes = int64_t(128) << 20;

// The bytes of a picture file. Only regular files are read: a FIFO, a device or a folder under a
// picture's name would never end or never begin. Raises EInvalidGraphic naming the file when it is
// no regular file or too large, EFOpenError when it cannot be opened.
QByteArray ReadPictureFile(const QString& FileName);
