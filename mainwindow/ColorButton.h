#pragma once
// A tool button that holds a colour: its caption letter is drawn in that colour, a click applies
// it, and its drop-down offers the standard palette and a custom colour.
#include "platform/Graphics.h"

#include <QToolButton>

class TColorButton : public QToolButton {
  Q_OBJECT
public:
  TColorButton(const QString& Name, const QString& Caption, TColor Initial, QWidget* Parent = nullptr);
  TColor Color() const { return FColor; }
  // Sets the colour; Changed follows only when it differs.
  void SetColor(TColor Value);
  // The colour chosen from the drop-down: set, then applied as a click would.
  void PickColor(TColor Value);

signals:
  void Changed();
  // A colour was chosen to be applied.
  void Picked();

private:
  void ShowCaptionColor();
  TColor FColor;
};
