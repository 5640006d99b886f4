// Typing into table cells on a shown surface at 150 %: a double click opens the typed edit box
// over the cell with the cell's limits, the arrow key at the end of the text carries the box to the
// next cell, and each edited cell is one undo step.
#include "InteractionFixtures.h"
#include "base/PqEdit.h"
#include "document/ObjectKinds.h"
#include "tables/DrawGrid.h"

#include <QLineEdit>

namespace {
struct TTableCellEditTest : TInteractionTest {
  TTableCellEditTest() {
    RegisterTableClasses();
    RegisterDocumentKinds();
  }
  void Click(QPoint P) {
    Press(P);
    Release(P);
  }
  TPqEdit* Box() const { return Report->Editor(); }
  void Type(const QString& Text) { QTest::keyClicks(QApplication::focusWidget(), Text); }
  void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), K, M);
  }
};
} // namespace

TEST_F(TTableCellEditTest, CellsAreTypedInPlaceWithTheirLimitsAndEachEditIsOneUndoStep) {
  Report->SetViewScale(150);
  Report->Document().Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, 100, 100, 260, 140, 1, 4, tpqCenter, tlCenter);
  g->GetCell(0, 0)->MaxLength = 3;
  TDrawGridCell* number = g->GetCell(0, 2);
  number->CellType = pgctNumber;
  number->FreeNumber = false;
  number->MinNumber = 0;
  number->MaxNumber = 100;
  number->DecimalLen = 1;
  g->GetCell(0, 3)->CellType = pgctCheckBox;
  Report->Document().Store->StopStore = false;
  const QByteArray before = Saved();
  const int entries = Report->Document().Store->EntryCount();

  Click(At(TPoint(120, 120)));
  DoubleClick(At(TPoint(120, 120)));
  ASSERT_TRUE(Box()->isVisible());
  EXPECT_EQ(Box()->Obj, g->GetCell(0, 0));
  // Left and top moved in by one pixel at the zoom.
  const TRect r = g->GetCell(0, 0)->CanvasRect();
  EXPECT_EQ(Box()->geometry(), QRect(r.Left + 1, r.Top + 1, r.Width() - 1, r.Height() - 1));
  Type(QStringLiteral("abcd"));
  Key(Qt::Key_Right);
  ASSERT_TRUE(Box()->isVisible());
  EXPECT_EQ(Box()->Obj, g->GetCell(0, 1));
  Type(QStringLiteral("xy"));
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(Box()->isVisible());
  EXPECT_EQ(g->GetCell(0, 0)->InnerText, QStringLiteral("abc"));
  EXPECT_EQ(g->GetCell(0, 1)->InnerText, QStringLiteral("xy"));

  const QPoint n = At(TPoint(260, 120));
  Click(n);
  DoubleClick(n);
  ASSERT_TRUE(Box()->isVisible());
  EXPECT_EQ(Box()->Obj, number);
  EXPECT_EQ(Box()->GetDataType(), pedtNumber);
  EXPECT_EQ(Box()->NumberOptions().GetDecimalLen(), 1);
  EXPECT_EQ(Box()->NumberOptions().GetMaxNumber(), 100);
  Type(QStringLiteral("42"));
  // Beyond the maximum: the box keeps the number at the cell's limit.
  Type(QStringLiteral("777"));
  EXPECT_EQ(Box()->GetText(), QStringLiteral("100.0"));
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(number->InnerText, QStringLiteral("100.0"));

  EXPECT_EQ(Report->Document().Store->EntryCount() - entries, 3);

  // A check-box cell gets no box (the clicks tick it).
  Click(At(TPoint(330, 120)));
  DoubleClick(At(TPoint(330, 120)));
  EXPECT_FALSE(Box()->isVisible());

  UndoAll();
  EXPECT_EQ(Saved(), before);
}

TEST_F(TTableCellEditTest, TypingIntoADateCellOffersTheDateInTheCellsNotationAndEscKeepsTheCell) {
  Report->Document().Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, 100, 100, 200, 40, 1, 2, tpqCenter, tlCenter);
  TDrawGridCell* date = g->GetCell(0, 0);
  date->CellType = pgctDate;
  date->CellFormat = QStringLiteral("YYYY/mm/DD");
  date->Text = QStringLiteral("2024-03-05");
  TDrawGridCell* text = g->GetCell(0, 1);
  text->Text = QStringLiteral("old");
  Report->Document().Store->StopStore = false;
  const QByteArray before = Saved();
  const int entries = Report->Document().Store->EntryCount();

  // A letter typed on the selected date cell opens the box with the date as the cell shows it.
  Click(At(TPoint(120, 120)));
  Report->setFocus();
  Key(Qt::Key_X);
  ASSERT_TRUE(Box()->isVisible());
  EXPECT_EQ(Box()->GetText(), QStringLiteral("2024/03/05"));
  EXPECT_EQ(date->DisplayText(), QStringLiteral("2024/03/05"));
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Box()->isVisible());
  EXPECT_EQ(date->Text, QStringLiteral("2024-03-05"));
  // A digit starts afresh; Esc again leaves the cell as it was.
  Report->setFocus();
  Key(Qt::Key_7);
  ASSERT_TRUE(Box()->isVisible());
  EXPECT_EQ(Box()->GetText(), QStringLiteral("7"));
  Key(Qt::Key_Escape);
  // Typing over a text cell and pressing Esc keeps its text too.
  Click(At(TPoint(220, 120)));
  Report->setFocus();
  Key(Qt::Key_Q);
  ASSERT_TRUE(Box()->isVisible());
  Key(Qt::Key_Escape);
  EXPECT_EQ(text->Text, QStringLiteral("old"));
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(Report->Document().Store->EntryCount(), entries);
}

// Enter in the box keeps the text and ends the edit; Enter on the selected cell opens the box
// again with the text in it.
TEST_F(TTableCellEditTest, EnterEndsTheCellsEditAndKeepsItsText) {
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, 100, 100, 200, 40, 1, 2, tpqCenter, tlCenter);
  TDrawGridCell* cell = g->GetCell(0, 0);
  Click(At(TPoint(120, 120)));
  DoubleClick(At(TPoint(120, 120)));
  ASSERT_TRUE(Box()->isVisible());
  // A window holds more than the surface: a widget that takes the focus follows the box.
  QLineEdit other(Report.get());
  other.show();
  Type(QStringLiteral("abc"));
  Key(Qt::Key_Return);
  EXPECT_FALSE(Box()->isVisible());
  EXPECT_EQ(cell->InnerText, QStringLiteral("abc"));
  QApplication::processEvents();
  EXPECT_FALSE(Box()->isVisible());

  // The keyboard is back on the surface: the next Enter reaches the selected cell.
  ASSERT_EQ(QApplication::focusWidget(), Report.get());
  Key(Qt::Key_Return);
  ASSERT_TRUE(Box()->isVisible());
  EXPECT_EQ(Box()->Obj, cell);
  EXPECT_EQ(Box()->GetText(), QStringLiteral("abc"));
  Type(QStringLiteral("d"));
  Key(Qt::Key_Return);
  EXPECT_FALSE(Box()->isVisible());
  EXPECT_EQ(cell->InnerText, QStringLiteral("abcd"));
}
