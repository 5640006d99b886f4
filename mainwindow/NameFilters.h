#pragma once
// How the main window's file dialogs and the data window's read a Windows filter.
#include <QStringList>

class QFileDialog;

// A Windows filter ("Text|*.txt|All|*.*") as Qt's name filters.
QStringList QtNameFilters(const QString& Filter);

// Qt's own file dialog opens small: the places list and the date column come out cut off. The
// dialogs open at a size that shows them whole, within the screen.
void FitFileDialog(QFileDialog& Dialog);
