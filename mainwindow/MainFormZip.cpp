// The address insertion: a sender's or recipient's address typed once in the zip-code box dialog
// and put on every label of a range, or an address book built and merged onto the labels; and the
// dated backup written before the data sheet is touched.
#include "base/MsgTexts.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataWindow.h"
#include "datawindow/SpreadSheet.h"
#include "dialogs/AddressObjects.h"
#include "dialogs/CreateField.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/ZipBoxForm.h"
#include "document/EditScope.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/LabelFill.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "merge/MergeEngine.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "surface/SurfaceUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <exception>

namespace {

const char* const kBackupReasons[] = {"EndSave", "WizardSave", "DragSampleSave", "ZipDlgSave"};

// The sample layout of a dropped address sample; null when no sample was dropped.
const std::vector<TSampleSlot>* DroppedSample(const TPqReportPmm& S, const TPqMergeEngine* Engine) {
  if (!S.IsDM && !(Engine && Engine->IsDM)) return nullptr;
  static const std::vector<TSampleSlot> none;
  return Engine ? &Engine->SampleSlots : &none;
}

// A dropped sample is used once.
void ForgetDroppedSample(TPqReportPmm& S, TPqMergeEngine* Engine) {
  S.IsDM = false;
  if (Engine) {
    Engine->IsDM = false;
    Engine->SampleSlots.clear();
  }
}

} // namespace

void TMainForm::WireZipCommands() {
  const std::pair<const char*, void (TMainForm::*)()> commands[] = {
      {NameOf(TCommand::ActInsert_Zipcode), &TMainForm::ActInsert_ZipcodeExecute},
      {NameOf(TCommand::ActEdit_Zipcode), &TMainForm::ActEdit_ZipcodeExecute},
  };
  const bool en = Application.IsEnglish();
  for (const auto& [name, handler] : commands) {
    QAction* a = Action(QString::fromLatin1(name));
    if (!a) continue;
    // Editing an address waits for an address box to be selected.
    if (a->objectName() == QLatin1String(NameOf(TCommand::ActInsert_Zipcode))) a->setEnabled(true);
    connect(a, &QAction::triggered, this, handler);
  }
  if (QAction* a = Action(TCommand::ActInsert_Zipcode)) {
    a->setStatusTip(en ? QStringLiteral("Making address labels") : QStringLiteral("주소라벨 만들기"));
    a->setToolTip(a->statusTip());
    a->setProperty("TipKo", QStringLiteral("주소라벨 만들기"));
    a->setProperty("TipEn", QStringLiteral("Making address labels"));
    a->setProperty("TipIsToolTip", true);
  }
  if (auto* b = FindControl<QToolButton>(this, TCommand::btnZipcode)) b->setEnabled(true);
  WireWizard();
}

bool TMainForm::DataSheetHoldsData() const {
  if (!FInspector || !FInspector->cxSpreadBook) return false;
  const TSheet* sheet = FInspector->cxSpreadBook->ActiveSheet();
  if (!sheet) return false;
  const TWorkbook& book = FInspector->cxSpreadBook->Book();
  for (int r = sheet->LastRow(); r >= 0; --r)
    if (const auto* cells = sheet->RowCells(r))
      for (const auto& [c, cell] : *cells)
        if (!book.DisplayText(cell).trimmed().isEmpty()) return true;
  return false;
}

void TMainForm::SaveBackupDocument(Byte Reason) {
  LastBackupFile.clear();
  if (!DataSheetHoldsData() || Reason >= std::size(kBackupReasons)) return;
  QString folder =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("DefaultSaveDir"));
  if (folder.isEmpty()) {
    folder = ProgramPath(QStringLiteral("temp"));
    if (!QDir().mkpath(folder))
      throw Exception(Application.IsEnglish()
                          ? QStringLiteral("The backup folder \"%1\" could not be made.").arg(folder)
                          : QStringLiteral("백업 폴더 \"%1\"을(를) 만들 수 없습니다.").arg(folder));
  }
  const QString name = BackupDocumentName(folder, SaveFileName, QString::fromLatin1(kBackupReasons[Reason]),
                                          QDateTime::currentDateTime());
  // The writer keeps the sheet's data without asking while a backup is written.
  {
    TEditScope saving(*drReport(), TEditMode::Load);
    drReport()->IsSaveBackup = true;
    try {
      drReport()->SaveToFile(name);
    } catch (...) {
      drReport()->IsSaveBackup = false;
      throw;
    }
    drReport()->IsSaveBackup = false;
  }
  LastBackupFile = name;
}

void TMainForm::ActEdit_ZipcodeExecute() {
  ShowExplain(-1, false);
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  if (!page) return;
  for (int i = 0; i < page->SelectedCount(); ++i) {
    auto* frame = dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(i));
    if (!frame || !frame->GetIndexName().contains(QLatin1String("Zipcode"))) continue;
    EditZipcode = true;
    ActInsert_ZipcodeExecute();
    EditZipcode = false;
    return;
  }
}

void TMainForm::ActInsert_ZipcodeExecute() {
  ShowExplain(-1, false);
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  if (!page) return;
  const bool en = Application.IsEnglish();
  const std::vector<TSampleSlot>* sample = DroppedSample(*s, MergeEngine());
  // The backup guards the person's data while the route runs. Once the route has ended, kept or
  // undone, the document and its undo steps hold all it held; only a route cut short by a failure
  // leaves it for the person.
  struct TRouteBackup {
    QString File;
    ~TRouteBackup() {
      if (!File.isEmpty() && std::uncaught_exceptions() == 0) QFile::remove(File);
    }
  } backup;
  if (!EditZipcode) {
    if (!Wizarding && DataSheetHoldsData()) {
      QString question;
      MsgText(QStringLiteral("QOpenDB"), question);
      if (MessageBox(question, en ? QStringLiteral("Open Data") : QStringLiteral("자료 열기"),
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
      SaveBackupDocument(3);
      backup.File = LastBackupFile;
    }
    bool book = Wizarding && IsReceive;
    if (!Wizarding) {
      QString question;
      MsgText(QStringLiteral("QCreateDB"), question);
      const int answer =
          MessageBox(question, en ? QStringLiteral("Make address data") : QStringLiteral("주소록 만들기"),
                     MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL) {
        Wizarding = false;
        return;
      }
      book = answer == IDYES;
    }
    if (book) {
      // Opening a workbook of the person's own replaces the data the backup holds: it stays theirs.
      if (IsSelDirectDB) backup.File.clear();
      RunAddressBook(sample);
      return;
    }
  }

  const TIndexLabelSize* stock = page->GetLabelSize();
  const int perSheet = stock ? std::max(1, int(stock->fRows) * stock->fColumns) : 1;
  const int pageIndex = s->Document().GetPageIndex();
  const int pageCount = s->Document().GetPages()->Count();
  QPointer<TZipBox> box = new TZipBox(this);
  box->setFont(font());
  box->ZipFont = s->font();
  box->OnRoadSearch = [](TZipBox& B) { ZipBoxRoadSearch(B); };
  SetUpZipBox(*box, perSheet, pageIndex, pageCount);
  if (sample) {
    // Passing over the labels before the merge's first label, as the wizard's recipients do.
    const int skip = Wizarding && !IsReceive ? s->Document().FromLabel : 0;
    const int position = LabelUnderDrop(s->Document(), s->DragDropPoint.X, s->DragDropPoint.Y, skip);
    SetUpZipBoxForSample(*box, *sample, position > 0 ? pageIndex * perSheet + position : 0);
  } else if (page->SelectedCount() > 0) {
    FillZipBoxFromObjects(*box, *page);
  }
  // The wizard's sender starts at the label the person gave it, not at the last click on the page.
  if (Wizarding && !IsReceive && s->Document().FromLabel > 0) {
    const int first = std::min(s->Document().FromLabel, box->SheetEdit->maximum());
    box->SheetEdit->setValue(first);
    box->RangeEdit1->setValue(first);
  }
  SetImeHangul(box, PqSys.Str().StrToBool(ReadIniValue(QStringLiteral("Label"), QStringLiteral("About"),
                                                       QStringLiteral("Hangeul"))));
  const bool ok = ShowModal(*box) == mrOk && box;
  if (ok) {
    TAddressRun run;
    const TAddressRange range = AddressRange(*box, perSheet, pageIndex, pageCount);
    run.Parts = AddressParts(*box);
    run.Range = range;
    run.Stamp = NewOnlyName(&s->Document());
    run.FoundZipColor = box->cbZipColor->ColorIndex();
    // The colour chosen, not the one of the last preview drawn: the preview is only drawn for a
    // complete zip code, so a colour picked before or without one was lost.
    run.NewZipColor = box->cbZipColor->ColorIndex();
    run.Sample = sample;
    Job.PlaceAddresses(run);
  }
  ForgetDroppedSample(*s, MergeEngine());
  Wizarding = false;
  if (ok) {
    s->SetPageIndex(pageIndex);
    SelectPageTab(pageIndex);
  }
  s->Invalidate();
  s->update();
  ActTool_NoneExecute();
  SetButtonDown(TCommand::btnNone, true);
  delete box;
}

void TMainForm::RunAddressBook(const std::vector<TSampleSlot>* Sample) {
  TPqReportPmm* s = Surface(*this);
  TPqMergeEngine* engine = MergeEngine();
  if (IsSelDirectDB) {
    // The wizard opened the person's workbook and paired its columns with the sample's fields.
    LinkWizardWorkbook();
    return;
  }
  // The address book's link is one step of the person's: one undo takes it back.
  TLinkStep step(Job);
  const std::vector<int16_t> linkedBefore = s->Document().SelCol;
  const bool panelShown = DBPanel && DBPanel->isVisible();
  s->Document().SelCol.clear();
  const bool en = Application.IsEnglish();
  QPointer<TfrmCreateField> dialog = new TfrmCreateField(*FInspector, engine, &NewAddRow, this);
  dialog->setFont(font());
  dialog->pcMain->setCurrentIndex(0);
  bool zipBar = s->Document().ZipBar;
  const QStringList chosen = AddressBookChosenFields(
      Sample, en,
      ReadIniValue(QStringLiteral("Label"), QStringLiteral("CreateField"), QStringLiteral("CField")),
      &zipBar);
  if (Sample) {
    s->Document().ZipBar = zipBar;
    if (engine) engine->SetZipBar(zipBar);
  }
  const QStringList others = AddressBookOtherFields(
      ReadIniValue(QStringLiteral("Label"), QStringLiteral("CreateField"), QStringLiteral("Field")), chosen);
  // The address fields come ticked first; the other fields of the list follow unticked.
  dialog->clSendList->clear();
  for (const QStringList* names : {&chosen, &others})
    for (const QString& n : *names) {
      auto* item = new QListWidgetItem(n, dialog->clSendList);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(names == &chosen ? Qt::Checked : Qt::Unchecked);
    }
  dialog->lstAddr = others;
  dialog->btnNext->setEnabled(!chosen.isEmpty());
  dialog->AddressBook = true;
  SetImeHangul(dialog, true);
  dialog->Wizarding = Wizarding;
  if (Wizarding) {
    dialog->btnPrior->hide();
    dialog->btnNext->hide();
    dialog->btnOK->show();
  }
  ShowModal(*dialog);
  delete dialog;
  Wizarding = false;
  // The dialog linked the records on close; later links are no address book's.
  ForgetDroppedSample(*s, engine);
  // The dialog links the records it was given on close, and only then are columns linked.
  if (s->Document().SelCol.empty()) {
    // Closed without a record: the labels keep the link they had, the data window its ticks and
    // the panel its place, which the data window's width toggle took while the book was open.
    s->Document().SelCol = linkedBefore;
    if (TPqStoreMgr* first = step.Close()) FollowRunSteps(*first);
    if (panelShown) ShowLinkOnWindow();
    return;
  }

  TStrings& ticked = FInspector->FSelColList();
  ticked.Clear();
  for (int16_t c : s->Document().SelCol)
    ticked.Add(QString::number(c));
  if (TPqStoreMgr* first = step.Close()) FollowRunSteps(*first);
  if (!s->Document().SelCol.empty()) {
    UpdateDBPanel();
    SetVisible(TMainControl::DBPanel, true);
    ShowWindowCommands({TCommand::ActView_DBProp});
    SetChecked(TMainControl::btnDBProp, true);
    SetChecked(TMainControl::mnuDBProp, true);
    if (mnuShowMsg && mnuShowMsg->isChecked()) {
      QString text;
      MsgText(QStringLiteral("MoveAll"), text);
      MessageBox(text, en ? QStringLiteral("Moving objects") : QStringLiteral("개체 옮기기"),
                 MB_ICONINFORMATION);
    }
  } else {
    SetVisible(TMainControl::DBPanel, false);
    ShowWindowCommands({TCommand::ActView_DBProp});
    SetChecked(TMainControl::btnDBProp, false);
    SetChecked(TMainControl::mnuDBProp, false);
  }
}

void TMainForm::ShowLinkOnWindow() {
  const bool linked = !drReport()->SelCol.empty() && DataWindowHost().TemplateLinked();
  if (linked) UpdateDBPanel();
  SetVisible(TMainControl::DBPanel, linked);
  ShowWindowCommands({TCommand::ActView_DBProp});
  SetChecked(TMainControl::btnDBProp, linked);
  SetChecked(TMainControl::mnuDBProp, linked);
  if (FInspector) {
    FInspector->ShowLinkState(linked);
    if (TSheetTableView* v = FInspector->cxSpreadBook->ActiveView()) v->RepaintSheet();
  }
}
