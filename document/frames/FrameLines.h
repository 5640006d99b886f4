#pragma once
// Counting the lines of a frame's wrapped text without making them.
#include <QString>
#include <QStringList>
#include <functional>

// How many lines WrapFrameLines makes of Lines: a text of millions of characters breaks into
// millions of lines, which need not all be made to be counted.
qsizetype WrappedFrameLineCount(const QStringList& Lines, int Width,
                                const std::function<int(const QString&)>& Measure);
