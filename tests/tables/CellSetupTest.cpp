// The cell setup dialog driven as a person would: what it shows of the selected cells, what OK
// gives every cell (only what was touched), what Cancel leaves, and that undo takes it all back.
#include "tables/CellSetup.h"
#include "DialogTestSupport.h"
#include "TableFixtures.h"
#include "base/PqPanel.h"
#include "tables/DataTableWizard.h"
#include "tables/MemoEdit.h"
#include "tests/common/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
struct TSetup : TTablePage {
  TDrawGrid* G;
  std::unique_ptr<TfrmDrawGridCellSetup> F;
  // A 3 x 3 table of 100 x 50 cells with every line on.
  TSetup() { G = Grid(0, 0, 300, 150, 3, 3); }
  TDrawGridCell* Cell(int R, int C) { return G->GetCell(R, C); }
  void Select(std::initializer_list<std::pair<int, int>> Cells) {
    for (auto [r, c] : Cells)
      Cell(r, c)->SetSelected(true);
  }
  TfrmDrawGridCellSetup& Open() {
    F = std::make_unique<TfrmDrawGridCellSetup>();
    F->SetParam({&G->SelectedCells, G});
    F->LoadControls();
    F->show();
    return *F;
  }
  void Ok() { QTest::mouseClick(F->btnOk, Qt::LeftButton); }
  int Entries() const { return Report.Store->EntryCount(); }
  void Undo(int Count) {
    for (int i = 0; i < Count; ++i)
      Report.Store->Undo();
  }
};

void Type(QLineEdit* Box, const QString& Text) {
  Box->setFocus();
  Box->selectAll();
  QTest::keyClicks(Box, Text);
}

// Picks an item of a list box as a person would: open it, walk to the item, Enter.
void Pick(QComboBox* Box, int Index) {
  Box->setFocus();
  const int from = Box->currentIndex();
  for (int i = from; i < Index; ++i)
    QTest::keyClick(Box, Qt::Key_Down);
  for (int i = from; i > Index; --i)
    QTest::keyClick(Box, Qt::Key_Up);
}
} // namespace

TEST(CellSetup, AnEmptySelectionShowsNothing) {
  TSetup s;
  bool shown = false;
  TModalHook prev = SetModalHook([&](QDialog&) {
    shown = true;
    return int(mrOk);
  });
  EXPECT_FALSE(ShowCellSetup(nullptr, s.G, QFont()));
  SetModalHook(prev);
  EXPECT_FALSE(shown);
}

TEST(CellSetup, TheWizardWritesOnItsOwnOkAndCancelLeavesEverythingElse) {
  TSetup s;
  s.Cell(0, 0)->CellType = pgctStaticGrid;
  s.Select({{0, 0}, {0, 1}});
  const QByteArray before = RecordOf(*s.G);
  const int entries = s.Entries();
  TfrmDrawGridCellSetup& f = s.Open();
  EXPECT_EQ(f.pcType->currentIndex(), 5);
  Type(f.edtTextPrefix, QStringLiteral("No. "));
  ClickMark(f.chkWordwrap);
  QTest::mouseClick(f.btnFrameNone, Qt::LeftButton);
  // The wizard adds a column and finishes: both cells have it at once, as one undo step.
  TModalHook prev = SetModalHook([](QDialog& D) {
    auto* w = qobject_cast<TfrmDrawGridStaticGridSetup*>(&D);
    if (!w) return int(mrCancel);
    w->StaticGrid()->AddTitle()->Text = QStringLiteral("Price");
    return int(mrOk);
  });
  QTest::mouseClick(f.btnTitleSet, Qt::LeftButton);
  SetModalHook(prev);
  ASSERT_EQ(f.lbStaticList->count(), 1);
  for (int c = 0; c < 2; ++c) {
    ASSERT_EQ(s.Cell(0, c)->StaticGrid.TitleCount(), 1) << c;
    EXPECT_EQ(s.Cell(0, c)->StaticGrid.GetTitle(0)->Text, QStringLiteral("Price"));
  }
  EXPECT_EQ(s.Entries(), entries + 1);
  const QByteArray afterWizard = RecordOf(*s.G);
  // Cancel gives nothing else: not the typed prefix, the frames, nor a new painting order.
  QTest::mouseClick(f.btnCancel, Qt::LeftButton);
  EXPECT_EQ(RecordOf(*s.G), afterWizard);
  EXPECT_EQ(s.Entries(), entries + 1);
  s.Undo(1);
  EXPECT_EQ(RecordOf(*s.G), before);
  s.Report.Store->Redo();
  EXPECT_EQ(RecordOf(*s.G), afterWizard);
}

TEST(CellSetup, OkAppliesOnlyTheTouchedSettingsToEveryCellAndUndoTakesThemBack) {
  TSetup s;
  s.Cell(0, 0)->MinDate = 45000;
  s.Cell(0, 0)->MaxDate = 45100;
  s.Cell(0, 1)->MinDate = 100;
  s.Cell(0, 1)->MaxDate = 50000;
  s.Cell(0, 1)->GradiDirection = 7;
  s.Cell(0, 1)->WordWrap = false;
  s.Select({{0, 0}, {0, 1}});
  const QByteArray before = RecordOf(*s.G);
  const int entries = s.Entries();
  TfrmDrawGridCellSetup& f = s.Open();
  // Only the minimum date: every cell gets it and nothing else changes.
  f.dtpDateMin->setDate(QDate(2023, 3, 1));
  s.Ok();
  const double day = QDate(1899, 12, 30).daysTo(QDate(2023, 3, 1));
  for (int c = 0; c < 2; ++c)
    EXPECT_EQ(s.Cell(0, c)->MinDate, day);
  EXPECT_EQ(s.Cell(0, 1)->MaxDate, 50000);
  EXPECT_EQ(s.Cell(0, 1)->GradiDirection, 7);
  EXPECT_FALSE(s.Cell(0, 1)->WordWrap);
  s.Undo(s.Entries() - entries);
  EXPECT_EQ(RecordOf(*s.G), before);

  // The maximum set a day before the minimum pulls the minimum with it (undo left no selection).
  s.Select({{0, 0}, {0, 1}});
  TfrmDrawGridCellSetup& g = s.Open();
  const QDate earlier = QDate(1899, 12, 30).addDays(45000 - 1);
  g.dtpDateMax->setDate(earlier);
  EXPECT_EQ(g.dtpDateMin->date(), earlier);
  s.Ok();
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(s.Cell(0, c)->MaxDate, 44999);
    EXPECT_EQ(s.Cell(0, c)->MinDate, 44999);
  }
}

TEST(CellSetup, TypePagesLoadFromTheFirstCellAndApplyByTheNewType) {
  TSetup s;
  s.Cell(1, 0)->CellType = pgctComboList;
  s.Cell(1, 0)->ComboList.SetCommaText(QStringLiteral("red,\"light blue\""));
  s.Cell(1, 0)->Text = QStringLiteral("1");
  s.Select({{1, 0}, {1, 1}});
  TfrmDrawGridCellSetup& f = s.Open();
  EXPECT_EQ(f.pcType->currentIndex(), 4);
  EXPECT_EQ(f.cboComboValue->currentText(), QStringLiteral("light blue"));
  // Turning both into check boxes "선택됨(활성)".
  Pick(f.cboCellType, pgctCheckBox);
  EXPECT_EQ(f.pcType->currentIndex(), 3);
  Pick(f.cboCheckValue, 1);
  s.Ok();
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(s.Cell(1, c)->CellType, pgctCheckBox);
    EXPECT_EQ(s.Cell(1, c)->Text, QStringLiteral("1"));
  }
  // The type list reaches the data table, and a data-table cell lists its titles in order.
  s.Cell(1, 0)->StaticGrid.AddTitle()->Text = QStringLiteral("Name");
  s.Cell(1, 0)->StaticGrid.AddTitle()->Text = QStringLiteral("Qty");
  s.Cell(1, 0)->CellType = pgctStaticGrid;
  TfrmDrawGridCellSetup& g = s.Open();
  EXPECT_EQ(g.cboCellType->count(), 8);
  EXPECT_EQ(g.cboCellType->currentIndex(), int(pgctStaticGrid));
  ASSERT_EQ(g.lbStaticList->count(), 2);
  EXPECT_EQ(g.lbStaticList->item(1)->text(), QStringLiteral("Qty"));
}

TEST(CellSetup, TheBorderPreviewStartsFromTheSelectedCells) {
  TSetup s;
  // Two cells of one row without the line between them.
  s.Cell(2, 1)->FrameIsR = false;
  s.Cell(2, 2)->FrameIsL = false;
  s.Cell(2, 2)->FrameLRPen.Width = 3;
  s.Cell(2, 2)->FrameLRPenW = 3;
  s.Select({{2, 1}, {2, 2}});
  TfrmDrawGridCellSetup& f = s.Open();
  const TPqDrawFramePanel& p = *f.dfpFrame;
  EXPECT_FALSE(p.GetVCenter());
  EXPECT_FALSE(f.btnFrameVert->isChecked());
  EXPECT_TRUE(p.GetLeftFrame() && p.GetTopFrame() && p.GetRightFrame() && p.GetBottomFrame());
  // The far-right cell gives the right side: cells far right or far down keep their own sides.
  EXPECT_EQ(p.GetRightPen().Width, 3);
  s.Ok();
  EXPECT_FALSE(s.Cell(2, 1)->FrameIsR);
  EXPECT_FALSE(s.Cell(2, 2)->FrameIsL);
  EXPECT_EQ(s.Cell(2, 2)->FrameLRPenW, 3);
  EXPECT_EQ(s.Cell(2, 2)->FrameLRPen.Width, 3);
}

TEST(CellSetup, BorderButtonsSetSidesStylesAndWidthsInOneUndoStep) {
  TSetup s;
  s.Cell(1, 1)->FrameST = ffsDash;
  s.Select({{1, 1}, {1, 2}, {2, 1}, {2, 2}});
  const QByteArray before = RecordOf(*s.G);
  TfrmDrawGridCellSetup& f = s.Open();
  EXPECT_EQ(f.cmbLineStyle->currentIndex(), 2);
  // Bottom line off, then on again in "이중선(가는-굵은)" at 0.8 mm; the top line switched off.
  QTest::mouseClick(f.btnFrameBottom, Qt::LeftButton);
  EXPECT_FALSE(f.dfpFrame->GetBottomFrame());
  QTest::mouseClick(f.btnFrameTop, Qt::LeftButton);
  QTest::mouseClick(f.btnFrameBottom, Qt::LeftButton);
  // Only the bottom line (and the lines left on) take the new style.
  QTest::mouseClick(f.btnFrameLeft, Qt::LeftButton);
  QTest::mouseClick(f.btnFrameRight, Qt::LeftButton);
  QTest::mouseClick(f.btnFrameHorz, Qt::LeftButton);
  QTest::mouseClick(f.btnFrameVert, Qt::LeftButton);
  Pick(f.cmbLineStyle, 7);
  Pick(f.cmbLineWidth, 4);
  QTest::mouseClick(f.btnFrameLeft, Qt::LeftButton);
  QTest::mouseClick(f.btnFrameRight, Qt::LeftButton);
  QTest::mouseClick(f.btnFrameHorz, Qt::LeftButton);
  QTest::mouseClick(f.btnFrameVert, Qt::LeftButton);
  const int entries = s.Entries();
  s.Ok();
  EXPECT_EQ(s.Entries(), entries + 1);
  for (int c = 1; c <= 2; ++c) {
    TDrawGridCell* bottom = s.Cell(2, c);
    EXPECT_TRUE(bottom->FrameIsB);
    EXPECT_EQ(bottom->FrameSB, ffsDouble2);
    EXPECT_EQ(bottom->FrameLBPenW, 4);
    EXPECT_EQ(bottom->FrameLBPen.Width, 4);
    // The top line the user switched off is gone.
    EXPECT_FALSE(s.Cell(1, c)->FrameIsT);
    // The inner lines kept the style they were drawn with.
    EXPECT_NE(s.Cell(1, c)->FrameSB, ffsDouble2);
  }
  s.Undo(1);
  EXPECT_EQ(RecordOf(*s.G), before);
}

TEST(CellSetup, StyleItemsMapToFrameStyles) {
  const std::pair<int, Byte> table[] = {{0, ffsClear},  {1, ffsSolid},   {3, ffsDot},   {5, ffsDashDotDot},
                                        {6, ffsDouble}, {7, ffsDouble2}, {9, ffsTriple}};
  for (auto [item, style] : table) {
    EXPECT_EQ(TfrmDrawGridCellSetup::StyleOfItem(item), style) << item;
    EXPECT_EQ(TfrmDrawGridCellSetup::ItemOfStyle(style), item) << item;
  }
  EXPECT_EQ(TfrmDrawGridCellSetup::PenStyleOfItem(0), psClear);
  EXPECT_EQ(TfrmDrawGridCellSetup::PenStyleOfItem(2), psDash);
  EXPECT_EQ(TfrmDrawGridCellSetup::PenStyleOfItem(8), psInsideFrame);
}

TEST(CellSetup, BackgroundAndGradientOnlyWhenTouched) {
  TSetup s;
  s.Cell(0, 0)->GradiDirection = 3;
  s.Cell(0, 1)->GradiDirection = 9;
  s.Select({{0, 0}, {0, 1}});
  TfrmDrawGridCellSetup& f = s.Open();
  EXPECT_TRUE(f.btnGradi[3]->isChecked());
  ClickMark(f.chkGradi);
  s.Ok();
  EXPECT_TRUE(s.Cell(0, 1)->GradiIs);
  EXPECT_EQ(s.Cell(0, 1)->GradiDirection, 9);
  TfrmDrawGridCellSetup& g = s.Open();
  QTest::mouseClick(g.btnGradi[12], Qt::LeftButton);
  EXPECT_FALSE(g.btnGradi[3]->isChecked());
  s.Ok();
  EXPECT_EQ(s.Cell(0, 0)->GradiDirection, 12);
  EXPECT_EQ(s.Cell(0, 1)->GradiDirection, 12);
}

TEST(CellSetup, PicturePreviewPlacesThePictureByItsAlignment) {
  QTemporaryDir dir;
  struct TCase {
    int W, H;
    TPqImageAlign Align;
    bool Button;
    TRect Expected;
  };
  const TCase cases[] = {
      {100, 50, piaNone, false, TRect(40, 29, 140, 79)},
      {300, 300, piaNone, false, TRect(0, 0, 300, 300)},
      {100, 50, piaClient, false, TRect(0, 0, 181, 109)},
      // Wider than the panel: to its width, or to its height when that would be too high.
      {362, 100, piaAuto, false, TRect(0, 29, 181, 79)},
      {362, 400, piaAuto, false, TRect(41, 0, 139, 109)},
      // Lower than the panel: to its height, or to its width when that would be too wide.
      {50, 50, piaAuto, false, TRect(36, 0, 145, 109)},
      {100, 50, piaAuto, false, TRect(0, 9, 181, 99)},
      // Neither: natural size, placed with truncating halves.
      {150, 200, piaAuto, false, TRect(15, -45, 165, 155)},
      {100, 50, piaNone, true, TRect(0, 9, 181, 99)},
      {100, 200, piaNone, true, TRect(63, 0, 117, 109)},
  };
  for (const TCase& c : cases) {
    QImage img(c.W, c.H, QImage::Format_RGB32);
    img.fill(Qt::gray);
    const QString file = dir.filePath(QStringLiteral("p%1x%2.png").arg(c.W).arg(c.H));
    ASSERT_TRUE(img.save(file));
    TCellPicturePreview p;
    p.Picture.LoadFromFile(file);
    p.Align = c.Align;
    p.ButtonMode = c.Button;
    EXPECT_EQ(p.PictureRect(), c.Expected) << c.W << "x" << c.H << " align " << int(c.Align);
  }
  TCellPicturePreview empty;
  EXPECT_EQ(empty.PictureRect(), TRect());
}

TEST(CellSetup, APictureChosenOnThePicturePageReachesEveryCell) {
  TSetup s;
  s.Cell(0, 0)->CellType = pgctImage;
  s.Cell(0, 1)->CellType = pgctImage;
  s.Select({{0, 0}, {0, 1}});
  QImage img(40, 20, QImage::Format_RGB32);
  img.fill(Qt::red);
  const QString file = s.Folder.Path(QStringLiteral("red.png"));
  ASSERT_TRUE(img.save(file));
  TfrmDrawGridCellSetup& f = s.Open();
  EXPECT_EQ(f.pcType->currentIndex(), 1);
  TModalHook prev = SetModalHook([&](QDialog& D) {
    auto* fd = qobject_cast<QFileDialog*>(&D);
    if (!fd) return int(mrCancel);
    fd->selectFile(file);
    return int(mrOk);
  });
  QTest::mouseClick(f.btnImageOpen, Qt::LeftButton);
  SetModalHook(prev);
  EXPECT_EQ(f.dpImagePic->Picture.Width(), 40);
  Pick(f.cboImageAlign, 1);
  s.Ok();
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(s.Cell(0, c)->Image.Picture.Width(), 40);
    EXPECT_EQ(s.Cell(0, c)->PictureAlign, piaClient);
  }
}

TEST(CellSetup, TheListIsEditedOneItemALineAndKeepsTheShownChoice) {
  TSetup s;
  s.Cell(0, 0)->CellType = pgctComboList;
  s.Cell(0, 0)->ComboList.SetCommaText(QStringLiteral("a,\"b c\""));
  s.Cell(0, 0)->Text = QStringLiteral("1");
  s.Select({{0, 0}});
  const QByteArray before = RecordOf(*s.G);
  const int entries = s.Entries();
  TfrmDrawGridCellSetup& f = s.Open();
  TModalHook prev = SetModalHook(AnswerInside([](QDialog& D) {
    auto* m = qobject_cast<TfrmPqPubMemoEdit*>(&D);
    if (!m) return D.reject();
    EXPECT_EQ(m->windowTitle(), QString::fromUtf8("목록 편집"));
    // A new first line: the shown "b c" moves to index 2.
    m->Memo->moveCursor(QTextCursor::Start);
    QTest::keyClicks(m->Memo, QStringLiteral("new"));
    QTest::keyClick(m->Memo, Qt::Key_Return);
    m->ActFile_SaveExit->trigger();
  }));
  QTest::mouseClick(f.btnComboEdit, Qt::LeftButton);
  SetModalHook(prev);
  ASSERT_EQ(f.cboComboValue->count(), 3);
  EXPECT_EQ(f.cboComboValue->currentIndex(), 2);
  s.Ok();
  EXPECT_EQ(s.Cell(0, 0)->ComboList.GetCommaText(), QStringLiteral("new,a,\"b c\""));
  EXPECT_EQ(s.Cell(0, 0)->InnerText, QStringLiteral("2"));
  EXPECT_EQ(s.Cell(0, 0)->CellIndex, s.G->CellCount() - 1) << "the edited cell paints last";
  // The list, the choice and the painting order come back together in one undo step.
  EXPECT_EQ(s.Entries(), entries + 1);
  const QByteArray after = RecordOf(*s.G);
  s.Undo(1);
  EXPECT_EQ(RecordOf(*s.G), before);
  EXPECT_EQ(s.Cell(0, 0)->ComboList.GetCommaText(), QStringLiteral("a,\"b c\""));
  s.Report.Store->Redo();
  EXPECT_EQ(RecordOf(*s.G), after);
}

TEST(CellSetup, CellsMadeReadOnlyStillGetEveryOtherSetting) {
  TSetup s;
  // Read-only cells cannot stay selected in this table.
  s.G->Options &= ~OptionBit(prdoCanSelReadOnly);
  s.Select({{0, 0}, {0, 1}, {0, 2}});
  TfrmDrawGridCellSetup& f = s.Open();
  f.pcMain->setCurrentIndex(2);
  ClickMark(f.chkReadOnly);
  ClickMark(f.chkWordwrap);
  s.Ok();
  for (int c = 0; c < 3; ++c) {
    EXPECT_TRUE(s.Cell(0, c)->ReadOnly) << c;
    EXPECT_FALSE(s.Cell(0, c)->WordWrap) << c;
  }
}
