// Zoom and view: the zoom box with its steps and custom entry, zoom in and out, fitting the sheet
// to the view, the label grid and data window switches, and the rulers that lie along the sheet.
#include "base/PqPubInput.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"
#include "surface/Rulers.h"

#include "document/Document.h"
#include "document/pages/Page.h"
#include "platform/Application.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <cmath>

namespace {

// The custom entry sits right behind the fixed steps, which take positions 0 to 7. Adding a step
// in FillZoomBox means moving this and MaxStep as well.
constexpr int CustomItem = 8;
// These roles lie above Qt::UserRole because that one, the default of addItem and itemData, holds
// the entry's zoom number.
constexpr int KoreanTextRole = Qt::UserRole + 1;
constexpr int EnglishTextRole = Qt::UserRole + 2;
// Position of the last fixed step, 200 %.
constexpr int MaxStep = 7;

QString CustomText() {
  return Application.IsEnglish() ? QStringLiteral("Custom...") : QStringLiteral("사용자 정의...");
}

} // namespace

// Builds a two by two grid with the corner, the top panel, the left panel and the scroll area. The
// frame has no parent, so the caller has to place it; the scroll area becomes its child through
// the layout.
QWidget* TMainForm::CreateRulerFrame(QScrollArea* Scroll) {
  auto* frame = new QWidget;
  frame->setObjectName(QStringLiteral("pnlRulerFrame"));
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // The panels clip the rulers, which are as long as the sheet and slide with it.
  TopPanel = new QWidget(frame);
  TopPanel->setObjectName(QStringLiteral("TopPanel"));
  // Panel height, panel width and corner share one thickness, so the ruler panels begin exactly
  // where the scroll area does.
  TopPanel->setFixedHeight(16);
  LeftPanel = new QWidget(frame);
  LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
  LeftPanel->setFixedWidth(16);
  auto* corner = new QWidget(frame);
  corner->setFixedSize(16, 16);
  // The rulers are children of the panels but belong to no layout. Their place and length come
  // from UpdateRulers, and a layout would squeeze them to the size of the panel.
  TopRuler = new THRuler(TopPanel);
  TopRuler->setObjectName(QStringLiteral("TopRuler"));
  TopRuler->SetMeasureUnit(muMillimeters);
  TopRuler->Color = Qt::white;
  LeftRuler = new TVRuler(LeftPanel);
  LeftRuler->setObjectName(QStringLiteral("LeftRuler"));
  LeftRuler->SetMeasureUnit(muMillimeters);
  LeftRuler->Color = Qt::white;
  grid->addWidget(corner, 0, 0);
  grid->addWidget(TopPanel, 0, 1);
  grid->addWidget(LeftPanel, 1, 0);
  grid->addWidget(Scroll, 1, 1);
  return frame;
}

// Places the rulers by comparing positions in the window's coordinates, so it does not need to
// know how far the view is scrolled. It may be called before the rulers or the sheet exist.
void TMainForm::UpdateRulers() {
  if (!TopRuler || !FSurface.Widget) return;
  const QPoint sheet = FSurface.Widget->mapTo(this, QPoint(0, 0));
  const QPoint top = TopPanel->mapTo(this, QPoint(0, 0));
  const QPoint left = LeftPanel->mapTo(this, QPoint(0, 0));
  // With the sheet's left edge at -84 and the panel's at 16, the ruler starts at -100 in its
  // panel. Its zero thus stays over the sheet's edge even when that is scrolled out of view.
  TopRuler->setGeometry(sheet.x() - top.x(), 0, FSurface.Widget->width(), TopPanel->height());
  LeftRuler->setGeometry(0, sheet.y() - left.y(), LeftPanel->width(), FSurface.Widget->height());
  TopRuler->SetHZoomPercent(drReport()->GetViewScale());
  LeftRuler->SetVZoomPercent(drReport()->GetViewScale());
  TopRuler->SetPixelsPerInch(drReport()->DesignPixelsPerInch());
  LeftRuler->SetPixelsPerInch(drReport()->DesignPixelsPerInch());
}

// Watches the sheet, the scroll area's viewport and the inspector. It only reacts and then passes
// the event on, so the watched widgets still handle it themselves.
bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
  // Scrolling moves the sheet and zooming resizes it, so these two events cover both cases in
  // which the rulers have to follow.
  if (Watched == FSurface.Widget && (Event->type() == QEvent::Move || Event->type() == QEvent::Resize))
    UpdateRulers();
  if (scrollReport && Watched == scrollReport->viewport() && Event->type() == QEvent::Resize) {
    UpdateRulers();
    scrollReportResize();
  }
  if (FInspector && Watched == FInspector &&
      (Event->type() == QEvent::Show || Event->type() == QEvent::Hide)) {
    // isHidden is true only if the inspector itself was hidden, whereas isVisible would also be
    // false while a parent is not shown. Setting the mark does not emit triggered, so
    // ActView_DataExecute is not run in turn.
    if (QAction* data = Action(TCommand::ActView_Data)) data->setChecked(!FInspector->isHidden());
    if (Event->type() == QEvent::Show) RefreshInspector();
  }
  return QMainWindow::eventFilter(Watched, Event);
}

void TMainForm::FillZoomBox() {
  const QSignalBlocker quiet(cboReportSize);
  cboReportSize->clear();
  for (int zoom : {25, 50, 75, 100, 120, 150, 180, 200})
    cboReportSize->addItem(QStringLiteral("%1 %").arg(zoom), zoom);
  // The 100 is only the first proposal; cboReportSizeChange replaces it with the last zoom the
  // user typed.
  cboReportSize->addItem(CustomText(), 100);
  // Both languages ride along, so the item follows every change of language.
  cboReportSize->setItemData(CustomItem, QStringLiteral("사용자 정의..."), KoreanTextRole);
  cboReportSize->setItemData(CustomItem, QStringLiteral("Custom..."), EnglishTextRole);
  cboReportSize->setCurrentIndex(3);
}

// Brings the document, the sheet widget, the label measures and the rulers to one zoom. If the
// view already has it, nothing is done, which also ends repeated fitting after a resize.
void TMainForm::ApplyZoom(int Zoom) {
  TPqReportPmm* surface = ShownSurface();
  if (Zoom != drReport()->GetViewScale()) {
    if (surface)
      surface->SetViewScale(Zoom);
    else
      drReport()->SetViewScale(Zoom);
    // ReportWidth and ReportHeight are the sheet's size at 100 %, so each zoom is computed from
    // them and not from the previous size, and rounding errors do not add up.
    FSurface.Widget->resize(ReportWidth * Zoom / 100, ReportHeight * Zoom / 100);
    if (drReport()->GetPages()->Count() > 0)
      if (const TIndexLabelSize* s = drReport()->GetPages()->GetPage(0)->GetLabelSize()) {
        // The label size is in inches: 4 inches at 96 pixels per inch and 75 % make 288 pixels.
        LabelW = int(std::nearbyint(double(GetScreenPPI()) * s->GetWidth() * Zoom / 100));
        LabelH = int(std::nearbyint(double(GetScreenPPI()) * s->GetHeight() * Zoom / 100));
      }
    // Only now does the sheet have its new size, from which the rulers take their length.
    UpdateRulers();
    RefreshShownState();
  }
}

// Acts on whatever entry the zoom box shows. The box runs it when the user picks an entry; the
// zoom commands set the entry from code and call it themselves.
void TMainForm::cboReportSizeChange() {
  // The editor is put away and the view scrolled to the origin before the zoom is known, so this
  // happens even if the custom entry is then cancelled.
  drReport()->HideEditor();
  FSurface.Widget->setFocus();
  scrollReport->horizontalScrollBar()->setValue(0);
  scrollReport->verticalScrollBar()->setValue(0);
  const int index = cboReportSize->currentIndex();
  int zoom = index >= 0 ? cboReportSize->itemData(index).toInt() : 100;
  ShowWindowCommands({TCommand::ActView_ZoomIn, TCommand::ActView_ZoomOut});
  if (index == CustomItem) {
    const bool english = Application.IsEnglish();
    // Asks again until the number is in range or the user cancels.
    for (;;) {
      TPqPubInputParam input;
      input.Caption = english ? QStringLiteral("View") : QStringLiteral("보기");
      input.Title = english ? QStringLiteral("Zoom (%)") : QStringLiteral("배율(%)");
      input.EditValue = QString::number(zoom);
      input.EditType = ppitNumber;
      if (!ShowPubInput(input)) {
        const QSignalBlocker quiet(cboReportSize);
        // On cancel the box returns to the entry that was in force before; the zoom itself has not
        // been changed yet.
        cboReportSize->setCurrentIndex(oldZoomIdx);
        return;
      }
      const int value = input.EditValue.trimmed().toInt();
      // Text that is no number converts to 0 and is refused like any other value outside 25 to
      // 200.
      if (value >= 25 && value <= 200) {
        zoom = value;
        // Kept in the entry, so the next custom prompt starts from it: after 130 it proposes 130.
        cboReportSize->setItemData(CustomItem, zoom);
        break;
      }
      MessageBox(english ? QStringLiteral("Choose another size.") : QStringLiteral("다른 크기로 정하십시오."),
                 QStringLiteral("TAGWELL"), MB_OK | MB_ICONINFORMATION);
    }
  }
  ApplyZoom(zoom);
  oldZoomIdx = index;
}

// Goes by the entry in the box, not by the zoom: 25 % typed as a custom value does not count as
// the lowest step.
bool TMainForm::LowestZoom() const {
  return cboReportSize && cboReportSize->currentIndex() == 0;
}

// As with LowestZoom, a custom 200 % does not count.
bool TMainForm::HighestZoom() const {
  return cboReportSize && cboReportSize->currentIndex() == MaxStep;
}

// From a fixed step it moves to the next one. From the custom entry it searches by the actual
// zoom, since that entry has no neighbour above it.
void TMainForm::ActView_ZoomInExecute() {
  // Ends fitting to the width or height first; otherwise the next resize of the view would undo
  // the step.
  mnuViewNormalClick();
  // FitToView may have written its percentage into this entry, so its wording is restored.
  cboReportSize->setItemText(CustomItem, CustomText());
  int index = cboReportSize->currentIndex();
  if (index == CustomItem || index < 0) {
    // From a zoom between the steps to the next step above it.
    for (int i = MaxStep; i >= 0; --i)
      if (cboReportSize->itemData(i).toInt() > drReport()->GetViewScale()) index = i;
    // No step lies above 200 %, so the last one is used.
    if (index == CustomItem || index < 0) index = MaxStep;
    cboReportSize->setCurrentIndex(index);
    cboReportSizeChange();
  } else if (index < MaxStep) {
    cboReportSize->setCurrentIndex(index + 1);
    cboReportSizeChange();
  }
  ShowWindowCommands({TCommand::ActView_ZoomIn, TCommand::ActView_ZoomOut});
  oldZoomIdx = cboReportSize->currentIndex();
}

// Mirrors zooming in, with the search running the other way.
void TMainForm::ActView_ZoomOutExecute() {
  mnuViewNormalClick();
  cboReportSize->setItemText(CustomItem, CustomText());
  int index = cboReportSize->currentIndex();
  if (index == CustomItem || index < 0) {
    // Running upwards, the last match is the nearest step below: at 130 % the loop ends on
    // position 4, which is 120 %.
    for (int i = 0; i <= MaxStep; ++i)
      if (cboReportSize->itemData(i).toInt() < drReport()->GetViewScale()) index = i;
    if (index == CustomItem || index < 0) index = 0;
    cboReportSize->setCurrentIndex(index);
    cboReportSizeChange();
  } else if (index > 0) {
    cboReportSize->setCurrentIndex(index - 1);
    cboReportSizeChange();
  }
  ShowWindowCommands({TCommand::ActView_ZoomIn, TCommand::ActView_ZoomOut});
  oldZoomIdx = cboReportSize->currentIndex();
}

// Actual size is the step after the third: 100 % on the zoom box's list.
void TMainForm::btnRealClick() {
  mnuViewNormalClick();
  cboReportSize->setItemText(CustomItem, CustomText());
  cboReportSize->setCurrentIndex(2);
  cboReportSizeChange();
  // Position 2 is 75 %; one further is 100 %. This rests on the order in which FillZoomBox adds
  // the steps.
  if (const int index = cboReportSize->currentIndex(); index < cboReportSize->count() - 2) {
    cboReportSize->setCurrentIndex(index + 1);
    cboReportSizeChange();
  }
  ShowWindowCommands({TCommand::ActView_ZoomIn, TCommand::ActView_ZoomOut});
  oldZoomIdx = cboReportSize->currentIndex();
}

// Picks the zoom at which the sheet's width or height fits the view and shows it through the
// custom entry, since it seldom matches a step.
void TMainForm::FitToView(bool Width) {
  // These marks are more than display: scrollReportResize reads them to decide whether a resize
  // has to fit again.
  Action(TCommand::ActView_PageWidth)->setChecked(Width);
  Action(TCommand::ActView_PageHeight)->setChecked(!Width);
  mnuViewNormal->setChecked(false);
  drReport()->HideEditor();
  FSurface.Widget->setFocus();
  scrollReport->horizontalScrollBar()->setValue(0);
  scrollReport->verticalScrollBar()->setValue(0);
  const int a = Width ? ReportWidth : ReportHeight;
  // Measures the scroll area as a whole and not its viewport, so scroll bars coming or going do
  // not change the answer and fitting cannot chase itself. The 40 and 20 leave a margin.
  const int b = Width ? scrollReport->width() - 40 : scrollReport->height() - 20;
  int zoom = drReport()->GetViewScale();
  if (b < a) {
    zoom = 25;
    // A sheet larger than the view takes the first zoom, coming down, that is strictly smaller:
    // 800 against 600 gives 74, as 75 would make exactly 600. If none fits it stays at 25.
    for (int z = 200; z >= 25; --z)
      if (a * z / 100 < b) {
        zoom = z;
        break;
      }
  } else if (a < b) {
    // A smaller sheet is enlarged to the last zoom that still fits: 500 against 800 gives 160. It
    // stops at 200 even if there is more room.
    for (int z = 25; z <= 200; ++z)
      if (a * z / 100 <= b) zoom = z;
  }
  if (a != b) cboReportSize->setItemText(CustomItem, QStringLiteral("%1 %").arg(zoom));
  {
    const QSignalBlocker quiet(cboReportSize);
    cboReportSize->setCurrentIndex(CustomItem);
  }
  ApplyZoom(zoom);
  oldZoomIdx = CustomItem;
}

void TMainForm::ActView_PageWidthExecute() {
  FitToView(true);
}

void TMainForm::ActView_PageHeightExecute() {
  FitToView(false);
}

// Clearing both fit marks stops scrollReportResize from fitting again.
void TMainForm::mnuViewNormalClick() {
  mnuViewNormal->setChecked(true);
  Action(TCommand::ActView_PageWidth)->setChecked(false);
  Action(TCommand::ActView_PageHeight)->setChecked(false);
}

// Fits again after a resize only while one of the fit marks is set, and not at all while First is
// set.
void TMainForm::scrollReportResize() {
  if (First) return;
  if (Action(TCommand::ActView_PageWidth)->isChecked())
    FitToView(true);
  else if (Action(TCommand::ActView_PageHeight)->isChecked())
    FitToView(false);
}

void TMainForm::ActView_LabelGridExecute() {
  // The action's own check mark was inverted by the trigger; the model reads it from the link.
  SetChecked(TMainControl::mnuGrid, Action(TCommand::ActView_LabelGrid)->isChecked());
  drReport()->Invalidate();
}

void TMainForm::ActView_DataExecute() {
  // The trigger inverted the check mark; the window follows it.
  const bool shown = Action(TCommand::ActView_Data)->isChecked();
  // The qualified name calls the base class's version directly, whereas the calls below go through
  // the form's own.
  TMainWindowLink::SetChecked(TMainControl::mnuData, shown);
  if (shown) {
    for (TMainControl c : {TMainControl::mnuProperty, TMainControl::mnuClip, TMainControl::mnuSample,
                           TMainControl::btnClip, TMainControl::btnSample})
      SetChecked(c, false);
  }
  if (!FInspector) return;
  if (shown) {
    // An inspector squeezed to 20 or less would be shown as a mere strip, so it gets a usable
    // width first.
    if (FInspector->width() <= 20) FInspector->SetWidth(410);
    FInspector->show();
  } else {
    FInspector->hide();
  }
}

// Connects the view, file and page commands and has to run before any zoom command, because it
// creates mnuViewNormal, which those use without a test.
void TMainForm::ConnectViewAndPages() {
  // Each name must already have an action. The lambda drops the checked argument of triggered,
  // since the handlers take none and read the mark where they need it.
  auto bind = [this](TCommand Name, void (TMainForm::*Handler)(), bool Checkable = false) {
    QAction* a = Action(Name);
    a->setCheckable(Checkable);
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
  };
  bind(TCommand::ActFile_New, &TMainForm::ActFile_NewExecute);
  bind(TCommand::ActFile_Open, &TMainForm::ActFile_OpenExecute);
  bind(TCommand::ActFile_Save, &TMainForm::ActFile_SaveExecute);
  bind(TCommand::ActFile_SaveAs, &TMainForm::ActFile_SaveAsExecute);
  bind(TCommand::ActFile_CloseFile, &TMainForm::ActFile_CloseCommand);
  bind(TCommand::ActFile_Print, &TMainForm::ActFile_PrintExecute);
  bind(TCommand::ActFile_PrintSetup, &TMainForm::ActFile_PrintSetupExecute);
  bind(TCommand::ActFile_Preview, &TMainForm::ActFile_PreviewExecute);
  bind(TCommand::ActFile_Resize, &TMainForm::ActFile_ResizeExecute);
  bind(TCommand::ActView_ZoomIn, &TMainForm::ActView_ZoomInExecute);
  bind(TCommand::ActView_ZoomOut, &TMainForm::ActView_ZoomOutExecute);
  bind(TCommand::ActView_PageWidth, &TMainForm::ActView_PageWidthExecute, true);
  bind(TCommand::ActView_PageHeight, &TMainForm::ActView_PageHeightExecute, true);
  bind(TCommand::ActView_LabelGrid, &TMainForm::ActView_LabelGridExecute, true);
  bind(TCommand::ActView_Data, &TMainForm::ActView_DataExecute, true);
  bind(TCommand::ActView_BPage, &TMainForm::ActView_BPageExecute);
  bind(TCommand::ActView_NPage, &TMainForm::ActView_NPageExecute);
  bind(TCommand::ActPage_Add, &TMainForm::ActPage_AddExecute);
  bind(TCommand::ActPage_Insert, &TMainForm::ActPage_InsertExecute);
  bind(TCommand::ActPage_Delete, &TMainForm::ActPage_DeleteExecute);
  bind(TCommand::ActPage_Rename, &TMainForm::ActPage_RenameExecute);
  bind(TCommand::ActPage_BackColor, &TMainForm::ActPage_BackColorExecute);
  bind(TCommand::ActPage_Portrait, &TMainForm::ActPage_PortraitExecute, true);
  bind(TCommand::ActPage_Landscape, &TMainForm::ActPage_LandscapeExecute, true);
  // Only the mark is set; triggered is not emitted, so the page is not turned.
  Action(TCommand::ActPage_Portrait)->setChecked(true);
  bind(TCommand::ActPage_BackImage, &TMainForm::ActPage_BackImageExecute);
  // This command has no action yet, so it is made here and entered in FActions under its name,
  // disabled to begin with.
  auto* removeBack = new QAction(this);
  removeBack->setObjectName(NameOf(TCommand::pmDelBackImage));
  removeBack->setEnabled(false);
  FActions[removeBack->objectName()] = removeBack;
  connect(removeBack, &QAction::triggered, this, &TMainForm::pmDelBackImageClick);
  // The page menu of the page button.
  pmPage = new QMenu(this);
  pmPage->setObjectName(NameOf(TCommand::pmPage));
  for (TCommand name : {TCommand::ActPage_Add, TCommand::ActPage_Insert, TCommand::ActPage_Delete,
                        TCommand::ActPage_Rename, TCommand::ActPage_BackColor})
    pmPage->addAction(Action(name));
  pmPage->addSeparator();
  pmPage->addAction(Action(TCommand::ActPage_BackImage));
  pmPage->addAction(removeBack);
  pmPage->addSeparator();
  pmPage->addAction(Action(TCommand::ActPage_Portrait));
  pmPage->addAction(Action(TCommand::ActPage_Landscape));
  QAction* popup = Action(TCommand::ActPage_PagePopup);
  popup->setEnabled(true);
  popup->setMenu(pmPage);
  if (auto* b = FindControl<QToolButton>(this, TCommand::btnPage)) {
    b->setMenu(pmPage);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setEnabled(true);
  }
  mnuViewNormal = new QAction(this);
  mnuViewNormal->setObjectName(NameOf(TCommand::mnuViewNormal));
  mnuViewNormal->setCheckable(true);
  mnuViewNormal->setChecked(true);
  connect(mnuViewNormal, &QAction::triggered, this, &TMainForm::mnuViewNormalClick);

  FillZoomBox();
  // activated fires only when the user picks an entry, also when it is the same one again. Setting
  // the entry from code does not run the handler.
  connect(cboReportSize, qOverload<int>(&QComboBox::activated), this, [this] { cboReportSizeChange(); });
  connect(tabPages, &TPageTabBar::currentChanged, this, &TMainForm::tabPagesChange);
  connect(cbMovePage, qOverload<int>(&QComboBox::activated), this, &TMainForm::cbMovePageChange);
  FSurface.Widget->installEventFilter(this);
  scrollReport->viewport()->installEventFilter(this);
}
