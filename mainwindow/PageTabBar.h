#pragma once
// The sheet tabs under the design surface. A document can have thousands of sheets: a QTabBar
// lays out every tab again for each tab added, so filling it grows with the square of the sheet
// count and each window resize measures every caption. This strip keeps the captions in a list
// and measures only the tabs it shows.
#include <QString>
#include <QVariant>
#include <QWidget>
#include <vector>

class QStyleOptionTab;
class QToolButton;

class TPageTabBar : public QWidget {
  Q_OBJECT
public:
  explicit TPageTabBar(QWidget* Parent = nullptr);

  int count() const { return int(FTabs.size()); }
  int addTab(const QString& Text);
  int insertTab(int Index, const QString& Text);
  void removeTab(int Index);
  QString tabText(int Index) const;
  void setTabText(int Index, const QString& Text);
  QVariant tabData(int Index) const;
  void setTabData(int Index, const QVariant& Data);
  int currentIndex() const { return FCurrent; }
  // Emits currentChanged when the index changes, as a tab bar does.
  void setCurrentIndex(int Index);
  // Where the tab lies in the strip; left of 0 or past the width when scrolled out of view.
  QRect tabRect(int Index) const;
  int tabAt(const QPoint& Pos) const;
  // The first tab shown at the left edge.
  int firstShownTab() const {
    EnsureLayout();
    return FFirst;
  }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void currentChanged(int Index);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  struct TTab {
    QString Text;
    QVariant Data;
    // Measured when first shown; -1 until then.
    mutable int Width = -1;
  };
  std::vector<TTab> FTabs;
  int FCurrent = -1;
  int FFirst = 0;
  mutable int FTabHeight = -1;
  // The tabs overflow the width: the scroll buttons show at the right.
  bool FScrolling = false;
  // Tabs came, went or changed since the strip was last laid out.
  bool FDirty = true;
  // The current tab is to be scrolled into view at the next layout.
  bool FFollow = true;
  QToolButton* FLeft = nullptr;
  QToolButton* FRight = nullptr;

  void InitOption(QStyleOptionTab& Option, int Index) const;
  int TabWidth(int Index) const;
  int TabHeight() const;
  // Room for tabs: the width less the scroll buttons while they show.
  int Room() const;
  // The smallest first tab from which the last tab still fits.
  int LastFirst() const;
  void ScrollTo(int First);
  void MakeVisible(int Index);
  // After tabs came or went or changed their width.
  void Changed();
  void EnsureLayout() const;
  void Forget() const;
};
