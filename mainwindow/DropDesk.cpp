#include "mainwindow/DropDesk.h"
#include "base/MsgTexts.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataWindow.h"
#include "document/EditScope.h"
#include "document/LabelCells.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "job/Gesture.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/PictureLoading.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <cmath>
#include <optional>

void ShowPictureError(const QStringList& Files);
QString PictureRefusal(const QString& File, const QString& Why);

namespace {

// Records the creation of the dropped Obj in the drop's gesture; from here the drop records as
// its caller left the document.
void RecordCreation(TGesture& Gesture, TEditScope& Drop, TPqControl& Obj) {
  Drop.Switch(TEditMode::Keep);
  Gesture.Created(Obj);
}

// A "TSquare" frame on the selected page, nullptr when the page has none.
TdCustomFrame* NewBox(TPqReportPmm& S) {
  TPqPage* page = S.Document().GetSelectedPage();
  return page ? NewSquareBox(S, *page) : nullptr;
}

bool IsPictureExtension(const QString& Ext) {
  // Any extension the dialog's filter text holds counts, as the filter is what users know.
  return !Ext.isEmpty() && ImgExt().toLower().contains(QLatin1Char('.') + Ext);
}

} // namespace

void TDropDesk::Drop(const QStringList& Files, const QPoint& Pos) {
  TPqReportPmm* s = Surface(F);
  if (!s) return;
  const TPoint at = s->CanvasToClient(TPoint(Pos.x(), Pos.y()));
  // One bad picture does not cost the others their place: every good one is placed and the bad
  // ones are named together at the end.
  QStringList unreadable;
  // The boxes one drop makes are one step; a document opened by it starts a history of its own.
  std::optional<TGesture> gesture(std::in_place, F.Job);
  for (const QString& file : Files) {
    F.SetButtonDown(TCommand::btnNone, true);
    F.ActTool_NoneExecute();
    s->setFocus();
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext == QLatin1String("txt")) {
      DropText(file, at);
    } else if (ext == QLatin1String("tgw") || ext == QLatin1String("~tgw") || ext == QLatin1String("bkg")) {
      // A modified document is only replaced once the user has had the chance to save it. A
      // document that cannot be read, or a Cancel, ends the drop; its message comes from the opening.
      if (!F.ConfirmSave()) break;
      gesture.reset();
      F.IsLoading = true;
      const bool opened = F.OpenDocument(file);
      F.IsLoading = false;
      if (!opened) break;
      F.ReadRecentFile(file);
      s = Surface(F);
      if (!s) break;
      gesture.emplace(F.Job);
    } else if (IsPictureExtension(ext)) {
      if (QString why; !DropPicture(file, at, why)) unreadable << PictureRefusal(file, why);
    } else if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx")) {
      DropWorkbook(file);
    }
  }
  F.unsetCursor();
  if (!unreadable.isEmpty()) ShowPictureError(unreadable);
}

bool TDropDesk::DropPicture(const QString& File, const TPoint& At, QString& Why) {
  TPqReportPmm* s = Surface(F);
  TPqPage* page = s->Document().GetSelectedPage();
  if (!page) return false;
  s->UnselectAll();
  TGesture gesture(F.Job);
  TEditScope drop(s->Document(), TEditMode::Build);
  TdCustomFrame* box = NewBox(*s);
  if (!box) return false;
  const QSize label = F.LabelPixelSize();
  if (!::LoadImg(File, *box->GetPicture(), ReadPictureOptions(), label.width(), label.height(), &Why) ||
      box->GetPicture()->Empty()) {
    page->Remove(box);
    return false;
  }
  const TPictureOptions o = ReadPictureOptions();
  box->SetTransparent(true);
  box->Image->Transparent = true;
  const TPicture& pic = *box->GetPicture();
  QSize size(pic.Width(), pic.Height());
  if (o.OriSize)
    size = QSize(int(pic.Width() * 100.0 / s->Document().GetViewScale()),
                 int(pic.Height() * 100.0 / s->Document().GetViewScale()));
  else if (!label.isEmpty())
    size = o.Full ? label : FitPictureInto(pic.Width(), pic.Height(), label.width(), label.height());
  TPoint place = At;
  if (o.FitSize)
    if (const auto label = LabelCellHolding(F.drReport(), At.X + 1, At.Y + 1, 1, TLabelReach::PageEdge))
      place = TPoint(Round(label->X), Round(label->Y));
  box->SetBounds(place.X, place.Y, std::max(1, size.width()), std::max(1, size.height()));
  box->Frame->SetVisible(false);
  box->SetName(s->FindCompName(box));
  RecordCreation(gesture, drop, *box);
  F.RepaintObjectArea(box->GetBoundsRect());
  s->EndUpdate();
  return true;
}

void TDropDesk::DropText(const QString& File, const TPoint& At) {
  const int answer =
      PqSys.Dlg().MsgYesNoCancel(nullptr,
                                 Tr("이 파일의 내용을 문자열로 처리할까요?\n(예: 문자열로 개체 "
                                    "만들기\n아니오: 자료로 불러오기\n취소: 작업 취소",
                                    "Use the contents of this file as text?\n(Yes: make a text object\n"
                                    "No: open it as data\nCancel: do nothing)"),
                                 Tr("텍스트 파일 처리", "Text file"), 35);
  if (answer == IDNO) {
    DropTextAsData(File, At);
    return;
  }
  if (answer != IDYES) return;
  TPqReportPmm* s = Surface(F);
  if (!s->Document().GetSelectedPage()) return;
  bool ok = false;
  const QString text = ReadTextFile(File, &ok);
  if (!ok) return;
  s->UnselectAll();
  TGesture gesture(F.Job);
  TEditScope drop(s->Document(), TEditMode::Build);
  TdCustomFrame* box = NewBox(*s);
  if (!box) return;
  box->FirstTextCell()->SetText(text);
  box->Frame->SetVisible(false);
  box->SetAlHorzPos(tpqLeftJustify);
  box->SetAlVertPos(tlTop);
  box->SetTransparent(true);
  const TRect r = box->GetBoundsRect();
  box->SetBounds(At.X, At.Y, std::max(r.Width(), 100), std::max(r.Height(), 30));
  box->SetName(s->FindCompName(box));
  RecordCreation(gesture, drop, *box);
  F.RepaintObjectArea(box->GetBoundsRect());
}

void TDropDesk::DropTextAsData(const QString& File, const TPoint& At) {
  if (!F.FInspector) return;
  bool ok = false;
  const QString text = ReadTextFile(File, &ok);
  if (!ok) return;
  // The text goes in as a paste would, so the sheet splits it into cells the same way.
  QGuiApplication::clipboard()->setText(text);
  if (F.pgSelect->currentIndex() != 1)
    F.pgSelect->setCurrentIndex(1);
  else
    F.pgSelectChange(1);
  if (TSheetTableView* view = F.FInspector->cxSpreadBook->ActiveView())
    if (!view->selectionModel()->hasSelection()) view->setCurrentIndex(view->model()->index(0, 0));
  F.FInspector->actPasteExecute();
  F.IsChangeStart = true;
  const auto label = LabelCellHolding(F.drReport(), At.X + 1, At.Y + 1, 1, TLabelReach::PageEdge);
  // A name without a full stop links what the sheet holds now.
  F.FInspector->LoadAndLinkFile(QString::number(label ? label->Position : 0));
  F.IsChangeStart = false;
  F.pgSelect->setCurrentIndex(0);
  F.drReport()->Invalidate();
}

void TDropDesk::DropWorkbook(const QString& File) {
  if (!F.FInspector) return;
  const QString folder = QFileInfo(File).absolutePath();
  if (F.FInspector->LinkPaperNDB()) {
    QString question;
    MsgText(QStringLiteral("LinkOpenDB"), question);
    if (PqSys.Dlg().MsgYesNo(nullptr, question, Tr("용지와 자료가 연결됨", "Already connected"), 36) != IDYES)
      return;
    F.FInspector->IsOpenDB = true;
    F.FInspector->LoadFile(File);
    F.Job.Source().PictureFolder = folder;
    if (F.mnuShowMsg && F.mnuShowMsg->isChecked()) {
      QString note;
      MsgText(QStringLiteral("OpenDB"), note);
      PqSys.Dlg().MsgInfo(nullptr, note, QStringLiteral("TAGWELL"), MB_OK | MB_ICONINFORMATION);
    }
    return;
  }
  F.Job.Source().PictureFolder = folder;
  F.FInspector->LoadAndLinkFile(File);
}
