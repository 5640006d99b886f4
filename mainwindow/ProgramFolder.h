#pragma once
// Where the program keeps its settings and working files: in the user's data folder
// ($XDG_DATA_HOME/tagweller, by default ~/.local/share/tagweller), whoever runs it and wherever it
// is installed. The shipped files reach that folder at every start: a file the person never
// changed follows the shipped one, a changed one stays and only gains the settings it lacks.
#include <QString>

// Brings the shipped files of Shipped into UserData and returns UserData with a trailing '/'.
QString ChooseProgramFolder(const QString& Shipped, const QString& UserData);
// Brings every file of From into To: a missing file is copied; one still exactly as last shipped
// (the record ".shipped" in To keeps the checksum of each file as last shipped) follows the
// shipped file; one the person changed stays, and when it is a settings file (.ini) the sections
// and keys it lacks join it. A folder filled before it kept a record counts a file not written
// since the shipped one changed as unchanged. The program itself is never copied.
void SyncShippedFiles(const QString& From, const QString& To);
// The start's choice: the user's data folder filled from Shipped, unless TW_PROGRAM_FOLDER names
// the folder to use as it is.
void UseUsersProgramFolder(const QString& Shipped);
// Why the program cannot write into Folder or its temp folder, where it keeps the settings, the
// copy buffer and the pages of a print: the system's reason in the user's language, empty when it
// can.
QString ProgramFolderWriteProblem(const QString& Folder);
