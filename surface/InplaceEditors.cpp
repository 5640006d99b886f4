// Typing on the label: the memo and the rich-text editor laid over an object's text cell, how
// they open, how keys move between cells, how the memo grows with its lines, and how they close
// and write the text back (with undo) or drop it. Also the one-line edit box and the drop-down
// list that tables and frames open through their page.
#include "surface/InplaceEditors.h"

#include "base/MsgTexts.h"
#include "base/PqEdit.h"
#include "base/PqIni.h"
#include "document/DataWindowLink.h"
#include "document/EditScope.h"
#include "document/LabelCells.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/Gesture.h"
#include "platform/Application.h"
#include "platform/RichText.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "surface/SurfaceUtils.h"
#include "tables/DrawGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

const QString PromptKo = QStringLiteral("문자열을 입력하십시오");
const QString PromptEn = QStringLiteral("Enter the strings");
const QString MarkerKo = QStringLiteral("(없음)");
const QString MarkerEn = QStringLiteral("(None)");

bool IsMarker(const QString& Text) {
  return Text == MarkerKo || Text == MarkerEn;
}

bool IsRich(const QString& Text) {
  return Text.contains(QLatin1String("{\\rtf1\\ansi"));
}

// The object's font as the editors show it: its pixel height scaled by the zoom, truncated.
QFont EditorFont(const TFont& F, int Zoom) {
  QFont q(F.Name);
  q.setPixelSize(std::max(1, std::abs(F.Height) * Zoom / 100));
  q.setBold(F.HasStyle(fsBold));
  q.setItalic(F.HasStyle(fsItalic));
  q.setUnderline(F.HasStyle(fsUnderline));
  q.setStrikeOut(F.HasStyle(fsStrikeOut));
  return q;
}

void MakeTransparent(QAbstractScrollArea& Editor) {
  Editor.setFrameShape(QFrame::NoFrame);
  Editor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Editor.viewport()->setAutoFillBackground(false);
  Editor.setAutoFillBackground(false);
  Editor.setStyleSheet(QStringLiteral("background: transparent;"));
  Editor.setAttribute(Qt::WA_InputMethodEnabled, true);
}

bool PageCanTakeText(TPqControl* Obj) {
  TObjectPage* page = Obj ? Obj->Diagram : nullptr;
  if (!page) return false;
  return !page->GetName().isEmpty() || (page->GetLabelSize() && !page->GetLabelSize()->fLabelCode.isEmpty());
}

// An editor whose object was taken away under it lets go of the object and its cell.
void ForgetEdited(TPqControl*& Obj, TTextCell*& Cell, TInplaceEditorInfo& Info) {
  Obj = nullptr;
  Cell = nullptr;
  Info.Cell = nullptr;
}

bool HasPicture(TdCustomFrame* F) {
  return F->GetPicture() && !F->GetPicture()->Empty();
}

// Scales every character size of the document by Factor (the editor shows sizes at its zoom).
void ScaleCharSizes(QTextDocument& Doc, double Factor) {
  if (Factor == 1) return;
  for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      QTextCursor c(&Doc);
      c.setPosition(f.position());
      c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
      QTextCharFormat fmt;
      const qreal size = f.charFormat().fontPointSize() > 0 ? f.charFormat().fontPointSize()
                                                            : Doc.defaultFont().pointSizeF();
      fmt.setFontPointSize(std::max<qreal>(1, size * Factor));
      c.mergeCharFormat(fmt);
    }
}

} // namespace

QString EditorPrompt() {
  return Application.IsEnglish() ? PromptEn : PromptKo;
}

bool IsPromptOrMarker(const QString& Text) {
  return Text == PromptKo || Text == PromptEn || IsMarker(Text);
}

// ---- the editor widgets ----

namespace {

// The keys both editors take over from the edit box: Tab and Shift+Tab walk the cells, Escape
// drops what was typed, Ctrl+Enter closes with it. Anything else is typing.
enum class TEditorKey { Typing, NextCell, PreviousCell, Drop, Close };

TEditorKey EditorKey(const QKeyEvent& Event) {
  const bool ctrl = (Event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) ==
                    Qt::ControlModifier;
  switch (Event.key()) {
  case Qt::Key_Tab:
    return Event.modifiers() & Qt::ShiftModifier ? TEditorKey::PreviousCell : TEditorKey::NextCell;
  case Qt::Key_Backtab:
    return TEditorKey::PreviousCell;
  case Qt::Key_Escape:
    return TEditorKey::Drop;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return ctrl ? TEditorKey::Close : TEditorKey::Typing;
  default:
    return TEditorKey::Typing;
  }
}

} // namespace

TDiagramMemo::TDiagramMemo(TPqReportPmm* Diagram) : QPlainTextEdit(Diagram), FDiagram(Diagram) {
  setObjectName(QStringLiteral("InplaceMemo"));
  MakeTransparent(*this);
  setTabChangesFocus(false);
  hide();
}

void TDiagramMemo::SetTextColor(TColor Value) {
  FTextColor = Value;
  QPalette p = palette();
  p.setColor(QPalette::Text,
             Value == clWindowText || Value == clDefault ? QColor(Qt::black) : ToQColor(Value));
  setPalette(p);
}

void TDiagramMemo::Opened(const std::optional<TFont>& BarFont) {
  FOpenFont = font();
  FOpenColor = FTextColor;
  FBarFont = BarFont;
}

bool TDiagramMemo::Changed() const {
  return document()->isModified() || font() != FOpenFont || FTextColor != FOpenColor;
}

void TDiagramMemo::GiveChosenFormat(TFont& F, int Zoom) const {
  // The box is drawn in its own font, not in the editor's: the format the text was begun in goes
  // to it once there is a text to draw.
  if (const QString typed = toPlainText().trimmed();
      FBarFont && !typed.isEmpty() && !IsPromptOrMarker(typed)) {
    constexpr TFontStyles styles = fsBold | fsItalic | fsUnderline;
    F.Name = FBarFont->Name;
    F.Height = FBarFont->Height;
    F.Style = TFontStyles((F.Style & ~styles) | (FBarFont->Style & styles));
    F.Color = FBarFont->Color;
  }
  const QFont now = font();
  if (now.family() != FOpenFont.family()) F.Name = now.family();
  if (now.pixelSize() != FOpenFont.pixelSize() && Zoom > 0) F.Height = -Round(now.pixelSize() * 100.0 / Zoom);
  for (auto [on, was, style] : {std::tuple{now.bold(), FOpenFont.bold(), fsBold},
                                {now.italic(), FOpenFont.italic(), fsItalic},
                                {now.underline(), FOpenFont.underline(), fsUnderline}})
    if (on != was) F.Style = TFontStyles(on ? F.Style | style : F.Style & ~style);
  if (FTextColor != FOpenColor) F.Color = FTextColor;
}

void TDiagramMemo::keyPressEvent(QKeyEvent* Event) {
  if (FDiagram->DropStrayEditors()) return;
  switch (const TEditorKey key = EditorKey(*Event)) {
  case TEditorKey::NextCell:
  case TEditorKey::PreviousCell:
    if (FDControl) FDiagram->EditorTab(FDControl, FCell, key == TEditorKey::NextCell, false);
    return;
  case TEditorKey::Drop:
  case TEditorKey::Close:
    FDiagram->CloseEditor(key == TEditorKey::Close);
    return;
  case TEditorKey::Typing:
    QPlainTextEdit::keyPressEvent(Event);
    FDiagram->GrowMemo(Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter);
    return;
  }
}

namespace {

// An editor's right click opens the window's box menu; the editor's own menu came in the colours
// the box's text gave the editor, unreadable.
void OpenEditorMenu(QWidget& Editor, TPqReportPmm* Diagram, QContextMenuEvent* Event) {
  QMenu* menu = Diagram ? Diagram->MainLink().ContextMenu(TSurfaceMenu::Report) : nullptr;
  if (!menu) return;
  const QPoint at =
      Event->reason() == QContextMenuEvent::Mouse ? Event->globalPos() : Editor.mapToGlobal(QPoint(0, 0));
  menu->popup(at);
  Event->accept();
}

} // namespace

void TDiagramMemo::inputMethodEvent(QInputMethodEvent* Event) {
  if (FDiagram->DropStrayEditors()) return;
  QPlainTextEdit::inputMethodEvent(Event);
}

void TDiagramRTF::inputMethodEvent(QInputMethodEvent* Event) {
  if (FDiagram->DropStrayEditors()) return;
  QTextEdit::inputMethodEvent(Event);
}

void TDiagramMemo::contextMenuEvent(QContextMenuEvent* Event) {
  OpenEditorMenu(*this, FDiagram, Event);
}

void TDiagramRTF::contextMenuEvent(QContextMenuEvent* Event) {
  OpenEditorMenu(*this, FDiagram, Event);
}

TDiagramRTF::TDiagramRTF(TPqReportPmm* Diagram) : QTextEdit(Diagram), FDiagram(Diagram) {
  setObjectName(QStringLiteral("InplaceRTF"));
  MakeTransparent(*this);
  setTabChangesFocus(false);
  setAcceptRichText(true);
  hide();
}

void TDiagramRTF::keyPressEvent(QKeyEvent* Event) {
  if (FDiagram->DropStrayEditors()) return;
  switch (const TEditorKey key = EditorKey(*Event)) {
  case TEditorKey::NextCell:
  case TEditorKey::PreviousCell:
    if (FDControl) FDiagram->EditorTab(FDControl, FCell, key == TEditorKey::NextCell, true);
    return;
  case TEditorKey::Drop:
  case TEditorKey::Close:
    FDiagram->CloseRTFEditor(key == TEditorKey::Close);
    return;
  case TEditorKey::Typing:
    QTextEdit::keyPressEvent(Event);
    return;
  }
}

// ---- opening ----

bool TPqReportPmm::TakesTextEditor(const TPqControl* ADControl) {
  if (!ADControl || ADControl->HasRestriction(crNoEdit) || !ADControl->HasTextCells()) return false;
  // A data-linked box shows its record's text, which the data sheet holds.
  return !(dynamic_cast<const TdCustomFrame*>(ADControl) && ADControl->LinkDB);
}

void TPqReportPmm::EditControlText(TPqControl* ADControl) {
  if (!TakesTextEditor(ADControl)) return;
  auto* frame = dynamic_cast<TdCustomFrame*>(ADControl);
  TTextCell* cell = ADControl->FirstTextCell();
  cell->SetAlignment(static_cast<TPqAlignment>(std::clamp<int>(ADControl->AlHorzPos, 0, 2)));
  cell->SetAlignVert(static_cast<TTextLayout>(std::clamp<int>(ADControl->AlVertPos, 0, 2)));
  EditControl = ADControl;
  TSurfaceMainLink& main = MainLink();
  if (frame && main.IsToolDown(TBoxTool::CircleText)) {
    frame->Frame->SetVisible(false);
    ShowMemoEditor(cell);
  } else if (frame && main.IsToolDown(TBoxTool::RichText)) {
    frame->Frame->SetVisible(false);
    ShowRTFEditor(cell);
  } else if (IsRich(cell->GetText())) {
    ShowRTFEditor(cell);
  } else {
    ShowMemoEditor(cell);
  }
}

void TPqReportPmm::EditTextCell(TTextCell* ACell) {
  TPqControl* obj = ACell ? dynamic_cast<TPqControl*>(ACell->GetOwnerCompo()) : nullptr;
  if (!obj || obj->HasRestriction(crNoEdit)) return;
  // Closing writes the editor's alignment back to the object: a cell reached by Tab opens with the
  // object's, so that typing into it leaves the object's text where it was.
  ACell->SetAlignment(static_cast<TPqAlignment>(std::clamp<int>(obj->AlHorzPos, 0, 2)));
  ACell->SetAlignVert(static_cast<TTextLayout>(std::clamp<int>(obj->AlVertPos, 0, 2)));
  ShowMemoEditor(ACell);
}

void TPqReportPmm::ShowMemoEditor(TTextCell* Cell) {
  TSurfaceMainLink& main = MainLink();
  TPqControl* obj = Cell ? dynamic_cast<TPqControl*>(Cell->GetOwnerCompo()) : nullptr;
  if (!obj) return;
  main.EnableCharacterMap(true);
  if (!FInplaceMemo) FInplaceMemo = new TDiagramMemo(this);
  // The first text typed into a box takes the format the property bar shows, in every box of the
  // session and not only the first one the editor opened on. A box that holds text keeps its own.
  TFont shown = Cell->GetFont();
  const QString held = TrimRightText(Cell->GetText());
  const bool fresh = !obj->LinkDB && (held.isEmpty() || IsMarker(held));
  if (fresh) main.ToolbarFont(shown);
  TDiagramMemo& memo = *FInplaceMemo;
  memo.FCell = Cell;
  memo.FDControl = obj;
  memo.FName = obj->GetName();
  memo.setLineWrapMode(Cell->GetWordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  SetImeHangul(&memo, IsImeHangul(window()));

  TPqAlignment align = Cell->GetAlignment();
  if (align == tpqSame) align = tpqLeftJustify;
  const Qt::Alignment qa = align == tpqRightJustify ? Qt::AlignRight
                           : align == tpqCenter     ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
  QTextOption option = memo.document()->defaultTextOption();
  option.setAlignment(qa);
  memo.document()->setDefaultTextOption(option);
  if (align == tpqLeftJustify) main.ShowLeftAligned();

  QString text;
  auto* frame = dynamic_cast<TdCustomFrame*>(obj);
  if (obj->LinkDB) {
    TMergeCell cell;
    if (Document().DataWindow().GetCell(obj->DBRow, obj->DBCol, cell)) text = cell.DisplayText.trimmed();
  } else {
    text = TrimRightText(Cell->GetText());
  }
  // The text shows as it is going to stand: in the format the bar gives a text begun now, else in
  // its cell's font.
  memo.setFont(EditorFont(shown, Document().GetViewScale()));
  memo.SetTextColor(shown.Color);
  memo.Opened(fresh ? std::optional<TFont>(shown) : std::nullopt);
  memo.setGeometry(ClientToCanvas(Cell->GetDiagramRect()).toQRect());
  if (IsMarker(text)) text.clear();
  if (text.isEmpty()) {
    if (frame && frame->Barcode.Made() && frame->Barcode->GetVisible())
      text = frame->Barcode->GetText();
    else
      text = EditorPrompt();
  }
  memo.setPlainText(text);
  memo.document()->setModified(false);
  FMemoInfo.Font = *obj->Font;
  FMemoInfo.Name = memo.FName;
  FMemoInfo.Cell = Cell;
  FMemoInfo.Showing = true;
  Document().InplaceMemo = &FMemoInfo;
  memo.show();
  memo.raise();
  memo.setFocus();
  QTextCursor c = memo.textCursor();
  if (IsPromptOrMarker(text)) {
    c.select(QTextCursor::Document);
  } else {
    c.movePosition(QTextCursor::End);
  }
  memo.setTextCursor(c);
  UpdatePopupMenu(5);
  Repaint();
}

void TPqReportPmm::ShowRTFEditor(TTextCell* Cell) {
  TSurfaceMainLink& main = MainLink();
  TPqControl* obj = Cell ? dynamic_cast<TPqControl*>(Cell->GetOwnerCompo()) : nullptr;
  if (!obj) return;
  main.EnableCharacterMap(true);
  if (!FInplaceRTF) {
    FInplaceRTF = new TDiagramRTF(this);
    connect(FInplaceRTF, &QTextEdit::selectionChanged, this,
            [this] { MainLink().RichTextSelectionChanged(); });
    // Typed, composed or re-formatted alike: a text that no longer fits makes room for itself.
    connect(FInplaceRTF->document(), &QTextDocument::contentsChanged, this, [this] { GrowRTF(); });
  }
  TDiagramRTF& rtf = *FInplaceRTF;
  const TFont cellFont = Cell->GetFont();
  rtf.clear();
  rtf.FCell = Cell;
  rtf.FDControl = obj;
  rtf.FName = obj->GetName();
  rtf.Zoom = Document().GetViewScale();
  rtf.setLineWrapMode(Cell->GetWordWrap() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  SetImeHangul(&rtf, IsImeHangul(window()));
  rtf.document()->setDefaultFont(EditorFont(cellFont, 100));

  const QString text = TrimRightText(Cell->GetText());
  RtfToDocument(text, *rtf.document());
  ScaleCharSizes(*rtf.document(), Document().GetViewScale() / 100.0);
  rtf.setAlignment(Qt::AlignLeft);

  const TPoint origin = CanvasOrigin();
  const TRect box = obj->DisplayRect();
  const int left = origin.X + Round(box.Left * Document().GetViewScale() / 100.0);
  const int top = origin.Y + Round(box.Top * Document().GetViewScale() / 100.0);
  const QString plain = rtf.toPlainText().trimmed();
  // The editor stands over the box as it is: a box placed by a click was given its label then.
  rtf.setGeometry(left, top, Round(box.Width() * Document().GetViewScale() / 100.0),
                  Round(box.Height() * Document().GetViewScale() / 100.0));
  if (IsMarker(plain)) rtf.clear();
  if (rtf.toPlainText().trimmed().isEmpty()) {
    // A text begun now takes the format the property bar shows, in every box and not only after a
    // prompt the editor was left with: the prompt carries it, and typing replaces the prompt.
    TFont start = cellFont;
    main.ToolbarFont(start);
    QTextCharFormat fmt = FontToCharFormat(start);
    fmt.setFontPointSize(std::max<qreal>(1, start.GetSize() * Document().GetViewScale() / 100.0));
    if (start.Color == clWindowText || start.Color == clDefault) fmt.setForeground(Qt::black);
    QTextCursor c(rtf.document());
    c.select(QTextCursor::Document);
    c.insertText(EditorPrompt(), fmt);
    c.select(QTextCursor::Document);
    rtf.setTextCursor(c);
  } else {
    QTextCursor c = rtf.textCursor();
    c.movePosition(QTextCursor::End);
    rtf.setTextCursor(c);
  }
  rtf.document()->setModified(false);
  FRTFInfo.Font = cellFont;
  FRTFInfo.Name = rtf.FName;
  FRTFInfo.Cell = Cell;
  FRTFInfo.Showing = true;
  Document().InplaceRTF = &FRTFInfo;
  rtf.show();
  rtf.raise();
  rtf.setFocus();
  UpdatePopupMenu(5);
  Repaint();
}

bool TPqReportPmm::EditingText() {
  const bool editing = (FInplaceMemo && FInplaceMemo->isVisible()) || EditorVisible();
  MainLink().EnableCharacterMap(editing);
  return editing;
}

bool TPqReportPmm::EditingRTF() {
  const bool editing = (FInplaceRTF && FInplaceRTF->isVisible()) || EditorVisible();
  MainLink().EnableCharacterMap(editing);
  return editing;
}

// ---- keys inside the editors ----

void TPqReportPmm::EditorTab(TPqControl* Obj, TTextCell* Cell, bool Forward, bool FromRTF) {
  if (!StillStands(Obj, Cell)) return;
  TTextCell* next = Obj->GetNextTextCell(Cell, Forward);
  if (!next || next == Cell) return;
  if (FromRTF)
    CloseRTFEditor(true);
  else
    CloseEditor(true);
  EditTextCell(next);
}

void TPqReportPmm::GrowMemo(bool EnterKey) {
  (void)EnterKey;
  if (!FInplaceMemo || !FInplaceMemo->isVisible() || DropStrayEditors()) return;
  TDiagramMemo& memo = *FInplaceMemo;
  TPqControl* obj = memo.FDControl;
  auto* frame = dynamic_cast<TdCustomFrame*>(obj);
  const QString text = memo.toPlainText();
  if (!frame || frame->WordWrap || frame->Reserve != srNone || text.isEmpty() || IsPromptOrMarker(text))
    return;
  // A second cell, such as a caption band, covers only part of its object: sizing the object to
  // its lines would squeeze the rest of the object away.
  if (memo.FCell && memo.FCell != frame->FirstTextCell()) return;
  // Every line of the memo, the one just opened by Enter included, with the object's line gap
  // (millimetres) between lines.
  const int lines = std::max(1, memo.document()->blockCount());
  const int lineHeight = QFontMetrics(memo.font()).height();
  const float gab = memo.FCell ? memo.FCell->GetALineGab() : 0;
  const int gaps = Round((lines - 1) * gab * (Document().DesignPixelsPerInch() / 25.4) *
                         Document().GetViewScale() / 100.0);
  const int height = lines * lineHeight + gaps;
  memo.resize(memo.width(), height);
  const TRect r = frame->GetBoundsRect();
  frame->SetBounds(r.Left, r.Top, r.Width(), Round(height * 100.0 / Document().GetViewScale()));
  Invalidate();
}

void TPqReportPmm::GrowRTF() {
  if (!FInplaceRTF || !FInplaceRTF->isVisible() || DropStrayEditors()) return;
  TDiagramRTF& rtf = *FInplaceRTF;
  auto* frame = dynamic_cast<TdCustomFrame*>(rtf.FDControl);
  if (!frame || frame->WordWrap || frame->Reserve != srNone) return;
  // Measured unwrapped on a copy: the editor's own layout follows its width, not its text.
  const std::unique_ptr<QTextDocument> probe(rtf.document()->clone());
  probe->setTextWidth(-1);
  const QSizeF need = probe->size();
  const int width = std::max(rtf.width(), int(std::ceil(need.width())) + 1);
  const int height = std::max(rtf.height(), int(std::ceil(need.height())));
  if (width == rtf.width() && height == rtf.height()) return;
  rtf.resize(width, height);
  // The box follows the editor; the edit's own step, taken when it closes, holds the new size.
  TEditScope quiet(Document(), TEditMode::Quiet);
  const TRect r = frame->GetBoundsRect();
  frame->SetBounds(r.Left, r.Top, std::max(r.Width(), Round(width * 100.0 / Document().GetViewScale())),
                   std::max(r.Height(), Round(height * 100.0 / Document().GetViewScale())));
  Invalidate();
}

// ---- closing ----

bool TPqReportPmm::HasLinkedCopy(TPqControl* Obj) const {
  for (int p = 0; p < Document().GetPages()->Count(); ++p) {
    TPqPage* page = Document().GetPages()->GetPage(p);
    for (int i = page->Count() - 1; i >= 0; --i) {
      TPqControl* other = page->GetObj(i);
      if (other == Obj || other->OnlyName != Obj->OnlyName) continue;
      if (page != Obj->Diagram) return true;
      if ((dynamic_cast<TdCustomFrame*>(other) || dynamic_cast<TCustomDiagramLine*>(other)) &&
          other->GetName() != Obj->GetName())
        return true;
    }
  }
  return false;
}

void TPqReportPmm::AskSameText(TPqControl* Obj, bool SerialCheck) {
  if (!IsApplyedObj) return;
  if (SerialCheck && (Obj->IsSerialNum || Obj->IsSerialBarcode)) return;
  const bool sameText =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SameText"))
          .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
  if (!sameText) return;
  QString question;
  MsgText(QStringLiteral("AppliedObj"), question);
  if (Document().FormLink().MessageBox(question, Application.Title, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  TGesture gesture(Document());
  gesture.Carry(*Obj, TChange::SizeAndText);
}

void TPqReportPmm::CloseEditor(bool AUpdate) {
  MainLink().EnableCharacterMap(false);
  if (!FInplaceMemo) return;
  TDiagramMemo& memo = *FInplaceMemo;
  // An object taken away under the editor leaves nothing to write its text into.
  if (!StillStands(memo.FDControl, memo.FCell)) ForgetEdited(memo.FDControl, memo.FCell, FMemoInfo);
  TPqControl* obj = memo.FDControl;
  const bool visible = memo.isVisible();
  // Hidden first: whatever the write-back repaints shows the cell, not the editor.
  memo.hide();
  FMemoInfo.Showing = false;
  if (AUpdate && visible && memo.FCell && obj && PageCanTakeText(obj)) {
    // What was typed is a person's edit and records as one.
    EndLoading(*Document().Store);
    // The face, size, style and colour chosen on the bar while typing stay with the text: in the
    // box's font and in a font its cell keeps of its own. Hidden, the editor showed them only.
    TTextCell* cell = memo.FCell;
    TFont font = *obj->Font, own = cell->GetFont();
    memo.GiveChosenFormat(font, Document().GetViewScale());
    memo.GiveChosenFormat(own, Document().GetViewScale());
    // The font, the typed text and what the linked copies take of it are one step to undo.
    TGesture gesture(Document());
    if (!(font == *obj->Font) || (!cell->GetDControlFont() && !(own == cell->GetFont()))) {
      gesture.Update(*obj, TChange::Whole, [&] {
        obj->ChangeFont(font);
        if (!cell->GetDControlFont()) cell->SetFont(own);
      });
    }
    QStringList lines = memo.toPlainText().split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.front().trimmed().isEmpty()) lines.removeFirst();
    QString text = lines.join(QStringLiteral("\r\n"));
    if (IsPromptOrMarker(text)) text.clear();
    if (memo.FCell->GetText() != text) memo.FCell->SetText(text);
    const Qt::Alignment a = memo.document()->defaultTextOption().alignment();
    obj->SetAlHorzPos(a & Qt::AlignRight     ? tpqRightJustify
                      : a & Qt::AlignHCenter ? tpqCenter
                                             : tpqLeftJustify);
    IsApplyedObj = HasLinkedCopy(obj);
    if (auto* frame = dynamic_cast<TdCustomFrame*>(obj)) {
      const bool linked = frame->LinkDB;
      if (linked) {
        // The merge sheet is the data window's; its cell is not written from here.
      } else if (frame->FirstTextCell()->GetText().trimmed().isEmpty() && frame->Rare().Tag == 1 &&
                 !HasPicture(frame)) {
        memo.FDControl = nullptr;
        memo.FCell = nullptr;
        FMemoInfo.Cell = nullptr;
        obj->Diagram->Remove(obj);
        obj = nullptr;
      } else {
        AskSameText(frame, true);
      }
      UpdatePopupMenu(linked ? 2 : 1);
    } else if (dynamic_cast<TCustomDiagramLine*>(obj)) {
      AskSameText(obj, false);
      UpdatePopupMenu(3);
    }
  }
  Repaint();
  if (isVisible()) setFocus();
}

void TPqReportPmm::CloseRTFEditor(bool AUpdate) {
  if (!FInplaceRTF) return;
  MainLink().EnableCharacterMap(false);
  TDiagramRTF& rtf = *FInplaceRTF;
  if (!StillStands(rtf.FDControl, rtf.FCell)) ForgetEdited(rtf.FDControl, rtf.FCell, FRTFInfo);
  TPqControl* obj = rtf.FDControl;
  const bool visible = rtf.isVisible();
  rtf.hide();
  FRTFInfo.Showing = false;
  if (AUpdate && visible && rtf.FCell && obj && PageCanTakeText(obj)) {
    const QString plain = rtf.toPlainText().trimmed();
    QString text;
    if (!IsPromptOrMarker(plain)) {
      // The cell keeps character sizes at 100 %.
      std::unique_ptr<QTextDocument> doc(rtf.document()->clone());
      ScaleCharSizes(*doc, 100.0 / rtf.Zoom);
      text = DocumentToRtf(*doc);
    }
    EndLoading(*Document().Store);
    // The typed text and what the linked copies take of it are one step to undo.
    TGesture gesture(Document());
    if (rtf.FCell->GetText() != text) rtf.FCell->SetText(text);
    IsApplyedObj = HasLinkedCopy(obj);
    if (auto* frame = dynamic_cast<TdCustomFrame*>(obj); frame && !frame->LinkDB) {
      if (frame->Rare().Tag == 5 && (plain.isEmpty() || IsPromptOrMarker(plain) || text.isEmpty())) {
        rtf.FDControl = nullptr;
        rtf.FCell = nullptr;
        FRTFInfo.Cell = nullptr;
        obj->Diagram->Remove(obj);
      } else {
        AskSameText(frame, true);
      }
    }
    UpdatePopupMenu(6);
  }
  Repaint();
  if (isVisible()) setFocus();
}

void TPqReportPmm::CommitEditors() {
  if (FInplaceMemo && FInplaceMemo->isVisible()) CloseEditor(true);
  if (FInplaceRTF && FInplaceRTF->isVisible()) CloseRTFEditor(true);
  if (FEditor && FEditor->isVisible()) {
    if (!StillStands(FEditor->Obj)) FEditor->Obj = nullptr;
    if (auto* obj = dynamic_cast<TPqBaseControl*>(FEditor->Obj)) DoEditorModifyed(obj);
    HideEditor();
  }
}

void TPqReportPmm::CloseEditorsFirst(bool OnlyWhatChanged) {
  DropStrayEditors();
  if (OnlyWhatChanged) {
    // Written back, an untouched editor would make a step of its own (an empty new box taken
    // away): the step a person steps back from is the one before it.
    if (FInplaceMemo && FInplaceMemo->isVisible() && !FInplaceMemo->Changed()) CloseEditor(false);
    if (FInplaceRTF && FInplaceRTF->isVisible() && !FInplaceRTF->document()->isModified())
      CloseRTFEditor(false);
  }
  CloseInplaceEditors();
  CommitEditors();
}

bool TPqReportPmm::DropStrayEditors() {
  bool dropped = false;
  if (FInplaceMemo && FInplaceMemo->isVisible() &&
      !StillStands(FInplaceMemo->FDControl, FInplaceMemo->FCell)) {
    CloseEditor(false);
    dropped = true;
  }
  if (FInplaceRTF && FInplaceRTF->isVisible() && !StillStands(FInplaceRTF->FDControl, FInplaceRTF->FCell)) {
    CloseRTFEditor(false);
    dropped = true;
  }
  if (FEditor && FEditor->isVisible() && FEditor->Obj && !StillStands(FEditor->Obj)) {
    FEditor->Obj = nullptr;
    FEditor->SetAlreadyModify(false);
    HideEditor();
    dropped = true;
  }
  // The commands follow what is left selected.
  if (dropped) ShowSelectionCommands();
  return dropped;
}

void TPqReportPmm::WatchEditors() {
  if (FStrayCheckQueued) return;
  const bool open = (FInplaceMemo && FInplaceMemo->isVisible()) ||
                    (FInplaceRTF && FInplaceRTF->isVisible()) || (FEditor && FEditor->isVisible());
  if (!open) return;
  // Not at once: the change that repaints may be halfway, with the object between two places.
  FStrayCheckQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        FStrayCheckQueued = false;
        DropStrayEditors();
      },
      Qt::QueuedConnection);
}

bool TPqReportPmm::StillStands(const TObject* Obj, const TTextCell* Cell) const {
  if (!Obj) return false;
  const TPqPages* pages = Document().GetPages();
  for (int p = 0; pages && p < pages->Count(); ++p) {
    const TPqPage* page = pages->GetPage(p);
    for (int i = 0; i < page->Count(); ++i) {
      TPqControl* o = page->GetObj(i);
      if (static_cast<const TObject*>(o) == Obj) {
        if (!Cell) return true;
        for (int c = 0; c < o->TextCells->Count(); ++c)
          if (o->TextCells->Items(c) == Cell) return true;
        return false;
      }
      if (auto* grid = Cell ? nullptr : dynamic_cast<TDrawGrid*>(o))
        for (int r = 0; r < grid->Count(); ++r)
          for (int c = 0; c < grid->GetRow(r)->GetCount(); ++c)
            if (static_cast<const TObject*>(grid->GetCell(r, c)) == Obj) return true;
    }
  }
  return false;
}

// ---- the one-line edit box and the drop-down list ----

void TPqReportPmm::ShowEditor(const TPqEditorParam& Param) {
  TSurfaceMainLink& main = MainLink();
  main.ShowSelectionTool();
  main.EnableCharacterMap(true);
  if (Param.EditObj && Param.EditObj->Font) {
    TFont f = *Param.EditObj->Font;
    main.ToolbarFont(f);
    f.Height = f.Height * Document().GetViewScale() / 100;
    FEditor->setFont(EditorFont(f, 100));
  }
  // The limits go in before the text, so the text is read by the new type's rules. A date range
  // is widened first: each bound refuses a value beyond the other one.
  FEditor->SetDataType(pedtString);
  // A table cell is edited on one line, where the cell's maximum length holds.
  FEditor->SetCanMultiLine(!dynamic_cast<TDrawGridCell*>(Param.EditObj));
  if (Param.DataType == pedtDate) {
    TPqEditDateOptions& d = FEditor->DateOptions();
    d.SetFormat(Param.FormatStr.isEmpty() ? QStringLiteral("yyyy-MM-dd") : Param.FormatStr);
    d.SetMaxDate(std::max({d.GetMaxDate(), Param.MinDate, Param.MaxDate}));
    d.SetMinDate(Param.MinDate);
    d.SetMaxDate(Param.MaxDate);
  } else if (Param.DataType == pedtNumber) {
    TPqEditNumberOptions& n = FEditor->NumberOptions();
    n.SetFreeNumber(Param.FreeNumber);
    n.SetMinNumber(Param.MinNumber);
    n.SetMaxNumber(Param.MaxNumber);
    n.SetDecimalLen(Param.DecimalLen);
  }
  FEditor->SetMaxLength(Param.MaxLength);
  FEditor->SetText(QString());
  FEditor->SetDataType(static_cast<TPqEditDataType>(Param.DataType));
  // A cell typed into but not painted since shows its text only in InnerText.
  QString text = Param.EditObj ? Param.EditObj->Text : Param.Value;
  if (Param.EditObj && text.isEmpty() && dynamic_cast<TDrawGridCell*>(Param.EditObj))
    text = Param.EditObj->InnerText;
  FEditor->SetText(text);
  FEditor->setGeometry(Param.DisplayRect.toQRect());
  FEditor->SetAlreadyModify(false);
  FEditor->show();
  UpdatePopupMenu(4);
  FEditor->setFocus();
  FEditor->SetSelStart(FEditor->GetText().size());
  FEditor->Obj = Param.EditObj;
}

void TPqReportPmm::UpdateEditorValue(const QString& Value, int StartSel, int EndSel) {
  FEditor->SetText(Value);
  FEditor->SetSel(StartSel, EndSel);
}

void TPqReportPmm::ShowComboList(TPqBaseControl* EditObj, const TPoint& Origin, int SelectIndex,
                                 const QStringList& ValueList, int Width) {
  FComboList->clear();
  FComboList->addItems(ValueList);
  FComboList->EditObj = EditObj;
  const int rows = ValueList.size() < 8 ? int(ValueList.size()) + 1 : 8;
  FComboList->setGeometry(Origin.X, Origin.Y, Width, rows * 16);
  {
    const QSignalBlocker quiet(FComboList);
    FComboList->setCurrentRow(SelectIndex);
  }
  FComboList->show();
  FComboList->raise();
}

void TPqReportPmm::InsertChar() {
  IsInputChar = true;
  const QString chosen = MainLink().AskCharacter().trimmed();
  IsInputChar = false;
  if (chosen.isEmpty()) return;
  if (FEditor && FEditor->isVisible()) {
    const QString t = FEditor->GetText();
    const int a = FEditor->GetSelStart(), b = FEditor->GetSelEnd();
    FEditor->SetText(t.left(a) + chosen + t.mid(b));
    FEditor->SetSelStart(a + int(chosen.size()));
  }
  if (FInplaceMemo && FInplaceMemo->isVisible()) FInplaceMemo->insertPlainText(chosen);
  if (FInplaceRTF && FInplaceRTF->isVisible()) FInplaceRTF->insertPlainText(chosen);
}
