#pragma once
// One sheet of the workbook as a table model: display texts, styles, editing.
#include "sheet/Workbook.h"
#include <QAbstractTableModel>
#include <QFont>
#include <QTextLayout>

// A part of a cell's shown text: From and Length in its characters.
struct TShownPiece {
  qsizetype From = 0, Length = 0;
};

// The font a cell of that style is drawn in.
QFont SheetCellFont(const TCellStyle& Style);

class TSheetModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // How the grid draws a cell: its text wraps at the cell's width; it holds a number, which shows
  // whole or not at all.
  enum { WrapRole = Qt::UserRole + 1, NumberRole };
  TSheetModel(TWorkbook& Book, TSheet& Sheet, QObject* Parent = nullptr);
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  // The sheet changed outside the model (pasted, loaded).
  void Reset();
  // One cell was written outside the model; the shown size grows when it lies beyond it.
  void CellChanged(int Row, int Col);
  TSheet& Sheet() { return FSheet; }
  // Shows more rows or columns when the cell at Row, Col is in the last one shown.
  void Grow(int Row, int Col);
  TWorkbook& Book() { return FBook; }
  // The fonts of a rich cell's parts over the pieces of its shown text that a grid cell draws,
  // joined by line breaks; none for a plain cell.
  QList<QTextLayout::FormatRange> RunRanges(const QModelIndex& Index, const QList<TShownPiece>& Pieces) const;

private:
  TWorkbook& FBook;
  TSheet& FSheet;
  int FRows = 0, FCols = 0;
};
