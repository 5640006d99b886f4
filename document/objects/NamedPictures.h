#pragma once
// Pictures that a text names by their file: a linked box whose data cell holds a file name, a table
// cell showing one. The file belongs to the person, not to the document, and may change or turn
// into anything between two paints; it is read when drawn, kept decoded while it stays as it was,
// and a file that cannot be shown is told to the person once and drawn as if it were not there.
#include "platform/Pictures.h"

#include <QString>
#include <memory>

class TMainFormLink;

// Files larger than this are not read as pictures: no picture a label shows needs so many bytes.
constexpr qint64 MaxNamedPictureBytes = 64 * 1024 * 1024;

// The picture in the file at Path, or null when the file cannot be read as one. The first failure
// for a file (as long as it stays unchanged) is told through Link in the user's language.
std::shared_ptr<const TGraphic> NamedPicture(const QString& Path, TMainFormLink& Link);

// What the person is told about a picture file that cannot be shown.
QString NamedPictureNotReadText(const QString& Path);
