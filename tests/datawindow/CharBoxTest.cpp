// The character map: every tab against Python's own cp949 codec over the same byte runs, the grid
// shape, collecting characters by double-click, and the choice reaching the open text editor.
#include "datawindow/CharBox.h"
#include "platform/Application.h"
#include "tests/common/LanguageScope.h"
#include "tests/common/TestSupport.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Python's decoding of the tab's runs: one line per code, empty where the codec has no character.
QStringList PythonTab(int Tab) {
  // Each run becomes a Python tuple of its first and last lead byte and first and last trail byte;
  // Python accepts the comma left after the last one.
  QString runs;
  for (const TCharRun& r : CharBoxTabRuns(Tab))
    runs += QStringLiteral("(%1,%2,%3,%4),").arg(r.fi).arg(r.fl).arg(r.si).arg(r.sl);
  // A pair the codec rejects still adds an empty string, so a code's position in the output stays
  // its position in the tab. The text leaves as UTF-8 bytes, whatever encoding Python's own output
  // would use.
  const QString script = QStringLiteral("import sys\n"
                                        "out=[]\n"
                                        "for fi,fl,si,sl in [%1]:\n"
                                        "  for f in range(fi,fl+1):\n"
                                        "    for s in range(si,sl+1):\n"
                                        "      try: out.append(bytes([f,s]).decode('cp949'))\n"
                                        "      except UnicodeDecodeError: out.append('')\n"
                                        "sys.stdout.buffer.write('\\n'.join(out).encode('utf-8'))\n")
                             .arg(runs);
  // The split keeps empty parts, which hold the places of codes without a character. If Python
  // prints nothing, the list has one empty entry and the size check in the test fails.
  return RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), script}).split(QLatin1Char('\n'));
}

QPoint CellCentre(QTableWidget* Grid, int Row, int Col) {
  // Scroll before measuring: the rectangle is in viewport coordinates and moves with the scroll
  // position.
  Grid->scrollToItem(Grid->item(Row, Col));
  return Grid->visualRect(Grid->model()->index(Row, Col)).center();
}

void DoubleClickCell(QTableWidget* Grid, int Row, int Col) {
  const QPoint p = CellCentre(Grid, Row, Col);
  QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, p);
  QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, p);
}

} // namespace

TEST(CharBox, TabsMatchPythonCodec) {
  if (!HaveProgram("python3")) GTEST_SKIP() << "python3 is missing";
  TCharBoxForm f;
  // Python is fed the form's own runs, so a wrong run would agree on both sides; these fixed
  // counts catch that.
  const int counts[TCharBoxForm::TabCount] = {94, 138, 224, 99, 145, 171, 4888};
  for (int tab = 0; tab < TCharBoxForm::TabCount; ++tab) {
    f.tabWord->setCurrentIndex(tab);
    const QStringList expected = PythonTab(tab);
    ASSERT_EQ(f.CharList().size(), counts[tab]) << "tab " << tab;
    // Both sizes must hold before the loop, which indexes the expected list up to the count.
    ASSERT_EQ(expected.size(), counts[tab]) << "tab " << tab;
    EXPECT_EQ(f.sgWord->rowCount(), counts[tab] / 20 + 1) << "tab " << tab;
    int differing = 0;
    for (int i = 0; i < counts[tab]; ++i) {
      // Twenty codes a row: code 25 sits at row 1, column 5. A cell without an item counts as
      // empty text.
      const QTableWidgetItem* cell = f.sgWord->item(i / 20, i % 20);
      if ((cell ? cell->text() : QString()) != expected.at(i)) ++differing;
    }
    EXPECT_EQ(differing, 0) << "tab " << tab;
  }
}

TEST(CharBox, GridShapeAndEmptyCells) {
  TCharBoxForm f;
  EXPECT_EQ(f.sgWord->rowCount(), 5); // 94 = 4 x 20 + 14
  EXPECT_EQ(f.sgWord->columnCount(), 20);
  // Place 4 x 20 + 14 = 94 is the first one past the last code, 93, so it has no item.
  EXPECT_FALSE(f.sgWord->item(4, 14));
  f.tabWord->setCurrentIndex(1);
  EXPECT_EQ(f.sgWord->rowCount(), 7);
  EXPECT_FALSE(f.sgWord->item(6, 18));
  f.tabWord->setCurrentIndex(6);
  EXPECT_EQ(f.sgWord->rowCount(), 245);
  EXPECT_EQ(DecodeCp949Pair(0xA3, 0xA1), QStringLiteral("！"));
  // The hiragana row ends before its run does.
  EXPECT_TRUE(DecodeCp949Pair(0xAA, 0xF4).isEmpty());
}

TEST(CharBox, DoubleClicksCollectCharacters) {
  TCharBoxForm f;
  f.show();
  DoubleClickCell(f.sgWord, 0, 0);
  EXPECT_EQ(f.stZWord->text(), QStringLiteral("！"));
  DoubleClickCell(f.sgWord, 0, 0);
  DoubleClickCell(f.sgWord, 0, 1);
  // Three double-clicks give three characters: the line gathers them, and the single click sent
  // before each adds nothing.
  EXPECT_EQ(f.txtInput->text(), QStringLiteral("！！＂"));
  // The empty remainder of the last row, and a code with no character, add nothing.
  DoubleClickCell(f.sgWord, 4, 19);
  EXPECT_TRUE(f.stZWord->text().isEmpty());
  f.tabWord->setCurrentIndex(5);
  // Row 4, column 3 is place 4 x 20 + 3 = 83 of this tab, a code with no character.
  DoubleClickCell(f.sgWord, 4, 3);
  EXPECT_TRUE(f.stZWord->text().isEmpty());
  EXPECT_EQ(f.txtInput->text(), QStringLiteral("！！＂"));
}

TEST(CharBox, ApplyHandsBackTrimmedLine) {
  TModalHook previous = SetModalHook(AnswerInside([](QDialog& D) {
    auto& f = dynamic_cast<TCharBoxForm&>(D);
    QTest::keyClicks(f.txtInput, QStringLiteral(" ab "));
    // Row 1, column 0 is place 20, so the trail byte is 0xA1 + 20 = 0xB5. The character lands
    // behind the typed trailing space, which trimming therefore keeps, while the leading one goes.
    DoubleClickCell(f.sgWord, 1, 0);
    QTest::mouseClick(f.btnOk, Qt::LeftButton);
  }));
  EXPECT_EQ(AskCharBox(nullptr), QStringLiteral("ab ") + DecodeCp949Pair(0xA3, 0xB5));
  SetModalHook(AnswerInside([](QDialog& D) {
    auto& f = dynamic_cast<TCharBoxForm&>(D);
    // With text in the line, the empty result shows that Cancel drops it.
    f.txtInput->setText(QStringLiteral("x"));
    QTest::mouseClick(f.btnCancel, Qt::LeftButton);
  }));
  EXPECT_TRUE(AskCharBox(nullptr).isEmpty());
  // The hook is global to the program, so the one saved first goes back for later tests.
  SetModalHook(previous);
}

TEST(CharBox, EnglishCaptionsSameCharacters) {
  TCharBoxForm ko;
  TLanguage en(1);
  TCharBoxForm f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Character Map"));
  EXPECT_EQ(f.tabWord->tabText(6), QStringLiteral("Chinese"));
  EXPECT_EQ(f.btnOk->text(), QStringLiteral("Apply"));
  // Neither form has changed tabs, so this compares the characters of the initial tab.
  EXPECT_EQ(f.CharList(), ko.CharList());
}

TEST(CharBox, Screenshots) {
  const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR is not set";
  for (int tag : {0, 1}) {
    TLanguage language(tag);
    TCharBoxForm f;
    f.show();
    DoubleClickCell(f.sgWord, 0, 2);
    QTest::qWait(100);
    f.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/charbox-%1.png").arg(tag ? "en" : "ko"));
  }
}
