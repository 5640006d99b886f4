#pragma once
// The dock site beside the design surface and the tool-bar panel of the font boxes.
//
// The site is a small main window of its own inside its parent panel, so that a dock widget put
// into it can be dragged out to float and dragged back by Qt's own docking. It sizes itself to
// the window docked in it and carries a thin drag bar on its inner side for resizing by hand.
#include <QMainWindow>
#include <QWidget>

class QBoxLayout;
class QDockWidget;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TfrxDockSite;

// The site's drag bar: a press, moves and the release resize the site.
class TfrxDockSiteBar : public QWidget {
  Q_OBJECT
public:
  explicit TfrxDockSiteBar(TfrxDockSite* Site);

protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  TfrxDockSite* FSite;
};

class TfrxDockSite : public QMainWindow {
  Q_OBJECT
public:
  explicit TfrxDockSite(QWidget* AOwner);
  ~TfrxDockSite() override;

  // Moves the site into a parent panel; the drag bar goes with it. With Row (the parent's row of
  // widgets) the site takes its place at the row's end its alignment names, the bar on its inner
  // side.
  void SetParent(QWidget* AParent, QBoxLayout* Row = nullptr);
  TAlign GetAlign() const { return FAlign; }
  // Left or right; the drag bar moves to the inner side of the site.
  void SetAlign(TAlign Value);
  bool AutoSize = true;
  // The width the site takes; it follows the window docked in it while AutoSize is on.
  int SiteWidth() const { return FWidth; }
  void SetSiteWidth(int Value);

  // A docked window asks for a width, shown or hidden; the site takes it while it sizes itself.
  void RequestWidth(QDockWidget* Client, int Width);
  // Docks the window into the site, as a drop would.
  void ManualDock(QDockWidget* Client);
  int DockClientCount() const;
  QDockWidget* DockClient(int Index) const;

  // Docking events: a window is dragged over the site, dropped on it, or leaves it.
  void DockOver(QDockWidget* Source);
  void DockDrop(QDockWidget* Source);
  // Returns whether the window may leave (always).
  bool DoUnDock(QDockWidget* Client);
  // The control of that object name among the application's windows and their children.
  static QWidget* ReloadDockedControl(const QString& AControlName);

  // Resizing by the drag bar; X is the pointer's offset within the bar.
  void SplitterMouseDown(int X);
  void SplitterMouseMove(int X);
  void SplitterMouseUp();

  QSize sizeHint() const override;

  QWidget* FSplitter = nullptr;
  // Width of the window last dragged over the site.
  int FPanelWidth = 0;
  // The mouse button is held on the drag bar.
  bool FDown = false;

protected:
  bool event(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void Track(QDockWidget* Client);
  void PlaceBar();
  void FitToClients();
  // The width a docked window asked for; the layout may give it more or less while it is laid out.
  void SetWanted(QDockWidget* Client, int Width);
  TAlign FAlign = alLeft;
  QBoxLayout* FRow = nullptr;
  int FWidth = 10;
  int FPressX = 0;
  bool FFitting = false;
  bool FLayingOut = false;
};

// A panel that lines up with its neighbours inside tool bars and panels.
class TfrxTBPanel : public QWidget {
  Q_OBJECT
public:
  explicit TfrxTBPanel(QWidget* AOwner);
  // After the move, a panel inside a panel stacks at the top when that panel's own parent runs
  // down a side of its window, else it lines up from the left.
  void SetParent(QWidget* AParent);
  TAlign GetAlign() const { return FAlign; }

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  TAlign FAlign = alLeft;
};

// Gives a window a width: a window docked in a site asks the site, which sizes itself to it.
void SetDockedWidth(QDockWidget* Window, int Width);

// The alignment a widget has in its parent: the site's and panel's own, a tool bar's side, or
// alNone.
TAlign AlignOf(const QWidget* Widget);
