// Pages of the open document: the tab captions, default names, adding, inserting, deleting and
// renaming sheets, moving between them, the sheet switch that rebuilds data-linked copies and
// brings template copies in line, orientation and the sheet's background colour.
#include "base/PqPubInput.h"
#include "datawindow/DataWindow.h"
#include "document/EditScope.h"
#include "job/FollowTemplate.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/NameFilters.h"
#include "merge/MergeEngine.h"
#include "surface/PictureLoading.h"
#include "surface/PqReportPmm.h"

#include "base/MsgTexts.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "platform/Application.h"

#include "base/FileFolders.h"
#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStringBuilder>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <algorithm>

namespace {

QString Msg(const char* Key) {
  QString text;
  MsgText(QString::fromLatin1(Key), text);
  return text;
}

QString FirstPageName() {
  return Application.IsEnglish() ? QStringLiteral("Untitled 1") : QStringLiteral("1번");
}

} // namespace

QString TMainForm::PageTabCaption(int Index) const {
  // Asked by the tabs and the page box as they show; while sheets come or go, a place may for a
  // moment have no sheet.
  const TPqPage* page = drReport() ? drReport()->GetPages()->GetPage(Index) : nullptr;
  if (!page) return QString();
  const char16_t unit = Application.IsEnglish() ? u'p' : u'면';
  return ShownPageName(page->GetName()) % u'[' % QString::number(Index + 1) % unit % u']';
}

QString TMainForm::ShownPageName(const QString& Name) const {
  // A sheet that still carries the name every new sheet gets is shown by the name of the file the
  // document was saved as, as the window's caption names it; a sheet the person named keeps it.
  static const QRegularExpression givenToEvery(QStringLiteral("^(Untitled \\d+|\\d+번)$"),
                                               QRegularExpression::CaseInsensitiveOption);
  if (SaveFileName.isEmpty() || !givenToEvery.match(Name).hasMatch()) return Name;
  const QString file = QFileInfo(SaveFileName).completeBaseName();
  return file.isEmpty() ? Name : file;
}

namespace {
// Moving between sheets is offered where there is a sheet to move to.
void EnablePageMoves(TMainForm& F) {
  F.ShowWindowCommands({TCommand::ActView_BPage, TCommand::btnFirst, TCommand::ActView_NPage,
                        TCommand::btnLast, TCommand::ActPage_Delete});
}
} // namespace

void TMainForm::UpdatePageTabs() {
  // The tabs ask for the captions they show: a document of thousands of sheets sets a count here.
  const QSignalBlocker quiet(tabPages);
  tabPages->setCount(drReport()->GetPages()->Count());
  if (tabPages->currentIndex() != drReport()->GetPageIndex())
    tabPages->setCurrentIndex(drReport()->GetPageIndex());
  // Sheets a link or a paper change added are as reachable as those added by hand.
  EnablePageMoves(*this);
}

QString TMainForm::NextPageName() const {
  TPqPages* pages = drReport()->GetPages();
  for (int n = 1;; ++n) {
    const QString name =
        Application.IsEnglish() ? QStringLiteral("Untitled %1").arg(n) : QStringLiteral("%1번").arg(n);
    bool taken = false;
    for (int i = 0; i < pages->Count() && !taken; ++i)
      taken = pages->GetPage(i)->GetName().compare(name, Qt::CaseInsensitive) == 0;
    if (!taken) return name;
  }
}

bool TMainForm::IsPageNameFree(const QString& Name, int Index) const {
  TPqPages* pages = drReport()->GetPages();
  for (int i = 0; i < pages->Count(); ++i)
    if (i != Index && pages->GetPage(i)->GetName().compare(Name, Qt::CaseInsensitive) == 0) return false;
  return true;
}

void TMainForm::UpdatePageTabsAndControls() {
  UpdatePageTabs();
  UpdatePageControls();
}

void TMainForm::CreatePagePopup() {
  auto* menu = new QMenu(this);
  menu->setObjectName(NameOf(TCommand::pmPagePopup));
  auto add = [&](const char* Name) { menu->addAction(Action(QString::fromLatin1(Name))); };
  for (const char* name :
       {NameOf(TCommand::ActPage_Add), NameOf(TCommand::ActPage_Insert), NameOf(TCommand::ActPage_Delete),
        NameOf(TCommand::ActPage_Rename), NameOf(TCommand::ActPage_BackColor)})
    add(name);
  menu->addSeparator();
  QAction* first = AddMenuCommand(NameOf(TCommand::btnFirst));
  connect(first, &QAction::triggered, this, &TMainForm::btnFirstClick);
  menu->addAction(first);
  add(NameOf(TCommand::ActView_BPage));
  add(NameOf(TCommand::ActView_NPage));
  QAction* last = AddMenuCommand(NameOf(TCommand::btnLast));
  connect(last, &QAction::triggered, this, &TMainForm::btnLastClick);
  menu->addAction(last);
  menu->addSeparator();
  add(NameOf(TCommand::ActPage_Portrait));
  add(NameOf(TCommand::ActPage_Landscape));
  menu->addSeparator();
  add(NameOf(TCommand::ActPage_BackImage));
  add(NameOf(TCommand::pmDelBackImage));
  LocalizePagePopup();
  tabPages->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tabPages, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& At) {
    // The commands work on the shown sheet: the tab the person pointed at is shown first.
    const int index = tabPages->tabAt(At);
    if (index >= 0 && index != tabPages->currentIndex()) tabPages->setCurrentIndex(index);
    if (auto* s = ShownSurface()) {
      s->CloseEditor(true);
      s->HideEditor();
    }
    menu->popup(tabPages->mapToGlobal(At));
  });
}

void TMainForm::LocalizePagePopup() {
  const bool english = Application.IsEnglish();
  if (QAction* a = Action(TCommand::btnFirst))
    a->setText(english ? QStringLiteral("&First") : QStringLiteral("처음으로(&F)"));
  if (QAction* a = Action(TCommand::btnLast))
    a->setText(english ? QStringLiteral("&Last") : QStringLiteral("마지막으로(&L)"));
}

void TMainForm::UpdatePageControls() {
  const int index = drReport()->GetPageIndex();
  const int count = drReport()->GetPages()->Count();
  {
    const QSignalBlocker quiet(cbMovePage);
    // The box's list asks for the captions it shows, like the tabs.
    static_cast<TPageCaptionModel*>(cbMovePage->model())->SetRows(count);
    cbMovePage->setCurrentIndex(index);
  }
  FitPageBox();
  EnablePageMoves(*this);
}

// The page box is as wide as the shown sheet's name: on its own it measures itself when first
// shown, when the names may have been shorter or the font another size.
void TMainForm::FitPageBox() {
  QStyleOptionComboBox option;
  option.initFrom(cbMovePage);
  const QFontMetrics metrics = cbMovePage->fontMetrics();
  const QSize text(metrics.horizontalAdvance(cbMovePage->currentText()), metrics.height());
  cbMovePage->setMinimumWidth(std::max(
      80, cbMovePage->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, cbMovePage).width()));
}

void TMainForm::ActPage_AddExecute() {
  ShowExplain(-1, false);
  TPqPages* pages = drReport()->GetPages();
  const int previous = drReport()->GetPageIndex();
  TPqPage* page = pages->Add(NextPageName().trimmed());
  if (pages->Count() > 1) {
    TPqPage* first = pages->GetPage(0);
    page->SetLabelSize(first->GetSharedLabelSize());
    page->LabelCodeNumber = first->LabelCodeNumber;
  }
  UpdatePageTabs();
  if (!DirectAdd && previous >= 0) drReport()->SetPageIndex(previous);
  UpdatePageControls();
  tabPages->setCurrentIndex(tabPages->count() - 1);
  drReport()->Store->SetModified(true);
}

void TMainForm::ActPage_InsertExecute() {
  ShowExplain(-1, false);
  const int i = tabPages->currentIndex();
  if (i < 0) return ActPage_AddExecute();
  TPqPages* pages = drReport()->GetPages();
  TPqPage* page = pages->Insert(i);
  page->SetNameDirect(NextPageName());
  TPqPage* next = pages->GetPage(i + 1);
  page->SetLabelSize(next->GetSharedLabelSize());
  page->LabelCodeNumber = next->LabelCodeNumber;
  drReport()->SetPageIndexField(-1);
  drReport()->SetPageIndex(i);
  UpdatePageTabs();
  UpdatePageControls();
  drReport()->Store->SetModified(true);
}

void TMainForm::ActPage_DeleteExecute() {
  TPqPages* pages = drReport()->GetPages();
  const int i = tabPages->currentIndex();
  if (i < 0 || (pages->Count() > 0 && pages->GetPage(0)->GetName() == QLatin1String("@"))) return;
  ShowExplain(-1, false);
  const bool english = Application.IsEnglish();
  if (pages->Count() == 1) {
    MessageBox(english ? QStringLiteral("The only page cannot be deleted.")
                       : QStringLiteral("1 페이지만 있는 경우는 삭제할 수 없습니다."),
               QStringLiteral("TAGWELL"), MB_OK | MB_ICONINFORMATION);
    return;
  }
  const QString caption = tabPages->tabText(i);
  if (MessageBox(english ? QStringLiteral("Delete the page [%1]?").arg(caption)
                         : QStringLiteral("[%1]를 참으로 삭제하시겠습니까?").arg(caption),
                 QStringLiteral("TAGWELL"), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // A sheet of merged records: its records can leave the selection with it; otherwise they are
  // laid out again, so that no record moves onto another sheet or drops off the last one.
  std::vector<int> linkedRows;
  bool linkedPage = false;
  if (TPqPage* page = pages->GetPage(i))
    for (int k = page->Count() - 1; k >= 0; --k)
      if (TPqControl* o = page->GetObj(k); o->LinkDB && o->IsFrameKind()) {
        linkedPage = true;
        linkedRows.push_back(o->DBRow);
      }
  if (linkedPage &&
      MessageBox(Msg("DelPage"), QStringLiteral("TAGWELL"), MB_YESNO | MB_ICONQUESTION) == IDYES &&
      FInspector)
    if (TSheet* sheet = FInspector->cxSpreadBook->ActiveSheet())
      for (int row : linkedRows)
        sheet->FSelRowList.Remove(row);
  CloseOpenEditors();
  drReport()->HideEditor();
  pages->Delete(i);
  drReport()->Store->RemoveDeletedPages();
  if (pages->Count() == 0) pages->Add(FirstPageName());
  const int next = std::min(i, pages->Count() - 1);
  drReport()->SetPageIndexField(-1);
  drReport()->SetPageIndex(next);
  UpdatePageTabs();
  PagesChange(next);
  if (linkedPage) {
    DataWindowHost().ApplySheetSelection(1);
    if (TSheetTableView* v = FInspector ? FInspector->cxSpreadBook->ActiveView() : nullptr) v->RepaintSheet();
    UpdatePageTabs();
  }
  drReport()->Invalidate();
  UpdatePageControls();
  drReport()->Store->SetModified(true);
}

void TMainForm::ActPage_RenameExecute() {
  ShowExplain(-1, false);
  const int i = tabPages->currentIndex();
  if (i < 0) return;
  const bool english = Application.IsEnglish();
  QString name = drReport()->GetPages()->GetPage(i)->GetName();
  for (;;) {
    if (!PubInputQuery(english ? QStringLiteral("Rename Page") : QStringLiteral("페이지 이름바꾸기"),
                       english ? QStringLiteral("New name") : QStringLiteral("새이름"), name, ppitString, 0,
                       false))
      return;
    name = name.trimmed();
    // "@" marks the sample page of the data window; a person cannot give it.
    if (name.startsWith(QLatin1Char('@'))) {
      MessageBox(QStringLiteral("@ ") + Msg("WrongName"), QStringLiteral("TAGWELL"),
                 MB_OK | MB_ICONINFORMATION);
      continue;
    }
    if (name.isEmpty() || !IsPageNameFree(name, i)) {
      MessageBox(Msg("BeName"), QStringLiteral("TAGWELL"), MB_OK | MB_ICONINFORMATION);
      continue;
    }
    break;
  }
  drReport()->GetPages()->GetPage(i)->SetName(name);
  tabPages->captionChanged(i);
  UpdatePageControls();
}

void TMainForm::ActPage_BackColorExecute() {
  QColorDialog dialog(this);
  dialog.setObjectName(QStringLiteral("ColorDialog"));
  dialog.setCurrentColor(ToQColor(drReport()->PageInfo->GetColor()));
  if (ShowModal(dialog) != mrOk) return;
  drReport()->PageInfo->SetColor(FromQColor(dialog.currentColor()));
  drReport()->Store->SetModified(true);
  drReport()->Invalidate();
}

void TMainForm::ActPage_PortraitExecute() {
  TurnSheet(true);
}

void TMainForm::ActPage_LandscapeExecute() {
  TurnSheet(false);
}

void TMainForm::TurnSheet(bool Portrait) {
  TPqPage* page = drReport()->GetSelectedPage();
  if (!page || !page->GetLabelSize()) return;
  const TIndexLabelSize& s = *page->GetLabelSize();
  // A sheet already turned the asked way stays as it is; only its buttons follow it.
  if ((s.GetPageWidth() <= s.GetPageHeight()) != Portrait) RotateLabelStock();
  OrientationShown(s.GetPageWidth() <= s.GetPageHeight());
  drReport()->Invalidate();
}

void TMainForm::tabPagesChange(int Index) {
  if (!Already) PagesChange(Index);
}

void TMainForm::PagesChange(int Index) {
  if (First || !drReport()->GetSelectedPage() || Index < 0 || Index >= drReport()->GetPages()->Count())
    return;
  // The data-linked boxes are built anew and the sheet left drops its own: no editor stays over one.
  CloseOpenEditors();
  TPqMergeEngine merge(*drReport(), *VirtualReport());
  if (drReport()->GetPageIndex() != Index) {
    drReport()->HideEditor();
    // Data-linked copies are built for the sheet being shown and dropped when it is left.
    merge.RemovePageDBCompo(*drReport()->GetSelectedPage());
    Already = true;
    drReport()->SetPageIndex(Index);
    Already = false;
  }
  TPqPage* page = drReport()->GetSelectedPage();
  merge.RemovePageDBCompo(*page);
  merge.CreatePageDBCompo(Index);

  // Copies of template objects follow the template where their restrictions allow it. Showing a
  // sheet is no edit of the user's: nothing of it goes into the undo store.
  FollowTemplate(*drReport(), *page, merge.TemplatePage());
  UpdatePageControls();
  drReport()->Invalidate();
}

void TMainForm::GoToPage(int Index) {
  if (Index < 0 || Index >= drReport()->GetPages()->Count()) return;
  // The sheet left drops its merged boxes and the sheet shown builds its own, whichever way the
  // tab strip had got to its index.
  if (tabPages->currentIndex() != Index) {
    const QSignalBlocker quiet(tabPages);
    tabPages->setCurrentIndex(Index);
  }
  PagesChange(Index);
  UpdatePageControls();
}

void TMainForm::ActView_BPageExecute() {
  GoToPage(drReport()->GetPageIndex() - 1);
}

void TMainForm::ActView_NPageExecute() {
  GoToPage(drReport()->GetPageIndex() + 1);
}

void TMainForm::btnFirstClick() {
  GoToPage(0);
}

void TMainForm::btnLastClick() {
  GoToPage(drReport()->GetPages()->Count() - 1);
}

// The page box moves as the other page commands do: the sheet left drops its merged boxes, and
// first, last and every page move are set for the sheet shown.
void TMainForm::cbMovePageChange(int Index) {
  GoToPage(Index);
  ActListUpdate();
}

namespace {
bool IsBackgroundFrame(TPqControl* Object) {
  auto* f = dynamic_cast<TdCustomFrame*>(Object);
  return f && f->SerialSNum == 0 && f->SerialENum != 0 && f->Image.Made() && !f->Image->Picture.Empty();
}
} // namespace

void TMainForm::ActPage_BackImageExecute() {
  TPqPages* templ = VirtualReport()->GetPages();
  if (templ->Count() == 0) return;
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("dlgPicture"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  FitFileDialog(dialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The background takes every picture the picture tool takes: a short list of its own hid the
  // metafiles, targa and portable maps the program reads.
  dialog.setNameFilters(ImgNameFilters());
  StartInFileFolder(
      dialog, ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ImageDir")));
  if (ShowFileDialog(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return;
  TPicture picture;
  const QString file = dialog.selectedFiles().constFirst();
  bool loaded = true;
  QString why;
  try {
    picture.LoadFromFile(file);
  } catch (const Exception& e) {
    loaded = false;
    why = e.Message();
  }
  // The picture readers' own words are no sentence for the user; an empty picture is no background.
  // The program's own refusals name the file and say why in the person's words: they are shown.
  if (!loaded || picture.Empty()) {
    MessageBox(why.contains(file) ? why
               : Application.IsEnglish()
                   ? QStringLiteral("The picture \"%1\" cannot be loaded.").arg(file)
                   : QStringLiteral("그림 \"%1\" 을(를) 불러들일 수 없습니다.").arg(file),
               QStringLiteral("TAGWELL"), MB_OK | MB_ICONERROR);
    return;
  }
  TPqPage* page = templ->GetPage(0);
  TDControlClass kind = GetClass(QStringLiteral("TSquare"));
  std::unique_ptr<TPqControl> made = kind ? kind->Create(page) : std::make_unique<TdCustomFrame>(page);
  auto* frame = dynamic_cast<TdCustomFrame*>(made.get());
  if (!frame) made = std::make_unique<TdCustomFrame>(page), frame = static_cast<TdCustomFrame*>(made.get());
  {
    TEditScope loading(*VirtualReport(), TEditMode::Load);
    frame->SetDiagram(page);
    page->AddObject(made.release());
    frame->SetName(QStringLiteral("0000"));
    const TIndexLabelSize* stock = page->GetLabelSize();
    // One label in the document's own pixels: a document stored at another resolution than the
    // screen's measures its labels in those.
    const double dpi = drReport()->DesignPixelsPerInch();
    frame->SetBounds(0, 0, stock ? qRound(dpi * stock->GetWidth()) : 100,
                     stock ? qRound(dpi * stock->GetHeight()) : 100);
    frame->IndexLeft = frame->IndexTop = 0;
    frame->IsZipcode = frame->IsBarcode = frame->IsSerialNum = false;
    frame->SerialSNum = 0;
    frame->SerialENum = 1;
    frame->SerialNum = 0;
    frame->SerialStartLabel = 0;
  }
  imgLabel().Picture = picture;
  frame->Image->Picture = picture;
  ShowWindowCommands({TCommand::ActPage_BackImage, TCommand::pmDelBackImage});
  drReport()->Store->SetModified(true);
  drReport()->Invalidate();
}

void TMainForm::pmDelBackImageClick() {
  imgLabel().Picture.Clear();
  TPqPages* templ = VirtualReport()->GetPages();
  if (templ->Count() > 0) {
    TPqPage* page = templ->GetPage(0);
    for (int i = page->Count() - 1; i >= 0; --i)
      if (IsBackgroundFrame(page->GetDControls(i))) page->DeletePage(i);
  }
  ShowWindowCommands({TCommand::ActPage_BackImage, TCommand::pmDelBackImage});
  drReport()->Store->SetModified(true);
  drReport()->Invalidate();
}
