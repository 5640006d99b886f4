// The edit commands of the main window: cut, copy and paste of objects (and of pictures and texts
// other programs put on the clipboard), clearing texts, drawing order, select all and the delete
// command with its rules for data-linked objects and for copies spread over the labels.
#include "base/MsgTexts.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataWindow.h"
#include "document/DataWindowLink.h"
#include "document/EditScope.h"
#include "document/LabelRows.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/objects/Registry.h"
#include "document/pages/Pages.h"
#include "job/DataColumns.h"
#include "job/Deletion.h"
#include "job/Gesture.h"
#include "job/LabelJob.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "platform/FontConversion.h"
#include "surface/CopyBuffer.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "tables/DrawGrid.h"

#include "base/PqEdit.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

QString Msg(const char* Key) {
  QString text;
  MsgText(QString::fromLatin1(Key), text);
  return text;
}

bool IsDataLinkedFrame(const TPqControl* O) {
  return O && O->LinkDB && dynamic_cast<const TdCustomFrame*>(O);
}

} // namespace

TdCustomFrame* NewSquareBox(TPqReportPmm& S, TPqPage& Page) {
  TRegDControl* reg = RegDControls().FindByID(QStringLiteral("TSquare"));
  TDControlClass cls =
      reg && reg->DControlClass && reg->DControlClass->Create ? reg->DControlClass : ClassOf<TdCustomFrame>();
  std::unique_ptr<TPqControl> obj = S.CreateInsertControl(cls, QStringLiteral("TSquare"));
  auto* frame = dynamic_cast<TdCustomFrame*>(obj.get());
  if (!frame) return nullptr;
  obj.release();
  frame->SetOnlyName(NewOnlyName(&S.Document()));
  Page.AddObject(frame);
  frame->SetDiagram(&Page);
  return frame;
}

void TMainForm::SetUpEditCommands() {
  auto wire = [this](TCommand Name, void (TMainForm::*Handler)()) {
    if (QAction* a = Action(Name))
      connect(a, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
  };
  wire(TCommand::ActEdit_Cut, &TMainForm::ActEdit_CutExecute);
  wire(TCommand::ActEdit_Copy, &TMainForm::ActEdit_CopyExecute);
  wire(TCommand::ActEdit_Paste, &TMainForm::ActEdit_PasteExecute);
  wire(TCommand::ActEdit_PasteAt, &TMainForm::ActEdit_PasteAtExecute);
  // What can be pasted changes with the clipboard, also while an editor is open.
  if (QClipboard* clip = QGuiApplication::clipboard())
    connect(clip, &QClipboard::dataChanged, this, [this] {
      if (!FSelectionState.MemoShowing && !FSelectionState.EditBoxShowing) return;
      ShowWindowCommands({TCommand::ActEdit_Paste});
    });
  wire(TCommand::ActEdit_Clear, &TMainForm::ActEdit_ClearExecute);
  wire(TCommand::ActEdit_BringToFront, &TMainForm::ActEdit_BringToFrontExecute);
  wire(TCommand::ActEdit_SendToBack, &TMainForm::ActEdit_SendToBackExecute);
  wire(TCommand::ActEdit_SelectAll, &TMainForm::ActEdit_SelectAllExecute);
  wire(TCommand::ActEdit_Delete, &TMainForm::ActEdit_DeleteExecute);
  wire(TCommand::ActGrid_DeleteGrid, &TMainForm::ActGrid_DeleteGridExecute);
  wire(TCommand::ActFormat_FontSet, &TMainForm::ActFormat_FontSetExecute);
  wire(TCommand::ActView_GridLine, &TMainForm::ActView_GridLineExecute);
  // Both are always available: the font command does nothing without a selection. The grid's
  // trigger inverts the check mark itself; the handler reads it.
  for (TCommand name : {TCommand::ActFormat_FontSet, TCommand::ActView_GridLine})
    if (QAction* a = Action(name)) a->setEnabled(true);
  if (QAction* a = Action(TCommand::ActView_GridLine)) a->setCheckable(true);
  for (auto [name, handler] : {std::pair{TCommand::btnStepFront, &TMainForm::btnStepFrontClick},
                               std::pair{TCommand::btnStepBack, &TMainForm::btnStepBackClick}})
    if (auto* b = FindControl<QToolButton>(this, name))
      connect(b, &QToolButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
}

// ---- cut and copy ----

void TMainForm::CloseOpenEditors(bool OnlyWhatChanged) {
  if (TPqReportPmm* s = Surface(*this)) s->CloseEditorsFirst(OnlyWhatChanged);
}

void TMainForm::CutOrCopy(bool Cut) {
  // The box being typed in goes with the cut: its editor must not stay over nothing.
  if (Cut) CloseOpenEditors();
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  for (int i = 0; i < page->SelectedCount(); ++i)
    if (IsDataLinkedFrame(page->GetSelectedObject(i))) {
      // Refused before anything else happens: the copy made earlier stays usable.
      PqSys.Dlg().MsgErr(nullptr, Msg(Cut ? "CutCompLinkDB" : "CopyCompLinkDB"), QStringLiteral("Error"),
                         MB_ICONERROR);
      return;
    }
  if (!Cut) {
    QFile::remove(CopyBufferFileName());
    s->AddOnlyNameInt = 0;
    if (QClipboard* clip = QGuiApplication::clipboard()) clip->clear();
  }
  if (Cut)
    s->CutToClipboard();
  else
    s->CopyToClipboard();
  FCopyBoardFilled = true;
  ShowWindowCommands({TCommand::ActEdit_ClearClip});
}

void TMainForm::ActEdit_CutExecute() {
  CutOrCopy(true);
}

void TMainForm::ActEdit_CopyExecute() {
  CutOrCopy(false);
}

// ---- paste ----

void TMainForm::ActEdit_PasteExecute() {
  PasteClipboard(std::nullopt);
  RefreshCommandsForSelection();
}

void TMainForm::ActEdit_PasteAtExecute() {
  TPqReportPmm* s = Surface(*this);
  if (!s) return;
  PasteClipboard(s->DragDropPoint);
  RefreshCommandsForSelection();
}

void TMainForm::RefreshCommandsForSelection() {
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  // A paste selects what it placed, and a pasted table nothing: the commands of what was
  // selected before would act on nothing.
  if (!page || s->EditorVisible()) return;
  if (page->SelectedCount() == 0)
    s->UpdatePopupMenu(0);
  else
    RefreshCommandsFor(page->GetSelectedObject(0));
}

void TMainForm::PasteClipboard(std::optional<TPoint> At) {
  TPqReportPmm* s = Surface(*this);
  if (!s) return;
  QClipboard* clip = QGuiApplication::clipboard();
  const QMimeData* mime = clip ? clip->mimeData() : nullptr;
  // The open editors take the clipboard's text in place of their selection.
  TPqEdit* edit = s->Editor();
  TDiagramMemo* memo = s->InplaceMemoEditor();
  TDiagramRTF* rtf = s->InplaceRTFEditor();
  // The editor keeps the keyboard: what is typed after the paste goes on into it.
  if (edit && edit->isVisible()) {
    const QString text = mime ? mime->text() : QString();
    const QString all = edit->GetText();
    const int from = std::min(edit->GetSelStart(), edit->GetSelEnd());
    const int to = std::max(edit->GetSelStart(), edit->GetSelEnd());
    edit->SetText(all.left(from) + text + all.mid(to));
    edit->SetSel(from + int(text.size()), from + int(text.size()));
    edit->setFocus();
    return;
  }
  if (memo && memo->isVisible()) {
    memo->insertPlainText(mime ? mime->text() : QString());
    memo->setFocus();
    return;
  }
  if (rtf && rtf->isVisible()) {
    rtf->insertPlainText(mime ? mime->text() : QString());
    rtf->setFocus();
    return;
  }
  // Our own copy puts its texts beside the mark; the objects come from the buffer file. Without the
  // file (another instance copied, or the file was removed) the texts are what there is to paste.
  const bool ours = mime && mime->hasFormat(QString::fromLatin1(CopiedObjectsMime)) &&
                    QFileInfo::exists(CopyBufferFileName());
  const bool picture = !ours && mime && mime->hasImage();
  const bool text = !ours && mime && mime->hasText() && !mime->text().isEmpty();
  if (!picture) {
    if (text) {
      PasteClipboardText(mime->text(), At);
    } else if (QFileInfo::exists(CopyBufferFileName())) {
      s->PasteFromClipboard(false, QString(), At);
      ShowProperty();
    }
    return;
  }
  if (text && PqSys.Dlg().MsgYesNo(nullptr,
                                   Tr("클립보드의 내용을 문자열로 처리할까요?",
                                      "Paste the contents of the clipboard as text?"),
                                   Tr("문자열처리 여부", "Paste as text"), 36) == IDYES) {
    PasteClipboardText(mime->text(), At);
    return;
  }
  const QImage image = qvariant_cast<QImage>(mime->imageData());
  if (image.isNull()) return;
  TPqPage* page = s->Document().GetSelectedPage();
  if (!page) return;
  s->UnselectAll();
  page->ClearSelecteds();
  TEditScope paste(s->Document(), TEditMode::Build);
  TdCustomFrame* box = NewSquareBox(*s, *page);
  if (!box) return;
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetImage(image);
  box->GetPicture()->SetGraphic(std::move(bmp));
  int w = image.width(), h = image.height();
  // A picture larger than one label is fitted into it, its proportions kept.
  const QSize label = LabelPixelSize();
  if (!label.isEmpty()) {
    if (w > label.width()) {
      w = label.width();
      h = image.height() * w / image.width();
    }
    if (h > label.height()) {
      h = label.height();
      w = image.width() * h / image.height();
    }
  }
  box->SetBounds(box->Left, box->Top, std::max(1, w), std::max(1, h));
  box->Frame->SetVisible(false);
  box->SetTransparent(false);
  PlacePastedBox(box, paste, At);
}

void TMainForm::PasteClipboardText(const QString& Text, std::optional<TPoint> At) {
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  if (!page) return;
  if (PqSys.Dlg().MsgYesNo(nullptr,
                           Tr("클립보드의 문자열을 자료로 사용하여 라벨을 작성할까요?",
                              "Make labels from the text of the clipboard, used as data?"),
                           Tr("자료로 사용하기", "Use as data"), 36) == IDYES) {
    if (!FInspector) return;
    pgSelect->setCurrentIndex(1);
    pgSelectChange(1);
    FInspector->actPasteExecute();
    FInspector->LoadAndLinkFile(QString());
    pgSelect->setCurrentIndex(0);
    pgSelectChange(0);
    return;
  }
  s->UnselectAll();
  page->ClearSelecteds();
  TEditScope paste(s->Document(), TEditMode::Build);
  TdCustomFrame* box = NewSquareBox(*s, *page);
  if (!box) return;
  QString text = Text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  box->FirstTextCell()->SetText(text);
  box->Frame->SetVisible(false);
  box->SetTransparent(true);
  PlacePastedBox(box, paste, At);
}

void TMainForm::PlacePastedBox(TdCustomFrame* Box, TEditScope& Paste, std::optional<TPoint> At) {
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s->Document().GetSelectedPage();
  TPoint at = At.value_or(TPoint(0, 0));
  if (at == TPoint(0, 0)) {
    at = TPoint(page->PasteNum * 10, page->PasteNum * 10);
    ++page->PasteNum;
  }
  Box->SetBounds(at.X, at.Y, Box->Width, Box->Height);
  Box->SetName(s->FindCompName(Box));
  s->BeginSelectionChange();
  Box->SetSelected(true);
  s->EndSelectionChange();
  // The box is made: what follows records as the paste's caller left the document.
  Paste.Switch(TEditMode::Keep);
  TGesture(s->Document()).Created(*Box);
}

// ---- clear texts ----

void TMainForm::ActEdit_ClearExecute() {
  TPqReportPmm* s = Surface(*this);
  if (!s) return;
  if (TDiagramMemo* memo = s->InplaceMemoEditor(); memo && memo->isVisible()) {
    memo->clear();
    return;
  }
  if (TPqEdit* edit = s->Editor(); edit && edit->isVisible()) {
    edit->SetText(QString());
    return;
  }
  Job.ClearTexts();
  s->Invalidate();
  ShowProperty();
}

// ---- drawing order ----

void TMainForm::ActEdit_BringToFrontExecute() {
  Job.Reorder(TLabelJob::TReorder::ToFront);
}

void TMainForm::ActEdit_SendToBackExecute() {
  Job.Reorder(TLabelJob::TReorder::ToBack);
}

void TMainForm::btnStepFrontClick() {
  Job.Reorder(TLabelJob::TReorder::StepFront);
}

void TMainForm::btnStepBackClick() {
  Job.Reorder(TLabelJob::TReorder::StepBack);
}

void TMainForm::ActGrid_DeleteGridExecute() {
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  if (!page) return;
  if (Job.DeleteTables() == 0) return;
  page->IsSelPageChange = true;
  RefreshInspector();
  s->UpdatePopupMenu(0);
}

// ---- select all ----

void TMainForm::ActEdit_SelectAllExecute() {
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  if (!page) return;
  s->SelectAll();
  s->Invalidate();
  if (page->SelectedCount() == 0) return;
  // The commands follow from what is now selected, as after a rubber band.
  s->UpdatePopupMenu(1);
}

// ---- delete ----

void TMainForm::ShowDataColumnsLeft(const std::vector<int16_t>& Columns) {
  TStrings& cols = DataWindow().FSelColList();
  cols.Clear();
  for (int16_t col : Columns)
    cols.Add(QString::number(col));
  if (FInspector) FInspector->update();
}

void TMainForm::ShowDataRecordGone() {
  // Only the record's labels went: linking the ticks again would give every other label the common
  // title in place of its own.
  TDocumentServices& document = Surface(*this)->Document();
  TickLabelRows(document, DataWindow().FSelRowList());
  if (FInspector) FInspector->update();
  DataWindow().LinkChecked = true;
  // The shown sheet's copies were built from the rows as they were: built again, the labels after
  // the record move up at once, as they print. The deleted object was one of those copies and goes
  // with them.
  if (DataWindowHost().TemplateLinked()) PagesChange(document.GetPageIndex());
}

void TMainForm::ActEdit_DeleteExecute() {
  TPqReportPmm* s = Surface(*this);
  if (!s) return;
  if (TDiagramMemo* memo = s->InplaceMemoEditor(); memo && memo->isVisible()) return;
  // The rich-text box being typed in can be among the objects that go.
  CloseOpenEditors();
  TPqPage* page = s->Document().GetSelectedPage();
  if (!page || page->SelectedCount() == 0) return;
  s->setFocus();
  std::vector<TPqControl*> selected;
  for (int i = page->SelectedCount() - 1; i >= 0; --i)
    selected.push_back(page->GetSelectedObject(i));
  const bool single = selected.size() == 1;
  // Every question is asked before anything goes. An object that a data column taken off before it
  // takes along is not visited: it will be gone by then.
  TDeletion plan;
  auto goesWithAColumn = [&plan](const TPqControl* O) {
    return std::any_of(plan.Columns.begin(), plan.Columns.end(),
                       [O](const TDeletion::TColumn& C) { return ShowsDataColumn(*O, C.Column, C.ZipBar); });
  };
  auto takeColumnOf = [&plan](const TPqControl* O) { plan.Columns.push_back({O->DBCol, bool(O->IsZipBar)}); };
  enum class TLinkedAnswer { Unasked, Columns, Keep } linked = TLinkedAnswer::Unasked;
  int copiesAnswer = 0;
  for (TPqControl* o : selected) {
    if (page->IndexOf(o) < 0 || goesWithAColumn(o)) continue;
    if (o->HasRestriction(crNoDelete)) continue;
    if (IsDataLinkedFrame(o)) {
      if (linked == TLinkedAnswer::Unasked) {
        if (single) {
          const int answer = PqSys.Dlg().MsgYesNoCancel(nullptr, Msg("DelOneCompLinkDB"),
                                                        QStringLiteral("자료와 연결된 개체"),
                                                        QStringLiteral("Object connected with data"), 35);
          if (answer == IDNO)
            takeColumnOf(o);
          else if (answer == IDYES)
            plan.Record = o->DBRow;
          break;
        }
        if (PqSys.Dlg().MsgYesNo(nullptr, Msg("DelCompLinkDB")) == IDYES) {
          linked = TLinkedAnswer::Columns;
          takeColumnOf(o);
        } else {
          linked = TLinkedAnswer::Keep;
        }
      } else if (linked == TLinkedAnswer::Columns) {
        takeColumnOf(o);
      }
      continue;
    }
    if (!s->IsVirtualComp(o)) {
      plan.Alone.push_back(o);
      continue;
    }
    if (copiesAnswer == 0)
      copiesAnswer = PqSys.Dlg().MsgYesNoCancel(nullptr, Msg("DelAppliedObj"), QStringLiteral("개체 지우기"),
                                                QStringLiteral("Delete object"), 35);
    if (copiesAnswer == IDYES) {
      if (!plan.Everywhere.contains(o->OnlyName)) plan.Everywhere << o->OnlyName;
    } else if (copiesAnswer == IDNO) {
      plan.Alone.push_back(o);
    } else {
      // Cancel stops at once: what was chosen before it still goes.
      break;
    }
  }
  // The data window ticks the columns left by the first column taken off; an address barcode's
  // column stays linked.
  std::optional<std::vector<int16_t>> columnsLeft;
  if (!plan.Columns.empty() && !plan.Columns.front().ZipBar) {
    columnsLeft = s->Document().SelCol;
    std::erase(*columnsLeft, int16_t(plan.Columns.front().Column));
  }
  Job.Delete(plan);
  if (columnsLeft) ShowDataColumnsLeft(*columnsLeft);
  if (plan.Record >= 0) ShowDataRecordGone();
  page->IsSelPageChange = true;
  RefreshInspector();
  s->UpdatePopupMenu(0);
}

// ---- font, grid view, data window events ----

namespace {

// A family as the dialog lists it, "Family [Foundry]" where two foundries share a name, without the
// foundry: documents keep the face's own name.
QString FaceName(const QString& Listed) {
  const int at = Listed.lastIndexOf(QLatin1String(" ["));
  return at > 0 && Listed.endsWith(u']') ? Listed.left(at) : Listed;
}

} // namespace

bool TMainForm::AskFont(QFont& Font) {
  // Documents name faces as they were written on Windows; the dialog lists the installed ones, and
  // opened on a name it does not list it would pick its first face. It opens on the face that
  // really draws the text.
  const QString drawn = QFontInfo(Font).family();
  QFont shown = Font;
  shown.setFamily(drawn);
  QFontDialog dialog(shown, this);
  dialog.setObjectName(QStringLiteral("dlgFont"));
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  dialog.setCurrentFont(shown);
  // The dialog finds the style by its name and falls back to the face's first style (often Bold)
  // when the name it looks for is not listed: the style that matches the weight and slant is named.
  const QFont opened = dialog.currentFont();
  if (opened.bold() != shown.bold() || opened.italic() != shown.italic())
    for (const QString& style : QFontDatabase::styles(drawn))
      if (QFontDatabase::bold(drawn, style) == shown.bold() &&
          QFontDatabase::italic(drawn, style) == shown.italic()) {
        shown.setStyleName(style);
        dialog.setCurrentFont(shown);
        break;
      }
  if (ShowModal(dialog) != mrOk) return false;
  QFont chosen = dialog.currentFont();
  const QString face = FaceName(chosen.family());
  // The face left as it was keeps the document's name for it.
  chosen.setFamily(face == drawn ? Font.family() : face);
  Font = chosen;
  return true;
}

void TMainForm::ActFormat_FontSetExecute() {
  ShowExplain(-1, false);
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  TPqControl* first = page->GetSelectedObject(0);
  TFont start = *first->Font;
  if (auto* grid = dynamic_cast<TDrawGrid*>(first); grid && grid->SelectedCells.Count() > 0)
    start = *grid->SelectedCells.GetItem(0)->Font;
  QFont chosen = ToQFont(start);
  if (!AskFont(chosen)) return;
  const int count = page->SelectedCount();
  Job.SetFont(chosen);
  if (count == 1) ShowProperty();
}

void TMainForm::ActView_GridLineExecute() {
  QAction* a = Action(TCommand::ActView_GridLine);
  if (!a || !drReport()) return;
  SetChecked(TMainControl::G2, a->isChecked());
  drReport()->Gridding->SetVisible(a->isChecked());
  drReport()->Invalidate();
}

void TMainForm::OnModify(TObject* /*Sender*/, TChange Kind) {
  TPqPage* page = drReport() ? drReport()->GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  Job.CarrySelection(Kind);
  ShowProperty();
}

void TMainForm::DataSelectionChanged(TObject* Sender) {
  TPqReportPmm* s = Surface(*this);
  if (!s) return;
  s->UpdateSelection();
  // When the data window changed the selection itself, its list is already the page's.
  if (!dynamic_cast<TfrxObjectInspector*>(Sender)) RefreshInspector();
  s->Invalidate();
}
