#pragma once
// The data window's host over the merge engine: the surface's merge lists, pages and data-linked
// objects as the engine keeps them. What only a window has (widths, focus, file dialogs,
// explanations, the address book, the document's title) stays unanswered here, so the main window
// that derives from it answers each or does not compile.
#include "datawindow/DataWindowHost.h"

class TPqMergeEngine;

class TMergeDataWindowHost : public TDataWindowHost {
public:
  explicit TMergeDataWindowHost(TPqMergeEngine& Engine) : FEngine(Engine) {}

  void PagesChange(int PageIndex) override;
  void CloseDataLinkPanel() override;
  void DisableDataLink() override;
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
  bool DocumentModified() const override;
  void SetDocumentModified(bool Value) override;

protected:
  TPqMergeEngine& FEngine;

private:
  QStringList FRows, FCols;
};
