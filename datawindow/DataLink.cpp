// Linking the ticked data to the labels: loading and linking a file, sending, ticking all data or
// rows by a condition, keeping the linked rows in step while the link is not fixed, and removing
// the link. The surface's merge lists and settings are those of the host's merge engine, the
// per-record titles those of its document's merge; the window's buttons and panel its link's.
#include "base/PqSysUtils.h"
#include "datawindow/DataControls.h"
#include "datawindow/DataWindow.h"
#include "datawindow/FindOptDialog.h"
#include "document/LabelRows.h"
#include "document/MainFormLink.h"
#include "document/ReportServices.h"
#include "document/pages/Pages.h"
#include "job/LabelFill.h"
#include "job/LabelJob.h"
#include "merge/MergeEngine.h"
#include "platform/Application.h"
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <optional>

namespace {

// A row holds data when one of its cells shows something other than blanks.
bool RowHoldsData(const TWorkbook& Book, const TSheet& Sheet, int Row) {
  if (const auto* cells = Sheet.RowCells(Row))
    for (const auto& [c, cell] : *cells)
      if (cell.Kind != TCellKind::Empty && !Book.DisplayText(cell).trimmed().isEmpty()) return true;
  return false;
}

} // namespace

TPlainDataWindowHost::TPlainDataWindowHost() = default;
TPlainDataWindowHost::~TPlainDataWindowHost() = default;

bool TfrxObjectInspector::MayTurnLinkedSheet(int From, int To) {
  // Another sheet's columns would be laid into the linked fields by their places alone.
  if (!FHost.TemplateLinked() || FHost.SelCol().isEmpty()) return true;
  const bool en = Application.IsEnglish();
  const QString from = cxSpreadBook->tabText(From), to = cxSpreadBook->tabText(To);
  const QString text =
      en ? QStringLiteral("The labels show the records of the sheet \"%1\".\nLink the labels' fields to the "
                          "columns of the sheet \"%2\" instead?")
               .arg(from, to)
         : QStringLiteral(
               "라벨에는 \"%1\" 시트의 자료가 연결되어 있습니다.\n라벨의 연결된 칸을 \"%2\" 시트의 "
               "열로 바꿔 연결할까요?")
               .arg(from, to);
  return MessageBoxW(this, text,
                     en ? QStringLiteral("Linking data to labels") : QStringLiteral("자료와 용지 연결"),
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

TMainFormLink& TPlainDataWindowHost::FormLink() {
  if (!FPlainLink) FPlainLink = std::make_unique<TPlainFormLink>();
  return *FPlainLink;
}

void TfrxObjectInspector::CreateLinkActions() {
  auto make = [this](QAction*& A, const char* Name) {
    A = new QAction(this);
    A->setObjectName(QString::fromLatin1(Name));
    addAction(A);
  };
  make(btnLink, NameOf(TDataControl::btnLink));
  btnLink->setCheckable(true);
  make(actLinkDB, NameOf(TDataControl::actLinkDB));
  actLinkDB->setCheckable(true);
  make(actSelectAll, NameOf(TDataControl::actSelectAll));
  make(actSend, NameOf(TDataControl::actSend));
  make(actSelectRow, NameOf(TDataControl::actSelectRow));
  actSelectRow->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
  actSelectRow->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(actSelectAll, &QAction::triggered, this, [this] { actSelectAllExecute(); });
  connect(actSend, &QAction::triggered, this, [this] { actSendExecute(); });
  connect(actSelectRow, &QAction::triggered, this, [this] { actSelectRowExecute(); });
  SyncLinkActions();
}

void TfrxObjectInspector::SyncLinkActions() {
  if (!btnLink) return;
  btnLink->setChecked(LinkChecked);
  btnLink->setProperty("ImageIndex", LinkImageIndex);
  actLinkDB->setChecked(LinkDBChecked);
  actLinkDB->setProperty("ImageIndex", LinkDBImageIndex);
  actSelectAll->setEnabled(SelectAllEnabled);
}

void TfrxObjectInspector::SetLinked(bool On) {
  ShowLinkButton(On);
  FHost.FormLink().DataLinkedChanged(On);
  SyncLinkActions();
}

void TfrxObjectInspector::ShowLinkState(bool Linked) {
  ShowLinked(Linked);
  FHost.FormLink().DataLinkedChanged(Linked);
  SyncLinkActions();
}

void TfrxObjectInspector::ShowLinkResult(const char* Caption, const char* CaptionE, bool AfterSend) {
  TPqMergeEngine* engine = FHost.MergeEngine();
  if (engine && !engine->Report().SelCol.empty()) {
    if (!AfterSend) FHost.ShowExplain(-1, true);
    engine->UpdateDBPanel();
    FHost.FormLink().DataLinkPanelChanged(TDataLinkPanel::Shown);
    if (AfterSend && FHost.ShowMessageOption())
      TPqDlgUtils().MsgInfo(nullptr, MsgText(QStringLiteral("MoveAll")), QStringLiteral("개체 옮기기"),
                            QStringLiteral("Move object"), MB_OK | MB_ICONINFORMATION);
    return;
  }
  FHost.FormLink().DataLinkPanelChanged(TDataLinkPanel::Empty);
  TPqDlgUtils().MsgInfo(nullptr, MsgText(QStringLiteral("NoSelectCol")), QString::fromUtf8(Caption),
                        QString::fromUtf8(CaptionE), MB_OK | MB_ICONINFORMATION);
}

void TfrxObjectInspector::LoadAndLinkFile(const QString& AName) {
  if (!AName.isEmpty() && AName.contains(QLatin1Char('.'))) {
    IsOpenDB = true;
    FHost.ShowExplain(-1, false);
    // Read first: a file that cannot be read is only reported, never offered for linking.
    try {
      LoadFile(AName);
    } catch (...) {
      IsOpenDB = false;
      throw;
    }
    const int answer =
        TPqDlgUtils().MsgYesNo(nullptr, MsgText(QStringLiteral("MOpenDB")), QStringLiteral("자료 불러오기"),
                               QStringLiteral("Open data"), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) {
      // Not linked yet, but ticked ready for the link.
      SelectAllData(true);
      FHost.ShowExplain(7, true);
      IsOpenDB = false;
      return;
    }
  }
  FLarge = true;
  btnResizeClick();
  const TSheet* sheet = cxSpreadBook->ActiveSheet();
  TPqMergeEngine* engine = FHost.MergeEngine();
  if (!sheet || sheet->LastRow() < 0 || sheet->LastCol() < 0 || !engine) return;
  // The link is one step of the person's: one undo takes it back.
  std::optional<TLinkStep> step;
  if (TLabelJob* job = FHost.Job()) step.emplace(*job);
  actSelectAllExecute();
  TPqCustomReportPmm& R = engine->Report();
  R.SelCol.clear();
  for (int c : sheet->FSelColList.Indexes())
    R.SelCol.push_back(static_cast<int16_t>(c));
  R.HonorFont = R.Font;
  R.HonorFont.Style &= ~fsItalic;
  // Ticking all gave the labels their rows; each takes the common title.
  LinkLabelRows(R, std::vector<int>(R.SelRow));
  engine->SetFromLabel(1);
  engine->ConnectDB(false);
  SetLinked(true);
  if (TSheetTableView* v = cxSpreadBook->ActiveView()) v->setCurrentIndex(v->model()->index(0, 0));
  ShowLinkResult("선택된 열 없음", "No selected field", false);
  IsOpenDB = false;
}

void TfrxObjectInspector::SelectAllData(bool AFromFirstRow) {
  TSheet* sheet = cxSpreadBook->ActiveSheet();
  if (!sheet || sheet->LastRow() < 0 || sheet->LastCol() < 0) return;
  const TWorkbook& book = cxSpreadBook->Book();
  sheet->FSelColList.Clear();
  sheet->FSelRowList.Clear();
  const int first = AFromFirstRow ? 0 : 1;
  int last = -1;
  for (int r = sheet->LastRow(); r >= first; --r)
    if (RowHoldsData(book, *sheet, r)) {
      last = r;
      break;
    }
  if (last >= 0) {
    std::vector<int> rows;
    // Rows the workbook hides are left for the user to tick on purpose.
    for (int r = first; r <= last; ++r)
      if (!sheet->IsRowHidden(r) && RowHoldsData(book, *sheet, r)) rows.push_back(r);
    if (TPqMergeEngine* engine = FHost.MergeEngine()) SetLabelRows(engine->Report(), rows);
    sheet->FSelRowList.Assign(rows);
    int lastCol = -1;
    for (int c = sheet->LastCol(); c >= 0 && lastCol < 0; --c)
      for (int r = last; r >= first; --r)
        if (!book.DisplayText(*sheet, r, c).trimmed().isEmpty()) {
          lastCol = c;
          break;
        }
    // Columns the workbook hides are left out as hidden rows are: nothing the person cannot see
    // is printed unless ticked on purpose.
    std::vector<int> cols;
    for (int c = 0; c <= lastCol; ++c)
      if (!sheet->IsColumnHidden(c)) cols.push_back(c);
    sheet->FSelColList.Assign(cols);
  }
  if (TSheetTableView* v = cxSpreadBook->ActiveView()) v->RepaintSheet();
  SyncLinkedRows();
  if (LinkPaperNDB())
    FHost.ApplySheetSelection(2);
  else
    FHost.ShowExplain(16, true);
}

void TfrxObjectInspector::SyncLinkedRows() {
  TPqMergeEngine* engine = FHost.MergeEngine();
  if (LinkChecked || !engine || !LinkPaperNDB()) return;
  TPqCustomReportPmm& R = engine->Report();
  LinkLabelRows(R, TickedRowsOf(Source().FSelRowList()));
  const int perPage = engine->LabelsPerSheet();
  if (perPage <= 0) return;
  engine->AddPagesUpTo(
      CeilDiv(static_cast<long long>(engine->FirstLabel()) + int(R.SelRow.size()) - 1, perPage));
  const int show = CeilDiv(engine->FirstLabel(), perPage) - 1;
  if (R.GetPages()->GetPage(show)) {
    R.SetPageIndex(show);
    engine->PagesChange(show);
  }
}

void TfrxObjectInspector::actSendExecute() {
  TSheet* sheet = cxSpreadBook->ActiveSheet();
  if (!sheet) return;
  // The link is one step of the person's: one undo takes it back.
  std::optional<TLinkStep> step;
  if (TLabelJob* job = FHost.Job()) step.emplace(*job);
  if (sheet->FSelRowList.Count() == 0) actSelectAllExecute();
  TPqMergeEngine* engine = FHost.MergeEngine();
  if (!engine) return;
  // With no column ticked there is nothing to link: unlinked labels are left as they were, no
  // sheet added and the document unchanged.
  if (sheet->FSelColList.Count() == 0 && !LinkPaperNDB()) {
    FHost.FormLink().DataLinkPanelChanged(TDataLinkPanel::Empty);
    TPqDlgUtils().MsgInfo(nullptr, MsgText(QStringLiteral("NoSelectCol")), QStringLiteral("선택된 필드 없음"),
                          QStringLiteral("None Selected"), MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (!LinkPaperNDB()) {
    engine->SetZipBar(false);
    engine->SetZipCol(0);
    engine->SetBar(false);
    engine->SetBarCol(0);
    engine->SetHonorTitle(QString());
    engine->SetHonorCol(0);
    engine->SetFromLabel(1);
  }
  TPqCustomReportPmm& R = engine->Report();
  LinkLabelRows(R, sheet->FSelRowList.Indexes());
  R.SelCol.clear();
  for (int c : sheet->FSelColList.Indexes())
    R.SelCol.push_back(static_cast<int16_t>(c));
  engine->ConnectDB(false);
  ShowLinkState(true);
  FHost.FormLink().LoadDBPanel();
  FLarge = true;
  btnResizeClick();
  FHost.RepaintSelectedPage();
  ShowLinkResult("선택된 필드 없음", "None Selected", true);
}

void TfrxObjectInspector::actSelectRowExecute() {
  TSheet* sheet = cxSpreadBook->ActiveSheet();
  if (!sheet) return;
  TfrmFindOpt dialog(this);
  dialog.setFont(font());
  for (int c = 0; c <= sheet->LastCol(); ++c)
    dialog.cbCol->addItem(SheetColumnLetters(c));
  dialog.cbCol->setCurrentIndex(0);
  if (ShowModal(dialog) != mrOk) return;
  const QString text = dialog.txtFind->text().trimmed();
  if (text.isEmpty()) return;
  SelectRowsWhere(std::max(0, dialog.cbCol->currentIndex()), text, dialog.cmbOpt->currentIndex(),
                  dialog.cbAdd->currentIndex() == 1);
}

int TfrxObjectInspector::SelectRowsWhere(int Column, const QString& Text, int Opt, bool Add) {
  TSheet* sheet = cxSpreadBook->ActiveSheet();
  if (!sheet) return 0;
  const TWorkbook& book = cxSpreadBook->Book();
  const int lastRow = sheet->LastRow();
  pbar->setMaximum(lastRow + 1);
  pbar->show();
  if (!Add) sheet->FSelRowList.Clear();
  for (int r = 0; r <= lastRow; ++r) {
    const TCell* cell = sheet->Find(r, Column);
    const QString value = cell && cell->Kind != TCellKind::Empty ? book.DisplayText(*cell) : QString();
    // The list keeps the order rows were found in; appending never lists a row twice.
    if (FindOptMatches(Opt, value, Text)) sheet->FSelRowList.Append(r);
    FStatusText->setText(QStringLiteral("%1/%2").arg(r).arg(lastRow + 1));
    pbar->setValue(r);
  }
  if (TSheetTableView* v = cxSpreadBook->ActiveView()) v->RepaintSheet();
  if (LinkPaperNDB()) FHost.ApplySheetSelection(1);
  FStatusText->setText(Tr("%1개 선택됨", "%1 selected").arg(sheet->FSelRowList.Count()));
  pbar->hide();
  return sheet->FSelRowList.Count();
}

void TfrxObjectInspector::NonSelectDB() {
  if (TSheet* sheet = cxSpreadBook->ActiveSheet()) {
    sheet->FSelColList.Clear();
    sheet->FSelRowList.Clear();
  }
  TMergeSource* merge = &Source();
  if (TPqMergeEngine* engine = FHost.MergeEngine()) {
    SetLabelRows(engine->Report(), {});
    engine->Report().SelCol.clear();
    merge = &engine->Report().MergeSource();
  }
  if (TSheetTableView* v = cxSpreadBook->ActiveView()) v->RepaintSheet();
  FHost.RemoveDataLinkedObjects();
  FHost.RepaintSelectedPage();
  ShowLinkState(false);
  merge->HonorTitles().Clear();
}
