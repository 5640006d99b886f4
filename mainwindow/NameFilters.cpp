#include "mainwindow/NameFilters.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>

QStringList QtNameFilters(const QString& Filter) {
  // A description that already shows its patterns, "Metafile(*.emf)", read "Metafile(*.emf)
  // (*.emf)" with Qt's list added: it shows them once, in Qt's form.
  static const QRegularExpression shown(QStringLiteral("\\s*\\(([^()]*)\\)$"));
  static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
  const QStringList parts = Filter.split(u'|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    const QStringList patterns = parts[i + 1].split(separators, Qt::SkipEmptyParts);
    if (const QRegularExpressionMatch m = shown.match(description);
        m.hasMatch() && m.captured(1).split(separators, Qt::SkipEmptyParts) == patterns)
      description.truncate(m.capturedStart());
    filters << description + QStringLiteral(" (") + patterns.join(u' ') + QLatin1Char(')');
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
