// The label stock of the open document: how a stock is given to the pages and the surface, and
// how it is described in the status bar.
#include "document/EditScope.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include "base/Localization.h"
#include "base/MsgTexts.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/NewJob.h"
#include "document/Document.h"
#include "document/ReportServices.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "merge/MergeEngine.h"
#include "platform/Application.h"
#include "surface/LabelCopies.h"
#include "surface/SurfaceUtils.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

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
  const QString code = TLabelCatalogue::ProductCaption(s.fLabelCode, Application.IsEnglish());
  auto mm = [](float Inches, int Digits) { return QString::number(double(Inches) * 25.4, 'g', Digits); };
  // Sizes are kept in inches as single floats: 99.1 mm comes back as 99.0999. A label is set to a
  // tenth of a millimetre, and that is what is shown.
  auto labelMM = [](float Inches) { return QString::number(std::round(double(Inches) * 254) / 10, 'g', 6); };
  return QStringLiteral(" %1: %2, %3(%4: %5x%6mm / %7: %8x%9mm %10 %11)")
      .arg(MainWord("StatusLabelCaption"), code, LocalPhrases(s.fLabelKindType, u','), MainWord("PaperKind"),
           mm(s.GetPageWidth(), 3), mm(s.GetPageHeight(), 3), MainWord("LabelKind"), labelMM(s.GetWidth()),
           labelMM(s.GetHeight()))
      .arg(int(s.fRows) * s.fColumns)
      .arg(MainWord("StatusLabelNum"));
}

void TMainForm::ApplyLabelStock(const std::shared_ptr<TIndexLabelSize>& Stock) {
  if (!Stock) return;
  TPqPages* pages = drReport->GetPages();
  if (pages->Count() == 0)
    pages->Add(Application.IsEnglish() ? QStringLiteral("Untitled 1") : QStringLiteral("1번"));
  // Every sheet of a document is cut alike.
  for (int i = 0; i < pages->Count(); ++i)
    pages->GetPage(i)->SetLabelSize(Stock);
  pages->GetPage(0)->UpdateLabelCodeNumber();
  // A chosen stock starts on a white sheet; an opened document keeps the colour it was stored with.
  drReport->PageInfo->SetColor(clWhite);
  ShowLabelStock(Stock);
  VirtualReport->GetPages()->GetPage(0)->LabelCodeNumber = pages->GetPage(0)->LabelCodeNumber;
}

void TMainForm::ShowLabelStock(const std::shared_ptr<TIndexLabelSize>& Stock) {
  TPqPages* pages = drReport->GetPages();
  if (!Stock || pages->Count() == 0) return;
  FillLabelInfo(*Stock);
  drReport->PageInfo->SetLabelSize(Stock.get());
  // The label codes are the stock's only when a stock is chosen: an opened document keeps the ones
  // it was stored with, and saves them unchanged.
  TPqPages* templ = VirtualReport->GetPages();
  if (templ->Count() == 0) templ->Add(QString());
  templ->GetPage(0)->SetLabelSize(Stock);

  const int ppi = GetScreenPPI();
  const int zoom = drReport->GetViewScale();
  ReportWidth = RoundEven(double(ppi) * Stock->GetPageWidth());
  ReportHeight = RoundEven(double(ppi) * Stock->GetPageHeight());
  FSurface.Widget->resize(RoundEven(double(ppi) * Stock->GetPageWidth() * zoom / 100),
                          RoundEven(double(ppi) * Stock->GetPageHeight() * zoom / 100));
  LabelW = RoundEven(double(ppi) * Stock->GetWidth() * zoom / 100);
  LabelH = RoundEven(double(ppi) * Stock->GetHeight() * zoom / 100);
  const bool landscape = Stock->GetPageWidth() > Stock->GetPageHeight();
  OrientationShown(!landscape);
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

namespace {

// The corner an object is placed by: a box's top-left, a line's first handle, a table's top-left.
TPointX PlaceCorner(TPqControl& O) {
  if (auto* frame = dynamic_cast<TdCustomFrame*>(&O)) return TPointX(frame->Left, frame->Top);
  if (auto* line = dynamic_cast<TCustomDiagramLine*>(&O)) {
    const TStretchHandle* h = line->Handles->Count() > 0 ? line->Handles->Items(0) : nullptr;
    return h ? TPointX(h->GetOrX(), h->GetOrY()) : TPointX(0, 0);
  }
  if (auto* grid = dynamic_cast<TDrawGrid*>(&O)) return TPointX(grid->GetLeft(), grid->GetTop());
  const TRect r = O.DisplayRect();
  return TPointX(r.Left, r.Top);
}

int Rounded(double V) {
  return int(std::lround(V));
}

// Moves O so that its placing corner lands on (X, Y) of a surface shown at Scale percent. A line
// keeps fractions: its points are not whole pixels once copied over labels.
void PlaceAt(TPqControl& O, double X, double Y, int Scale) {
  if (auto* frame = dynamic_cast<TdCustomFrame*>(&O)) {
    frame->SetBounds(Rounded(X), Rounded(Y), frame->Width, frame->Height);
  } else if (auto* grid = dynamic_cast<TDrawGrid*>(&O)) {
    grid->MoveToLeftTop(Rounded(X * Scale / 100.0), Rounded(Y * Scale / 100.0));
  } else if (auto* line = dynamic_cast<TCustomDiagramLine*>(&O)) {
    const TPointX at = PlaceCorner(O);
    for (int i = 0; i < line->Handles->Count(); ++i) {
      TStretchHandle* h = line->Handles->Items(i);
      h->SetOrPoint(TPointX(h->GetOrX() + X - at.X, h->GetOrY() + Y - at.Y));
    }
    line->KeepHandlesAsOld();
  } else {
    const TPointX at = PlaceCorner(O);
    O.ShiftHandles(Rounded(X - at.X), Rounded(Y - at.Y));
  }
  const TPointX at = PlaceCorner(O);
  O.IndexLeft = Rounded(at.X);
  O.IndexTop = Rounded(at.Y);
}

bool IsNumbered(const TPqControl& O) {
  return O.IsSerialNum || O.IsSerialBarcode;
}

bool IsDataLinkedBox(TPqControl& O) {
  return O.LinkDB && dynamic_cast<TdCustomFrame*>(&O);
}

} // namespace

void TMainForm::MoveObjectsToTemplate() {
  auto* report = ShownSurface();
  TPqPages* pages = drReport->GetPages();
  TPqPages* templPages = VirtualReport->GetPages();
  if (!report || pages->Count() == 0 || !pages->GetPage(0)->GetLabelSize()) return;
  if (templPages->Count() == 0) templPages->Add(QString());
  TPqPage* templ = templPages->GetPage(0);
  const TEditScope hold = Job.Edit(TEditMode::Build);

  // Linked copies are made anew from their template object once the stock has changed.
  std::unordered_set<QString> linked;
  for (int i = 0; i < templ->Count(); ++i)
    if (!templ->GetObj(i)->OnlyName.isEmpty()) linked.insert(templ->GetObj(i)->OnlyName);
  for (int p = 0; p < pages->Count(); ++p) {
    TPqPage* page = pages->GetPage(p);
    page->ClearSelecteds();
    for (int i = page->Count() - 1; i >= 0; --i)
      if (linked.count(page->GetObj(i)->OnlyName)) page->Remove(page->GetObj(i));
  }

  TLabelCopies copies = LabelCopiesOn(*report);
  const TIndexLabelSize& old = *pages->GetPage(0)->GetLabelSize();
  const double dpi = report->Document().DesignPixelsPerInch();
  const int pageRight = Rounded(dpi * old.GetPageWidth());
  const int pageBottom = Rounded(dpi * old.GetPageHeight());
  TPointX gap;
  LoopLabelMargin(drReport, gap.X, gap.Y);
  const int templateScale = VirtualReport->GetViewScale();

  // A template object stands on the first label; what is kept is its place inside that label,
  // so that its copies land at the same place on every label of the new stock.
  report->SetPageIndex(0);
  const TPointX first = copies.IndexlabelRealPosition(0, 0, gap);
  for (int i = 0; i < templ->Count(); ++i) {
    TPqControl& t = *templ->GetObj(i);
    if (IsNumbered(t) || IsDataLinkedBox(t)) continue;
    const TPointX at = PlaceCorner(t);
    PlaceAt(t, at.X - first.X, at.Y - first.Y, templateScale);
  }

  for (int p = 0; p < pages->Count(); ++p) {
    report->SetPageIndex(p);
    TPqPage* page = pages->GetPage(p);
    std::vector<TPqControl*> objects;
    for (int i = 0; i < page->Count(); ++i)
      objects.push_back(page->GetObj(i));
    for (TPqControl* o : objects) {
      const TPointX at = PlaceCorner(*o);
      // Something lying beyond the sheet's edge belongs to the last label of its row or column.
      int label = 1;
      const TPointX off =
          copies.LabelAtPos(label, std::min(Rounded(at.X), pageRight), std::min(Rounded(at.Y), pageBottom));
      o->IsZipBar = o->IsBarcode = o->IsZipcode = o->IsSerialNum = o->IsSerialBarcode = false;
      o->SetSerialNum(Word(0));
      o->SerialSNum = o->SerialENum = label;
      o->SetSerialStartLabel(Word(label));
      std::unique_ptr<TPqControl> owned = page->Extract(o);
      o->SetDiagram(templ);
      templ->AddObject(owned.release());
      for (int i = 0; i < templ->Count(); ++i)
        if (templ->GetObj(i) != o && templ->GetObj(i)->GetName() == o->GetName()) {
          o->SetName(templ->NewDefaultName(o->ClassName().mid(1)));
          break;
        }
      PlaceAt(*o, std::max(0, Rounded(off.X)), std::max(0, Rounded(off.Y)), templateScale);
    }
  }
  // The sheets are laid anew from the template.
  while (pages->Count() > 1)
    pages->Delete(pages->Count() - 1);
  report->SetPageIndex(0);
}

void TMainForm::RebuildFromTemplate() {
  auto* report = ShownSurface();
  TPqPages* templPages = VirtualReport->GetPages();
  if (!report || templPages->Count() == 0 || report->Document().GetPages()->Count() == 0) return;
  TPqPage* templ = templPages->GetPage(0);
  TPqMergeEngine* engine = MergeEngine();
  if (engine) {
    engine->PaperResize = true;
    engine->ConnectDB(true);
  }
  auto ForEachSheetObject = [&](const std::function<void(TPqControl&)>& Visit) {
    for (int p = 0; p < report->Document().GetPages()->Count(); ++p) {
      TPqPage* page = report->Document().GetPages()->GetPage(p);
      for (int i = 0; i < page->Count(); ++i)
        Visit(*page->GetObj(i));
    }
  };
  TLabelCopies copies = LabelCopiesOn(*report);
  report->SetPageIndex(0);
  TPointX gap;
  LoopLabelMargin(drReport, gap.X, gap.Y);
  const TPointX first = copies.IndexlabelRealPosition(0, 0, gap);
  const int templateScale = VirtualReport->GetViewScale();
  std::vector<TPqControl*> objects;
  for (int i = 0; i < templ->Count(); ++i)
    objects.push_back(templ->GetObj(i));
  MultiApply = 0;
  // In the template's order, so that the copies stack on each label as the objects did before.
  for (TPqControl* o : objects) {
    ++MultiApply;
    auto* box = dynamic_cast<TdCustomFrame*>(o);
    if (IsNumbered(*o)) {
      if (box && engine && o->IsSerialNum != o->IsSerialBarcode) {
        std::unordered_set<QString> before;
        ForEachSheetObject([&](TPqControl& C) { before.insert(C.OnlyName); });
        report->SetPageIndex(0);
        if (o->IsSerialNum)
          engine->AcceptSerial(true, *box, box->SerialNumEqal ? 1 : 0);
        else
          engine->AcceptSerial(false, *box, int(box->Barcode->GetBarCodeType()));
        // The template box takes the new copies' link name, so that the next paper change finds
        // them as its copies.
        ForEachSheetObject([&](TPqControl& C) {
          if (IsNumbered(C) && !before.count(C.OnlyName)) box->SetOnlyName(C.OnlyName);
        });
      }
      continue;
    }
    if (IsDataLinkedBox(*o)) continue;
    if (o->SerialSNum == 0) o->SerialSNum = 1;
    if (o->SerialENum == 0) o->SerialENum = 1;
    const TLabelRange range{o->SerialSNum, std::max(o->SerialSNum, o->SerialENum)};
    report->SetPageIndex(0);
    const bool copied = copies.CopyToLabels(o, range, 0);
    const TPointX at = PlaceCorner(*o);
    if (range.FromLabel == range.EndLabel && copied) {
      TEditScope hold(VirtualReport, TEditMode::Build);
      templ->Remove(o);
    } else {
      PlaceAt(*o, at.X + first.X, at.Y + first.Y, templateScale);
    }
  }
  MultiApply = 0;
  if (engine) engine->PaperResize = false;
  report->SetPageIndex(0);
}

void TMainForm::ShowDataLinkState() {
  const bool linked = !drReport->SelCol.empty();
  if (linked) LoadDBPanel();
  if (DBPanel) DBPanel->setVisible(linked);
  ShowWindowCommands({TCommand::ActView_DBProp});
  SetChecked(TMainControl::btnDBProp, linked);
  SetChecked(TMainControl::mnuDBProp, linked);
  if (linked && mnuShowMsg && mnuShowMsg->isChecked()) {
    QString text;
    MsgText(QStringLiteral("MoveAll"), text);
    MessageBox(text,
               Application.IsEnglish() ? QStringLiteral("Moving objects") : QStringLiteral("개체 옮기기"),
               MB_ICONINFORMATION);
  }
}

bool TMainForm::ApplyNewLabelStock() {
  TEditScope quiet(drReport, TEditMode::Quiet);
  const bool autosave = tmrSave->isActive();
  tmrSave->stop();
  FSurface.Widget->setFocus();
  auto restore = [&] {
    if (autosave) tmrSave->start();
    quiet.Switch(TEditMode::Keep);
  };
  TNewJobForm dialog(this);
  const bool portrait = !Action(TCommand::ActPage_Landscape)->isChecked();
  if (RunNewJobForm(dialog, font(), portrait, true) != mrOk) {
    Wizarding = false;
    restore();
    return false;
  }
  const std::shared_ptr<TIndexLabelSize> stock = dialog.fLabelSize;
  if (!stock || stock->fColumns == 0 || stock->fRows == 0) {
    const bool english = Application.IsEnglish();
    MessageBox(english
                   ? QStringLiteral("The label sizes could not be read.\nStart the program again.")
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
  if (PaperResize) {
    TWaitCursor wait;
    MoveObjectsToTemplate();
  } else {
    const bool keepLinks = ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"),
                                        QStringLiteral("DBLinkOn")) == QLatin1String("True");
    ResetMergeState(!keepLinks);
    if (QAction* none = Action(TCommand::ActTool_None)) none->trigger();
    Job.Source().HonorTitles().Clear();
    imgLabel().Picture.Clear();
    ShowWindowCommands({TCommand::ActPage_BackImage, TCommand::pmDelBackImage});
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
  // The new stock's objects are laid out as a person's edits are, whatever was loading before.
  EndLoading(*drReport->Store);
  ApplyLabelStock(stock);
  if (PaperResize) {
    TWaitCursor wait;
    RebuildFromTemplate();
  }
  drReport->Store->ClearEntries();
  drReport->Store->SetModified(PaperResize);
  drReport->SetPageIndex(0);
  UpdatePageTabs();
  UpdatePageControls();
  UpdateRulers();
  if (PaperResize) ShowDataLinkState();
  restore();
  Application.Title = windowTitle().remove(QStringLiteral("[*]"));
  return true;
}
