#pragma once
// A data sheet held in memory: the cells' display texts and the ticked columns and rows, read by
// the merge engine and by the drawing of data-linked objects through the data-window link. It
// stands in for the data window's spreadsheet wherever that window is not there (the benchmarks,
// the tests, a document merged without a window): hand it to the documents it serves
// (TDocumentServices::SetDataWindow).
#include "document/DataWindowLink.h"

#include <QString>
#include <QStringList>
#include <vector>

class TMergeSheetMemory : public TDataWindowLink {
public:
  bool HasActiveSheet() const override { return true; }
  bool GetCell(int Row, int Column, TMergeCell& Cell) const override;

  // Sets the display text of a cell, making the cell exist.
  void SetCell(int Row, int Column, const QString& Text);
  // Appends a row of cells (row 0 is the heading row); returns its row number.
  int AddRow(const QStringList& Cells);
  // Ticks the listed columns and rows, in the order given.
  void TickColumns(const std::vector<int>& Columns);
  void TickRows(const std::vector<int>& Rows);
  // Ticks every column of the heading row and every row below it.
  void TickAll();

private:
  // Rows of cells; a cell that was never set holds a null text.
  std::vector<std::vector<QString>> FCells;
};
