#pragma once
// Where the program's file dialogs open. A dialog opening in whatever folder the program was
// started from shows the person a folder they never chose; the folder of the file they last chose,
// in any of the dialogs, is where they are likely to look next, and their documents folder before
// they have chosen one.
#include <QString>

class QFileDialog;

// Places the dialog in Preferred when that is a folder (a folder the person set for this kind of
// file), else in the folder last used, else in the documents folder. Call it before selecting a
// proposed file, which the placing would otherwise undo.
void StartInFileFolder(QFileDialog& Dialog, const QString& Preferred = QString());
// Runs the dialog modally and, when a file was chosen, keeps its folder for the next dialog.
int ShowFileDialog(QFileDialog& Dialog);
// The folder the next dialog opens in when no folder of its own is preferred.
QString LastFileFolder();
