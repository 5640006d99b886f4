// The picture commands of the main window: the picture box tool, loading a picture file into the
// selected boxes (or removing their pictures), and the label cells pictures are placed in.
#include "base/MsgTexts.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "document/EditScope.h"
#include "document/LabelCells.h"
#include "document/LabelSize.h"
#include "document/ReportServices.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/pages/Page.h"
#include "document/text/TextEffects.h"
#include "job/LabelJob.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/NameFilters.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Scanner.h"
#include "surface/PictureLoading.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "surface/SurfaceUtils.h"
#include "tables/DrawGrid.h"

#include "base/FileFolders.h"
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLibrary>
#include <QPainter>
#include <QToolButton>
#include <cmath>

namespace {

const TCommand InsertImage = TCommand::ActInsert_insImage;

} // namespace

void ShowPictureError(const QStringList& Files = {}) {
  // A program folder without the message file still gets a box in the window's language.
  const bool english = Application.IsEnglish();
  QString text, caption;
  MsgText(QStringLiteral("PictureError"), text);
  MsgText(QStringLiteral("PictureErrorCaption"), caption);
  if (text.isEmpty())
    text = english ? QStringLiteral("The picture cannot be loaded.")
                   : QStringLiteral("그림을 불러들일 수 없습니다");
  if (caption.isEmpty()) caption = english ? QStringLiteral("Picture Error") : QStringLiteral("그림열기에러");
  if (!Files.isEmpty())
    text += QStringLiteral("\n\n") + Files.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
            (english ? QStringLiteral("The other files were placed.")
                     : QStringLiteral("다른 파일은 넣었습니다."));
  PqSys.Dlg().MsgErr(nullptr, text, caption, 16);
}

// A file that could not be loaded as the picture messages name it: with the program's own
// refusal (a pipe, a file too large, a picture beyond the bounds), which names the file and says
// why in the person's words; a decoder's words ("PNG image is not valid") mean nothing to them, so
// then only the file's name.
QString PictureRefusal(const QString& File, const QString& Why) {
  return Why.contains(File) ? Why : QFileInfo(File).fileName();
}

// One file that could not be loaded, named, with the program's own reason where it has one.
void ShowPictureError(const QString& File, const QString& Why) {
  QString text, caption;
  MsgText(QStringLiteral("PictureError"), text);
  MsgText(QStringLiteral("PictureErrorCaption"), caption);
  if (text.isEmpty()) text = Tr("그림을 불러들일 수 없습니다", "The picture cannot be loaded.");
  if (caption.isEmpty()) caption = Tr("그림열기에러", "Picture Error");
  // The program's own refusals (a pipe, a file too large) name the file and say why in the
  // person's words; a decoder's words ("PNG image is not valid") mean nothing to them, so then only
  // the file is named.
  text += QStringLiteral("\n\n") + (Why.contains(File) ? Why : File);
  PqSys.Dlg().MsgErr(nullptr, text, caption, 16);
}

// A new picture box takes the picture's own size, the whole label, or the picture fitted into it.
QSize PictureBoxSize(const TPicture& Pic, const TPictureOptions& O, QSize Label, int Zoom) {
  if (O.OriSize) return QSize(int(Pic.Width() * 100.0 / Zoom), int(Pic.Height() * 100.0 / Zoom));
  if (Label.isEmpty()) return QSize(Pic.Width(), Pic.Height());
  if (O.Full) return Label;
  return FitPictureInto(Pic.Width(), Pic.Height(), Label.width(), Label.height());
}

void TMainForm::SetUpPictures() {
  if (QAction* a = Action(TCommand::ActInsert_Image)) {
    a->setEnabled(true);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this] { ActInsert_ImageExecute(); });
  }
  if (QAction* a = Action(InsertImage))
    connect(a, &QAction::triggered, this, [this] { ActInsert_insImageExecute(); });
  if (auto* b = FindControl<QToolButton>(this, TCommand::btnImage)) b->setEnabled(true);
  // Dropped files are handled from the start, not only once start-up has finished.
  setAcceptDrops(true);
}

QString TMainForm::ImgExt() const {
  return ::ImgExt();
}

QSize TMainForm::LabelPixelSize() const {
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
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
  StartBoxInsertion(TCommand::btnImage, TCommand::ActInsert_Image, dtPicture, false);
}

void TMainForm::ActInsert_insImageExecute() {
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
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
    SetCommandImage(InsertImage, Remove ? 164 : 111);
    ShowSelectedObjectCommands();
    if (action)
      action->setText(Remove ? (english ? QStringLiteral("Remove &picture") : QStringLiteral("그림 제거(&P)"))
                             : (english ? QStringLiteral("&Picture") : QStringLiteral("그림 삽입(&P)")));
  };
  if (CommandImage(InsertImage) == 164) {
    Job.TakePictures(SelectedObjects(page), TextMode());
    setState(false);
    return;
  }

  const bool newBox = ButtonDown(TCommand::btnImage);
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("dlgOpenPic"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  FitFileDialog(dialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(ImgNameFilters());
  StartInFileFolder(
      dialog, ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ImageDir")));
  const QString file = ShowFileDialog(dialog) == mrOk && !dialog.selectedFiles().isEmpty()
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
  QString why;
  auto load = [&](TPicture& Pic) {
    const QSize label = LabelPixelSize();
    return ::LoadImg(file, Pic, options, label.width(), label.height(), &why) && !Pic.Empty();
  };
  // The picture is read once for every box and cell it goes into.
  TPicture pic;
  if (!load(pic)) {
    ShowPictureError(file, why);
    dropNewBox();
    return;
  }
  if (newBox) {
    // A box the person drew takes the picture at the size drawn; one placed by a click takes the
    // size the options give.
    const bool drawn = s->InsertWasDragged();
    for (TdCustomFrame* f : frames) {
      const TRect r = f->GetBoundsRect();
      const QSize size = !drawn ? PictureBoxSize(pic, options, LabelPixelSize(), s->Document().GetViewScale())
                         : options.Full ? QSize(r.Width(), r.Height())
                                        : FitPictureInto(pic.Width(), pic.Height(), r.Width(), r.Height());
      Job.PlacePictureBox(*f, pic, size, options.FitSize && !drawn);
      RepaintObjectArea(f->GetBoundsRect());
      f->Invalidate();
    }
  } else {
    Job.PutPicture(pic, SelectedObjects(page), TextMode());
  }
  if (!frames.empty() || !tables.empty()) setState(true);
}

// A picture wider than one label at 100 % is shrunk to the label's width, and then to its height,
// keeping its proportions; a narrower one is used as it is.
QImage FitScanToLabel(const QImage& Image, QSize Label) {
  if (Label.isEmpty() || Image.width() <= Label.width()) return Image;
  int w = Label.width();
  int h = int(std::lround(double(w) * Image.height() / Image.width()));
  if (h > Label.height()) {
    const int bh = h;
    h = Label.height();
    w = int(std::lround(double(h) / bh * w));
  }
  return Image.scaled(std::max(1, w), std::max(1, h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB888);
}

void TMainForm::ActIns_TwainExecute() {
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  std::vector<TdCustomFrame*> frames;
  std::vector<TDrawGrid*> tables;
  for (int i = 0; page && i < page->SelectedCount(); ++i) {
    if (auto* f = dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(i))) frames.push_back(f);
    if (auto* t = dynamic_cast<TDrawGrid*>(page->GetSelectedObject(i))) tables.push_back(t);
  }
  if (frames.empty() && tables.empty()) {
    PqSys.Dlg().MsgInfo(nullptr, Tr("먼저 그림을 입력할 개체를 선택하십시오",
                                    "First select the object that is to take the picture."));
    return;
  }
  const bool english = Application.IsEnglish();
  const QStringList sources = TScanner::Sources();
  if (sources.isEmpty()) {
    PqSys.Dlg().MsgErr(nullptr,
                       english ? QStringLiteral("No scanner or camera was found.")
                               : QStringLiteral("스캐너나 카메라를 찾을 수 없습니다."),
                       QStringLiteral("TAGWELL"), 16);
    return;
  }
  QInputDialog choose(this);
  choose.setObjectName(QStringLiteral("dlgSelectSource"));
  choose.setWindowTitle(english ? QStringLiteral("Select source") : QStringLiteral("입력 장치 선택"));
  choose.setLabelText(english ? QStringLiteral("Scanner or camera:") : QStringLiteral("스캐너 또는 카메라:"));
  choose.setComboBoxItems(sources);
  choose.setTextValue(sources.constFirst());
  if (ShowModal(choose) != mrOk) return;
  QImage image;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    image = TScanner::Acquire(choose.textValue());
  } catch (const Exception& E) {
    QGuiApplication::restoreOverrideCursor();
    PqSys.Dlg().MsgErr(nullptr, E.Message(), QStringLiteral("TAGWELL"), 16);
    return;
  }
  QGuiApplication::restoreOverrideCursor();
  if (image.isNull()) return;
  TPicture whole;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetImage(image.convertToFormat(QImage::Format_RGB888));
  whole.SetGraphic(std::move(bitmap));
  TPicture fitted;
  auto small = std::make_unique<TBitmap>();
  small->SetImage(FitScanToLabel(image, LabelPixelSize()));
  fitted.SetGraphic(std::move(small));
  Job.PutScan(whole, fitted, SelectedObjects(page));
}

void TMainForm::ActEditImageExecute() {
  ShowExplain(-1, false);
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() != 1) return;
  auto* f = dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(0));
  if (!f) return;
  // The editor in the program folder comes before any other on the machine.
  QLibrary library(ProgramPath(QStringLiteral("EImg")));
  if (!library.load()) {
    library.setFileName(QStringLiteral("EImg"));
    if (!library.load()) {
      PqSys.Dlg().MsgErr(
          nullptr, Tr("EImg.dll 파일을 찾을 수 없습니다", "The picture editor (EImg.dll) cannot be found."),
          Tr("오류", "Error"), 16);
      return;
    }
  }
  using TEditImage = bool (*)();
  const auto edit = reinterpret_cast<TEditImage>(library.resolve("EditImage"));
  if (!edit) {
    PqSys.Dlg().MsgErr(nullptr,
                       Tr("EImg.dll 파일이 주소를 얻는 데 실패하였습니다",
                          "The picture editor (EImg.dll) has no EditImage function."),
                       Tr("오류", "Error"), 16);
    library.unload();
    return;
  }
  const TPicture& pic = *f->GetPicture();
  TBitmap source(pic.Width(), pic.Height());
  source.MutableImage().fill(Qt::white);
  if (!pic.Empty()) {
    QPainter painter(&source.MutableImage());
    pic.Graphic()->Draw(painter, QRectF(0, 0, pic.Width(), pic.Height()));
  }
  source.SaveToFile(ProgramPath(QStringLiteral("Source.bmp")));
  const QString dest = ProgramPath(QStringLiteral("Dest.bmp"));
  if (edit() && QFileInfo::exists(dest)) {
    try {
      TPicture edited;
      edited.LoadFromFile(dest);
      Job.TakeEditedPicture(*f, edited);
    } catch (const Exception&) {
      // An unreadable answer leaves the picture as it was.
      ShowPictureError();
    }
    QFile::remove(dest);
  }
  library.unload();
}
