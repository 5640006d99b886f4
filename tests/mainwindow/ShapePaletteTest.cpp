// The shape palette: its rows of Label.ini, the kinds they name, and a shape chosen from the
// fly-out and drawn on the surface.
#include "mainwindow/ShapePalette.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/ObjectKinds.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "shapes/BoxShapes.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
void RegisterKinds() {
  // The registry is shared by the whole test program, so the static makes registration run once
  // however many tests call this and in whatever order they run.
  static const bool registered = [] {
    RegisterShapeClasses();
    RegisterTableClasses();
    RegisterDocumentKinds();
    return true;
  }();
  (void)registered;
}
} // namespace

TEST(ShapePalette, RowsSplitIntoACaptionAndItemsEndingWithABracket) {
  // An item ends at its closing bracket. The space after "별(Star)" therefore begins the next item,
  // and "끝", which no bracket closes, is dropped. Without a bar there is neither caption nor item.
  struct {
    const char* Joined;
    const char* Caption;
    QStringList Items;
  } const cases[] = {
      {"선|직선(BeeLine)호(Arc)", "선", {"직선(BeeLine)", "호(Arc)"}},
      {"도형|별(Star) 달(Moon)끝", "도형", {"별(Star)", " 달(Moon)"}},
      {"빈줄|", "빈줄", {}},
      {"no bar", "", {}},
  };
  for (const auto& c : cases) {
    const TShapeCategory got = ParseShapeCategory(QString::fromUtf8(c.Joined));
    EXPECT_EQ(got.Caption, QString::fromUtf8(c.Caption)) << c.Joined;
    EXPECT_EQ(got.Items, c.Items) << c.Joined;
  }
  // A row longer than 255 characters is read to its end.
  QString longRow = QStringLiteral("긴줄|");
  // Forty items of 11 characters after a caption and bar of 3 make 443 characters, well past 255.
  for (int i = 0; i < 40; ++i)
    longRow += QStringLiteral("사각형(Square)");
  EXPECT_EQ(ParseShapeCategory(longRow).Items.size(), 40);
  // The hint puts Ex inside the bracket for the star and the petal ring. ShapeKindId then takes
  // the bracketed name and sets a T before it, so "별(Star)" ends up as TStarEx.
  EXPECT_EQ(ShapeItemHint(QStringLiteral("별(Star)")), QStringLiteral("별(StarEx)"));
  EXPECT_EQ(ShapeItemHint(QStringLiteral("꽃잎(Petal)")), QStringLiteral("꽃잎(PetalEx)"));
  EXPECT_EQ(ShapeKindId(QStringLiteral("별(StarEx)")), QStringLiteral("TStarEx"));
  EXPECT_EQ(ShapeKindId(QStringLiteral("직선(BeeLine)")), QStringLiteral("TBeeLine"));
}

TEST(ShapePalette, KindsTheRegistryDoesNotKnowAreLeftOut) {
  RegisterKinds();
  TTempProgramFolder folder;
  WriteIniValue(QStringLiteral("Label"), QStringLiteral("Shape"), QStringLiteral("count"),
                QStringLiteral("1"));
  WriteIniValue(QStringLiteral("Label"), QStringLiteral("Shape"), QStringLiteral("0"),
                QStringLiteral("도형|사각형(Square)없는것(Nothing)"));
  // Row 0 of Shape2 has no caption of its own; its items continue row 0 of Shape, which is why one
  // category with both Square and Arc is expected and only Nothing is missing.
  WriteIniValue(QStringLiteral("Label"), QStringLiteral("Shape2"), QStringLiteral("0"),
                QStringLiteral("호(Arc)"));
  const std::vector<TShapeCategory> cats = ReadShapeCategories();
  ASSERT_EQ(cats.size(), 1u);
  EXPECT_EQ(cats[0].Items, (QStringList{QStringLiteral("사각형(Square)"), QStringLiteral("호(Arc)")}));
}

// Every line and shape kind the program can draw has a button; the star and the petal ring are
// offered as their kinds whose points can be dragged.
TEST(ShapePalette, TheShippedPaletteOffersEveryDrawnKind) {
  RegisterKinds();
  TTempProgramFolder folder;
  // Holds the kind ids reached through the hint, so the star counts as TStarEx and not as TStar.
  QSet<QString> offered;
  for (const TShapeCategory& c : ReadShapeCategories())
    for (const QString& item : c.Items)
      offered.insert(ShapeKindId(ShapeItemHint(item)));
  // Names are collected first so that one failure lists every kind without a button.
  QStringList missing;
  for (int i = 0; i < RegDControls().Count(); ++i) {
    const TRegDControl* reg = RegDControls().Items(i);
    if (reg->Category != QLatin1String("Lines") && reg->Category != QLatin1String("Flowchart")) continue;
    // The plain star and petal ring have no button of their own. Their Ex kinds have other ids and
    // are not skipped.
    if (reg->DControlID == QLatin1String("TStar") || reg->DControlID == QLatin1String("TPetal")) continue;
    if (!offered.contains(reg->DControlID)) missing << reg->DControlID;
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
  // Named outright because the loop sees only registered kinds: if this one dropped out of the
  // registry, the loop would still pass.
  EXPECT_TRUE(offered.contains(QStringLiteral("TFlowerEx")));
}

TEST(ShapePalette, AShapeChosenFromThePaletteIsDrawnOnTheSurface) {
  RegisterKinds();
  TTempProgramFolder folder;
  TMainForm form;
  form.show();
  QApplication::processEvents();
  auto* shapeButton = form.findChild<QToolButton*>(QStringLiteral("btnSelectShape"));
  ASSERT_NE(shapeButton, nullptr);
  ASSERT_NE(form.pnlShape, nullptr);
  // The hover is sent straight to the button, so the test doesn't depend on where the real pointer
  // is. It opens the palette and is sent again for the picture at the end.
  QMouseEvent hover(QEvent::MouseMove, QPointF(5, 5), shapeButton->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(shapeButton, &hover);
  ASSERT_TRUE(form.pnlShape->isVisible());
  EXPECT_EQ(form.pnlShape->findChildren<QPushButton*>().size(), 8);
  form.pnlShape->OpenShapeCategory(1);
  // The buttons of a category have to be created by opening it first; the wanted one is then
  // recognised by its tool tip.
  QToolButton* square = nullptr;
  for (QToolButton* b : form.pnlShape->findChildren<QToolButton*>())
    if (b->toolTip() == QStringLiteral("사각형(Square)")) square = b;
  ASSERT_NE(square, nullptr);
  QTest::mouseClick(square, Qt::LeftButton);
  auto* surface = form.findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  // Choosing a shape places nothing on the page yet: the surface holds the object to insert and
  // switches its tool, and the drag below creates it.
  ASSERT_NE(surface->InsertDControl(), nullptr);
  EXPECT_EQ(surface->InsertDControl()->ClassName(), QStringLiteral("TSquare"));
  EXPECT_EQ(surface->Tool, dtShape);
  EXPECT_EQ(shapeButton->toolTip(), QStringLiteral("사각형(Square)"));
  QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  // A drag's move has no button as its cause but reports the left one as held, so it is built by
  // hand with both values.
  QMouseEvent move(QEvent::MouseMove, QPointF(200, 160), surface->mapToGlobal(QPointF(200, 160)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(surface, &move);
  QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(200, 160));
  TPqPage* page = surface->Document().GetSelectedPage();
  // Stops here if the drag made nothing, since the next line reads object 0.
  ASSERT_EQ(page->Count(), 1);
  EXPECT_EQ(page->GetObj(0)->ClassName(), QStringLiteral("TSquare"));
  EXPECT_TRUE(surface->Document().Store->CanUndo());

  // With the variable unset the text is empty and the picture is skipped; no check depends on this
  // part.
  const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    form.resize(1200, 800);
    QApplication::processEvents();
    QApplication::sendEvent(shapeButton, &hover);
    // Held open for the picture: the pointer of the test is not over it.
    form.pnlShape->tmrpnlShape->stop();
    form.pnlShape->OpenShapeCategory(4);
    QApplication::processEvents();
    form.grab().save(dir + QStringLiteral("/shape-palette.png"));
  }
}
