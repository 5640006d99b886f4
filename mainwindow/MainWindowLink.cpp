#include "mainwindow/MainWindowLink.h"
#include "mainwindow/NameFilters.h"
#include "platform/Application.h"

#include "base/FileFolders.h"
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

int TMainWindowLink::MessageBox(const QString& Text, const QString& Caption, unsigned Flags) {
  return MessageBoxW(nullptr, Text, Caption, Flags);
}

QString TMainWindowLink::AskSaveFileName(const QString& Filter, const QString& Extension) {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  FitFileDialog(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(Filter);
  dialog.setDefaultSuffix(Extension.startsWith(QLatin1Char('.')) ? Extension.mid(1) : Extension);
  StartInFileFolder(dialog);
  if (ShowFileDialog(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

void TMainWindowLink::CopyPictureToClipboard(const QByteArray& Emf, const QImage& Pixels) {
  // Programs that take metafiles find them under their Windows clipboard name; the others get
  // the picture as pixels.
  auto* data = new QMimeData;
  data->setData(QStringLiteral("image/x-emf"), Emf);
  data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"Enhanced Metafile\""), Emf);
  data->setImageData(Pixels);
  QGuiApplication::clipboard()->clear();
  QGuiApplication::clipboard()->setMimeData(data);
}

void TMainWindowLink::PictureNotRead(const QString& Text) {
  FKept.PictureNotRead(Text);
  FNotRead << Text;
  if (FNotRead.size() > 1) return;
  // A box opened inside a paint would paint again beneath it; it opens when the paint is over.
  QTimer::singleShot(0, qApp, [this, alive = Alive()] {
    if (alive.expired() || FNotRead.isEmpty()) return;
    const QString text = FNotRead.join(QStringLiteral("\n\n"));
    FNotRead.clear();
    MessageBox(text, Application.Title, MB_OK | MB_ICONWARNING);
  });
}
