#include "mainwindow/NameFilters.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>

QStringList QtNameFilters(const QString& Filter) {
  const QStringList parts = Filter.split(u'|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

void FitFileDialog(QFileDialog& Dialog) {
  QSize size(820, 520);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size());
  Dialog.resize(size.expandedTo(Dialog.minimumSizeHint()));
  // The parts are found by the names Qt's own dialog gives them.
  if (auto* split = Dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
    split->setSizes({170, Dialog.width() - 170});
  if (auto* tree = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  }
}
