// Linking the ticked data to the labels and the data-link panel, driven through the real data
// window and panel over the merge engine.
#include "FormCheck.h"
#include "MailingFixtures.h"
#include "WaitUntil.h"
#include "tests/common/TestSupport.h"

#include "FakePrintSystem.h"
#include "base/PrinterSetupDialog.h"
#include "document/Render.h"
#include "platform/Graphics.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <map>
#include <numeric>

namespace {

std::vector<int> Ints(const std::vector<int16_t>& V) {
  return {V.begin(), V.end()};
}

const QStringList People = {"번호\t이름\t전화\t주소", "1\t홍길동\t010\t서울", "2\t김철수\t011\t부산",
                            "3\t이영희\t012\t대구"};

// Columns B and D of the people list linked, records 1 to 3.
void LinkPeople(TMailing& M) {
  M.LoadRows(People);
  M.Sheet().FSelColList.Assign({1, 3});
  M.Sheet().FSelRowList.Assign({1, 2, 3});
  M.Window->actSendExecute();
}

} // namespace

TEST(DataLink, SendingWithNothingTickedLinksEveryRowAndColumnHoldingData) {
  TMailing m;
  m.LoadRows({"이름\t주소", "홍길동\t서울", "김철수\t부산"});
  m.Window->actSendExecute();
  EXPECT_EQ(m.Report.SelRow, (std::vector<int>{0, 1, 2})) << "the first row too";
  EXPECT_EQ(Ints(m.Report.SelCol), (std::vector<int>{0, 1}));
  EXPECT_EQ(m.TemplateBoxes().size(), 2u);
  EXPECT_TRUE(m.Window->btnLink->isChecked());
  EXPECT_TRUE(m.Window->actLinkDB->isChecked());
  EXPECT_FALSE(m.Window->actSelectAll->isEnabled());
  EXPECT_TRUE(m.Main.GetChecked(TMainControl::ActDB_Link));
  EXPECT_TRUE(m.Main.GetVisible(TMainControl::DBPanel));
  EXPECT_TRUE(m.Main.GetEnabled(TMainControl::btnDBProp));
  EXPECT_EQ(m.Report.MergeSource().HonorTitles().Count(), 3);
  EXPECT_TRUE(m.Boxes.Calls.empty());
}

TEST(DataLink, SendingKeepsTheSettingsOnlyWhileTheTemplateIsLinked) {
  TMailing m;
  m.LoadRows(People);
  m.Engine.SetFromLabel(3);
  m.Engine.SetHonorTitle(QStringLiteral("님"));
  m.Engine.SetZipCol(2);
  m.Window->actSendExecute();
  EXPECT_EQ(m.Report.FromLabel, 1);
  EXPECT_EQ(m.Report.HonorTitle, QString());
  EXPECT_EQ(m.Report.ZipCol, 0);
  m.Engine.SetFromLabel(3);
  m.Engine.SetHonorTitle(QStringLiteral("님"));
  m.Window->actSendExecute();
  EXPECT_EQ(m.Report.FromLabel, 3);
  EXPECT_EQ(m.Report.HonorTitle, QStringLiteral("님"));
  EXPECT_EQ(m.Report.MergeSource().HonorTitles()[0], QStringLiteral("님"));
}

TEST(DataLink, NoTickedColumnIsToldWithTheCaptionOfItsCommand) {
  {
    TMailing m;
    m.LoadRows({"홍길동", "김철수"});
    m.Sheet().FSelRowList.Assign({0, 1});
    m.Window->actSendExecute();
    ASSERT_EQ(m.Boxes.Calls.size(), 1u);
    EXPECT_EQ(m.Boxes.Calls[0].Caption, QStringLiteral("선택된 필드 없음"));
    EXPECT_FALSE(m.Main.GetEnabled(TMainControl::btnDBProp));
  }
  {
    TMailing m;
    const QString path = m.Folder.Path(QStringLiteral("blank.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("  \t \r\n \t  ");
    f.close();
    m.Boxes.Answers = {IDYES};
    m.Window->LoadAndLinkFile(path);
    ASSERT_EQ(m.Boxes.Calls.size(), 2u);
    EXPECT_EQ(m.Boxes.Calls[1].Caption, QStringLiteral("선택된 열 없음"));
    EXPECT_EQ(m.Sheet().FSelRowList.Count(), 0) << "blanks are no data";
  }
}

TEST(DataLink, LoadAndLinkAnsweredNoTicksButDoesNotLink) {
  TMailing m;
  m.Boxes.Answers = {IDNO};
  m.Window->LoadAndLinkFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
  EXPECT_EQ(m.Sheet().LastRow(), 200);
  EXPECT_EQ(m.Sheet().FSelRowList.Count(), 201) << "every row holding data, ready for the link";
  EXPECT_EQ(m.Sheet().FSelColList.Count(), 4);
  EXPECT_TRUE(m.TemplateBoxes().empty());
  EXPECT_FALSE(m.Window->btnLink->isChecked());
  EXPECT_FALSE(m.Window->IsOpenDB);
}

TEST(DataLink, TickAllTicksUpToTheLastDataOnly) {
  TMailing m;
  m.LoadRows({"\t\tC1", "\t\tC2", "\t\tC3", "\t\tC4", "\t\tC5"});
  m.Window->actSelectAllExecute();
  EXPECT_EQ(m.Sheet().FSelRowList.Indexes(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(m.Sheet().FSelColList.Indexes(), (std::vector<int>{0, 1, 2}));
}

TEST(DataLink, SelectRowsByCondition) {
  TMailing m;
  m.LoadRows({"가\tx", "나\tx", "맘\tx", "다\tx", "라\tx", "마\tx", "바\tx", "맘마\tx", "\tx"});
  // Rows 3 and 7 ticked, then rows containing "맘" added through the dialog: 3, 7, 2.
  m.Sheet().FSelRowList.Assign({3, 7});
  const TModalHook previous = SetModalHook(AnswerInside([](QDialog& D) {
    auto& f = dynamic_cast<TfrmFindOpt&>(D);
    f.txtFind->setText(QStringLiteral("맘"));
    f.cbAdd->setFocus();
    QTest::keyClick(f.cbAdd, Qt::Key_Down);
    QTest::mouseClick(f.btnOk, Qt::LeftButton);
  }));
  m.Window->actSelectRowExecute();
  SetModalHook(previous);
  EXPECT_EQ(m.Sheet().FSelRowList.Indexes(), (std::vector<int>{3, 7, 2}));

  EXPECT_EQ(m.Window->SelectRowsWhere(0, QStringLiteral("마"), 2, false), 7) << "the empty cell matches too";
  EXPECT_TRUE(m.Sheet().FSelRowList.Contains(8));
  EXPECT_EQ(m.Window->SelectRowsWhere(0, QStringLiteral("마"), 1, false), 1);
  EXPECT_EQ(m.Sheet().FSelRowList.Indexes(), (std::vector<int>{5}));
}

TEST(DataLink, SyncingWhileNotFixedAddsSheetsAndShowsTheStartLabel) {
  auto stock = Stock3x7();
  stock->fColumns = 2;
  stock->fRows = 4;
  TMailing m(stock);
  m.LoadRows(People);
  m.Window->actSendExecute();
  m.Window->NonSelectDB();
  // Linked again but not fixed: the template holds a linked box, the flag is up.
  m.Sheet().FSelColList.Assign({0});
  m.Sheet().FSelRowList.Assign({1, 2, 3});
  m.Report.SelCol = {0};
  m.Report.SelRow = {1, 2, 3};
  m.Engine.ConnectDB(false);
  m.Engine.SetFromLabel(9);
  m.Window->SyncLinkedRows();
  EXPECT_EQ(m.Report.GetPages()->Count(), 2);
  EXPECT_EQ(m.Report.GetPageIndex(), 1);
}

TEST(DataLink, UnlinkingRemovesEveryLinkedObjectFromBothSurfaces) {
  TMailing m;
  LinkPeople(m);
  ASSERT_GT(m.LinkedOn(m.Report), 0);
  ASSERT_GT(m.LinkedOn(m.Template), 0);
  m.Window->NonSelectDB();
  EXPECT_EQ(m.LinkedOn(m.Report), 0);
  EXPECT_EQ(m.LinkedOn(m.Template), 0);
  EXPECT_TRUE(m.Report.SelRow.empty());
  EXPECT_EQ(m.Sheet().FSelColList.Count(), 0);
  EXPECT_FALSE(m.Window->btnLink->isChecked());
  EXPECT_TRUE(m.Window->actSelectAll->isEnabled());
  EXPECT_FALSE(m.Main.GetChecked(TMainControl::ActDB_Link));
  EXPECT_EQ(m.Report.MergeSource().HonorTitles().Count(), 0);
}

// ---- the data-link panel ----

TEST(DataLinkPanel, ColumnBoxesListTheLinkedColumnsByLetterAndHeading) {
  TMailing m;
  LinkPeople(m);
  TDBPanel& p = m.ShowPanel();
  for (QComboBox* box : {p.cbZonCol, p.cbZipCol, p.cbBarCol}) {
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(1), QStringLiteral("B-이름"));
    EXPECT_EQ(box->itemText(2), QStringLiteral("D-주소"));
  }
  Choose(p.cbZipCol, 2);
  EXPECT_EQ(m.Report.ZipCol, 4);
  Choose(p.cbBarCol, 1);
  EXPECT_EQ(m.Report.BarCol, 2);
  EXPECT_TRUE(m.Report.Bar);

  // A heading that itself looks like an entry: C-A-1 stands for column C.
  TMailing n;
  n.LoadRows({"x\ty\tA-1", "1\t2\t3"});
  n.Sheet().FSelColList.Assign({0, 2});
  n.Sheet().FSelRowList.Assign({1});
  n.Window->actSendExecute();
  TDBPanel& q = n.ShowPanel();
  EXPECT_EQ(q.cbBarCol->itemText(2), QStringLiteral("C-A-1"));
  Choose(q.cbBarCol, 2);
  EXPECT_EQ(n.Report.BarCol, 3);
}

TEST(DataLinkPanel, AHeadingOfMillionsOfCharactersIsListedByItsBeginning) {
  TMailing m;
  m.LoadRows({"x\ty", "1\t2"});
  const QString heading = QStringLiteral("이름 ") + QString(2'000'000, u'z');
  m.Sheet().SetText(0, 1, QStringLiteral("  ") + heading + QStringLiteral("  "));
  m.Sheet().FSelColList.Assign({0, 1});
  m.Sheet().FSelRowList.Assign({1});
  m.Window->actSendExecute();
  TDBPanel& p = m.ShowPanel();
  for (QComboBox* box : {p.cbZonCol, p.cbZipCol, p.cbBarCol}) {
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(1), QStringLiteral("A-x"));
    const QString entry = box->itemText(2);
    EXPECT_TRUE(entry.startsWith(QStringLiteral("B-이름 zzz"))) << qPrintable(entry.left(20));
    EXPECT_LE(entry.size(), 1000);
  }
  Choose(p.cbZonCol, 2);
  EXPECT_EQ(m.Report.HonorCol, 2);
}

TEST(DataLinkPanel, ColumnsAreNamedFromTheHeadingsOverTheRecordsNotFromASheetTitle) {
  struct TCase {
    const char* Why;
    QStringList Rows;
    std::vector<int> Ticked;
    QStringList Entries;
  };
  const TCase cases[] = {
      {"a title above ticked headings",
       {"2024 명단", "이름\t전화\t주소", "홍길동\t010\t서울"},
       {1, 2},
       {"A-이름", "B-전화", "C-주소"}},
      {"a title and unticked headings",
       {"2024 명단", "이름\t전화\t주소", "홍길동\t010\t서울"},
       {2},
       {"A-이름", "B-전화", "C-주소"}},
      {"a heading left blank",
       {"2024 명단", "이름\t\t주소", "홍길동\t010\t서울"},
       {1, 2},
       {"A-이름", "B", "C-주소"}},
  };
  for (const TCase& c : cases) {
    TMailing m;
    m.LoadRows(c.Rows);
    m.Sheet().FSelColList.Assign({0, 1, 2});
    m.Sheet().FSelRowList.Assign(c.Ticked);
    m.Window->actSendExecute();
    TDBPanel& p = m.ShowPanel();
    ASSERT_EQ(p.cbZipCol->count(), 4) << c.Why;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(p.cbZipCol->itemText(i + 1), c.Entries[i]) << c.Why;
    Choose(p.cbZipCol, 2);
    EXPECT_EQ(m.Report.ZipCol, 2) << c.Why << ": an entry named by its letter still picks its column";
  }
}

TEST(DataLinkPanel, TitlesGoToEveryRecordOrToTheSelectedFieldsRecord) {
  TMailing m;
  LinkPeople(m);
  TDBPanel& p = m.ShowPanel();
  ASSERT_GE(p.cbZon->count(), 3);
  EXPECT_EQ(p.cbZon->itemText(0), QStringLiteral("(사용않음)"));
  Choose(p.cbZon, 2); // 귀하
  EXPECT_EQ(m.Report.HonorTitle, QStringLiteral("귀하"));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(m.Report.MergeSource().HonorTitles()[i], QStringLiteral("귀하"));

  // One name field selected: only its record's title changes.
  TPqPage& page = *m.Report.GetSelectedPage();
  TdCustomFrame* field = nullptr;
  for (TdCustomFrame* f : FramesOf(page))
    if (f->LinkDB && f->DBCol == 1 && f->DBRow == 2) field = f;
  ASSERT_NE(field, nullptr);
  page.AddSelected(field);
  Choose(p.cbZon, 1); // 님
  EXPECT_EQ(m.Report.MergeSource().HonorTitles()[0], QStringLiteral("귀하"));
  EXPECT_EQ(m.Report.MergeSource().HonorTitles()[1], QStringLiteral("님"));
  EXPECT_EQ(m.Report.HonorTitle, QStringLiteral("귀하"));

  // An address-book name box: the title follows the name kind.
  field->LinkDB = false;
  field->SetIndexName(QStringLiteral("ZipcodeD5"));
  Choose(p.cbZon, 2);
  EXPECT_EQ(m.Report.HonorCol, 3);
  page.ClearSelecteds();

  // Nothing selected, the first entry: no title anywhere.
  Choose(p.cbZon, 0);
  EXPECT_EQ(m.Report.HonorTitle, QString());
  EXPECT_EQ(m.Report.MergeSource().HonorTitles()[1], QString());
}

TEST(DataLinkPanel, ATypedTitleJoinsTheListOfTheInterfaceLanguage) {
  TMailing m;
  LinkPeople(m);
  Application.Tag = 1;
  TDBPanel& p = m.ShowPanel();
  const int before =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("HonorTitleE"), QStringLiteral("count")).toInt();
  const QString korean =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("HonorTitle"), QStringLiteral("count"));
  p.cbZon->lineEdit()->setFocus();
  p.cbZon->lineEdit()->selectAll();
  QTest::keyClicks(p.cbZon->lineEdit(), QStringLiteral("Dr."));
  QTest::keyClick(p.cbZon->lineEdit(), Qt::Key_Return);
  Application.Tag = 0;
  EXPECT_EQ(
      ReadIniValue(QStringLiteral("User"), QStringLiteral("HonorTitleE"), QStringLiteral("count")).toInt(),
      before + 1);
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("HonorTitleE"), QString::number(before)),
            QStringLiteral("Dr."));
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("HonorTitle"), QStringLiteral("count")),
            korean);
  EXPECT_EQ(m.Report.HonorTitle, QStringLiteral("Dr."));
  // Typed again, it is only chosen.
  p.cbZon->lineEdit()->selectAll();
  QTest::keyClicks(p.cbZon->lineEdit(), QStringLiteral("Dr."));
  Application.Tag = 1;
  QTest::keyClick(p.cbZon->lineEdit(), Qt::Key_Return);
  Application.Tag = 0;
  EXPECT_EQ(
      ReadIniValue(QStringLiteral("User"), QStringLiteral("HonorTitleE"), QStringLiteral("count")).toInt(),
      before + 1);
}

TEST(DataLinkPanel, ZipAndBarcodeChoicesTouchOnlyDataLinkedBoxes) {
  TMailing m;
  LinkPeople(m);
  TDBPanel& p = m.ShowPanel();
  TPqPage& page = *m.Report.GetSelectedPage();
  // The user's own barcode box on the label, not linked.
  TdCustomFrame* own = TPqMergeEngine::NewBox(page);
  own->LinkDB = false;
  own->Barcode->SetBarCodeType(bcCodeQRCode);
  own->Barcode->SetVisible(true);
  own->IsBarcode = true;

  p.cSelectZipColor->SetColorIndex(4);
  Choose(p.cbZipCol, 2);
  EXPECT_EQ(m.Report.ZipPanelColor, 4);
  int zipBoxes = 0;
  for (TPqPage* pg : {&page, &m.Engine.TemplatePage()})
    for (TdCustomFrame* f : FramesOf(*pg))
      if (f->IsZipcode) {
        ++zipBoxes;
        EXPECT_EQ(f->DBCol, 3);
        EXPECT_EQ(f->ZipPanelColor, 4) << "the chosen colour";
      }
  EXPECT_EQ(zipBoxes, 4) << "three records and the template";

  Choose(p.cbBarCol, 1);
  Choose(p.cbBarType, bcCode128B);
  EXPECT_EQ(own->Barcode->GetBarCodeType(), bcCodeQRCode);
  EXPECT_TRUE(own->IsBarcode);
  for (TdCustomFrame* f : FramesOf(m.Engine.TemplatePage())) {
    EXPECT_EQ(f->IsBarcode, f->DBCol == 1);
    // A field box one text line high became a barcode: it gets the room its bars need, and the
    // fields are laid out again around it.
    if (f->IsBarcode) {
      EXPECT_GE(f->Height, 30);
    }
  }
  EXPECT_FALSE(m.Engine.LinkedBoxesCollide());

  // No zip column: no zip box on either page.
  p.chkZipBar->setChecked(true);
  Choose(p.cbZipCol, 0);
  EXPECT_EQ(m.Report.ZipCol, 0);
  EXPECT_FALSE(p.chkZipBar->isChecked());
  for (TPqPage* pg : {&page, &m.Engine.TemplatePage()})
    for (TdCustomFrame* f : FramesOf(*pg))
      EXPECT_FALSE(f->IsZipcode);
}

TEST(DataLinkPanel, TheStartLabelRebuildsTheShownSheet) {
  TMailing m;
  LinkPeople(m);
  TDBPanel& p = m.ShowPanel();
  p.spnStart->setFocus();
  p.spnStart->selectAll();
  QTest::keyClicks(p.spnStart, QStringLiteral("9"));
  QTest::keyClick(p.spnStart, Qt::Key_Return);
  EXPECT_EQ(m.Report.FromLabel, 9);
  // Label 9 of 3 x 7 stock is row 3, column 3: the first record's name box sits in that cell.
  double x = 0, y = 0, x0 = 0, y0 = 0;
  LabelCellPosition(m.Main.Job.Shown(), 2, 2, 0, 0, x, y);
  LabelCellPosition(m.Main.Job.Shown(), 0, 0, 0, 0, x0, y0);
  int top = INT_MAX;
  for (TdCustomFrame* f : FramesOf(*m.Report.GetSelectedPage()))
    if (f->LinkDB && f->DBRow == 1) top = std::min(top, f->Top);
  TdCustomFrame* t = m.TemplateBoxes().front();
  EXPECT_EQ(top, Round(y + t->Top - y0));
}

// Beyond label 256: the box takes every label of the document, shows a start set elsewhere (the
// address book starts later sheets) as it is, and sheets follow the records it pushes on.
TEST(DataLinkPanel, TheStartLabelReachesEveryLabelOfTheDocument) {
  TMailing m;
  QStringList rows{QStringLiteral("이름")};
  for (int r = 1; r <= 400; ++r)
    rows << QStringLiteral("사람%1").arg(r);
  m.LoadRows(rows);
  m.Window->actSendExecute();
  const int sheets = m.Report.GetPages()->Count();
  ASSERT_EQ(sheets, 20) << "401 records on 21 labels a sheet";
  TDBPanel& p = m.ShowPanel();
  p.spnStart->setFocus();
  p.spnStart->selectAll();
  QTest::keyClicks(p.spnStart, QStringLiteral("300"));
  QTest::keyClick(p.spnStart, Qt::Key_Return);
  EXPECT_EQ(m.Report.FromLabel, 300);
  EXPECT_EQ(p.spnStart->value(), 300);
  // Records from label 300 on need 34 sheets.
  EXPECT_EQ(m.Report.GetPages()->Count(), (300 + 401 - 1 + 20) / 21);
  EXPECT_GE(p.spnStart->maximum(), 21 * m.Report.GetPages()->Count());

  m.Engine.SetFromLabel(650);
  p.UpdateDBPanel();
  EXPECT_EQ(p.spnStart->value(), 650);
  EXPECT_EQ(m.Report.FromLabel, 650);
}

// The start-label box and the print setup's labels to print hold a label number to one range, the
// labels of the job: on one sheet and on a long job each takes and refuses the same numbers, and a
// refused number is told and leaves the start as it was, never cut to its first digits.
TEST(DataLinkPanel, TheStartLabelAndThePrintSetupTakeTheSameLabels) {
  TFakePrintScope print;
  print.Fake->Queues = {FakeQueue(QStringLiteral("Office"))};
  print.Fake->Default = QStringLiteral("Office");
  struct {
    int records; // 3: one sheet of 21 labels; 300: 15 sheets, 315 labels
    const char* typed;
    bool taken;
  } const cases[] = {{3, "1", true},     {3, "21", true},     {3, "22", false},
                     {3, "300", false},  {3, "0", false},     {300, "300", true},
                     {300, "315", true}, {300, "316", false}, {300, "3000", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " of " + std::to_string(c.records));
    TMailing m;
    QStringList rows{QStringLiteral("이름")};
    for (int r = 1; r <= c.records; ++r)
      rows << QStringLiteral("사람%1").arg(r);
    m.LoadRows(rows);
    m.Sheet().FSelColList.Assign({0});
    std::vector<int> records(size_t(c.records));
    std::iota(records.begin(), records.end(), 1);
    m.Sheet().FSelRowList.Assign(records);
    m.Window->actSendExecute();
    ASSERT_EQ(m.Report.GetPages()->Count(), c.records == 3 ? 1 : 15);

    // The print setup, asked to print just that label.
    bool refusedThere = false;
    m.Report.PreparePrintSetup();
    const TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
      auto& f = dynamic_cast<TfrmPqPrinterSetup&>(D);
      QTest::mouseClick(f.rbtnLabelRanges, Qt::LeftButton);
      QTest::keyClicks(f.edLabelRanges, QString::fromLatin1(c.typed));
      QTest::mouseClick(f.btnOK, Qt::LeftButton);
      if (!f.isVisible()) return;
      refusedThere = !f.pnlPageErr->isHidden();
      QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    }));
    const bool printed = ShowPrinterSetup(m.Report.FPrintSetup, PrintDevice());
    SetModalHook(previous);
    EXPECT_EQ(printed, c.taken);
    EXPECT_EQ(refusedThere, !c.taken);

    // The panel's start label, typed over and entered.
    TDBPanel& p = m.ShowPanel();
    m.Boxes.Calls.clear();
    p.spnStart->setFocus();
    p.spnStart->selectAll();
    QTest::keyClicks(p.spnStart, QString::fromLatin1(c.typed));
    QTest::keyClick(p.spnStart, Qt::Key_Return);
    const int typed = QString::fromLatin1(c.typed).toInt();
    EXPECT_EQ(m.Report.FromLabel, c.taken ? typed : 1);
    EXPECT_EQ(p.spnStart->value(), c.taken ? typed : 1);
    ASSERT_EQ(m.Boxes.Calls.size(), c.taken ? 0u : 1u);
    if (!c.taken) {
      EXPECT_EQ(m.Boxes.Calls[0].Caption, QStringLiteral("시작 라벨"));
      EXPECT_TRUE(m.Boxes.Calls[0].Text.contains(QString::number(c.records == 3 ? 21 : 315)));
    }
  }
}

TEST(DataLinkPanel, Screenshots) {
  const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR is not set";
  for (int tag : {0, 1}) {
    Application.Tag = tag;
    {
      TMailing m;
      m.Boxes.Answers = {IDYES};
      m.Window->LoadAndLinkFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
      m.Window->resize(640, 520);
      TDBPanel& p = m.ShowPanel();
      Choose(p.cbZonCol, 1);
      Choose(p.cbZon, 2);
      Choose(p.cbZipCol, 3);
      Choose(p.cbBarCol, 4);
      p.adjustSize();
      QTest::qWait(200);
      const QPixmap sheet = m.Window->grab(), panel = p.grab();
      QPixmap both(sheet.width() + panel.width() + 8, std::max(sheet.height(), panel.height()));
      both.fill(Qt::darkGray);
      QPainter painter(&both);
      painter.drawPixmap(0, 0, panel);
      painter.drawPixmap(panel.width() + 8, 0, sheet);
      painter.end();
      both.save(QString::fromLocal8Bit(dir) + QStringLiteral("/datalink-%1.png").arg(tag ? "en" : "ko"));
    }
    Application.Tag = 0;
  }
}

// The panel linked to a workbook in both languages: captions fit, and on the English face only the
// barcode captions the program keeps Korean and the workbook's own headers are Korean; the title
// font's sample is written in Latin letters there.
TEST(DataLinkPanel, CaptionsFitAndFollowTheLanguage) {
  for (int lang : {0, 1}) {
    form_check::TLookLanguage language(lang);
    TMailing m;
    m.Boxes.Answers = {IDYES};
    m.Window->LoadAndLinkFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
    TDBPanel& p = m.ShowPanel();
    QStringList korean{QStringLiteral("바코드 열"), QStringLiteral("바코드타입 선택"),
                       QStringLiteral("바코드문자표시"), QStringLiteral("바코드표시")};
    for (int i = 0; i < p.cbZonCol->count(); ++i)
      korean << p.cbZonCol->itemText(i);
    form_check::LookAtFaces(p, QStringLiteral("datalink-look"), nullptr, korean);
  }
  // Made in Korean at the largest face, then switched to English as the language menu does: the
  // longer English captions still fit.
  form_check::TLookLanguage language(0);
  QApplication::setFont(form_check::LargestDialogFont());
  TMailing m;
  m.Boxes.Answers = {IDYES};
  m.Window->LoadAndLinkFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
  TDBPanel& p = m.ShowPanel();
  form_check::SettleForm();
  Application.SetLanguage(1);
  m.ShowPanel();
  form_check::SettleForm();
  const QStringList clipped = form_check::ClippedTexts(&p);
  EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
}

// Opening a second workbook over linked data asks whether to keep the ticked rows and columns;
// Cancel on either question leaves the data, its ticks and the labels exactly as they were.
TEST(DataLink, CancellingTheKeepQuestionsLeavesTheLinkedDataAsItWas) {
  const std::vector<std::vector<int>> answerings = {{IDCANCEL}, {IDYES, IDCANCEL}, {IDNO, IDCANCEL}};
  for (const auto& answers : answerings) {
    SCOPED_TRACE(answers.size());
    TMailing m;
    LinkPeople(m);
    const std::vector<int> rows = m.Report.SelRow;
    const std::vector<int16_t> cols = m.Report.SelCol;
    const size_t templateBoxes = m.TemplateBoxes().size();
    const int linked = m.LinkedOn(m.Report);
    const int pages = m.Report.GetPages()->Count();
    m.Boxes.Answers.assign(answers.begin(), answers.end());
    m.Window->LoadFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
    EXPECT_TRUE(m.Boxes.Answers.empty()) << "every question was asked";
    EXPECT_EQ(m.Sheet().LastRow(), 3) << "the people list is still shown";
    EXPECT_EQ(m.Sheet().FSelRowList.Indexes(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.Sheet().FSelColList.Indexes(), (std::vector<int>{1, 3}));
    EXPECT_EQ(m.Report.SelRow, rows);
    EXPECT_EQ(m.Report.SelCol, cols);
    EXPECT_EQ(m.TemplateBoxes().size(), templateBoxes);
    EXPECT_EQ(m.LinkedOn(m.Report), linked);
    EXPECT_EQ(m.Report.GetPages()->Count(), pages);
  }
}

// The keep questions come before the new data is shown: behind them every label draws what it drew
// (not the new cells under the old columns). Cancel leaves the document's mark of changes, which
// its title shows, as it was; Yes shows the new data once answered.
TEST(DataLink, NothingOfTheNewDataIsDrawnBeforeTheKeepQuestionsAreAnswered) {
  auto render = [](TPqPage& Page) {
    TBitmap bmp;
    bmp.SetSize(800, 1100);
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect(TRect(0, 0, 800, 1100));
    Page.Render(bmp.Canvas(), TRenderContext::Picture(rtExport, 100, 96, false, false));
    return bmp.Image().convertToFormat(QImage::Format_RGB32);
  };
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "kept");
    TMailing m;
    LinkPeople(m);
    m.Report.Store->SetModified(false); // as saved
    std::vector<bool> told;
    m.Report.Store->OnModifiedChange = [&told](bool Value) { told.push_back(Value); };
    TPqPage& page = *m.Report.GetPages()->GetPage(0);
    const QImage before = render(page);
    int asked = 0;
    const TMessageBoxHook scripted = SetMessageBoxHook(nullptr);
    const TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
      ++asked;
      EXPECT_EQ(D.windowTitle(), asked == 1 ? QStringLiteral("행 선택") : QStringLiteral("열 선택"));
      EXPECT_TRUE(render(page) == before) << "the labels behind question " << asked;
      EXPECT_EQ(m.Sheet().LastRow(), 3) << "the people list is still shown";
      const QString answer = cancel ? QStringLiteral("취소") : QStringLiteral("예");
      for (QPushButton* b : D.findChildren<QPushButton*>())
        if (b->text() == answer) QTest::mouseClick(b, Qt::LeftButton);
    }));
    m.Window->LoadFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
    SetModalHook(previous);
    SetMessageBoxHook(scripted);
    m.Report.Store->OnModifiedChange = nullptr;
    if (cancel) {
      EXPECT_EQ(asked, 1);
      EXPECT_FALSE(m.Report.Store->GetModified());
      EXPECT_TRUE(told.empty() || !told.back()) << "the title is left unmarked";
      EXPECT_TRUE(render(page) == before);
    } else {
      EXPECT_EQ(asked, 2);
      EXPECT_EQ(m.Sheet().LastRow(), 200);
      EXPECT_TRUE(m.Report.Store->GetModified());
      EXPECT_FALSE(render(page) == before) << "the new data is on the labels";
    }
  }
}

// Rows the workbook hides stay in view with their tick box; tick-all leaves them out, a click on
// their header ticks them on purpose.
TEST(DataLink, HiddenRowsAreShownButTickedOnlyOnPurpose) {
  TMailing m;
  m.LoadRows(People);
  m.Sheet().HiddenRows.insert(2);
  TSheetTableView* view = m.Window->cxSpreadBook->ActiveView();
  view->SyncFromSheet();
  m.Window->actSelectAllExecute();
  EXPECT_EQ(m.Sheet().FSelRowList.Indexes(), (std::vector<int>{0, 1, 3}));
  EXPECT_FALSE(view->isRowHidden(2));
  EXPECT_EQ(view->model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("(3)"));
  QHeaderView* header = view->verticalHeader();
  const QPoint at(header->width() / 2, header->sectionViewportPosition(2) + header->sectionSize(2) / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(m.Sheet().FSelRowList.Contains(2));
}

// Inserting a row above linked records carries their ticks with them, and the labels show the
// moved rows at once.
TEST(DataLink, InsertedAndDeletedRowsMoveTheLabelsAtOnce) {
  TMailing m;
  LinkPeople(m);
  TSheetTableView* view = m.Window->cxSpreadBook->ActiveView();
  view->setCurrentIndex(view->model()->index(1, 0));
  m.Window->findChild<QAction*>(QStringLiteral("actInsRows"))->trigger();
  EXPECT_EQ(m.Sheet().FSelRowList.Indexes(), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(m.Report.SelRow, (std::vector<int>{2, 3, 4}));
  m.Window->findChild<QAction*>(QStringLiteral("actDelRows"))->trigger();
  EXPECT_EQ(m.Report.SelRow, (std::vector<int>{1, 2, 3}));
}

// Inserting or deleting columns carries the linked boxes with their fields: each box keeps its
// place and goes on showing the column it showed, the panel's settings follow, and the box of a
// deleted column goes.
TEST(DataLink, InsertedAndDeletedColumnsMoveTheLabelsAtOnce) {
  TMailing m;
  LinkPeople(m);
  m.Engine.SetZipCol(4);
  m.Engine.SetHonorCol(2);
  const TWorkbook& book = m.Window->cxSpreadBook->Book();
  // Heading of the column each box shows, by the box's place on the label.
  auto shown = [&](TPqPage& Page) {
    std::map<std::pair<int, int>, QString> out;
    for (TdCustomFrame* b : FramesOf(Page))
      if (b->LinkDB) out[{b->Left, b->Top}] = book.DisplayText(m.Sheet(), 0, b->DBCol);
    return out;
  };
  TPqPage& sheet1 = *m.Report.GetPages()->GetPage(0);
  const auto templateBefore = shown(m.Engine.TemplatePage());
  const auto labelsBefore = shown(sheet1);
  ASSERT_EQ(templateBefore.size(), 2u);
  ASSERT_EQ(labelsBefore.size(), 6u);

  TSheetTableView* view = m.Window->cxSpreadBook->ActiveView();
  view->setCurrentIndex(view->model()->index(1, 2));
  m.Window->findChild<QAction*>(QStringLiteral("actInsCols"))->trigger();
  EXPECT_EQ(m.Sheet().FSelColList.Indexes(), (std::vector<int>{1, 4}));
  EXPECT_EQ(Ints(m.Report.SelCol), (std::vector<int>{1, 4}));
  EXPECT_EQ(shown(m.Engine.TemplatePage()), templateBefore);
  EXPECT_EQ(shown(sheet1), labelsBefore);
  EXPECT_EQ(m.Report.ZipCol, 5);
  EXPECT_EQ(m.Report.HonorCol, 2);

  // Deleting the name column takes its box; the address box stays where it was.
  view->setCurrentIndex(view->model()->index(1, 1));
  m.Window->findChild<QAction*>(QStringLiteral("actDelCols"))->trigger();
  EXPECT_EQ(Ints(m.Report.SelCol), (std::vector<int>{3}));
  EXPECT_EQ(m.Report.HonorCol, 0);
  EXPECT_EQ(m.Report.ZipCol, 4);
  const auto after = shown(m.Engine.TemplatePage());
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(templateBefore.at(after.begin()->first), QStringLiteral("주소"));
  EXPECT_EQ(after.begin()->second, QStringLiteral("주소"));
  EXPECT_EQ(shown(sheet1).size(), 3u);
}

// A new sheet shows 100 rows; typing into the last one makes room for more.
TEST(DataLink, TypingIntoTheLastRowAddsRows) {
  TMailing m;
  m.Window->activateWindow();
  TSheetTableView* view = m.Window->cxSpreadBook->ActiveView();
  const int shown = view->model()->rowCount();
  view->setFocus();
  view->setCurrentIndex(view->model()->index(shown - 1, 0));
  QTest::keyClick(view, Qt::Key_F2);
  auto* editor = view->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("7"));
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate commits on a queued call.
  WaitUntil([&] {
    return m.Window->cxSpreadBook->Book().DisplayText(m.Sheet(), shown - 1, 0) == QStringLiteral("7");
  });
  EXPECT_EQ(m.Window->cxSpreadBook->Book().DisplayText(m.Sheet(), shown - 1, 0), QStringLiteral("7"));
  EXPECT_GT(view->model()->rowCount(), shown);
}

// The wheel over the panel scrolls it and changes nothing a box passes under the pointer; a box the
// person clicked into takes the wheel as before.
TEST(DataLinkPanel, TheWheelChangesOnlyABoxThatHasTheFocus) {
  TMailing m;
  LinkPeople(m);
  TDBPanel& p = m.ShowPanel();
  p.activateWindow();
  auto wheel = [](QWidget* W) {
    const QPointF at(W->width() / 2.0, W->height() / 2.0);
    QWheelEvent e(at, W->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(W, &e);
  };
  ASSERT_GT(p.cbBarType->count(), 2);
  ASSERT_TRUE(p.cbBarType->isEnabled());
  const int type = p.cbBarType->currentIndex();
  const int start = p.spnStart->value();
  p.setFocus();
  wheel(p.cbBarType);
  wheel(p.spnStart);
  EXPECT_EQ(p.cbBarType->currentIndex(), type);
  EXPECT_EQ(p.spnStart->value(), start);
  EXPECT_FALSE(p.cbBarType->hasFocus()) << "the wheel gives no box the focus";

  p.cbBarType->setFocus();
  QTRY_VERIFY_WITH_TIMEOUT(p.cbBarType->hasFocus(), 10000);
  wheel(p.cbBarType);
  EXPECT_NE(p.cbBarType->currentIndex(), type);
}
