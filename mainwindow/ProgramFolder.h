#pragma once
// Where the program keeps its settings and working files: beside the executable when that folder
// can be written (a portable install, the build tree), else in the user's data folder, which is
// filled from the shipped files on first start and never overwritten after.
#include <QString>

// The folder to use, with a trailing '/'. Shipped is the folder of the shipped files, UserData the
// folder to fall back to. Files missing from the fallback are copied from Shipped.
QString ChooseProgramFolder(const QString& Shipped, const QString& UserData);
// Copies every file of From that To lacks; existing files are left as they are.
void CopyMissingFiles(const QString& From, const QString& To);
