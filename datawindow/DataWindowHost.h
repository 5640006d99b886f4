#pragma once
// What the data window needs of the main window, its design surface and the merge engine. The
// main window implements it and hands it to the data window. The face is pure, so a window that
// implements it answers every question; a data window with no window behind it (and a test) has
// the plain host beside it.
#include <QString>
#include <QStringList>
#include <memory>

class TLabelJob;
class TMainFormLink;
class TPlainFormLink;
class TPqMergeEngine;

class TDataWindowHost {
public:
  TDataWindowHost() = default;
  virtual ~TDataWindowHost() = default;
  TDataWindowHost(const TDataWindowHost&) = delete;
  TDataWindowHost& operator=(const TDataWindowHost&) = delete;

  // ---- main window ----
  virtual bool Wizarding() const = 0;
  // Back to the selection tool.
  virtual void ActTool_NoneExecute() = 0;
  virtual void ShowExplain(int Index, bool Show) = 0;
  // Shows a page of the visible surface (rebuilding its data-bound objects).
  virtual void PagesChange(int PageIndex) = 0;
  virtual int MainWindowWidth() const = 0;
  virtual int MainWindowClientWidth() const = 0;
  virtual int SurfaceWidth() const = 0;
  virtual int LeftPanelWidth() const = 0;
  // Closes the data-link panel when it is showing (btnDBProp up, mnuDBProp unchecked).
  virtual void CloseDataLinkPanel() = 0;
  // Disables btnDBProp and hides the data-link panel.
  virtual void DisableDataLink() = 0;
  virtual void FocusSurface() = 0;
  // The main window as the document model sees it; a plain one of the host's own until a host
  // has a window behind it.
  virtual TMainFormLink& FormLink() = 0;
  // The label job whose merge data the data window shows, the same object the main window holds;
  // nullptr: the window keeps merge data of its own.
  virtual TLabelJob* Job() = 0;

  // ---- design surface ----
  // The template holds a data-linked object.
  virtual bool TemplateLinked() const = 0;
  // Removes every data-linked object from the template and from every page.
  virtual void RemoveDataLinkedObjects() = 0;
  virtual QStringList& SelRow() = 0;
  virtual QStringList& SelCol() = 0;
  virtual int FromLabel() const = 0;
  // Columns x rows of the first page's label stock.
  virtual int LabelsPerPage() const = 0;
  virtual int PageCount() const = 0;
  virtual int PageObjectCount(int PageIndex) const = 0;
  // Deletes the page with its page tab and its entry in the move-to-page box.
  virtual void DeletePage(int PageIndex) = 0;
  virtual void RepaintSelectedPage() = 0;
  // Stacking offset for new data fields back to 0.
  virtual void ResetNewFieldTop() = 0;

  // ---- merge engine ----
  // The engine the data window links the ticked data through; nullptr for a host without one,
  // where linking leaves the surfaces alone.
  virtual TPqMergeEngine* MergeEngine() = 0;
  // Re-reads the active sheet's tick lists into the surface's SelRow / SelCol when the template
  // holds data-linked objects; Kind 0 columns, 1 rows, 2 both.
  virtual void ApplySheetSelection(int Kind) = 0;
  // Count columns were inserted at At (Count > 0) or deleted from At (Count < 0), their ticks
  // with them: the linked boxes follow the columns they show.
  virtual void ColumnsMoved(int At, int Count) = 0;

  // ---- data link ----
  // The main window's help-message option (mnuShowMsg) is on.
  virtual bool ShowMessageOption() const = 0;
  // Starting new data empties the surface's merge lists.
  virtual void ClearMergeLists() = 0;

  // The main window's address-book command (adding and editing data from the sheet).
  virtual void ActEdit_DBExecute() = 0;
  // The user changed the merge data's cells: the document, which carries them, has changes to save.
  virtual void SheetEdited() = 0;
  // The document's mark of changes to save, which its title shows; a host without a document has
  // none to keep.
  virtual bool DocumentModified() const = 0;
  virtual void SetDocumentModified(bool Value) = 0;

  // ---- file dialogs (the program runs them modally; tests answer) ----
  // Empty when cancelled.
  virtual QString OpenFileName(const QString& Filter) = 0;
  // Empty when cancelled; FilterIndex is 1-based.
  virtual QString SaveFileName(const QString& Filter, int& FilterIndex) = 0;
};

// A host with no window, engine or document behind it: no pages beyond one empty one, merge lists
// of its own, dialogs that come back cancelled and a form link that keeps its state in memory.
class TPlainDataWindowHost : public TDataWindowHost {
public:
  TPlainDataWindowHost();
  ~TPlainDataWindowHost() override;

  bool Wizarding() const override { return false; }
  void ActTool_NoneExecute() override {}
  void ShowExplain(int, bool) override {}
  void PagesChange(int) override {}
  int MainWindowWidth() const override { return 1200; }
  int MainWindowClientWidth() const override { return 1200; }
  int SurfaceWidth() const override { return 800; }
  int LeftPanelWidth() const override { return 0; }
  void CloseDataLinkPanel() override {}
  void DisableDataLink() override {}
  void FocusSurface() override {}
  TMainFormLink& FormLink() override;
  TLabelJob* Job() override { return nullptr; }

  bool TemplateLinked() const override { return false; }
  void RemoveDataLinkedObjects() override {}
  QStringList& SelRow() override { return FRows; }
  QStringList& SelCol() override { return FCols; }
  int FromLabel() const override { return 1; }
  int LabelsPerPage() const override { return 1; }
  int PageCount() const override { return 1; }
  int PageObjectCount(int) const override { return 0; }
  void DeletePage(int) override {}
  void RepaintSelectedPage() override {}
  void ResetNewFieldTop() override {}

  TPqMergeEngine* MergeEngine() override { return nullptr; }
  void ApplySheetSelection(int) override {}
  void ColumnsMoved(int, int) override {}

  bool ShowMessageOption() const override { return false; }
  void ClearMergeLists() override {
    SelRow().clear();
    SelCol().clear();
  }
  void ActEdit_DBExecute() override {}
  void SheetEdited() override {}
  bool DocumentModified() const override { return false; }
  void SetDocumentModified(bool) override {}

  QString OpenFileName(const QString&) override { return QString(); }
  QString SaveFileName(const QString&, int&) override { return QString(); }

private:
  std::unique_ptr<TPlainFormLink> FPlainLink;
  QStringList FRows, FCols;
};
