// The label stock of the open document: how a stock is given to the pages and the surface, and
// how it is described in the status bar.
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "document/Document.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "jobs/NewJob.h"
#include "platform/Application.h"

#include <QAction>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
int RoundEven(double Value) {
  return int(std::nearbyint(Value));
}
QString MainWord(const char* Key) {
  const QString key = QString::fromLatin1(Key);
  QString word;
  if (Application.IsEnglish())
    word = ReadIniValue(QStringLiteral("Label"), QStringLiteral("MainMessage"), key + QLatin1Char('E'));
  if (word.isEmpty()) word = ReadIniValue(QStringLiteral("Label"), QStringLiteral("MainMessage"), key);
  return word;
}
} // namespace

int InstalledVersionNumber() {
  QString v = ReadIniValue(QStringLiteral("Label"), QStringLiteral("About"), QStringLiteral("Version"));
  v.remove(QLatin1Char('.'));
  return v.toInt();
}

void TMainForm::FillLabelInfo(const TIndexLabelSize& Stock) {
  Stock.GetInfoLines(lstLabelInfo());
}

QString TMainForm::LabelStockText() const {
  TPqPages* pages = drReport->GetPages();
  if (pages->Count() == 0 || !pages->GetPage(0)->GetLabelSize()) return QString();
  const TIndexLabelSize& s = *pages->GetPage(0)->GetLabelSize();
  QString code = s.fLabelCode;
  if (Application.IsEnglish()) code.replace(QStringLiteral("칸"), QStringLiteral(" labels"));
  auto mm = [](float Inches, int Digits) { return QString::number(double(Inches) * 25.4, 'g', Digits); };
  return QStringLiteral(" %1: %2, %3(%4: %5x%6mm / %7: %8x%9mm %10 %11)")
      .arg(MainWord("StatusLabelCaption"), code, s.fLabelKindType, MainWord("PaperKind"),
           mm(s.GetPageWidth(), 3), mm(s.GetPageHeight(), 3), MainWord("LabelKind"), mm(s.GetWidth(), 6),
           mm(s.GetHeight(), 6))
      .arg(int(s.fRows) * s.fColumns)
      .arg(MainWord("StatusLabelNum"));
}

void TMainForm::ApplyLabelStock(const std::shared_ptr<TIndexLabelSize>& Stock) {
  if (!Stock) return;
  TPqPages* pages = drReport->GetPages();
  if (pages->Count() == 0)
    pages->Add(Application.IsEnglish() ? QStringLiteral("Untitled 1") : QStringLiteral("1번"));
  FillLabelInfo(*Stock);
  drReport->PageInfo->SetLabelSize(Stock.get());
  drReport->PageInfo->SetColor(clWhite);
  // Every sheet of a document is cut alike.
  for (int i = 0; i < pages->Count(); ++i)
    pages->GetPage(i)->SetLabelSize(Stock);
  pages->GetPage(0)->UpdateLabelCodeNumber();
  TPqPages* templ = VirtualReport->GetPages();
  if (templ->Count() == 0) templ->Add(QString());
  templ->GetPage(0)->SetLabelSize(Stock);
  templ->GetPage(0)->LabelCodeNumber = pages->GetPage(0)->LabelCodeNumber;

  const int ppi = GetScreenPPI();
  const int zoom = drReport->GetViewScale();
  ReportWidth = RoundEven(double(ppi) * Stock->GetPageWidth());
  ReportHeight = RoundEven(double(ppi) * Stock->GetPageHeight());
  FSurface.Widget->resize(RoundEven(double(ppi) * Stock->GetPageWidth() * zoom / 100),
                          RoundEven(double(ppi) * Stock->GetPageHeight() * zoom / 100));
  LabelW = RoundEven(double(ppi) * Stock->GetWidth() * zoom / 100);
  LabelH = RoundEven(double(ppi) * Stock->GetHeight() * zoom / 100);
  const bool landscape = Stock->GetPageWidth() > Stock->GetPageHeight();
  SetChecked(TMainControl::mnuLandscape, landscape);
  SetChecked(TMainControl::btnLandscape, landscape);
  SetChecked(TMainControl::mnuPortrait, !landscape);
  SetChecked(TMainControl::btnPortrait, !landscape);
  SetStatusText(0, LabelStockText());
  oldState = GetStatusText(0);
  drReport->Invalidate();
}

void TMainForm::SetIndexLabel(double& mTopMargin, double& mLeftMargin, double& mWidth, double& mHeight,
                              double& mHorizSpace, double& mVertSpace, double& GuideLeft, double& GuideTop,
                              double& GuideWidth, double& GuideHeight, double& GuideGap) {
  mTopMargin = mLeftMargin = mWidth = mHeight = mHorizSpace = mVertSpace = 0;
  GuideLeft = GuideTop = GuideWidth = GuideHeight = GuideGap = 0;
  TPqPage* page = drReport->GetSelectedPage();
  if (!page || !page->GetLabelSize()) return;
  const TIndexLabelSize& s = *page->GetLabelSize();
  const double p = GetScreenPPI();
  mTopMargin = p * s.fTopMargin;
  mLeftMargin = p * s.fLeftMargin;
  mWidth = p * s.GetWidth();
  mHeight = p * s.GetHeight();
  mHorizSpace = p * s.fHorizSpace;
  mVertSpace = p * s.fVertSpace;
  const QStringList pieces = ReadIniValue(QStringLiteral("Label"), QStringLiteral("IndexLabel"),
                                          QStringLiteral("Label") + page->LabelCodeNumber)
                                 .split(QLatin1Char(','));
  double a[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && i < pieces.size(); ++i) {
    QString piece = pieces[i].trimmed();
    piece.replace(QLatin1Char(','), QLatin1Char('.'));
    a[i] = piece.toDouble();
  }
  if (s.GetPageWidth() <= s.GetPageHeight()) {
    GuideLeft = p * a[0] / 25.4;
    GuideTop = p * a[1] / 25.4;
    GuideWidth = p * s.GetWidth() - 2 * GuideLeft;
  } else {
    GuideTop = p * a[0] / 25.4;
    GuideLeft = p * a[1] / 25.4;
    GuideWidth = p * s.GetHeight() - 2 * GuideTop;
  }
  GuideHeight = p * a[2] / 25.4;
  GuideGap = p * a[3] / 25.4;
}

void TMainForm::ActFile_NewExecute() {
  PaperResize = false;
  if (ApplyNewLabelStock()) {
    // A new document starts on a portrait sheet.
    TPqPage* first = drReport->GetPages()->GetPage(0);
    if (first->GetLabelSize() &&
        first->GetLabelSize()->GetPageWidth() > first->GetLabelSize()->GetPageHeight())
      RotateLabelStock();
  }
}

void TMainForm::ActFile_ResizeExecute() {
  PaperResize = true;
  ApplyNewLabelStock();
  PaperResize = false;
}

void TMainForm::MoveObjectsToStock(const TIndexLabelSize& Old, const TIndexLabelSize& Stock) {
  const double p = GetScreenPPI();
  const int oldCols = std::max<int>(1, Old.fColumns), oldRows = std::max<int>(1, Old.fRows);
  const int newCols = Stock.fColumns, perNew = int(Stock.fColumns) * Stock.fRows;
  const double oldW = p * (double(Old.GetWidth()) + Old.fHorizSpace);
  const double oldH = p * (double(Old.GetHeight()) + Old.fVertSpace);
  TPqPages* pages = drReport->GetPages();
  struct TMove {
    TPqControl* Object;
    int Page, Label;
    TPoint Offset;
  };
  std::vector<TMove> moves;
  for (int pg = 0; pg < pages->Count(); ++pg) {
    TPqPage* page = pages->GetPage(pg);
    page->ClearSelecteds();
    for (int i = 0; i < page->Count(); ++i) {
      TPqControl* o = page->GetDControls(i);
      const TRect r = o->DisplayRect();
      // The label the object's top-left corner lies in, and where inside it.
      const double x = r.Left - p * Old.fLeftMargin, y = r.Top - p * Old.fTopMargin;
      const int col = std::clamp(int(std::floor(x / oldW)), 0, oldCols - 1);
      const int row = std::clamp(int(std::floor(y / oldH)), 0, oldRows - 1);
      const int label = pg * oldCols * oldRows + row * oldCols + col;
      const TPoint offset(std::max(0, int(std::nearbyint(x - col * oldW))),
                          std::max(0, int(std::nearbyint(y - row * oldH))));
      moves.push_back({o, pg, label, offset});
    }
  }
  for (const TMove& m : moves) {
    const int targetPage = m.Label / perNew, index = m.Label % perNew;
    while (pages->Count() <= targetPage) {
      TPqPage* added = pages->Add(NextPageName());
      added->SetLabelSize(pages->GetPage(0)->GetSharedLabelSize());
    }
    const int left = int(std::nearbyint(p * Stock.CellLeft(index % newCols))) + m.Offset.X;
    const int top = int(std::nearbyint(p * Stock.CellTop(index / newCols))) + m.Offset.Y;
    const TRect r = m.Object->DisplayRect();
    if (auto* frame = dynamic_cast<TdCustomFrame*>(m.Object))
      frame->SetBounds(left, top, frame->Width, frame->Height);
    else
      m.Object->ShiftHandles(left - r.Left, top - r.Top);
    if (targetPage != m.Page) {
      TPqPage* from = pages->GetPage(m.Page);
      TPqPage* to = pages->GetPage(targetPage);
      std::unique_ptr<TPqControl> owned = from->Extract(m.Object);
      m.Object->SetDiagram(to);
      to->AddObject(owned.release());
    }
  }
}

bool TMainForm::ApplyNewLabelStock() {
  const bool stopped = drReport->Store->StopStore;
  drReport->Store->StopStore = true;
  const bool autosave = tmrSave->isActive();
  tmrSave->stop();
  FSurface.Widget->setFocus();
  auto restore = [&] {
    if (autosave) tmrSave->start();
    drReport->Store->StopStore = stopped;
  };
  TNewJobForm dialog(this);
  const bool portrait = !Action(QStringLiteral("ActPage_Landscape"))->isChecked();
  if (RunNewJobForm(dialog, font(), portrait, true) != mrOk) {
    Wizarding = false;
    restore();
    return false;
  }
  const std::shared_ptr<TIndexLabelSize> stock = dialog.fLabelSize;
  if (!stock || stock->fColumns == 0 || stock->fRows == 0) {
    const bool english = Application.IsEnglish();
    MessageBox(english
                   ? QStringLiteral("Fail to load label size\nRun this program again.")
                   : QStringLiteral("용지 규격을 읽어올 수 없습니다\n프로그램을 종료하고 다시 실행하십시오"),
               english ? QStringLiteral("Error") : QStringLiteral("오류 발생"), MB_ICONERROR);
    restore();
    return false;
  }
  if (!ConfirmSave()) {
    restore();
    return false;
  }
  for (int n = 1; n <= 4; ++n)
    LoadLabelStockImage(stock->ProductCode(), imgL(n), Byte(n));
  drReport->Store->ClearEntries();
  drReport->HideEditor();
  drReport->Version = PVersion;
  drReport->Gridding->SetSpaceSize(InstalledVersionNumber());
  TPqPages* pages = drReport->GetPages();
  if (PaperResize) {
    TPqPage* first = pages->Count() > 0 ? pages->GetPage(0) : nullptr;
    const TIndexLabelSize* old = first ? first->GetLabelSize() : nullptr;
    TWaitCursor wait;
    if (old) MoveObjectsToStock(*old, *stock);
  } else {
    const bool keepLinks = ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"),
                                        QStringLiteral("DBLinkOn")) == QLatin1String("True");
    if (!keepLinks) {
      drReport->SelCol.clear();
      drReport->SelRow.clear();
      drReport->ZipCol = 0;
      drReport->HonorCol = 0;
      drReport->BarCol = 0;
      drReport->HonorTitle.clear();
      drReport->ZipBar = false;
      drReport->FromLabel = 1;
    }
    ListBox1().Clear();
    imgLabel().Picture.Clear();
    SetEnabled(TMainControl::pmBackImage, true);
    SetEnabled(TMainControl::pmDelBackImage, false);
    ActFile_CloseFileExecute();
    TPqPages* templ = VirtualReport->GetPages();
    while (templ->Count() > 0)
      templ->Delete(templ->Count() - 1);
    templ->Add(QString());
    VirtualReport->SetPageIndexField(-1);
    VirtualReport->SetPageIndex(0);
  }
  scrollReport->horizontalScrollBar()->setValue(0);
  scrollReport->verticalScrollBar()->setValue(0);
  drReport->Store->IsLoadSave = false;
  ApplyLabelStock(stock);
  drReport->Store->ClearEntries();
  drReport->Store->SetModified(PaperResize);
  drReport->SetPageIndex(0);
  UpdatePageTabs();
  UpdatePageControls();
  UpdateRulers();
  restore();
  Application.Title = windowTitle().remove(QStringLiteral("[*]"));
  return true;
}
