#pragma once
// The address picker: the addresses a road-address search found, narrowed by typed conditions
// (Enter adds one, Escape takes the newest back or cancels), moved through with the arrow keys
// while typing, and taken with Enter, the select button or a double-click.
#include <QDialog>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// Rows pass when every part of every condition occurs, ignoring case, in the road address or in
// the parcel-number address.
class TAddressFilter : public QSortFilterProxyModel {
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetConditions(const QStringList& Conditions);

protected:
  bool filterAcceptsRow(int Row, const QModelIndex& Parent) const override;

private:
  QStringList FParts;
};

class TSelZipcode : public QDialog {
  Q_OBJECT
public:
  explicit TSelZipcode(QWidget* Parent = nullptr);
  void SetRows(const std::vector<std::array<QString, 8>>& Rows);
  // The eight values of the focused row; empty values when no row is focused.
  std::array<QString, 8> FocusedRow() const;
  int VisibleRows() const;

  QLabel* lbSOpt;
  QLineEdit* txtFOpt;
  QPushButton *btnFind, *btnSelect, *btnExit;
  // The conditions in the order typed; the last is the newest.
  QStringList lstFOpt;
  QTableView* grdAddrView;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QStandardItemModel* FModel;
  TAddressFilter* FFilter;
  void RebuildFilter();
  void FocusFirst();
  void EnterPressed();
  void EscapePressed();
};
