#pragma once
// Copying an Access database (Jet 3 or Jet 4 .mdb, or an unencrypted .accdb) into SQLite, so
// that the address lookup reads a database given in Access's own format. The source is read
// through a private read-only mapping of a regular file that was checked first: a FIFO or a
// device is refused before anything is read, and the source is never written.
#include <QString>
#include <cstdint>
#include <functional>

struct TAccessConversion {
  bool Converted = false;
  // Why it was not converted, in the user's language; empty on success.
  QString Message;
};

// Jet itself stops at 2 GB; a larger file is not one of its databases.
inline constexpr int64_t MaxAccessDatabaseBytes = int64_t(2) << 30;

// Every user table of Source becomes a table of a new SQLite database Target with the same
// table and column names and the rows in their stored order: whole numbers as integers,
// fractions as reals, dates as "yyyy-mm-dd hh:mm:ss" texts, OLE and binary values as blobs.
// Target is replaced; on failure it is removed. Progress: rows copied and rows in all.
TAccessConversion ConvertAccessDatabase(const QString& Source, const QString& Target,
                                        const std::function<void(qint64, qint64)>& Progress = {});
