// The address-book dialog driven as a person would: choosing fields, typing records row by row into
// the data window's sheet, going back, opening over an existing sheet, and the road search.
#include "dialogs/CreateField.h"
#include "FormCheck.h"
#include "TestSupport.h"
#include "datawindow/DataWindow.h"
#include "dialogs/SelZipcode.h"
#include "platform/Application.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct TStandInHost : TPlainDataWindowHost {
  int SurfaceWidth() const override { return 600; }
  int LeftPanelWidth() const override { return 100; }
};

// Members are destroyed in reverse order, so the window goes before the host it was built on.
// Dialogs are locals of the test bodies and are gone before any of these members.
struct CreateField : ::testing::Test {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  TStandInHost Host;
  std::unique_ptr<TfrxObjectInspector> W;
  // Filled by the dialog through the pointer given to it: the sheet rows of the records it added
  // or changed, where row 1 is the first record under the header.
  std::vector<int> Added;
  void SetUp() override {
    W = std::make_unique<TfrxObjectInspector>(Host);
    W->resize(700, 500);
    W->show();
  }
  // Asks for the active sheet on each call, so the result changes when the dialog brings another
  // sheet to the front. A test that needs one particular sheet takes it by index.
  TSheet& Sheet() { return *W->cxSpreadBook->ActiveSheet(); }
  // Gives the text as displayed on the active sheet. Qt compares a null and an empty string as
  // equal, so an expectation against QString() holds for a blank cell.
  QString Text(int R, int C) { return W->cxSpreadBook->Book().DisplayText(Sheet(), R, C); }
  // A dialog kept after closing so that tests can read it.
  std::unique_ptr<TfrmCreateField> Open() {
    auto d = std::make_unique<TfrmCreateField>(*W, nullptr, &Added);
    // With the attribute set, closing would have Qt delete the dialog, and the unique_ptr would
    // then delete it a second time.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->show();
    return d;
  }
  // The box takes the focus and loses its old text first, so it ends up holding exactly Text and a
  // key sent afterwards starts from the focused box.
  static void Type(QLineEdit* Box, const QString& Text) {
    Box->setFocus();
    Box->clear();
    // Hangul arrives composed from the input method, not as key presses.
    Box->insert(Text);
  }
  // Compares the whole item text. A name that is not in the list ticks nothing and reports
  // nothing; it shows up in a later expectation, such as a missing header cell.
  static void Tick(QListWidget* List, const QString& Name) {
    for (int i = 0; i < List->count(); ++i)
      if (List->item(i)->text() == Name) List->item(i)->setCheckState(Qt::Checked);
  }
};

} // namespace

// These two rules are plain functions, so the test needs no window and does not use the fixture.
TEST(CreateFieldRules, FieldListsAndBinding) {
  EXPECT_EQ(SplitFieldList(QStringLiteral("이름,전화번호,주소1")),
            (QStringList{"이름", "전화번호", "주소1"}));
  // A lone name gives an empty list just as the word Null does, although three names joined by
  // commas give three entries.
  EXPECT_TRUE(SplitFieldList(QStringLiteral("Null")).isEmpty());
  EXPECT_TRUE(SplitFieldList(QStringLiteral("이름")).isEmpty());

  // Each case gives a column heading, the boxes already taken by earlier columns, and the box
  // expected, with -1 for none. A heading whose box is taken is not moved to another: Address(B)
  // gets Add1 while that is free and -1 once it is bound.
  const struct {
    const char* Entry;
    std::vector<int> Bound;
    int Box;
  } cases[] = {
      {"성명(A)", {}, TfrmCreateField::Name},
      {"주소(B)", {}, TfrmCreateField::Add1},
      {"직장(C)", {}, TfrmCreateField::Office},
      {"Address1(A)", {}, TfrmCreateField::Add1},
      // The English address book's company field, and the name its sheets had before.
      {"Company(C)", {}, TfrmCreateField::Office},
      {"Work(C)", {}, TfrmCreateField::Office},
      {"Address(B)", {TfrmCreateField::Add1}, -1},
      {"성명(A)", {TfrmCreateField::Name}, -1},
      {"Honorific Title(E)", {}, TfrmCreateField::Honor},
      {"Social Number", {}, TfrmCreateField::Zumin},
      {"Zipcode", {}, TfrmCreateField::Zipcode},
      {"비고(F)", {}, -1},
  };
  for (const auto& c : cases) {
    // Made anew for each case, so a box bound in one case is free in the next: 성명(A) finds Name in
    // the first case and misses it only where Bound lists it.
    bool bound[10] = {};
    for (int b : c.Bound)
      bound[b] = true;
    EXPECT_EQ(BindField(QString::fromUtf8(c.Entry), bound), c.Box) << c.Entry;
  }
}

// One long session in which each part builds on the state the one before it left: the header, two
// records, a change to the first, copy and paste, then back to the field list and forward again.
TEST_F(CreateField, ChosenFieldsBecomeTheHeaderAndRecordsAreAppendedAndChanged) {
  // Column 4 lies clear of columns 0 to 2, which the three chosen fields will take, so it can show
  // that going back leaves other cells alone.
  Sheet().SetText(0, 4, QStringLiteral("keep"));
  auto d = Open();
  // The default list comes from Label.ini; a typed name joins it ticked, a duplicate is refused.
  ASSERT_GT(d->clSendList->count(), 3);
  // Nothing is ticked yet. The typed name below arrives ticked, and that alone is enough to enable
  // Next.
  EXPECT_FALSE(d->btnNext->isEnabled());
  Type(d->FieldNameEdit, QStringLiteral("메모"));
  QTest::keyClick(d->FieldNameEdit, Qt::Key_Return);
  EXPECT_TRUE(d->btnNext->isEnabled());
  // Counted after the first 메모 has joined, so the refusal of the second shows as a list that did
  // not grow.
  const int count = d->clSendList->count();
  Type(d->FieldNameEdit, QStringLiteral("메모"));
  QTest::mouseClick(d->btnAddField, Qt::LeftButton);
  EXPECT_EQ(d->clSendList->count(), count);
  // Exactly one box also means that adding the name the first time asked nothing.
  ASSERT_EQ(Boxes.Calls.size(), 1u);
  EXPECT_EQ(Boxes.Calls[0].Caption, QStringLiteral("필드명 중복"));

  // 메모 was ticked first, yet it lands in column 2 behind these two, so the header does not follow
  // the order of ticking.
  Tick(d->clSendList, QStringLiteral("이름"));
  Tick(d->clSendList, QStringLiteral("주소1"));
  QTest::mouseClick(d->btnNext, Qt::LeftButton);
  EXPECT_EQ(Text(0, 0), QStringLiteral("이름"));
  EXPECT_EQ(Text(0, 1), QStringLiteral("주소1"));
  EXPECT_EQ(Text(0, 2), QStringLiteral("메모"));
  // A built-in box is enabled only when its field was chosen. 메모 matches none of them, so it gets
  // the single user box.
  EXPECT_TRUE(d->BaseEdits[TfrmCreateField::Name]->isEnabled());
  EXPECT_FALSE(d->BaseEdits[TfrmCreateField::Tel]->isEnabled());
  ASSERT_EQ(d->UserBoxes.size(), 1u);

  // Enter walks the enabled boxes, then the user box, then the Add button.
  QLineEdit* name = d->BaseEdits[TfrmCreateField::Name];
  Type(name, QStringLiteral("홍길동"));
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(d->focusWidget(), d->BaseEdits[TfrmCreateField::Add1]);
  // Set without pressing Enter, because Enter in the first address line can start the road search
  // instead of moving on.
  d->BaseEdits[TfrmCreateField::Add1]->setText(QStringLiteral("서울특별시 종로구 자하문로 108"));
  Type(d->UserBoxes[0].second, QStringLiteral("첫째"));
  QTest::keyClick(d->UserBoxes[0].second, Qt::Key_Return);
  EXPECT_EQ(d->focusWidget(), d->AddBtn);
  QTest::mouseClick(d->AddBtn, Qt::LeftButton);
  Type(name, QStringLiteral("김철수"));
  QTest::mouseClick(d->AddBtn, Qt::LeftButton);
  EXPECT_EQ(Text(1, 0), QStringLiteral("홍길동"));
  EXPECT_EQ(Text(1, 1), QStringLiteral("서울특별시 종로구 자하문로 108"));
  EXPECT_EQ(Text(1, 2), QStringLiteral("첫째"));
  EXPECT_EQ(Text(2, 0), QStringLiteral("김철수"));
  EXPECT_EQ(Added, (std::vector<int>{1, 2}));
  // The row after the last record: the header is row 0 and the records are rows 1 and 2, so the
  // next free row is 3.
  EXPECT_EQ(d->EmptyNum, 3);

  // Back to the first record: it shows, and Add there changes it instead of appending.
  QTest::mouseClick(d->PriorBtn, Qt::LeftButton);
  QTest::mouseClick(d->PriorBtn, Qt::LeftButton);
  // After two records the dialog stood on the empty row 3, so two steps back lead over row 2 to
  // row 1.
  EXPECT_EQ(d->HNum, 1);
  EXPECT_EQ(name->text(), QStringLiteral("홍길동"));
  EXPECT_EQ(d->AddBtn->text(), QStringLiteral("수정"));
  Type(name, QStringLiteral("홍길순"));
  QTest::mouseClick(d->AddBtn, Qt::LeftButton);
  EXPECT_EQ(Text(1, 0), QStringLiteral("홍길순"));
  // Row 3 staying blank and EmptyNum staying 3 show that the record was written in place and not
  // appended.
  EXPECT_EQ(Text(3, 0), QString());
  EXPECT_EQ(d->EmptyNum, 3);

  // Copy and paste carry the boxes' values to another record.
  QTest::mouseClick(d->CopyBtn, Qt::LeftButton);
  // Emptied so that only the paste can bring the text back. The value copied is 김철수 and not 홍길순,
  // because changing row 1 moved the dialog on to the record in row 2.
  name->clear();
  QTest::mouseClick(d->PasteBtn, Qt::LeftButton);
  EXPECT_EQ(name->text(), QStringLiteral("김철수"));

  // Going back puts the header cells as they were and keeps the cells it did not write; going
  // forward again lists every row once.
  QTest::mouseClick(d->btnPrior, Qt::LeftButton);
  EXPECT_EQ(Text(0, 0), QString());
  EXPECT_EQ(Text(0, 4), QStringLiteral("keep"));
  // Only the header is taken back; the records already written stay in their rows.
  EXPECT_EQ(Text(1, 0), QStringLiteral("홍길순"));
  EXPECT_TRUE(d->UserBoxes.empty());
  QTest::mouseClick(d->btnNext, Qt::LeftButton);
  // EmptyNum is 3, so 4 entries are expected. A list filled a second time without being emptied
  // first would hold more.
  EXPECT_EQ(d->cbgoRow->count(), d->EmptyNum + 1);
  // Going forward again lands on the free row, ready for a new record, and not on the first one.
  EXPECT_EQ(d->HNum, d->EmptyNum);
  EXPECT_EQ(d->EmptyNum, 3);
}

TEST_F(CreateField, ARecordTypedButNotAddedIsKeptOnClose) {
  auto d = Open();
  Tick(d->clSendList, QStringLiteral("이름"));
  Tick(d->clSendList, QStringLiteral("주소1"));
  QTest::mouseClick(d->btnNext, Qt::LeftButton);
  Type(d->BaseEdits[TfrmCreateField::Name], QStringLiteral("홍길동"));
  QTest::mouseClick(d->AddBtn, Qt::LeftButton);
  // The first Add left empty boxes for row 2. This second record is typed but Add is not pressed,
  // so closing is what has to store it.
  Type(d->BaseEdits[TfrmCreateField::Name], QStringLiteral("김철수"));
  Type(d->BaseEdits[TfrmCreateField::Add1], QStringLiteral("부산광역시 해운대구"));
  QTest::mouseClick(d->btnCancel, Qt::LeftButton); // 닫기
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(Text(1, 0), QStringLiteral("홍길동"));
  EXPECT_EQ(Text(2, 0), QStringLiteral("김철수"));
  EXPECT_EQ(Text(2, 1), QStringLiteral("부산광역시 해운대구"));
  // The record stored by closing is reported like an added one: row 2 is listed although Add was
  // pressed once.
  EXPECT_EQ(Added, (std::vector<int>{1, 2}));
}

TEST_F(CreateField, TheButtonsStayUnderThePointerWhileTheAddressBoxHasTheFocus) {
  auto d = Open();
  d->activateWindow();
  // Qt gives a widget the keyboard focus only in the active window, and the hint checked below
  // goes with the focus of the address box.
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
  Tick(d->clSendList, QStringLiteral("이름"));
  Tick(d->clSendList, QStringLiteral("주소1"));
  QTest::mouseClick(d->btnNext, Qt::LeftButton);
  QLineEdit* name = d->BaseEdits[TfrmCreateField::Name];
  QLineEdit* add1 = d->BaseEdits[TfrmCreateField::Add1];
  // The focus is put on the name box first, so that the Add button is measured before the address
  // box has brought up its hint.
  QTest::mouseClick(name, Qt::LeftButton);
  QApplication::processEvents();
  const QPoint addCentre = d->AddBtn->mapTo(d.get(), d->AddBtn->rect().center());
  Type(name, QStringLiteral("홍길동"));
  QTest::mouseClick(add1, Qt::LeftButton);
  // Lets the layout act on the hint that has just appeared; a shift of the buttons would show only
  // after that.
  QApplication::processEvents();
  ASSERT_EQ(d->focusWidget(), add1);
  ASSERT_TRUE(d->findChild<QLabel*>(QStringLiteral("lbAdd"))->isVisible()) << "the hint shows";
  EXPECT_EQ(d->AddBtn->mapTo(d.get(), d->AddBtn->rect().center()), addCentre) << "the buttons moved";
  EXPECT_EQ(d->childAt(addCentre), d->AddBtn) << "the Add button moved away from the pointer";
  // The click aimed at Add adds the record, and the next one is typed into empty boxes.
  QTest::mouseClick(d->childAt(addCentre), Qt::LeftButton);
  EXPECT_EQ(Text(1, 0), QStringLiteral("홍길동"));
  EXPECT_TRUE(name->text().isEmpty());
}

TEST_F(CreateField, AnotherWorkbookKeepsItsHeadingsAndTheBookTakesASheetOfItsOwn) {
  Sheet().SetText(0, 0, QStringLiteral("고객명"));
  Sheet().SetText(0, 1, QStringLiteral("연락처"));
  Sheet().SetText(1, 0, QStringLiteral("박영희"));
  Sheet().SetText(1, 1, QStringLiteral("010-1111-2222"));
  // The count before the dialog opens, against which the extra sheet is seen to come with Next and
  // to go on closing.
  const int sheets = W->cxSpreadBook->count();
  {
    // Closed without a record: the person's sheet is shown as it was, and no extra sheet stays.
    auto d = Open();
    Tick(d->clSendList, QStringLiteral("이름"));
    QTest::mouseClick(d->btnNext, Qt::LeftButton);
    EXPECT_EQ(W->cxSpreadBook->count(), sheets + 1);
    QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    EXPECT_EQ(W->cxSpreadBook->count(), sheets);
    // Text reads the active sheet, so this also shows that the person's sheet is in front again.
    EXPECT_EQ(Text(0, 0), QStringLiteral("고객명"));
  }
  auto d = Open();
  Tick(d->clSendList, QStringLiteral("이름"));
  Tick(d->clSendList, QStringLiteral("주소1"));
  QTest::mouseClick(d->btnNext, Qt::LeftButton);
  // Taken by index, because Sheet() now returns the sheet that Next added.
  TSheet& person = *W->cxSpreadBook->Book().Sheets[0];
  const TWorkbook& book = W->cxSpreadBook->Book();
  EXPECT_EQ(book.DisplayText(person, 0, 0), QStringLiteral("고객명"));
  EXPECT_EQ(book.DisplayText(person, 0, 1), QStringLiteral("연락처"));
  EXPECT_EQ(&Sheet(), W->cxSpreadBook->Book().Sheets.back().get()) << "the book writes to a sheet of its own";
  EXPECT_EQ(Text(0, 0), QStringLiteral("이름"));
  // The new sheet holds only its header, so the first free row is 1 whatever the person's sheet
  // contains.
  EXPECT_EQ(d->EmptyNum, 1);
  Type(d->BaseEdits[TfrmCreateField::Name], QStringLiteral("홍길동"));
  QTest::mouseClick(d->AddBtn, Qt::LeftButton);
  QTest::mouseClick(d->btnCancel, Qt::LeftButton);
  // With one record written, the added sheet survives the closing and stays the active one.
  EXPECT_EQ(Text(1, 0), QStringLiteral("홍길동"));
  EXPECT_EQ(book.DisplayText(person, 1, 0), QStringLiteral("박영희"));
  EXPECT_EQ(book.DisplayText(person, 1, 1), QStringLiteral("010-1111-2222"));
}

TEST_F(CreateField, OpensOverAnExistingSheetWithItsColumnsAsFields) {
  // The fourth column has values but a blank heading, so it needs a generated name. Blank entries
  // are not written, which leaves that heading cell untouched.
  const char* const rows[][4] = {
      {"성명", "주소", "직장", ""}, {"가", "서울", "A사", "x"}, {"나", "부산", "B사", "y"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      if (*rows[r][c]) Sheet().SetText(r, c, QString::fromUtf8(rows[r][c]));
  // Set before the dialog is made: with the flag up it takes its fields from the sheet and starts
  // at the records, with no ticking and no Next.
  W->InsData = true;
  auto d = Open();
  // Each entry is the heading with its column letter. The generated name counts the unnamed
  // columns and not the position, so column D becomes 필드1.
  EXPECT_EQ(d->lstCField, (QStringList{"성명(A)", "주소(B)", "직장(C)", "필드1(D)"}));
  EXPECT_EQ(d->BaseLabels[TfrmCreateField::Name]->text(), QStringLiteral("성명(A)"));
  EXPECT_TRUE(d->BaseEdits[TfrmCreateField::Office]->isEnabled());
  // The first three headings bind to the name, address and office boxes, which leaves only column
  // D for a user box.
  ASSERT_EQ(d->UserBoxes.size(), 1u);
  // Two records under the header fill rows 1 and 2, so the free row is 3 and the dialog opens on
  // it.
  EXPECT_EQ(d->EmptyNum, 3);
  EXPECT_EQ(d->HNum, 3);
  EXPECT_EQ(d->cbgoRow->count(), 4);

  QTest::mouseClick(d->PriorBtn, Qt::LeftButton);
  EXPECT_EQ(d->BaseEdits[TfrmCreateField::Add1]->text(), QStringLiteral("부산"));
  EXPECT_EQ(d->UserBoxes[0].second->text(), QStringLiteral("y"));
  d->BaseEdits[TfrmCreateField::Office]->setText(QStringLiteral("  C사  "));
  // OK stores the changed record without a press of Add, and trims the spaces around the typed
  // text.
  QTest::mouseClick(d->OKBtn, Qt::LeftButton);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(Text(2, 2), QStringLiteral("C사"));
  EXPECT_EQ(Text(3, 0), QString());
  // Only the changed row is reported; row 1 was read from the sheet but not touched.
  EXPECT_EQ(Added, (std::vector<int>{2}));
}

TEST_F(CreateField, UnnamedColumnsGetGeneratedNamesUpToTheTwentieth) {
  // The only text is in the 25th column and below the heading row, so every column lacks a name
  // and there are more columns than the limit of twenty.
  Sheet().SetText(1, 24, QStringLiteral("x"));
  // Set before opening, because the generated names are made then and follow the interface
  // language: Field here, 필드 in Korean.
  Application.Tag = 1;
  W->InsData = true;
  auto d = Open();
  // The tag is global, so it is put back before the assertion, which would leave the test early on
  // failure.
  Application.Tag = 0;
  ASSERT_EQ(d->lstCField.size(), 20);
  EXPECT_EQ(d->lstCField.front(), QStringLiteral("Field 1(A)"));
  EXPECT_EQ(d->lstCField.back(), QStringLiteral("Field 20(T)"));
}

TEST_F(CreateField, SheetWithoutTextFallsBackToChoosingFields) {
  // A single space is the only content, and it counts as no text.
  Sheet().SetText(0, 2, QStringLiteral(" "));
  W->InsData = true;
  auto d = Open();
  EXPECT_EQ(d->pcMain->currentIndex(), 0);
  // The dialog lowers the window's flag itself when it falls back to choosing fields.
  EXPECT_FALSE(W->InsData);
  EXPECT_TRUE(d->lstCField.isEmpty());
}

TEST_F(CreateField, RoadSearchFillsZipCodeAndBothAddressLines) {
  // The script writes the database into this folder, which has to exist first.
  QDir(Folder.Folder()).mkpath(QStringLiteral("Data"));
  RunTool(QStringLiteral("/usr/bin/python3"),
          {TestDataPath(QStringLiteral("../../scripts/make-road-db")),
           Folder.Path(QStringLiteral("Data/Road.db")), TestDataPath(QStringLiteral("road"))});
  auto d = Open();
  Tick(d->clSendList, QStringLiteral("주소1"));
  Tick(d->clSendList, QStringLiteral("주소2"));
  Tick(d->clSendList, QStringLiteral("우편번호"));
  QTest::mouseClick(d->btnNext, Qt::LeftButton);
  QLineEdit* add1 = d->BaseEdits[TfrmCreateField::Add1];
  EXPECT_FALSE(d->btnSearch->isEnabled());
  int shown = 0;
  // The picker runs its own loop, so the Enter that opens it does not return until it closes. The
  // answer has to be hooked in beforehand, and a dialog other than the picker is rejected so that
  // the test cannot hang on it.
  const TModalHook previous = SetModalHook(AnswerInside([&shown](QDialog& D) {
    auto* picker = qobject_cast<TSelZipcode*>(&D);
    if (!picker) return D.reject();
    // Read while the picker is open; the Enter that follows takes the row and closes it.
    shown = picker->VisibleRows();
    QTest::keyClick(picker->txtFOpt, Qt::Key_Return);
  }));
  Type(add1, QStringLiteral("자하문로 108"));
  QTest::keyClick(add1, Qt::Key_Return);
  SetModalHook(previous);
  // A single match is still offered in the picker and not filled in unasked.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(d->BaseEdits[TfrmCreateField::Zipcode]->text(), QStringLiteral("03047"));
  EXPECT_TRUE(add1->text().startsWith(QStringLiteral("서울특별시 종로구 자하문로 108")));
  EXPECT_EQ(d->focusWidget(), d->BaseEdits[TfrmCreateField::Add2]);

  // A whole address is not searched: Enter moves on.
  add1->setFocus();
  add1->setText(QStringLiteral("서울특별시 종로구 어딘가 1"));
  QTest::keyClick(add1, Qt::Key_Return);
  EXPECT_EQ(d->focusWidget(), d->BaseEdits[TfrmCreateField::Add2]);
}

// The picker runs its own loop; the row a person chose is read once it has closed, whichever way
// it was chosen.
TEST_F(CreateField, RoadSearchTakesTheRowChosenInThePicker) {
  QDir(Folder.Folder()).mkpath(QStringLiteral("Data"));
  RunTool(QStringLiteral("/usr/bin/python3"),
          {TestDataPath(QStringLiteral("../../scripts/make-road-db")),
           Folder.Path(QStringLiteral("Data/Road.db")), TestDataPath(QStringLiteral("road"))});
  // Each way gets the picker with the wanted row already current and has to make the picker close
  // with it.
  const std::vector<std::pair<const char*, std::function<void(TSelZipcode&)>>> ways = {
      {"Enter", [](TSelZipcode& P) { QTest::keyClick(P.txtFOpt, Qt::Key_Return); }},
      {"select button", [](TSelZipcode& P) { QTest::mouseClick(P.btnSelect, Qt::LeftButton); }},
      {"double click",
       [](TSelZipcode& P) {
         // The view's rectangles are in viewport coordinates and its cells take the mouse there,
         // so the clicks go to the viewport.
         QWidget* cells = P.grdAddrView->viewport();
         const QPoint at = P.grdAddrView->visualRect(P.grdAddrView->currentIndex()).center();
         QTest::mouseClick(cells, Qt::LeftButton, {}, at);
         QTest::mouseDClick(cells, Qt::LeftButton, {}, at);
       }},
  };
  for (const auto& [way, choose] : ways) {
    SCOPED_TRACE(way);
    // A new dialog for each way, so a zip code filled in by the previous one cannot satisfy the
    // checks.
    auto d = Open();
    Tick(d->clSendList, QStringLiteral("주소1"));
    Tick(d->clSendList, QStringLiteral("주소2"));
    Tick(d->clSendList, QStringLiteral("우편번호"));
    QTest::mouseClick(d->btnNext, Qt::LeftButton);
    QLineEdit* add1 = d->BaseEdits[TfrmCreateField::Add1];
    QString seen;
    const TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
      auto* picker = qobject_cast<TSelZipcode*>(&D);
      if (!picker) return D.reject();
      // The arrow keys move through the list while the typing stays in the search box.
      QTest::keyClick(picker->txtFOpt, Qt::Key_Down);
      QTest::keyClick(picker->txtFOpt, Qt::Key_Down);
      // Column 1 of a row is the zip code. It is noted before choosing, so a failure can be told
      // apart: a wrong value here means the arrow keys went elsewhere, a wrong value in the box
      // means the choice was not carried over.
      seen = picker->FocusedRow()[1];
      choose(*picker);
    }));
    Type(add1, QStringLiteral("자하문로"));
    QTest::keyClick(add1, Qt::Key_Return);
    SetModalHook(previous);
    EXPECT_EQ(seen, QStringLiteral("03048"));
    EXPECT_EQ(d->BaseEdits[TfrmCreateField::Zipcode]->text(), QStringLiteral("03048"));
    EXPECT_TRUE(add1->text().contains(QStringLiteral("자하문로 15"))) << add1->text().toStdString();
  }
}

TEST_F(CreateField, MissingDatabaseWithoutServerSaysHowToInstallIt) {
  auto d = Open();
  Tick(d->clSendList, QStringLiteral("주소1"));
  QTest::mouseClick(d->btnNext, Qt::LeftButton);
  Type(d->BaseEdits[TfrmCreateField::Add1], QStringLiteral("자하문로"));
  QTest::mouseClick(d->btnSearch, Qt::LeftButton);
  EXPECT_TRUE(d->pnDown->isVisible());
  EXPECT_TRUE(d->labDown->text().contains(QStringLiteral("Road.db")));
  // The search text is still in the box, yet the button is off once the data has been found
  // missing.
  EXPECT_FALSE(d->btnSearch->isEnabled());

  // The person puts the data in place as told: the next search works and the notice goes.
  QDir(Folder.Folder()).mkpath(QStringLiteral("Data"));
  RunTool(QStringLiteral("/usr/bin/python3"),
          {TestDataPath(QStringLiteral("../../scripts/make-road-db")),
           Folder.Path(QStringLiteral("Data/Road.db")), TestDataPath(QStringLiteral("road"))});
  // Shows that the picker really came up; the hook would stay unused if the search had stopped at
  // the notice again.
  bool picked = false;
  const TModalHook previous = SetModalHook(AnswerInside([&picked](QDialog& D) {
    auto* picker = qobject_cast<TSelZipcode*>(&D);
    if (!picker) return D.reject();
    picked = true;
    QTest::keyClick(picker->txtFOpt, Qt::Key_Return);
  }));
  QLineEdit* add1 = d->BaseEdits[TfrmCreateField::Add1];
  Type(add1, QStringLiteral("자하문로 108"));
  QTest::keyClick(add1, Qt::Key_Return);
  SetModalHook(previous);
  EXPECT_TRUE(picked);
  EXPECT_FALSE(d->pnDown->isVisible()) << "the notice of missing data outlived the data arriving";
}

// Without the address data, Enter in the first address line moves on as in every box, and the
// notice 찾기 then shows takes room kept for it: no box or button moves under the pointer.
TEST_F(CreateField, WithoutTheAddressDataEnterMovesOnAndTheNoticeMovesNothing) {
  auto d = Open();
  Tick(d->clSendList, QStringLiteral("주소1"));
  Tick(d->clSendList, QStringLiteral("주소2"));
  Tick(d->clSendList, QStringLiteral("우편번호"));
  QTest::mouseClick(d->btnNext, Qt::LeftButton);
  QApplication::processEvents();
  QLineEdit* add1 = d->BaseEdits[TfrmCreateField::Add1];
  // Position and size of each widget in dialog coordinates, so a box that only grows or shrinks
  // counts as moved too.
  const auto places = [&] {
    std::vector<QRect> at;
    for (QWidget* w : std::initializer_list<QWidget*>{add1, d->BaseEdits[TfrmCreateField::Add2],
                                                      d->BaseEdits[TfrmCreateField::Zipcode], d->AddBtn,
                                                      d->btnCancel, d->btnSearch})
      at.push_back(QRect(w->mapTo(d.get(), QPoint(0, 0)), w->size()));
    return at;
  };
  const std::vector<QRect> before = places();
  Type(add1, QStringLiteral("자하문로 108"));
  QTest::keyClick(add1, Qt::Key_Return);
  EXPECT_EQ(d->focusWidget(), d->BaseEdits[TfrmCreateField::Add2]) << "Enter moves to the next box";
  EXPECT_TRUE(Boxes.Calls.empty());
  EXPECT_FALSE(d->pnDown->isVisible());
  QApplication::processEvents();
  EXPECT_EQ(places(), before);
  QTest::mouseClick(d->btnSearch, Qt::LeftButton);
  ASSERT_TRUE(d->pnDown->isVisible());
  // Gives the layout its turn after the notice appears; without it the places would be compared
  // before anything could have moved.
  QApplication::processEvents();
  EXPECT_EQ(places(), before) << "the notice took room of its own";
}

// Writes pictures for a person to look at and checks nothing, so it is skipped unless a folder is
// named in the environment.
TEST_F(CreateField, Screenshots) {
  const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR is not set";
  for (int tag : {0, 1}) {
    Application.Tag = tag;
    const QString lang = tag ? QStringLiteral("en") : QStringLiteral("ko");
    auto d = Open();
    // The Korean names serve in both rounds, since the field names do not change with the
    // interface language.
    Tick(d->clSendList, QStringLiteral("이름"));
    QTest::qWait(100);
    d->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/createfield-select-%1.png").arg(lang));
    Type(d->FieldNameEdit, QStringLiteral("메모"));
    QTest::keyClick(d->FieldNameEdit, Qt::Key_Return);
    Tick(d->clSendList, QStringLiteral("주소1"));
    Tick(d->clSendList, QStringLiteral("우편번호"));
    Tick(d->clSendList, QStringLiteral("직장명"));
    QTest::mouseClick(d->btnNext, Qt::LeftButton);
    d->adjustSize();
    d->BaseEdits[TfrmCreateField::Add1]->setFocus();
    QTest::qWait(100);
    d->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/createfield-input-%1.png").arg(lang));
    d->close();
    // The dialog is closed but still alive. Going back takes its header out of the sheet, so the
    // second language starts from the same sheet as the first.
    QTest::mouseClick(d->btnPrior, Qt::LeftButton);
  }
  Application.Tag = 0;
}

// Both steps in both languages: captions fit, and on the English face only the field names (the
// user's data) are Korean.
TEST_F(CreateField, CaptionsFitAndFollowTheLanguage) {
  QStringList fields;
  form_check::LookInBothLanguages(
      "createfield",
      [&] {
        // Not made with Open, which would show it: here the dialog is handed over unshown, with
        // two fields ticked so that Next can be pressed later.
        auto d = std::make_unique<TfrmCreateField>(*W, nullptr, &Added);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        for (int i = 0; i < d->clSendList->count(); ++i)
          fields << d->clSendList->item(i)->text();
        Tick(d->clSendList, QStringLiteral("이름"));
        Tick(d->clSendList, QStringLiteral("주소1"));
        return d;
      },
      [](QWidget& D, int I) {
        // Step 0 is the field list as opened; step 1 is reached by pressing Next. The 2 returned
        // is the number of steps to look at.
        if (I == 1) QTest::mouseClick(static_cast<TfrmCreateField&>(D).btnNext, Qt::LeftButton);
        return 2;
      },
      fields);
}
