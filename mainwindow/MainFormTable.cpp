// Table commands and the line settings of the tool bars: cell borders, line width, line style and
// the background gradient (which also set the border and fill of frames and the pen of lines),
// equal row heights and cell widths, the cell property dialog and the tables' line tool.
#include "document/Store.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/pages/Page.h"
#include "mainwindow/ColorButton.h"
#include "mainwindow/Commands.h"
#include "mainwindow/Icons.h"
#include "mainwindow/LineGlyphs.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "surface/SurfaceUtils.h"
#include "tables/CellSetup.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <map>

// Tenths is the width in tenths of a millimetre, so 4 stands for 0.4 mm. LineWidthPixels uses a
// Tag as an index into this list, so each Tag must equal its entry's position; a width inserted in
// the middle means renumbering the Tags after it.
const std::vector<TLineMenuItem>& LineWidthItems() {
  // "3 mm" draws three millimetres like its caption says.
  static const std::vector<TLineMenuItem> items = {
      {NameOf(TCommand::ActGrid_LW01), 0, 75, 1},  {NameOf(TCommand::ActGrid_LW02), 1, 76, 2},
      {NameOf(TCommand::ActGrid_LW04), 2, 77, 4},  {NameOf(TCommand::ActGrid_LW06), 3, 78, 6},
      {NameOf(TCommand::ActGrid_LW08), 4, 79, 8},  {NameOf(TCommand::ActGrid_LW10), 5, 80, 10},
      {NameOf(TCommand::ActGrid_LW20), 6, 81, 20}, {NameOf(TCommand::ActGrid_LW30), 7, 82, 30},
      {NameOf(TCommand::ActGrid_LW40), 8, 83, 40}, {NameOf(TCommand::ActGrid_LW50), 9, 84, 50}};
  return items;
}

// Tag and menu position differ here: "None" is first with Tag 5, and solid is second with Tag 0.
// From Tag 6 on they agree. Code that picks a menu entry by position must not pass the Tag of one
// of the first six.
const std::vector<TLineMenuItem>& LineStyleItems() {
  // "None" heads the menu; the Tag is the frame style.
  static const std::vector<TLineMenuItem> items = {
      {NameOf(TCommand::ActGrid_LSNull), 5, 96, 0},    {NameOf(TCommand::ActGrid_LSSolid), 0, 86, 0},
      {NameOf(TCommand::ActGrid_LSDash), 1, 87, 0},    {NameOf(TCommand::ActGrid_LSDot), 2, 88, 0},
      {NameOf(TCommand::ActGrid_LSDashDot), 3, 89, 0}, {NameOf(TCommand::ActGrid_LSDashDotDot), 4, 90, 0},
      {NameOf(TCommand::ActGrid_LS6), 6, 91, 0},       {NameOf(TCommand::ActGrid_LS7), 7, 92, 0},
      {NameOf(TCommand::ActGrid_LS8), 8, 93, 0},       {NameOf(TCommand::ActGrid_LS9), 9, 94, 0}};
  return items;
}

// The Tags run from 0 to 24 in menu order. ApplyGradient depends on that, because it uses the Tag
// as an index into the menu's actions to set the check mark.
const std::vector<TLineMenuItem>& GradientItems() {
  static const std::vector<TLineMenuItem> items = {
      {NameOf(TCommand::ActGrid_LG0), 0, 96, 0},    {NameOf(TCommand::ActGrid_LG1), 1, 97, 0},
      {NameOf(TCommand::ActGrid_LG21), 2, 175, 0},  {NameOf(TCommand::ActGrid_LG2), 3, 98, 0},
      {NameOf(TCommand::ActGrid_LG22), 4, 176, 0},  {NameOf(TCommand::ActGrid_LG3), 5, 99, 0},
      {NameOf(TCommand::ActGrid_LG23), 6, 177, 0},  {NameOf(TCommand::ActGrid_LG4), 7, 100, 0},
      {NameOf(TCommand::ActGrid_LG24), 8, 178, 0},  {NameOf(TCommand::ActGrid_LG5), 9, 101, 0},
      {NameOf(TCommand::ActGrid_LG25), 10, 179, 0}, {NameOf(TCommand::ActGrid_LG6), 11, 102, 0},
      {NameOf(TCommand::ActGrid_LG26), 12, 180, 0}, {NameOf(TCommand::ActGrid_LG7), 13, 103, 0},
      {NameOf(TCommand::ActGrid_LG27), 14, 181, 0}, {NameOf(TCommand::ActGrid_LG8), 15, 104, 0},
      {NameOf(TCommand::ActGrid_LG28), 16, 182, 0}, {NameOf(TCommand::ActGrid_LG9), 17, 105, 0},
      {NameOf(TCommand::ActGrid_LG29), 18, 183, 0}, {NameOf(TCommand::ActGrid_LG10), 19, 168, 0},
      {NameOf(TCommand::ActGrid_LG30), 20, 184, 0}, {NameOf(TCommand::ActGrid_LG11), 21, 106, 0},
      {NameOf(TCommand::ActGrid_LG31), 22, 185, 0}, {NameOf(TCommand::ActGrid_LG12), 23, 107, 0},
      {NameOf(TCommand::ActGrid_LG32), 24, 186, 0}};
  return items;
}

// A Tag outside the list is clamped to its first or last width. The value p is in tenths of a
// pixel: for 1 mm at 96 dpi, 10 / 25.4 * 96 is 37.8, rounded to 38, and 3.8 then becomes 4 pixels.
// The thinnest width gives p = 4, or 0.4 pixel, and is raised to 1 so that the line does not
// vanish.
int TMainForm::LineWidthPixels(int Tag, int Dpi) {
  const auto& items = LineWidthItems();
  const int tenths = items[std::clamp(Tag, 0, int(items.size()) - 1)].Tenths;
  const int p = Round(tenths / 25.4 * Dpi);
  return Round(std::max(p / 10.0, 1.0));
}

// Item is a position in the menu, not a Tag, and one out of range leaves the button as it was.
// Setting the check from code does not emit triggered, so the button changes its icon and tooltip
// without applying anything to the selection.
void TMainForm::ShowMenuItemOnButton(QToolButton* Button, QMenu* Menu, int Item) {
  if (!Button || !Menu) return;
  const QList<QAction*> items = Menu->actions();
  if (Item < 0 || Item >= items.size()) return;
  QAction* a = items[Item];
  a->setChecked(true);
  Button->setIcon(a->icon());
  Button->setToolTip(a->text());
}

// Runs each time one of the drop-down menus is about to open. An empty menu has to return early,
// because front() on an empty list is undefined.
void TMainForm::CheckFirstWhenNoneChecked(QMenu* Menu) {
  const QList<QAction*> items = Menu->actions();
  if (items.isEmpty()) return;
  if (std::none_of(items.begin(), items.end(), [](QAction* a) { return a->isChecked(); }))
    items.front()->setChecked(true);
}

// Parts is a set of bits: 1 left, 2 top, 4 right, 8 bottom, 16 and 32 the inner lines, 64 and 128
// the diagonals. Switch says whether those parts go on or off. The border check marks are
// refreshed after the job has changed the cells, so that they show the new state.
void TMainForm::SetCellFrames(int Parts, bool Switch) {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page) return;
  Job.SetCellSides(Parts, Switch);
  UpdateGridFrameActions(drReport());
}

// Both the Tag and its width in pixels at the screen's resolution go to the job. With no page or
// nothing selected the call does nothing, but btnLWTag keeps the choice for the next press of the
// button.
void TMainForm::ApplyLineWidth() {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  Job.SetLineWidth(btnLWTag, LineWidthPixels(btnLWTag, GetScreenPPI()));
  surface->Invalidate();
}

void TMainForm::ApplyLineStyle() {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  Job.SetLineStyle(btnLSTag);
  surface->Invalidate();
}

// Toggle is false when a direction is picked or the gradient button is pressed, and true for the
// insert command. The check mark is moved before the selection is looked at, so the menu shows the
// chosen direction even when there is nothing to fill.
void TMainForm::ApplyGradient(bool Toggle) {
  const int tag = btnGradeTag;
  if (pmGDirection) {
    const QList<QAction*> items = pmGDirection->actions();
    // The gradient menu has no exclusive action group, so the old check mark has to be cleared by
    // hand.
    for (QAction* a : items)
      a->setChecked(false);
    if (tag >= 0 && tag < items.size()) items[tag]->setChecked(true);
  }
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  // White stands in for a colour whose button does not exist.
  const TColor s = btnSColor ? btnSColor->Color() : TColor(0xFFFFFF);
  const TColor e = btnEColor ? btnEColor->Color() : TColor(0xFFFFFF);
  // An empty result leaves the command's image alone; otherwise the image follows the state that
  // the job reports, not the Toggle argument.
  if (const std::optional<bool> on = Job.SetGradient(s, e, tag, Toggle, TextMode()))
    SetCommandImage(TCommand::ActInsert_insGradient, *on ? 166 : 113);
  surface->Invalidate();
}

void TMainForm::ActGrid_AvgRowExecute() {
  Job.EvenRowHeights();
}

void TMainForm::ActGrid_AvgColExecute() {
  Job.EvenColumnWidths();
}

bool TMainForm::ShowDrawGridCellSetup(TDrawGrid& Grid) {
  return ShowCellSetup(this, &Grid, font());
}

void TMainForm::ActGrid_CellPropertyExecute() {
  ShowExplain(-1, false);
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page) return;
  // The cast result is stored on each pass and the loop stops at the first table. If the selection
  // holds none, the last failed cast leaves grid null and the command ends.
  TDrawGrid* grid = nullptr;
  for (TPqControl* obj : SelectedObjects(page))
    if ((grid = dynamic_cast<TDrawGrid*>(obj))) break;
  if (!grid) return;
  // The dialog's OK has already moved the edited cells to the top of the painting order, in the
  // same undo step as their new settings; Cancel leaves them where they were.
  if (ShowDrawGridCellSetup(*grid)) grid->Invalidate();
}

// Goes through all objects of the page, not just the selected ones, so its tables share one tool.
// Tables that already have the tool are skipped and not repainted.
void TMainForm::ApplyDrawGridTool(int Tool) {
  if (!ButtonDown(TCommand::btnOn))
    if (auto* b = FindControl<QToolButton>(this, TCommand::btnSelectShape))
      b->setIcon(ButtonImage(b->objectName()));
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page) return;
  for (int i = 0; i < page->Count(); ++i)
    if (auto* grid = dynamic_cast<TDrawGrid*>(page->GetObj(i)); grid && grid->DrawGridTool != Tool) {
      grid->DrawGridTool = TPqReportDrawGridTool(Tool);
      // Whatever the left tool showed over the table goes with it.
      grid->Invalidate();
    }
}

// Builds the menus first, then the buttons that carry them, then the connections. The order
// matters: dropButton takes a finished menu, and the handlers use the buttons' pointers and the
// icons that makeMenu gave to the actions.
void TMainForm::CreateTableCommands() {
  // The border check marks read the selected cells through the surface's hook.
  GridSelectedCellFrames = [](TPqControl* Table) {
    std::vector<TGridCellFrame> frames;
    // An object that is not a table yields an empty list, the same as a table with no selected
    // cells.
    auto* grid = dynamic_cast<TDrawGrid*>(Table);
    if (!grid) return frames;
    for (TDrawGridCell* c : SelectedCells(*grid))
      frames.push_back({c->GetRow(), c->GetCol(), c->FrameIsL, c->FrameIsT, c->FrameIsR, c->FrameIsB,
                        c->DiagonalLeft, c->DiagonalRight});
    return frames;
  };
  // The menu is recognised by comparing the text of its name, and any name but the two tested gets
  // gradient glyphs. Width glyphs are drawn for a fixed 96 dpi, whereas ApplyLineWidth uses the
  // screen's own resolution.
  auto glyphOf = [](const char* Menu, const TLineMenuItem& Item) {
    if (qstrcmp(Menu, NameOf(TCommand::pmLWPopup)) == 0) return LineWidthGlyph(LineWidthPixels(Item.Tag, 96));
    if (qstrcmp(Menu, NameOf(TCommand::pmLSPopup)) == 0) return LineStyleGlyph(Item.Tag);
    return GradientGlyph(Item.Tag);
  };
  auto makeMenu = [this, glyphOf](const char* Name, const std::vector<TLineMenuItem>& Items, bool Exclusive) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(Name));
    // The group belongs to the menu and is deleted with it. In an exclusive group, checking one
    // action unchecks the others, which the width and style menus rely on.
    auto* group = Exclusive ? new QActionGroup(menu) : nullptr;
    for (const TLineMenuItem& item : Items) {
      QAction* a = Action(QString::fromLatin1(item.Action));
      // An entry without an action is left out, which moves the later entries up by one position
      // in the menu.
      if (!a) continue;
      a->setEnabled(true);
      a->setCheckable(true);
      a->setIcon(glyphOf(Name, item));
      if (group) group->addAction(a);
      menu->addAction(a);
    }
    return menu;
  };
  pmLWPopup = makeMenu(NameOf(TCommand::pmLWPopup), LineWidthItems(), true);
  pmLSPopup = makeMenu(NameOf(TCommand::pmLSPopup), LineStyleItems(), true);
  pmGDirection = makeMenu(NameOf(TCommand::pmGDirection), GradientItems(), false);
  for (QMenu* m : {pmLWPopup, pmLSPopup, pmGDirection})
    connect(m, &QMenu::aboutToShow, this, [this, m] { CheckFirstWhenNoneChecked(m); });

  auto dropButton = [this](QToolBar* Bar, const char* Name, const char* ActionName, const QIcon& Icon,
                           QMenu* Menu) {
    auto* b = new QToolButton(Bar);
    b->setObjectName(QString::fromLatin1(Name));
    b->setAutoRaise(true);
    b->setIcon(Icon);
    if (Menu) {
      b->setMenu(Menu);
      // In this mode the arrow opens the menu while the face of the button runs its own action, so
      // a click on the face can repeat the last choice.
      b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    if (QAction* a = Action(QString::fromLatin1(ActionName))) {
      a->setEnabled(true);
      BindButton(b, a);
    }
    Bar->addWidget(b);
    return b;
  };
  btnLS = dropButton(tbProperty, NameOf(TCommand::btnLS), NameOf(TCommand::ActGrid_LS), LineStyleGlyph(0),
                     pmLSPopup);
  btnLW = dropButton(tbProperty, NameOf(TCommand::btnLW), NameOf(TCommand::ActGrid_LW), LineWidthGlyph(1),
                     pmLWPopup);
  btnGrade = dropButton(tbProperty, NameOf(TCommand::btnGrade), NameOf(TCommand::ActGrid_LG),
                        GradientGlyph(1), pmGDirection);

  // The handler stores the Tag before applying, because ApplyLineWidth reads it from btnLWTag. The
  // item is captured by copy, so the handler does not depend on the loop variable. Styles and
  // gradients below work the same way.
  for (const TLineMenuItem& item : LineWidthItems())
    connect(Action(QString::fromLatin1(item.Action)), &QAction::triggered, this, [this, item] {
      btnLWTag = item.Tag;
      btnLW->setIcon(Action(QString::fromLatin1(item.Action))->icon());
      ApplyLineWidth();
    });
  for (const TLineMenuItem& item : LineStyleItems())
    connect(Action(QString::fromLatin1(item.Action)), &QAction::triggered, this, [this, item] {
      btnLSTag = item.Tag;
      btnLS->setIcon(Action(QString::fromLatin1(item.Action))->icon());
      ApplyLineStyle();
    });
  for (const TLineMenuItem& item : GradientItems())
    connect(Action(QString::fromLatin1(item.Action)), &QAction::triggered, this, [this, item] {
      btnGradeTag = item.Tag;
      btnGrade->setIcon(Action(QString::fromLatin1(item.Action))->icon());
      ApplyGradient(false);
    });
  // These are the actions on the button faces. They apply the stored Tag again without changing
  // it.
  connect(Action(TCommand::ActGrid_LW), &QAction::triggered, this, &TMainForm::ApplyLineWidth);
  connect(Action(TCommand::ActGrid_LS), &QAction::triggered, this, &TMainForm::ApplyLineStyle);
  connect(Action(TCommand::ActGrid_LG), &QAction::triggered, this, [this] { ApplyGradient(false); });
  if (QAction* a = Action(TCommand::ActInsert_insGradient)) {
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this] { ApplyGradient(true); });
  }

  // Borders: the set of frame parts each action passes, and whether its checked state is the
  // switch (the two "all" actions switch on their own rule).
  struct TBorder {
    const char* Action;
    int Image;
    int Parts;
  };
  // Parts adds up the bits of the single borders: the outer frame is 1 + 2 + 4 + 8 = 15, the cross
  // is 16 + 32 = 48, and all borders together are 63. The diagonals, 64 and 128, are not part of
  // "all".
  const TBorder borders[] = {
      {NameOf(TCommand::ActFrame_AllFrame), 33, 63},   {NameOf(TCommand::ActFrame_AllNull), 34, 0},
      {NameOf(TCommand::ActFrame_Outer), 35, 15},      {NameOf(TCommand::ActFrame_Cross), 36, 48},
      {NameOf(TCommand::ActFrame_Left), 37, 1},        {NameOf(TCommand::ActFrame_HorzCenter), 38, 32},
      {NameOf(TCommand::ActFrame_Right), 39, 4},       {NameOf(TCommand::ActFrame_Top), 40, 2},
      {NameOf(TCommand::ActFrame_VertCenter), 41, 16}, {NameOf(TCommand::ActFrame_Bottom), 42, 8},
      {NameOf(TCommand::ActFrame_ToLeftTop), 43, 64},  {NameOf(TCommand::ActFrame_ToRightTop), 44, 128}};
  pmFramePopup = new QMenu(this);
  pmFramePopup->setObjectName(NameOf(TCommand::pmFramePopup));
  for (const TBorder& b : borders) {
    QAction* a = Action(QString::fromLatin1(b.Action));
    if (!a) continue;
    a->setEnabled(true);
    a->setCheckable(true);
    a->setIcon(BorderGlyph(b.Parts, b.Parts == 0));
    pmFramePopup->addAction(a);
    const QString name = a->objectName();
    // The two "all" actions pass the full result and leave Switch true: unchecking AllFrame sends
    // 0, and unchecking AllNull sends 63. The others send their own bits with the checked state as
    // the switch, so unchecking Left sends 1 and false. Name and parts are copied because the
    // borders array is gone when the handler runs.
    connect(a, &QAction::triggered, this, [this, name, parts = b.Parts](bool Checked) {
      if (name == QLatin1String(NameOf(TCommand::ActFrame_AllFrame)))
        SetCellFrames(Checked ? 63 : 0, true);
      else if (name == QLatin1String(NameOf(TCommand::ActFrame_AllNull)))
        SetCellFrames(Checked ? 0 : 63, true);
      else
        SetCellFrames(parts, Checked);
    });
  }
  btnGridFrame = dropButton(tbGridTool, NameOf(TCommand::btnGridFrame), NameOf(TCommand::ActFrame_FramePopup),
                            BorderGlyph(63), pmFramePopup);
  // The face of this button has no border of its own to apply, so pressing it opens the menu, just
  // as the arrow does.
  connect(Action(TCommand::ActFrame_FramePopup), &QAction::triggered, this,
          [this] { btnGridFrame->showMenu(); });
  // Equal widths: the inner vertical lines evenly apart; equal heights: the inner horizontal ones.
  for (auto [name, parts] :
       {std::pair{NameOf(TCommand::ActGrid_AvgCol), 15 | 32}, {NameOf(TCommand::ActGrid_AvgRow), 15 | 16}})
    if (QAction* a = Action(QString::fromLatin1(name))) a->setIcon(BorderGlyph(parts));
  // These two buttons get no menu and are plain push buttons. The glyph 15 | 32 = 47 shows the
  // outer frame with one set of inner lines, and 15 | 16 = 31 shows it with the other.
  dropButton(tbGridTool, NameOf(TCommand::btnCellEWidth), NameOf(TCommand::ActGrid_AvgCol),
             BorderGlyph(15 | 32), nullptr);
  dropButton(tbGridTool, NameOf(TCommand::btnCellEHeight), NameOf(TCommand::ActGrid_AvgRow),
             BorderGlyph(15 | 16), nullptr);
  connect(Action(TCommand::ActGrid_AvgRow), &QAction::triggered, this, &TMainForm::ActGrid_AvgRowExecute);
  connect(Action(TCommand::ActGrid_AvgCol), &QAction::triggered, this, &TMainForm::ActGrid_AvgColExecute);
  if (QAction* a = Action(TCommand::ActGrid_CellProperty)) {
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, &TMainForm::ActGrid_CellPropertyExecute);
  }
}
