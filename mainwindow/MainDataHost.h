#pragma once
// The main window as the data window sees it: its fields, its surfaces and the merge engine,
// handed to the data window when the main window makes it.
#include "datawindow/DataWindowHost.h"

class TMainForm;

class TMainDataHost : public TDataWindowHost {
public:
  explicit TMainDataHost(TMainForm& Form) : F(Form) {}

  bool Wizarding() const override;
  void ActTool_NoneExecute() override;
  void ShowExplain(int Index, bool Show) override;
  void PagesChange(int PageIndex) override;
  int MainWindowWidth() const override;
  int MainWindowClientWidth() const override;
  int SurfaceWidth() const override;
  int LeftPanelWidth() const override;
  void CloseDataLinkPanel() override;
  void DisableDataLink() override;
  void FocusSurface() override;
  bool TemplateLinked() const override;
  void RemoveDataLinkedObjects() override;
  QStringList& SelRow() override;
  QStringList& SelCol() override;
  int FromLabel() const override;
  int LabelsPerPage() const override;
  int PageCount() const override;
  int PageObjectCount(int PageIndex) const override;
  void DeletePage(int PageIndex) override;
  void RepaintSelectedPage() override;
  void ResetNewFieldTop() override;
  void ApplySheetSelection(int Kind) override;
  QString OpenFileName(const QString& Filter) override;
  QString SaveFileName(const QString& Filter, int& FilterIndex) override;

private:
  // The surface keeps its linked rows and columns as numbers; the data window reads and edits
  // them as texts. What the data window did to the texts reaches the surface at the next call.
  void Sync() const;
  TMainForm& F;
  mutable QStringList FRows, FCols, FRowsGiven, FColsGiven;
};

// A Windows filter ("Text|*.txt|All|*.*") as Qt's name filters.
QStringList QtNameFilters(const QString& Filter);
