/*
 * Keeps one colour in step with the caption that shows it and tells two things apart: that the
 * colour changed, and that it is to be applied. SetColor changes the colour without asking for it
 * to be applied. A drop-down choice goes through PickColor, which calls SetColor first, so a slot
 * on Picked already reads the new colour from Color. A plain click emits Picked with the colour as
 * it stands.
 */
#include "mainwindow/ColorButton.h"
#include "platform/Application.h"

#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

TColorButton::TColorButton(const QString& Name, const QString& Caption, TColor Initial, QWidget* Parent)
    : QToolButton(Parent), FColor(Initial) {
  setObjectName(Name);
  setText(Caption);
  setPopupMode(QToolButton::MenuButtonPopup);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* menu = new QMenu(this);
  static const QRgb palette[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                 0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (QRgb rgb : palette) {
    QPixmap swatch(16, 16);
    swatch.fill(QColor(rgb));
    QAction* a = menu->addAction(QIcon(swatch), QColor(rgb).name());
    connect(a, &QAction::triggered, this, [this, rgb] { PickColor(FromQColor(QColor(rgb))); });
  }
  menu->addSeparator();
  QAction* custom = menu->addAction(QStringLiteral("..."));
  custom->setObjectName(QStringLiteral("Custom"));
  connect(custom, &QAction::triggered, this, [this] {
    // Through the one modal door, as every dialog of the program.
    QColorDialog dialog(ToQColor(FColor), this);
    if (ShowModal(dialog) == mrOk && dialog.selectedColor().isValid())
      PickColor(FromQColor(dialog.selectedColor()));
  });
  setMenu(menu);
  connect(this, &QToolButton::clicked, this, &TColorButton::Picked);
  ShowCaptionColor();
}

void TColorButton::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  ShowCaptionColor();
  emit Changed();
}

void TColorButton::PickColor(TColor Value) {
  SetColor(Value);
  // Emitted even when the colour is the one already held, so choosing red twice applies it twice.
  emit Picked();
}

void TColorButton::ShowCaptionColor() {
  QPalette p = palette();
  p.setColor(QPalette::ButtonText, ToQColor(FColor));
  // A caption in white or a pale colour would vanish on the bar: it stands on grey then.
  const QColor c = ToQColor(FColor);
  // White has lightness 255 and is pale; silver, 0xC0C0C0, has 192 and keeps the normal
  // background.
  const bool pale = c.lightness() > 200;
  setAutoFillBackground(pale);
  p.setColor(QPalette::Button,
             pale ? QColor(0x80, 0x80, 0x80) : QApplication::palette().color(QPalette::Button));
  setPalette(p);
  QFont f = font();
  f.setBold(true);
  setFont(f);
}
