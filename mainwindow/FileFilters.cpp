/*
 * Rewrites bar-separated pairs of caption and patterns for Qt; a last part without a partner is
 * dropped.
 */
#include "mainwindow/FileFilters.h"

#include <QStringList>

QString QtFileFilter(const QString& Filter) {
  const QStringList parts = Filter.split(u'|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
  return filters.join(QStringLiteral(";;"));
}
