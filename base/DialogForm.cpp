/*
 * Gives dialogs a shared look, set once in the constructor, and repositions them at each show
 * event, when their size is known.
 */
#include "base/DialogForm.h"

#include "platform/Graphics.h"

#include <QGuiApplication>
#include <QScreen>

TFormDlg::TFormDlg(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("FormDlg"));
  setWindowTitle(QStringLiteral("FormDlg"));
  // A dialog frame: fixed size, no minimise or maximise box.
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                 ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
  setSizeGripEnabled(false);
  resize(308, 202);
  QPalette Pal = palette();
  Pal.setColor(QPalette::Window, ToQColor(clBtnFace));
  setPalette(Pal);
  setAutoFillBackground(true);
  QFont f(QStringLiteral("MS Sans Serif"));
  // Pixels rather than points, so the text keeps its proportion to the pixel size passed to
  // resize().
  f.setPixelSize(11);
  f.setStyleHint(QFont::SansSerif);
  setFont(f);
}

void TFormDlg::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Centred on the screen, whatever the owner.
  if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QRect Area = s->availableGeometry();
    // A 308x202 dialog in a 1920x1040 area at (0, 0) has centre (959, 519) and moves to (805,
    // 418).
    move(Area.center() - QPoint(width() / 2, height() / 2));
  }
}
