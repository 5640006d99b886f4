// The surface shows the page that printing and export draw: the screen grab at 100 % matches the
// exported picture, and the barcode on it decodes at every zoom.
#include "SurfaceFixtures.h"
#include "TestSupport.h"

#include "document/Render.h"
#include "document/frames/LineKinds.h"
#include "platform/Canvas.h"
#include "surface/SurfaceUtils.h"

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Code 128 set C: a short symbol whose modules stay two pixels wide at 50 %.
const QString kBarcodeText = QStringLiteral("77");

// A 3 x 7 sheet: a framed Korean text in every label, a barcode in the second label of the
// fourth row, and a line across the sheet.
class SheetSurface : public ::testing::Test {
protected:
  TTempProgramFolder Folder;
  TFakeSurfaceMain Main;
  TTestSurface Report;
  TPqPage* Page = nullptr;

  void SetUp() override {
    RegisterClass(ClassOf<TdCustomFrame>());
    Main.Serve(Report);
    Report.Document().Store->StopStore = true;
    Page = Report.Document().GetPages()->Add(QStringLiteral("Page1"));
    Report.Document().SetPageIndexField(0);
    auto stock = SheetStock();
    Page->SetLabelSize(stock);
    for (int row = 0; row < stock->fRows; ++row)
      for (int col = 0; col < stock->fColumns; ++col) {
        const int x = Round(96 * stock->CellLeft(col)) + 12, y = Round(96 * stock->CellTop(row)) + 10;
        auto* f = new TdCustomFrame(Page);
        f->SetDiagram(Page);
        if (row == 3 && col == 1) {
          f->SetBounds(x - 6, y, 220, 100);
          f->Frame->SetVisible(false);
          f->Barcode->SetVisible(true);
          f->Barcode->SetBarCodeType(bcCode128C);
          f->Barcode->SetHumanReadable(poNone);
          f->Barcode->SetText(kBarcodeText);
        } else {
          f->SetBounds(x, y, 200, 60);
          f->Frame->SetVisible(true);
          f->FirstTextCell()->SetText(QStringLiteral("홍길동 귀하 %1-%2").arg(row + 1).arg(col + 1));
        }
      }
    auto* line = new TBeeLine(Page);
    line->SetDiagram(Page);
    line->ShiftHandles(300, 400);
    Report.Document().Store->StopStore = false;
    ShowAt(100);
  }

  void ShowAt(int Zoom) {
    Report.SetViewScale(Zoom);
    Report.resize(Page->GetPanelPixelsH(), Page->GetPanelPixelsV());
    Report.show();
  }
  QImage Grab() { return Report.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

QStringList Zbar(const QImage& Image) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("grab.png"));
  Image.save(file);
  QProcess p;
  p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Share of pixels whose colour differs by more than a small amount in any channel.
double DifferentShare(const QImage& A, const QImage& B) {
  if (A.size() != B.size()) return 1;
  qint64 different = 0;
  for (int y = 0; y < A.height(); ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(A.constScanLine(y));
    const QRgb* b = reinterpret_cast<const QRgb*>(B.constScanLine(y));
    for (int x = 0; x < A.width(); ++x)
      if (std::abs(qRed(a[x]) - qRed(b[x])) > 48 || std::abs(qGreen(a[x]) - qGreen(b[x])) > 48 ||
          std::abs(qBlue(a[x]) - qBlue(b[x])) > 48)
        ++different;
  }
  return double(different) / (qint64(A.width()) * A.height());
}

} // namespace

TEST_F(SheetSurface, TheBarcodeDecodesFromTheScreenAtEveryZoom) {
  if (!HaveProgram("zbarimg")) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  for (int zoom : {50, 100, 200}) {
    ShowAt(zoom);
    const QImage grab = Grab();
    EXPECT_EQ(grab.size(), QSize(Page->GetPanelPixelsH(), Page->GetPanelPixelsV()));
    if (qEnvironmentVariableIsSet("TW_SURFACE_SHOTS"))
      grab.save(QStringLiteral("/tmp/surface-%1.png").arg(zoom));
    EXPECT_EQ(Zbar(grab), QStringList{kBarcodeText}) << zoom << " %";
  }
}

TEST_F(SheetSurface, TheScreenAt100PercentIsThePageTheExportDraws) {
  // The picture export of the page with its cut lines, drawn as the export draws it.
  TBitmap exported(Page->GetPanelPixelsH(), Page->GetPanelPixelsV());
  exported.MutableImage().fill(Qt::white);
  Page->Render(exported.Canvas(),
               TRenderContext::Picture(rtExport, 100, Report.Document().DesignPixelsPerInch(), true, false));
  const QImage picture = exported.Image().convertToFormat(QImage::Format_RGB32);
  const QImage grab = Grab();
  if (qEnvironmentVariableIsSet("TW_SURFACE_SHOTS")) picture.save(QStringLiteral("/tmp/surface-export.png"));
  ASSERT_EQ(grab.size(), picture.size());
  EXPECT_LT(DifferentShare(grab, picture), 0.002);
}

// A surface that gets smaller (an opened sheet a pixel shorter, a zoom step out) keeps its buffer's
// memory, lines and all: nothing of the larger picture may show through, whatever the new width.
TEST_F(SheetSurface, AfterShrinkingTheScreenIsTheExportAtTheNewSize) {
  auto exported = [&](int Zoom) {
    TBitmap page(Page->GetPanelPixelsH(), Page->GetPanelPixelsV());
    page.MutableImage().fill(Qt::white);
    Page->Render(page.Canvas(), TRenderContext::Picture(
                                    rtExport, Zoom, Report.Document().DesignPixelsPerInch(), true, false));
    return page.Image().convertToFormat(QImage::Format_RGB32);
  };
  Grab();
  const uchar* memory = Report.BackBuffer().constBits();
  struct TStep {
    int Zoom, Shorter;
  };
  for (const TStep step : {TStep{100, 1}, TStep{90, 0}, TStep{75, 0}}) {
    SCOPED_TRACE(step.Zoom);
    ShowAt(step.Zoom);
    Report.resize(Report.width(), Report.height() - step.Shorter);
    const QImage grab = Grab();
    const QImage picture = exported(step.Zoom).copy(0, 0, Report.width(), Report.height());
    ASSERT_EQ(grab.size(), picture.size());
    EXPECT_LT(DifferentShare(grab, picture), 0.002);
    EXPECT_EQ(Report.BackBuffer().constBits(), memory);
  }
  // Half the size or less is a buffer of its own; growing again is one too.
  for (int zoom : {50, 100}) {
    SCOPED_TRACE(zoom);
    ShowAt(zoom);
    const QImage grab = Grab();
    EXPECT_LT(DifferentShare(grab, exported(zoom)), 0.002);
    EXPECT_EQ(Report.BackBuffer().size(), Report.size());
  }
}

TEST_F(SheetSurface, MovingAnObjectRendersOnlyWhereItWasAndWhereItGoes) {
  auto* f = static_cast<TdCustomFrame*>(Page->GetObj(16)); // sixth row, second label
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Report));
  for (const TPoint scroll : {TPoint(0, 0), TPoint(20, 300)}) {
    SCOPED_TRACE(scroll.Y);
    Report.Document().ScrollPos = scroll;
    Report.Invalidate();
    QApplication::processEvents();
    const TRect before = Report.ClientToCanvas(f->GetBoundsRect());
    f->SetBounds(f->Left + 30, f->Top + 5, f->Width, f->Height);
    const TRect after = Report.ClientToCanvas(f->GetBoundsRect());
    Report.InvalidateRect(TRect(before.Left - 6, before.Top - 6, before.Right + 6, before.Bottom + 6), false);
    Report.InvalidateRect(TRect(after.Left - 6, after.Top - 6, after.Right + 6, after.Bottom + 6), false);
    QApplication::processEvents();
    const qint64 full = qint64(Report.width()) * Report.height();
    EXPECT_GT(Report.LastPaintedArea(), 0);
    EXPECT_LT(Report.LastPaintedArea(), full / 20);
    // What was rendered in part equals a fresh render of the whole.
    const QImage partial = Grab();
    Report.Invalidate();
    EXPECT_EQ(DifferentShare(partial, Grab()), 0);
  }
}

TEST_F(SheetSurface, WithoutAPageTheSurfaceShowsItsEmptyFrame) {
  TTestSurface empty;
  empty.resize(120, 80);
  empty.Document().PageInfo->SetColor(clYellow);
  empty.show();
  const QImage grab = empty.grab().toImage();
  EXPECT_EQ(QColor(grab.pixel(0, 0)), QColor(Qt::black));
  EXPECT_EQ(QColor(grab.pixel(60, 40)), QColor(Qt::yellow));
}

TEST_F(SheetSurface, FeedbackOnTheBackBufferReachesTheScreenWithoutARender) {
  const QImage plain = Grab();
  const TRect band(40, 40, 300, 200);
  DrawXorFocusRect(Report.BufferCanvas(), band);
  Report.FlushBuffer(band);
  const QImage marked = Grab();
  EXPECT_GT(DifferentShare(marked, plain), 0);
  EXPECT_EQ(Report.LastPaintedArea(), 0); // shown from the buffer, not rendered again
  DrawXorFocusRect(Report.BufferCanvas(), band);
  Report.FlushBuffer(band);
  EXPECT_EQ(DifferentShare(Grab(), plain), 0);
}

namespace {

// What the widget's paint puts on a target of the given pixel format, as opaque colours.
QImage PaintedOn(TPqReportPmm& Report, QImage::Format Format) {
  QImage target(Report.size(), Format);
  target.fill(Qt::red);
  Report.render(&target);
  return target.convertToFormat(QImage::Format_RGB32);
}

// The back buffer's colour bytes, whatever its alpha says.
QImage BackBufferColours(TPqReportPmm& Report) {
  const QImage& buffer = Report.BackBuffer();
  return QImage(buffer.constBits(), buffer.width(), buffer.height(), buffer.bytesPerLine(),
                QImage::Format_RGB32)
      .copy();
}

} // namespace

TEST_F(SheetSurface, ThePaintCopiesTheBackBufferAsItIs) {
  Page->GetObj(4)->SetSelected(true);
  for (int zoom : {100, 150}) {
    SCOPED_TRACE(zoom);
    ShowAt(zoom);
    Report.Invalidate();
    Grab();
    // Inverting feedback is part of what must reach the window as drawn.
    DrawXorFocusRect(Report.BufferCanvas(), TRect(40, 40, 300, 200));
    Report.FlushBuffer(TRect(40, 40, 300, 200));
    Report.BufferCanvas().ReleaseHandle();
    const QImage buffer = BackBufferColours(Report);
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
      EXPECT_EQ(PaintedOn(Report, format), buffer) << format;
  }
}

namespace {

// What the window shows: its part of the top-level window's backing store.
QImage Shown(QWidget& Widget) {
  QPaintDevice* device = Widget.backingStore() ? Widget.backingStore()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return {};
  return static_cast<QImage*>(device)
      ->copy(QRect(Widget.mapTo(Widget.window(), QPoint(0, 0)), Widget.size()))
      .convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Without feedback the page goes straight to the window; the buffer, asked for afterwards, must hold
// the same picture, after a full repaint and after a repaint of the places an object left and took.
TEST_F(SheetSurface, TheWindowAndTheBufferShowTheSamePage) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Report));
  Page->GetObj(4)->SetSelected(true);
  auto* moved = static_cast<TdCustomFrame*>(Page->GetObj(16));
  struct TView {
    int Zoom;
    TPoint Scroll;
  };
  for (const TView view : {TView{100, TPoint(0, 0)}, TView{150, TPoint(20, 300)}}) {
    SCOPED_TRACE(view.Zoom);
    ShowAt(view.Zoom);
    Report.Document().ScrollPos = view.Scroll;
    Report.Invalidate();
    Report.repaint();
    const QImage full = Shown(Report);
    ASSERT_EQ(full.size(), Report.size());
    EXPECT_EQ(full, BackBufferColours(Report));

    Report.Invalidate();
    Report.repaint();
    const TRect before = Report.ClientToCanvas(moved->GetBoundsRect());
    moved->SetBounds(moved->Left + 30, moved->Top + 5, moved->Width, moved->Height);
    const TRect after = Report.ClientToCanvas(moved->GetBoundsRect());
    Report.InvalidateRect(TRect(before.Left - 6, before.Top - 6, before.Right + 6, before.Bottom + 6), false);
    Report.InvalidateRect(TRect(after.Left - 6, after.Top - 6, after.Right + 6, after.Bottom + 6), false);
    QApplication::processEvents();
    EXPECT_LT(Report.LastPaintedArea(), qint64(Report.width()) * Report.height() / 10);
    const QImage partial = Shown(Report);
    Report.Invalidate();
    Report.repaint();
    EXPECT_EQ(partial, Shown(Report));
    EXPECT_EQ(partial, BackBufferColours(Report));
  }
}

// After a paste, which repaints where the selection's handles were and where the pasted objects
// go, the window shows what a full repaint shows.
TEST_F(SheetSurface, AfterAPasteTheWindowShowsWhatAFullRepaintShows) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Report));
  Report.UnselectAll();
  Page->GetObj(0)->SetSelected(true);
  Page->GetObj(1)->SetSelected(true);
  ASSERT_TRUE(Report.CopyDataToClipboard(false));
  for (const TPoint scroll : {TPoint(0, 0), TPoint(20, 30)}) {
    SCOPED_TRACE(scroll.Y);
    // Another selection, whose handles must go.
    Report.UnselectAll();
    Page->GetObj(10)->SetSelected(true);
    Report.Document().ScrollPos = scroll;
    Report.Invalidate();
    Report.repaint();
    const int before = Page->Count();
    ASSERT_TRUE(Report.PasteFromClipboard(false, QString()));
    ASSERT_EQ(Page->Count(), before + 2);
    ASSERT_EQ(Page->SelectedCount(), 2);
    QApplication::processEvents();
    const QImage partial = Shown(Report);
    Report.Invalidate();
    Report.repaint();
    EXPECT_EQ(partial, Shown(Report));
  }
}

// Feedback that starts after a paint straight to the window inverts what the window shows, not
// what the buffer held from an earlier paint, and drawn twice it leaves the window as it was.
TEST_F(SheetSurface, FeedbackAfterAPaintStraightToTheWindowInvertsWhatIsShown) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Report));
  Report.BackBuffer(); // the buffer holds the page unscrolled
  Report.Document().ScrollPos = TPoint(20, 300);
  Report.Invalidate();
  Report.repaint();
  const QImage plain = Shown(Report);
  const TRect band(40, 40, 300, 200);
  DrawXorFocusRect(Report.BufferCanvas(), band);
  Report.FlushBuffer(band);
  QApplication::processEvents();
  const QImage marked = Shown(Report);
  ASSERT_EQ(marked.size(), plain.size());
  long inside = 0, outside = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x)
      if (marked.pixel(x, y) != plain.pixel(x, y)) {
        const bool onOutline =
            x >= band.Left && x < band.Right && y >= band.Top && y < band.Bottom &&
            (x <= band.Left + 1 || x >= band.Right - 2 || y <= band.Top + 1 || y >= band.Bottom - 2);
        ++(onOutline ? inside : outside);
      }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  DrawXorFocusRect(Report.BufferCanvas(), band);
  Report.FlushBuffer(band);
  QApplication::processEvents();
  EXPECT_EQ(Shown(Report), plain);
}

TEST_F(SheetSurface, SelectionHandlesLieAboveEveryObject) {
  const QImage plain = Grab();
  // A second frame over the first text frame covers its handles in the page's drawing order.
  auto* under = static_cast<TdCustomFrame*>(Page->GetObj(0));
  auto* over = new TdCustomFrame(Page);
  over->SetDiagram(Page);
  over->SetBounds(under->Left - 10, under->Top - 10, under->Width + 20, under->Height + 20);
  over->SetColor(clYellow);
  under->SetSelected(true);
  Report.Invalidate();
  const QImage selected = Grab();
  // The corner handle of the covered frame shows in its own colours, not the cover's yellow.
  const TRect box = Report.ClientToCanvas(under->GetBoundsRect());
  bool handleSeen = false;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx)
      handleSeen |= QColor(selected.pixel(box.Left + dx, box.Top + dy)) != QColor(Qt::yellow);
  EXPECT_TRUE(handleSeen);
  // The export never shows handles.
  TBitmap exported(Page->GetPanelPixelsH(), Page->GetPanelPixelsV());
  exported.MutableImage().fill(Qt::white);
  Page->Render(exported.Canvas(),
               TRenderContext::Picture(rtExport, 100, Report.Document().DesignPixelsPerInch(), true, false));
  EXPECT_NE(QColor(exported.Image().pixel(box.Left, box.Top)), QColor(Qt::black));
  EXPECT_GT(DifferentShare(selected, plain), 0);
}
