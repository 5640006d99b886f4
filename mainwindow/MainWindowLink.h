#pragma once
// The main window's side of what the document model asks of the person: message boxes through the
// program's one box hook, the file dialog, and the system clipboard.
#include "document/MainFormLink.h"

class TMainWindowLink : public TMainFormLink {
public:
  int MessageBox(const QString& Text, const QString& Caption, unsigned Flags) override;
  QString AskSaveFileName(const QString& Filter, const QString& Extension) override;
  void CopyPictureToClipboard(const QByteArray& Emf, const QImage& Pixels) override;
  void PictureNotRead(const QString& Text) override;

private:
  // What was told during the paint under way, shown together in one box after it.
  QStringList FNotRead;
};
