#pragma once
// Copying an Access database (Jet 3 or Jet 4 .mdb, or an unencrypted .accdb) into a new SQLite
// file. This runs in a process of its own (tagweller-access), never in the label program: mdbtools'
// library has a history of crashes and leaks on damaged files, and whatever it does ends with that
// process. The source is never written.
#include "accessworker/AccessFaults.h"
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

struct TAccessCopy {
  TAccessFault Fault = TAccessFault::None;
  QString Detail;
};

// Rows copied and rows in all: once with none copied as soon as Target exists, then every few
// thousand rows, and once when everything is in.
using TAccessProgress = std::function<void(int64_t, int64_t)>;

// Every user table becomes a table of a new SQLite database Target with the same table and column
// names and the rows in their stored order: whole numbers as integers, fractions as reals, dates
// as "yyyy-mm-dd hh:mm:ss" texts, OLE and binary values as blobs. Target is replaced; on failure it
// is removed.
TAccessCopy CopyAccessBytes(const void* Data, size_t Size, const QString& Target,
                            const TAccessProgress& Progress);

// The same from a file: only a regular file is read, through a private copy, so that a source cut
// short while it is read fails instead of ending the process.
TAccessCopy CopyAccessFile(const QString& Source, const QString& Target, const TAccessProgress& Progress);
