#pragma once
// The sheet tabs under the design surface. A document can have thousands of sheets: a QTabBar
// lays out every tab again for each tab added, so filling it grows with the square of the sheet
// count and each window resize measures every caption. This strip asks for the captions of the
// tabs it measures or shows only, and measures only the tabs it shows.
#include <QAbstractListModel>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

class QStyleOptionTab;
class QToolButton;

class TPageTabBar : public QWidget {
  Q_OBJECT
public:
  explicit TPageTabBar(QWidget* Parent = nullptr);

  // Where the captions come from: tab Index shows Caption(Index).
  void setCaptionSource(std::function<QString(int)> Caption);
  int count() const { return int(FTabs.size()); }
  // Count tabs, whose captions may all have changed. A tab keeps its data where it stays; with no
  // tab current the first becomes current, and a current tab gone leaves the last current
  // (currentChanged tells).
  void setCount(int Count);
  // Tab Index shows another caption now.
  void captionChanged(int Index);
  QString tabText(int Index) const;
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
  bool event(QEvent* Event) override;

private:
  struct TTab {
    QVariant Data;
    // Measured when first shown; -1 until then.
    mutable int Width = -1;
  };
  std::vector<TTab> FTabs;
  std::function<QString(int)> FCaption;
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
  // The tabs from First to the last are wider than the room.
  bool Overflows(int First) const;
  void ScrollTo(int First);
  void MakeVisible(int Index);
  // After tabs came or went or changed their width.
  void Changed();
  void EnsureLayout() const;
  void Forget() const;
};

// The sheets' captions for the page box, asked row by row: a list of thousands of sheets costs
// nothing until it is opened.
class TPageCaptionModel : public QAbstractListModel {
  Q_OBJECT
public:
  TPageCaptionModel(std::function<QString(int)> Caption, QObject* Parent)
      : QAbstractListModel(Parent), FCaption(std::move(Caption)) {}
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  // Rows sheets, whose captions may all have changed.
  void SetRows(int Rows);

private:
  std::function<QString(int)> FCaption;
  int FRows = 0;
};
