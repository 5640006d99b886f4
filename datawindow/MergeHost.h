#pragma once
// The data window's host over the merge engine: the surface's merge lists, pages and data-linked
// objects as the engine keeps them. The main window derives from it for what only a window has
// (widths, focus, file dialogs, explanations); as it stands it runs without one.
#include "datawindow/DataWindowHost.h"

class TPqMergeEngine;

class TMergeDataWindowHost : public TDataWindowHost {
public:
  explicit TMergeDataWindowHost(TPqMergeEngine& Engine) : FEngine(Engine) {}

  bool Wizarding() const override { return false; }
  void ActTool_NoneExecute() override {}
  void ShowExplain(int, bool) override {}
  void PagesChange(int PageIndex) override;
  int MainWindowWidth() const override { return 1200; }
  int MainWindowClientWidth() const override { return 1200; }
  int SurfaceWidth() const override { return 800; }
  int LeftPanelWidth() const override { return 0; }
  void CloseDataLinkPanel() override;
  void DisableDataLink() override;
  void FocusSurface() override {}
  // The main window the engine's visible surface reports to.
  TMainFormLink& FormLink() override;
  // The job of the engine's visible document.
  TLabelJob* Job() override;

  bool TemplateLinked() const override;
  void RemoveDataLinkedObjects() override;
  // Mirrors of the surface's lists as decimal texts: read them, clear them through
  // ClearMergeLists.
  QStringList& SelRow() override;
  QStringList& SelCol() override;
  void ClearMergeLists() override;
  int FromLabel() const override;
  int LabelsPerPage() const override;
  int PageCount() const override;
  int PageObjectCount(int PageIndex) const override;
  void DeletePage(int PageIndex) override;
  void RepaintSelectedPage() override;
  void ResetNewFieldTop() override;
  void ApplySheetSelection(int Kind) override;
  TPqMergeEngine* MergeEngine() override { return &FEngine; }
  void ColumnsMoved(int At, int Count) override;
  // No window: no help messages, no address book, and the document's own mark of changes is the
  // one an edit of the sheet sets.
  bool ShowMessageOption() const override { return false; }
  void ActEdit_DBExecute() override {}
  void SheetEdited() override {}
  bool DocumentModified() const override;
  void SetDocumentModified(bool Value) override;
  QString OpenFileName(const QString&) override { return QString(); }
  QString SaveFileName(const QString&, int&) override { return QString(); }

protected:
  TPqMergeEngine& FEngine;

private:
  QStringList FRows, FCols;
};
