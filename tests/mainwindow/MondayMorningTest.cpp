// A week's first print run driven through the main window as a person works: a product from the
// catalogue, an address list of a hundred rows linked to the labels, preview, print, save and open
// again, numbered labels with barcodes, one label repeated over the sheet, pictures of the sheets.
// What lands on paper is read back with poppler and zbar.
#include "LabelSheetWindow.h"
#include "TestQueue.h"
#include "TestSupport.h"
#include "base/PqPrnDevice.h"
#include "base/PrinterSetupDialog.h"
#include "datawindow/DataWindow.h"
#include "datawindow/SpreadSheet.h"
#include "dialogs/NewJob.h"
#include "dialogs/OptionsForm.h"
#include "dialogs/SerialSetup.h"
#include "document/Document.h"
#include "document/ObjectKinds.h"
#include "document/ReportServices.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "merge/MergeEngine.h"
#include "merge/PrintPreview.h"
#include "platform/Application.h"
#include "platform/RichText.h"
#include "shapes/BoxShapes.h"
#include "sheet/WorkbookFiles.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"
#include "tables/ApplyTextImage.h"
#include "tables/DrawGrid.h"
#include "tests/common/NewJobAnswer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <numeric>

namespace {

// Record r (from 1) of the address list; the name carries the record number so that every label
// can be told apart on paper.
QStringList Address(int R) {
  static const QString family = QStringLiteral("김이박최정강조윤장임");
  static const QStringList given = {"민준", "서연", "도윤", "지우", "하준", "서윤",
                                    "시우", "하은", "주원", "지민", "예준"};
  return {family[R % 10] + given[R % 11] + QStringLiteral("%1").arg(R, 4, 10, QLatin1Char('0')),
          QStringLiteral("서울특별시 종로구 세종대로 %1").arg(R),
          QStringLiteral("%1").arg((R * 379) % 100000, 5, 10, QLatin1Char('0'))};
}

// An address list as an office keeps it: a heading row, then one record a row.
void WriteAddressList(const QString& Path, int Records) {
  TWorkbook book;
  TSheet* sheet = book.Active() ? book.Active() : book.AddSheet(QStringLiteral("발송"));
  const QStringList head = {QStringLiteral("이름"), QStringLiteral("주소"), QStringLiteral("우편번호")};
  for (int c = 0; c < 3; ++c)
    sheet->SetText(0, c, head[c]);
  for (int r = 1; r <= Records; ++r) {
    const QStringList rec = Address(r);
    for (int c = 0; c < 3; ++c)
      sheet->SetText(r, c, rec[c]);
  }
  SaveFileBytes(Path, WriteXlsx(book));
}

using TWord = TPdfWord;

// A saved document's plain bytes with the workbook inside cut out, and that workbook.
std::pair<QByteArray, QByteArray> SplitDocument(const QString& Path) {
  QFile f(Path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = f.readAll();
  if (bytes.size() < 4) return {};
  // A 4-byte little-endian size before the zlib stream; Qt wants it big-endian.
  std::swap(bytes[0], bytes[3]);
  std::swap(bytes[1], bytes[2]);
  const QByteArray plain = qUncompress(bytes);
  const qsizetype start = plain.indexOf(QByteArray("PK\x03\x04", 4));
  const qsizetype end = plain.lastIndexOf(QByteArray("PK\x05\x06", 4));
  if (start < 4 || end < start || end + 22 > plain.size()) return {plain, QByteArray()};
  const qsizetype after =
      end + 22 + static_cast<uchar>(plain[end + 20]) + 256 * static_cast<uchar>(plain[end + 21]);
  // The workbook's length stands before it.
  return {plain.left(start - 4) + plain.mid(after), plain.mid(start, after - start)};
}

QString WorkbookText(const QByteArray& Xlsx) {
  const std::unique_ptr<TWorkbook> book = ReadXlsx(Xlsx);
  return book && book->Active() ? SheetText(*book, *book->Active()) : QString();
}

// Dark pixels of the picture inside the rectangle.
int Ink(const QImage& Image, const QRect& Area) {
  int n = 0;
  const QRect r = Area.intersected(Image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      n += qGray(Image.pixel(x, y)) < 128;
  return n;
}

// The main window started on the catalogue's 3 x 7 address stock, with every dialog answered as
// the person in front of it would: the queue and all pages in the printer setup, the file names
// given in the file dialogs, everything else through OnDialog.
struct TMondayMorning : ::testing::Test {
  TTempProgramFolder Folder;
  QTemporaryDir Dir;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  std::deque<QString> Files;
  // The file type picked in the next file dialogs, from 1; 0 leaves the dialog's choice.
  int Filter = 0;
  std::deque<int> Answers;
  std::vector<QString> Asked;
  // The PDF the next print is written to; empty: the printer setup is cancelled.
  QString Pdf;
  int PrinterSetups = 0;
  std::function<int(QDialog&)> OnDialog;
  TModalHook PreviousModal;
  TMessageBoxHook PreviousBox;

  TMondayMorning() {
    static const bool registered = [] {
      RegisterShapeClasses();
      RegisterTableClasses();
      RegisterDocumentKinds();
      return true;
    }();
    (void)registered;
    PreviousBox = SetMessageBoxHook([this](const TMessageBoxCall& Call) {
      Asked.push_back(Call.Caption);
      if (Answers.empty()) return int(IDNO);
      const int a = Answers.front();
      Answers.pop_front();
      return a;
    });
    PreviousModal = SetModalHook([this](QDialog& D) { return Answer(D); });
    Form = std::make_unique<TMainForm>();
    Form->resize(1400, 900);
    Form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  }
  ~TMondayMorning() override {
    PrintDevice().FileName.clear();
    Form.reset();
    SetModalHook(PreviousModal);
    SetMessageBoxHook(PreviousBox);
  }

  int Answer(QDialog& D) {
    if (auto* job = qobject_cast<TNewJobForm*>(&D)) return ChooseProduct(*job);
    if (auto* files = qobject_cast<QFileDialog*>(&D)) {
      if (Files.empty()) return int(mrCancel);
      if (Filter > 0) files->selectNameFilter(files->nameFilters().value(Filter - 1));
      files->selectFile(Files.front());
      Files.pop_front();
      return int(mrOk);
    }
    if (auto* setup = qobject_cast<TfrmPqPrinterSetup*>(&D)) {
      ++PrinterSetups;
      if (Pdf.isEmpty()) return int(mrCancel);
      setup->show();
      const int queue = setup->cbxPrinters->findText(TestQueueName());
      setup->cbxPrinters->setFocus();
      while (setup->cbxPrinters->currentIndex() < queue)
        QTest::keyClick(setup->cbxPrinters, Qt::Key_Down);
      while (setup->cbxPrinters->currentIndex() > queue)
        QTest::keyClick(setup->cbxPrinters, Qt::Key_Up);
      QTest::mouseClick(setup->rbtnAllPages, Qt::LeftButton);
      setup->spnLeft->setValue(0);
      setup->spnTop->setValue(0);
      setup->chkCenter->setChecked(false);
      setup->cbPrintLine->setChecked(false);
      setup->spnPrintZoom->setValue(100);
      QTest::mouseClick(setup->btnOK, Qt::LeftButton);
      // The queue's job goes into a file that poppler can read back.
      PrintDevice().FileName = Pdf;
      return D.result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    }
    return OnDialog ? OnDialog(D) : int(mrCancel);
  }

  // Selects the CUPS PDF queue on A4; false when it cannot be reached.
  static bool QueueReady() { return TLabelSheetWindow::PdfQueueReady(); }

  const TIndexLabelSize& Stock() const { return *Surface->Document().GetPages()->GetPage(0)->GetLabelSize(); }
  int PerSheet() const { return Stock().fColumns * Stock().fRows; }
  // Label k (from 1, over all sheets) in points on its sheet.
  QRectF LabelCell(int K, double PerInch = 72) const {
    const TIndexLabelSize& s = Stock();
    const int i = (K - 1) % PerSheet();
    const int row = i / s.fColumns, col = i % s.fColumns;
    const double x = s.fLeftMargin + col * (s.GetWidth() + s.fHorizSpace);
    const double y = s.fTopMargin + row * (s.GetHeight() + s.fVertSpace);
    return QRectF(x * PerInch, y * PerInch, s.GetWidth() * PerInch, s.GetHeight() * PerInch);
  }

  std::vector<TdCustomFrame*> TemplateBoxes() const {
    std::vector<TdCustomFrame*> out;
    TPqPage* t = Form->VirtualReport()->GetPages()->GetPage(0);
    for (int i = 0; i < t->Count(); ++i)
      if (auto* f = dynamic_cast<TdCustomFrame*>(t->GetObj(i)); f && f->LinkDB) out.push_back(f);
    return out;
  }

  // Opens the list through the data tab, answers Yes to linking it, unticks the heading row and
  // lays the address out on the label: name on top, the street below, the zip code at the bottom.
  void LinkAddressList(int Records) {
    const QString list = Dir.filePath(QStringLiteral("주소록.xlsx"));
    WriteAddressList(list, Records);
    Form->findChild<QTabWidget*>(QStringLiteral("pgSelect"))->setCurrentIndex(1);
    Files = {list};
    Answers = {IDYES};
    QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnOpenDB")), Qt::LeftButton);
    ASSERT_EQ(Surface->Document().SelRow.size(), size_t(Records + 1))
        << "every row holding data, the heading too";
    TSheetTableView* view = Form->FInspector->cxSpreadBook->ActiveView();
    QHeaderView* rows = view->verticalHeader();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      QPoint(rows->width() / 2, rows->sectionViewportPosition(0) + rows->sectionSize(0) / 2));
    ASSERT_EQ(Surface->Document().SelRow.size(), size_t(Records));
    ASSERT_EQ(Surface->Document().SelRow.front(), 1);
    const std::vector<TdCustomFrame*> boxes = TemplateBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    double x0 = 0, y0 = 0;
    LabelCellPosition(Form->drReport(), 0, 0, 0, 0, x0, y0);
    for (TdCustomFrame* f : boxes) {
      const TRect r = f->DBCol == 0   ? TRect(12, 10, 228, 40)
                      : f->DBCol == 1 ? TRect(12, 48, 228, 80)
                                      : TRect(12, 96, 120, 124);
      f->SetBounds(Round(x0) + r.Left, Round(y0) + r.Top, r.Width(), r.Height());
      f->IndexLeft = f->Left;
      f->IndexTop = f->Top;
      TFont font = *f->Font;
      font.SetSize(10);
      f->ChangeFont(font);
    }
    Form->tabPagesChange(0);
  }

  // A point of label (Row, Col) on the first sheet, in the surface widget's coordinates.
  QPoint InLabel(int Row, int Col, int X, int Y) const {
    double x = 0, y = 0;
    LabelCellPosition(Form->drReport(), Row, Col, 0, 0, x, y);
    const TPoint p = Surface->ClientToCanvas(TPoint(int(x) + X, int(y) + Y));
    return QPoint(p.X, p.Y);
  }
  // Draws a box over the given part of label 1 with the tool of the button.
  void DrawBox(const char* Tool, const QRect& Area) {
    QTest::mouseClick(Form->findChild<QToolButton*>(QString::fromLatin1(Tool)), Qt::LeftButton);
    const QPoint from = InLabel(0, 0, Area.left(), Area.top()),
                 to = InLabel(0, 0, Area.right(), Area.bottom());
    QTest::mousePress(Surface, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), Surface->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Surface, &move);
    QTest::mouseRelease(Surface, Qt::LeftButton, Qt::NoModifier, to);
  }
  // Draws a box with the numbering tool and answers the dialog.
  void DrawSerialBox(const QRect& Area, std::function<void(TfrmSerialSetup&)> Fill) {
    OnDialog = [Fill](QDialog& D) {
      auto* f = qobject_cast<TfrmSerialSetup*>(&D);
      if (!f) return int(mrCancel);
      f->show();
      Fill(*f);
      QTest::mouseClick(f->Button3, Qt::LeftButton);
      return f->result();
    };
    DrawBox("btnSerial", Area);
    OnDialog = nullptr;
  }

  // Prints every sheet through the print command into a PDF of the test queue.
  void PrintAll(const QString& Name) {
    Pdf = Dir.filePath(Name);
    Form->Action(TCommand::ActFile_Print)->trigger();
    PrintDevice().FileName.clear();
    ASSERT_TRUE(QFile::exists(Pdf));
  }

  // The data-linked texts of the shown sheet by record row.
  std::map<int, QStringList> ShownRecords() const {
    std::map<int, QStringList> out;
    TPqPage* page = Surface->Document().GetSelectedPage();
    for (int i = 0; i < page->Count(); ++i)
      if (auto* f = dynamic_cast<TdCustomFrame*>(page->GetObj(i)); f && f->LinkDB)
        out[f->DBRow] << f->FirstTextCell()->GetText();
    return out;
  }
};

} // namespace

// A hundred addresses fill four sheets and part of a fifth: the same rule as thousands, which the
// benchmarks print.
TEST_F(TMondayMorning, AnAddressListLinksPreviewsAndPrintsEachOnItsOwnLabel) {
  ASSERT_EQ(Stock().fColumns, 3);
  ASSERT_EQ(Stock().fRows, 7);
  const int records = 100;
  QElapsedTimer clock;
  clock.start();
  LinkAddressList(records);
  if (HasFatalFailure()) return;
  const qint64 linkMs = clock.elapsed();
  const int sheets = (records + PerSheet() - 1) / PerSheet();
  ASSERT_EQ(Surface->Document().GetPages()->Count(), sheets);
  const std::map<int, QStringList> first = ShownRecords();
  ASSERT_EQ(first.size(), size_t(std::min(records, PerSheet())));
  EXPECT_EQ(first.begin()->first, 1) << "label 1 holds the first record, not the heading";

  // The preview shows every sheet with its own records: the last sheet's last record is inked,
  // the label after it is left blank.
  const int last = records, lastIndex = (last - 1) % PerSheet();
  int previews = 0;
  OnDialog = [&](QDialog& D) {
    auto* preview = qobject_cast<TfrmPqReportPmmPreview*>(&D);
    if (!preview) return int(mrCancel);
    ++previews;
    preview->resize(1000, 800);
    preview->show();
    const auto status = [preview] { return preview->sbStatus->findChild<QLabel*>("lblPages")->text(); };
    EXPECT_EQ(status(), QStringLiteral("1/%1").arg(sheets));
    QImage sheet = preview->FMainPanels->GetItem(0)->Pic->ToImage();
    EXPECT_GT(Ink(sheet, LabelCell(1, 96).toRect()), 200) << "label 1 in the preview";
    QTest::mouseClick(preview->btnLast, Qt::LeftButton);
    EXPECT_EQ(status(), QStringLiteral("%1/%1").arg(sheets));
    sheet = preview->FMainPanels->GetItem(0)->Pic->ToImage();
    EXPECT_GT(Ink(sheet, LabelCell(last, 96).toRect()), 200) << "the last record in the preview";
    if (lastIndex + 1 < PerSheet()) {
      EXPECT_EQ(Ink(sheet, LabelCell(last + 1, 96).adjusted(4, 4, -4, -4).toRect()), 0);
    }
    return int(mrOk);
  };
  QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnPreview")), Qt::LeftButton);
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(Surface->Document().GetPageIndex(), 0) << "the sheet shown before comes back";

  if (!HaveProgram("pdftotext") || !HaveProgram("pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
  if (!QueueReady()) GTEST_SKIP() << TestQueueMissing();
  Pdf = Dir.filePath(QStringLiteral("addresses.pdf"));
  clock.restart();
  Form->Action(TCommand::ActFile_Print)->trigger();
  const qint64 printMs = clock.elapsed();
  PrintDevice().FileName.clear();
  ASSERT_EQ(PrinterSetups, 1);
  ASSERT_TRUE(QFile::exists(Pdf));
  std::cout << "[ timing ] " << records << " records: link " << linkMs << " ms, print " << sheets
            << " sheets " << printMs << " ms\n";
  EXPECT_TRUE(
      RunTool("pdfinfo", {Pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(sheets))));

  // Every record once, none twice, none missing.
  const QString all = RunTool("pdftotext", {Pdf, "-"});
  std::vector<int> seen;
  for (auto it = QRegularExpression(QStringLiteral("[가-힣]{3}(\\d{4})")).globalMatch(all); it.hasNext();)
    seen.push_back(it.next().captured(1).toInt());
  std::sort(seen.begin(), seen.end());
  std::vector<int> want(static_cast<size_t>(records));
  std::iota(want.begin(), want.end(), 1);
  EXPECT_EQ(seen, want);

  // Labels 1, the middle one and the last carry their row's name, street and zip code, in the
  // label the stock puts them.
  for (int k : {1, (records + 1) / 2, records}) {
    SCOPED_TRACE(k);
    const int page = (k - 1) / PerSheet() + 1;
    const std::vector<TWord> words = PdfWords(Pdf, page, page);
    const QRectF cell = LabelCell(k);
    const QStringList rec = Address(k);
    // A PDF reader takes each word of a line on its own, spaces being spaces.
    auto inCell = [&](const QString& Text) {
      for (const QString& part : Text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool found = false;
        for (const TWord& w : words)
          found =
              found || (w.Text == part && cell.contains(QPointF((w.X + w.Right) / 2, (w.Y + w.Bottom) / 2)));
        if (!found) return false;
      }
      return true;
    };
    EXPECT_TRUE(inCell(rec[0])) << rec[0].toStdString();
    EXPECT_TRUE(inCell(rec[1])) << rec[1].toStdString();
    EXPECT_TRUE(inCell(rec[2])) << rec[2].toStdString();
  }
}

TEST_F(TMondayMorning, TheLinkedDocumentSavedClosedAndOpenedAgainIsTheSame) {
  LinkAddressList(50);
  if (HasFatalFailure()) return;
  Surface->SetPageIndex(1);
  Form->tabPagesChange(1);
  struct TLinked {
    int Sheets = 0;
    std::vector<int> Rows;
    std::vector<int16_t> Cols;
    std::vector<std::tuple<int, int, int, int, int, int>> Boxes; // column, place, size, font size
    std::map<int, QStringList> Shown;
    QString Cell;
  };
  auto state = [this] {
    TLinked s;
    s.Sheets = Surface->Document().GetPages()->Count();
    s.Rows = Surface->Document().SelRow;
    s.Cols = Surface->Document().SelCol;
    for (TdCustomFrame* f : TemplateBoxes())
      s.Boxes.emplace_back(f->DBCol, f->Left, f->Top, f->Width, f->Height, f->Font->GetSize());
    std::sort(s.Boxes.begin(), s.Boxes.end());
    s.Shown = ShownRecords();
    if (TSheet* sheet = Form->FInspector->cxSpreadBook->ActiveSheet())
      if (const TCell* c = sheet->Find(37, 1)) s.Cell = c->Text;
    return s;
  };
  const TLinked before = state();
  ASSERT_EQ(before.Sheets, 3);
  ASSERT_EQ(before.Shown.size(), 21u);
  EXPECT_EQ(before.Shown.begin()->first, 22) << "sheet 2 starts at record 22";

  const QString path = Dir.filePath(QStringLiteral("월요일.tgw"));
  Files = {path};
  Form->Action(TCommand::ActFile_Save)->trigger();
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_FALSE(Surface->Document().Store->GetModified());
  Form->Action(TCommand::ActFile_CloseFile)->trigger();
  ASSERT_EQ(Surface->Document().GetPages()->Count(), 1);
  EXPECT_TRUE(ShownRecords().empty());

  Files = {path};
  Form->Action(TCommand::ActFile_Open)->trigger();
  EXPECT_EQ(Form->SaveFileName, path);
  Surface->SetPageIndex(1);
  Form->tabPagesChange(1);
  const TLinked after = state();
  EXPECT_EQ(after.Sheets, before.Sheets);
  EXPECT_EQ(after.Rows, before.Rows);
  EXPECT_EQ(after.Cols, before.Cols);
  EXPECT_EQ(after.Boxes, before.Boxes);
  EXPECT_EQ(after.Shown, before.Shown);
  EXPECT_EQ(after.Cell, QStringLiteral("서울특별시 종로구 세종대로 37"));
  EXPECT_FALSE(Surface->Document().Store->GetModified());

  // The stock comes back to the thousandth of a millimetre; from then on, saving and opening
  // again changes no byte.
  const TIndexLabelSize& stock = Stock();
  EXPECT_NEAR(stock.GetPageWidth(), 210 / 25.4, 1e-5);
  EXPECT_NEAR(stock.fLeftMargin, 7.2 / 25.4, 1e-5);
  EXPECT_NEAR(stock.GetWidth(), 63.5 / 25.4, 1e-5);
  const QString second = Dir.filePath(QStringLiteral("월요일2.tgw")),
                third = Dir.filePath(QStringLiteral("월요일3.tgw"));
  // Opening shows the first sheet whichever was shown when saving.
  Form->tabPagesChange(0);
  Files = {second};
  Form->Action(TCommand::ActFile_SaveAs)->trigger();
  Files = {second};
  Form->Action(TCommand::ActFile_Open)->trigger();
  Files = {third};
  Form->Action(TCommand::ActFile_SaveAs)->trigger();
  // The merge data travels inside as a workbook, stamped with the time it was written.
  const auto [firstDoc, firstBook] = SplitDocument(second);
  const auto [secondDoc, secondBook] = SplitDocument(third);
  ASSERT_FALSE(firstBook.isEmpty());
  EXPECT_TRUE(firstDoc == secondDoc);
  EXPECT_EQ(WorkbookText(firstBook), WorkbookText(secondBook));
}

// A person who saves a linked document twice without touching it, or opens it and saves it under
// another name, gets the same file: nothing in it (times, order, names) depends on when or how
// often it was saved.
TEST_F(TMondayMorning, AnUnchangedLinkedDocumentSavesToTheSameBytes) {
  LinkAddressList(30);
  if (HasFatalFailure()) return;
  const auto bytesOf = [](const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  QToolButton* save = Form->findChild<QToolButton*>(QStringLiteral("btnSave"));
  ASSERT_NE(save, nullptr);
  const QString path = Dir.filePath(QStringLiteral("발송.tgw"));
  Files = {path};
  QTest::mouseClick(save, Qt::LeftButton);
  const QByteArray first = bytesOf(path);
  ASSERT_FALSE(first.isEmpty());
  // Past the next whole second, where a time stamp of the save would show.
  QTest::qWait(1100);
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_TRUE(bytesOf(path) == first) << "saved twice in a row";

  Form->Action(TCommand::ActFile_CloseFile)->trigger();
  QTest::qWait(1100);
  Files = {path};
  Form->Action(TCommand::ActFile_Open)->trigger();
  ASSERT_EQ(Form->SaveFileName, path);
  const QString again = Dir.filePath(QStringLiteral("발송2.tgw"));
  Files = {again};
  Form->Action(TCommand::ActFile_SaveAs)->trigger();
  EXPECT_TRUE(bytesOf(again) == first) << "opened and saved under another name";
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_TRUE(bytesOf(again) == first) << "and saved once more";
}

TEST_F(TMondayMorning, NumbersAndBarcodesRunOverThreeSheetsAndReadBack) {
  if (!HaveProgram("pdftotext") || !HaveProgram("pdftoppm") || !HaveProgram("zbarimg"))
    GTEST_SKIP() << "poppler-utils or zbar-tools missing";
  if (!QueueReady()) GTEST_SKIP() << TestQueueMissing();
  const int labels = 3 * PerSheet();
  auto typeInto = [](QSpinBox* S, int Value) {
    S->setFocus();
    S->selectAll();
    QTest::keyClicks(S, QString::number(Value));
  };
  DrawSerialBox(QRect(10, 8, 150, 36), [&](TfrmSerialSetup& f) {
    QTest::keyClicks(f.txtNHead, QStringLiteral("No."));
    typeInto(f.spnNEnd, labels);
  });
  DrawSerialBox(QRect(10, 56, 220, 80), [&](TfrmSerialSetup& f) {
    f.pgSerial->setCurrentWidget(f.InputBarcode);
    typeInto(f.spnBStart, 1001);
    typeInto(f.spnBEnd, 1000 + labels);
    f.cbBType->setFocus();
    while (f.cbBType->currentIndex() < int(bcCode128B))
      QTest::keyClick(f.cbBType, Qt::Key_Down);
    while (f.cbBType->currentIndex() > int(bcCode128B))
      QTest::keyClick(f.cbBType, Qt::Key_Up);
  });
  ASSERT_EQ(Surface->Document().GetPages()->Count(), 3);
  PrintAll(QStringLiteral("numbers.pdf"));
  if (HasFatalFailure()) return;

  // Each number in its own label, in order over the sheets.
  const std::vector<TWord> words = PdfWords(Pdf, 1, 3);
  std::vector<int> misplaced, seen;
  for (const TWord& w : words) {
    if (!w.Text.startsWith(QLatin1String("No."))) continue;
    const int k = w.Text.mid(3).toInt();
    seen.push_back(k);
    const QPointF centre((w.X + w.Right) / 2, (w.Y + w.Bottom) / 2);
    if (w.Page != (k - 1) / PerSheet() + 1 || !LabelCell(k).contains(centre)) misplaced.push_back(k);
  }
  std::sort(seen.begin(), seen.end());
  std::vector<int> want(static_cast<size_t>(labels));
  std::iota(want.begin(), want.end(), 1);
  EXPECT_EQ(seen, want);
  EXPECT_TRUE(misplaced.empty()) << misplaced.size() << " numbers outside their label";

  // zbar reads every barcode of each sheet: that sheet's run and nothing else.
  RunTool(QStringLiteral("pdftoppm"), {"-r", "300", "-png", Pdf, Dir.filePath(QStringLiteral("sheet"))});
  const QStringList pictures =
      QDir(Dir.path()).entryList({QStringLiteral("sheet*.png")}, QDir::Files, QDir::Name);
  ASSERT_EQ(pictures.size(), 3);
  for (int sheet = 1; sheet <= 3; ++sheet) {
    SCOPED_TRACE(sheet);
    QStringList read = RunTool(QStringLiteral("zbarimg"), {"-q", "--raw", Dir.filePath(pictures[sheet - 1])})
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    read.sort();
    QStringList expected;
    for (int k = (sheet - 1) * PerSheet() + 1; k <= sheet * PerSheet(); ++k)
      expected << QString::number(1000 + k);
    EXPECT_EQ(read, expected);
  }
}

TEST_F(TMondayMorning, OneLabelRepeatedOverTheSheetTakesOneSizeChangeEverywhere) {
  if (!HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  if (!QueueReady()) GTEST_SKIP() << TestQueueMissing();
  // The return address, typed into a text box drawn in label 1.
  DrawBox("btnRTF", QRect(12, 12, 220, 40));
  TDiagramRTF* editor = Surface->InplaceRTFEditor();
  ASSERT_TRUE(editor && editor->isVisible());
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("TAGWELL Seoul 03187"));
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, InLabel(6, 2, 200, 130));
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, InLabel(0, 0, 40, 20));
  TPqPage* sheet = Surface->Document().GetSelectedPage();
  ASSERT_EQ(sheet->SelectedCount(), 1);

  // Copied to every label of the document.
  OnDialog = [](QDialog& D) {
    auto* f = qobject_cast<TApplyTextImageForm*>(&D);
    if (!f) return int(mrCancel);
    f->show();
    QTest::mouseClick(f->AllCaption, Qt::LeftButton);
    QTest::mouseClick(f->OkBtn, Qt::LeftButton);
    return f->result();
  };
  Answers = {IDYES, IDYES};
  QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnApply")), Qt::LeftButton);
  OnDialog = nullptr;
  std::vector<TdCustomFrame*> copies;
  for (int i = 0; i < sheet->Count(); ++i)
    if (auto* f = dynamic_cast<TdCustomFrame*>(sheet->GetObj(i))) copies.push_back(f);
  ASSERT_EQ(copies.size(), size_t(PerSheet()));

  // The options: a text changed on one copy goes to all of them.
  OnDialog = [](QDialog& D) {
    auto* f = qobject_cast<TEnvironForm*>(&D);
    if (!f) return int(mrCancel);
    f->show();
    auto* same = f->findChild<QCheckBox*>(QStringLiteral("cbSameText"));
    for (QWidget* w = same; w; w = w->parentWidget())
      if (f->Page->indexOf(w) >= 0) f->Page->setCurrentWidget(w);
    if (!same->isChecked()) QTest::mouseClick(same, Qt::LeftButton);
    QTest::mouseClick(f->btnOk, Qt::LeftButton);
    return f->result();
  };
  Form->findChild<QAction*>(QStringLiteral("mnuEnviron"))->trigger();
  OnDialog = nullptr;

  // One copy opened in label 9, its text selected and given 16 points in the size box. (Qt Test
  // sends a widget's double click without the press before it; a person's first press selects.)
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, InLabel(2, 2, 40, 20));
  QTest::mouseDClick(Surface, Qt::LeftButton, Qt::NoModifier, InLabel(2, 2, 40, 20));
  editor = Surface->InplaceRTFEditor();
  ASSERT_TRUE(editor && editor->isVisible());
  editor->selectAll();
  Form->cmbFS->setFocus();
  QTest::keyClick(Form->cmbFS->lineEdit(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Form->cmbFS->lineEdit(), QStringLiteral("16"));
  QTest::keyClick(Form->cmbFS->lineEdit(), Qt::Key_Return);
  // Leaving the editor asks whether the linked copies take the text: Yes.
  Answers = {IDYES};
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, InLabel(6, 2, 200, 130));
  EXPECT_FALSE(editor->isVisible());
  for (TdCustomFrame* f : copies)
    EXPECT_TRUE(f->FirstTextCell()->GetText().contains(QLatin1String("\\fs32")))
        << "label at " << f->Left << "," << f->Top;

  PrintAll(QStringLiteral("copies.pdf"));
  if (HasFatalFailure()) return;
  std::vector<const TWord*> found;
  const std::vector<TWord> words = PdfWords(Pdf, 1, 1);
  for (const TWord& w : words)
    if (w.Text.startsWith(QLatin1String("TAGWELL"))) found.push_back(&w);
  ASSERT_EQ(found.size(), size_t(PerSheet()));
  std::vector<int> cells;
  for (const TWord* w : found) {
    for (int k = 1; k <= PerSheet(); ++k)
      if (LabelCell(k).contains(QPointF(w->X, w->Y))) cells.push_back(k);
    // 16 points on paper in every label, not the size the text was typed in.
    EXPECT_NEAR(w->Bottom - w->Y, found.front()->Bottom - found.front()->Y, 0.5);
    EXPECT_GT(w->Bottom - w->Y, 14);
  }
  std::sort(cells.begin(), cells.end());
  std::vector<int> every(static_cast<size_t>(PerSheet()));
  std::iota(every.begin(), every.end(), 1);
  EXPECT_EQ(cells, every);
}

// A face and size chosen on the bar reach a text box's text: with the box selected, and inside
// its open editor, where the box then grows to hold the larger text. Read back from the paper.
TEST_F(TMondayMorning, TheFontChosenOnTheBarIsTheFontOnPaper) {
  if (!HaveProgram("pdftotext") || !HaveProgram("pdffonts")) GTEST_SKIP() << "poppler-utils missing";
  if (!QueueReady()) GTEST_SKIP() << TestQueueMissing();
  auto choose = [](QComboBox* Box, const QString& Text) {
    Box->setFocus();
    QTest::keyClick(Box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Box->lineEdit(), Text);
    QTest::keyClick(Box->lineEdit(), Qt::Key_Return);
  };
  auto* names = Form->findChild<QComboBox*>(QStringLiteral("cboFN"));
  ASSERT_NE(names, nullptr);
  const QPoint empty = InLabel(6, 2, 200, 130);

  // "Alpha" typed in the default font, then the box selected and given a face and 20 points.
  DrawBox("btnRTF", QRect(12, 12, 220, 40));
  TDiagramRTF* editor = Surface->InplaceRTFEditor();
  ASSERT_TRUE(editor && editor->isVisible());
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Alpha"));
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, empty);
  TPqPage* sheet = Surface->Document().GetSelectedPage();
  ASSERT_EQ(sheet->Count(), 1);
  auto* alpha = dynamic_cast<TdCustomFrame*>(sheet->GetObj(0));
  ASSERT_NE(alpha, nullptr);
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, InLabel(0, 0, 20, 20));
  ASSERT_EQ(sheet->SelectedCount(), 1);
  choose(names, QStringLiteral("Liberation Serif"));
  choose(Form->cmbFS, QStringLiteral("20"));
  const QString alphaText = alpha->FirstTextCell()->GetText();
  EXPECT_TRUE(alphaText.contains(QLatin1String("Liberation Serif"))) << alphaText.toStdString();
  EXPECT_TRUE(alphaText.contains(QLatin1String("\\fs40"))) << alphaText.toStdString();
  // The box holds its text, and the bar shows what the text has when the box is chosen again.
  const QSizeF natural = RichTextNaturalSize(alphaText);
  EXPECT_GE(alpha->Width, natural.width());
  EXPECT_GE(alpha->Height, int(natural.height()));
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, empty);
  names->setEditText(QStringLiteral("굴림"));
  Form->cmbFS->setEditText(QStringLiteral("10"));
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, InLabel(0, 0, 20, 20));
  EXPECT_EQ(names->currentText(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(Form->cmbFS->currentText(), QStringLiteral("20"));

  // "Omega" in a second box, made 28 points inside its open editor.
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, empty);
  DrawBox("btnRTF", QRect(12, 70, 120, 90));
  editor = Surface->InplaceRTFEditor();
  ASSERT_TRUE(editor && editor->isVisible());
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Omega"));
  editor->selectAll();
  choose(Form->cmbFS, QStringLiteral("28"));
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, empty);
  ASSERT_EQ(sheet->Count(), 2);
  auto* omega = dynamic_cast<TdCustomFrame*>(sheet->GetObj(1));
  ASSERT_NE(omega, nullptr);
  const QSizeF omegaSize = RichTextNaturalSize(omega->FirstTextCell()->GetText());
  EXPECT_GE(omega->Width, omegaSize.width());
  EXPECT_GE(omega->Height, int(omegaSize.height()));

  PrintAll(QStringLiteral("fonts.pdf"));
  if (HasFatalFailure()) return;
  EXPECT_TRUE(RunTool(QStringLiteral("pdffonts"), {Pdf}).contains(QLatin1String("LiberationSerif")));
  const TWord *a = nullptr, *o = nullptr;
  const std::vector<TWord> words = PdfWords(Pdf, 1, 1);
  for (const TWord& w : words) {
    if (w.Text == QLatin1String("Alpha")) a = &w;
    if (w.Text == QLatin1String("Omega")) o = &w;
  }
  ASSERT_TRUE(a && o);
  // Word boxes are the faces' line heights: a little over the size in points.
  EXPECT_GT(a->Bottom - a->Y, 20);
  EXPECT_LT(a->Bottom - a->Y, 20 * 1.4);
  EXPECT_GT(o->Bottom - o->Y, 28);
  EXPECT_LT(o->Bottom - o->Y, 28 * 1.4);
  // Each word stands inside its box on paper.
  const double x0 = LabelCell(1).left(), y0 = LabelCell(1).top();
  double lx = 0, ly = 0;
  LabelCellPosition(Form->drReport(), 0, 0, 0, 0, lx, ly);
  for (auto [word, box] : {std::pair{a, alpha}, {o, omega}}) {
    const double left = x0 + (box->Left - lx) * 72 / 96.0, top = y0 + (box->Top - ly) * 72 / 96.0;
    EXPECT_LE(word->Right, left + box->Width * 72 / 96.0 + 2) << word->Text.toStdString();
    EXPECT_LE(word->Bottom, top + box->Height * 72 / 96.0 + 2) << word->Text.toStdString();
  }
}

TEST_F(TMondayMorning, PicturesOfEveryMergedSheetCarryTheirOwnRecordsAndCutLines) {
  LinkAddressList(30);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Surface->Document().GetPages()->Count(), 2);
  Form->tabPagesChange(1);
  Filter = 3; // JPEG pictures
  Files = {Dir.filePath(QStringLiteral("sheets"))};
  Answers = {IDYES}; // with the cut lines
  Form->Action(TCommand::ActFile_SaveAs)->trigger();
  EXPECT_EQ(Surface->Document().GetPageIndex(), 1) << "the sheet shown before comes back";
  EXPECT_EQ(ShownRecords().size(), 9u);
  for (int sheet = 1; sheet <= 2; ++sheet) {
    SCOPED_TRACE(sheet);
    const QString base = Dir.filePath(QStringLiteral("sheets-%1번").arg(sheet));
    const QImage bmp(base + QStringLiteral(".bmp")), jpeg(base + QStringLiteral(".jpeg"));
    ASSERT_FALSE(bmp.isNull());
    ASSERT_FALSE(jpeg.isNull());
    EXPECT_EQ(jpeg.size(), bmp.size());
    // At 200 %: 192 pixels an inch.
    EXPECT_NEAR(bmp.width(), Stock().GetPageWidth() * 192, 2);
    const int firstLabel = (sheet - 1) * PerSheet() + 1;
    const int records = std::min(PerSheet(), 30 - (sheet - 1) * PerSheet());
    for (int k = firstLabel; k < firstLabel + PerSheet(); ++k) {
      const QRect inside = LabelCell(k, 192).adjusted(8, 8, -8, -8).toRect();
      if (k < firstLabel + records)
        EXPECT_GT(Ink(bmp, inside), 200) << "label " << k;
      else
        EXPECT_EQ(Ink(bmp, inside), 0) << "label " << k;
    }
    // The cut line around the sheet's last label, filled or not.
    const QRectF last = LabelCell(firstLabel + PerSheet() - 1, 192);
    EXPECT_GT(Ink(bmp, QRect(int(last.left()) - 3, int(last.center().y()), 7, 1)) +
                  Ink(bmp, QRect(int(last.center().x()), int(last.top()) - 3, 1, 7)),
              0);
  }
}
