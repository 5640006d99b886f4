// A label job keeps the linked copies of its two documents in step by itself: no window, real or
// fake, takes part in a move or in its undo.
#include "job/LabelJob.h"
#include "DocumentFixtures.h"
#include "SheetStocks.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/DataWindowLink.h"
#include "document/EditScope.h"
#include "document/LabelCells.h"
#include "document/LabelRows.h"
#include "document/LabelSize.h"
#include "document/ObjectKinds.h"
#include "document/Render.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/objects/BorderShadowGradient.h"
#include "document/pages/Page.h"
#include "document/text/TextCells.h"
#include "document/text/TextEffects.h"
#include "job/CopiesOverLabels.h"
#include "job/DataColumns.h"
#include "job/Gesture.h"
#include "job/WizardRunExtras.h"
#include "platform/Graphics.h"
#include "platform/Pictures.h"
#include "tables/DrawGrid.h"

#include <QFont>

#include <cmath>
#include <gtest/gtest.h>
#include <tuple>

namespace {

struct LabelJobTest : TTwoSheetJobTest {
  const QString Link = QStringLiteral("123456");

  TdCustomFrame* Copy(TPqPage* Page, TPqCustomReportPmm& Document, const QString& Name, int L, int T) {
    TEditScope quiet(Document, TEditMode::Quiet);
    auto* f = new TdCustomFrame(Page);
    Page->AddObject(f);
    f->SetDiagram(Page);
    f->SetName(Name);
    f->SetOnlyName(Link);
    f->SetBounds(L, T, 100, 40);
    f->IndexLeft = L;
    f->IndexTop = T;
    return f;
  }
};

TEST_F(LabelJobTest, AMovedCopyTakesTheOthersAlongAndOneUndoBringsThemAllBack) {
  TdCustomFrame* moved = Copy(First, Sheets, QStringLiteral("A1"), 40, 70);
  TdCustomFrame* beside = Copy(First, Sheets, QStringLiteral("A2"), 290, 70);
  TdCustomFrame* later = Copy(Second, Sheets, QStringLiteral("A3"), 40, 70);
  TdCustomFrame* master = Copy(TemplatePage, Template, QStringLiteral("A4"), 10, 10);
  EXPECT_EQ(JobOf(moved->GetDocument()), &Job);
  EXPECT_EQ(JobOf(master->GetDocument()), &Job);

  First->AddSelected(moved);
  moved->SetBounds(48, 75, 100, 40);
  const int entries = Sheets.Store->EntryCount();
  Job.CarryObject(*moved, TChange::Move);
  // Each copy keeps its own place in its label and moves by as much.
  EXPECT_EQ(TPoint(beside->Left, beside->Top), TPoint(298, 75));
  EXPECT_EQ(TPoint(later->Left, later->Top), TPoint(48, 75));
  EXPECT_EQ(TPoint(master->Left, master->Top), TPoint(18, 15));
  // One step, the template's: the sheets' copies follow it.
  ASSERT_EQ(Sheets.Store->EntryCount(), entries + 1);

  ASSERT_TRUE(Sheets.Store->Undo());
  EXPECT_EQ(TPoint(master->Left, master->Top), TPoint(10, 10));
  EXPECT_EQ(TPoint(moved->Left, moved->Top), TPoint(40, 70));
  EXPECT_EQ(TPoint(beside->Left, beside->Top), TPoint(290, 70));
  EXPECT_EQ(TPoint(later->Left, later->Top), TPoint(40, 70));

  ASSERT_TRUE(Sheets.Store->Redo());
  EXPECT_EQ(TPoint(master->Left, master->Top), TPoint(18, 15));
  EXPECT_EQ(TPoint(later->Left, later->Top), TPoint(48, 75));
}

// A gesture carries what it was told to when it closes: each object once, however often it was
// named, and the object named, though the selection changed meanwhile.
TEST_F(LabelJobTest, AGestureCarriesEachNamedObjectOnceWhenItClosesWhateverTheSelectionBecame) {
  TdCustomFrame* moved = Copy(First, Sheets, QStringLiteral("A1"), 40, 70);
  TdCustomFrame* later = Copy(Second, Sheets, QStringLiteral("A2"), 40, 70);
  TdCustomFrame* master = Copy(TemplatePage, Template, QStringLiteral("A3"), 10, 10);
  First->AddSelected(moved);
  Sheets.Store->ClearEntries();
  {
    TGesture gesture(Job);
    gesture.Edit(*moved, TChange::Move, [&] { moved->SetBounds(48, 75, 100, 40); });
    gesture.Carry(*moved, TChange::Move);
    First->ClearSelecteds();
    EXPECT_EQ(TPoint(later->Left, later->Top), TPoint(40, 70)) << "carried before the gesture closed";
  }
  EXPECT_EQ(TPoint(later->Left, later->Top), TPoint(48, 75));
  EXPECT_EQ(TPoint(master->Left, master->Top), TPoint(18, 15));
  // The template copy's one entry.
  EXPECT_EQ(Sheets.Store->EntryCount(), 1);
  ASSERT_TRUE(Sheets.Store->Undo());
  EXPECT_FALSE(Sheets.Store->CanUndo());
  EXPECT_EQ(TPoint(moved->Left, moved->Top), TPoint(40, 70));
  EXPECT_EQ(TPoint(later->Left, later->Top), TPoint(40, 70));
  EXPECT_EQ(TPoint(master->Left, master->Top), TPoint(10, 10));
}

// Fitting to the label: each selected box takes the label its top-left corner lies in, bleed
// included, all of them in one undo step; a box on no label and an unselected box stay.
TEST_F(LabelJobTest, FittingTheSelectionGivesEachBoxItsLabelAsOneUndoStep) {
  First->SetLabelSize(DesignStock3x7());
  ASSERT_EQ(Sheets.DesignPixelsPerInch(), 96);
  TdCustomFrame* second = Copy(First, Sheets, QStringLiteral("A1"), 300, 80);
  TdCustomFrame* fourth = Copy(First, Sheets, QStringLiteral("A2"), 40, 220);
  TdCustomFrame* beyond = Copy(First, Sheets, QStringLiteral("A3"), 2000, 2000);
  TdCustomFrame* unselected = Copy(First, Sheets, QStringLiteral("A4"), 300, 220);
  int link = 0;
  for (TdCustomFrame* f : {second, fourth, beyond, unselected}) {
    TEditScope quiet(Sheets, TEditMode::Quiet);
    // Boxes of their own, no copies of one another.
    f->SetOnlyName(QString::number(++link));
    f->SetWordWrap(false);
  }
  for (TdCustomFrame* f : {second, beyond, fourth})
    First->AddSelected(f);
  const auto bounds = [](const TdCustomFrame* f) {
    return TRect(f->Left, f->Top, f->Left + f->Width, f->Top + f->Height);
  };
  const int entries = Sheets.Store->EntryCount();

  ASSERT_TRUE(Job.FitSelectionToLabels(6));
  // Labels of 240 x 134 pixels; the second's corner is (278, 58), the fourth's (29, 206).
  EXPECT_EQ(bounds(second), TRect(272, 52, 278 + 240 + 6, 58 + 134 + 6));
  EXPECT_EQ(bounds(fourth), TRect(23, 200, 29 + 240 + 6, 206 + 134 + 6));
  EXPECT_TRUE(second->WordWrap && fourth->WordWrap);
  EXPECT_EQ(bounds(beyond), TRect(2000, 2000, 2100, 2040));
  EXPECT_FALSE(beyond->WordWrap);
  EXPECT_EQ(bounds(unselected), TRect(300, 220, 400, 260));
  ASSERT_EQ(Sheets.Store->EntryCount(), entries + 2);

  // One undo brings both boxes back, size and wrapping both; one redo fits them again.
  ASSERT_TRUE(Sheets.Store->Undo());
  EXPECT_EQ(bounds(fourth), TRect(40, 220, 140, 260));
  EXPECT_FALSE(fourth->WordWrap);
  EXPECT_EQ(bounds(second), TRect(300, 80, 400, 120));
  EXPECT_FALSE(second->WordWrap);
  EXPECT_FALSE(Sheets.Store->CanUndo());
  ASSERT_TRUE(Sheets.Store->Redo());
  EXPECT_EQ(bounds(second), TRect(272, 52, 278 + 240 + 6, 58 + 134 + 6));
  EXPECT_EQ(bounds(fourth), TRect(23, 200, 29 + 240 + 6, 206 + 134 + 6));

  // Without a stock there is no label to fit to, and nothing is recorded.
  First->SetLabelSize(nullptr);
  Sheets.Store->ClearEntries();
  EXPECT_FALSE(Job.FitSelectionToLabels(6));
  EXPECT_EQ(Sheets.Store->EntryCount(), 0);
}

// The alignment panel's commands on three boxes of their own: two in labels of a 3 x 7 stock
// (labels of 240 x 134 pixels from (29, 58), 249 across) and one right of every label. Each box that
// changes is an entry of the command's one undo step, and one undo puts every box back.
TEST_F(LabelJobTest, ArrangingTheSelectionIsOneUndoStepAndLeavesABoxOnNoLabel) {
  First->SetLabelSize(DesignStock3x7());
  const auto bounds = [](const TdCustomFrame* f) {
    return TRect(f->Left, f->Top, f->Left + f->Width, f->Top + f->Height);
  };
  const TRect a0(40, 70, 140, 110), b0(300, 90, 360, 120), c0(800, 200, 880, 250);
  std::vector<TdCustomFrame*> boxes;
  int link = 0;
  for (const TRect& r : {a0, b0, c0}) {
    TdCustomFrame* f = Copy(First, Sheets, QStringLiteral("B%1").arg(link), r.Left, r.Top);
    TEditScope quiet(Sheets, TEditMode::Quiet);
    f->SetOnlyName(QString::number(++link));
    f->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    First->AddSelected(f);
    boxes.push_back(f);
  }
  struct TCase {
    TArrange Kind;
    TRect A, B, C;
    int Entries;
  };
  using enum TArrange;
  const TCase cases[] = {
      // Into the label, across: the box on no label stays.
      {LabelLeft, {29, 70, 129, 110}, {278, 90, 338, 120}, c0, 2},
      {LabelCentre, {99, 70, 199, 110}, {368, 90, 428, 120}, c0, 2},
      {LabelRight, {168, 70, 268, 110}, {457, 90, 517, 120}, c0, 2},
      // Into the label, down.
      {LabelMiddleBoxes, {40, 105, 140, 145}, {300, 110, 360, 140}, c0, 2},
      {LabelBottom, {40, 151, 140, 191}, {300, 161, 360, 191}, c0, 2},
      // Against each other: right edges to the rightmost's, tops to the lowest's.
      {RightToRightmost, {780, 70, 880, 110}, {820, 90, 880, 120}, c0, 2},
      {TopToLowest, {40, 200, 140, 240}, {300, 200, 360, 230}, c0, 2},
      // Spread across: the outermost stay, the middle one gets half the gap.
      {SpreadAcross, a0, {420, 90, 480, 120}, c0, 1},
      // The widest width, the lowest height.
      {WidestWidth, a0, {300, 90, 400, 120}, {800, 200, 900, 250}, 2},
      {LowestHeight, {40, 70, 140, 100}, b0, {800, 200, 880, 230}, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Kind));
    Sheets.Store->ClearEntries();
    ASSERT_TRUE(Job.ArrangeSelection(c.Kind));
    EXPECT_EQ(bounds(boxes[0]), c.A);
    EXPECT_EQ(bounds(boxes[1]), c.B);
    EXPECT_EQ(bounds(boxes[2]), c.C);
    EXPECT_EQ(Sheets.Store->EntryCount(), c.Entries);
    ASSERT_TRUE(Sheets.Store->Undo());
    EXPECT_FALSE(Sheets.Store->CanUndo());
    EXPECT_EQ(bounds(boxes[0]), a0);
    EXPECT_EQ(bounds(boxes[1]), b0);
    EXPECT_EQ(bounds(boxes[2]), c0);
  }

  // The panel's buttons name the commands by their tags; a tag naming none arranges nothing.
  EXPECT_EQ(ArrangeOfTag(22), LabelBottom);
  EXPECT_EQ(ArrangeOfTag(53), TallestHeight);
  EXPECT_EQ(ArrangeOfTag(3), std::nullopt);
  EXPECT_EQ(ArrangeOfTag(42), std::nullopt);

  // Nothing selected: nothing to arrange and nothing recorded.
  First->ClearSelecteds();
  Sheets.Store->ClearEntries();
  EXPECT_FALSE(Job.ArrangeSelection(TArrange::LabelLeft));
  EXPECT_EQ(Sheets.Store->EntryCount(), 0);
}

// A box the template holds a twin of: the twin's entry is the one step, and its copies on every
// sheet move with it and come back with it.
TEST_F(LabelJobTest, ArrangingALinkedBoxRecordsTheTemplatesStepAndTakesItsCopiesAlong) {
  First->SetLabelSize(DesignStock3x7());
  TdCustomFrame* moved = Copy(First, Sheets, QStringLiteral("A1"), 40, 70);
  TdCustomFrame* later = Copy(Second, Sheets, QStringLiteral("A2"), 40, 70);
  TdCustomFrame* master = Copy(TemplatePage, Template, QStringLiteral("A3"), 20, 10);
  First->AddSelected(moved);
  Sheets.Store->ClearEntries();

  ASSERT_TRUE(Job.ArrangeSelection(TArrange::LabelLeft));
  EXPECT_EQ(moved->Left, 29);
  EXPECT_EQ(later->Left, 29);
  EXPECT_EQ(master->Left, 9);
  ASSERT_EQ(Sheets.Store->EntryCount(), 1);
  EXPECT_EQ(Sheets.Store->GetEntry(0)->UndoData->Number, int(TChange::Move));

  ASSERT_TRUE(Sheets.Store->Undo());
  EXPECT_EQ(master->Left, 20);
  EXPECT_EQ(moved->Left, 40);
  EXPECT_EQ(later->Left, 40);
}

// A gesture folds the operations it calls into its one step: a box widened by hand and the
// selection then arranged, a linked box among it, undo and redo as one, the linked box's copies on
// every sheet and on the template included.
TEST_F(LabelJobTest, AGestureFoldsTheOperationsItCallsIntoOneStepCopiesIncluded) {
  First->SetLabelSize(DesignStock3x7());
  TdCustomFrame* moved = Copy(First, Sheets, QStringLiteral("A1"), 40, 70);
  TdCustomFrame* later = Copy(Second, Sheets, QStringLiteral("A2"), 40, 70);
  TdCustomFrame* master = Copy(TemplatePage, Template, QStringLiteral("A3"), 20, 10);
  TdCustomFrame* own = Copy(First, Sheets, QStringLiteral("B1"), 300, 90);
  {
    TEditScope quiet(Sheets, TEditMode::Quiet);
    own->SetOnlyName(QStringLiteral("7"));
  }
  First->AddSelected(moved);
  First->AddSelected(own);
  Sheets.Store->ClearEntries();
  Sheets.Store->SetModified(false);
  {
    TGesture gesture(Job);
    gesture.Update(*own, TChange::Bounds, [&] { own->SetWidth(150); });
    gesture.Carry(*own, TChange::Bounds);
    ASSERT_TRUE(Job.ArrangeSelection(TArrange::LabelLeft));
  }
  const auto state = [&] {
    return std::vector<int>{moved->Left, later->Left, master->Left, own->Left, own->Width};
  };
  const std::vector<int> done{29, 29, 9, 278, 150};
  EXPECT_EQ(state(), done);
  EXPECT_TRUE(Sheets.Store->GetModified());
  ASSERT_GE(Sheets.Store->EntryCount(), 2);

  ASSERT_TRUE(Sheets.Store->Undo());
  EXPECT_FALSE(Sheets.Store->CanUndo());
  EXPECT_EQ(state(), (std::vector<int>{40, 40, 20, 300, 100}));
  ASSERT_TRUE(Sheets.Store->Redo());
  EXPECT_FALSE(Sheets.Store->CanRedo());
  EXPECT_EQ(state(), done);
}

// A command over the selection edits several objects, a linked one with copies on the other sheet
// and on the template among them, as one undo step: undo gives back every object, the copies
// included, and redo makes the command again. A command that edits what an object holds (its texts,
// its table's rows) leaves the copies theirs; a format reaches them.
struct SelectionFixture : LabelJobTest {
  // The objects of the case, the selected ones first, then the copies on the other sheet and on
  // the template.
  std::vector<TPqControl*> Objects;
  int Selected = 0;

  TdCustomFrame* Box(TPqPage* Page, TPqCustomReportPmm& Document, const QString& Name, const QString& Text) {
    TdCustomFrame* f = Copy(Page, Document, Name, 40 + 120 * Page->Count(), 70);
    TEditScope quiet(Document, TEditMode::Quiet);
    f->FirstTextCell()->SetText(Text);
    return f;
  }
  // A 2 x 2 table with rows 40 and 80 high and columns 100 and 60 wide, every cell selected.
  TDrawGrid* Table(TPqPage* Page, TPqCustomReportPmm& Document, int Top, const QString& OnlyName) {
    TEditScope quiet(Document, TEditMode::Quiet);
    TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, std::vector<int>{100, 200, 260},
                                             std::vector<int>{Top, Top + 40, Top + 120});
    g->SetOnlyName(OnlyName);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) {
        g->GetCell(r, c)->SetSelected(true);
        g->GetCell(r, c)->SetText(QStringLiteral("%1%2").arg(r).arg(c));
      }
    return g;
  }
  // What a table shows in each cell: its place, size, text, picture and looks. The order its cells are
  // painted in is left out, as the copies' cells are raised to carry a border and no step keeps
  // that, and so are the sides' width codes, which a table's record gives back from its pens.
  static QByteArray Cells(const TDrawGrid* G) {
    QString s;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) {
        const TDrawGridCell* x = G->GetCell(r, c);
        // A picture cell keeps no text: what it held before is no longer its own.
        const QString text = x->CellType == pgctImage ? QString() : x->Text;
        s += QStringLiteral("[%1 %2x%3 %4]").arg(x->Left).arg(x->Width()).arg(x->Height()).arg(text);
        for (const TPen* p : {&x->FrameLLPen, &x->FrameLTPen, &x->FrameLRPen, &x->FrameLBPen})
          s += QStringLiteral(" %1,%2,%3").arg(p->Color).arg(p->Width).arg(int(p->Style));
        s += QStringLiteral(" v%1%2%3%4%5%6")
                 .arg(x->FrameIsL)
                 .arg(x->FrameIsT)
                 .arg(x->FrameIsR)
                 .arg(x->FrameIsB)
                 .arg(x->DiagonalLeft)
                 .arg(x->DiagonalRight);
        s += QStringLiteral(" s%1%2%3%4 f%5,%6 c%7,%8 g%9,%10 a%11,%12")
                 .arg(x->FrameSL)
                 .arg(x->FrameST)
                 .arg(x->FrameSR)
                 .arg(x->FrameSB)
                 .arg(int(x->Font->Style))
                 .arg(x->Font->Color)
                 .arg(x->Color)
                 .arg(x->EColor)
                 .arg(x->GradiIs)
                 .arg(x->GradiDirection)
                 .arg(int(x->AlHorzPos))
                 .arg(int(x->AlVertPos));
        s += QStringLiteral(" %1 %2 t%3 p%4")
                 .arg(x->Font->Name)
                 .arg(x->Font->Height)
                 .arg(int(x->CellType))
                 .arg(x->HasPicture());
      }
    return s.toUtf8();
  }
  // What an object holds: a box's whole record, a table's place and cells.
  static QByteArray Record(TPqControl* O) {
    if (auto* g = dynamic_cast<TDrawGrid*>(O))
      return QByteArray::number(g->GetLeft()) + ',' + QByteArray::number(g->GetTop()) + ',' +
             QByteArray::number(g->ShowVisibleCell) + Cells(g);
    TPqStoreMgr entry;
    O->WriteStoreBlock(entry, true, QStringLiteral("Update"), int(TChange::Whole), QStringLiteral("x"));
    const TPqStoreItem* block = entry.Block(true);
    return block ? block->Stream.Bytes() : QByteArray();
  }
  std::vector<QByteArray> State() const {
    std::vector<QByteArray> s;
    for (TPqControl* o : Objects)
      s.push_back(Record(o));
    return s;
  }

  void SetUpBoxes() {
    const std::vector<TdCustomFrame*> boxes = {
        Box(First, Sheets, QStringLiteral("A1"), QStringLiteral("사과")),
        Box(First, Sheets, QStringLiteral("B1"), QStringLiteral("pear")),
        Box(First, Sheets, QStringLiteral("C1"), QStringLiteral("귤")),
        Box(Second, Sheets, QStringLiteral("A2"), QStringLiteral("사과")),
        Box(TemplatePage, Template, QStringLiteral("A3"), QStringLiteral("사과"))};
    {
      TEditScope quiet(Sheets, TEditMode::Quiet);
      boxes[1]->SetOnlyName(QStringLiteral("7"));
      boxes[2]->SetOnlyName(QStringLiteral("8"));
    }
    Selected = 3;
    for (int i = 0; i < Selected; ++i)
      First->AddSelected(boxes[i]);
    Objects.assign(boxes.begin(), boxes.end());
  }
  static TPicture SmallPicture() {
    TPicture p;
    p.SetGraphic(std::make_unique<TBitmap>(16, 8));
    return p;
  }
  void SetUpTables() {
    const std::vector<TDrawGrid*> tables = {
        Table(First, Sheets, 100, Link), Table(First, Sheets, 300, QStringLiteral("7")),
        Table(Second, Sheets, 100, Link), Table(TemplatePage, Template, 100, Link)};
    Selected = 2;
    First->AddSelected(tables[0]);
    First->AddSelected(tables[1]);
    Objects.assign(tables.begin(), tables.end());
  }
};

struct SelectionCommandTest : SelectionFixture, ::testing::WithParamInterface<int> {};

TEST_P(SelectionCommandTest, IsOneUndoStepThatUndoTakesBackEverywhereAndRedoReplays) {
  using TSpacing = TLabelJob::TSpacing;
  struct TCase {
    const char* Name;
    bool Tables;
    // The linked copies take the change.
    bool Copies;
    std::function<void(TLabelJob&)> Run;
    // What the objects hold before the command, where the fixture's plain boxes and tables give
    // the command nothing to change.
    std::function<void()> Prepare = {};
    // Why the row does not pass yet: a fault of the command that is still to be mended.
    const char* Fault = nullptr;
  };
  const auto showBarcodes = [this] {
    for (TPqControl* o : Objects) {
      auto* f = static_cast<TdCustomFrame*>(o);
      TEditScope quiet({&Sheets, &Template}, TEditMode::Quiet);
      f->IsBarcode = true;
      f->Barcode->SetVisible(true);
    }
  };
  const auto givePictures = [this] {
    for (TPqControl* o : Objects) {
      auto* f = static_cast<TdCustomFrame*>(o);
      TEditScope quiet({&Sheets, &Template}, TEditMode::Quiet);
      f->Image->Picture.SetGraphic(std::make_unique<TBitmap>(30, 20));
    }
  };
  // Boxes that do not wrap, which the fit makes wrap.
  const auto giveStock = [this] {
    First->SetLabelSize(DesignStock3x7());
    for (TPqControl* o : Objects) {
      TEditScope quiet({&Sheets, &Template}, TEditMode::Quiet);
      static_cast<TdCustomFrame*>(o)->SetWordWrap(false);
    }
  };
  using TLineBreak = TLabelJob::TLineBreak;
  using TKeyMods = TLabelJob::TKeyMods;
  const auto frame = [this](size_t I) { return static_cast<TdCustomFrame*>(Objects[I]); };
  // Each object of the case, sheets and template alike, changed with nothing recorded.
  const auto quietly = [this](const std::function<void(TPqControl&)>& Change) {
    TEditScope quiet({&Sheets, &Template}, TEditMode::Quiet);
    for (TPqControl* o : Objects)
      Change(*o);
  };
  const auto showShadows = [&] {
    quietly([](TPqControl& O) { static_cast<TdCustomFrame&>(O).Shadow->SetVisible(true); });
  };
  const auto showSides = [&] { quietly([](TPqControl& O) { O.TextCells->SetTVisible(true); }); };
  const auto unwrap = [&] {
    quietly([](TPqControl& O) { static_cast<TdCustomFrame&>(O).SetWordWrap(false); });
  };
  // Texts standing upright, which do not wrap.
  const auto upright = [&] { quietly([](TPqControl& O) { O.SetUpturn(true); }); };
  // Boxes showing their words' art, whose effects the record then holds.
  const auto showArt = [&] {
    quietly([](TPqControl& O) { static_cast<TdCustomFrame&>(O).Art->SetVisible(true); });
  };
  const auto stockOnly = [this] { First->SetLabelSize(DesignStock3x7()); };
  // Rich texts, which hold their place in their own paragraphs.
  const auto richTexts = [&] {
    quietly([](TPqControl& O) {
      O.FirstTextCell()->SetText(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ab\\par}"));
    });
  };
  const auto lockCopies = [] {
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("AllLock"),
                  QStringLiteral("True"));
  };
  const TPicture picture = SmallPicture();
  const auto giveCellPictures = [&] {
    quietly([&](TPqControl& O) {
      for (TDrawGridCell* cell : SelectedCells(static_cast<TDrawGrid&>(O))) {
        cell->SetCellType(pgctImage);
        cell->SetPicture(picture);
      }
    });
  };
  const auto selection = [this] { return SelectedObjects(First); };
  // A slider of the shadow panel dragged over two values and let go, as the panel hands them on.
  const auto dragBoxShadow = [=](TLabelJob& J) {
    TBlockShadow& s = *frame(0)->Shadow;
    const int old = s.GetHOffset();
    for (int x : {old + 3, old + 6})
      J.MoveShadow({70, 80, x, s.GetVerOffset(), s.GetColor()}, false);
    J.SetShadowValue(TShadowValue::OffsetX, old, old + 6, false);
  };
  const auto dragWordsShadow = [=](TLabelJob& J) {
    const TAAShadow& s = frame(0)->Art->Effect().FontEffect().Shadow();
    TShadowLook look{s.GetAlpha(), s.GetBlur(), s.GetOffsetX(), s.GetOffsetY(), s.GetColor()};
    const int old = look.Blur;
    for (int b : {old / 2, old / 3}) {
      look.Blur = b;
      J.MoveShadow(look, true);
    }
    J.SetShadowValue(TShadowValue::Blur, old, look.Blur, true);
  };
  const auto dragSides = [=](TLabelJob& J) {
    const TTextCells& c = *frame(0)->TextCells;
    TSidesLook look{int(std::lround(c.GetAngle2())), int(std::lround(c.GetDWidth())), c.GetTBColor(),
                    c.GetTEColor()};
    const int old = look.Angle;
    const bool shown = c.GetTVisible();
    for (int a : {old + 10, old + 30}) {
      look.Angle = a;
      J.MoveSides(look);
    }
    J.SetSidesValue(true, old, look.Angle, shown);
  };
  const TCase cases[] = {
      {"clear texts, boxes", false, false, [](TLabelJob& J) { J.ClearTexts(); }},
      {"clear texts, tables", true, false, [](TLabelJob& J) { J.ClearTexts(); }},
      {"even row heights", true, false, [](TLabelJob& J) { J.EvenRowHeights(); }},
      {"even column widths", true, false, [](TLabelJob& J) { J.EvenColumnWidths(); }},
      {"nine positions, boxes", false, true, [](TLabelJob& J) { J.PlaceTexts(2, 2, false); }},
      {"nine positions, tables", true, true, [](TLabelJob& J) { J.PlaceTexts(1, 2, false); }},
      // Laying an upright text down, or standing it up, starts or stops its wrapping too.
      {"nine positions, upright boxes", false, true, [](TLabelJob& J) { J.PlaceTexts(2, 2, false); },
       upright},
      {"horizontal place, boxes", false, true, [](TLabelJob& J) { J.AlignTexts(true, 1, false); }},
      {"horizontal place, standing upright", false, true, [](TLabelJob& J) { J.AlignTexts(true, 1, true); }},
      {"horizontal place, rich texts", false, true, [](TLabelJob& J) { J.AlignTexts(true, 2, false); },
       richTexts},
      {"vertical place, tables", true, true, [](TLabelJob& J) { J.AlignTexts(false, 2, false); }},
      {"bold, boxes", false, true, [](TLabelJob& J) { J.SetFontStyle(true, false, true); }},
      {"bold, tables", true, true, [](TLabelJob& J) { J.SetFontStyle(true, true, false); }},
      {"font colour, boxes", false, true, [](TLabelJob& J) { J.SetFontColor(0x0000FF); }},
      {"font colour, tables", true, true, [](TLabelJob& J) { J.SetFontColor(0x00FF00); }},
      {"line colour, boxes", false, true, [](TLabelJob& J) { J.SetLineColor(0x0000FF, false); }},
      {"line colour, tables", true, true, [](TLabelJob& J) { J.SetLineColor(0x00FF00, false); }},
      {"fill colour, boxes", false, true, [](TLabelJob& J) { J.SetFaceColor(0x00FFFF, true, false); }},
      {"second fill colour, tables", true, true,
       [](TLabelJob& J) { J.SetFaceColor(0xFF00FF, false, false); }},
      {"transparent, boxes", false, true, [](TLabelJob& J) { J.SetTransparent(true); }},
      {"line width, boxes", false, true, [](TLabelJob& J) { J.SetLineWidth(6, 5); }},
      {"line width, tables", true, true, [](TLabelJob& J) { J.SetLineWidth(6, 5); }},
      {"line style, boxes", false, true, [](TLabelJob& J) { J.SetLineStyle(2); }},
      {"line style, tables", true, true, [](TLabelJob& J) { J.SetLineStyle(3); }},
      {"line gap", false, true, [](TLabelJob& J) { J.SetTextSpacing(TSpacing::Line, 7); }},
      {"letter gap", false, true, [](TLabelJob& J) { J.SetTextSpacing(TSpacing::Char, 3); }},
      {"letter width", false, true, [](TLabelJob& J) { J.SetTextSpacing(TSpacing::Scale, 150); }},
      {"box shadow", false, true, [](TLabelJob& J) { J.ToggleShadow(false); }},
      {"cell sides off", true, true, [](TLabelJob& J) { J.SetCellSides(0, true); }},
      {"cell diagonals on", true, true,
       [](TLabelJob& J) { J.SetCellSides(FrameBit(pgfDiagonalLeft) | FrameBit(pgfDiagonalRight), true); }},
      {"barcodes off", false, true, [](TLabelJob& J) { J.HideBarcodes(); }, showBarcodes},
      {"picture's own size", false, true, [](TLabelJob& J) { J.TakePictureSizes(); }, givePictures},
      // The fit moves a box as well as sizing it, and its copies go along.
      {"fit to labels", false, true, [](TLabelJob& J) { J.FitSelectionToLabels(3); }, giveStock},
      {"fit to labels, centred", false, true, [](TLabelJob& J) { J.FitSelectionToLabelsCentred(0); },
       giveStock},
      {"font, boxes", false, true,
       [](TLabelJob& J) { J.SetFont(QFont(QStringLiteral("Liberation Serif"), 20)); }},
      {"font, tables", true, true,
       [](TLabelJob& J) { J.SetFont(QFont(QStringLiteral("Liberation Serif"), 20)); }},
      {"fill gradient, boxes", false, true,
       [](TLabelJob& J) { J.SetGradient(0x0000FF, 0x00FF00, 1, false, false); }},
      {"fill gradient switched, boxes", false, true,
       [](TLabelJob& J) { J.SetGradient(0x0000FF, 0x00FF00, 0, true, false); }},
      {"words' gradient", false, true,
       [](TLabelJob& J) { J.SetGradient(0x0000FF, 0x00FF00, 1, false, true); }},
      {"gradient, tables", true, true,
       [](TLabelJob& J) { J.SetGradient(0x0000FF, 0x00FF00, 2, false, false); }},
      {"gradient switched, tables", true, true,
       [](TLabelJob& J) { J.SetGradient(0xFF0000, 0x00FF00, 0, true, false); }},
      {"words' colour", false, true, [](TLabelJob& J) { J.SetFaceColor(0x00FFFF, true, true); }, showArt},
      {"words' shadow colour by the line colour", false, true,
       [](TLabelJob& J) { J.SetLineColor(0xFF0000, true); }, showArt},
      {"bar colour", false, true, [](TLabelJob& J) { J.SetFaceColor(0x0000FF, true, false); }, showBarcodes},
      {"transparent, tables", true, true, [](TLabelJob& J) { J.SetTransparent(true); }},
      {"move lock", false, false, [](TLabelJob& J) { J.ToggleMoveLock(false); }},
      // Only while the setting that locks copies together is on.
      {"move lock, copies too", false, true, [](TLabelJob& J) { J.ToggleMoveLock(true); }, lockCopies},
      {"quarter turn right", false, true, [](TLabelJob& J) { J.TurnQuarter(true); }},
      {"quarter turn left", false, true, [](TLabelJob& J) { J.TurnQuarter(false); }},
      {"angle", false, true, [](TLabelJob& J) { J.SetAngle(30); }},
      {"break at spaces", false, true, [](TLabelJob& J) { J.BreakLines(TLineBreak::AtSpaces, true, false); },
       unwrap},
      // A box turned upright stops wrapping; undo gives each copy its wrapping back as it was.
      {"run upright", false, true, [](TLabelJob& J) { J.BreakLines(TLineBreak::AtWidth, true, false); }},
      {"run upright, unwrapped", false, true,
       [](TLabelJob& J) { J.BreakLines(TLineBreak::AtWidth, true, false); }, unwrap},
      {"outlined letters", false, true, [](TLabelJob& J) { J.BreakLines(TLineBreak::Outline, true, false); }},
      {"text layout squaring the box", false, true, [](TLabelJob& J) { J.SetTextLayout(2); }},
      {"text layout", false, true, [](TLabelJob& J) { J.SetTextLayout(6); }},
      {"text laid on the shape", false, true, [](TLabelJob& J) { J.SetLayText(true); }},
      {"arrow key", false, true, [](TLabelJob& J) { J.NudgeSelection(1, 0, TKeyMods::None, false); }},
      {"arrow key with Ctrl", false, true,
       [](TLabelJob& J) { J.NudgeSelection(0, -1, TKeyMods::Ctrl, false); }},
      {"arrow key with Shift", false, true,
       [](TLabelJob& J) { J.NudgeSelection(1, 0, TKeyMods::Shift, false); }},
      {"arrow key with Ctrl and Shift", false, true,
       [](TLabelJob& J) { J.NudgeSelection(0, 1, TKeyMods::CtrlShift, false); }},
      {"arrow key with Ctrl, tables", true, true,
       [](TLabelJob& J) { J.NudgeSelection(1, 0, TKeyMods::Ctrl, false); }},
      {"words' shadow", false, true, [](TLabelJob& J) { J.ToggleShadow(true); }},
      {"box shadow slider", false, true, dragBoxShadow, showShadows},
      {"words' shadow slider", false, true, dragWordsShadow, showArt},
      {"words' shadow colour", false, true, [](TLabelJob& J) { J.SetShadowColor(0x00FF00, true); }, showArt},
      {"box shadow colour", false, true, [](TLabelJob& J) { J.SetShadowColor(0x00FF00, false); },
       showShadows},
      {"3D sides", false, true,
       [](TLabelJob& J) { J.ToggleSides(true, TSidesLook{30, 6, 0x0000FF, 0x00FF00}); }},
      {"3D sides off", false, true, [](TLabelJob& J) { J.ToggleSides(false, TSidesLook{}); }, showSides},
      {"3D sides slider", false, true, dragSides, showSides},
      // The slider shows the sides while it moves; undo hides them again.
      {"3D sides slider, sides hidden", false, true, dragSides},
      {"3D sides colours", false, true, [](TLabelJob& J) { J.SetSidesColors(0x0000FF, 0x00FF00); },
       showSides},
      {"picture, boxes", false, false, [&](TLabelJob& J) { J.PutPicture(picture, selection(), false); }},
      {"picture, tables", true, false, [&](TLabelJob& J) { J.PutPicture(picture, selection(), false); }},
      {"words' picture", false, false, [&](TLabelJob& J) { J.PutPicture(picture, selection(), true); }},
      {"pictures taken, boxes", false, false, [&](TLabelJob& J) { J.TakePictures(selection(), false); },
       givePictures},
      {"pictures taken, tables", true, false, [&](TLabelJob& J) { J.TakePictures(selection(), false); },
       giveCellPictures},
      {"scan, boxes", false, false, [&](TLabelJob& J) { J.PutScan(picture, picture, selection()); }},
      {"scan, tables", true, false, [&](TLabelJob& J) { J.PutScan(picture, picture, selection()); }},
      {"arranged in the labels, boxes", false, true,
       [](TLabelJob& J) { J.ArrangeSelection(TArrange::LabelCentre); }, stockOnly},
      {"arranged in the labels, tables", true, true,
       [](TLabelJob& J) { J.ArrangeSelection(TArrange::LabelCentre); }, stockOnly},
  };
  static_assert(std::size(cases) == 81);
  const TCase& c = cases[GetParam()];
  SCOPED_TRACE(c.Name);
  if (c.Fault) GTEST_SKIP() << c.Name << ": " << c.Fault;
  c.Tables ? SetUpTables() : SetUpBoxes();
  if (c.Prepare) c.Prepare();
  Sheets.Store->ClearEntries();
  Template.Store->ClearEntries();
  const std::vector<QByteArray> before = State();

  c.Run(Job);
  const std::vector<QByteArray> after = State();
  for (int i = 0; i < Selected; ++i)
    EXPECT_TRUE(after[i] != before[i]) << i;
  for (size_t i = Selected; i < before.size(); ++i)
    EXPECT_EQ(after[i] != before[i], c.Copies) << i;

  // The objects that are not as they should be, by their places in Objects.
  const auto differing = [this](const std::vector<QByteArray>& Want) {
    const std::vector<QByteArray> now = State();
    std::vector<size_t> wrong;
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i] != Want[i]) wrong.push_back(i);
    return wrong;
  };
  ASSERT_TRUE(Sheets.Store->Undo());
  EXPECT_FALSE(Sheets.Store->CanUndo());
  EXPECT_EQ(differing(before), std::vector<size_t>{}) << "undone";
  ASSERT_TRUE(Sheets.Store->Redo());
  EXPECT_FALSE(Sheets.Store->CanRedo());
  EXPECT_EQ(differing(after), std::vector<size_t>{}) << "redone";
}

INSTANTIATE_TEST_SUITE_P(LabelJob, SelectionCommandTest, ::testing::Range(0, 81));

// Deleting the selected tables takes them off the sheet and leaves their linked copies; a table
// locked against deletion stays. One undo puts the taken table back in its place in the drawing
// order, and one redo takes it away again.
TEST_F(SelectionFixture, DeletingTheSelectedTablesIsOneUndoStepThatLeavesTheirCopies) {
  // Undo makes the table again through the registry of kinds.
  RegisterTableClasses();
  RegisterDocumentKinds();
  SetUpTables();
  Objects[1]->Restrictions = WithRestriction(Objects[1]->Restrictions, crNoDelete);
  TPqControl* kept = Box(First, Sheets, QStringLiteral("Z"), QStringLiteral("z"));
  Sheets.Store->ClearEntries();
  const std::vector<TPqControl*> before = ObjectsOn(First);
  const std::vector<QByteArray> held = State();

  EXPECT_EQ(Job.DeleteTables(), 1);
  const std::vector<TPqControl*> after{Objects[1], kept};
  EXPECT_EQ(ObjectsOn(First), after);
  EXPECT_EQ(Second->Count(), 1);
  EXPECT_EQ(TemplatePage->Count(), 1);
  EXPECT_TRUE(Sheets.Store->GetModified());

  ASSERT_TRUE(Sheets.Store->Undo());
  EXPECT_FALSE(Sheets.Store->CanUndo());
  ASSERT_EQ(First->Count(), 3);
  EXPECT_EQ(First->GetObj(1), Objects[1]);
  EXPECT_EQ(First->GetObj(2), kept);
  // The table made again in its place is a new object holding what the one taken away held.
  auto* back = dynamic_cast<TDrawGrid*>(First->GetObj(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->OnlyName, Link);
  EXPECT_EQ(Record(back), held[0]);
  ASSERT_TRUE(Sheets.Store->Redo());
  EXPECT_FALSE(Sheets.Store->CanRedo());
  EXPECT_EQ(ObjectsOn(First), after);
  EXPECT_EQ(Second->Count(), 1);
  EXPECT_EQ(TemplatePage->Count(), 1);
}

// The drawing order: the first selected box goes to the front or the back, its copies on the other
// sheet and on the template with it, or one place alone. One undo puts every object on every page
// back where it lay, and one redo orders them again.
TEST_F(SelectionFixture, ReorderingIsOneUndoStepThatPutsEveryCopyBackInItsPlace) {
  SetUpBoxes();
  // Objects the copies pass on their pages.
  for (auto [page, document] : {std::pair{Second, &Sheets}, std::pair{TemplatePage, &Template}}) {
    TdCustomFrame* other = Box(page, *document, QStringLiteral("O"), QStringLiteral("o"));
    TEditScope quiet(*document, TEditMode::Quiet);
    other->SetOnlyName(QStringLiteral("9"));
  }
  const auto names = [this] {
    QStringList all;
    for (TPqPage* p : {First, Second, TemplatePage}) {
      QString order;
      for (TPqControl* o : ObjectsOn(p))
        order += o->GetName();
      all << order;
    }
    return all.join(QLatin1Char(' '));
  };
  using TReorder = TLabelJob::TReorder;
  struct TCase {
    TReorder How;
    // The orders the first selected box starts from: at the back, or brought to the front first.
    bool FromFront;
    const char* Before;
    const char* After;
  };
  const TCase cases[] = {
      {TReorder::ToFront, false, "A1B1C1 A2O A3O", "B1C1A1 OA2 OA3"},
      {TReorder::StepFront, false, "A1B1C1 A2O A3O", "B1A1C1 A2O A3O"},
      {TReorder::ToBack, true, "B1C1A1 OA2 OA3", "A1B1C1 A2O A3O"},
      {TReorder::StepBack, true, "B1C1A1 OA2 OA3", "B1A1C1 OA2 OA3"},
  };
  // Undo makes a moved object again: the objects are found by their names each time.
  const auto named = [](TPqPage* Page, const char* Name) {
    for (TPqControl* o : ObjectsOn(Page))
      if (o->GetName() == QLatin1String(Name)) return o;
    return static_cast<TPqControl*>(nullptr);
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.After);
    if (c.FromFront) {
      TEditScope quiet({&Sheets, &Template}, TEditMode::Quiet);
      for (auto [page, name] : {std::pair{First, "A1"}, {Second, "A2"}, {TemplatePage, "A3"}})
        page->BringToFront(named(page, name));
    }
    First->ClearSelecteds();
    for (const char* name : {"A1", "B1", "C1"})
      First->AddSelected(named(First, name));
    ASSERT_EQ(names(), QString::fromLatin1(c.Before));
    Sheets.Store->ClearEntries();

    Job.Reorder(c.How);
    EXPECT_EQ(names(), QString::fromLatin1(c.After));
    ASSERT_TRUE(Sheets.Store->Undo());
    EXPECT_FALSE(Sheets.Store->CanUndo());
    EXPECT_EQ(names(), QString::fromLatin1(c.Before));
    ASSERT_TRUE(Sheets.Store->Redo());
    EXPECT_FALSE(Sheets.Store->CanRedo());
    EXPECT_EQ(names(), QString::fromLatin1(c.After));
    ASSERT_TRUE(Sheets.Store->Undo());
  }
}

// A run of copies over labels needs no window: the job's documents take the copies and the
// template its one, the caller hears each copy made, and one undo takes the run back. A run that
// needs a sheet nobody adds leaves nothing behind.
TEST_F(LabelJobTest, CopiesOverLabelsAreMadeWithoutAWindowAsOneUndoStep) {
  First->SetLabelSize(DesignStock3x7());
  Second->SetLabelSize(First->GetSharedLabelSize());
  TdCustomFrame* box = Copy(First, Sheets, QStringLiteral("A1"), 40, 70);
  const auto count = [](TPqPage* P) { return P->Count(); };
  Sheets.Store->ClearEntries();
  std::vector<int> told;
  TCopyRunHooks hooks;
  hooks.Progress = [&](int Done, int Total) {
    EXPECT_EQ(Total, 3);
    told.push_back(Done);
  };

  const TCopyRunResult run = CopyObjectToLabels(Sheets, &Template, *box, {21, 23}, 0, false, hooks);
  ASSERT_TRUE(run.Error.isEmpty()) << run.Error.toStdString();
  EXPECT_EQ(told, (std::vector<int>{0, 1, 2, 3}));
  // The last label of the first sheet and the first two of the second; the source stays.
  EXPECT_EQ(count(First), 2);
  EXPECT_EQ(count(Second), 2);
  EXPECT_EQ(count(TemplatePage), 1);
  EXPECT_EQ(TemplatePage->GetObj(0)->OnlyName, run.LinkName);
  EXPECT_EQ(Second->GetObj(1)->OnlyName, run.LinkName);

  ASSERT_TRUE(Sheets.Store->Undo());
  EXPECT_FALSE(Sheets.Store->CanUndo());
  EXPECT_EQ(count(First), 1);
  EXPECT_EQ(count(Second), 0);
  EXPECT_EQ(count(TemplatePage), 0);
  ASSERT_TRUE(Sheets.Store->Redo());
  EXPECT_EQ(count(Second), 2);
  EXPECT_EQ(count(TemplatePage), 1);

  // Labels on a third sheet, and no one to add it.
  Sheets.Store->ClearEntries();
  const QString name = box->OnlyName;
  const TCopyRunResult failed = CopyObjectToLabels(Sheets, &Template, *box, {40, 45}, 0, false, {});
  EXPECT_FALSE(failed.Error.isEmpty());
  EXPECT_TRUE(failed.LinkName.isEmpty());
  EXPECT_EQ(Sheets.GetPages()->Count(), 2);
  EXPECT_EQ(count(First), 2);
  EXPECT_EQ(count(Second), 2);
  EXPECT_EQ(count(TemplatePage), 1);
  EXPECT_EQ(box->OnlyName, name);
  EXPECT_FALSE(Sheets.Store->CanUndo());
}

// Repeating a data row for a run of labels: a new worksheet holds the row's linked cells once per
// label and becomes the merge's, while the source worksheet keeps its ticks; the honorific title
// of the row goes with it. A data window that cannot add a worksheet leaves everything as it was.
TEST_F(LabelJobTest, RepeatingADataRowFillsANewWorksheetAndKeepsTheSourceWorksheetsTicks) {
  TMergeSource& source = Job.Source();
  source.AddRow({QStringLiteral("Name"), QStringLiteral("City")});
  source.AddRow({QStringLiteral("Lee"), QStringLiteral("Busan")});
  source.AddRow({QStringLiteral("Kim"), QStringLiteral("Seoul")});
  source.TickColumns({0, 1});
  source.TickRows({1, 2});
  // Column 3 is linked but empty in the row: the new worksheet has no cell there.
  Sheets.SelCol = {1, 0, 3};
  Sheets.SelRow = {1, 2};
  TStrings& titles = source.HonorTitles();
  titles.Clear();
  titles.Add(QStringLiteral("Mr"));
  titles.Add(QStringLiteral("Dr"));

  TPlainDataWindow plain(&source);
  Sheets.SetDataWindow(&plain);
  EXPECT_FALSE(Job.RepeatDataRow(2, 3));
  EXPECT_EQ(Sheets.SelRow, (std::vector<int>{1, 2}));
  EXPECT_EQ(titles.Count(), 2);
  EXPECT_EQ(source.ActiveSheetIndex(), 0);

  TSheetsDataWindow data(&source);
  Sheets.SetDataWindow(&data);
  ASSERT_TRUE(Job.RepeatDataRow(2, 3));
  EXPECT_EQ(source.ActiveSheetIndex(), 1);
  for (int k = 0; k < 3; ++k) {
    TMergeCell cell;
    ASSERT_TRUE(source.GetCell(k, 0, cell));
    EXPECT_EQ(cell.DisplayText, QStringLiteral("Kim"));
    ASSERT_TRUE(source.GetCell(k, 1, cell));
    EXPECT_EQ(cell.DisplayText, QStringLiteral("Seoul"));
    EXPECT_FALSE(source.GetCell(k, 3, cell));
    EXPECT_EQ(titles.Get(k), QStringLiteral("Dr"));
  }
  EXPECT_EQ(titles.Count(), 3);
  EXPECT_EQ(Sheets.SelRow, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(source.FSelColList().ToQStringList(), (QStringList{"1", "0", "3"}));
  EXPECT_EQ(source.FSelRowList().ToQStringList(), (QStringList{"0", "1", "2"}));
  source.SetActiveSheetIndex(0);
  EXPECT_EQ(source.FSelRowList().ToQStringList(), (QStringList{"1", "2"}));

  // A row no label showed leaves the titles alone.
  ASSERT_TRUE(Job.RepeatDataRow(7, 2));
  EXPECT_EQ(titles.Count(), 3);
  EXPECT_EQ(Sheets.SelRow, (std::vector<int>{0, 1}));
  Sheets.SetDataWindow(nullptr);
}

// Undoing a run that filled labels takes down its template copy and the sheets it added that are
// still empty, and moves the first label of merge back; redoing brings the same copy back from its
// record and the sheets in their order. What the person put on an added sheet since keeps it.
TEST_F(LabelJobTest, UndoingARunTakesDownItsTemplateCopyAndEmptySheetsAndRedoBringsThemBack) {
  TdCustomFrame* older = Copy(TemplatePage, Template, QStringLiteral("Old"), 5, 5);
  older->OnlyName = QStringLiteral("older");
  Sheets.FromLabel = 1;
  TWizardRunExtras run;
  run.Before(TemplatePage, *Sheets.GetPages(), Sheets.FromLabel);
  Copy(TemplatePage, Template, QStringLiteral("Made"), 12, 34);
  TPqPage* kept = Sheets.GetPages()->Add(QStringLiteral("3"));
  TPqPage* added = Sheets.GetPages()->Add(QStringLiteral("4"));
  Sheets.FromLabel = 5;
  run.After(TemplatePage, *Sheets.GetPages());
  run.FromLabelAfter = Sheets.FromLabel;
  Copy(kept, Sheets, QStringLiteral("Since"), 0, 0);
  Sheets.SetPageIndex(3);

  Job.RestoreRun(run, true);
  ASSERT_EQ(TemplatePage->Count(), 1);
  EXPECT_EQ(TemplatePage->GetObj(0), older);
  ASSERT_EQ(Sheets.GetPages()->Count(), 3);
  EXPECT_EQ(Sheets.GetPages()->GetPage(2), kept);
  EXPECT_EQ(Sheets.GetPageIndex(), 2);
  EXPECT_EQ(Sheets.FromLabel, 1);

  Job.RestoreRun(run, false);
  ASSERT_EQ(TemplatePage->Count(), 2);
  auto* back = dynamic_cast<TdCustomFrame*>(TemplatePage->GetObj(1));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), QStringLiteral("Made"));
  EXPECT_EQ(back->OnlyName, Link);
  EXPECT_EQ(TPoint(back->Left, back->Top), TPoint(12, 34));
  ASSERT_EQ(Sheets.GetPages()->Count(), 4);
  EXPECT_EQ(Sheets.GetPages()->GetPage(3), added);
  EXPECT_EQ(Sheets.FromLabel, 5);
  EXPECT_TRUE(run.HeldObjects.empty() && run.HeldPages.empty());
}

// Stands for the layers that repeat over labels: finds labels by the document's rule and notes what
// it is asked to copy, with the object's place at that moment.
struct TNotedRelayout : TStockRelayout {
  TPqCustomReportPmm& Sheets;
  explicit TNotedRelayout(TPqCustomReportPmm& S) : Sheets(S) {}
  struct TCopy {
    QString Name;
    int From, End;
    TPoint Place;
  };
  std::vector<TCopy> Copies;
  int SheetRuns = 0;
  TPointX LabelAt(int& LabelNo, int X, int Y) override {
    const auto hit = LabelCellHolding(&Sheets, X, Y);
    if (!hit) return LabelNo = 1, TPointX(0, 0);
    const TIndexLabelSize& s = *Sheets.GetSelectedPage()->GetLabelSize();
    LabelNo = hit->Position + Sheets.GetPageIndex() * s.fRows * s.fColumns;
    return TPointX(X - std::lround(hit->X), Y - std::lround(hit->Y));
  }
  bool CopyToLabels(TPqControl& Object, int From, int End) override {
    auto& f = dynamic_cast<TdCustomFrame&>(Object);
    Copies.push_back({f.GetName(), From, End, TPoint(f.Left, f.Top)});
    return true;
  }
  bool SheetsProgress(int, int) override { return true; }
  void AddRecordSheets() override { ++SheetRuns; }
  int FieldLayouts = 0;
  void LayLinkedFields() override { ++FieldLayouts; }
};

// A change of stock that keeps the objects: each object of a sheet goes onto the template at its
// place inside its label, remembering the label's number over all sheets, and is repeated from
// there over the new stock; a linked copy goes, its template object repeats; a numbered run is
// numbered again and its template box follows the new copies' link name. Without the objects
// the template starts empty. Either way no undo step is left, and only a kept document is modified.
TEST_F(LabelJobTest, ChangingTheStockMovesEveryObjectOntoTheTemplateByItsLabelAndRepeatsItFromThere) {
  First->SetLabelSize(DesignStock3x7());
  Second->SetLabelSize(First->GetSharedLabelSize());
  // Labels of 240 x 134 pixels; the second's corner is (278, 58), the first's (29, 58).
  Copy(First, Sheets, QStringLiteral("A"), 278 + 10, 58 + 5)->SetOnlyName(QString());
  Copy(Second, Sheets, QStringLiteral("B"), 29 + 7, 58 + 3)->SetOnlyName(QString());
  Copy(First, Sheets, QStringLiteral("LinkedCopy"), 278 + 20, 58 + 20);
  TdCustomFrame* repeated = Copy(TemplatePage, Template, QStringLiteral("T"), 29 + 20, 58 + 20);
  repeated->SerialSNum = 1;
  repeated->SerialENum = 42;
  TdCustomFrame* numbered = Copy(TemplatePage, Template, QStringLiteral("S"), 4, 4);
  numbered->SetOnlyName(QStringLiteral("run"));
  numbered->IsSerialNum = true;
  numbered->SerialSNum = 7;
  numbered->SerialENum = 9;
  numbered->SerialGab = 1;
  numbered->SerialStartLabel = 2;
  Sheets.Store->ClearEntries();

  auto stock = DesignStock3x7(QStringLiteral("A4-1234"));
  stock->fColumns = 2;
  TNotedRelayout relayout(Sheets);
  Job.ChangeStock(stock, &relayout);

  ASSERT_EQ(relayout.Copies.size(), 3u);
  const auto& c = relayout.Copies;
  EXPECT_EQ(std::make_tuple(c[0].Name, c[0].From, c[0].End, c[0].Place),
            std::make_tuple(QStringLiteral("T"), 1, 42, TPoint(20, 20)));
  EXPECT_EQ(std::make_tuple(c[1].Name, c[1].From, c[1].End, c[1].Place),
            std::make_tuple(QStringLiteral("A"), 2, 2, TPoint(10, 5)));
  EXPECT_EQ(std::make_tuple(c[2].Name, c[2].From, c[2].End, c[2].Place),
            std::make_tuple(QStringLiteral("B"), 22, 22, TPoint(7, 3)));
  EXPECT_EQ(relayout.SheetRuns, 1);
  // One-label objects live on as their copies; the run's template object stays on the first label.
  ASSERT_EQ(TemplatePage->Count(), 2);
  EXPECT_EQ(TemplatePage->GetObj(0), repeated);
  EXPECT_EQ(TPoint(repeated->Left, repeated->Top), TPoint(29 + 20, 58 + 20));
  ASSERT_EQ(Sheets.GetPages()->Count(), 1);
  // The run is numbered again on the new stock, its box staying the master of the new copies.
  ASSERT_EQ(First->Count(), 3) << "the linked copy went; only the fresh numbered copies are there";
  QStringList texts;
  for (int i = 0; i < First->Count(); ++i) {
    auto* copy = dynamic_cast<TdCustomFrame*>(First->GetObj(i));
    ASSERT_TRUE(copy && copy->IsSerialNum);
    EXPECT_EQ(copy->OnlyName, numbered->OnlyName);
    texts << copy->FirstTextCell()->GetText();
  }
  EXPECT_EQ(texts, QStringList({"7", "8", "9"}));
  EXPECT_NE(numbered->OnlyName, QStringLiteral("run"));
  EXPECT_EQ(First->GetSharedLabelSize(), stock);
  EXPECT_EQ(TemplatePage->GetSharedLabelSize(), stock);
  EXPECT_EQ(TemplatePage->LabelCodeNumber, First->LabelCodeNumber);
  EXPECT_FALSE(First->LabelCodeNumber.isEmpty());
  EXPECT_EQ(Sheets.Store->EntryCount(), 0);
  EXPECT_TRUE(Sheets.Store->GetModified());

  Sheets.Store->SetModified(false);
  Job.ChangeStock(DesignStock3x7(), nullptr);
  ASSERT_EQ(Template.GetPages()->Count(), 1);
  EXPECT_EQ(Template.GetPages()->GetPage(0)->Count(), 0);
  EXPECT_EQ(Template.GetPages()->GetPage(0)->GetLabelSize()->fColumns, 3);
  EXPECT_FALSE(Sheets.Store->GetModified());
}

// A data-linked field keeps its place inside the first label when the new stock's first label lies
// elsewhere on the sheet, and the fields are laid out for the new stock once, after the sheets.
TEST_F(LabelJobTest, ADataLinkedFieldKeepsItsPlaceInsideTheFirstLabelOfTheNewStock) {
  First->SetLabelSize(DesignStock3x7());
  Second->SetLabelSize(First->GetSharedLabelSize());
  // The first label's corner is (29, 58).
  TdCustomFrame* field = Copy(TemplatePage, Template, QStringLiteral("F"), 29 + 12, 58 + 9);
  field->LinkDB = true;
  auto stock = DesignStock3x7(QStringLiteral("A4-1234"));
  stock->fLeftMargin += 0.5f;
  stock->fTopMargin += 0.25f;
  TNotedRelayout relayout(Sheets);
  Job.ChangeStock(stock, &relayout);
  ASSERT_EQ(TemplatePage->Count(), 1);
  EXPECT_NEAR(field->Left, 29 + 48 + 12, 1);
  EXPECT_NEAR(field->Top, 58 + 24 + 9, 1);
  EXPECT_EQ(TPoint(field->IndexLeft, field->IndexTop), TPoint(field->Left, field->Top));
  EXPECT_TRUE(relayout.Copies.empty()) << "a data-linked field is repeated by the merge, not copied";
  EXPECT_EQ(relayout.SheetRuns, 1);
  EXPECT_EQ(relayout.FieldLayouts, 1);
}

// Taking a data column off the job: what shows it goes from every sheet and from the template, and
// the shown document links the column no longer; the address barcodes of a column go alone.
TEST_F(LabelJobTest, ADataColumnTakenOffLeavesNoObjectShowingItOnAnySheetOrTheTemplate) {
  for (const bool zipBar : {false, true}) {
    SCOPED_TRACE(zipBar ? "address barcodes" : "the column");
    auto linked = [&](TPqPage* Page, TPqCustomReportPmm& Document, int Column, bool ZipBar) {
      TdCustomFrame* f = Copy(Page, Document, QStringLiteral("D"), 10, 10);
      f->SetOnlyName(QString());
      f->LinkDB = true;
      f->DBCol = Byte(Column);
      f->IsZipBar = ZipBar;
      return f;
    };
    TdCustomFrame* keptColumn = linked(First, Sheets, 1, false);
    linked(First, Sheets, 2, true);
    TdCustomFrame* text = linked(Second, Sheets, 2, false);
    linked(TemplatePage, Template, 2, true);
    Sheets.SelCol = {1, 2};
    const int entries = Sheets.Store->EntryCount();

    RemoveDataColumn(Job, 2, zipBar);

    const std::vector<int16_t> columns = zipBar ? std::vector<int16_t>{1, 2} : std::vector<int16_t>{1};
    EXPECT_EQ(Sheets.SelCol, columns);
    EXPECT_EQ(First->Count(), 1);
    EXPECT_EQ(First->GetObj(0), keptColumn);
    EXPECT_EQ(TemplatePage->Count(), 0);
    EXPECT_EQ(Second->Count(), zipBar ? 1 : 0);
    if (zipBar) {
      EXPECT_EQ(Second->GetObj(0), text);
    }
    EXPECT_EQ(Sheets.Store->EntryCount(), entries) << "nothing of it is recorded";
    for (TPqPage* p : {First, Second, TemplatePage}) {
      TEditScope quiet(p == TemplatePage ? Template : Sheets, TEditMode::Quiet);
      while (p->Count() > 0)
        p->DeletePage(0);
    }
  }
}

TEST_F(LabelJobTest, ADocumentAndItsJobLetGoOfEachOtherWhicheverGoesFirst) {
  {
    TTestReport passing;
    TLabelJob other;
    other.SetDocuments(&passing, &Template);
    // A document belongs to one job: the one it was handed to last.
    EXPECT_EQ(Template.Job(), &other);
    EXPECT_EQ(Job.Template(), nullptr);
    EXPECT_EQ(Job.Shown(), &Sheets);
  }
  EXPECT_EQ(Template.Job(), nullptr);
  {
    auto gone = std::make_unique<TTestReport>();
    Job.SetDocuments(gone.get(), &Template);
    gone.reset();
    EXPECT_EQ(Job.Shown(), nullptr);
    // With no sheets the rule has nothing to carry, and nothing fails.
    Job.MoveAllVisibleFrame(Link, TChange::Move, 5, 5);
  }
  EXPECT_EQ(Sheets.Job(), nullptr);
}

// The template a job makes for itself is a bare document: one unnamed page, selected, with what a
// designed document starts with. Its page moves the window's page tab, but not while a file is
// read or written, as it did while a hidden design surface held it.
TEST(LabelJobTemplate, TheJobsOwnTemplateStartsAsADesignedLabelAndLeavesThePageTabAloneWhileReading) {
  TTempProgramFolder folder;
  TFakeMainForm main;
  TLabelJob job;
  TPqCustomReportPmm& templ = job.MakeTemplate(&main);
  job.SetDocuments(nullptr, &templ);
  EXPECT_EQ(job.TemplatePage(), templ.GetPages()->GetPage(0));
  EXPECT_TRUE(templ.IsLabelTemplate());
  EXPECT_EQ(templ.GetPages()->Count(), 1);
  EXPECT_TRUE(templ.ShowVisible);
  EXPECT_TRUE(templ.HasOption(proSelectedForefront));
  EXPECT_EQ(templ.FromLabel, 1);
  EXPECT_EQ(templ.FPrintSetup.Copies, 1);
  EXPECT_EQ(&templ.FormLink(), &main);
  EXPECT_EQ(main.PageTabs, std::vector<int>{0});

  templ.GetPages()->Add(QString());
  templ.Store->IsLoadSave = true;
  templ.SetPageIndex(1);
  EXPECT_EQ(main.PageTabs, std::vector<int>{0});
  templ.Store->IsLoadSave = false;
  templ.SetPageIndex(0);
  EXPECT_EQ(main.PageTabs, (std::vector<int>{0, 0}));
}

// The job alone holds its documents' merge data. A data window over other data, handed to a
// document or offered by its window, is passed over for a plain one over the job's: the rows the
// person sees ticked are the rows the job's documents merge. A document of no job merges from its
// own data window's, and one that leaves the job goes back to it.
TEST(LabelJobSource, ADocumentsDataWindowAndItsMergeShowTheJobsOneSetOfTicks) {
  TTempProgramFolder folder;
  TFakeMainForm window;
  TLabelJob job;
  TTestReport sheets, templ, alone;
  sheets.SetFormLink(&window);
  templ.SetFormLink(&window);
  job.SetDocuments(&sheets, &templ);
  job.Source().TickRows({2, 5});
  TPlainDataWindow other;
  other.Source().TickRows({7});

  struct TCase {
    const char* Name;
    TDataWindowLink* Handed;
    TDataWindowLink* Offered;
  };
  for (const TCase& c : {TCase{"the window's plain one", nullptr, nullptr},
                         TCase{"handed one over other data", &other, nullptr},
                         TCase{"offered one over other data", nullptr, &other}}) {
    SCOPED_TRACE(c.Name);
    sheets.SetDataWindow(c.Handed);
    window.Data = c.Offered;
    for (const TTestReport* d : {&sheets, &templ}) {
      EXPECT_EQ(&d->MergeSource(), &job.Source());
      EXPECT_EQ(&d->DataWindow().Source(), &job.Source());
      EXPECT_EQ(d->DataWindow().FSelRowList().GetCommaText(), QStringLiteral("2,5"));
    }
    EXPECT_EQ(&sheets.DataWindow(), &templ.DataWindow());
  }

  // A window over the job's data is the one read, handed or offered.
  TPlainDataWindow shown(&job.Source());
  sheets.SetDataWindow(&shown);
  window.Data = nullptr;
  EXPECT_EQ(&sheets.DataWindow(), &shown);
  sheets.SetDataWindow(nullptr);
  window.Data = &shown;
  EXPECT_EQ(&templ.DataWindow(), &shown);

  alone.SetDataWindow(&other);
  EXPECT_EQ(&alone.MergeSource(), &other.Source());
  window.Data = &other;
  job.SetDocuments(nullptr, nullptr);
  EXPECT_EQ(&sheets.MergeSource(), &other.Source());
  EXPECT_EQ(sheets.MergeSource().FSelRowList().GetCommaText(), QStringLiteral("7"));
  window.Data = nullptr;
  alone.SetDataWindow(nullptr);
}

// The honorific titles and the data file's folder are the job's: a paint of either of its
// documents takes them, whichever window each document reports to, and a document of no job
// paints without them.
TEST(LabelJobSource, EveryPaintOfTheJobsDocumentsTakesTheJobsTitlesAndPictureFolder) {
  TTempProgramFolder folder;
  TLabelJob job;
  TTestReport sheets, templ, alone;
  TFakeMainForm window;
  sheets.SetFormLink(&window);
  job.SetDocuments(&sheets, &templ);
  job.Source().HonorTitles().SetText(QStringLiteral("님\n귀하"));
  job.Source().PictureFolder = folder.Folder();
  for (const TPqCustomReportPmm* d : {&sheets, &templ}) {
    const TRenderContext::TWindow w = TRenderContext::TWindow::Of(*d);
    ASSERT_EQ(w.HonorTitles, &job.Source().HonorTitles());
    EXPECT_EQ(w.PictureFolder, folder.Folder());
  }
  const TRenderContext::TWindow lone = TRenderContext::TWindow::Of(alone);
  ASSERT_NE(lone.HonorTitles, nullptr);
  EXPECT_EQ(lone.HonorTitles->Count(), 0);
  EXPECT_TRUE(lone.PictureFolder.isEmpty());
}

// The labels' rows and the sheet's ticks are two facts with one conversion each way: linking
// gives each ticked row a label and the common title, and the labels' rows tick the sheet again,
// where a workbook's ticks hold a row once but ticks kept without one hold the rows as stored.
TEST(LabelJobSource, LinkingGivesEachTickedRowALabelAndTheLabelsRowsTickTheSheet) {
  TTempProgramFolder folder;
  TLabelJob job;
  TTestReport sheets;
  job.SetDocuments(&sheets, nullptr);
  sheets.HonorTitle = QStringLiteral("님");
  job.Source().HonorTitles().SetText(QStringLiteral("귀하\n귀하\n귀하\n귀하"));
  job.Source().TickRows({30, 2, 17});
  LinkLabelRows(sheets, TickedRowsOf(job.Source().FSelRowList()));
  EXPECT_EQ(sheets.SelRow, (std::vector<int>{30, 2, 17}));
  EXPECT_EQ(job.Source().HonorTitles().GetCommaText(), QStringLiteral("님,님,님"));
  EXPECT_EQ(sheets.TickedIndexOf(17), 2);

  sheets.SelRow = {4, 4, 2};
  TickLabelRows(sheets, job.Source().FSelRowList());
  EXPECT_EQ(job.Source().FSelRowList().GetCommaText(), QStringLiteral("4,2"));
  TMergeSource loose;
  TickLabelRows(sheets, loose.FSelRowList());
  EXPECT_EQ(loose.FSelRowList().GetCommaText(), QStringLiteral("4,4,2"));
  EXPECT_EQ(TickedRowsOf(loose.FSelRowList()), sheets.SelRow);
  LinkLabelRows(sheets, {});
  EXPECT_EQ(job.Source().HonorTitles().Count(), 0);
}

} // namespace
