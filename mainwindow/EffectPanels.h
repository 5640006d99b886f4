#pragma once
// The shadow and 3D switches of the property bar and their floating panels. A drag on a panel's
// track bar changes the selected frames live; releasing it leaves one undo step per frame.
#include <QFrame>
#include <utility>
#include <vector>

class QLabel;
class QSlider;
class TColorButton;
class TMainForm;

class TEffectPanel : public QFrame {
  Q_OBJECT
public:
  TEffectPanel(const QString& Name, QWidget* Parent);
  // A track bar row: caption, bar, value label.
  QSlider* AddBar(const QString& Name, const QString& Caption, int Min, int Max, int Value);
  TColorButton* AddColor(const QString& Name, const QString& Caption, unsigned Color);
  void AddClose(const QString& Name);
  // The value labels show the bars' positions.
  void ShowValues();

signals:
  // Live change while a bar is dragged.
  void BarMoved(QSlider* Bar);
  // A bar finished changing: from Old to the bar's position.
  void BarReleased(QSlider* Bar, int Old);

private:
  int FRows = 0;
  int FOld = 0;
  // Each bar with the label that shows its position.
  std::vector<std::pair<QSlider*, QLabel*>> FBars;
};

// Wires the shadow button, the 3D button and their panels to the main window.
void CreateEffectPanels(TMainForm& F);
