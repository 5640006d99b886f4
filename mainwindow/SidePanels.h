#pragma once
// The column beside the left tool panel that holds the main window's own panels (the apply
// choices, the data-link settings). Each panel stands in a frame under its caption; the column
// shows while one of them does and takes its room from the labels, so a panel never covers the
// sheet or the tools, and a panel taller than the window scrolls.
#include <QScrollArea>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QVBoxLayout;

class TSidePanels : public QScrollArea {
  Q_OBJECT
public:
  explicit TSidePanels(QWidget* Parent = nullptr);
  // Takes Panel into the column under a caption that Caption gives in the current language;
  // Close, when given, moves into the caption bar. The panel's own visibility decides whether
  // its frame shows.
  void AddPanel(QWidget* Panel, std::function<QString()> Caption, QWidget* Close = nullptr);
  // The caption of Panel; null when the column does not hold it.
  QLabel* CaptionOf(const QWidget* Panel) const;
  // The captions in the current language.
  void Localize();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  // The column came or went: the room beside it changed.
  void Shown(bool On);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  struct TEntry {
    QWidget* Panel;
    QFrame* Frame;
    QLabel* Caption;
    std::function<QString()> Text;
  };
  std::vector<TEntry> FEntries;
  QWidget* FColumn;
  QVBoxLayout* FLayout;
  void FollowPanels();
};

// A row or column of tools that scrolls when the window is too small for it, so a large font or a
// small screen never cuts a tool off or pushes the window past the screen. It asks for the room
// its tools want and gives it up down to a little, keeping room for its scroll bar.
class TScrollStrip : public QScrollArea {
  Q_OBJECT
public:
  TScrollStrip(Qt::Orientation Orientation, QWidget* Tools, QWidget* Parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // Called after the strip got another size: the owner may lay the tools out to the new room.
  std::function<void()> OnResize;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  Qt::Orientation FOrientation;
  int Bar() const;
};
