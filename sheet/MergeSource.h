#pragma once
// The merge data of a label job: a workbook, the sheet its records come from, that sheet's ticked
// columns (the fields) and rows (the records), the honorific titles of the labels' rows and the
// data file's folder. A plain object: the data window shows and edits it, the merge engine and the
// print job read their records from it, every paint of the job's documents its titles and folder,
// and a job merged without any window is filled by hand.
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "sheet/TickStrings.h"
#include "sheet/Workbook.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

enum TMergeHorzAlign { mhaGeneral, mhaLeft, mhaCenter, mhaRight };
enum TMergeVertAlign { mvaTop, mvaCenter, mvaBottom };

// One cell of the active sheet, as text drawing uses it.
struct TMergeCell {
  QString DisplayText;
  // The cell's rich text as RTF; empty when it has none.
  QString RichText;
  // The cell has a rich text, written into RichText or not.
  bool Rich = false;
  QString FontName;
  int FontSize = 10;
  TFontStyles FontStyle = 0;
  TColor FontColor = clBlack;
  TColor Background = clWhite;
  TMergeHorzAlign HorzAlign = mhaGeneral;
  TMergeVertAlign VertAlign = mvaBottom;
};

// One record as a data-linked box draws it: the sheet row it comes from and that row's cell in the
// box's column, looked up once by whoever draws the records and handed to the box's drawing.
struct TMergeRecord {
  int Row = 0;
  // The source had a sheet to take the record from.
  bool HasSheet = false;
  // The cell exists and is not empty; Cell holds it.
  bool HasCell = false;
  TMergeCell Cell;
};

class TMergeSource {
public:
  TMergeSource();
  ~TMergeSource();
  TMergeSource(const TMergeSource&) = delete;
  TMergeSource& operator=(const TMergeSource&) = delete;

  // The workbook; null while there is none (nothing was ever linked).
  TWorkbook* Book() const { return FBook.get(); }
  // Replaces the workbook and hands back the one it replaced, ticks and all. The new one's
  // active sheet becomes the source's.
  std::unique_ptr<TWorkbook> ExchangeBook(std::unique_ptr<TWorkbook> Book);
  // An empty workbook of one sheet in place of the present one.
  void NewBook();
  int ActiveSheetIndex() const { return FActiveSheet; }
  // The sheet the records come from; an index outside the workbook leaves none.
  void SetActiveSheetIndex(int Index) { FActiveSheet = Index; }
  TSheet* ActiveSheet() const;
  bool HasActiveSheet() const { return ActiveSheet() != nullptr; }
  // While held, the records keep coming from the sheet active at the hold, whatever sheet the data
  // window shows meanwhile (a dialog filling a sheet of its own behind linked labels); a held
  // sheet that leaves the workbook holds nothing.
  void HoldRecordSheet() { FHeld = ActiveSheet(); }
  void ReleaseRecordSheet() { FHeld = nullptr; }
  // Column and row counts of the active sheet, up to its last stored cell.
  int ColumnCount() const;
  int RowCount() const;
  // The cell at (Row, Column) of the active sheet, both from 0. False for a missing or empty
  // cell; asking never creates the cell. Without WithRichText the cell's RTF is not written (it
  // costs more than all the rest): Cell.Rich still tells whether it has one.
  bool GetCell(int Row, int Column, TMergeCell& Cell, bool WithRichText = true) const;
  // The text the cell shows, as GetCell gives it, for measuring and comparing.
  bool GetDisplayText(int Row, int Column, QString& Text) const;
  // The record of Row for a box linked to Column.
  TMergeRecord Record(int Row, int Column) const;

  // The ticked columns and rows of the active sheet, as decimal texts in list order. Without a
  // workbook they are kept here as they were given, so that a document read without its data
  // keeps its ticks as it stored them.
  TStrings& FSelColList() { return FBook ? static_cast<TStrings&>(FColStrings) : FLooseCols; }
  TStrings& FSelRowList() { return FBook ? static_cast<TStrings&>(FRowStrings) : FLooseRows; }
  const TStrings& FSelColList() const {
    return FBook ? static_cast<const TStrings&>(FColStrings) : FLooseCols;
  }
  const TStrings& FSelRowList() const {
    return FBook ? static_cast<const TStrings&>(FRowStrings) : FLooseRows;
  }

  // ---- filling by hand; each makes the workbook and its sheet when there is none ----
  // Sets the display text of a cell, making the cell exist (an empty text too).
  void SetCell(int Row, int Column, const QString& Text);
  // Appends a row of cells after the last stored row (row 0 is the heading row); returns it.
  int AddRow(const QStringList& Cells);
  // Ticks the listed columns and rows, in the order given.
  void TickColumns(const std::vector<int>& Columns);
  void TickRows(const std::vector<int>& Rows);
  // Ticks every column of the heading row and every row below it.
  void TickAll();

  // ---- what the merge keeps beside the sheet ----
  // One honorific title per label row of the job's documents, in the order of those rows; the
  // documents store them with their rows, and every label linked to the honorific column shows its
  // row's.
  TStrings& HonorTitles() { return FHonorTitles; }
  const TStrings& HonorTitles() const { return FHonorTitles; }
  // The folder of the data file last opened, where a text that names a picture by a bare file name
  // finds it.
  QString PictureFolder;

private:
  // The sheet the records and cells are read from: the held one, else the active one.
  const TSheet* RecordSheet() const;
  TSheet& EnsureSheet();
  TTickList* Ticks(bool Columns) const;
  std::unique_ptr<TWorkbook> FBook;
  int FActiveSheet = 0;
  TSheet* FHeld = nullptr;
  // Rows appended by AddRow so far, so that an empty appended row still counts.
  int FAddedRows = 0;
  TStringList FLooseCols, FLooseRows;
  TStringList FHonorTitles;
  TTickStrings FColStrings{[this] { return Ticks(true); }};
  TTickStrings FRowStrings{[this] { return Ticks(false); }};
};
