/*
 * Offers each key press that has text, and Esc as character 27, to the virtual FormKeyPress before
 * the dialog; a handler that sets Key to null consumes the press.
 */
#include "base/KeyPreviewDialogForm.h"

#include <QKeyEvent>

TFormDlgEsc::TFormDlgEsc(QWidget* Parent) : TFormDlg(Parent) {
  setObjectName(QStringLiteral("FormDlgEsc"));
  setWindowTitle(QStringLiteral("FormDlgEsc"));
}

void TFormDlgEsc::FormKeyPress(QChar&) {}

void TFormDlgEsc::keyPressEvent(QKeyEvent* Event) {
  const QString t = Event->key() == Qt::Key_Escape ? QString(QChar(27)) : Event->text();
  if (!t.isEmpty()) {
    QChar Key = t[0];
    FormKeyPress(Key);
    if (Key.isNull()) {
      Event->accept();
      return;
    }
  }
  TFormDlg::keyPressEvent(Event);
}
