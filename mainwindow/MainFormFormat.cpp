// Text, font and colour commands of the formatting tool bars, and the arrangement commands of the
// left panel (rotation, transparency, position lock). A handler reads its control and hands the
// value to one label job operation, which makes the command one undo step over the selection and
// its linked copies; an open text editor takes the command itself.
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/EditScope.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/pages/Page.h"
#include "job/LinkedCopies.h"
#include "mainwindow/ColorButton.h"
#include "mainwindow/Commands.h"
#include "mainwindow/EffectPanels.h"
#include "mainwindow/Icons.h"
#include "mainwindow/LineGlyphs.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "platform/RichText.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

// H is 0 for left, 2 for centre, 1 for right and 3 for same, the numbers CreateFormatCommands ties
// to its commands; V is 0, 1 or 2 from top to bottom. A visible text editor takes only H and ends
// the call, so V and Upturn count only when the job places the texts of the objects.
void TMainForm::SetTextPosition(int H, int V, bool Upturn) {
  TPqReportPmm* surface = Surface(*this);
  if (!surface) return;
  if (TDiagramRTF* rtf = surface->InplaceRTFEditor(); rtf && rtf->isVisible()) {
    rtf->setAlignment(QtAlignment(H));
    return;
  }
  if (TDiagramMemo* memo = surface->InplaceMemoEditor(); memo && memo->isVisible()) {
    // Setting the option on the document aligns the whole memo, where the rich text editor above
    // aligns only the paragraphs its cursor or selection touches. The existing option is changed
    // and put back, so its wrap mode and flags survive.
    QTextOption option = memo->document()->defaultTextOption();
    option.setAlignment(QtAlignment(H));
    memo->document()->setDefaultTextOption(option);
    return;
  }
  Job.PlaceTexts(H, V, Upturn);
}

// Sets one axis and leaves the other out of the job call, unlike SetTextPosition, which hands over
// both. Value is an H number when Horizontal is true and a V number otherwise.
void TMainForm::AlignText(bool Horizontal, int Value) {
  TPqReportPmm* surface = Surface(*this);
  if (!surface) return;
  auto* same = FindControl<QToolButton>(this, TCommand::btnSame);
  // The check state of btnSame matters only to the horizontal commands; for a vertical one, or
  // when the button is not found, upturn is false.
  const bool upturn = Horizontal && same && same->isChecked();
  // While an editor is open the command goes to its text, not to the objects.
  const bool editing = (surface->InplaceRTFEditor() && surface->InplaceRTFEditor()->isVisible()) ||
                       (surface->InplaceMemoEditor() && surface->InplaceMemoEditor()->isVisible());
  if (editing) {
    SetTextPosition(Horizontal ? Value : 0, Horizontal ? 0 : Value, upturn);
    return;
  }
  Job.AlignTexts(Horizontal, Value, upturn);
  surface->Invalidate();
}

// Lays the tool bar's state over the font passed in. A name, size or colour the tool bar cannot
// supply keeps the caller's value, so Font has to be filled in before the call.
void TMainForm::ToolbarFont(TFont& Font) const {
  auto down = [this](TCommand Name) {
    auto* b = FindControl<QToolButton>(this, Name);
    return b && b->isChecked();
  };
  // Only the bold, italic and underline bits are cleared and set again; other bits of Style pass
  // through. A button that is not found counts as up, so its bit ends cleared.
  Font.Style = TFontStyles(
      (Font.Style & ~(fsBold | fsItalic | fsUnderline)) | (down(TCommand::btnBold) ? fsBold : 0) |
      (down(TCommand::btnItalic) ? fsItalic : 0) | (down(TCommand::btnUnderline) ? fsUnderline : 0));
  if (cboFN && !cboFN->currentText().trimmed().isEmpty()) Font.Name = cboFN->currentText().trimmed();
  bool ok = false;
  // The size box holds free text. "12" gives 12, while an empty box, "abc", "10.5" or "0" fails
  // the test below and leaves the size as it was.
  const int size = cmbFS ? cmbFS->currentText().trimmed().toInt(&ok) : 0;
  if (ok && size > 0) Font.SetSize(size);
  if (FontColor) Font.Color = FontColor->Color();
}

// Bold, italic and underline share this handler. It reads all three buttons whichever was clicked,
// so the target gets the full combination: with bold down, a click on italic applies both.
void TMainForm::btnBoldClick() {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page) return;
  auto down = [this](TCommand Name) {
    auto* b = FindControl<QToolButton>(this, Name);
    return b && b->isChecked();
  };
  const bool bold = down(TCommand::btnBold), italic = down(TCommand::btnItalic),
             underline = down(TCommand::btnUnderline);
  // The states are stored before the selection is looked at, so a click with nothing selected
  // still counts. CreateFormatCommands reads the same keys back and takes only "1" as down.
  for (auto [key, on] : {std::pair{"Bold", bold}, {"Italic", italic}, {"Underline", underline}})
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Font"), QString::fromLatin1(key),
                  on ? QStringLiteral("1") : QStringLiteral("0"));
  if (page->SelectedCount() == 0) return;
  if (TDiagramMemo* memo = surface->InplaceMemoEditor(); memo && memo->isVisible()) {
    // Starting from a copy of the memo's own font keeps its family and size. The font belongs to
    // the widget, so the change shows on all of its text.
    QFont f = memo->font();
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    memo->setFont(f);
    memo->setFocus();
    return;
  }
  if (TDiagramRTF* rtf = surface->InplaceRTFEditor(); rtf && rtf->isVisible()) {
    // The format carries just these three properties, and merging leaves the others, such as
    // colour and size, untouched. With no text selected it applies to what is typed next.
    QTextCharFormat fmt;
    fmt.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(italic);
    fmt.setFontUnderline(underline);
    rtf->mergeCurrentCharFormat(fmt);
    rtf->setFocus();
    return;
  }
  Job.SetFontStyle(bold, italic, underline);
  // The boxes that follow their text took new sizes.
  ShowSelectionGeometry();
}

// Follows the path of btnBoldClick: store the choice, stop if nothing is selected, then give the
// colour to the visible memo, else to the visible rich text editor, else to the selected objects
// through the job.
void TMainForm::FontColorClick() {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page || !FontColor) return;
  const TColor c = FontColor->Color();
  // The colour is the one the next text takes too, also when nothing is selected to take it now.
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Color"), QString::number(c));
  if (page->SelectedCount() == 0) return;
  if (TDiagramMemo* memo = surface->InplaceMemoEditor(); memo && memo->isVisible()) {
    memo->SetTextColor(c);
    memo->setFocus();
    return;
  }
  if (TDiagramRTF* rtf = surface->InplaceRTFEditor(); rtf && rtf->isVisible()) {
    QTextCharFormat fmt;
    fmt.setForeground(ToQColor(c));
    rtf->mergeCurrentCharFormat(fmt);
    rtf->setFocus();
    return;
  }
  Job.SetFontColor(c);
  surface->Invalidate();
}

// The mode is kept as the image number of the btnShapeText command: 225 means text, 161 means
// shape. Whoever changes these numbers has to change them here, in btnShapeTextClick and in
// CreateFormatCommands together.
bool TMainForm::TextMode() const {
  return CommandImage(TCommand::btnShapeText) == 225;
}

void TMainForm::btnShapeTextClick() {
  auto* b = FindControl<QToolButton>(this, TCommand::btnShapeText);
  const bool text = b && b->isChecked();
  // This is the actual switch of mode, so it comes before the two refreshes at the end; TextMode()
  // already gives the new answer when they run.
  SetCommandImage(TCommand::btnShapeText, text ? 225 : 161);
  if (b) {
    b->setIcon(MainImage(text ? 225 : 161));
    const bool english = Application.IsEnglish();
    b->setToolTip(text ? (english ? QStringLiteral("Apply the commands on the right to the text")
                                  : QStringLiteral("오른쪽 기능들을 문자열에 적용하기"))
                       : (english ? QStringLiteral("Apply the commands on the right to the shape")
                                  : QStringLiteral("오른쪽 기능들을 도형에 적용하기")));
  }
  ShowShapeTextSwitch();
  ShowProperty();
}

// The same button colours lines or text: TextMode() goes along with the colour and tells the job
// which one is meant.
void TMainForm::LineColorBtnClick() {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0 || !LineColorBtn) return;
  const TColor c = LineColorBtn->Color();
  Job.SetLineColor(c, TextMode());
  if (surface->isVisible() && surface->isEnabled()) surface->setFocus();
}

// Serves both face colour buttons; First picks btnSColor, otherwise btnEColor, and is passed on so
// that the job knows which of the two colours to set. Nothing is applied while IsShowProp is set.
void TMainForm::FaceColorChange(bool First) {
  TColorButton* button = First ? btnSColor : btnEColor;
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (IsShowProp || !page || page->SelectedCount() == 0 || !button) return;
  const TColor c = button->Color();
  Job.SetFaceColor(c, First, TextMode());
  RefreshInspector();
  surface->Invalidate();
  if (surface->isVisible() && surface->isEnabled()) surface->setFocus();
}

// TurnQuarter returns an angle only when there is one to show; without it the angle box keeps its
// number. ShowAngle sets the box silently, so the turn is not applied a second time.
void TMainForm::RotateSelection(bool Right) {
  if (const std::optional<double> angle = Job.TurnQuarter(Right)) ShowAngle(*angle);
}

void TMainForm::ShowAngle(double Angle) {
  auto* box = FindControl<QSpinBox>(this, TCommand::spnAngle);
  if (!box) return;
  // Showing the angle is no edit: the box stays quiet while it is set.
  const QSignalBlocker quiet(box);
  // Brings any angle into the box's range of 0 to 359. The remainder keeps its sign in C++, hence
  // the added 360: -90 becomes 270, 450 becomes 90, and 359.6 rounds to 360 and becomes 0.
  box->setValue(((int(std::lround(Angle)) % 360) + 360) % 360);
}

void TMainForm::btnTransClick() {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  auto* b = FindControl<QToolButton>(this, TCommand::btnTrans);
  // A checkable button has already flipped when clicked() arrives, so this is the new state to
  // apply, not the one before the click.
  const bool down = b && b->isChecked();
  Job.SetTransparent(down);
  surface->Invalidate();
}

void TMainForm::btnLockClick() {
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  const bool all = AllLockSetting();
  // The selection is taken before the toggle, and the refresh at the end works from this list.
  // With several objects selected no single one can decide the commands, so that refresh is
  // skipped.
  const auto selected = SelectedObjects(page);
  const bool unlocked = Job.ToggleMoveLock(all);
  if (unlocked) ShowProperty();
  if (selected.size() == 1) RefreshCommandsFor(selected.front());
}

// Fits the popup menu and the picture command to one object. A null Obj is allowed: both casts
// fail and it ends in the last branch, like an object that is neither grid nor frame, with menu 3
// and the picture command left alone.
void TMainForm::RefreshCommandsFor(TPqControl* Obj) {
  TPqReportPmm* surface = Surface(*this);
  if (!surface) return;
  const bool english = Application.IsEnglish();
  // The picture command inserts or, when there is a picture to take away, removes it.
  auto pictureCommand = [&](bool Remove) {
    const TCommand a = TCommand::ActInsert_insImage;
    // Image, text and tool tip change together, so that the command looks the same wherever it is
    // shown.
    SetCommandImage(a, Remove ? 164 : 111);
    if (QAction* action = Action(a)) {
      action->setText(Remove ? (english ? QStringLiteral("Remove &picture") : QStringLiteral("그림 제거(&P)"))
                             : (english ? QStringLiteral("&Picture") : QStringLiteral("그림 삽입(&P)")));
      action->setToolTip(Remove ? (english ? QStringLiteral("Remove the picture from the object")
                                           : QStringLiteral("개체에 그림을 제거"))
                                : (english ? QStringLiteral("Insert a picture into the object")
                                           : QStringLiteral("개체에 그림을 삽입")));
    }
  };
  if (auto* grid = dynamic_cast<TDrawGrid*>(Obj)) {
    // The first selected cell speaks for the whole grid. With no cell selected the command offers
    // to insert.
    TDrawGridCell* cell = grid->SelectedCells.Count() > 0 ? grid->SelectedCells.GetItem(0) : nullptr;
    const bool picture = cell && cell->CellType == pgctImage && !cell->Image.Picture.Empty();
    pictureCommand(picture);
    surface->UpdatePopupMenu(4);
  } else if (auto* frame = dynamic_cast<TdCustomFrame*>(Obj)) {
    // A frame with LinkDB set gets its own menu and leaves early, so the picture command keeps the
    // state it had from before.
    if (frame->LinkDB) {
      surface->UpdatePopupMenu(2);
      return;
    }
    // Rich text is recognised by its source header anywhere in the first text cell. Such a frame
    // gets menu 6 while the rich text editor is visible and 7 otherwise; plain text gets 1.
    const bool rich =
        frame->HasTextCells() && frame->FirstTextCell()->GetText().contains(QLatin1String("{\\rtf1\\ansi"));
    const bool editing = surface->InplaceRTFEditor() && surface->InplaceRTFEditor()->isVisible();
    surface->UpdatePopupMenu(rich ? (editing ? 6 : 7) : 1);
    // Made() is asked first, so the image is reached through the pointer only when it exists.
    const bool picture = frame->Image.Made() && !frame->Image->Picture.Empty();
    pictureCommand(picture);
  } else {
    surface->UpdatePopupMenu(3);
  }
}

void TMainForm::FocusReport() {
  if (QWidget* surface = Surface(*this); surface && surface->isVisible() && surface->isEnabled())
    surface->setFocus();
}

void TMainForm::FocusReportUnlessTaken() {
  // Keys go where the person clicked: a font box, a spin box, the data sheet or an open text
  // editor keeps them through every repaint and every change of the selection.
  QWidget* focus = QApplication::focusWidget();
  // Nothing to do when the surface already has the focus. If no widget of the application has it,
  // focus is null, the loop below is skipped and the surface takes it.
  if (focus == Surface(*this)) return;
  // The data window may float in a window of its own, still ours.
  for (QWidget* w = focus; w; w = w->parentWidget())
    if (w == this) return;
  FocusReport();
}

// Builds and connects the controls whose handlers stand above. tbSetupTool and tbProperty are used
// without a test, so both tool bars must exist before this runs.
void TMainForm::CreateFormatCommands() {
  // The text position commands: nine combined ones, then the horizontal and vertical rows.
  const std::tuple<TCommand, int, int> combined[] = {
      {TCommand::ActFormat_AlignTL, 0, 0}, {TCommand::ActFormat_AlignTC, 2, 0},
      {TCommand::ActFormat_AlignTR, 1, 0}, {TCommand::ActFormat_AlignCL, 0, 1},
      {TCommand::ActFormat_AlignCC, 2, 1}, {TCommand::ActFormat_AlignCR, 1, 1},
      {TCommand::ActFormat_AlignBL, 0, 2}, {TCommand::ActFormat_AlignBC, 2, 2},
      {TCommand::ActFormat_AlignBR, 1, 2}};
  for (const auto& [name, h, v] : combined)
    if (QAction* a = Action(name)) {
      a->setEnabled(true);
      // The numbers are copied into the lambda because the loop variables are gone when the
      // command fires. Bottom right, for example, calls SetTextPosition(1, 2, false).
      connect(a, &QAction::triggered, this, [this, h = h, v = v] { SetTextPosition(h, v, false); });
    }
  // Tags 0, 1, 2, 3 of the horizontal row mean left, centre, right and same.
  const std::pair<TCommand, int> horizontal[] = {{TCommand::ActFormat_AlignL, 0},
                                                 {TCommand::ActFormat_AlignC, 2},
                                                 {TCommand::ActFormat_AlignR, 1},
                                                 {TCommand::ActFormat_AlignSame, 3}};
  for (const auto& [name, h] : horizontal)
    if (QAction* a = Action(name)) {
      a->setEnabled(true);
      connect(a, &QAction::triggered, this, [this, h = h] { AlignText(true, h); });
    }
  const std::pair<TCommand, int> vertical[] = {
      {TCommand::ActFormat_AlignT, 0}, {TCommand::ActFormat_AlignM, 1}, {TCommand::ActFormat_AlignB, 2}};
  for (const auto& [name, v] : vertical)
    if (QAction* a = Action(name)) {
      a->setEnabled(true);
      connect(a, &QAction::triggered, this, [this, v = v] { AlignText(false, v); });
    }

  // Makes a named tool button owned by its bar. A negative Image leaves the icon empty for the
  // caller to set, as the two rotate buttons do.
  auto button = [this](QToolBar* Bar, const char* Name, int Image, bool Checkable) {
    auto* b = new QToolButton(Bar);
    b->setObjectName(QString::fromLatin1(Name));
    b->setAutoRaise(true);
    b->setCheckable(Checkable);
    if (Image >= 0) b->setIcon(MainImage(Image));
    Bar->addWidget(b);
    return b;
  };
  // A tool bar shows its widgets by their actions: hiding the button itself would not keep it off.
  auto* same = button(tbSetupTool, NameOf(TCommand::btnSame), 154, true);
  // The button stays hidden but alive, and AlignText still reads its check state.
  for (QAction* a : tbSetupTool->actions())
    if (tbSetupTool->widgetForAction(a) == same) a->setVisible(false);
  for (auto [name, image] : {std::pair{NameOf(TCommand::btnBold), 72},
                             {NameOf(TCommand::btnItalic), 73},
                             {NameOf(TCommand::btnUnderline), 74}}) {
    auto* b = button(tbSetupTool, name, image, true);
    // Skipping three letters turns btnBold into Bold, the key btnBoldClick writes. setChecked()
    // does not emit clicked(), so restoring the state does not run that handler.
    b->setChecked(ReadIniValue(QStringLiteral("User"), QStringLiteral("Font"),
                               QString::fromLatin1(name + 3)) == QLatin1String("1"));
    connect(b, &QToolButton::clicked, this, &TMainForm::btnBoldClick);
  }
  FontColor = new TColorButton(NameOf(TCommand::FontColor), QStringLiteral("가"), 0, tbSetupTool);
  tbSetupTool->addWidget(FontColor);
  connect(FontColor, &TColorButton::Picked, this, &TMainForm::FontColorClick);

  auto* shapeText = button(tbProperty, NameOf(TCommand::btnShapeText), 161, true);
  // Starts in shape mode, matching the unchecked button; TextMode() reads this number.
  SetCommandImage(TCommand::btnShapeText, 161);
  connect(shapeText, &QToolButton::clicked, this, &TMainForm::btnShapeTextClick);
  LineColorBtn = new TColorButton(NameOf(TCommand::LineColorBtn), QStringLiteral("선"), 0, tbProperty);
  tbProperty->addWidget(LineColorBtn);
  connect(LineColorBtn, &TColorButton::Picked, this, &TMainForm::LineColorBtnClick);
  btnSColor = new TColorButton(NameOf(TCommand::btnSColor), QStringLiteral("면1"), 0xFFFFFF, tbProperty);
  tbProperty->addWidget(btnSColor);
  connect(btnSColor, &TColorButton::Picked, this, [this] { FaceColorChange(true); });
  btnEColor = new TColorButton(NameOf(TCommand::btnEColor), QStringLiteral("면2"), 0xFFFFFF, tbProperty);
  tbProperty->addWidget(btnEColor);
  connect(btnEColor, &TColorButton::Picked, this, [this] { FaceColorChange(false); });
  auto* right = button(tbProperty, NameOf(TCommand::BtnRightRotate), -1, false);
  // A picture stored under the button's name wins; the drawn glyph stands in when there is none.
  right->setIcon(ButtonImage(right->objectName()).isNull() ? QuarterTurnGlyph(true)
                                                           : ButtonImage(right->objectName()));
  connect(right, &QToolButton::clicked, this, [this] { RotateSelection(true); });
  auto* left = button(tbProperty, NameOf(TCommand::BtnLeftRotate), -1, false);
  left->setIcon(ButtonImage(left->objectName()).isNull() ? QuarterTurnGlyph(false)
                                                         : ButtonImage(left->objectName()));
  connect(left, &QToolButton::clicked, this, [this] { RotateSelection(false); });
  // The angle box shows the selected box's angle, however it was turned, and turns it when edited.
  auto* angle = new QSpinBox(tbProperty);
  angle->setObjectName(NameOf(TCommand::spnAngle));
  angle->setRange(0, 359);
  // Stepping up from 359 goes on to 0, and down from 0 to 359.
  angle->setWrapping(true);
  angle->setSuffix(QStringLiteral("°"));
  angle->setEnabled(false);
  // A typed angle turns the box once, when it is complete.
  angle->setKeyboardTracking(false);
  tbProperty->addWidget(angle);
  // Any change of the value turns the selection, also one made by code. Code that only shows an
  // angle has to block the box's signals, as ShowAngle does.
  connect(angle, &QSpinBox::valueChanged, this, [this](int Value) { Job.SetAngle(Value); });

  // From here on most buttons are looked up rather than made, and one that is not found is passed
  // over.
  if (auto* b = FindControl<QToolButton>(this, TCommand::btnAlign)) {
    b->setEnabled(true);
    connect(b, &QToolButton::clicked, this, &TMainForm::btnAlignClick);
  }
  CreateEffectPanels(*this);
  // The glyph is a fallback: it is set only if the button still has no icon after the effect
  // panels are created.
  if (auto* b = FindControl<QToolButton>(this, TCommand::btn3D); b && b->icon().isNull())
    b->setIcon(DepthGlyph());
  if (auto* b = FindControl<QToolButton>(this, TCommand::btnTrans)) {
    b->setEnabled(true);
    // btnTransClick reads the check state as the value to apply, so the button must be checkable.
    b->setCheckable(true);
    connect(b, &QToolButton::clicked, this, &TMainForm::btnTransClick);
  }
  if (auto* b = FindControl<QToolButton>(this, TCommand::btnLock)) {
    b->setEnabled(true);
    b->setCheckable(true);
    connect(b, &QToolButton::clicked, this, &TMainForm::btnLockClick);
  }
}
