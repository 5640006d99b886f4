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
  // Qt's own dialog splits the places on the left from the files on the right, and shows the
  // files' details in the one tree on the right. Its parts are found by kind and place: the names
  // it gives them are its own to change.
  auto* split = Dialog.findChild<QSplitter*>(QString(), Qt::FindDirectChildrenOnly);
  if (!split) return;
  split->setSizes({170, Dialog.width() - 170});
  if (auto* tree = split->findChild<QTreeView*>()) {
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  }
}
