#pragma once
// The print preview: the sheets of a document one at a time as they will print, with zoom, page
// navigation and printing. The document renders each sheet into a metafile; the preview only lays
// the picture out and draws it.
#include "document/Output.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QScrollArea;
class QStatusBar;
class QAction;
class QToolButton;
class TMetafile;

// One rendered sheet.
class TPqDrawReportPanel : public QWidget {
  Q_OBJECT
public:
  explicit TPqDrawReportPanel(QWidget* Parent);
  // Not owned.
  TMetafile* Pic = nullptr;
  // 1: page view; 2: drawn through an off-screen picture, framed red while selected.
  int Style = 1;
  bool CanSelected = true;
  int GroupIndex = 0;
  bool GetSelected() const { return FSelected; }
  void SetSelected(bool Value);
  std::function<void(TPqDrawReportPanel*)> OnSelected;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;

private:
  bool FSelected = false;
};

// The panels of a scroll box, laid out one per row.
class TPqDrawReportPanels {
public:
  explicit TPqDrawReportPanels(QScrollArea* Owner) : FOwner(Owner) {}
  ~TPqDrawReportPanels() { Clear(); }
  TPqDrawReportPanels(const TPqDrawReportPanels&) = delete;
  TPqDrawReportPanels& operator=(const TPqDrawReportPanels&) = delete;

  TPqDrawReportPanel* Add();
  void Clear();
  int Count() const { return int(FList.size()); }
  TPqDrawReportPanel* GetItem(int Index) const { return FList.at(size_t(Index)); }
  int IndexOf(const TPqDrawReportPanel* Panel) const;
  int GetSelectedIndex() const;
  void SetSelectedIndex(int Index);
  // Sizes the panels to their picture at Scale and centres them in the view.
  void AdjustPanelsPos();
  int RowPages = 1;
  int Scale = 100;

private:
  QScrollArea* FOwner;
  std::vector<TPqDrawReportPanel*> FList;
};

class TfrmPqReportPmmPreview : public QDialog {
  Q_OBJECT
public:
  TfrmPqReportPmmPreview(TPqReportPmmPreviewParam& Param, QWidget* Parent = nullptr);
  ~TfrmPqReportPmmPreview() override;

  void cbPageChange();
  void cboScaleChange();
  void ActZoomInExecute();
  void ActZoomOutExecute();
  void btnFirstClick();
  void btnPriorClick();
  void btnNextClick();
  void btnLastClick();
  void ActPrintExecute();
  // Printing from the preview; the print job of the surface by default.
  std::function<void()> PrintDocument;

  QScrollArea* sbPreview = nullptr;
  QStatusBar* sbStatus = nullptr;
  QComboBox* cboScale = nullptr;
  QComboBox* cbPage = nullptr;
  QAction* ActPrint = nullptr;
  QAction* ActZoomIn = nullptr;
  QAction* ActZoomOut = nullptr;
  QAction* ActExit = nullptr;
  QToolButton* btnFirst = nullptr;
  QToolButton* btnPrior = nullptr;
  QToolButton* btnNext = nullptr;
  QToolButton* btnLast = nullptr;
  TPqDrawReportPanels* FMainPanels = nullptr;

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void BuildPanels();
  void UpdateNavigation();
  void UpdateZoomButtons();
  int ScaleOfBox() const;
  TPqReportPmmPreviewParam& FParam;
  std::vector<std::unique_ptr<TMetafile>> FRendered;
};

// Shows the preview modally, maximized over the active window; what the design surface runs when
// its document asks for a preview.
void ShowPrintPreview(TPqReportPmmPreviewParam& Param);
