// The address insertion as a person runs it: the zip-code button, No to the address-book question,
// the dialog typed in and confirmed; the sender block lands on the chosen labels only, a second run
// changes it in place, undo gives the document back, and the printed sheet shows it where it is.
#include "LabelSheetWindow.h"
#include "TestQueue.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/PqPrnDevice.h"
#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "datawindow/DataWindow.h"
#include "datawindow/SpreadSheet.h"
#include "dialogs/AddressObjects.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/SelZipcode.h"
#include "dialogs/WizardForm.h"
#include "dialogs/ZipBoxForm.h"
#include "document/ObjectKinds.h"
#include "document/ReportServices.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "merge/MergeEngine.h"
#include "merge/PrintJob.h"
#include "platform/Application.h"
#include "platform/Classes.h"
#include "shapes/BoxShapes.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <tuple>

namespace {

struct TSender {
  QString Addr1, Addr2, Office, Name, Zip;
  int First, Count;
  // The border colour picked while the zip-code box is still off (no preview), -1 for none.
  int Colour = -1;
};

struct TZipWindow : TLabelSheetWindow {
  static TSampleSlot Slot(const char* Kind, int Left, int Top) {
    TSampleSlot s;
    s.Index = QString::fromLatin1(Kind);
    s.Left = Left;
    s.Top = Top;
    return s;
  }
  // A sample of these fields let go 30 pixels into label (Row, Column) of the sheet shown; X and Y
  // get the label's corner.
  bool DropSample(std::vector<TSampleSlot> Slots, int Row, int Column, double& X, double& Y) {
    MergeEngine()->SampleSlots = std::move(Slots);
    MergeEngine()->IsDM = Surface->IsDM = true;
    if (!GetLabelPosition(Row, Column, 0, 0, X, Y)) return false;
    Surface->DragDropPoint = TPoint(int(X) + 30, int(Y) + 30);
    return true;
  }
  // The person's run: the button, the dialog typed in, OK. Returns how often the dialog showed.
  // Inside runs while the dialog is open, before its OK.
  int Run(const TSender& S, const std::function<void()>& Inside = {}) {
    int shown = 0;
    TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
      auto* box = dynamic_cast<TZipBox*>(&D);
      if (!box) return D.reject();
      ++shown;
      auto type = [](QLineEdit* E, const QString& T) {
        E->setFocus();
        E->selectAll();
        QTest::keyClick(E, Qt::Key_Delete);
        Type(E, T);
      };
      type(box->Addr1Edit, S.Addr1);
      type(box->Addr2Edit, S.Addr2);
      type(box->txtOffice, S.Office);
      type(box->txtName, S.Name);
      type(box->txtZipcode, S.Zip);
      if (S.Colour >= 0) {
        if (box->chkInsZipcode->isChecked())
          QTest::mouseClick(box->chkInsZipcode, Qt::LeftButton, {},
                            QPoint(4, box->chkInsZipcode->height() / 2));
        box->cbZipColor->setCurrentIndex(S.Colour);
      }
      for (QCheckBox* c : {box->chkInsADD, box->chkAddDevide, box->chkInsOffice, box->chkInsName,
                           box->chkInsZipcode, box->chkInsZipBar})
        if (!c->isChecked()) QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(4, c->height() / 2));
      box->RangeEdit1->setValue(S.First);
      box->RangeEdit2->setValue(S.Count);
      EXPECT_TRUE(box->RangeCaption->isChecked());
      if (Inside) Inside();
      QTest::mouseClick(box->btnOK, Qt::LeftButton);
    }));
    QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnZipcode")), Qt::LeftButton);
    SetModalHook(previous);
    return shown;
  }
};

const TSender kSender{QStringLiteral("서울 종로구 세종대로 175"),
                      QStringLiteral("3층"),
                      QStringLiteral("태그웰상사"),
                      QStringLiteral("김보냄"),
                      QStringLiteral("03154"),
                      4,
                      18};

} // namespace

TEST_F(TZipWindow, TheSenderBlockGoesOnTheChosenLabelsOnlyAndARerunUpdatesItInPlace) {
  Answers = {IDNO}; // one address for all labels, not an address book
  const int entriesBefore = Surface->Document().Store->EntryCount();
  ASSERT_EQ(Run(kSender), 1);
  EXPECT_EQ(Captions, std::vector<QString>{QStringLiteral("주소록 만들기")}) << "no data: no backup question";

  const QString kinds = QStringLiteral("ABCDEF");
  for (int label = 1; label <= 21; ++label) {
    SCOPED_TRACE(label);
    for (QChar k : kinds)
      EXPECT_EQ(FindAddressObject(*Page, label, k) != nullptr, label >= 4);
  }
  EXPECT_EQ(Page->Count(), 18 * 6);
  // The template got one copy of each kind; every object made, its copies included, is an entry
  // of the one step the run makes.
  TPqPage* tpl = Form->VirtualReport()->GetSelectedPage();
  ASSERT_EQ(tpl->Count(), 6);
  TPqStore& store = *Surface->Document().Store;
  ASSERT_EQ(store.EntryCount() - entriesBefore, 18 * 6 + 6);
  EXPECT_NE(store.GetEntry(entriesBefore)->Group, 0);
  EXPECT_EQ(store.GetEntry(entriesBefore)->Group, store.GetEntry(store.EntryCount() - 1)->Group);

  // Label 4 is row 1, column 0 of the 3-column sheet.
  double x = 0, y = 0;
  ASSERT_TRUE(GetLabelPosition(1, 0, 0, 0, x, y));
  TdCustomFrame* a = FindAddressObject(*Page, 4, u'A');
  EXPECT_EQ(a->Left, int(std::lround(x)) + 20);
  EXPECT_EQ(a->Top, int(std::lround(y)) + 10);
  EXPECT_EQ(a->Width, 240 - 40) << "label width 2.5 in at 96 ppi less both margins";
  EXPECT_EQ(a->FirstTextCell()->GetText(), kSender.Addr1);
  TdCustomFrame* e = FindAddressObject(*Page, 4, u'E');
  EXPECT_TRUE(e->IsZipcode);
  EXPECT_EQ(e->Font->Name, QStringLiteral("Tahoma"));
  EXPECT_TRUE(FindAddressObject(*Page, 21, u'F')->IsZipBar);
  // All copies of a kind share one link name with their template copy.
  EXPECT_EQ(FindAddressObject(*Page, 21, u'D')->OnlyName, FindAddressObject(*Page, 4, u'D')->OnlyName);
  bool inTemplate = false;
  for (int i = 0; i < tpl->Count(); ++i)
    inTemplate = inTemplate || tpl->GetObj(i)->OnlyName == a->OnlyName;
  EXPECT_TRUE(inTemplate);

  // A label that lost its name gets only that back; the rest take the new texts in place.
  TdCustomFrame* lost = FindAddressObject(*Page, 9, u'D');
  Surface->Document().Store->StopStore = true;
  Page->DeleteSelected(lost);
  Page->Remove(lost);
  Surface->Document().Store->StopStore = false;
  const QByteArray before = Bytes();
  const int entriesMid = Surface->Document().Store->EntryCount();
  Answers = {IDNO};
  TSender changed = kSender;
  changed.Name = QStringLiteral("이받음");
  changed.Office = QStringLiteral("새상사");
  ASSERT_EQ(Run(changed), 1);
  EXPECT_EQ(Page->Count(), 18 * 6);
  EXPECT_EQ(tpl->Count(), 6) << "no template copy once the first label has its objects";
  for (int label = 4; label <= 21; ++label)
    EXPECT_EQ(FindAddressObject(*Page, label, u'D')->FirstTextCell()->GetText(), changed.Name);
  EXPECT_EQ(FindAddressObject(*Page, 12, u'C')->FirstTextCell()->GetText(), changed.Office);
  EXPECT_EQ(FindAddressObject(*Page, 9, u'D')->Left, FindAddressObject(*Page, 6, u'D')->Left);

  // One undo gives the document back as it was before the second run.
  EXPECT_EQ(store.EntryCount() - entriesMid, 1 + 18 * 2 - 1) << "one new name, and the texts of the others";
  Form->ActEdit_UndoExecute();
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(store.GetPointer(), entriesMid - 1);
}

// The sender block on every label of a 3 x 7 sheet of 63.5 x 38.1 mm labels and of a 2 x 8 sheet of
// 99.1 x 33.9 mm labels: each field, zip-code boxes and bars included, lies inside its label and
// clear of the others, on the design and on paper.
TEST_F(TZipWindow, TheSenderBlockLiesInsideEachLabelAndItsFieldsApart) {
  struct TStock {
    const char* Name;
    int Rows, Columns;
    float Width, Height, Left, Top, Across, Down;
  };
  const TStock stocks[] = {{"3 x 7", 7, 3, 2.5f, 1.5f, 0.28f, 0.6f, 0.1f, 0.0f},
                           {"2 x 8", 8, 2, 3.9f, 1.335f, 0.18f, 0.5f, 0.1f, 0.0f}};
  const bool canPrint = HaveProgram("pdftotext") && PdfQueueReady();
  for (const TStock& st : stocks) {
    SCOPED_TRACE(st.Name);
    // Each stock starts from an empty sheet and template.
    Page->Clear();
    Form->VirtualReport()->GetSelectedPage()->Clear();
    auto stock = std::make_shared<TIndexLabelSize>();
    stock->SetPageWidth(8.27f);
    stock->SetPageHeight(11.69f);
    stock->fRows = st.Rows;
    stock->fColumns = st.Columns;
    stock->SetWidth(st.Width);
    stock->SetHeight(st.Height);
    stock->fLeftMargin = st.Left;
    stock->fTopMargin = st.Top;
    stock->fHorizSpace = st.Across;
    stock->fVertSpace = st.Down;
    Form->ApplyLabelStock(stock);
    Page = Surface->Document().GetSelectedPage();
    ASSERT_EQ(Page->Count(), 0);
    const int labels = st.Rows * st.Columns;
    TSender sender = kSender;
    sender.Addr1 = QStringLiteral("서울특별시 종로구 세종대로 209 정부서울청사");
    sender.Zip = QStringLiteral("03172");
    sender.First = 1;
    sender.Count = labels;
    Answers = {IDNO};
    ASSERT_EQ(Run(sender), 1);
    ASSERT_EQ(Page->Count(), labels * 6);

    const double ppi = Surface->Document().DesignPixelsPerInch();
    for (int label = 1; label <= labels; ++label) {
      SCOPED_TRACE(label);
      double x = 0, y = 0;
      ASSERT_TRUE(GetLabelPosition((label - 1) / st.Columns, (label - 1) % st.Columns, 0, 0, x, y));
      const QRectF cell(x, y, st.Width * ppi, st.Height * ppi);
      std::vector<QRectF> fields;
      for (QChar k : QStringLiteral("ABCDEF")) {
        const TdCustomFrame* f = FindAddressObject(*Page, label, k);
        ASSERT_NE(f, nullptr);
        const QRectF r(f->Left, f->Top, f->Width, f->Height);
        EXPECT_TRUE(cell.contains(r))
            << QString(k).toStdString() << " at " << r.left() << "," << r.top() << " " << r.width() << "x"
            << r.height() << " leaves the label " << cell.left() << "," << cell.top() << " " << cell.width()
            << "x" << cell.height();
        for (const QRectF& other : fields)
          EXPECT_FALSE(other.intersects(r)) << QString(k).toStdString() << " lies over another field";
        fields.push_back(r);
      }
    }
    if (!canPrint) continue;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sender.pdf"));
    PrintFirstSheet(pdf);
    int spilled = 0;
    const auto printed = PrintedLabelWords(pdf, spilled);
    EXPECT_EQ(spilled, 0) << "words reaching out of their label";
    EXPECT_EQ(printed.count(0), 0u) << "words outside every label";
    int whole = 0;
    for (const auto& [label, words] : printed) {
      QString text;
      for (const auto& [box, word] : words)
        text += word;
      QString digits = text;
      digits.remove(QRegularExpression(QStringLiteral("\\D")));
      whole += text.contains(sender.Name) && text.contains(sender.Office) && digits.contains(sender.Zip);
      for (size_t a = 0; a < words.size(); ++a)
        for (size_t b = a + 1; b < words.size(); ++b) {
          const QRectF o = words[a].first.intersected(words[b].first);
          EXPECT_FALSE(o.width() > 1 && o.height() > 1)
              << "label " << label << ": " << words[a].second.toStdString() << " over "
              << words[b].second.toStdString();
        }
    }
    EXPECT_EQ(whole, labels);
    std::cout << "[ counts ] sender block " << st.Name << ": " << whole << " of " << labels
              << " labels whole, " << spilled << " words out of their label\n";
  }
}

// The zip-code dialog's road search as a person runs it, through the dialogs' own exec(): 주소, No
// to the address book, a road typed, 찾기, a row of the picker taken with Enter or with 선택; the
// chosen zip code and both address lines fill the dialog, in either language.
TEST_F(TZipWindow, ARoadAddressChosenInThePickerFillsTheDialog) {
  QDir(Folder.Folder()).mkpath(QStringLiteral("Data"));
  RunTool(QStringLiteral("/usr/bin/python3"),
          {TestDataPath(QStringLiteral("../../scripts/make-road-db")),
           Folder.Path(QStringLiteral("Data/Road.db")), TestDataPath(QStringLiteral("road"))});
  ASSERT_TRUE(QFileInfo::exists(Folder.Path(QStringLiteral("Data/Road.db"))));
  struct TBackToKorean {
    ~TBackToKorean() { Application.Tag = 0; }
  } back;
  enum TWay { Enter, SelectButton };
  for (int language : {0, 1})
    for (TWay way : {Enter, SelectButton}) {
      SCOPED_TRACE(testing::Message() << "language " << language << ", way " << int(way));
      Application.Tag = language;
      std::array<QString, 8> chosen;
      QString zip, addr1, addr2;
      int pickers = 0, boxes = 0;
      TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
        if (auto* picker = qobject_cast<TSelZipcode*>(&D)) {
          ++pickers;
          EXPECT_GE(picker->VisibleRows(), 2);
          // The second row: the list moves while the typing stays in the search box.
          QTest::keyClick(picker->txtFOpt, Qt::Key_Down);
          chosen = picker->FocusedRow();
          if (way == Enter) {
            QTest::keyClick(picker->txtFOpt, Qt::Key_Return);
          } else {
            QTest::mouseClick(picker->btnSelect, Qt::LeftButton);
          }
          return;
        }
        auto* box = qobject_cast<TZipBox*>(&D);
        if (!box) {
          D.reject();
          return;
        }
        ++boxes;
        box->Addr1Edit->setFocus();
        box->Addr1Edit->clear();
        Type(box->Addr1Edit, QStringLiteral("자하문로"));
        QTest::mouseClick(box->btnSearch, Qt::LeftButton);
        zip = box->txtZipcode->text();
        addr1 = box->Addr1Edit->text();
        addr2 = box->Addr2Edit->text();
        EXPECT_EQ(box->focusWidget(), box->Addr2Edit);
        QTest::mouseClick(box->btnCancel, Qt::LeftButton);
      }));
      Answers = {IDNO};
      QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnZipcode")), Qt::LeftButton);
      SetModalHook(previous);
      ASSERT_EQ(boxes, 1);
      ASSERT_EQ(pickers, 1);
      EXPECT_TRUE(chosen[1] == QStringLiteral("03047") || chosen[1] == QStringLiteral("03048"))
          << chosen[1].toStdString();
      EXPECT_EQ(zip, chosen[1]);
      EXPECT_EQ(addr1, chosen[2]);
      EXPECT_TRUE(addr1.startsWith(QStringLiteral("서울특별시 종로구 자하문로"))) << addr1.toStdString();
      EXPECT_EQ(addr2, chosen[3]);
    }
}

// The colour picked is the one the new zip-code boxes get, whether or not a preview was drawn
// with it.
TEST_F(TZipWindow, NewZipCodeBoxesTakeTheColourChosen) {
  Answers = {IDNO};
  TSender blue = kSender;
  blue.Colour = 4;
  ASSERT_EQ(Run(blue), 1);
  TdCustomFrame* zip = FindAddressObject(*Page, 4, u'E');
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(zip->ZipPanelColor, 4);
}

TEST_F(TZipWindow, EditingAnAddressObjectOpensTheDialogOnItsLabelAndChangesOnlyThatLabel) {
  Answers = {IDNO};
  ASSERT_EQ(Run(kSender), 1);
  TdCustomFrame* office = FindAddressObject(*Page, 7, u'C');
  Page->ClearSelecteds();
  Page->AddSelected(office);
  // The commands follow the selection as after a click on the box.
  Surface->UpdatePopupMenu(1);
  Captions.clear();
  TSender edited = kSender;
  edited.Name = QStringLiteral("박편집");
  int shown = 0;
  TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    auto* box = dynamic_cast<TZipBox*>(&D);
    if (!box) return D.reject();
    ++shown;
    EXPECT_TRUE(box->SheetCaption->isChecked());
    EXPECT_EQ(box->SheetEdit->value(), 7);
    EXPECT_EQ(box->txtOffice->text(), kSender.Office);
    EXPECT_EQ(box->txtName->text(), kSender.Name);
    box->txtName->setFocus();
    box->txtName->selectAll();
    Type(box->txtName, edited.Name);
    QTest::mouseClick(box->btnOK, Qt::LeftButton);
  }));
  Form->Action(TCommand::ActEdit_Zipcode)->trigger();
  SetModalHook(previous);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Captions.empty()) << "editing asks nothing first";
  EXPECT_EQ(FindAddressObject(*Page, 7, u'D')->FirstTextCell()->GetText(), edited.Name);
  EXPECT_EQ(FindAddressObject(*Page, 8, u'D')->FirstTextCell()->GetText(), kSender.Name);
  EXPECT_EQ(Page->Count(), 18 * 6);
}

TEST_F(TZipWindow, CancelOfTheAddressBookQuestionEndsWithoutADialogAndDataIsBackedUpFirst) {
  Answers = {IDCANCEL};
  EXPECT_EQ(Run(kSender), 0);
  EXPECT_EQ(Page->Count(), 0);

  // With data in the sheet: No to going on ends the command, Yes writes a backup first.
  TSheet* sheet = Form->FInspector->cxSpreadBook->ActiveSheet();
  if (!sheet) {
    Form->FInspector->actNewExecute();
    sheet = Form->FInspector->cxSpreadBook->ActiveSheet();
  }
  ASSERT_NE(sheet, nullptr);
  sheet->SetText(3, 2, QStringLiteral("  "));
  EXPECT_FALSE(Form->DataSheetHoldsData()) << "blanks are no data";
  sheet->SetText(5, 1, QStringLiteral("홍길동"));
  Captions.clear();
  Answers = {IDNO};
  EXPECT_EQ(Run(kSender), 0);
  EXPECT_EQ(Captions, std::vector<QString>{QStringLiteral("자료 열기")});
  EXPECT_TRUE(Form->LastBackupFile.isEmpty());

  Captions.clear();
  Answers = {IDYES, IDNO};
  QString first;
  int objectsInBackup = -1;
  ASSERT_EQ(Run(kSender,
                [&] {
                  first = Form->LastBackupFile;
                  TPqCustomReportPmm reopened;
                  reopened.LoadFromFile(first);
                  objectsInBackup = reopened.GetPages()->GetPage(0)->Count();
                }),
            1);
  EXPECT_EQ(objectsInBackup, 0) << "while the route runs, the backup is the document before it";
  EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("ZipDlgSave(")));
  EXPECT_TRUE(first.endsWith(QStringLiteral(").bkd")));
  EXPECT_EQ(QFileInfo(first).absolutePath(),
            QFileInfo(ProgramPath(QStringLiteral("temp"))).absoluteFilePath());
  EXPECT_FALSE(QFileInfo::exists(first)) << "the route has ended: its backup is no longer needed";
  // Cancelled at the dialog, the route ends too.
  Answers = {IDYES, IDNO};
  const TModalHook previous = SetModalHook([](QDialog&) { return int(mrCancel); });
  QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnZipcode")), Qt::LeftButton);
  SetModalHook(previous);
  EXPECT_FALSE(Form->LastBackupFile.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Form->LastBackupFile));
  // Two backups in the same minute are two files.
  Form->SaveFileName = QStringLiteral("/tmp/발송.tgw");
  Form->SaveBackupDocument(3);
  const QString second = Form->LastBackupFile;
  Form->SaveBackupDocument(3);
  EXPECT_TRUE(QFileInfo(second).fileName().startsWith(QStringLiteral("발송-ZipDlgSave(")));
  EXPECT_NE(Form->LastBackupFile, second);
  EXPECT_EQ(QDir(QFileInfo(first).absolutePath()).entryList({QStringLiteral("*.bkd")}).size(), 2);
}

TEST_F(TZipWindow, ThePrintedSheetShowsTheBlockInsideLabelsFourToTwentyOneOnly) {
  if (!HaveProgram("pdftotext") || !HaveProgram("pdftoppm")) GTEST_SKIP() << "poppler-utils missing";
  if (!PdfQueueReady()) GTEST_SKIP() << TestQueueMissing();
  Answers = {IDNO};
  ASSERT_EQ(Run(kSender), 1);

  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("sender.pdf"));
  PrintFirstSheet(pdf);
  ASSERT_TRUE(QFileInfo::exists(pdf));

  // Each label's own area of the page, in points: the texts are inside the labels of the range.
  for (int label = 1; label <= 21; ++label) {
    SCOPED_TRACE(label);
    const int row = (label - 1) / 3, col = (label - 1) % 3;
    const int x = int((0.3 + col * 2.6) * 72), y = int((0.6 + row * 1.55) * 72);
    QString text = RunTool("pdftotext",
                           {"-r", "72", "-x", QString::number(x), "-y", QString::number(y), "-W",
                            QString::number(int(2.5 * 72)), "-H", QString::number(int(1.4 * 72)), pdf, "-"});
    // Blanks come out as spaces or, from some faces, as control codes.
    text.remove(QRegularExpression(QStringLiteral("[\\s\\x00-\\x08]")));
    for (const QString& t : {kSender.Office, kSender.Name, QStringLiteral("세종대로175")})
      EXPECT_EQ(text.contains(t), label >= 4) << t.toStdString();
  }

  // The zip-code barcode of label 4: four bars per digit and one check digit, in one run that
  // starts at the box.
  RunTool("pdftoppm", {"-r", "300", "-f", "1", "-l", "1", "-gray", "-png", "-singlefile", pdf,
                       dir.filePath(QStringLiteral("sheet"))});
  QImage img(dir.filePath(QStringLiteral("sheet.png")));
  ASSERT_FALSE(img.isNull());
  const TdCustomFrame* bar = FindAddressObject(*Page, 4, u'F');
  const double k = 300.0 / 96.0;
  const int by = int((bar->Top + 6) * k);
  int bars = 0, gap = 0;
  bool dark = false;
  for (int px = int((bar->Left - 5) * k); px < img.width() && gap < int(25 * k); ++px) {
    const bool d = qGray(img.pixel(px, by)) < 128;
    bars += d && !dark;
    gap = d ? 0 : gap + (bars > 0);
    dark = d;
  }
  EXPECT_EQ(bars, 4 * 6);
}

TEST_F(TZipWindow, ADroppedSampleChoosesTheKindsAndTheLabelAndIsUsedOnce) {
  // A sample with a name and zip-code boxes only, dropped into label 5 of the second sheet.
  Form->ActPage_AddExecute();
  Surface->SetPageIndex(1);
  TPqMergeEngine* engine = MergeEngine();
  ASSERT_NE(engine, nullptr);
  TSampleSlot name = Slot("D", 12, 300); // taller than a byte: kept as it is
  name.Font.Name = QStringLiteral("바탕");
  name.Align = tpqCenter;
  double x = 0, y = 0;
  ASSERT_TRUE(DropSample({name, Slot("E", 30, 60)}, 1, 1, x, y));

  int shown = 0;
  TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    auto* box = dynamic_cast<TZipBox*>(&D);
    if (!box) return D.reject();
    ++shown;
    EXPECT_EQ(box->windowTitle(), QStringLiteral("발신자 주소 입력"));
    EXPECT_TRUE(box->SheetCaption->isChecked());
    EXPECT_EQ(box->SheetEdit->value(), 21 + 5);
    EXPECT_FALSE(box->gbLocate->isEnabled());
    EXPECT_TRUE(box->txtName->isEnabled());
    EXPECT_FALSE(box->txtOffice->isEnabled());
    const std::vector<bool> checks{box->chkInsADD->isChecked(),     box->chkAddDevide->isChecked(),
                                   box->chkInsOffice->isChecked(),  box->chkInsName->isChecked(),
                                   box->chkInsZipcode->isChecked(), box->chkInsZipBar->isChecked()};
    EXPECT_EQ(checks, (std::vector<bool>{false, false, false, true, true, false}));
    Type(box->txtName, QStringLiteral("김받음"));
    Type(box->txtZipcode, QStringLiteral("12345"));
    QTest::mouseClick(box->btnOK, Qt::LeftButton);
  }));
  // What the surface runs when such a sample is let go over the sheet.
  Surface->MainLink().InsertAddressSample();
  SetModalHook(previous);
  EXPECT_EQ(shown, 1);
  TPqPage* second = Surface->Document().GetPages()->GetPage(1);
  ASSERT_EQ(second->Count(), 2);
  TdCustomFrame* d = FindAddressObject(*second, 26, u'D');
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Left, int(std::lround(x)) + 12);
  EXPECT_EQ(d->Top, int(std::lround(y)) + 300);
  EXPECT_EQ(d->Font->Name, QStringLiteral("바탕"));
  EXPECT_EQ(d->AlHorzPos, tpqCenter);
  EXPECT_EQ(d->Height, 20) << "the sizes of the default layout";
  EXPECT_NE(FindAddressObject(*second, 26, u'E'), nullptr);
  EXPECT_EQ(Surface->Document().GetPageIndex(), 1);
  EXPECT_FALSE(engine->IsDM);
  EXPECT_FALSE(Surface->IsDM);
  EXPECT_TRUE(engine->SampleSlots.empty());
}

// Yes to the address-book question after a sample was dropped on label 5: the book opens ready for
// typing the sample's fields, and on close the records typed are ticked and linked from label 5,
// the zip column in zip-code boxes; the sample is used once.
TEST_F(TZipWindow, TheAddressBookOfADroppedSampleIsLinkedFromTheLabelItWasDroppedOn) {
  TPqMergeEngine* engine = MergeEngine();
  ASSERT_NE(engine, nullptr);
  double x = 0, y = 0;
  ASSERT_TRUE(DropSample({Slot("D", 12, 10), Slot("E", 30, 60)}, 1, 1, x, y));

  int shown = 0;
  TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    auto* book = qobject_cast<TfrmCreateField*>(&D);
    if (!book) return D.reject();
    ++shown;
    EXPECT_EQ(book->pcMain->currentIndex(), 1) << "the address book opens on its entry step";
    EXPECT_EQ(book->lstCField, (QStringList{"이름", "우편번호"}));
    TypeAddressRecord(*book, {QStringLiteral("김하나"), {}, {}, {}, QStringLiteral("01234")});
    TypeAddressRecord(*book, {QStringLiteral("이두리"), {}, {}, {}, QStringLiteral("56789")});
    QTest::mouseClick(book->CancelBtn, Qt::LeftButton);
  }));
  Answers = {IDYES};
  Surface->MainLink().InsertAddressSample();
  SetModalHook(previous);
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(Surface->Document().SelRow, (std::vector<int>{1, 2}));
  EXPECT_EQ(Surface->Document().SelCol, (std::vector<int16_t>{0, 1}));
  EXPECT_EQ(Form->FInspector->FSelColList().Count(), 2) << "the column ticks stay";
  EXPECT_EQ(Form->FInspector->FSelRowList().Count(), 2);
  EXPECT_EQ(Surface->Document().ZipCol, 2);
  EXPECT_EQ(Surface->Document().FromLabel, 5);
  EXPECT_TRUE(Form->FInspector->btnLink->isChecked());
  EXPECT_FALSE(engine->IsDM || Surface->IsDM);
  EXPECT_TRUE(engine->SampleSlots.empty());
  // Labels 5 and 6 carry the two records, the zip code in its boxes.
  std::map<int, std::vector<TdCustomFrame*>> byRecord;
  for (int i = 0; i < Page->Count(); ++i)
    if (auto* f = dynamic_cast<TdCustomFrame*>(Page->GetObj(i)); f && f->LinkDB)
      byRecord[f->DBRow].push_back(f);
  ASSERT_EQ(byRecord.size(), 2u);
  for (const auto& [row, boxes] : byRecord) {
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(LabelUnderDrop(Surface->Document(), boxes[0]->Left, boxes[0]->Top, 0), 4 + row);
    EXPECT_TRUE(boxes[0]->IsZipcode || boxes[1]->IsZipcode);
  }
}

// Over a workbook the person opened, the address book leaves its headings and records alone and
// links only what was typed into it; a record typed but not added is kept by 닫기.
TEST_F(TZipWindow, TheAddressBookOverAnOpenWorkbookLinksOnlyItsOwnRecords) {
  TfrxObjectInspector& data = *Form->FInspector;
  if (!data.HasActiveSheet()) data.actNewExecute();
  TSheet* opened = data.cxSpreadBook->ActiveSheet();
  const QStringList headings{"우편번호", "고객명", "주소1", "직장명"};
  for (int j = 0; j < headings.size(); ++j)
    opened->SetText(0, j, headings[j]);
  opened->SetText(1, 0, QStringLiteral("99999"));
  opened->SetText(1, 1, QStringLiteral("박영희"));
  TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    auto* book = qobject_cast<TfrmCreateField*>(&D);
    if (!book) return D.reject();
    TypeAddressRecord(*book, {QStringLiteral("김하나"),
                              QStringLiteral("서울 종로구 세종대로 175"),
                              {},
                              QStringLiteral("태그웰상사"),
                              QStringLiteral("03154")});
    TypeAddressRecord(
        *book, {QStringLiteral("이두리"), QStringLiteral("부산 해운대구"), {}, {}, QStringLiteral("48058")},
        false);
    QTest::mouseClick(book->btnCancel, Qt::LeftButton); // 닫기
  }));
  Answers = {IDYES, IDYES}; // go on over the data, then an address book
  QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnZipcode")), Qt::LeftButton);
  SetModalHook(previous);
  const TWorkbook& wb = data.cxSpreadBook->Book();
  const TSheet& first = *wb.Sheets[0];
  for (int j = 0; j < headings.size(); ++j)
    EXPECT_EQ(wb.DisplayText(first, 0, j), headings[j]) << "the opened workbook's heading changed";
  EXPECT_EQ(wb.DisplayText(first, 1, 1), QStringLiteral("박영희"));
  EXPECT_EQ(Surface->Document().SelRow, (std::vector<int>{1, 2}))
      << "both typed records, the second kept by 닫기";
  const TSheet* linked = data.cxSpreadBook->ActiveSheet();
  ASSERT_NE(linked, &first);
  for (int r : Surface->Document().SelRow)
    EXPECT_NE(wb.DisplayText(*linked, r, 0), QStringLiteral("박영희"));
  QStringList names;
  for (int r = 1; r <= 2; ++r)
    for (int j = 0; j <= linked->LastCol(); ++j)
      if (wb.DisplayText(*linked, 0, j).startsWith(QStringLiteral("이름")))
        names << wb.DisplayText(*linked, r, j);
  EXPECT_EQ(names, (QStringList{"김하나", "이두리"}));
}

// Records typed into an address book over an opened workbook stay on the labels when the person
// looks at the workbook's own sheet: turning to it asks first, No keeps the typed records shown and
// merged through a new start label, Yes moves the linked fields to that sheet.
TEST_F(TZipWindow, TurningToAnotherSheetAsksBeforeTheTypedRecordsLeaveTheLabels) {
  TfrxObjectInspector& data = *Form->FInspector;
  if (!data.HasActiveSheet()) data.actNewExecute();
  TSheet* opened = data.cxSpreadBook->ActiveSheet();
  const QStringList headings{"고객명", "전화번호", "메모"};
  for (int j = 0; j < headings.size(); ++j)
    opened->SetText(0, j, headings[j]);
  opened->SetText(1, 0, QStringLiteral("박영희"));
  opened->SetText(1, 1, QStringLiteral("010-1234-5678"));
  TModalHook previous = SetModalHook([&](QDialog& D) {
    auto* book = qobject_cast<TfrmCreateField*>(&D);
    if (!book) return int(mrCancel);
    D.show();
    TypeAddressRecord(*book, {QStringLiteral("김하나"),
                              QStringLiteral("서울 종로구 세종대로 175"),
                              {},
                              {},
                              QStringLiteral("03154")});
    TypeAddressRecord(
        *book, {QStringLiteral("이두리"), QStringLiteral("부산 해운대구"), {}, {}, QStringLiteral("48058")});
    QTest::mouseClick(book->btnCancel, Qt::LeftButton); // 닫기
    return book->result();
  });
  Answers = {IDYES, IDYES};
  QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnZipcode")), Qt::LeftButton);
  SetModalHook(previous);
  const TMergeSource& source = Surface->Document().MergeSource();
  const int linked = source.ActiveSheetIndex();
  ASSERT_NE(linked, 0) << "the address book has a sheet of its own";
  ASSERT_EQ(Surface->Document().SelRow.size(), 2u);
  const std::vector<int16_t> linkedCols = Surface->Document().SelCol;
  // The names the labels merge, by the linked columns of the sheet records come from.
  const auto mergedNames = [&] {
    QStringList names;
    for (int r : Surface->Document().SelRow)
      for (int16_t c : Surface->Document().SelCol) {
        const TMergeRecord rec = source.Record(r, c);
        if (rec.HasCell && (rec.Cell.DisplayText == QStringLiteral("김하나") ||
                            rec.Cell.DisplayText == QStringLiteral("이두리") ||
                            rec.Cell.DisplayText == QStringLiteral("박영희") ||
                            rec.Cell.DisplayText == QStringLiteral("고객명")))
          names << rec.Cell.DisplayText;
      }
    return names;
  };
  ASSERT_EQ(mergedNames(), (QStringList{"김하나", "이두리"}));

  QTabBar* tabs = data.cxSpreadBook->tabBar();
  const auto clickTab = [&](int Index) {
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(Index).center());
  };
  Captions.clear();
  Answers = {IDNO};
  clickTab(0);
  ASSERT_EQ(Captions.size(), 1u) << "turning to the workbook's sheet asks";
  EXPECT_EQ(data.cxSpreadBook->currentIndex(), linked);
  EXPECT_EQ(source.ActiveSheetIndex(), linked);
  auto* start = Form->findChild<QSpinBox*>(QStringLiteral("spnStart"));
  ASSERT_NE(start, nullptr);
  start->setFocus();
  start->selectAll();
  QTest::keyClicks(start, QStringLiteral("3"));
  QTest::keyClick(start, Qt::Key_Return);
  EXPECT_EQ(Surface->Document().FromLabel, 3);
  EXPECT_EQ(mergedNames(), (QStringList{"김하나", "이두리"})) << "the typed records stay on the labels";
  EXPECT_EQ(Surface->Document().SelCol, linkedCols);

  // Yes moves the linked fields to the sheet turned to, by its own ticks (none here).
  Answers = {IDYES};
  clickTab(0);
  EXPECT_EQ(Captions.size(), 2u);
  EXPECT_EQ(source.ActiveSheetIndex(), 0);
  EXPECT_EQ(data.cxSpreadBook->currentIndex(), 0);
  EXPECT_FALSE(mergedNames().contains(QStringLiteral("김하나")));
}

// Closing the address book before any record was typed says so and links nothing.
TEST_F(TZipWindow, AnAddressBookClosedWithoutRecordsLinksNothing) {
  TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    auto* book = qobject_cast<TfrmCreateField*>(&D);
    if (!book) return D.reject();
    QTest::mouseClick(book->CancelBtn, Qt::LeftButton);
  }));
  Answers = {IDYES};
  QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnZipcode")), Qt::LeftButton);
  SetModalHook(previous);
  ASSERT_EQ(Captions.size(), 2u);
  EXPECT_EQ(Captions[1], QStringLiteral("TAGWELL")) << "the no-record message";
  EXPECT_TRUE(Surface->Document().SelRow.empty());
  EXPECT_FALSE(Form->FInspector->btnLink->isChecked());
}

// Recipient K of the typed address book: every word tells its field, and the first address line
// is long enough to wrap on a 2.5-inch label.
TAddressRecord TypedRecipient(int K) {
  return {QStringLiteral("김받음%1").arg(K, 2, 10, QLatin1Char('0')),
          QStringLiteral("서울특별시 종로구 세종대로%1길 정부서울청사별관 북측출입구").arg(K),
          QStringLiteral("%1층사무실").arg(K), QStringLiteral("태그웰상사%1호점").arg(K),
          QStringLiteral("%1").arg(3150 + K * 7, 5, 10, QLatin1Char('0'))};
}

// The address book as a person fills it: the zip-code button, Yes to the address book, records
// typed into its boxes and added, 닫기, then the sheet printed. Every field of every label lies
// inside the label and clear of the others, with the book's Korean and its English field names.
void TypeTheAddressBookAndPrint(TZipWindow& W, bool English) {
  const int records = 9;
  int shown = 0;
  TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    auto* book = qobject_cast<TfrmCreateField*>(&D);
    if (!book) return D.reject();
    ++shown;
    if (book->pcMain->currentIndex() == 0) QTest::mouseClick(book->btnNext, Qt::LeftButton);
    EXPECT_EQ(book->pcMain->currentIndex(), 1) << "the boxes for typing";
    for (int k = 1; k <= records; ++k)
      TypeAddressRecord(*book, TypedRecipient(k));
    EXPECT_TRUE(book->btnCancel->isVisible());
    EXPECT_EQ(book->btnCancel->text().remove(u'&'),
              English ? QStringLiteral("Close") : QStringLiteral("닫기(C)"));
    QTest::mouseClick(book->btnCancel, Qt::LeftButton);
  }));
  W.Answers = {IDYES};
  QTest::mouseClick(W.Form->findChild<QToolButton*>(QStringLiteral("btnZipcode")), Qt::LeftButton);
  SetModalHook(previous);
  ASSERT_EQ(shown, 1);
  ASSERT_EQ(W.Surface->Document().SelRow.size(), size_t(records));
  const TWorkbook& wb = W.Form->FInspector->cxSpreadBook->Book();
  const TSheet* sheet = W.Form->FInspector->cxSpreadBook->ActiveSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(wb.DisplayText(*sheet, 0, 0).startsWith(QStringLiteral("주소")), !English)
      << wb.DisplayText(*sheet, 0, 0).toStdString();

  if (!HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  if (!W.PdfQueueReady()) GTEST_SKIP() << TestQueueMissing();
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
  W.PrintFirstSheet(pdf);
  int spilled = 0;
  const auto printed = W.PrintedLabelWords(pdf, spilled);
  EXPECT_EQ(spilled, 0) << "words reaching out of their label";
  EXPECT_EQ(printed.count(0), 0u) << "words outside every label";
  int overlaps = 0, whole = 0;
  for (const auto& [label, words] : printed) {
    if (label == 0) continue;
    SCOPED_TRACE(label);
    ASSERT_LE(label, records) << "a label after the typed records holds words";
    const TAddressRecord r = TypedRecipient(label);
    // The fields' words in the order of TAddressRecord; the zip code prints digit by digit.
    const QStringList fields[] = {r.Name.split(u' '), r.Addr1.split(u' '), r.Addr2.split(u' '),
                                  r.Office.split(u' ')};
    std::map<int, std::vector<QRectF>> boxes;
    QString text;
    for (const auto& [box, word] : words) {
      text += word;
      int field = word.contains(QRegularExpression(QStringLiteral("^\\d+$"))) ? 4 : -1;
      for (int f = 0; f < 4 && field < 0; ++f)
        if (fields[f].contains(word)) field = f;
      EXPECT_GE(field, 0) << "a word of no field: " << word.toStdString();
      boxes[field].push_back(box);
    }
    double top = 1e9, bottom = -1e9;
    for (const QRectF& b : boxes[1]) {
      top = std::min(top, b.top());
      bottom = std::max(bottom, b.top());
    }
    EXPECT_GT(bottom - top, 3) << "the first address line wraps";
    for (auto a = boxes.begin(); a != boxes.end(); ++a)
      for (auto b = std::next(a); b != boxes.end(); ++b)
        for (const QRectF& p : a->second)
          for (const QRectF& q : b->second)
            // Neighbouring lines' glyph boxes may touch; text over text overlaps by far more.
            if (p.intersected(q).height() > 1 && p.intersected(q).width() > 1 && overlaps++ < 3)
              ADD_FAILURE() << "fields " << a->first << " and " << b->first << " overlap";
    bool complete = true;
    for (const QString& part : {r.Name, r.Addr1, r.Addr2, r.Office})
      for (const QString& w : part.split(u' '))
        complete = complete && text.contains(w);
    QString digits = text;
    digits.remove(QRegularExpression(QStringLiteral("\\D")));
    complete = complete && digits.contains(r.Zip);
    EXPECT_TRUE(complete) << text.toStdString();
    whole += complete;
  }
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(whole, records);
  std::cout << "[ counts ] address book " << (English ? "en" : "ko") << ": " << whole << " of " << records
            << " records whole, " << overlaps << " overlaps, " << spilled << " words out of their label\n";
}

// A sender on every label of the sheet, then a link whose fields would print over it, so the link
// asks and the person lets the recipients take the sender's place. The link is one step: one undo
// takes it back and nothing else, the sender stands again as it stood; one redo makes the link
// again as it was, without asking again. After each, every box lies inside its label and over no
// other, and the linked fields' texts fit their boxes.
// The window as the program starts it: every kind registered, so that the sheets read back from
// an undo step hold the kinds they held.
struct TZipLinkWindow : TZipWindow {
  static void SetUpTestSuite() {
    RegisterShapeClasses();
    RegisterTableClasses();
    RegisterDocumentKinds();
  }
};

// ReadsData: the link reads its workbook again (the wizard's), which undo leaves in the data window,
// with the rows reading it ticks: the document is compared without them.
void SenderThenLinkAndBack(TZipWindow& T, const std::function<void()>& Link, bool ReadsData = false) {
  TfrxObjectInspector& data = *T.Form->FInspector;
  // The person's workbook is open, not yet linked.
  T.Answers = {IDNO};
  TModalHook previous = SetModalHook(ChooseFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx"))));
  T.Form->Action(TCommand::ActOpenDB)->trigger();
  SetModalHook(previous);
  ASSERT_FALSE(data.btnLink->isChecked());
  T.Answers = {IDYES, IDNO}; // go on over the data; one address for all labels
  TSender sender = kSender;
  sender.First = 1;
  sender.Count = 21;
  ASSERT_EQ(T.Run(sender), 1);
  ASSERT_NE(FindAddressObject(*T.Page, 21, u'D'), nullptr);
  std::vector<std::string> faults;
  auto layoutHolds = [&](const char* When) {
    SCOPED_TRACE(When);
    faults.clear();
    EXPECT_EQ(T.LayoutFaults(&faults), 0) << (faults.empty() ? std::string() : faults.front());
    EXPECT_FALSE(T.MergeEngine()->LinkedBoxesCollide());
  };
  layoutHolds("the sender alone");
  // The document as stored, and the link's settings, which a workbook read again leaves alone.
  auto stored = [&T, ReadsData] {
    const TPqCustomReportPmm& d = T.Surface->Document();
    return std::make_tuple(ReadsData ? QByteArray() : T.Bytes(), d.SelCol,
                           ReadsData ? std::vector<int>() : d.SelRow, d.FromLabel, d.ZipCol, d.ZipBar,
                           T.ShownObjects());
  };
  const auto before = stored();
  const QStringList shownBefore = T.ShownObjects();
  const int steps = T.StepsDone();

  T.Captions.clear();
  T.Answers = {IDYES, IDYES, IDYES};
  Link();
  ASSERT_TRUE(data.btnLink->isChecked()) << "linked";
  ASSERT_FALSE(T.Surface->Document().SelRow.empty());
  EXPECT_EQ(FindAddressObject(*T.Page, 1, u'D'), nullptr) << "the recipients took the sender's place";
  EXPECT_EQ(std::count(T.Captions.begin(), T.Captions.end(), QStringLiteral("데이터 연결")), 1);
  // Whatever else is asked from here on (whether to store the data with the document when it is
  // written unlinked) is answered No, as it was for the document before the link.
  T.Answers.clear();
  EXPECT_EQ(T.StepsDone(), steps + 1) << "the link is one step";
  layoutHolds("linked");
  const auto after = stored();
  const QStringList shownAfter = T.ShownObjects();

  // The link leaves the data window in front: the window's own Undo command is the one asked.
  auto undoKey = [&] {
    T.Form->ActListUpdate();
    QAction* undo = T.Form->Action(TCommand::ActEdit_Undo);
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
  };
  undoKey();
  EXPECT_EQ(T.ShownObjects(), shownBefore) << "the sender stands again, the link is gone";
  EXPECT_TRUE(stored() == before);
  EXPECT_FALSE(data.btnLink->isChecked());
  EXPECT_EQ(T.StepsDone(), steps) << "the sender's step stays done";
  layoutHolds("undone");

  T.Form->ActListUpdate();
  const size_t asked = T.Captions.size();
  T.Form->Action(TCommand::ActEdit_Redo)->trigger();
  EXPECT_EQ(T.Captions.size(), asked) << "redo asks nothing: it makes the link as it was made";
  EXPECT_EQ(T.ShownObjects(), shownAfter);
  EXPECT_TRUE(stored() == after);
  EXPECT_TRUE(data.btnLink->isChecked());
  layoutHolds("redone");

  undoKey();
  EXPECT_TRUE(stored() == before);
  EXPECT_NE(FindAddressObject(*T.Page, 1, u'D'), nullptr);
}

TEST_F(TZipLinkWindow, UndoAfterTheDataWindowsLinkTakesBackTheLinkNotTheSender) {
  SenderThenLinkAndBack(*this, [this] {
    auto* link = Form->findChild<QToolButton*>(QStringLiteral("btnLinkPaper"));
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton);
  });
}

TEST_F(TZipLinkWindow, UndoAfterTheWizardsWorkbookLinkTakesBackTheLinkNotTheSender) {
  SenderThenLinkAndBack(
      *this,
      [this] {
        const QString book = TestDataPath(QStringLiteral("sheet/mailing200.xlsx"));
        TModalHook previous = SetModalHook([&](QDialog& D) {
          auto* w = dynamic_cast<TWizardForm*>(&D);
          if (!w) return ChooseFile(book)(D);
          return AnswerInside([w](QDialog&) {
            QListWidgetItem* item = w->ItemsLV->item(TWizardForm::wtRecipient);
            QTest::mouseClick(w->ItemsLV->viewport(), Qt::LeftButton, {},
                              w->ItemsLV->visualItemRect(item).center());
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            QTest::mouseClick(w->SamplePreviews[0], Qt::LeftButton);
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            QTest::mouseClick(w->rdNo, Qt::LeftButton);
            QTest::mouseClick(w->btnOK, Qt::LeftButton);
            ASSERT_EQ(w->PageIndex(), 2);
            QTest::mouseClick(w->btnOK, Qt::LeftButton);
          })(D);
        });
        Form->Action(TCommand::ActWizard)->trigger();
        SetModalHook(previous);
      },
      true);
}

TEST_F(TZipWindow, TypedAddressBookRecordsPrintInsideTheirLabelsAndApart) {
  TypeTheAddressBookAndPrint(*this, false);
}

TEST_F(TZipWindow, TheEnglishAddressBookPrintsInsideTheLabelsToo) {
  struct TBackToKorean {
    ~TBackToKorean() { Application.Tag = 0; }
  } back;
  Application.Tag = 1;
  Form->Localize();
  TypeTheAddressBookAndPrint(*this, true);
}

TEST(AddressSamples, TheShippedSamplesAreAddressLayoutsThatReadBack) {
  TTempProgramFolder folder;
  int files = 0;
  for (const QString& kind : {QStringLiteral("발신자용"), QStringLiteral("수신자용")}) {
    QDir dir(ProgramPath(QStringLiteral("sample\\") + kind));
    const QStringList names = dir.entryList({QStringLiteral("*.lds")}, QDir::Files);
    EXPECT_FALSE(names.isEmpty()) << kind.toStdString();
    for (const QString& name : names) {
      SCOPED_TRACE(name.toStdString());
      ++files;
      QString kinds;
      for (const TSampleSlot& slot : ReadAddressSample(dir.filePath(name)))
        kinds += slot.Index;
      // Every layout has a name and the zip-code boxes: what the wizard and the drop offer.
      EXPECT_TRUE(kinds.contains(u'D') && kinds.contains(u'E')) << kinds.toStdString();
    }
  }
  EXPECT_GE(files, 3);
  // A damaged sample offers no layout.
  QTemporaryDir dir;
  QFile bad(dir.filePath(QStringLiteral("bad.lds")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write(QByteArray("\x10\0\0\0garbage", 11));
  bad.close();
  EXPECT_TRUE(ReadAddressSample(bad.fileName()).empty());
}

// The address book takes the labels over with its own fields, after a link whose name column had
// a title and a sender put on every label of the sheet: no title of the earlier link is added to
// the address, and since the sender fills the labels the person is asked before the recipients
// take its place. Sheet 1 prints with no word over another and every word inside its label.
TEST_F(TZipWindow, TheAddressBookKeepsNothingOfAnEarlierLinkAndAsksBeforeCoveringTheSender) {
  if (!HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  TPqMergeEngine* engine = MergeEngine();
  TfrxObjectInspector& data = *Form->FInspector;
  if (!data.HasActiveSheet()) data.actNewExecute();
  TSheet* opened = data.cxSpreadBook->ActiveSheet();
  for (int r = 0; r < 3; ++r) {
    opened->SetText(r, 0, QStringLiteral("Smith%1").arg(r));
    opened->SetText(r, 1, QStringLiteral("Office%1").arg(r));
  }
  data.actSendExecute();
  ASSERT_FALSE(Surface->Document().SelCol.empty()) << "the earlier link";
  engine->SetHonorCol(1);
  engine->SetHonorTitle(QStringLiteral("Mr."));

  Answers = {IDYES, IDNO}; // go on over the data; one address for all labels
  TSender sender = kSender;
  sender.First = 1;
  sender.Count = 21;
  ASSERT_EQ(Run(sender), 1);

  TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    auto* book = qobject_cast<TfrmCreateField*>(&D);
    if (!book) return D.reject();
    TypeAddressRecord(
        *book, {QStringLiteral("이받음"), QStringLiteral("경기도 성남시 분당구 판교역로 235 에이치스퀘어"),
                QStringLiteral("엔동 7층"), QStringLiteral("판교상회"), QStringLiteral("13494")});
    QTest::mouseClick(book->btnCancel, Qt::LeftButton); // 닫기
  }));
  Captions.clear();
  Answers = {IDYES, IDYES, IDYES}; // go on over the data, an address book, the sender's place
  QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnZipcode")), Qt::LeftButton);
  SetModalHook(previous);
  EXPECT_EQ(std::count(Captions.begin(), Captions.end(), QStringLiteral("데이터 연결")), 1);
  ASSERT_EQ(Surface->Document().SelRow, (std::vector<int>{1}));
  EXPECT_EQ(Surface->Document().HonorCol, 0);
  EXPECT_TRUE(Surface->Document().HonorTitle.isEmpty());
  EXPECT_FALSE(engine->LinkedBoxesCollide());

  if (!PdfQueueReady()) GTEST_SKIP() << TestQueueMissing();
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
  PrintFirstSheet(pdf);
  int spilled = 0;
  const auto labels = PrintedLabelWords(pdf, spilled);
  EXPECT_EQ(spilled, 0) << "words reaching out of their label";
  EXPECT_EQ(labels.count(0), 0u) << "words outside every label";
  ASSERT_TRUE(labels.count(1));
  QStringList words;
  int overlaps = 0;
  for (const auto& [label, printed] : labels)
    for (size_t i = 0; i < printed.size(); ++i) {
      if (label == 1) words << printed[i].second;
      for (size_t j = i + 1; j < printed.size(); ++j) {
        const QRectF both = printed[i].first.intersected(printed[j].first);
        if (both.width() > 1 && both.height() > 1 && overlaps++ < 3)
          ADD_FAILURE() << "label " << label << ": " << printed[i].second.toStdString() << " over "
                        << printed[j].second.toStdString();
      }
    }
  EXPECT_EQ(overlaps, 0);
  const QString text = words.join(u' ');
  EXPECT_TRUE(text.contains(QStringLiteral("이받음"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("김보냄"))) << "the sender gave way: " << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Mr."))) << text.toStdString();
}
