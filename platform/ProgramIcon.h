#pragma once
// The program's own pictures: one line style and one size for every window, whatever the desktop
// theme offers (themed pictures came in other sizes and, where a theme was missing, stood in with
// pictures that meant something else).
#include "platform/Application.h"

#include <QFileInfo>
#include <QIcon>

// ico/svg/<Name>.svg of the program folder; a null icon when there is none.
inline QIcon ProgramIcon(const QString& Name) {
  const QString file = ProgramPath(QStringLiteral("ico\\svg\\") + Name + QStringLiteral(".svg"));
  return QFileInfo::exists(file) ? QIcon(file) : QIcon();
}
