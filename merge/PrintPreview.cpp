/*
 * Shows a document's sheets in a maximized dialog with page and zoom controls, and starts printing
 * from it. The form takes its pictures from the parameter block, gives each one a panel inside the
 * scroll area, and has the panel list scale and stack them. Choosing another page asks the report
 * for fresh pictures and rebuilds the panels; choosing another zoom only resizes the panels
 * already there. Page and zoom live in the two combo boxes, so buttons and actions move a box's
 * index and then call the same handler a choice by the user reaches.
 */
#include "merge/PrintPreview.h"

#include "base/Localization.h"
#include "base/MsgTexts.h"
#include "document/Document.h"
#include "job/LabelJob.h"
#include "merge/MergeEngine.h"
#include "merge/PreviewControls.h"
#include "merge/PrintJob.h"
#include "platform/Application.h"
#include "platform/Pictures.h"
#include "platform/ProgramIcon.h"
#include "surface/PqReportPmm.h"

#include "document/MainFormLink.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

// ---- panel ------------------------------------------------------------------------------------

TPqDrawReportPanel::TPqDrawReportPanel(QWidget* Parent) : QWidget(Parent) {
  // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
  // rectangle itself; its white fill does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
}

// Works like a radio button among sibling panels with the same GroupIndex; 0 means no group. The
// sibling's flag is cleared directly, so OnSelected fires just for the panel gaining the
// selection, after the old one has lost it. The search stops at the first selected sibling, which
// relies on a group never holding two.
void TPqDrawReportPanel::SetSelected(bool Value) {
  if (!CanSelected || Value == FSelected) return;
  FSelected = Value;
  update();
  if (Value && GroupIndex != 0 && parentWidget())
    for (auto* other :
         parentWidget()->findChildren<TPqDrawReportPanel*>(QString(), Qt::FindDirectChildrenOnly))
      if (other != this && other->GroupIndex == GroupIndex && other->FSelected) {
        other->FSelected = false;
        other->update();
        break;
      }
  if (Value && OnSelected) OnSelected(this);
}

void TPqDrawReportPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (Pic && Pic->Width() > 0 && Pic->Height() > 0) {
    if (Style == 2) {
      // Drawn off screen first, so that a large sheet never flickers while it builds up.
      QImage sheet(size(), QImage::Format_RGB32);
      // A new QImage holds undefined pixels, so it is filled before the picture is drawn over it.
      sheet.fill(Qt::white);
      QPainter ip(&sheet);
      ip.setRenderHint(QPainter::TextAntialiasing, true);
      Pic->Draw(ip, QRectF(0, 0, width(), height()));
      // The painter has to let go of the image before the image is drawn to the screen.
      ip.end();
      p.drawImage(0, 0, sheet);
    } else {
      Pic->Draw(p, QRectF(0, 0, width(), height()));
    }
  }
  const bool marked = CanSelected && FSelected;
  p.setBrush(Qt::NoBrush);
  p.setPen(marked && Style == 2 ? QColor(255, 0, 0) : QColor(0, 0, 0));
  // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, hence
  // the -1: a panel 100 wide gets its frame on columns 0 and 99.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (marked && Style == 1) {
    p.setPen(QColor(255, 0, 0));
    // Two nested frames, 2 and 3 pixels in from the edge, make one red line two pixels thick
    // inside the black border.
    p.drawRect(rect().adjusted(2, 2, -3, -3));
    p.drawRect(rect().adjusted(3, 3, -4, -4));
  }
}

void TPqDrawReportPanel::mousePressEvent(QMouseEvent* Event) {
  setFocus();
  SetSelected(true);
  // The base handler ignores the event, so the press also travels on to the parent widget.
  QWidget::mousePressEvent(Event);
}

// ---- panel list -------------------------------------------------------------------------------

TPqDrawReportPanel* TPqDrawReportPanels::Add() {
  auto* panel = new TPqDrawReportPanel(FOwner->widget());
  // A child added to a parent that is already visible stays hidden until it is shown explicitly.
  panel->show();
  FList.push_back(panel);
  return panel;
}

void TPqDrawReportPanels::Clear() {
  // Each panel takes itself off its parent widget as it is deleted, so the parent does not delete
  // it a second time.
  for (TPqDrawReportPanel* p : FList)
    delete p;
  FList.clear();
}

int TPqDrawReportPanels::IndexOf(const TPqDrawReportPanel* Panel) const {
  for (int i = 0; i < Count(); ++i)
    if (FList[size_t(i)] == Panel) return i;
  return -1;
}

int TPqDrawReportPanels::GetSelectedIndex() const {
  for (int i = 0; i < Count(); ++i)
    if (FList[size_t(i)]->GetSelected()) return i;
  return -1;
}

void TPqDrawReportPanels::SetSelectedIndex(int Index) {
  // An index out of range is ignored. The previous selection is dropped only within a group, so
  // GroupIndex has to be set before this call.
  if (Index >= 0 && Index < Count()) FList[size_t(Index)]->SetSelected(true);
}

// Stacks the panels in one column, all sized from the first panel's picture, with 8 pixels above,
// between and below. A picture 800 x 1000 at 100 % in a viewport 1200 wide gets left = (1200 - 800
// - 4) / 2 = 198; two such panels sit at top 8 and 1016, and the canvas becomes 2024 high. When
// centring would leave 8 pixels or less, the left margin stays 8 and the scroll box takes over.
void TPqDrawReportPanels::AdjustPanelsPos() {
  if (FList.empty() || !FList[0]->Pic) return;
  const int w = int(std::nearbyint(double(FList[0]->Pic->Width()) * Scale / 100));
  const int h = int(std::nearbyint(double(FList[0]->Pic->Height()) * Scale / 100));
  int left = 8;
  const int centred = (FOwner->viewport()->width() - w - 4) / 2;
  if (centred > 8) left = centred;
  int top = 8;
  for (TPqDrawReportPanel* p : FList) {
    p->setGeometry(left, top, w, h);
    top += h + 8;
  }
  // The canvas under the panels is as large as they need; the scroll box moves it.
  FOwner->widget()->resize(std::max(left + w + 8, FOwner->viewport()->width()), top);
}

// ---- form -------------------------------------------------------------------------------------

TfrmPqReportPmmPreview::TfrmPqReportPmmPreview(TPqReportPmmPreviewParam& Param, QWidget* Parent)
    : QDialog(Parent), FParam(Param) {
  setObjectName(QStringLiteral("frmPqReportPmmPreview"));
  setWindowTitle(Application.IsEnglish() ? QStringLiteral("Preview") : QStringLiteral("미리보기"));
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto action = [this, bar](const char* Name, const char* Icon) {
    auto* a = new QAction(ProgramIcon(QString::fromLatin1(Icon)), QString(), this);
    a->setObjectName(QString::fromLatin1(Name));
    bar->addAction(a);
    return a;
  };
  ActPrint = action(NameOf(TPreviewControl::ActPrint), NameOf(TPreviewControl::ActFile_Print));
  cboScale = new QComboBox(bar);
  cboScale->setObjectName(QStringLiteral("cboScale"));
  cboScale->addItems({"250 %", "200 %", "180 %", "150 %", "100 %", "75 %", "50 %"});
  // Entry 4 is "100 %". The list runs from large to small, so zooming in means a lower index.
  cboScale->setCurrentIndex(4);
  bar->addWidget(cboScale);
  ActZoomIn = action(NameOf(TPreviewControl::ActZoomIn), NameOf(TPreviewControl::ActView_ZoomIn));
  ActZoomOut = action(NameOf(TPreviewControl::ActZoomOut), NameOf(TPreviewControl::ActView_ZoomOut));
  cbPage = new QComboBox(bar);
  cbPage->setObjectName(QStringLiteral("cbPage"));
  cbPage->setMinimumWidth(60);
  bar->addWidget(cbPage);
  auto button = [bar](const char* Name, const char* Icon) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(Name));
    b->setIcon(ProgramIcon(QString::fromLatin1(Icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(b);
    return b;
  };
  btnFirst = button(NameOf(TPreviewControl::btnFirst), NameOf(TPreviewControl::btnFirst));
  btnPrior = button(NameOf(TPreviewControl::btnPrior), NameOf(TPreviewControl::ActView_BPage));
  btnNext = button(NameOf(TPreviewControl::btnNext), NameOf(TPreviewControl::ActView_NPage));
  btnLast = button(NameOf(TPreviewControl::btnLast), NameOf(TPreviewControl::btnLast));
  ActExit = action(NameOf(TPreviewControl::ActExit), NameOf(TPreviewControl::ActFile_Exit));
  main->addWidget(bar);
  sbPreview = new QScrollArea(this);
  sbPreview->setObjectName(QStringLiteral("sbPreview"));
  sbPreview->setBackgroundRole(QPalette::Dark);
  sbPreview->setWidget(new QWidget);
  sbPreview->widget()->setAutoFillBackground(false);
  main->addWidget(sbPreview, 1);
  sbStatus = new QStatusBar(this);
  sbStatus->setObjectName(QStringLiteral("sbStatus"));
  auto* status = new QLabel(sbStatus);
  status->setObjectName(NameOf(TPreviewControl::lblPages));
  status->setMinimumWidth(50);
  sbStatus->addWidget(status);
  main->addWidget(sbStatus);
  // The controls must exist and carry their object names by now, because the text tables find them
  // by name.
  GetResources().LocalizeForm(this);

  connect(ActPrint, &QAction::triggered, this, &TfrmPqReportPmmPreview::ActPrintExecute);
  connect(ActZoomIn, &QAction::triggered, this, &TfrmPqReportPmmPreview::ActZoomInExecute);
  connect(ActZoomOut, &QAction::triggered, this, &TfrmPqReportPmmPreview::ActZoomOutExecute);
  connect(ActExit, &QAction::triggered, this, &QDialog::accept);
  // QComboBox emits activated only for a choice by the user, not for setCurrentIndex. Code that
  // moves either box therefore has to call the change handler itself.
  connect(cboScale, qOverload<int>(&QComboBox::activated), this, [this] { cboScaleChange(); });
  connect(cbPage, qOverload<int>(&QComboBox::activated), this, [this] { cbPageChange(); });
  connect(btnFirst, &QToolButton::clicked, this, &TfrmPqReportPmmPreview::btnFirstClick);
  connect(btnPrior, &QToolButton::clicked, this, &TfrmPqReportPmmPreview::btnPriorClick);
  connect(btnNext, &QToolButton::clicked, this, &TfrmPqReportPmmPreview::btnNextClick);
  connect(btnLast, &QToolButton::clicked, this, &TfrmPqReportPmmPreview::btnLastClick);

  FMainPanels = new TPqDrawReportPanels(sbPreview);
  FMainPanels->RowPages = 1;
  // The box shows page numbers, but its index is a position in PageArr: with pages 2 and 5, index
  // 1 stands for page 5.
  for (Word page : FParam.PageArr)
    cbPage->addItem(QString::number(page));
  cbPage->setCurrentIndex(0);
  BuildPanels();
  UpdateNavigation();
  UpdateZoomButtons();
  // A replaceable hook that ActPrintExecute calls. A report whose job has a different document as
  // its template is printed through the merge engine; otherwise the report prints directly, asking
  // for the printer settings first.
  PrintDocument = [this] {
    if (!FParam.Report) return;
    TPqReportPrintJob job(*FParam.Report);
    TPqCustomReportPmm* templ = FParam.Report->Job() ? FParam.Report->Job()->Template() : nullptr;
    if (templ && templ != FParam.Report) {
      TPqMergeEngine merge(*FParam.Report, *templ);
      merge.Print(job, true);
    } else {
      job.Print(true);
    }
  };
}

TfrmPqReportPmmPreview::~TfrmPqReportPmmPreview() {
  // Runs before QDialog deletes its child widgets, so the scroll area the list refers to still
  // exists.
  delete FMainPanels;
}

// Picture, group and style are set before the selection and layout that read them. Without
// pictures the panels are just removed and the page label keeps its text. The label counts
// positions, not page numbers: index 2 of 5 pages reads "3/5".
void TfrmPqReportPmmPreview::BuildPanels() {
  FMainPanels->Clear();
  if (FParam.MetaArr.empty()) return;
  for (TMetafile* meta : FParam.MetaArr) {
    TPqDrawReportPanel* panel = FMainPanels->Add();
    panel->Pic = meta;
    panel->GroupIndex = 1;
    panel->Style = 2;
  }
  FMainPanels->SetSelectedIndex(0);
  FMainPanels->Scale = ScaleOfBox();
  FMainPanels->AdjustPanelsPos();
  FindControl<QLabel>(sbStatus, TPreviewControl::lblPages)
      ->setText(QStringLiteral("%1/%2").arg(cbPage->currentIndex() + 1).arg(FParam.PageArr.size()));
}

int TfrmPqReportPmmPreview::ScaleOfBox() const {
  // Takes the text before the first blank, so "150 %" gives 150.
  return cboScale->currentText().section(QLatin1Char(' '), 0, 0).toInt();
}

void TfrmPqReportPmmPreview::cbPageChange() {
  const int index = cbPage->currentIndex();
  if (FParam.Report && index >= 0) {
    std::vector<std::unique_ptr<TMetafile>> metas;
    // The page is passed as its position in PageArr, not as its number.
    FParam.Report->SaveToMetaFiles(metas, FParam.PageArr, false, false, int16_t(index), 100, FParam.Records);
    if (!metas.empty()) {
      // FRendered owns the pictures and MetaArr only points at them, so both change together. The
      // old panels still point at the pictures released here until BuildPanels replaces them;
      // nothing may repaint in between.
      FRendered = std::move(metas);
      FParam.MetaArr.clear();
      for (auto& m : FRendered)
        FParam.MetaArr.push_back(m.get());
    }
  }
  BuildPanels();
  UpdateNavigation();
}

void TfrmPqReportPmmPreview::UpdateNavigation() {
  const int index = cbPage->currentIndex();
  const int last = cbPage->count() - 1;
  // Also covers an empty box, where the index is -1 and all four buttons go off.
  const bool single = cbPage->count() <= 1;
  btnFirst->setEnabled(!single && index > 0);
  btnPrior->setEnabled(!single && index > 0);
  btnNext->setEnabled(!single && index < last);
  btnLast->setEnabled(!single && index < last);
}

void TfrmPqReportPmmPreview::UpdateZoomButtons() {
  const int i = cboScale->currentIndex();
  // The limits 6 and 5 match the seven entries of the scale box and have to change with that list.
  ActZoomIn->setEnabled(i >= 1 && i <= 6);
  ActZoomOut->setEnabled(i >= 0 && i <= 5);
}

void TfrmPqReportPmmPreview::cboScaleChange() {
  if (cboScale->currentIndex() < 0) return;
  FMainPanels->RowPages = 1;
  FMainPanels->Scale = ScaleOfBox();
  // The pictures are not rendered again; each panel stretches its own to the new size when it
  // repaints.
  FMainPanels->AdjustPanelsPos();
  UpdateZoomButtons();
}

void TfrmPqReportPmmPreview::ActZoomInExecute() {
  if (cboScale->currentIndex() <= 0) return;
  cboScale->setCurrentIndex(cboScale->currentIndex() - 1);
  cboScaleChange();
}

void TfrmPqReportPmmPreview::ActZoomOutExecute() {
  if (cboScale->currentIndex() >= cboScale->count() - 1) return;
  cboScale->setCurrentIndex(cboScale->currentIndex() + 1);
  cboScaleChange();
}

void TfrmPqReportPmmPreview::btnFirstClick() {
  cbPage->setCurrentIndex(0);
  cbPageChange();
}

void TfrmPqReportPmmPreview::btnPriorClick() {
  // Clamped at the first page, where a click just renders that page again.
  cbPage->setCurrentIndex(std::max(0, cbPage->currentIndex() - 1));
  cbPageChange();
}

void TfrmPqReportPmmPreview::btnNextClick() {
  cbPage->setCurrentIndex(std::min(cbPage->count() - 1, cbPage->currentIndex() + 1));
  cbPageChange();
}

void TfrmPqReportPmmPreview::btnLastClick() {
  cbPage->setCurrentIndex(cbPage->count() - 1);
  cbPageChange();
}

void TfrmPqReportPmmPreview::ActPrintExecute() {
  auto* surface = ShowingSurface(FParam.Report);
  // The notice is information only; printing goes ahead once it is closed.
  if (surface && surface->CheckShowMsg) {
    QString text;
    MsgText(QStringLiteral("Print"), text);
    MessageBoxW(this, text,
                Application.IsEnglish() ? QStringLiteral("Print information") : QStringLiteral("인쇄 정보"),
                MB_ICONINFORMATION);
  }
  if (PrintDocument) PrintDocument();
}

void TfrmPqReportPmmPreview::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  // Centring depends on the viewport's width, so the panels are placed anew at each resize. The
  // check covers a resize that comes while there is no panel list.
  if (FMainPanels) FMainPanels->AdjustPanelsPos();
}

void ShowPrintPreview(TPqReportPmmPreviewParam& Param) {
  // The active window becomes the parent; with none active the dialog opens without one. The form
  // lives on the stack and is gone when this returns.
  TfrmPqReportPmmPreview form(Param, QApplication::activeWindow());
  form.setWindowState(Qt::WindowMaximized);
  ShowModal(form);
}
