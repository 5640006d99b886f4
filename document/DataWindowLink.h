#pragma once
// What the document model reads and changes of the data window. The merge data itself is a plain
// object the window shows (TMergeSource: the workbook and its ticks): the label job's, handed in
// where the window is made, or, for a window of no job, one of the window's own. The window derives from this
// class and the main window offers it to the documents it shows (TMainFormLink::DataWindow); a document
// without one (and a test) has a plain one (TPlainDataWindow) whose source is filled by hand. The document
// file carries the workbook as opaque bytes (an Office Open XML workbook): the model stores and hands them
// back, it never looks inside.
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "sheet/MergeSource.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TDataWindowLink;

// Cells of the data sheet named by their address rather than by a record (a table cell showing
// "(B, 3)"), read out of the data before a paint, so that the paint asks the data window nothing.
struct TSheetCells {
  // The data had a sheet to read from.
  bool HasSheet = false;
  // The cells found, by (row, column).
  std::map<std::pair<int, int>, TMergeCell> Cells;
  // The cells at Addresses (row, column) of Data.
  static TSheetCells Read(const TDataWindowLink& Data, const std::vector<std::pair<int, int>>& Addresses);
  bool Find(int Row, int Column, TMergeCell& Cell) const {
    const auto it = Cells.find({Row, Column});
    if (it == Cells.end()) return false;
    Cell = it->second;
    return true;
  }
};

class TDataWindowLink {
public:
  // Source: the merge data to show, which outlives this window; nullptr: a source of its own.
  explicit TDataWindowLink(TMergeSource* Source = nullptr);
  virtual ~TDataWindowLink();
  TDataWindowLink(const TDataWindowLink&) = delete;
  TDataWindowLink& operator=(const TDataWindowLink&) = delete;

  // ---- the spreadsheet ----
  // The merge data this window holds: the spreadsheet shows and edits it, the merge reads it.
  TMergeSource& Source() { return FSource; }
  const TMergeSource& Source() const { return FSource; }
  // Starts a new empty workbook (the "new" command of the data window).
  virtual void actNewExecute() = 0;
  virtual int GetActiveSheetIndex() const = 0;
  virtual void SetActiveSheetIndex(int Index) = 0;
  // Column and row counts of the active sheet.
  virtual int ActiveSheetColumnCount() const = 0;
  virtual int ActiveSheetRowCount() const = 0;
  // The whole workbook in the data window's own format.
  virtual QByteArray SaveWorkbook() const = 0;
  // Replaces the workbook by the one in Bytes; on failure raises and keeps the previous workbook.
  virtual void LoadWorkbook(const QByteArray& Bytes) = 0;
  // Writes the workbook to a file; raises when the file cannot be written.
  virtual void SaveToFile(const QString& FileName) const = 0;
  // The spreadsheet has an active sheet (a plain one only once its source was filled).
  virtual bool HasActiveSheet() const = 0;
  // The cell at (Row, Column) of the active sheet, both from 0. False for an empty cell; asking
  // never creates the cell.
  virtual bool GetCell(int Row, int Column, TMergeCell& Cell) const = 0;
  // Writes Text into the cell at (Row, Column) of the active sheet, both from 0.
  virtual void SetCellText(int Row, int Column, const QString& Text) = 0;
  // Appends an empty sheet after the last one without activating it; returns its index, or -1
  // when the spreadsheet cannot take one.
  virtual int AppendSheet() = 0;
  // The ticked columns and rows of the active sheet, as decimal texts.
  TStrings& FSelColList() { return FSource.FSelColList(); }
  TStrings& FSelRowList() { return FSource.FSelRowList(); }

  // ---- the window ----
  virtual bool Showing() const = 0;
  virtual void SetShowing(bool Value) = 0;
  virtual int Width() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual int TabIndex() const = 0;
  virtual void SetTabIndex(int Value) = 0;
  // The tab changed: the window shows the tab's page.
  virtual void TabChange() = 0;
  // Repaints the preview box of the first tab.
  virtual void PBPaint() = 0;

  // ---- the data-link actions ----
  static constexpr int LinkedImage = 126;
  static constexpr int UnlinkedImage = 125;
  bool SelectAllEnabled = true;
  bool LinkDBChecked = false;
  int LinkDBImageIndex = UnlinkedImage;
  bool LinkChecked = false;
  int LinkImageIndex = UnlinkedImage;
  // The link button: checked, with the linked picture, while boxes are linked to the sheet.
  void ShowLinkButton(bool On) {
    LinkChecked = On;
    LinkImageIndex = On ? LinkedImage : UnlinkedImage;
  }
  // The document's data linked or not: the link command and the link button say so, and every
  // row can be ticked at once only while nothing is linked.
  void ShowLinked(bool Linked) {
    SelectAllEnabled = !Linked;
    LinkDBChecked = Linked;
    LinkDBImageIndex = Linked ? LinkedImage : UnlinkedImage;
    ShowLinkButton(Linked);
  }

private:
  std::unique_ptr<TMergeSource> FOwnSource;
  TMergeSource& FSource;
};

// The data window of a document no window shows: the workbook travels as bytes it never looks
// into, the sheet is what its source holds, and the window's state is kept in memory.
class TPlainDataWindow : public TDataWindowLink {
public:
  explicit TPlainDataWindow(TMergeSource* Source = nullptr) : TDataWindowLink(Source) {}

  void actNewExecute() override;
  int GetActiveSheetIndex() const override { return Source().ActiveSheetIndex(); }
  void SetActiveSheetIndex(int Index) override { Source().SetActiveSheetIndex(Index); }
  int ActiveSheetColumnCount() const override {
    return Source().HasActiveSheet() ? Source().ColumnCount() : FColumns;
  }
  int ActiveSheetRowCount() const override { return Source().HasActiveSheet() ? Source().RowCount() : FRows; }
  QByteArray SaveWorkbook() const override { return FWorkbook; }
  void LoadWorkbook(const QByteArray& Bytes) override;
  void SaveToFile(const QString& FileName) const override;
  bool HasActiveSheet() const override { return Source().HasActiveSheet(); }
  bool GetCell(int Row, int Column, TMergeCell& Cell) const override {
    return Source().GetCell(Row, Column, Cell);
  }
  // The plain window holds no sheets of its own to write into or add to.
  void SetCellText(int, int, const QString&) override {}
  int AppendSheet() override { return -1; }
  bool Showing() const override { return FShowing; }
  void SetShowing(bool Value) override { FShowing = Value; }
  int Width() const override { return FWidth; }
  void SetWidth(int Value) override { FWidth = Value; }
  int TabIndex() const override { return FTabIndex; }
  void SetTabIndex(int Value) override { FTabIndex = Value; }
  void TabChange() override {}
  void PBPaint() override {}

protected:
  // The sheet size of a workbook that travels only as bytes.
  int FColumns = 0;
  int FRows = 0;

private:
  QByteArray FWorkbook;
  bool FShowing = false;
  int FWidth = 0;
  int FTabIndex = 0;
};
