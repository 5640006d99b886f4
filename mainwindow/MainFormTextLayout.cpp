// How the text of the selected frames is laid out: the layout method (straight, on an ellipse,
// emphasis dots, fitted to the width), line and character gaps and character scale, breaking at
// spaces or at the frame's width, outline text; the in-place memo sized to its text; a picture
// frame set to its picture's own size.
#include "datawindow/DataWindow.h"
#include "document/Store.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/Commands.h"
#include "mainwindow/Icons.h"
#include "mainwindow/LineGlyphs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/PropertyDisplay.h"
#include "mainwindow/SelectionCommands.h"
#include "platform/Application.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QMenu>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

namespace {

// An entry carries no layout number of its own. CreateTextLayoutCommands takes the number from the
// entry's position in the table, so moving or inserting an entry changes which layout a command
// applies.
struct TLayoutAction {
  const char* Action;
  int Image;
};
// In Tag order: item n of the layout menu is layout n.
const TLayoutAction LayoutActions[] = {
    {NameOf(TCommand::ActEdit_Strait), 193},      {NameOf(TCommand::ActEdit_TopOut), 194},
    {NameOf(TCommand::ActEdit_TopInto), 195},     {NameOf(TCommand::ActEdit_BottonInto), 196},
    {NameOf(TCommand::ActEdit_BottomOut), 197},   {NameOf(TCommand::ActEdit_TopDot), 203},
    {NameOf(TCommand::ActEdit_TopEmptyDot), 204}, {NameOf(TCommand::ActEdit_MidDot), 205},
    {NameOf(TCommand::ActEdit_IntoCompo), 206},   {NameOf(TCommand::ActEdit_FitText), 212}};

} // namespace

// Changes only what the window shows, the remembered tag, the menu marks and the button's icon;
// the frames are changed by ApplyTextMethod. An Image below 0 leaves the icon as it is.
void TMainForm::ShowTextMethod(int Reserve, int Image) {
  btnTextMethodTag = Reserve;
  if (pmTextMethod) {
    const QList<QAction*> items = pmTextMethod->actions();
    // A click toggles only the clicked action, so the mark of the previous layout has to be
    // cleared here. setChecked does not emit triggered, so no layout is applied by moving the
    // marks.
    for (QAction* a : items)
      a->setChecked(false);
    // The position in the menu is taken as the layout number. A number outside the list, such as
    // -1, leaves the menu without a mark.
    if (Reserve >= 0 && Reserve < items.size()) items[Reserve]->setChecked(true);
  }
  // The layout's own glyph where the image list has none.
  if (btnTextMethod && Image >= 0) {
    const QIcon icon = MainImage(Image);
    btnTextMethod->setIcon(icon.isNull() ? TextMethodGlyph(Reserve) : icon);
  }
}

// Without a page or a selected frame nothing happens, not even a repaint. Otherwise the inspector
// is refreshed after the job has run, so that it reads the new layout.
void TMainForm::ApplyTextMethod(int Tag) {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  // The -1 keeps the icon that the menu handler has just set; only the tag and the mark are
  // confirmed, and only if the job reports that it set the layout.
  if (Job.SetTextLayout(Tag)) ShowTextMethod(Tag, -1);
  surface->Invalidate();
  if (FInspector) FInspector->UpdateProperties();
  // The menu took the keyboard away from the sheet; it is given back only where the surface can
  // accept it.
  if (surface->isVisible() && surface->isEnabled()) surface->setFocus();
}

// The gap has two possible targets. While the in-place rich text editor is visible the gap goes
// into its paragraphs and the method ends there; otherwise the job sets it on the selected frames.
void TMainForm::spnGabChange() {
  // An emptied box has no number to apply yet, for instance while a new one is being typed.
  if (!spnGab || spnGab->text().isEmpty()) return;
  TPqReportPmm* surface = Surface(*this);
  if (!surface) return;
  if (TDiagramRTF* rtf = surface->InplaceRTFEditor(); rtf && rtf->isVisible()) {
    // Merging touches only the line height, so alignment and indents of the paragraphs survive. It
    // covers the paragraphs of the editor's selection, or the cursor's own paragraph if nothing is
    // selected. The box allows one decimal, but the editor receives a whole number.
    QTextBlockFormat fmt;
    fmt.setLineHeight(Round(spnGab->value()), QTextBlockFormat::LineDistanceHeight);
    rtf->textCursor().mergeBlockFormat(fmt);
    rtf->setFocus();
    return;
  }
  Job.SetTextSpacing(TLabelJob::TSpacing::Line, spnGab->value());
  if (!IsShowProp && FInspector) FInspector->UpdateProperties();
  surface->Invalidate();
}

// Unlike the line gap, this one goes through the job even while the rich text editor is open.
void TMainForm::spnCGabChange() {
  if (!spnCGab || spnCGab->text().isEmpty()) return;
  TPqReportPmm* surface = Surface(*this);
  if (!surface) return;
  Job.SetTextSpacing(TLabelJob::TSpacing::Char, spnCGab->value());
  if (!IsShowProp && FInspector) FInspector->UpdateProperties();
  surface->Invalidate();
}

// The surface is only tested for here: without one there is nothing to scale. The value is a whole
// number from 20 to 300, the limits set in CreateTextLayoutCommands.
void TMainForm::spnCharScaleChange() {
  if (!spnCharScale || spnCharScale->text().isEmpty()) return;
  if (!Surface(*this)) return;
  Job.SetTextSpacing(TLabelJob::TSpacing::Scale, spnCharScale->value());
  if (!IsShowProp && FInspector) FInspector->UpdateProperties();
}

void TMainForm::ShowSpacing(const TPropertyView& View) {
  // Showing the selection must not write it back: the boxes are quiet while they are filled.
  auto set = [](auto* Box, const auto& Value) {
    // A value that the view leaves unset keeps what its box showed before, and a box not created
    // yet is passed over, so this can be called early.
    if (!Box || !Value) return;
    const QSignalBlocker quiet(Box);
    if (Box->value() != *Value) Box->setValue(*Value);
  };
  set(spnGab, View.LineGap);
  set(spnCGab, View.CharGap);
  set(spnCharScale, View.CharScale);
}

// Kind 0 breaks at spaces, 1 at the frame's width, and any other value means outline text. The
// marks of the actions are settled first, because the job is then told the state they ended in.
void TMainForm::BreakLines(int Kind) {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  QAction* wordwrap = Action(TCommand::ActEdit_Wordwrap);
  QAction* sameText = Action(TCommand::ActEdit_SameText);
  QAction* outline = Action(TCommand::mnuLineText);
  QAction* own = Kind == 0 ? wordwrap : Kind == 1 ? sameText : outline;
  // The actions are checkable, so a click has toggled the mark already; a call from code has not.
  if (!FBreakFromAction) own->setChecked(!own->isChecked());
  // The flag counts for one call only. Left set, it would make the next call from code believe
  // that the mark had been toggled already.
  FBreakFromAction = false;
  const bool checked = own->isChecked();
  // The two ways of breaking are tied unevenly. Turning on breaking at spaces clears the other
  // mark, while turning it off leaves that one alone. Breaking at the width sets wordwrap to its
  // opposite both ways: on unchecks wordwrap, off checks it again.
  if (Kind == 0 && checked) sameText->setChecked(false);
  if (Kind == 1) wordwrap->setChecked(!checked);
  // By now the marks have moved, even when there is no page to apply them to.
  if (!page) return;
  // The last argument is read after the marks were settled, so for Kind 1 it is the opposite of
  // checked.
  Job.BreakLines(Kind == 0   ? TLabelJob::TLineBreak::AtSpaces
                 : Kind == 1 ? TLabelJob::TLineBreak::AtWidth
                             : TLabelJob::TLineBreak::Outline,
                 checked, wordwrap->isChecked());
  page->Invalidate();
  surface->Invalidate();
}

void TMainForm::ActEdit_WordwrapExecute() {
  BreakLines(0);
}

void TMainForm::ActEdit_SameTextExecute() {
  BreakLines(1);
}

void TMainForm::ActEdit_LayTextExecute() {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page) return;
  // The click has toggled the mark before this runs, so it already holds the wanted state and must
  // not be inverted again.
  const bool on = Action(TCommand::ActEdit_LayText)->isChecked();
  Job.SetLayText(on);
  if (FInspector) FInspector->UpdateProperties();
  surface->Invalidate();
}

void TMainForm::mnuLineTextClick() {
  BreakLines(2);
}

// Measures the memo's text in screen pixels, resizes the memo to it, and then gives the frame
// being edited the same size converted back to 100 % scale. Empty text leaves both sizes
// untouched.
void TMainForm::FitInplaceMemo() {
  TPqReportPmm* surface = Surface(*this);
  TDiagramMemo* memo = surface ? surface->InplaceMemoEditor() : nullptr;
  if (!memo) return;
  const QString text = memo->toPlainText();
  if (text.isEmpty()) return;
  const QStringList lines = text.split(QLatin1Char('\n'));
  const QFontMetrics metrics(memo->font());
  int width = 0, lineHeight = 0;
  for (const QString& line : lines) {
    // Three wide letters are measured along with each line, which leaves room to type on before
    // the next fit. It also keeps an empty line from measuring zero.
    width = std::max(width, metrics.horizontalAdvance(line + QStringLiteral("WWW")));
    if (lineHeight == 0) lineHeight = metrics.height();
  }
  const int scale = surface->Document().GetViewScale();
  TPqControl* obj = memo->FDControl;
  const double gab = obj ? obj->TextCells->GetALineGab() : 0;
  // There is one gap fewer than there are lines, so a single line gets none. The gap is converted
  // from millimetres to pixels and then scaled by the zoom: 3 lines with a gap of 2 at 96 pixels
  // per inch give 2 * 2 * 37.8 / 10, rounded to 15, and 30 at 200 %.
  int gap = Round((lines.size() - 1) * gab * (GetScreenPPI() / 2.54) / 10);
  gap = Round(gap * scale / 100.0);
  const int height = int(lines.size()) * lineHeight + gap;
  memo->resize(width, height);
  // The frame keeps its size independent of the zoom: a memo 300 pixels wide at 150 % makes the
  // frame 200 wide. A memo without a frame is only resized itself.
  if (obj) {
    obj->SetWidth(Round(width * 100.0 / scale));
    obj->SetHeight(Round(height * 100.0 / scale));
  }
}

void TMainForm::mnuOriSizeClick() {
  TPqReportPmm* surface = Surface(*this);
  if (!surface) return;
  Job.TakePictureSizes();
  surface->Invalidate();
}

// Returns the action already known by this name, or makes one owned by the window and enters it in
// FActions. Asking twice for a name therefore does not replace an action that menus already hold.
QAction* TMainForm::AddMenuCommand(const QString& Name) {
  if (QAction* a = Action(Name)) return a;
  auto* a = new QAction(this);
  a->setObjectName(Name);
  addAction(a);
  FActions[Name] = a;
  return a;
}

// Has to run before CreateSurfaceMenus, which passes over names that have no action; some commands
// of those menus may first be created here.
void TMainForm::CreateTextLayoutCommands() {
  pmTextMethod = new QMenu(this);
  pmTextMethod->setObjectName(NameOf(TCommand::pmTextMethod));
  // The limit is the length of LayoutActions and has to change together with it.
  for (int tag = 0; tag < 10; ++tag) {
    QAction* a = Action(QString::fromLatin1(LayoutActions[tag].Action));
    if (!a) continue;
    a->setEnabled(true);
    a->setCheckable(true);
    a->setIcon(TextMethodGlyph(tag));
    // Layouts 5 to 8 are added and then hidden rather than skipped. Hidden actions still count in
    // the menu's list, so ShowTextMethod finds layout 9 at position 9.
    pmTextMethod->addAction(a);
    // The emphasis and fitting layouts are left out of the menu.
    if (tag >= 5 && tag <= 8) a->setVisible(false);
    connect(a, &QAction::triggered, this, [this, tag] {
      ShowTextMethod(tag, TextMethodImage(tag, Application.IsEnglish()));
      ApplyTextMethod(tag);
    });
  }
  btnTextMethod = new QToolButton(tbSetupTool);
  btnTextMethod->setObjectName(NameOf(TCommand::btnTextMethod));
  btnTextMethod->setAutoRaise(true);
  btnTextMethod->setIcon(TextMethodGlyph(0));
  btnTextMethod->setMenu(pmTextMethod);
  btnTextMethod->setPopupMode(QToolButton::InstantPopup);
  tbSetupTool->addWidget(btnTextMethod);

  // Spacing: a button naming each box, then the box; all hidden in the first layout.
  auto caption = [this](TCommand Name) {
    auto* b = new QToolButton(tbSetupTool);
    b->setObjectName(QLatin1String(NameOf(Name)));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // In a toolbar the visibility of a widget belongs to the action that addWidget returns; hiding
    // the widget itself would not hold.
    tbSetupTool->addWidget(b)->setVisible(false);
    return b;
  };
  btnGab = caption(TCommand::btnGab);
  spnGab = new QDoubleSpinBox(tbSetupTool);
  spnGab->setObjectName(NameOf(TCommand::spnGab));
  spnGab->setDecimals(1);
  spnGab->setSingleStep(0.2);
  spnGab->setRange(-100, 100);
  tbSetupTool->addWidget(spnGab)->setVisible(false);
  btnCGab = caption(TCommand::btnCGab);
  spnCGab = new QDoubleSpinBox(tbSetupTool);
  spnCGab->setObjectName(NameOf(TCommand::spnCGab));
  spnCGab->setDecimals(1);
  spnCGab->setSingleStep(0.2);
  spnCGab->setRange(-100, 100);
  tbSetupTool->addWidget(spnCGab)->setVisible(false);
  btnCharScale = caption(TCommand::btnCharScale);
  spnCharScale = new QSpinBox(tbSetupTool);
  spnCharScale->setObjectName(NameOf(TCommand::spnCharScale));
  spnCharScale->setRange(20, 300);
  spnCharScale->setValue(100);
  tbSetupTool->addWidget(spnCharScale)->setVisible(false);
  // Connected only after ranges and starting values are set. Otherwise raising the scale box from
  // 0 to its minimum of 20 and then to 100 would already run the handler.
  connect(spnGab, &QDoubleSpinBox::valueChanged, this, &TMainForm::spnGabChange);
  connect(spnCGab, &QDoubleSpinBox::valueChanged, this, &TMainForm::spnCGabChange);
  connect(spnCharScale, &QSpinBox::valueChanged, this, &TMainForm::spnCharScaleChange);

  for (auto [name, handler] :
       {std::pair{NameOf(TCommand::ActEdit_Wordwrap), &TMainForm::ActEdit_WordwrapExecute},
        {NameOf(TCommand::ActEdit_SameText), &TMainForm::ActEdit_SameTextExecute},
        {NameOf(TCommand::mnuLineText), &TMainForm::mnuLineTextClick}}) {
    // The action is made if the window has none by this name yet.
    QAction* a = AddMenuCommand(QString::fromLatin1(name));
    a->setEnabled(true);
    a->setCheckable(true);
    // The flag tells BreakLines that the click has toggled the mark; without it the mark would be
    // toggled back. The handler is captured through an initialiser because a structured binding
    // cannot be captured by its plain name before C++20.
    connect(a, &QAction::triggered, this, [this, handler = handler] {
      FBreakFromAction = true;
      (this->*handler)();
    });
  }
  // This action must exist beforehand, as it is used without a test. It needs no flag, since its
  // handler only reads the mark.
  QAction* layText = Action(TCommand::ActEdit_LayText);
  layText->setCheckable(true);
  connect(layText, &QAction::triggered, this, &TMainForm::ActEdit_LayTextExecute);
  QAction* oriSize = AddMenuCommand(NameOf(TCommand::mnuOriSize));
  oriSize->setEnabled(true);
  connect(oriSize, &QAction::triggered, this, &TMainForm::mnuOriSizeClick);
}

// The menus share the window's own actions, so a mark or an enabled state set on one shows in
// every menu that holds it.
void TMainForm::CreateSurfaceMenus() {
  auto make = [this](TCommand Name, std::initializer_list<const char*> Items) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QLatin1String(NameOf(Name)));
    for (const char* item : Items) {
      if (!*item) {
        menu->addSeparator();
        continue;
      }
      // A name without an action is left out silently, so a command missing from a menu points to
      // the order in which things were created.
      if (QAction* a = Action(QString::fromLatin1(item))) menu->addAction(a);
    }
    return menu;
  };
  pmReport = make(TCommand::pmReport, {NameOf(TCommand::ActEdit_Cut),
                                       NameOf(TCommand::ActEdit_Copy),
                                       NameOf(TCommand::ActEdit_Paste),
                                       NameOf(TCommand::ActEdit_PasteAt),
                                       NameOf(TCommand::ActEdit_Delete),
                                       "",
                                       NameOf(TCommand::ActEdit_BringToFront),
                                       NameOf(TCommand::ActEdit_SendToBack),
                                       "",
                                       NameOf(TCommand::ActEdit_Apply),
                                       "",
                                       NameOf(TCommand::ActEdit_Wordwrap),
                                       NameOf(TCommand::ActEdit_SameText),
                                       NameOf(TCommand::mnuLineText),
                                       NameOf(TCommand::ActEdit_LayText),
                                       NameOf(TCommand::mnuOriSize),
                                       NameOf(TCommand::ActEdit_Image),
                                       "",
                                       NameOf(TCommand::ActGrid_MergeCell),
                                       NameOf(TCommand::ActGrid_UnmergeCell),
                                       NameOf(TCommand::ActGrid_CellProperty),
                                       NameOf(TCommand::ActGrid_DeleteGrid)});
  pmLine =
      make(TCommand::pmLine,
           {NameOf(TCommand::ActEdit_Cut), NameOf(TCommand::ActEdit_Copy), NameOf(TCommand::ActEdit_Paste),
            NameOf(TCommand::ActEdit_Delete), "", NameOf(TCommand::ActEdit_BringToFront),
            NameOf(TCommand::ActEdit_SendToBack), "", NameOf(TCommand::ActEdit_Apply)});
}

// The menu stays owned by the window. The result is null for None and for a menu that has not been
// built, so callers have to test it.
QMenu* TMainForm::SurfaceMenu(TSurfaceMenu Menu) const {
  switch (Menu) {
  case TSurfaceMenu::Page:
    return pmPage;
  case TSurfaceMenu::Report:
    return pmReport;
  case TSurfaceMenu::Line:
    return pmLine;
  case TSurfaceMenu::None:
    break;
  }
  return nullptr;
}
