// The picture commands of the main window: the picture box tool, loading a picture file into the
// selected boxes (or removing their pictures), and the label cells pictures are placed in.
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/pages/LabelSize.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/PictureLoading.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "surface/SurfaceUtils.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolButton>
#include <cmath>

namespace {

TPqReportPmm* Surface(const TMainForm& F) {
  return dynamic_cast<TPqReportPmm*>(F.drReport);
}

const QString InsertImage = QStringLiteral("ActInsert_insImage");

} // namespace

void ShowPictureError() {
  PqSys.Dlg().MsgErr(nullptr, QStringLiteral("그림을 불러들일 수 없습니다"), QStringLiteral("그림열기에러"),
                     16);
}

// The top-left corner of the first label cell of the selected page whose right edge reaches X and
// whose bottom edge reaches Y, or of the last cell when none does (then 0); -1 without stock or
// cells, else the label's number from 1.
int LabelCellAt(TPqPage* Page, double X, double Y, TPoint& Corner) {
  const TIndexLabelSize* ls = Page ? Page->GetLabelSize() : nullptr;
  if (!ls || ls->fRows == 0 || ls->fColumns == 0) return -1;
  const double ppi = TMainForm::GetScreenPPI();
  const double w = std::round(ppi * ls->GetWidth()), h = std::round(ppi * ls->GetHeight());
  TPointX margin;
  GetLoopLabelMargin(margin);
  for (int row = 0; row < ls->fRows; ++row)
    for (int col = 0; col < ls->fColumns; ++col) {
      TPointX pos;
      GetLabelPosition(row, col, margin, pos);
      Corner = TPoint(int(std::lround(pos.X)), int(std::lround(pos.Y)));
      if (std::round(pos.X + w) >= X && std::round(pos.Y + h) >= Y) return ls->fColumns * row + col + 1;
    }
  return 0;
}

// A new picture box takes the picture's own size, the whole label, or the picture fitted into it.
void SizePictureBox(TdCustomFrame& Box, const TPictureOptions& O, QSize Label, int Zoom) {
  const TPicture& pic = *Box.GetPicture();
  const TRect r = Box.GetBoundsRect();
  QSize size;
  if (O.OriSize)
    size = QSize(int(pic.Width() * 100.0 / Zoom), int(pic.Height() * 100.0 / Zoom));
  else if (Label.isEmpty())
    size = QSize(pic.Width(), pic.Height());
  else if (O.Full)
    size = Label;
  else
    size = FitPictureInto(pic.Width(), pic.Height(), Label.width(), Label.height());
  Box.SetBounds(r.Left, r.Top, std::max(1, size.width()), std::max(1, size.height()));
}

void TMainForm::SetUpPictures() {
  FHandlers[QStringLiteral("ActInsert_ImageExecute")] = [this] { ActInsert_ImageExecute(); };
  FHandlers[QStringLiteral("ActInsert_insImageExecute")] = [this] { ActInsert_insImageExecute(); };
  if (QAction* a = Action(QStringLiteral("ActInsert_Image"))) {
    a->setEnabled(true);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this] { ActInsert_ImageExecute(); });
  }
  if (QAction* a = Action(InsertImage))
    connect(a, &QAction::triggered, this, [this] { ActInsert_insImageExecute(); });
  if (auto* b = findChild<QToolButton*>(QStringLiteral("btnImage"))) b->setEnabled(true);
  // Dropped files are handled from the start, not only once start-up has finished.
  setAcceptDrops(true);
}

QString TMainForm::ImgExt() const {
  return ::ImgExt();
}

QSize TMainForm::LabelPixelSize() const {
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->GetSelectedPage() : nullptr;
  const TIndexLabelSize* ls = page ? page->GetLabelSize() : nullptr;
  if (!ls) return {};
  return QSize(int(std::lround(GetScreenPPI() * double(ls->GetWidth()))),
               int(std::lround(GetScreenPPI() * double(ls->GetHeight()))));
}

bool TMainForm::LoadImg(const QString& FN, TPicture& vCompPic) {
  const QSize label = LabelPixelSize();
  return ::LoadImg(FN, vCompPic, ReadPictureOptions(), label.width(), label.height());
}

void TMainForm::ActInsert_ImageExecute() {
  StartBoxInsertion("btnImage", "ActInsert_Image", dtPicture, false);
}

void TMainForm::ActInsert_insImageExecute() {
  TSurfaceMainLink& link = SurfaceMainLink();
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  if (dynamic_cast<TCustomDiagramLine*>(page->GetSelectedObject(0))) return;
  std::vector<TdCustomFrame*> frames;
  std::vector<TDrawGrid*> tables;
  for (int i = 0; i < page->SelectedCount(); ++i) {
    if (auto* f = dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(i))) frames.push_back(f);
    if (auto* t = dynamic_cast<TDrawGrid*>(page->GetSelectedObject(i))) tables.push_back(t);
  }
  const bool english = Application.IsEnglish();
  QAction* action = Action(InsertImage);
  auto setState = [&](bool Remove) {
    link.SetActionImageIndex(InsertImage, Remove ? 164 : 111);
    link.SetActionEnabled(QStringLiteral("ActEditImage"), Remove);
    if (action)
      action->setText(Remove
                          ? (english ? QStringLiteral("Remove picture(&P)") : QStringLiteral("그림 제거(&P)"))
                          : (english ? QStringLiteral("Picture(&P)") : QStringLiteral("그림 삽입(&P)")));
  };
  auto record = [&](TdCustomFrame* F, int Group, const std::function<void()>& Change) {
    const bool undo = !s->Store->StopStore && !s->IsVirtualComp(F);
    std::unique_ptr<TPqStoreMgr> entry;
    if (undo) {
      entry = std::make_unique<TPqStoreMgr>();
      s->StoreData(*entry, QStringLiteral("Update"), Group, true, F, false);
    }
    Change();
    if (undo) {
      s->StoreData(*entry, QStringLiteral("Update"), Group, false, F, false);
      s->Store->Store(entry.release());
    }
    s->Store->SetModified(true);
  };

  if (link.GetActionImageIndex(InsertImage) == 164) {
    // Each cell's setter records its own undo step.
    for (TDrawGrid* t : tables) {
      for (int i = 0; i < t->SelectedCells.Count(); ++i)
        t->SelectedCells.GetItem(i)->SetPicture(TPicture());
      t->InvalidateSelectedCells();
    }
    for (TdCustomFrame* f : frames) {
      record(f, 210, [f] { f->GetPicture()->Clear(); });
      f->Invalidate();
    }
    setState(false);
    return;
  }

  const bool newBox = link.GetButtonDown(QStringLiteral("btnImage"));
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("dlgOpenPic"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(ImgNameFilters());
  const QString dir =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ImageDir"));
  if (!dir.isEmpty() && QFileInfo(dir).isDir()) dialog.setDirectory(dir);
  const QString file = ShowModal(dialog) == mrOk && !dialog.selectedFiles().isEmpty()
                           ? dialog.selectedFiles().constFirst()
                           : QString();

  // A box placed for a picture that never came is taken away again; it has no undo entry.
  auto dropNewBox = [&] {
    if (!newBox || frames.empty()) return;
    TdCustomFrame* box = frames.front();
    const TRect area = box->GetBoundsRect();
    s->UnselectAll();
    page->Remove(box);
    RepaintObjectArea(area);
  };
  if (file.isEmpty()) {
    dropNewBox();
    return;
  }
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ImageDir"),
                QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
  const TPictureOptions options = ReadPictureOptions();
  for (TDrawGrid* t : tables) {
    TPicture pic;
    if (!LoadImg(file, pic) || pic.Empty()) {
      ShowPictureError();
      return;
    }
    for (int i = 0; i < t->SelectedCells.Count(); ++i) {
      TDrawGridCell* cell = t->SelectedCells.GetItem(i);
      cell->SetCellType(pgctImage);
      cell->SetPicture(pic);
    }
    t->InvalidateSelectedCells();
    setState(true);
  }
  for (TdCustomFrame* f : frames) {
    if (newBox) {
      TPicture pic;
      if (!LoadImg(file, pic) || pic.Empty()) {
        ShowPictureError();
        dropNewBox();
        return;
      }
      f->GetPicture()->Assign(pic);
      f->SetTransparent(true);
      f->Image->Transparent = true;
      SizePictureBox(*f, options, LabelPixelSize(), s->GetViewScale());
      f->Frame->SetVisible(false);
      if (options.FitSize) {
        TPoint corner;
        const TRect r = f->GetBoundsRect();
        if (LabelCellAt(page, r.Left, r.Top, corner) >= 0)
          f->SetBounds(corner.X, corner.Y, r.Width(), r.Height());
      }
      RepaintObjectArea(f->GetBoundsRect());
      auto entry = std::make_unique<TPqStoreMgr>();
      s->StoreData(*entry, QStringLiteral("Delete"), 0, true, f, false);
      s->StoreData(*entry, QStringLiteral("Create.") + f->ClassName(), 0, false, f, false);
      const bool stopped = s->Store->StopStore;
      s->Store->StopStore = false;
      s->Store->Store(entry.release());
      s->Store->StopStore = stopped;
    } else {
      TPicture pic;
      if (!LoadImg(file, pic) || pic.Empty()) {
        ShowPictureError();
        return;
      }
      record(f, 210, [&] {
        f->SetTransparent(true);
        f->Image->Transparent = true;
        f->GetPicture()->Assign(pic);
      });
    }
    setState(true);
    f->Invalidate();
  }
}
