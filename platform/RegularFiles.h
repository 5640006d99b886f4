#pragma once
// Reading a file a person or a settings value names. Such a name may lead anywhere the file
// system reaches: a FIFO or a terminal never ends, /dev/zero never stops giving, and a sparse file
// of gigabytes costs its whole size in memory. Every reader of a named file asks here first: only a
// regular file (a link is followed) within the reader's budget is opened, and the check itself
// never waits on a writer.
#include "platform/Exceptions.h"
#include <QByteArray>
#include <QString>
#include <cstdint>

enum class TFileRefusal {
  None,
  Missing,    // nothing there, or it cannot be opened (permissions, a folder)
  NotRegular, // a FIFO, a device, a socket
  TooLarge,   // larger than the reader's budget
  Unreadable, // read failed, or the file changed while it was read
};

// Refusals raise this; it is still a file error for callers that tell it from damage.
TW_EXCEPTION(EFileRefused, EFOpenError)

struct TFileCheck {
  TFileRefusal Refusal = TFileRefusal::None;
  int64_t Size = 0; // the regular file's size
  int Error = 0;    // errno of a failed open or read
};

// Looks at the file without reading it.
TFileCheck CheckRegularFile(const QString& Path, int64_t MaxBytes);
// Reads the whole file when it passes the check; Bytes is left empty otherwise.
TFileCheck ReadRegularFile(const QString& Path, int64_t MaxBytes, QByteArray& Bytes);

// The refusal in the user's language, naming the file and, for TooLarge, the budget.
QString FileRefusalText(const QString& Path, const TFileCheck& Check, int64_t MaxBytes);
// Only why, for a caller's own sentence: "it is a named pipe, not an ordinary file".
QString FileRefusalReason(const QString& Path, const TFileCheck& Check, int64_t MaxBytes);

// The throwing forms: EFileRefused with the text above.
void RequireRegularFile(const QString& Path, int64_t MaxBytes);
QByteArray ReadRegularFileOrThrow(const QString& Path, int64_t MaxBytes);

// "256 MB", "8 MB", "900 KB": a budget as a person reads it.
QString ByteBudgetText(int64_t Bytes);
