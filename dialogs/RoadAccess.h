#pragma once
// Copying an Access database (Jet 3 or Jet 4 .mdb, or an unencrypted .accdb) into SQLite, so
// that the address lookup reads a database given in Access's own format. The copy is made by the
// worker program beside this one (tagweller-access): a fault of the Access reader ends the worker,
// never the window and the document in it, and nothing the reader keeps stays in this process. A
// FIFO or a device is refused before the worker starts, and the source is never written.
#include "accessworker/AccessFaults.h"
#include <QString>
#include <cstdint>
#include <functional>

struct TAccessConversion {
  bool Converted = false;
  // The person pressed Cancel in the progress window.
  bool Cancelled = false;
  // Why it was not converted, in the user's language; empty on success.
  QString Message;
};

inline constexpr int64_t MaxAccessDatabaseBytes = MaxAccessBytes;

// Every user table of Source becomes a table of a new SQLite database Target with the same
// table and column names and the rows in their stored order. Target is replaced; on failure or
// Cancel it is removed. A conversion that takes a while shows its progress in a window with
// Cancel. Progress: rows copied and rows in all.
TAccessConversion ConvertAccessDatabase(const QString& Source, const QString& Target,
                                        const std::function<void(qint64, qint64)>& Progress = {});

// Where the worker program is looked for: beside the running executable.
QString AccessWorkerPath();
