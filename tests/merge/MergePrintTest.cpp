// A real merge end to end: a hundred records onto 3 x 7 stock, printed through the print job to a
// PDF file on the CUPS PDF queue, read back with poppler and zbar. Five sheets show the placement
// rule (full sheets, then a last sheet that ends in a half-filled row); the benchmarks print
// thousands.
#include "MergeFixtures.h"
#include "TestQueue.h"

#include "base/PqPrnDevice.h"
#include "document/DocumentServices.h"
#include "document/Render.h"
#include "document/Store.h"
#include "document/objects/Registry.h"
#include "document/pages/MergedLabels.h"
#include "merge/PrintJob.h"
#include "platform/Canvas.h"
#include "tests/document/BarcodeTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Prints sheets 1..Sheets of the merge through the print job into the file Pdf.
void PrintSheets(TMergeDocument& D, int Sheets, const QString& Pdf) {
  TPqPrintDevice& device = PrintDevice();
  PrintWholeSheetsInto(device, Pdf, false);
  D.Report.FPrintSetup.Pages.clear();
  for (int p = 1; p <= Sheets; ++p)
    D.Report.FPrintSetup.Pages.push_back(p);
  D.Report.FPrintSetup.Copies = 1;
  TPqReportPrintJob job(D.Report, device);
  D.Engine.Print(job, false);
  device.FileName.clear();
}

// Sheet of Pdf at 300 dpi in grey. Printers do not anti-alias, and zbar misses codes with soft
// edges on a whole page, so the whole-page reads are rasterized as a printer does.
QImage Rasterize(const QString& Pdf, int Sheet, bool AntiAliased, const QString& Dir) {
  const QString stem = QDir(Dir).filePath(QStringLiteral("r%1%2").arg(Sheet).arg(AntiAliased ? "a" : "h"));
  QStringList args{"-r", "300", "-f", QString::number(Sheet), "-l", QString::number(Sheet), "-gray", "-png"};
  if (!AntiAliased)
    args << "-aaVector"
         << "no";
  RunTool("pdftoppm", args << Pdf << stem);
  const QStringList made = QDir(Dir).entryList({QFileInfo(stem).fileName() + "-*.png"});
  return made.isEmpty() ? QImage() : QImage(QDir(Dir).filePath(made.first()));
}

// Label K (from 0) of a 3 x 7 sheet rasterized at 300 dpi, on a white margin of its own.
QImage CutLabel(const QImage& Sheet, int K) {
  const auto ls = Stock3x7();
  const QRect cell(Round(300 * ls->CellLeft(K % 3)), Round(300 * ls->CellTop(K / 3)), 750, 450);
  QImage label(cell.width() + 120, cell.height() + 120, QImage::Format_Grayscale8);
  label.fill(Qt::white);
  QPainter p(&label);
  p.drawImage(QPoint(60, 60), Sheet.copy(cell));
  return label;
}

QSet<QString> Zbar(const QImage& Image, const QString& Dir) {
  const QString png = QDir(Dir).filePath(QStringLiteral("zbar.png"));
  Image.save(png);
  QProcess zbar;
  zbar.start("zbarimg", {"-q", "--raw", png});
  zbar.waitForFinished(120000);
  QSet<QString> decoded;
  for (const QString& s : QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    decoded.insert(s.trimmed());
  return decoded;
}

// The lines of `pdfimages -list` after its heading: one per picture in the file.
QStringList PdfImages(const QString& Pdf) {
  return RunTool("pdfimages", {"-list", Pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
}

// A box kind that notes, while it paints, whether its document would record an edit then.
class TWatchedBox : public TdCustomFrame {
  TW_DCONTROL_CLASS(TSquare)
public:
  explicit TWatchedBox(TPqPage* AOwner) : TdCustomFrame(AOwner) {}
  struct TSeen {
    bool Stopped, Loading;
  };
  static inline std::vector<TSeen> Seen;
  // Set while a box of this kind paints.
  static inline bool Painting = false;
  void Draw(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) override {
    Painting = true;
    TdCustomFrame::Draw(Canvas, R, Context);
    Painting = false;
  }
  void PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) override {
    if (TDocumentServices* d = GetDocument()) Seen.push_back({d->Store->StopStore, d->Store->IsLoadSave});
    TdCustomFrame::PaintBody(Canvas, R, Context);
  }
};

// Merge data that counts the cells read of it, and those read while a watched box paints.
class TCountingData : public TPlainDataWindow {
public:
  explicit TCountingData(TMergeSource& Source) : TPlainDataWindow(&Source) {}
  mutable int Read = 0, ReadInPaint = 0;
  bool HasActiveSheet() const override { return Count(), TPlainDataWindow::HasActiveSheet(); }
  bool GetCell(int Row, int Column, TMergeCell& Cell) const override {
    return Count(), TPlainDataWindow::GetCell(Row, Column, Cell);
  }

private:
  void Count() const {
    ++Read;
    ReadInPaint += TWatchedBox::Painting ? 1 : 0;
  }
};

// A window that counts what is asked of it while Counting is set.
class TCountingWindow : public TFakeMainForm {
public:
  bool Counting = false;
  mutable int Asked = 0;
  TStrings& lstLabelInfo() override { return Count(), TFakeMainForm::lstLabelInfo(); }
  TDataWindowLink& DataWindow() const override { return Count(), TFakeMainForm::DataWindow(); }
  TImage& imgLabel() override { return Count(), TFakeMainForm::imgLabel(); }
  TImage& imgL(int Number) override { return Count(), TFakeMainForm::imgL(Number); }
  bool GetChecked(TMainControl C) const override { return Count(), TFakeMainForm::GetChecked(C); }
  bool GetEnabled(TMainControl C) const override { return Count(), TFakeMainForm::GetEnabled(C); }
  bool GetVisible(TMainControl C) const override { return Count(), TFakeMainForm::GetVisible(C); }

private:
  void Count() const { Asked += Counting ? 1 : 0; }
};

} // namespace

TEST(MergePrint, EveryRecordPrintsOnItsOwnLabel) {
  if (!HaveProgram("pdftotext") || !HaveProgram("pdftoppm") || !HaveProgram("pdfinfo") ||
      !HaveProgram("pdfimages") || !HaveProgram("zbarimg"))
    GTEST_SKIP() << "poppler-utils or zbar-tools missing";
  if (!PointAtTestQueueOnA4()) GTEST_SKIP() << TestQueueMissing();

  const int records = 100, sheets = 5;
  TMergeDocument d(Stock3x7());
  FillMergeFixture(d.Sheet, records);
  MergeFixtureOnto(d.Engine);
  ASSERT_EQ(d.Report.GetPages()->Count(), sheets);
  ASSERT_EQ(FramesOf(d.TemplatePage()).size(), 5u) << "name, address, zip, Code 39 and QR boxes";

  QTemporaryDir dir;
  const QString pdf = dir.filePath("merge.pdf");
  PrintSheets(d, sheets, pdf);
  EXPECT_EQ(d.Report.GetPageIndex(), 0) << "the sheet shown before comes back";

  const QString info = RunTool("pdfinfo", {pdf});
  ASSERT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(sheets))))
      << info.toStdString();
  // The QR codes are vector modules: a picture would be resampled and stored lossy.
  EXPECT_EQ(PdfImages(pdf), QStringList());

  for (int sheet : {1, 2, 3, sheets}) {
    SCOPED_TRACE(sheet);
    const int first = (sheet - 1) * 21 + 1, last = std::min(sheet * 21, records);
    const QStringList lines = RunTool("pdftotext", {"-layout", "-f", QString::number(sheet), "-l",
                                                    QString::number(sheet), pdf, "-"})
                                  .split('\n');
    // Each row of labels: the three records of the row side by side, left to right.
    for (int rowFirst = first; rowFirst <= last; rowFirst += 3) {
      for (int field : {0, 1}) {
        const QString lead = MergeRecord(rowFirst)[field];
        auto line =
            std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(lead); });
        ASSERT_NE(line, lines.end()) << lead.toStdString();
        int at = 0;
        for (int r = rowFirst; r <= std::min(rowFirst + 2, last); ++r) {
          const int found = line->indexOf(MergeRecord(r)[field], at);
          EXPECT_GE(found, at) << "record " << r << " field " << field << " in: " << line->toStdString();
          at = std::max(found, at) + 1;
        }
      }
      // The zip code keeps its leading zeros.
      const QString zip = MergeRecord(rowFirst)[2];
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
        return QString(l).remove(' ').contains(zip);
      })) << zip.toStdString();
    }
    // Every barcode of the sheet decodes to its own record's values, and nothing else is there.
    const QImage page = Rasterize(pdf, sheet, false, dir.path());
    ASSERT_FALSE(page.isNull());
    QSet<QString> expected;
    for (int r = first; r <= last; ++r)
      expected << MergeRecord(r)[3] << MergeRecord(r)[4];
    EXPECT_EQ(Zbar(page, dir.path()), expected);
  }
  // With anti-aliased edges, as a viewer shows the page, each label on its own still reads.
  const QImage soft = Rasterize(pdf, 1, true, dir.path());
  ASSERT_FALSE(soft.isNull());
  for (int k = 0; k < 21; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Zbar(CutLabel(soft, k), dir.path()),
              (QSet<QString>{MergeRecord(k + 1)[3], MergeRecord(k + 1)[4]}));
  }
}

// Data Matrix, PDF417 and Aztec boxes of a merge print as vector modules too, and read back.
TEST(MergePrint, OtherTwoDimensionalCodesPrintAsVectors) {
  if (!HaveProgram("pdftoppm") || !HaveProgram("pdfimages")) GTEST_SKIP() << "poppler-utils missing";
  if (!PointAtTestQueueOnA4()) GTEST_SKIP() << TestQueueMissing();
  for (TBarCodeType type : {bcCodeDataMatrix, bcCodePDF417, bcCodeAztec_Code}) {
    SCOPED_TRACE(int(type));
    TMergeDocument d(Stock3x7());
    FillMergeFixture(d.Sheet, 3);
    MergeFixtureOnto(d.Engine);
    double x0 = 0, y0 = 0;
    LabelCellPosition(d.Main.Job.Shown(), 0, 0, 0, 0, x0, y0);
    auto place = [&](TdCustomFrame* F, const TRect& R) {
      F->SetBounds(Round(x0) + R.Left, Round(y0) + R.Top, R.Width(), R.Height());
      F->IndexLeft = F->Left;
      F->IndexTop = F->Top;
    };
    for (TdCustomFrame* f : FramesOf(d.TemplatePage())) {
      if (f->DBCol == 4) f->Barcode->SetBarCodeType(type);
      // PDF417 is wide: it takes the Code 39's place along the bottom, the Code 39 the corner.
      if (type == bcCodePDF417 && f->DBCol == 4) place(f, TRect(8, 80, 232, 136));
      if (type == bcCodePDF417 && f->DBCol == 3) place(f, TRect(168, 6, 236, 70));
    }
    d.Engine.PagesChange(0);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("merge.pdf");
    PrintSheets(d, 1, pdf);
    EXPECT_EQ(PdfImages(pdf), QStringList());
    const QImage page = Rasterize(pdf, 1, false, dir.path());
    ASSERT_FALSE(page.isNull());
    for (int k = 0; k < 3; ++k) {
      const QImage label = CutLabel(page, k);
      const QString text = MergeRecord(k + 1)[4];
      if (type == bcCodeDataMatrix) {
        if (HaveProgram("dmtxread")) {
          EXPECT_EQ(DmtxDecode(label), text);
        }
      } else {
        bool ok = false;
        const QString got = ZxingDecode(label, ok);
        // zxing reads the label's Code 39 as well.
        if (ok) {
          EXPECT_TRUE(got.split('\n').contains(text)) << got.toStdString();
        }
      }
    }
  }
}

// Output draws each sheet's records without building boxes for them: the picture of every sheet
// is the one its copies gave, the shown sheet keeps its own copies, and the other sheets and the
// undo store stay as they were.
TEST(MergePrint, SheetsDrawTheirRecordsAsTheirCopiesWould) {
  TMergeDocument d(Stock3x7());
  FillMergeFixture(d.Sheet, 30);
  MergeFixtureOnto(d.Engine);
  ASSERT_EQ(d.Report.GetPages()->Count(), 2) << "21 records on the first sheet, 9 on the second";
  auto picture = [&](int Sheet, TMergedLabels* Merge) {
    std::vector<std::unique_ptr<TMetafile>> metas;
    d.Report.SaveToMetaFiles(metas, {1, 2}, true, false, int16_t(Sheet), 100, Merge);
    return metas.size() == 1 ? metas[0]->ToImage() : QImage();
  };
  auto sameAsCopies = [&](size_t Labels) {
    std::vector<QImage> built;
    for (int sheet : {1, 0}) {
      d.Engine.PagesChange(sheet);
      built.insert(built.begin(), picture(sheet, nullptr));
      ASSERT_FALSE(built.front().isNull());
    }
    const std::vector<TdCustomFrame*> shown = FramesOf(d.Page(0));
    ASSERT_EQ(shown.size(), Labels * 5);
    const int entries = d.Report.Store->EntryCount();

    TMergedLabels records(d.Report, d.Engine.Template());
    for (int sheet : {0, 1}) {
      SCOPED_TRACE(sheet);
      const QImage drawn = picture(sheet, &records);
      EXPECT_EQ(drawn, built[sheet]);
    }
    EXPECT_EQ(FramesOf(d.Page(0)), shown);
    EXPECT_EQ(d.Page(1).Count(), 0);
    EXPECT_EQ(d.Report.GetPageIndex(), 0);
    EXPECT_EQ(d.Report.Store->EntryCount(), entries);
  };
  sameAsCopies(21);
  // From the fifth label on, with the rows ticked in reverse and the first five left out: the
  // first sheet starts with empty labels, and each label still takes its own row.
  std::vector<int> rows;
  for (int r = 30; r >= 6; --r)
    rows.push_back(r);
  d.Sheet.TickRows(rows);
  d.Engine.SetFromLabel(5);
  SCOPED_TRACE("from label 5");
  sameAsCopies(17);
}

// A paint of the records is a picture and nothing more: while the stand-ins draw, the printed
// document would record any edit as usual, and afterwards its undo store, its modified mark and
// its switches are as they were. The window is asked nothing during the paint: the honorific
// titles reach the names through what the paint is handed, and without them no title is drawn.
TEST(MergedPaint, ChangesNothingAndAsksTheWindowNothing) {
  RegisterClass(ClassOf<TWatchedBox>());
  if (GetClass(QStringLiteral("TSquare")) != ClassOf<TWatchedBox>())
    GTEST_SKIP() << "another box kind took the name first in this process (run the suite alone)";
  TMergeDocument d(Stock3x7(), false);
  FillMergeFixture(d.Sheet, 30);
  d.Engine.SetHonorCol(1);
  d.Engine.SetHonorTitle(QStringLiteral("귀하"));
  MergeFixtureOnto(d.Engine);
  ASSERT_EQ(d.Report.GetPages()->Count(), 2);
  ASSERT_EQ(d.Page(1).Count(), 0) << "the second sheet's labels are drawn by the stand-ins alone";
  // The ticked rows and their titles, as the data window's row selection leaves them.
  TCountingWindow window;
  window.Data = &d.Data;
  d.Report.SelRow.clear();
  for (int r = 1; r <= 30; ++r) {
    d.Report.SelRow.push_back(r);
    d.Report.MergeSource().HonorTitles().Add(QStringLiteral("귀하"));
  }
  d.Report.SetFormLink(&window);
  TPqStore& store = *d.Report.Store;
  store.SetModified(false);
  const int entries = store.EntryCount();
  const bool stopped = store.StopStore, loading = store.IsLoadSave;

  TMergedLabels records(d.Report, d.Engine.Template());
  TPqPage& sheet = d.Page(1);
  auto paint = [&](const TRenderContext::TWindow& Window) {
    TRenderContext c = TRenderContext::Picture(rtExport, 100, d.Report.DesignPixelsPerInch(), false, false);
    c.Window = Window;
    QImage image(sheet.GetPanelPixelsH(), sheet.GetPanelPixelsV(), QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    window.Counting = true;
    sheet.Render(canvas, c, &records);
    window.Counting = false;
    canvas.ReleaseHandle();
    return image;
  };
  TWatchedBox::Seen.clear();
  const QImage titled = paint(TRenderContext::TWindow::Of(window));
  EXPECT_EQ(window.Asked, 0);
  ASSERT_EQ(TWatchedBox::Seen.size(), 9u * 5u) << "nine labels of five boxes";
  for (const TWatchedBox::TSeen& s : TWatchedBox::Seen) {
    EXPECT_EQ(s.Stopped, stopped);
    EXPECT_EQ(s.Loading, loading);
  }
  EXPECT_NE(paint({}), titled);
  EXPECT_EQ(window.Asked, 0);
  EXPECT_EQ(store.EntryCount(), entries);
  EXPECT_FALSE(store.GetModified());
  EXPECT_EQ(store.StopStore, stopped);
  EXPECT_EQ(store.IsLoadSave, loading);
  EXPECT_EQ(sheet.Count(), 0);

  // The shown sheet drawn on its own: its data-linked copies show their own rows, which the page
  // looks up in the data it is handed before any box paints.
  TCountingData data(d.Sheet);
  window.Data = &data;
  TPqPage& shown = d.Page(0);
  TRenderContext c = TRenderContext::Picture(rtExport, 100, d.Report.DesignPixelsPerInch(), false, false);
  c.Window = TRenderContext::TWindow::Of(d.Report);
  QImage image(shown.GetPanelPixelsH(), shown.GetPanelPixelsV(), QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas(&image);
  TWatchedBox::Seen.clear();
  window.Counting = true;
  shown.Render(canvas, c);
  window.Counting = false;
  canvas.ReleaseHandle();
  EXPECT_EQ(TWatchedBox::Seen.size(), 21u * 5u);
  EXPECT_GT(data.Read, 0);
  EXPECT_EQ(data.ReadInPaint, 0);
  EXPECT_EQ(window.Asked, 0);
  window.Data = &d.Data;
  d.Report.SetFormLink(&d.Main);
}
