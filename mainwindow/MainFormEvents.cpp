// What the main window adds to the design surface's own mouse and keyboard handling: arrow keys
// that move and size the selection, Alt+arrow to step between objects, the wheel, the mouse
// position in the status bar, the click that closes the side panels, fitting a box to its label,
// the clipboard band switch and the two table routines that reorder cell painting.
#include "datawindow/DataWindow.h"
#include "document/Document.h"
#include "document/LabelSize.h"
#include "document/ReportServices.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/pages/Page.h"
#include "mainwindow/Commands.h"
#include "mainwindow/EffectPanels.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ShapePalette.h"
#include "mainwindow/SurfaceWiring.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "surface/SurfaceUtils.h"
#include "tables/DrawGrid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

namespace {

// The test relies on the arrow codes being consecutive: left 37, up 38, right 39 and down 40.
bool IsArrow(Word Key) {
  return Key >= VK_LEFT && Key <= VK_DOWN;
}

// Y grows downwards, so up is the negative step. Down is the default branch, so the key must have
// passed IsArrow first; any other key would come out as a step down.
TPoint ArrowStep(Word Key, int Step) {
  switch (Key) {
  case VK_LEFT:
    return TPoint(-Step, 0);
  case VK_RIGHT:
    return TPoint(Step, 0);
  case VK_UP:
    return TPoint(0, -Step);
  default:
    return TPoint(0, Step);
  }
}

// Takes pixels at the design resolution, not screen pixels at the current zoom; MillimetreText
// does the conversion with the same Ppi for all four values.
QString LocationText(int Ppi, double L, double T, double W, double H) {
  const QString values[] = {MillimetreText(L, Ppi), MillimetreText(T, Ppi), MillimetreText(W, Ppi),
                            MillimetreText(H, Ppi)};
  return (Application.IsEnglish() ? QStringLiteral("Position: %1, %2 mm; size: %3 x %4 mm")
                                  : QStringLiteral("개체 위치:(%1, %2); 개체 크기:(%3 x %4)"))
      .arg(values[0], values[1], values[2], values[3]);
}

QString PointText(int Ppi, double X, double Y) {
  return QStringLiteral("(") + MillimetreText(X, Ppi) + QStringLiteral(", ") + MillimetreText(Y, Ppi) +
         QStringLiteral(")");
}

QString MouseHead() {
  return Application.IsEnglish() ? QStringLiteral("Mouse:") : QStringLiteral("마우스 위치:");
}

// The point by which Alt+arrow compares objects: a table's or a frame's top-left, a line's first
// handle. False for kinds that have none.
bool NavigationPoint(TPqControl* Obj, TPoint& P) {
  if (auto* grid = dynamic_cast<TDrawGrid*>(Obj)) {
    P = TPoint(grid->GetLeft(), grid->GetTop());
    return true;
  }
  if (auto* frame = dynamic_cast<TdCustomFrame*>(Obj)) {
    P = TPoint(frame->Left, frame->Top);
    return true;
  }
  // A line without handles has no point to compare, so it falls through to false like an unknown
  // kind.
  if (auto* line = dynamic_cast<TCustomDiagramLine*>(Obj); line && line->Handles->Count() > 0) {
    // Handle positions are fractional; they are rounded so that lines compare with tables and
    // frames in whole pixels.
    const TPointX h = line->Handles->Items(0)->GetOrPoint();
    P = TPoint(Round(h.X), Round(h.Y));
    return true;
  }
  return false;
}

// The scroll box's view reports the mouse between and beside the sheet.
class TScrollBoxWatch : public QObject {
public:
  // The parent owns the filter and deletes it, while the form is held by reference and must
  // outlive it.
  TScrollBoxWatch(TMainForm& Form, QObject* Parent) : QObject(Parent), F(Form) {}
  bool eventFilter(QObject* /*Watched*/, QEvent* Event) override {
    if (Event->type() == QEvent::MouseMove) {
      const QPoint p = static_cast<QMouseEvent*>(Event)->position().toPoint();
      F.scrollReportMouseMove(p.x(), p.y());
    }
    // False lets the event go on to the view; the watcher listens without consuming anything.
    return false;
  }

private:
  TMainForm& F;
};

// The zoom box's list opening.
class TDropDownWatch : public QObject {
public:
  TDropDownWatch(TMainForm& Form, QObject* Parent) : QObject(Parent), F(Form) {}
  bool eventFilter(QObject* /*Watched*/, QEvent* Event) override {
    // The list's view gets a Show event when the box drops down, which serves here as the
    // drop-down notification.
    if (Event->type() == QEvent::Show) F.cboReportSizeDropDown();
    return false;
  }

private:
  TMainForm& F;
};

} // namespace

// Converts at 25.4 mm to the inch and keeps three significant digits, not three decimals. At 96
// pixels per inch, 96 pixels give "25.4" and 1000 give "265"; 4000 pixels, 1058.3 mm, switch to
// exponent form, "1.06E+03", which is where the upper-casing shows.
QString MillimetreText(double Pixels, int PixelsPerInch) {
  return QString::number(Pixels * 25.4 / PixelsPerInch, 'g', 3).toUpper();
}

// Meant to run once per window: a second call would add another set of hidden controls and event
// filters, and would connect the actions again so that each command ran twice.
void TMainForm::ConnectSurfaceEvents() {
  if (TPqReportPmm* s = FSurface.Surface) {
    s->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { drReportKeyDown(Key, Shift); };
    s->OnMouseWheel = [this](TObject*, TShiftState Shift, int WheelDelta, const TPoint&) {
      drReportMouseWheel(Shift, WheelDelta);
    };
    s->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) { drReportMouseDown(X, Y); };
    s->OnMouseMove = [this](TObject*, TShiftState Shift, int X, int Y) { drReportMouseMove(Shift, X, Y); };
    s->OnClick = [this](TObject*) { drReportClick(); };
  }
  // Buttons in table cells can be clicked on either document, so both get the same handler; one
  // that does not exist is skipped.
  for (TPqCustomReportPmm* d : {drReport(), VirtualReport()})
    if (d)
      d->OnButtonClick = [this](TObject*, TObject* Obj, TPqSelectedObjectType Type) {
        drReportButtonClick(Obj, int(Type));
      };
  // The point capture of the hidden pointing button writes here; nothing shows them.
  auto* points = new QListWidget(this);
  points->setObjectName(NameOf(TCommand::ListBox1));
  points->hide();
  // The starting texts are the array name and the next index for drReportClick, so its first
  // captured line begins "P[0]:= PP(".
  for (auto [name, text] : {std::pair{NameOf(TCommand::Edit1), "P"}, {NameOf(TCommand::Edit2), "0"}}) {
    auto* edit = new QLineEdit(QString::fromLatin1(text), this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->hide();
  }
  // Without tracking, Qt sends move events only while a button is held, and the status bar would
  // not follow a free mouse.
  scrollReport->viewport()->setMouseTracking(true);
  scrollReport->viewport()->installEventFilter(new TScrollBoxWatch(*this, scrollReport));
  cboReportSize->view()->installEventFilter(new TDropDownWatch(*this, cboReportSize));
  auto bind = [this](TCommand Name, void (TMainForm::*Handler)()) {
    QAction* a = Action(Name);
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
  };
  bind(TCommand::ActEdit_FullLabel, &TMainForm::ActEdit_FullLabelExecute);
  // A checkable action flips its state before it emits triggered, so ActView_ClipExecute reads the
  // new state, not the old one.
  Action(TCommand::ActView_Clip)->setCheckable(true);
  bind(TCommand::ActView_Clip, &TMainForm::ActView_ClipExecute);
}

// ---- keys ----

void TMainForm::drReportKeyDown(Word& Key, TShiftState Shift) {
  // Drops the other bits, such as held mouse buttons, so that the comparisons below can test for
  // exact key combinations.
  const TShiftState keys = Shift & (ssShift | ssAlt | ssCtrl);
  if (Key == VK_DELETE && keys == 0) {
    FSurfaceLink->DeleteSelection();
    return;
  }
  TPqPage* page = drReport() ? drReport()->GetSelectedPage() : nullptr;
  if (!page) return;
  // With nothing selected there is no object to step from, so Alt+arrow goes on to
  // MoveSelectionByKey, where Alt counts as Other.
  if (keys == ssAlt && IsArrow(Key) && page->SelectedCount() > 0) {
    NavigateByKey(Key);
    return;
  }
  MoveSelectionByKey(Key, keys);
}

void TMainForm::MoveSelectionByKey(Word Key, TShiftState Keys) {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page) return;
  using TMods = TLabelJob::TKeyMods;
  // The combinations are matched exactly: anything that includes Alt, even together with Ctrl or
  // Shift, becomes Other.
  const TMods mods = Keys == 0                    ? TMods::None
                     : Keys == ssCtrl             ? TMods::Ctrl
                     : Keys == ssShift            ? TMods::Shift
                     : Keys == (ssCtrl | ssShift) ? TMods::CtrlShift
                                                  : TMods::Other;
  // Keys other than arrows still reach the job, with a zero step, so that Enter can be handled
  // there through its own flag.
  const TPoint d = IsArrow(Key) ? ArrowStep(Key, 1) : TPoint(0, 0);
  const bool enter = Key == VK_RETURN;
  // Enter also opens the box's editor; the data panel is only refreshed when it is up.
  if (enter && DBPanel && mods != TMods::Shift && page->SelectedCount() > 0) UpdateDBPanel();
  // An empty result means there is no place to report; the status text and the repaint are then
  // skipped.
  if (const auto place = Job.NudgeSelection(d.X, d.Y, mods, enter)) {
    const int ppi = surface->Document().DesignPixelsPerInch();
    SetStatusText(2, LocationText(ppi, place->Left, place->Top, place->Width, place->Height));
    surface->Invalidate();
  }
}

void TMainForm::NavigateByKey(Word Key) {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  TPoint ref;
  // The first selected object is the starting point, even in a multiple selection. If it has no
  // navigation point, the key does nothing.
  if (!NavigationPoint(page->GetSelectedObject(0), ref)) return;
  const bool horizontal = Key == VK_LEFT || Key == VK_RIGHT;
  const bool ahead = Key == VK_RIGHT || Key == VK_DOWN;
  // Only the distance along the arrow counts; the first in drawing order wins a tie.
  int best = 50000;
  TPqControl* found = nullptr;
  for (int i = 0; i < page->Count(); ++i) {
    TPoint p;
    if (!NavigationPoint(page->GetObj(i), p)) continue;
    const int along = horizontal ? p.X - ref.X : p.Y - ref.Y;
    // The sign is turned so that objects lying in the arrow's direction are positive. From X 100
    // with the left arrow, an object at 40 gives 60 and qualifies, while one at 130 gives -30 and
    // is passed over.
    const int diff = ahead ? along : -along;
    // The lower limit of 1 leaves out the starting object itself and anything level with it along
    // the arrow; without it the search would find the object it started from.
    if (diff >= 1 && diff < best) {
      best = diff;
      found = page->GetObj(i);
    }
  }
  // Leaving before the selection is cleared keeps the present selection when nothing lies that
  // way.
  if (!found) return;
  surface->UnselectAll();
  page->ClearSelecteds();
  found->SetSelected(true);
  surface->Invalidate();
}

// ---- mouse ----

void TMainForm::drReportMouseWheel(TShiftState /*Shift*/, int WheelDelta) {
  QScrollBar* bar = scrollReport->verticalScrollBar();
  // Each event moves a fixed 16 units whatever the size of the delta, and the scroll bar itself
  // holds the value within its range.
  bar->setValue(bar->value() + (WheelDelta > 0 ? -16 : 16));
}

void TMainForm::drReportMouseDown(int X, int Y) {
  FMouseDown = true;
  // Kept in surface pixels at the current zoom; drReportMouseMove and drReportClick convert it to
  // 100% when they use it.
  FMDXY = TPoint(X, Y);
  // The shadow and 3D panels float over the page until it is clicked.
  for (TEffectPanel* panel : findChildren<TEffectPanel*>(QString(), Qt::FindDirectChildrenOnly))
    panel->hide();
}

void TMainForm::drReportMouseMove(TShiftState Shift, int X, int Y) {
  if (pnlShape) pnlShape->worktmrpnlShape = false;
  const double zoom = drReport() ? drReport()->GetViewScale() : 100;
  // The view scale is a percentage: at 200, pixel 300 on the surface is 150 on the sheet. Without
  // this the millimetres would change with the zoom.
  auto at100 = [zoom](int V) { return V * 100.0 / zoom; };
  const int ppi = drReport() ? drReport()->DesignPixelsPerInch() : GetScreenPPI();
  // A drag shows start, current point and extent. At 96 pixels per inch and 100%, dragging from
  // (96, 96) to (192, 48) reads "(25.4, 25.4) -> (50.8, 12.7) = (25.4, 12.7)"; the extent is
  // absolute, so the direction does not matter.
  if (FMouseDown && (Shift & ssLeft)) {
    SetStatusText(1, MouseHead() + PointText(ppi, at100(FMDXY.X), at100(FMDXY.Y)) + QStringLiteral(" -> ") +
                         PointText(ppi, at100(X), at100(Y)) + QStringLiteral(" = ") +
                         PointText(ppi, at100(std::abs(X - FMDXY.X)), at100(std::abs(Y - FMDXY.Y))));
  } else {
    SetStatusText(1, MouseHead() + PointText(ppi, at100(X), at100(Y)));
  }
}

void TMainForm::scrollReportMouseMove(int X, int Y) {
  if (pnlShape) pnlShape->worktmrpnlShape = false;
  const QPoint sheet = FSurface.Widget->pos();
  const int ppi = drReport() ? drReport()->DesignPixelsPerInch() : GetScreenPPI();
  // Taking off the sheet's position makes its corner the origin, so points left of it or above it
  // read as negative.
  SetStatusText(1, MouseHead() + PointText(ppi, X - sheet.x(), Y - sheet.y()));
}

void TMainForm::cboReportSizeDropDown() {
  ShowExplain(-1, false);
}

void TMainForm::drReportClick() {
  if (!FSurface.Widget || !FSurface.Widget->isVisible()) return;
  // The click ends after the surface has handled the release, which may have opened the text
  // editor of a box just drawn: the keys stay with that editor.
  if (!FSurface.Widget->isAncestorOf(QApplication::focusWidget())) FSurface.Widget->setFocus();
  // The panels close on every click that gets this far, before the test for point capture below.
  HideAlignPanel();
  SetVisible(TMainControl::DBPanel, false);
  TPqPage* page = drReport()->GetSelectedPage();
  // A point is captured only while pointing is on and exactly one frame is selected.
  if (!Pointing || !page || page->SelectedCount() != 1 ||
      !dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(0)))
    return;
  auto* list = FindControl<QListWidget>(this, TCommand::ListBox1);
  auto* name = FindControl<QLineEdit>(this, TCommand::Edit1);
  auto* counter = FindControl<QLineEdit>(this, TCommand::Edit2);
  if (!list || !name || !counter) return;
  const double zoom = drReport()->GetViewScale();
  // The point recorded is where the button went down, not where it was released, brought back to
  // 100% zoom.
  const int x = Round(FMDXY.X * 100.0 / zoom), y = Round(FMDXY.Y * 100.0 / zoom);
  const QString n = counter->text().trimmed();
  QString number = n;
  // An empty counter numbers the entry by the lines already in the list. Otherwise the present
  // number is used and the counter then moves on: "4" writes P[4] and leaves "5".
  if (n.isEmpty()) {
    number = QString::number(list->count());
  } else {
    counter->setText(QString::number(n.toInt() + 1));
  }
  list->addItem(name->text() + QStringLiteral("[") + number + QStringLiteral("]:= PP(") + QString::number(x) +
                QStringLiteral(", ") + QString::number(y) + QStringLiteral(");"));
}

void TMainForm::drReportButtonClick(TObject* ASelectedObj, int AObjType) {
  auto* cell = dynamic_cast<TDrawGridCell*>(ASelectedObj);
  // The type code and the object must agree; a null or foreign object leaves the cast null and
  // ends here.
  if (AObjType != psotDrawGridCell || !cell || cell->CellType != pgctButton) return;
  MessageBox(Tr("확인 버튼을 누르세요!", "Press the OK button!"), Application.Title, MB_OK);
}

// ---- commands ----

void TMainForm::ActView_ClipExecute() {
  QAction* clip = Action(TCommand::ActView_Clip);
  const bool checked = clip->isChecked();
  SetChecked(TMainControl::btnClip, checked);
  if (checked) {
    // Switching the clipboard band on clears the other switches; switching it off leaves them
    // alone.
    for (TMainControl c :
         {TMainControl::mnuProperty, TMainControl::mnuSample, TMainControl::mnuData, TMainControl::btnSample})
      SetChecked(c, false);
    if (FInspector) {
      // A panel collapsed to zero width is widened before it is shown; the resize after show sets
      // 220 in every case.
      if (FInspector->width() == 0) FInspector->resize(220, FInspector->height());
      FInspector->show();
      FInspector->resize(220, FInspector->height());
    }
  } else if (FInspector) {
    FInspector->hide();
  }
}

// Returns the bleed in design pixels, or 0 when there is no page, no stock code or no match in the
// settings.
int TMainForm::FullLabelBleed() const {
  TPqPage* page = drReport() ? drReport()->GetSelectedPage() : nullptr;
  if (!page) return 0;
  // The stock's code is kept by the first page.
  QString code = page->LabelCodeNumber;
  if (code.isEmpty() && drReport()->GetPages()->Count() > 0)
    code = drReport()->GetPages()->GetPage(0)->LabelCodeNumber;
  // This check must come before the lookup: contains() is true for an empty string, so a page
  // without a code would get the bleed.
  if (code.isEmpty()) return 0;
  const QString images =
      ReadIni(QStringLiteral("Label"), QStringLiteral("LabelLock"), QStringLiteral("ImageLabel"));
  // The bleed is 1.6 mm: at 96 pixels per inch, 96 / 25.4 * 1.6 is 6.05, rounded to 6 pixels.
  return images.contains(code) ? Round(drReport()->DesignPixelsPerInch() / 25.4 * 1.6) : 0;
}

void TMainForm::ActEdit_FullLabelExecute() {
  TPqReportPmm* surface = Surface(*this);
  if (!surface) return;
  // The bleed is worked out afresh on each run, since it depends on the selected page's stock; 0
  // fits without any.
  Job.FitSelectionToLabelsCentred(FullLabelBleed());
  surface->Invalidate();
}

// A null table counts as having no cells, so callers need not test for it first.
int TMainForm::GridCellCount(TDrawGrid* Table) {
  return Table ? Table->CellCount() : 0;
}

void TMainForm::RaiseSelectedCells(TDrawGrid* Table, int N) {
  if (Table) Table->BringSelectedCellsToTop(N);
}
