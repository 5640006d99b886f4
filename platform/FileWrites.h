#pragma once
// Writing the program's own working files (the copy buffer, print spool files) so that a failure
// keeps the system's reason: a read-only settings folder, a full disk or a missing folder is told
// to the person as such, not as "cannot write".
#include <QByteArray>
#include <QString>

// Makes Folder and the folders above it. 0 when it stands as a folder afterwards, else the
// system's error number of the step that failed (ENOTDIR where a file stands in the way).
int MakeFolderPath(const QString& Folder);

// Writes Bytes as the whole content of Path, or nothing: a file beside it is written, flushed and
// then renamed over Path, so the earlier content stays until the new one is complete. The folder
// is made when missing. 0 on success, else the system's error number.
int WriteWholeFile(const QString& Path, const QByteArray& Bytes);
