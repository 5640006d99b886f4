// The wizard command: runs the creation wizard and hands its answer to the label job, which fills
// the chosen labels (job/LabelFill.h); addresses go to the address insertion.
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataWindow.h"
#include "datawindow/SpreadSheet.h"
#include "dialogs/AddressObjects.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/WizardForm.h"
#include "dialogs/WizardLayers.h"
#include "document/EditScope.h"
#include "document/LabelRows.h"
#include "document/ReportServices.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/LabelFill.h"
#include "job/LabelJob.h"
#include "job/WizardRunExtras.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "merge/MergeEngine.h"
#include "platform/Application.h"
#include "platform/RichText.h"
#include "sheet/Workbook.h"
#include "surface/LabelCopies.h"
#include "surface/PictureLoading.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"

#include "base/FileFolders.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <cmath>
#include <set>
#include <utility>

namespace {

// Rich-text layers: every paragraph that shows something, each a document of its own with its
// formatting; the text is cut on the document's blocks, never through the clipboard.
QStringList RichLayers(const QTextDocument& Doc) {
  QStringList layers;
  for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next()) {
    // Paragraphs holding nothing but spaces give no layer.
    if (b.text().trimmed().isEmpty()) continue;
    QTextCursor c(b);
    // The selection stops before the paragraph's end mark; otherwise the new document would gain
    // an empty second paragraph.
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextDocument one;
    QTextCursor(&one).insertFragment(c.selection());
    // A fragment taken from inside one paragraph does not bring the paragraph's format along, so
    // it is copied separately to keep alignment and indents.
    QTextCursor(&one).setBlockFormat(b.blockFormat());
    layers << DocumentToRtf(one);
  }
  return layers;
}

// The window's surface repeats the wizard's boxes over labels; its merge engine shows how adding
// sheets goes.
class TWizardRepeat : public TLabelRepeat {
public:
  TWizardRepeat(TPqReportPmm& Report, TPqCustomReportPmm* Template, TPqMergeEngine* Engine)
      : FCopies(Report, Template), FEngine(Engine) {}
  bool CopyToLabels(TPqControl& Template, int FromLabel, int EndLabel) override {
    return FCopies.CopyToLabels(&Template, TLabelRange{FromLabel, EndLabel}, 0);
  }
  // Without an engine there is nobody to show the progress, and the answer is simply true.
  bool SheetsProgress(int Done, int Total) override {
    return !FEngine || FEngine->SheetsProgress(Done, Total);
  }

private:
  TLabelCopies FCopies;
  // Borrowed, not owned, and may be null.
  TPqMergeEngine* FEngine;
};

} // namespace

// If the window has no wizard action, nothing is connected.
void TMainForm::WireWizard() {
  if (QAction* a = Action(TCommand::ActWizard)) {
    a->setEnabled(true);
    a->setStatusTip(Application.IsEnglish() ? QStringLiteral("Make labels with the wizard")
                                            : QStringLiteral("마법사를 통해 작업을 수행합니다"));
    // Both wordings are kept on the action, so the tip can change with the language without being
    // looked up again here.
    a->setProperty("TipKo", QStringLiteral("마법사를 통해 작업을 수행합니다"));
    a->setProperty("TipEn", QStringLiteral("Make labels with the wizard"));
    connect(a, &QAction::triggered, this, &TMainForm::ActWizardExecute);
  }
}

// Creates the dialog and fills in its starting values and callbacks; ActWizardExecute shows and
// deletes it. Some callbacks hold Shown by reference, so the surface has to outlive the dialog.
TWizardForm* TMainForm::MakeWizard(TPqReportPmm& Shown, const TIndexLabelSize& Stock, int Labels) {
  const int pageIndex = Shown.Document().GetPageIndex();
  // A stock without rows or columns counts as one, so the label arithmetic never works with zero.
  const int rows = std::max<int>(1, Stock.fRows), cols = std::max<int>(1, Stock.fColumns);
  const int n = Labels;
  auto* w = new TWizardForm(this);
  w->setFont(font());
  w->SampleData = &DataWindow();
  // Any setting other than exactly True, a missing one included, clicks the box. click() is used
  // instead of setChecked(), so what is connected to the click runs too.
  if (ReadIniValue(QStringLiteral("User"), QStringLiteral("MainEdit"), QStringLiteral("Wizard")) !=
      QLatin1String("True"))
    w->chkNoMore->click();
  w->CanFont = Shown.font();
  // The maximum goes first, because a spin box cuts a value down to its current limit.
  w->spnFromLabel->setMaximum(n);
  w->spnFromLabel->setValue(1);
  for (QSpinBox* e : {w->RangeEdit1, w->RangeEdit3, w->RangeEdit2})
    e->setMaximum(n);
  // The first label of the current sheet: with 3 columns, 8 rows and page index 2 it is 3 * 2 * 8
  // + 1 = 49.
  w->RangeEdit1->setValue(cols * pageIndex * rows + 1);
  w->spnLabelStart->setMaximum(n);
  w->spnLabelStart->setValue(w->RangeEdit1->value());
  // Inches become tenths of a millimetre: a label 4 inches wide gives 1016.
  w->LabW = Round(2.54 * Stock.GetWidth() * 100);
  w->LabH = Round(2.54 * Stock.GetHeight() * 100);
  w->DragNum = DragNum;
  // Starts in the folder that ReadWizardAnswer stored after the last picture was loaded.
  // Cancelling returns an empty path.
  w->ChoosePicture = [this] {
    QFileDialog d(this);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::ExistingFile);
    StartInFileFolder(
        d, ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ImageDir")));
    d.setNameFilters(ImgNameFilters());
    if (ShowFileDialog(d) != mrOk || d.selectedFiles().isEmpty()) return QString();
    return d.selectedFiles().front();
  };
  w->OnShowSamples = [this] {
    // Setting the mark from code does not trigger the action, so the command is called right after
    // it.
    if (QAction* a = Action(TCommand::ActView_Sample)) a->setChecked(true);
    ActView_SampleExecute();
  };
  w->OnSampleChosen = [this, &Shown, form = w](const QString& File) {
    // The chosen sample is the address layout the insertion then follows.
    Sampling = true;
    const QString copy = ProgramPath(QStringLiteral("sample\\sample.lds"));
    // QFile::copy refuses to overwrite, so the former copy has to go first.
    QFile::remove(copy);
    QFile::copy(File, copy);
    std::vector<TSampleSlot> layout = ReadAddressSample(File);
    // The fields and the IsDM flag are taken from the layout before it is moved into the engine,
    // after which it must not be read. A sample without places switches IsDM off.
    form->SampleFields = AddressBookChosenFields(&layout, false, QString(), nullptr);
    Shown.IsDM = !layout.empty();
    if (TPqMergeEngine* engine = MergeEngine()) {
      engine->IsDM = Shown.IsDM;
      engine->SampleSlots = std::move(layout);
    }
  };
  // The recipients' workbook is opened while the wizard is up, so that its pairing page can name
  // the columns: each by its letter and its first row's text.
  w->OpenWorkbook = [this] {
    QStringList columns;
    // An empty list is the answer when the inspector is missing or no workbook was opened.
    if (!FInspector || !FInspector->actOpenSpreadSheetExecute()) return columns;
    const TSheet* sheet = FInspector->cxSpreadBook->ActiveSheet();
    if (!sheet) return columns;
    const TWorkbook& book = FInspector->cxSpreadBook->Book();
    // LastCol is itself a column in use, so the loop includes it; at most 256 columns are offered.
    for (int c = 0; c <= std::min(sheet->LastCol(), 255); ++c)
      columns << SheetColumnLetters(c) + QStringLiteral(" - ") + book.DisplayText(*sheet, 0, c).trimmed();
    if (columns.isEmpty())
      MessageBox(Application.IsEnglish() ? QStringLiteral("The workbook holds no data to link.")
                                         : QStringLiteral("불러온 자료에 연결할 내용이 없습니다."),
                 QStringLiteral("TAGWELL"), MB_OK | MB_ICONWARNING);
    return columns;
  };
  return w;
}

// Drops the sample from the surface and the engine alike, so a later address insertion does not
// follow it. Whoever still needs the places has to copy them before calling this.
void TMainForm::ForgetWizardSample() {
  if (TPqReportPmm* s = Surface(*this)) s->IsDM = false;
  if (TPqMergeEngine* engine = MergeEngine()) {
    engine->IsDM = false;
    engine->SampleSlots.clear();
  }
  Sampling = false;
}

// Links the workbook opened in the wizard to the labels: it pairs the sample's fields with
// columns, collects the rows that hold records, removes the fields of an earlier link and
// connects, all as one step.
void TMainForm::LinkWizardWorkbook() {
  // Taking the pairs also empties the member, so they cannot be used for a second link.
  const std::vector<int> paired = std::exchange(WizardPairedColumns, {});
  TPqReportPmm* s = Surface(*this);
  TPqMergeEngine* engine = MergeEngine();
  TSheet* sheet = FInspector && FInspector->cxSpreadBook ? FInspector->cxSpreadBook->ActiveSheet() : nullptr;
  // A copy, because ForgetWizardSample clears the engine's places just below.
  const std::vector<TSampleSlot> sample = engine ? engine->SampleSlots : std::vector<TSampleSlot>();
  ForgetWizardSample();
  // The wizard's state is dropped before the first return, so no way out leaves it behind.
  Wizarding = false;
  if (!s || !engine || !sheet) return;
  // The sample's places in the order the link builds its boxes: each paired field's, and the
  // zip-code bars' right after the zip code's.
  const auto bars = std::find_if(sample.begin(), sample.end(),
                                 [](const TSampleSlot& S) { return S.Index == QLatin1String("F"); });
  std::vector<TSampleSlot> places;
  std::vector<int> columns;
  int zip = 0;
  bool zipBar = false;
  size_t field = 0;
  for (const TSampleSlot& slot : sample) {
    // The length test is needed because contains() alone would also accept an empty index or a run
    // such as AB.
    if (slot.Index.size() != 1 || !QStringLiteral("ABCDE").contains(slot.Index)) continue;
    // Pairs are matched by counting these fields in the sample's order. Fields beyond the end of
    // the list count as unpaired.
    const int col = field < paired.size() ? paired[field] : -1;
    ++field;
    // A column serves only the first field paired with it: pairs 0, 0 and 2 leave columns 0 and 2.
    // The field was counted before this test, so the later pairs stay in line.
    if (col < 0 || std::find(columns.begin(), columns.end(), col) != columns.end()) continue;
    places.push_back(slot);
    columns.push_back(col);
    if (slot.Index == QLatin1String("E")) {
      // The engine counts this column from 1 and 0 means none, so column index 4 is passed as 5.
      zip = col + 1;
      if (bars != sample.end()) {
        zipBar = true;
        // The bars get a place but no column, so places can be one longer than columns.
        places.push_back(*bars);
      }
    }
  }
  // The records: every row under the headings that shows something in a paired column and that
  // the workbook does not hide.
  const TWorkbook& book = FInspector->cxSpreadBook->Book();
  std::vector<int> rows;
  // Row 0 holds the headings, so records start at 1.
  for (int r = 1; r <= sheet->LastRow(); ++r) {
    if (sheet->IsRowHidden(r)) continue;
    for (int c : columns)
      if (!book.DisplayText(*sheet, r, c).trimmed().isEmpty()) {
        rows.push_back(r);
        // One filled cell is enough; going on would list the row again for each further one.
        break;
      }
  }
  // Tested before the step is opened, so a refusal leaves the labels as they were.
  if (columns.empty() || rows.empty()) {
    MessageBox(Application.IsEnglish()
                   ? QStringLiteral("No column was paired with a field, or the paired columns hold no "
                                    "record: nothing was linked.")
                   : QStringLiteral("필드와 짝지은 열이 없거나 짝지은 열에 자료가 없어서 아무것도 "
                                    "연결하지 않았습니다."),
               QStringLiteral("TAGWELL"), MB_OK | MB_ICONWARNING);
    return;
  }
  // Opened before the old fields are deleted, so that the deletion and the new link belong to the
  // same step.
  TLinkStep step(Job);
  // The sample's fields take the labels over: an earlier link's fields would lie among them.
  if (TPqPage* tpl = Job.TemplatePage()) {
    TEditScope quiet(VirtualReport(), TEditMode::Quiet);
    // Runs backwards because each deletion moves up the objects behind it.
    for (int i = tpl->Count() - 1; i >= 0; --i)
      if (tpl->GetObj(i)->LinkDB) tpl->DeletePage(i);
  }
  // Options of an earlier link are reset one by one; the engine would otherwise carry them into
  // this one.
  engine->SetHonorCol(0);
  engine->SetHonorTitle(QString());
  engine->SetBar(false);
  engine->SetBarCol(0);
  engine->SetZipCol(zip);
  engine->SetZipBar(zipBar);
  engine->SetFromLabel(std::max(1, s->Document().FromLabel));
  // The sheet, the label rows and the document all need the same rows and columns before ConnectDB
  // runs.
  sheet->FSelRowList.Assign(rows);
  sheet->FSelColList.Assign(columns);
  LinkLabelRows(s->Document(), rows);
  s->Document().SelCol.assign(columns.begin(), columns.end());
  // The engine holds the sample only for the length of this one call.
  engine->IsDM = true;
  engine->SampleSlots = std::move(places);
  engine->ConnectDB(false, TLinkFrom::WizardWorkbook);
  engine->IsDM = false;
  engine->SampleSlots.clear();
  FInspector->SetLinked(true);
  if (TPqStoreMgr* first = step.Close()) FollowRunSteps(*first);
  ShowLinkOnWindow();
}

// Copies the answers of the chosen wizard page into Fill and returns whether there is anything to
// fill. The form must still exist here. Fill may point at Picture, so the caller keeps both until
// the labels are filled.
bool TMainForm::ReadWizardAnswer(TWizardForm& Form, const TPqReportPmm& Shown, TLabelFill& Fill,
                                 TPicture& Picture) {
  bool fills = true;
  const int type = Form.WizardType();
  switch (type) {
  case TWizardForm::wtText:
  case TWizardForm::wtRichText: {
    const bool rich = type == TWizardForm::wtRichText;
    Fill.Kind = rich ? TLabelFill::RichText : TLabelFill::Text;
    Fill.Layers = rich ? RichLayers(*Form.RTF->document()) : WizardTextLayers(Form.txtText->toPlainText());
    const QFont memo = Form.txtText->font();
    // Qt gives -1 for the pixel size of a font set in points; it is then worked out from the
    // resolution, 12 points at 96 pixels per inch being 16.
    Fill.LayerHeight = memo.pixelSize() > 0
                           ? memo.pixelSize()
                           : Round(Shown.Document().DesignPixelsPerInch() * memo.pointSizeF() / 72.0);
    Fill.FontName = memo.family();
    Fill.FontStyle =
        (memo.bold() ? fsBold : 0) | (memo.italic() ? fsItalic : 0) | (memo.underline() ? fsUnderline : 0);
    const QColor c = Form.TextColor;
    // TColor keeps red in the lowest byte and blue in the highest: red 255 and green 128 give
    // 33023.
    Fill.FontColor = TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
    Fill.Align = Form.TextAlign;
    break;
  }
  case TWizardForm::wtPicture: {
    const QString file = Form.lbImgPath->text();
    fills = !file.isEmpty();
    if (!fills) break;
    // A file that loads but yields no graphic is treated as a failure too.
    if (!LoadImg(file, Picture) || !Picture.Graphic()) {
      MessageBox(Application.IsEnglish() ? QStringLiteral("The picture \"%1\" could not be loaded.").arg(file)
                                         : QStringLiteral("그림 \"%1\"을(를) 불러올 수 없습니다.").arg(file),
                 QStringLiteral("TAGWELL"), MB_OK | MB_ICONERROR);
      fills = false;
      break;
    }
    // Stored only after the picture has loaded, so a bad path does not become the next starting
    // folder.
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ImageDir"),
                  QFileInfo(file).absolutePath() + u'/');
    Fill.Kind = TLabelFill::Picture;
    Fill.Image = &Picture;
    Fill.Icon = QFileInfo(file).suffix().toLower() == QLatin1String("ico");
    Fill.ImageTimes =
        ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ImageTimes"));
    // Left is what remains when none of the other three is chosen.
    Fill.Place = Form.rbAll->isChecked()      ? TLabelFill::Whole
                 : Form.rbRight->isChecked()  ? TLabelFill::Right
                 : Form.rbCenter->isChecked() ? TLabelFill::Centre
                                              : TLabelFill::Left;
    break;
  }
  case TWizardForm::wtSerial:
    Fill.Kind = TLabelFill::Numbers;
    // Numbering takes its range from these boxes and so replaces the one ActWizardExecute worked
    // out.
    Fill.FromLabel = Form.RangeEdit1->value();
    Fill.EndLabel = Form.RangeEdit3->value();
    Fill.Numbering = NumberingOf(Form.FParam);
    // An empty choice is -1 and becomes 0. The position is used directly as the type, so the list
    // has to keep the order of the enumeration.
    Fill.NumbersBarcode = static_cast<TBarCodeType>(std::max(0, Form.cbBType->currentIndex()));
    Fill.NumbersFont = Form.CanFont.family();
    Fill.NumbersSize = std::max(0, Form.CanFont.pointSize());
    break;
  case TWizardForm::wtBarcode:
    Fill.Kind = TLabelFill::Barcode;
    Fill.BarcodeType = static_cast<TBarCodeType>(std::max(0, Form.TypeCB->currentIndex()));
    Fill.Checksum = Form.CalcCheckSumCB->isChecked();
    Fill.BarcodeText = Form.SingleBarcodeText();
    Fill.HumanReadable = Form.ViewTextCB->isChecked();
    Fill.Ratio = Form.ZRatio->value();
    break;
  case TWizardForm::wtTable:
    Fill.Kind = TLabelFill::Table;
    Fill.Columns = Form.udCols->value();
    Fill.Rows = Form.udRows->value();
    Fill.FixedCells = Form.rbFixCellSize->isChecked();
    Fill.CellWidth = Form.spnColWidth->value();
    Fill.CellHeight = Form.spnRowHeight->value();
    Fill.CellAlign = Form.cboHAlign->currentIndex();
    Fill.CellLayout = Form.cboVAlign->currentIndex();
    Fill.Inset = Form.spnTStart->value();
    break;
  default:
    fills = false;
    break;
  }
  return fills;
}

// Shows the wizard, works out the range of labels, and then either starts the address insertion or
// fills the labels through the job. Each way out after the dialog resets the wizard's state.
void TMainForm::ActWizardExecute() {
  ShowExplain(-1, false);
  TPqReportPmm* s = Surface(*this);
  TPqPage* pageH = s ? s->Document().GetSelectedPage() : nullptr;
  const TIndexLabelSize* stock = pageH ? pageH->GetLabelSize() : nullptr;
  if (!stock) return;
  Wizarding = true;
  // Each run answers anew where its recipients come from.
  IsSelDirectDB = false;
  WizardPairedColumns.clear();
  ActTool_NoneExecute();
  SetVisible(TMainControl::DBPanel, false);
  ShowWindowCommands({TCommand::ActView_DBProp});
  SetChecked(TMainControl::btnDBProp, false);
  SetChecked(TMainControl::mnuDBProp, false);
  IsReceive = false;

  const int pageIndex = s->Document().GetPageIndex();
  const int rows = std::max<int>(1, stock->fRows), cols = std::max<int>(1, stock->fColumns);
  const int perSheet = rows * cols;
  const int n = perSheet * s->Document().GetPages()->Count();
  // The pointer turns null if the dialog is destroyed while it is up, so it is tested before its
  // result is used.
  QPointer<TWizardForm> w = MakeWizard(*s, *stock, n);
  w->ShowPage(0);
  const int result = ShowModal(*w);
  if (!w || result != mrOk) {
    delete w;
    Wizarding = false;
    IsReceive = false;
    ForgetWizardSample();
    return;
  }
  const int type = w->WizardType();
  DragNum = Byte(std::max(0, w->DragNum));

  // The labels of the run.
  TLabelFill fill;
  // The whole document is the starting range, narrowed below to the current sheet or to the typed
  // numbers.
  fill.FromLabel = 1;
  fill.EndLabel = n;
  if (w->SelPageAll->isChecked()) {
    // With 3 columns, 8 rows and page index 2 the sheet covers labels 49 to 72.
    fill.FromLabel = cols * pageIndex * rows + 1;
    fill.EndLabel = cols * (pageIndex + 1) * rows;
  } else if (w->RangeCaption->isChecked()) {
    fill.FromLabel = w->RangeEdit1->value();
    fill.EndLabel = w->RangeEdit3->value();
  }
  if (TPqMergeEngine* engine = MergeEngine(); engine && engine->IsIndexLabel()) {
    fill.IndexGuide = IndexLabelGeometry(*drReport());
  }

  // Declared out here because fill only points to it, and FillLabels runs after the answers were
  // read.
  TPicture picture;
  bool fills = false;
  switch (type) {
  case TWizardForm::wtSender:
  case TWizardForm::wtRecipient: {
    // The address insertion fills the labels; the run around it makes that one step too.
    TLabelRun run(Job);
    IsReceive = type == TWizardForm::wtRecipient;
    // Everything the insertion needs is taken out of the form before it is deleted; the insertion
    // runs with the wizard already gone.
    IsSelDirectDB = w->IsSelDirectDB;
    if (IsReceive && IsSelDirectDB) WizardPairedColumns = w->PairedColumns();
    s->Document().FromLabel = w->spnFromLabel->value();
    delete w;
    ActInsert_ZipcodeExecute();
    IsSelDirectDB = false;
    WizardPairedColumns.clear();
    ForgetWizardSample();
    if (TPqStoreMgr* first = run.Close()) FollowRunSteps(*first);
    fills = false;
    break;
  }
  default:
    fills = ReadWizardAnswer(*w, *s, fill, picture);
    break;
  }
  // The answers have been copied into fill, so the dialog is gone before the labels change.
  delete w;
  if (fills) {
    TWizardRepeat repeat(*s, VirtualReport(), MergeEngine());
    const TFilled filled = Job.FillLabels(fill, repeat);
    if (fill.Kind == TLabelFill::Numbers) UpdatePageTabs();
    // First is null when there is no step to follow.
    if (filled.First) FollowRunSteps(*filled.First);
    if (filled.Result == TFillResult::NoRoomForTable)
      MessageBox(
          QStringLiteral("표를 만드는 위치가 라벨 절단선에서 너무 안쪽이어서 표를 만들 수 없습니다\r\n표를 "
                         "만들 위치를 조정하고 다시 시도하십시오"),
          QStringLiteral("표 만드는 위치 오류"), MB_OK | MB_ICONSTOP);
  }
  Wizarding = false;
  IsReceive = false;
  ForgetWizardSample();
  s->Invalidate();
  s->update();
}

// Wraps the step's own callback so that undo and redo also refresh the page tabs and controls. The
// old callback, which may be empty, is moved out before it is replaced and runs first, so the
// window reads the restored pages.
void TMainForm::FollowRunSteps(TPqStoreMgr& First) {
  First.AroundGroup = [this, restore = std::move(First.AroundGroup)](bool IsUndo) {
    if (restore) restore(IsUndo);
    UpdatePageTabs();
    UpdatePageControls();
  };
}

void TMainForm::WizardRunAround(TWizardRunExtras& Run, bool IsUndo) {
  // The job puts the run back first, since the tabs and controls are then refreshed from its
  // result.
  Job.RestoreRun(Run, IsUndo);
  UpdatePageTabs();
  UpdatePageControls();
}
