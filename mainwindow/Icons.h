#pragma once
// The pictures of the main window's commands and buttons: our own SVG glyphs from the program
// folder (ico/svg), one line style and one size, whatever the desktop theme. Commands are keyed by
// the image index of the command list; buttons without a command by their name.
#include "mainwindow/Commands.h"

#include <QIcon>
#include <QString>

// The picture of image index Index; a null icon when the index has none.
QIcon MainImage(int Index);
// The image index of a command; -1 when it has none.
int ActionImageIndex(TCommand Action);
// Our own glyph of a button (ico/svg/<name>.svg); a null icon when there is none.
QIcon ButtonImage(const QString& Button);
