#pragma once
// How the main window's file dialogs and the data window's read a Windows filter.
#include <QStringList>

// A Windows filter ("Text|*.txt|All|*.*") as Qt's name filters.
QStringList QtNameFilters(const QString& Filter);
