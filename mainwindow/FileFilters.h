#pragma once
// The file dialogs' filters: the program writes them as Windows does ("Text|*.txt|All|*.*").
#include <QString>

// The filter as Qt's file dialogs take it: "Text (*.txt);;All (*.*)".
QString QtFileFilter(const QString& Filter);
