// A mailing list as an office keeps it (a merged title, a heading row, two-line addresses, amounts
// with thousands separators, a formula column whose results the office program stored, a hidden
// row and a hidden column), saved by LibreOffice as xlsx and as xls, taken the whole way through
// the main window on a real X server: opened from the data tab, the title and heading unticked
// and one column left out with clicks on the tick headers, linked with the tab's button, printed
// through the print dialog to the CUPS queue, and read back with pdftotext -bbox. Then saved twice
// without a change, and opened and saved again: the same bytes every time.
#include "CommandWindow.h"
#include "TestQueue.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XServer.h"

#include "base/PqPrnDevice.h"
#include "base/PrinterSetupDialog.h"
#include "datawindow/DataWindow.h"
#include "datawindow/SpreadSheet.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/NewJob.h"
#include "document/Document.h"
#include "document/ReportServices.h"
#include "document/barcode/BarcodeEncoders.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "merge/MergeEngine.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <set>

namespace {

// The hidden record of make_office.py.
constexpr int HiddenRecord = 17;

// Record R (from 1) as the sheet shows it, column by column (A to H), as make_office.py makes it.
QStringList OfficeRecord(int R) {
  static const QString family = QStringLiteral("김이박최정강조윤장임");
  static const QStringList given = {"민준", "서연", "도윤", "지우", "하준", "서윤",
                                    "시우", "하은", "주원", "지민", "예준"};
  // Amounts show in the #,##0 format of the sheet.
  const auto thousands = [](int V) {
    QString t = QString::number(V);
    for (qsizetype i = t.size() - 3; i > 0; i -= 3)
      t.insert(i, u',');
    return t;
  };
  const int price = 1000 + (R * 7919) % 90000, count = R % 7 + 1;
  return {family[R % 10] + given[R % 11] + QStringLiteral("%1").arg(R, 4, 10, QLatin1Char('0')),
          QStringLiteral("서울특별시 종로구 세종대로 %1\n정부서울청사 %2동").arg(R).arg(R % 9 + 1),
          QStringLiteral("010-5555-%1").arg(R, 4, 10, QLatin1Char('0')),
          QStringLiteral("%1").arg((R * 379) % 100000, 5, 10, QLatin1Char('0')),
          thousands(price),
          QString::number(count),
          thousands(price * count),
          QStringLiteral("CN%1").arg(R * 7 + 100, 6, 10, QLatin1Char('0'))};
}

QByteArray FileBytes(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TOfficeWorkbook : ::testing::TestWithParam<const char*> {
  TTempProgramFolder Folder;
  QTemporaryDir Dir;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  std::deque<QString> Files;
  std::deque<int> Answers;
  std::vector<QString> Asked;
  QString Pdf;
  TModalHook PreviousModal;
  TMessageBoxHook PreviousBox;

  void SetUp() override {
    REQUIRE_X_SERVER();
    RegisterWindowObjectKinds();
    PreviousBox = SetMessageBoxHook([this](const TMessageBoxCall& Call) {
      Asked.push_back(Call.Caption + QStringLiteral(": ") + Call.Text);
      if (Answers.empty()) return int(IDNO);
      const int a = Answers.front();
      Answers.pop_front();
      return a;
    });
    PreviousModal = SetModalHook(AnswerInside([this](QDialog& D) { Answer(D); }));
    Form = std::make_unique<TMainForm>();
    Form->resize(1366, 740);
    Form->show();
    ASSERT_TRUE(xinput::WindowActive(Form.get()));
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  }
  void TearDown() override {
    PrintDevice().FileName.clear();
    Form.reset();
    if (PreviousModal || PreviousBox) {
      SetModalHook(PreviousModal);
      SetMessageBoxHook(PreviousBox);
    }
  }

  // Each dialog answered from inside its own loop, as a person answers it.
  void Answer(QDialog& D) {
    xinput::WindowActive(&D);
    if (auto* job = qobject_cast<TNewJobForm*>(&D)) {
      QListWidget* list = job->LabelListBox;
      for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(QLatin1String("3121"))) {
          xinput::WheelTo(list, list->model()->index(i, 0));
          xinput::ClickAt(list->viewport(), list->visualItemRect(list->item(i)).center());
          break;
        }
      xinput::PressUntilGone(D, job->OkBtn);
      return;
    }
    if (qobject_cast<QFileDialog*>(&D) && !Files.empty()) {
      const QString file = Files.front();
      Files.pop_front();
      xinput::NameFile(D, file);
      return;
    }
    auto* setup = qobject_cast<TfrmPqPrinterSetup*>(&D);
    if (!setup || Pdf.isEmpty()) return xinput::Cancel(D);
    EXPECT_TRUE(xinput::PickFrom(setup->cbxPrinters, setup->cbxPrinters->findText(TestQueueName())));
    xinput::ClickAt(setup->rbtnAllPages, QPoint(8, setup->rbtnAllPages->height() / 2));
    xinput::TypeOver(setup->spnLeft, QStringLiteral("0"));
    xinput::TypeOver(setup->spnTop, QStringLiteral("0"));
    for (QCheckBox* box : {setup->chkCenter, setup->cbPrintLine})
      if (box->isChecked()) xinput::ClickAt(box, QPoint(8, box->height() / 2));
    xinput::TypeOver(setup->spnPrintZoom, QStringLiteral("100"));
    xinput::PressUntilGone(D, setup->btnOK);
    // The queue's job goes into a file that poppler can read back: the print runs once the
    // dialog's loop has ended.
    PrintDevice().FileName = Pdf;
  }

  // A person's click on the shown button Name.
  void Click(const char* Name) {
    QToolButton* b = Button(Name);
    ASSERT_NE(b, nullptr) << Name;
    xinput::ShowTabOf(b);
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << Name;
    xinput::ClickAt(b, b->rect().center());
  }

  QToolButton* Button(const char* Name) const {
    return Form->findChild<QToolButton*>(QString::fromLatin1(Name));
  }
  const TIndexLabelSize& Stock() const { return *Surface->Document().GetPages()->GetPage(0)->GetLabelSize(); }
  int PerSheet() const { return Stock().fColumns * Stock().fRows; }
  // The label of the sheet whose cell holds the point (in points), from 0; -1 for none.
  int LabelAt(const QPointF& P, QRectF& Cell) const {
    const TIndexLabelSize& s = Stock();
    for (int row = 0; row < s.fRows; ++row)
      for (int col = 0; col < s.fColumns; ++col) {
        const double x = s.fLeftMargin + col * (s.GetWidth() + s.fHorizSpace);
        const double y = s.fTopMargin + row * (s.GetHeight() + s.fVertSpace);
        const QRectF r(x * 72, y * 72, s.GetWidth() * 72, s.GetHeight() * 72);
        if (r.contains(P)) {
          Cell = r;
          return row * s.fColumns + col;
        }
      }
    return -1;
  }
  // Clicks the tick header of row or column Index of the shown sheet.
  void ClickHeader(Qt::Orientation Side, int Index) {
    TSheetTableView* view = Form->FInspector->cxSpreadBook->ActiveView();
    QHeaderView* h = Side == Qt::Vertical ? view->verticalHeader() : view->horizontalHeader();
    const int mid = h->sectionViewportPosition(Index) + h->sectionSize(Index) / 2;
    const QPoint at = Side == Qt::Vertical ? QPoint(h->width() / 2, mid) : QPoint(mid, h->height() / 2);
    ASSERT_TRUE(h->viewport()->rect().contains(at)) << "the header of " << Index << " is out of sight";
    xinput::ClickAt(h->viewport(), at);
  }
};

} // namespace

TEST_P(TOfficeWorkbook, EveryVisibleRecordPrintsOnceInsideItsLabelAndNothingHiddenPrints) {
  if (!HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  {
    TPqPrintDevice& device = PrintDevice();
    device.Refresh();
    if (device.FindPrintDevice(TestQueueName(), QString()) < 0) GTEST_SKIP() << TestQueueMissing();
  }
  ASSERT_EQ(Stock().fColumns, 3);
  const QString workbook = TestDataPath(QStringLiteral("sheet/%1").arg(QString::fromLatin1(GetParam())));
  ASSERT_TRUE(QFile::exists(workbook));

  // The data tab's open button, No to linking at once.
  auto* tabs = Form->findChild<QTabWidget*>(QStringLiteral("pgSelect"));
  xinput::ClickAt(tabs->tabBar(), tabs->tabBar()->tabRect(1).center());
  ASSERT_EQ(tabs->currentIndex(), 1);
  Files = {workbook};
  Answers = {IDNO};
  Click("btnOpenDB");
  TSheet* sheet = Form->FInspector->cxSpreadBook->ActiveSheet();
  ASSERT_NE(sheet, nullptr);
  const TWorkbook& book = Form->FInspector->cxSpreadBook->Book();
  int records = 0;
  while (!book.DisplayText(*sheet, records + 2, 0).isEmpty())
    ++records;
  ASSERT_GE(records, 20);
  EXPECT_EQ(book.DisplayText(*sheet, 0, 0), QStringLiteral("2026년 12월 발송 목록"));
  EXPECT_EQ(book.DisplayText(*sheet, 2, 6), OfficeRecord(1)[6]) << "the stored formula result";
  EXPECT_FALSE(sheet->FSelColList.Contains(2)) << "the hidden column is not ticked";
  EXPECT_FALSE(sheet->FSelRowList.Contains(HiddenRecord + 1)) << "the hidden row is not ticked";

  // The title and the heading rows unticked, the count column left out: six columns to link.
  ClickHeader(Qt::Vertical, 0);
  ClickHeader(Qt::Vertical, 1);
  ClickHeader(Qt::Horizontal, 5);
  EXPECT_EQ(sheet->FSelColList.Indexes(), (std::vector<int>{0, 1, 3, 4, 6, 7}));
  ASSERT_EQ(sheet->FSelRowList.Count(), records - 1);
  EXPECT_FALSE(sheet->FSelRowList.Contains(0));
  Click("btnLinkPaper");
  ASSERT_EQ(Surface->Document().SelRow.size(), size_t(records - 1));
  const int sheets = (records - 1 + PerSheet() - 1) / PerSheet();
  ASSERT_EQ(Surface->Document().GetPages()->Count(), sheets);

  // The customer numbers as Code 128 bars, chosen in the link panel with the mouse.
  ASSERT_NE(Form->DBPanel, nullptr);
  ASSERT_TRUE(Form->DBPanel->isVisible());
  const auto choose = [](QComboBox* Box, int Index) { EXPECT_TRUE(xinput::PickFrom(Box, Index)); };
  QComboBox* barColumn = Form->DBPanel->cbBarCol;
  ASSERT_EQ(barColumn->count(), 7) << "no column and the six linked";
  EXPECT_TRUE(barColumn->itemText(6).startsWith(QStringLiteral("H-")))
      << barColumn->itemText(6).toStdString();
  choose(barColumn, 6);
  choose(Form->DBPanel->cbBarType, int(bcCode128B));
  ASSERT_TRUE(Surface->Document().Bar);
  EXPECT_FALSE(Form->MergeEngine()->LinkedBoxesCollide()) << "the bars lie over no field";
  int kept = 0;
  for (int i = 0; i < Form->VirtualReport()->GetPages()->GetPage(0)->Count(); ++i)
    if (auto* f = dynamic_cast<TdCustomFrame*>(Form->VirtualReport()->GetPages()->GetPage(0)->GetObj(i));
        f && f->LinkDB)
      ++kept;
  EXPECT_EQ(kept, 6) << "no field left out";

  Pdf = Dir.filePath(QStringLiteral("office.pdf"));
  Click("btnPrint");
  PrintDevice().FileName.clear();
  ASSERT_TRUE(QFile::exists(Pdf));

  // Every word in a label; each label's words are one record's, field by field.
  std::map<std::pair<int, int>, std::vector<TPdfWord>> byLabel; // (sheet, label) -> words
  int outside = 0;
  for (const TPdfWord& w : PdfWords(Pdf, 1, sheets)) {
    const QRectF box(QPointF(w.X, w.Y), QPointF(w.Right, w.Bottom));
    QRectF cell;
    const int label = LabelAt(box.center(), cell);
    if (label < 0 || !cell.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box)) {
      if (outside++ < 3) ADD_FAILURE() << w.Text.toStdString() << " leaves its label";
      if (label < 0) continue;
    }
    byLabel[{w.Page, label}].push_back(w);
  }
  static const QRegularExpression nameRx(QStringLiteral("^[가-힣]{3}(\\d{4})$"));
  std::multiset<int> seen;
  int overlaps = 0, whole = 0;
  const std::vector<int> linked{0, 1, 3, 4, 6, 7};
  for (const auto& [where, words] : byLabel) {
    int record = 0;
    for (const TPdfWord& w : words)
      if (const QRegularExpressionMatch m = nameRx.match(w.Text); m.hasMatch()) {
        record = m.captured(1).toInt();
        seen.insert(record);
      }
    if (record == 0) {
      ADD_FAILURE() << "sheet " << where.first << " label " << where.second << " holds no name";
      continue;
    }
    const QStringList rec = OfficeRecord(record);
    std::map<int, std::vector<QRectF>> fields;
    QString text;
    for (const TPdfWord& w : words) {
      text += w.Text + u' ';
      int field = -1;
      for (int c : linked)
        if (rec[c].split(QRegularExpression(QStringLiteral("\\s")), Qt::SkipEmptyParts).contains(w.Text)) {
          field = c;
          break;
        }
      EXPECT_GE(field, 0) << "record " << record << ": a word of no linked field: " << w.Text.toStdString();
      fields[field].push_back(QRectF(QPointF(w.X, w.Y), QPointF(w.Right, w.Bottom)));
    }
    for (auto a = fields.begin(); a != fields.end(); ++a)
      for (auto b = std::next(a); b != fields.end(); ++b)
        for (const QRectF& p : a->second)
          for (const QRectF& q : b->second)
            // Neighbouring lines' glyph boxes may touch; text over text overlaps by far more.
            if (p.intersected(q).height() > 1 && p.intersected(q).width() > 1 && overlaps++ < 3)
              ADD_FAILURE() << "record " << record << ": fields " << a->first << " and " << b->first
                            << " overlap";
    bool complete = true;
    for (int c : {0, 1, 3, 4, 6})
      for (const QString& part : rec[c].split(QRegularExpression(QStringLiteral("\\s")), Qt::SkipEmptyParts))
        complete = complete && (u' ' + text).contains(u' ' + part + u' ');
    EXPECT_TRUE(complete) << "record " << record << " reads " << text.toStdString();
    whole += complete;
  }
  std::multiset<int> want;
  for (int r = 1; r <= records; ++r)
    if (r != HiddenRecord) want.insert(r);
  EXPECT_EQ(seen, want) << "every visible record once, the hidden one nowhere";
  const QString all = RunTool(QStringLiteral("pdftotext"), {Pdf, QStringLiteral("-")});
  EXPECT_FALSE(all.contains(QStringLiteral("010-5555"))) << "the hidden column's phone numbers";
  EXPECT_FALSE(all.contains(QStringLiteral("수량"))) << "no heading printed";
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(outside, 0);
  std::cout << "[ counts ] " << GetParam() << ": " << records << " records, " << records - 1 << " visible, "
            << seen.size() << " printed (" << std::set<int>(seen.begin(), seen.end()).size() << " distinct), "
            << whole << " whole, " << sheets << " sheets, " << overlaps << " overlaps, " << outside
            << " words out of their label, hidden column "
            << (all.contains(QStringLiteral("010-5555")) ? "printed" : "nowhere") << "\n";

  // zbar reads every label's bars: the customer numbers of the visible records, each once.
  int decoded = 0;
  if (HaveProgram("pdftoppm") && HaveProgram("zbarimg")) {
    RunTool(QStringLiteral("pdftoppm"), {"-r", "300", "-png", Pdf, Dir.filePath(QStringLiteral("sheet"))});
    const QStringList pictures =
        QDir(Dir.path()).entryList({QStringLiteral("sheet*.png")}, QDir::Files, QDir::Name);
    EXPECT_EQ(pictures.size(), sheets);
    QStringList read;
    for (const QString& picture : pictures)
      read << RunTool(QStringLiteral("zbarimg"), {"-q", "--raw", Dir.filePath(picture)})
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    read.sort();
    QStringList expected;
    for (int r : want)
      expected << OfficeRecord(r)[7];
    expected.sort();
    EXPECT_EQ(read, expected);
    decoded = int(read.size());
  }
  std::cout << "[ counts ] " << GetParam() << ": zbarimg decoded " << decoded << " of " << want.size()
            << " barcodes printed\n";

  // Saved twice without a change, then opened and saved under another name: the same bytes.
  const QString path = Dir.filePath(QStringLiteral("office.tgw"));
  Files = {path};
  Click("btnSave");
  const QByteArray first = FileBytes(path);
  const qint64 savedAt = QDateTime::currentSecsSinceEpoch();
  ASSERT_FALSE(first.isEmpty());
  // Into the next whole second, where a time stamp of the save would show.
  xinput::WaitFor([&] { return QDateTime::currentSecsSinceEpoch() > savedAt; }, "the next second");
  Click("btnSave");
  EXPECT_TRUE(FileBytes(path) == first) << "saved twice in a row";
  Files = {path};
  Answers = {IDNO};
  Click("btnOpen");
  ASSERT_EQ(Form->SaveFileName, path);
  const QString again = Dir.filePath(QStringLiteral("office2.tgw"));
  Files = {again};
  Click("btnSaveAs");
  EXPECT_TRUE(FileBytes(again) == first) << "opened and saved under another name";
}

INSTANTIATE_TEST_SUITE_P(LibreOffice, TOfficeWorkbook, ::testing::Values("office.xlsx", "office.xls"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                           return QString::fromLatin1(Info.param).replace(u'.', u'_').toStdString();
                         });
