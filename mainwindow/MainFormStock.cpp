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
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "merge/MergeEngine.h"
#include "platform/Application.h"
#include "surface/LabelCopies.h"
#include "surface/SurfaceUtils.h"

#include <QAction>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

namespace {
// nearbyint follows the current rounding mode, which by default sends exact halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double Value) {
  return int(std::nearbyint(Value));
}
// Looks a word up in turn: in English the ini key with an added E, then the plain key, then the
// shipped table. An ini that lacks the E entry therefore yields its plain entry before the shipped
// English word, and a key found nowhere yields an empty string.
QString MainWord(const char* Key) {
  const QString key = QString::fromLatin1(Key);
  QString word;
  if (Application.IsEnglish())
    word = ReadIniValue(QStringLiteral("Label"), QStringLiteral("MainMessage"), key + QLatin1Char('E'));
  if (word.isEmpty()) word = ReadIniValue(QStringLiteral("Label"), QStringLiteral("MainMessage"), key);
  if (!word.isEmpty()) return word;
  // The words the program ships, for a Label.ini that cannot be read: the status bar keeps its
  // captions.
  static const struct {
    const char* Key;
    const char* Korean;
    const char* English;
  } shipped[] = {{"StatusLabelCaption", "라벨 용지", "Label stock"},
                 {"PaperKind", "용지 종류", "Paper"},
                 {"LabelKind", "라벨 크기", "Label size"},
                 {"StatusLabelNum", "칸", "labels"}};
  for (const auto& w : shipped)
    if (key == QLatin1String(w.Key)) return QString::fromUtf8(Application.IsEnglish() ? w.English : w.Korean);
  return word;
}
} // namespace

// The dots are dropped and the digits read as one number, so "3.1.2" would give 312. A missing or
// non-numeric entry gives 0, which is what toInt returns when it fails.
int InstalledVersionNumber() {
  QString v = ReadIniValue(QStringLiteral("Label"), QStringLiteral("About"), QStringLiteral("Version"));
  v.remove(QLatin1Char('.'));
  return v.toInt();
}

void TMainForm::FillLabelInfo(const TIndexLabelSize& Stock) {
  Stock.GetInfoLines(lstLabelInfo());
}

// Reads the stock from page 0, so the pages must already carry the new stock when this is called.
// Without a page, or without a size on it, the text is empty.
QString TMainForm::LabelStockText() const {
  TPqPages* pages = drReport()->GetPages();
  if (pages->Count() == 0 || !pages->GetPage(0)->GetLabelSize()) return QString();
  const TIndexLabelSize& s = *pages->GetPage(0)->GetLabelSize();
  const QString code = TLabelCatalogue::ProductCaption(s.fLabelCode, Application.IsEnglish());
  // The 'g' format counts significant digits, not decimals: with 3, a width of 8.27 inches is
  // 210.058 mm and is shown as 210.
  auto mm = [](float Inches, int Digits) { return QString::number(double(Inches) * 25.4, 'g', Digits); };
  // Sizes are kept in inches as single floats: 99.1 mm comes back as 99.0999. A label is set to a
  // tenth of a millimetre, and that is what is shown.
  auto labelMM = [](float Inches) { return QString::number(std::round(double(Inches) * 254) / 10, 'g', 6); };
  // The first arg call fills the nine texts %1 to %9 in one pass, and the two calls after it fill
  // %10 and %11. The count is rows times columns, so 7 rows of 3 columns show 21.
  return QStringLiteral(" %1: %2, %3(%4: %5x%6mm / %7: %8x%9mm %10 %11)")
      .arg(MainWord("StatusLabelCaption"), code, LocalPhrases(s.fLabelKindType, u','), MainWord("PaperKind"),
           mm(s.GetPageWidth(), 3), mm(s.GetPageHeight(), 3), MainWord("LabelKind"), labelMM(s.GetWidth()),
           labelMM(s.GetHeight()))
      .arg(int(s.fRows) * s.fColumns)
      .arg(MainWord("StatusLabelNum"));
}

// The job takes the stock first, because ShowLabelStock builds the status text from the pages. A
// null stock changes nothing.
void TMainForm::ApplyLabelStock(const std::shared_ptr<TIndexLabelSize>& Stock) {
  if (!Stock) return;
  Job.SetStock(Stock);
  ShowLabelStock(Stock);
}

void TMainForm::ShowLabelStock(const std::shared_ptr<TIndexLabelSize>& Stock) {
  TPqPages* pages = drReport()->GetPages();
  if (!Stock || pages->Count() == 0) return;
  FillLabelInfo(*Stock);
  Job.FollowStock(Stock);

  const int ppi = GetScreenPPI();
  const int zoom = drReport()->GetViewScale();
  // These two are pixels at full scale, while the widget and label sizes below include the zoom.
  // The zoom is multiplied in before rounding, so a rounding error is not scaled with it: at 96
  // ppi 8.27 inches give 794, and at zoom 50 the unrounded 396.96 gives 397.
  ReportWidth = RoundEven(double(ppi) * Stock->GetPageWidth());
  ReportHeight = RoundEven(double(ppi) * Stock->GetPageHeight());
  FSurface.Widget->resize(RoundEven(double(ppi) * Stock->GetPageWidth() * zoom / 100),
                          RoundEven(double(ppi) * Stock->GetPageHeight() * zoom / 100));
  LabelW = RoundEven(double(ppi) * Stock->GetWidth() * zoom / 100);
  LabelH = RoundEven(double(ppi) * Stock->GetHeight() * zoom / 100);
  // A square sheet counts as portrait, since only a width greater than the height makes it
  // landscape.
  const bool landscape = Stock->GetPageWidth() > Stock->GetPageHeight();
  OrientationShown(!landscape);
  SetStatusText(0, LabelStockText());
  oldState = GetStatusText(0);
  drReport()->Invalidate();
}

void TMainForm::ActFile_NewExecute() {
  if (ApplyNewLabelStock(false)) {
    // A new document starts on a portrait sheet.
    TPqPage* first = drReport()->GetPages()->GetPage(0);
    if (first->GetLabelSize() &&
        first->GetLabelSize()->GetPageWidth() > first->GetLabelSize()->GetPageHeight())
      RotateLabelStock();
  }
}

void TMainForm::ActFile_ResizeExecute() {
  ApplyNewLabelStock(true);
}

namespace {

// The window's surface repeats the objects over the new stock's labels; its merge engine lays the
// sheets for the merge data and shows how adding sheets goes.
class TWindowRelayout : public TStockRelayout {
public:
  // FEngine is borrowed from the form and may be null. SheetsProgress then answers true and the
  // two record steps do nothing, while copying over the labels still works through FCopies.
  TWindowRelayout(TMainForm& Form, TPqReportPmm& Report)
      : FCopies(Form.LabelCopiesOn(Report)), FEngine(Form.MergeEngine()) {}
  TPointX LabelAt(int& LabelNo, int X, int Y) override { return FCopies.LabelAtPos(LabelNo, X, Y); }
  bool CopyToLabels(TPqControl& Object, int FromLabel, int EndLabel) override {
    return FCopies.CopyToLabels(&Object, TLabelRange{FromLabel, EndLabel}, 0, true);
  }
  bool SheetsProgress(int Done, int Total) override {
    return !FEngine || FEngine->SheetsProgress(Done, Total);
  }
  void AddRecordSheets() override {
    if (FEngine) FEngine->ConnectDB(true);
  }
  void LayLinkedFields() override {
    if (FEngine) FEngine->RelayLinkedBoxes();
  }

private:
  TLabelCopies FCopies;
  TPqMergeEngine* FEngine;
};

} // namespace

// The panel is loaded only once SelCol has entries, so an unlinked document merely hides a panel
// that already exists. The message needs both a link and the checked menu item.
void TMainForm::ShowDataLinkState() {
  const bool linked = !drReport()->SelCol.empty();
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

// KeepObjects decides whether the objects are laid out again on the chosen stock or the document
// is emptied first. False is returned on cancel, on an unusable stock and when ConfirmSave
// refuses, and these exits all come before the stock is applied.
bool TMainForm::ApplyNewLabelStock(bool KeepObjects) {
  // The copies over the labels are made anew, the one being typed in too.
  CloseOpenEditors();
  TEditScope quiet(drReport(), TEditMode::Quiet);
  const bool autosave = tmrSave->isActive();
  tmrSave->stop();
  FSurface.Widget->setFocus();
  // Each return below runs this first. Autosave starts again only if it was running on entry, and
  // the edit scope leaves its quiet mode.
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
  // Zero rows or columns would leave a sheet without labels, so such a stock is treated like one
  // that could not be read.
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
  drReport()->Store->ClearEntries();
  drReport()->HideEditor();
  drReport()->Version = PVersion;
  drReport()->Gridding->SetSpaceSize(InstalledVersionNumber());
  if (!KeepObjects) {
    // Only the exact text "True" keeps the links; a missing entry or any other spelling passes
    // true to ResetMergeState.
    const bool keepLinks = ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"),
                                        QStringLiteral("DBLinkOn")) == QLatin1String("True");
    ResetMergeState(!keepLinks);
    if (QAction* none = Action(TCommand::ActTool_None)) none->trigger();
    Job.Source().HonorTitles().Clear();
    imgLabel().Picture.Clear();
    ShowWindowCommands({TCommand::ActPage_BackImage, TCommand::pmDelBackImage});
    ActFile_CloseFileExecute();
  }
  scrollReport->horizontalScrollBar()->setValue(0);
  scrollReport->verticalScrollBar()->setValue(0);
  if (KeepObjects) {
    TWaitCursor wait;
    TWindowRelayout relayout(*this, *ShownSurface());
    Job.ChangeStock(stock, &relayout);
  } else {
    Job.ChangeStock(stock, nullptr);
  }
  // This has to follow ChangeStock: the status text comes from page 0, which must have the new
  // stock by then.
  ShowLabelStock(stock);
  UpdatePageTabs();
  UpdatePageControls();
  UpdateRulers();
  if (KeepObjects) ShowDataLinkState();
  restore();
  // "[*]" is Qt's placeholder for the modified mark in a window title, so it is cut from the
  // application's title.
  Application.Title = windowTitle().remove(QStringLiteral("[*]"));
  return true;
}
