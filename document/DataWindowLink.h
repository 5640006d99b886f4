#pragma once
// What the document model reads and changes of the data window. The merge data itself is a plain
// object the window shows (TMergeSource: the workbook and its ticks): the label job's, handed in
// where the window is made, or one of the window's own. The window derives from this class and the
// main window offers it to the documents it shows (TMainFormLink::DataWindow); a document without
// one (and a test) has a plain instance whose source is filled by hand. The document file carries the
// workbook as opaque bytes (an Office Open XML workbook): the model stores and hands them back, it never
// looks inside.
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "sheet/MergeSource.h"

#include <QByteArray>
#include <QString>
#include <memory>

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
  virtual void actNewExecute();
  virtual int GetActiveSheetIndex() const { return FSource.ActiveSheetIndex(); }
  virtual void SetActiveSheetIndex(int Index) { FSource.SetActiveSheetIndex(Index); }
  // Column and row counts of the active sheet.
  virtual int ActiveSheetColumnCount() const {
    return FSource.HasActiveSheet() ? FSource.ColumnCount() : FColumns;
  }
  virtual int ActiveSheetRowCount() const { return FSource.HasActiveSheet() ? FSource.RowCount() : FRows; }
  // The whole workbook in the data window's own format.
  virtual QByteArray SaveWorkbook() const { return FWorkbook; }
  // Replaces the workbook by the one in Bytes; on failure raises and keeps the previous workbook.
  virtual void LoadWorkbook(const QByteArray& Bytes);
  // Writes the workbook to a file; raises when the file cannot be written.
  virtual void SaveToFile(const QString& FileName) const;
  // The spreadsheet has an active sheet (a plain instance only once its source was filled).
  virtual bool HasActiveSheet() const { return FSource.HasActiveSheet(); }
  // The cell at (Row, Column) of the active sheet, both from 0. False for an empty cell; asking
  // never creates the cell.
  virtual bool GetCell(int Row, int Column, TMergeCell& Cell) const {
    return FSource.GetCell(Row, Column, Cell);
  }
  // Writes Text into the cell at (Row, Column) of the active sheet, both from 0.
  virtual void SetCellText(int /*Row*/, int /*Column*/, const QString& /*Text*/) {}
  // Appends an empty sheet after the last one without activating it; returns its index, or -1
  // when the spreadsheet cannot take one (the plain instance holds no sheets).
  virtual int AppendSheet() { return -1; }
  // The ticked columns and rows of the active sheet, as decimal texts.
  TStrings& FSelColList() { return FSource.FSelColList(); }
  TStrings& FSelRowList() { return FSource.FSelRowList(); }

  // ---- the window ----
  virtual bool Showing() const { return FShowing; }
  virtual void SetShowing(bool Value) { FShowing = Value; }
  virtual int Width() const { return FWidth; }
  virtual void SetWidth(int Value) { FWidth = Value; }
  virtual int TabIndex() const { return FTabIndex; }
  virtual void SetTabIndex(int Value) { FTabIndex = Value; }
  // The tab changed: the window shows the tab's page.
  virtual void TabChange() {}
  // Repaints the preview box of the first tab.
  virtual void PBPaint() {}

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

protected:
  // The sheet size of a plain instance whose workbook travels only as bytes.
  int FColumns = 0;
  int FRows = 0;

private:
  std::unique_ptr<TMergeSource> FOwnSource;
  TMergeSource& FSource;
  QByteArray FWorkbook;
  bool FShowing = false;
  int FWidth = 0;
  int FTabIndex = 0;
};
