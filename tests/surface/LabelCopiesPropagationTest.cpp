// Linked copies keep in step: a change of one object reaches the copy on the label template
// (recorded for undo) and the copies on every sheet, within their restrictions; undo and redo of
// the template copy's entry bring every copy back and forth.
#include "job/LabelCopiesPropagation.h"
#include "InteractionFixtures.h"
#include "base/ValueStream.h"
#include "document/Store.h"
#include "document/frames/ArtText.h"
#include "document/frames/Polygon.h"
#include "job/Gesture.h"
#include "job/LabelJob.h"
#include "tables/DrawGrid.h"

#include <gtest/gtest.h>

namespace {

// The main window's part: the two documents it shows.
class TFollowingMain : public TPlainFormLink {
public:
  // Takes over as form link of both documents when built and gives them back to Previous when
  // destroyed. It keeps references, so both surfaces and Previous must outlive it.
  TFollowingMain(TPqReportPmm& Report, TPqReportPmm& Template, TMainFormLink& Previous)
      : FReport(Report), FTemplate(Template), FPrevious(Previous) {
    Report.Document().SetFormLink(this);
    Template.Document().SetFormLink(this);
  }
  ~TFollowingMain() override {
    FReport.Document().SetFormLink(&FPrevious);
    FTemplate.Document().SetFormLink(&FPrevious);
  }

private:
  TPqReportPmm& FReport;
  TPqReportPmm& FTemplate;
  TMainFormLink& FPrevious;
};

// Fixture with three pages to carry between: Page and Page2 in the report and TemplatePage on a
// second surface. Objects become copies of one another by sharing the OnlyName in Link, and a
// change is made directly on one object before Apply hands it to Job with its change code.
struct TPropagationTest : TInteractionTest {
  TTestSurface Template;
  TPqPage* TemplatePage = nullptr;
  TPqPage* Page2 = nullptr;
  // Held by pointer so that the destructor can drop it by hand, before Job and Template are
  // destroyed.
  std::unique_ptr<TFollowingMain> Following;
  // The job of the two documents: the objects' restores hand their changes to it.
  TLabelJob Job;
  const QString Link = QStringLiteral("123456");

  // Following is built after Main.Serve, so its form link is the last one set on the template
  // document. The job gets the report first and the template second.
  TPropagationTest() {
    Main.Serve(Template);
    TemplatePage = Template.Document().GetPages()->Add(QString());
    TemplatePage->SetLabelSize(SheetStock());
    Template.Document().SetPageIndexField(0);
    Page2 = Report->Document().GetPages()->Add(QStringLiteral("Page2"));
    Page2->SetLabelSize(SheetStock());
    Following = std::make_unique<TFollowingMain>(*Report, Template, Main);
    Job.SetDocuments(&Report->Document(), &Template.Document());
  }
  ~TPropagationTest() override { Following.reset(); }

  // Builds an object with recording stopped, so that set-up leaves no undo entry from here. The
  // store is the one of the document that owns P, and its earlier StopStore value is put back
  // rather than plain false, so a caller that had stopped it finds it still stopped. Name tells
  // the object apart on its page, while the shared Link makes it a copy.
  template <class K> K* Place(TPqPage* P, const QString& Name) {
    TPqCustomReportPmm* r = P == TemplatePage ? &Template.Document() : &Report->Document();
    const bool stopped = r->Store->StopStore;
    r->Store->StopStore = true;
    auto* o = new K(P);
    P->AddObject(o);
    o->SetDiagram(P);
    o->SetName(Name);
    o->SetOnlyName(Link);
    r->Store->StopStore = stopped;
    return o;
  }
  // IndexLeft and IndexTop are the reference position a carried move is measured from. They start
  // equal to the bounds, so a fresh frame counts as unmoved: one placed at 40 and later standing
  // at 45 has moved by 5.
  template <class K> K* PlaceFrame(TPqPage* P, const QString& Name, int L, int T) {
    K* f = Place<K>(P, Name);
    f->SetBounds(L, T, 100, 40);
    f->IndexLeft = L;
    f->IndexTop = T;
    f->TextCells->Add()->SetText(QStringLiteral("old"));
    return f;
  }
  // The changed object, one copy beside it, one on the other sheet, one on the template.
  template <class K> std::array<K*, 4> FrameSet() {
    // Braced initialisers run from left to right, so A1 is added to Page before A2. The tests rely
    // on the indexes: 0 is the source, 1 shares its sheet, 2 is on Page2 and 3 on the template.
    return {PlaceFrame<K>(Page, QStringLiteral("A1"), 40, 70),
            PlaceFrame<K>(Page, QStringLiteral("A2"), 290, 70),
            PlaceFrame<K>(Page2, QStringLiteral("A3"), 40, 70),
            PlaceFrame<K>(TemplatePage, QStringLiteral("A4"), 10, 10)};
  }
  // Selects S alone and carries a change that S must already show, since the job receives just the
  // object and a code. ArtChanging takes the live path, which reaches the copies without adding an
  // undo entry.
  void Apply(TPqControl* S, int Code, bool ArtChanging = false) {
    TPqPage* p = AsPage(S->Diagram);
    p->ClearSelecteds();
    p->AddSelected(S);
    if (ArtChanging)
      Job.CarryLive(*S, TChange(Code));
    else
      Job.CarryObject(*S, TChange(Code));
  }
};

TEST_F(TPropagationTest, EachBoxCodeReachesEveryCopyAndLeavesItsPlace) {
  // One row per change code: how to alter the source, and how to read the result back as text.
  // Copies are compared with the source's own reading, so no expected values are listed.
  struct TCase {
    int Code;
    std::function<void(TdCustomFrame&)> Change;
    std::function<QString(TdCustomFrame&)> Value;
  };
  // Turns numbers, flags and colours alike into text, so a row can join several readings into one
  // string. The shadow row, for example, gives "1" + "9" = "19" when the shadow is visible with an
  // offset of 9.
  auto num = [](double V) { return QString::number(V); };
  const TCase cases[] = {
      {2, [](TdCustomFrame& F) { F.Art->SetVisible(true); },
       [&](TdCustomFrame& F) { return num(F.Art->GetVisible()); }},
      {22, [](TdCustomFrame& F) { F.Art->Effect().FontEffect().Gradual().SetBeginColor(0x123456); },
       [&](TdCustomFrame& F) { return num(F.Art->Effect().FontEffect().Gradual().GetBeginColor()); }},
      {52, [](TdCustomFrame& F) { F.Barcode->SetBarColor(0x00FF00); },
       [&](TdCustomFrame& F) { return num(F.Barcode->GetBarColor()); }},
      {71, [](TdCustomFrame& F) { F.Frame->SetColor(0x0000FF); },
       [&](TdCustomFrame& F) { return num(F.Frame->GetColor()); }},
      {81, [](TdCustomFrame& F) { F.Gradient->SetBeginColor(0x445566); },
       [&](TdCustomFrame& F) { return num(F.Gradient->GetBeginColor()); }},
      {94,
       [](TdCustomFrame& F) {
         // Both properties are set because the reading joins both; a copy that took the visibility
         // but not the offset would differ.
         F.Shadow->SetVisible(true);
         F.Shadow->SetHOffset(9);
       },
       [&](TdCustomFrame& F) { return num(F.Shadow->GetVisible()) + num(F.Shadow->GetHOffset()); }},
      {100,
       [](TdCustomFrame& F) {
         // The text and the new size go under one code. 150 x 60 differs from the placed 100 x 40,
         // so a copy that took the text but kept its size is caught.
         F.TextCells->Items(0)->SetText(QStringLiteral("new"));
         F.SetBounds(F.Left, F.Top, 150, 60);
       },
       [&](TdCustomFrame& F) { return F.TextCells->Items(0)->GetText() + num(F.Width) + num(F.Height); }},
      {108, [](TdCustomFrame& F) { F.TextCells->SetCharLeftStart(7); },
       [&](TdCustomFrame& F) { return num(F.TextCells->GetCharLeftStart()); }},
      {153, [](TdCustomFrame& F) { F.SetAngle(90); }, [&](TdCustomFrame& F) { return num(F.GetAngle()); }},
      {155, [](TdCustomFrame& F) { F.SetColor(0x00AAFF); }, [&](TdCustomFrame& F) { return num(F.Color); }},
      {166, [](TdCustomFrame& F) { F.SetWordWrap(false); },
       [&](TdCustomFrame& F) { return num(F.WordWrap); }},
      {191, [](TdCustomFrame& F) { F.Font.Change([](TFont& Font) { Font.Color = 0x0000FF; }); },
       [&](TdCustomFrame& F) { return num(F.Font->Color); }},
      {194, [](TdCustomFrame& F) { F.Font.Change([](TFont& Font) { Font.Height = -30; }); },
       [&](TdCustomFrame& F) { return num(F.Font->Height) + num(F.Width); }},
      {202,
       [](TdCustomFrame& F) {
         // Left and Top are passed back unchanged, so size and angle are all that differs and the
         // later position checks stay meaningful.
         F.SetBounds(F.Left, F.Top, 120, 30);
         F.SetAngle(180);
       },
       [&](TdCustomFrame& F) { return num(F.Width) + num(F.Height) + num(F.GetAngle()); }},
      {223,
       [](TdCustomFrame& F) {
         F.TextCells->SetCharScale(150);
         F.SetBounds(F.Left, F.Top, 130, 40);
       },
       [&](TdCustomFrame& F) { return num(F.TextCells->GetCharScale()) + num(F.Width); }},
  };
  for (const TCase& c : cases) {
    // Every case gets a fresh set, so an earlier change cannot make a later comparison pass.
    auto set = FrameSet<TdCustomFrame>();
    c.Change(*set[0]);
    // Read after the change itself, so that the difference counted below comes from the carry
    // alone.
    const int entries = Report->Document().Store->EntryCount();
    Apply(set[0], c.Code);
    for (int i = 1; i < 4; ++i)
      EXPECT_EQ(c.Value(*set[i]), c.Value(*set[0])) << "code " << c.Code << ", copy " << i;
    // The carry must not drag copies to the source's place at 40. Copies 1 and 3 show this because
    // they stand at 290 and 10; copy 2 stands at 40 like the source and would prove nothing.
    EXPECT_EQ(set[1]->Left, 290) << c.Code;
    EXPECT_EQ(set[3]->Left, 10) << c.Code;
    EXPECT_EQ(Report->Document().Store->EntryCount(), entries + 1)
        << "one step, for the template copy, code " << c.Code;
    // The four boxes are taken off their pages with both stores stopped, so the removal is not
    // recorded. Left in place, they would still bear the shared link name and be reached by the
    // next case's carry.
    Report->Document().Store->StopStore = Template.Document().Store->StopStore = true;
    for (TdCustomFrame* f : set)
      f->Diagram->Extract(f);
    Report->Document().Store->StopStore = Template.Document().Store->StopStore = false;
  }
}

TEST_F(TPropagationTest, RestrictedCopiesAndMovesFollowTheirOwnPlacedPosition) {
  auto set = FrameSet<TdCustomFrame>();
  // Restrictions are a bit mask, so the restriction's number is shifted into its bit. The copy on
  // Page2 alone gets it, leaving the other two as the comparison.
  set[2]->SetRestrictions(1 << crNoMove);
  set[0]->Font.Change([](TFont& Font) { Font.Color = 0x0000FF; });
  Apply(set[0], 191);
  EXPECT_EQ(set[1]->Font->Color, 0x0000FF);
  EXPECT_EQ(set[3]->Font->Color, 0x0000FF);
  EXPECT_NE(set[2]->Font->Color, 0x0000FF) << "crNoMove keeps the old font";

  // Moved by 5: each copy goes to its placed position + 5, wherever it stands now.
  set[1]->SetBounds(300, 70, 100, 40);
  // The source now stands 45 - 40 = 5 from its reference. The second copy therefore lands at 290 +
  // 5 = 295, not at 300 + 5 = 305, and the template copy at 10 + 5 = 15.
  set[0]->SetBounds(45, 70, 100, 40);
  Apply(set[0], 201);
  EXPECT_EQ(set[1]->Left, 295);
  EXPECT_EQ(set[3]->Left, 15);
  EXPECT_EQ(set[2]->Left, 40) << "crNoMove stays";
}

TEST_F(TPropagationTest, AnUnlistedCodeIsStillRecordedAndArtChangesRecordNothing) {
  auto set = FrameSet<TdCustomFrame>();
  set[0]->SetColor(0x00AAFF);
  int entries = Report->Document().Store->EntryCount();
  // No property is carried for this code, so the copies keep their colour, yet the template copy
  // still gets its undo entry.
  Apply(set[0], 999);
  EXPECT_NE(set[1]->Color, 0x00AAFF);
  EXPECT_EQ(Report->Document().Store->EntryCount(), entries + 1);

  // Counted again because the carry above added an entry. The live carry below must change the
  // copies and leave this number as it is.
  entries = Report->Document().Store->EntryCount();
  set[0]->Font.Change([](TFont& Font) { Font.Color = 0x00FF00; });
  Apply(set[0], 191, true);
  EXPECT_EQ(set[3]->Font->Color, 0x00FF00);
  EXPECT_EQ(Report->Document().Store->EntryCount(), entries);
}

TEST_F(TPropagationTest, BringingToFrontMovesOnlyTheTopmostBoxCopyOfASheet) {
  auto set = FrameSet<TdCustomFrame>();
  TdCustomFrame* extra = PlaceFrame<TdCustomFrame>(Page, QStringLiteral("A5"), 540, 70);
  TdCustomFrame* other = PlaceFrame<TdCustomFrame>(Page, QStringLiteral("B1"), 540, 300);
  // Place gave this box the shared link name; another name makes it a stranger lying above the
  // copies.
  other->SetOnlyName(QStringLiteral("999999"));
  // Page holds A1, A2, A5 and B1 in that order. A5 is the topmost of the linked boxes and goes
  // above B1, while A2 keeps its place below B1.
  Apply(set[0], 204);
  EXPECT_EQ(Page->IndexOf(extra), Page->Count() - 1);
  EXPECT_LT(Page->IndexOf(set[1]), Page->IndexOf(other)) << "the other copy stays below";
}

TEST_F(TPropagationTest, UndoAndRedoOfTheTemplateStepCarryEveryCopy) {
  auto set = FrameSet<TdCustomFrame>();
  // The changed box lies on a sheet; a command records nothing for it (it has a template twin).
  const QByteArray before = Saved();
  set[0]->Font.Change([](TFont& Font) { Font.Color = 0x0000FF; });
  set[0]->FontChanged();
  Apply(set[0], 191);
  const QByteArray after = Saved();
  // Guards the byte comparisons that follow: if the font change did not show in the saved bytes,
  // finding them equal after undo would prove nothing.
  ASSERT_NE(before, after);
  ASSERT_TRUE(Report->Document().Store->Undo());
  // The source is checked along with its copies, because undoing the template copy's entry must
  // bring all four back.
  for (TdCustomFrame* f : set)
    EXPECT_NE(f->Font->Color, 0x0000FF) << f->Name.toStdString();
  EXPECT_EQ(Saved(), before);
  ASSERT_TRUE(Report->Document().Store->Redo());
  for (TdCustomFrame* f : set)
    EXPECT_EQ(f->Font->Color, 0x0000FF) << f->Name.toStdString();
  EXPECT_EQ(Saved(), after);

  // A move undone takes every copy back by the same distance.
  set[0]->SetBounds(48, 70, 100, 40);
  // The source stands 48 - 40 = 8 from its reference, so the copy on Page2 goes from 40 to 48 and
  // the template copy from 10 to 18. Undo takes 8 off again everywhere.
  Apply(set[0], 201);
  EXPECT_EQ(set[2]->Left, 48);
  ASSERT_TRUE(Report->Document().Store->Undo());
  EXPECT_EQ(set[0]->Left, 40);
  EXPECT_EQ(set[1]->Left, 290);
  EXPECT_EQ(set[2]->Left, 40);
  EXPECT_EQ(set[3]->Left, 10);
}

TEST_F(TPropagationTest, LinesMoveByTheirHandlesOnceAndTakeTheirCodes) {
  // Places a line from (X, 100) to (X + 80, 140). KeepHandlesAsOld then makes these handles the
  // base that later moves are measured from, so placing the line does not itself count as a move.
  auto line = [&](TPqPage* P, const QString& Name, int X) {
    auto* l = Place<TBeeLine>(P, Name);
    l->Handles->Items(0)->SetOrPoint(TPointX(X, 100));
    l->Handles->Items(l->Handles->Count() - 1)->SetOrPoint(TPointX(X + 80, 140));
    l->KeepHandlesAsOld();
    return l;
  };
  TBeeLine* s = line(Page, QStringLiteral("L1"), 40);
  TBeeLine* onSheet = line(Page2, QStringLiteral("L2"), 300);
  TBeeLine* onTemplate = line(TemplatePage, QStringLiteral("L3"), 10);
  TBeeLine* unlinked = line(Page, QStringLiteral("L4"), 500);
  unlinked->SetOnlyName(QStringLiteral("424242"));
  // The first handle moves by 10, so the linked lines must go from 300 to 310 and from 10 to 20.
  // The line with another link name stays at 500.
  s->ShiftHandles(10, 0);
  Apply(s, 201);
  EXPECT_EQ(onSheet->Handles->Items(0)->GetOrX(), 310);
  EXPECT_EQ(onTemplate->Handles->Items(0)->GetOrX(), 20);
  EXPECT_EQ(unlinked->Handles->Items(0)->GetOrX(), 500);

  // A later change measures from the carried move: nothing moves twice.
  s->SourceArrow().SetWidth(17);
  s->TargetArrow().SetWidth(17);
  // Carrying the arrow widths must find no move left over. If the base had not advanced with the
  // first carry, the sheet copy would be shifted again, to 320.
  Apply(s, 113);
  EXPECT_EQ(onSheet->Handles->Items(0)->GetOrX(), 310);
  EXPECT_EQ(onSheet->SourceArrow().GetWidth(), 17);
  EXPECT_EQ(onTemplate->TargetArrow().GetWidth(), 17);

  // Two carries made two steps: the first undo takes back the arrow widths, the second the move,
  // which returns the handle from 310 to 300.
  ASSERT_TRUE(Report->Document().Store->Undo());
  ASSERT_TRUE(Report->Document().Store->Undo());
  EXPECT_EQ(onSheet->Handles->Items(0)->GetOrX(), 300);
  EXPECT_NE(onSheet->SourceArrow().GetWidth(), 17);
}

TEST_F(TPropagationTest, PolygonPointsFollowTheTemplateCopysChange) {
  auto set = FrameSet<TPolygon>();
  for (TPolygon* p : set) {
    // All four polygons start as the same triangle, so the one point moved below is their sole
    // difference. PolygonChanged follows each edit of the points.
    p->Polygon().Clear();
    p->Polygon().Add(0, 0);
    p->Polygon().Add(100, 0);
    p->Polygon().Add(50, 40);
    p->PolygonChanged();
  }
  // Moves the third point from (50, 40) to (50, 70). The first point is checked later to show that
  // the others keep their places.
  set[0]->Polygon().Items(2)->SetP(TPoint(50, 70));
  set[0]->PolygonChanged();
  Apply(set[0], 202);
  EXPECT_EQ(set[3]->Polygon().Items(2)->GetP(), TPoint(50, 70));
  EXPECT_EQ(set[1]->Polygon().Items(2)->GetP(), TPoint(50, 70));
  EXPECT_EQ(set[2]->Polygon().Items(2)->GetP(), TPoint(50, 70));
  EXPECT_EQ(set[2]->Polygon().Items(0)->GetP(), TPoint(0, 0));

  ASSERT_TRUE(Report->Document().Store->Undo());
  EXPECT_EQ(set[3]->Polygon().Items(2)->GetP(), TPoint(50, 40));
  EXPECT_EQ(set[2]->Polygon().Items(2)->GetP(), TPoint(50, 40));
}

TEST_F(TPropagationTest, TableCellsChangeOnlyWhereSelectedAndPresent) {
  // Builds a linked table of two columns with recording stopped. The reference position is read
  // back from the finished table, so it counts as unmoved and the carry concerns its cells alone.
  auto grid = [&](TPqPage* P, int Rows) {
    TPqCustomReportPmm* r = P == TemplatePage ? &Template.Document() : &Report->Document();
    r->Store->StopStore = true;
    TDrawGrid* g = TDrawGrid::CreateDrawGrid(P, 100, 100, 120, 60, Rows, 2, tpqCenter, tlCenter);
    g->SetDiagram(P);
    g->SetOnlyName(Link);
    g->IndexLeft = g->GetLeft();
    g->IndexTop = g->GetTop();
    r->Store->StopStore = false;
    return g;
  };
  TDrawGrid* s = grid(Page, 2);
  // One row against the source's two, so the source's cell (1, 0) has no counterpart here.
  TDrawGrid* small = grid(Page2, 1);
  TDrawGrid* onTemplate = grid(TemplatePage, 2);
  Report->Document().Store->StopStore = true;
  s->GetCell(0, 1)->SetColor(0x0000FF);
  s->GetCell(1, 0)->SetColor(0x0000FF);
  Report->Document().Store->StopStore = false;
  // The selection decides which cells are carried, so exactly the two coloured cells are selected;
  // cell (0, 0) of the template table must stay as it was.
  s->SelectedCells.Add(s->GetCell(0, 1));
  s->SelectedCells.Add(s->GetCell(1, 0));
  Apply(s, 155);
  EXPECT_EQ(onTemplate->GetCell(0, 1)->Color, 0x0000FF);
  EXPECT_EQ(onTemplate->GetCell(1, 0)->Color, 0x0000FF);
  EXPECT_NE(onTemplate->GetCell(0, 0)->Color, 0x0000FF);
  // Cell (0, 1) exists in the one-row table and takes the colour. The change to (1, 0) is dropped
  // for it, and no row is added to make room.
  EXPECT_EQ(small->GetCell(0, 1)->Color, 0x0000FF);
  EXPECT_EQ(small->Count(), 1);

  // Undone: the template table is restored whole and the copies take its cells back.
  ASSERT_TRUE(Report->Document().Store->Undo());
  EXPECT_NE(onTemplate->GetCell(0, 1)->Color, 0x0000FF);
  EXPECT_NE(small->GetCell(0, 1)->Color, 0x0000FF);
  // The source was coloured with recording stopped, so it has no entry of its own; it goes back
  // because the linked tables follow the restored template table.
  EXPECT_NE(s->GetCell(1, 0)->Color, 0x0000FF);
}

// A table moved since it was placed (standing 10 right of its reference position) is moved again
// as one gesture: each copy goes as far from its own reference as the source now stands from its,
// and no table's reference position changes, so undo gives the tables back field for field and
// redo brings the gesture back.
TEST_F(TPropagationTest, ATableMoveKeepsEveryReferencePosition) {
  // Takes the standing and the reference position separately. Left 100 with IndexLeft 90 is a
  // table already moved by 10.
  auto grid = [&](TPqPage* P, int Left, int IndexLeft) {
    TPqCustomReportPmm* r = P == TemplatePage ? &Template.Document() : &Report->Document();
    r->Store->StopStore = true;
    TDrawGrid* g = TDrawGrid::CreateDrawGrid(P, Left, 100, 120, 60, 2, 2, tpqCenter, tlCenter);
    g->SetDiagram(P);
    g->SetOnlyName(Link);
    g->IndexLeft = IndexLeft;
    g->IndexTop = 100;
    r->Store->StopStore = false;
    return g;
  };
  TDrawGrid* s = grid(Page, 100, 90);
  TDrawGrid* copy = grid(Page2, 110, 100);
  TDrawGrid* onTemplate = grid(TemplatePage, 110, 100);
  // Writes the whole table to bytes, so that comparing two records covers every saved field at
  // once and not just the position.
  const auto recordOf = [](TDrawGrid* t) {
    TMemoryStream m;
    TPqWriterStream w(m);
    t->SaveToStream(w, 0);
    return m.Bytes();
  };
  const std::array<QByteArray, 3> before{recordOf(s), recordOf(copy), recordOf(onTemplate)};
  const auto at = [](TDrawGrid* t) { return TPoint(t->GetLeft(), t->GetTop()); };
  Page->ClearSelecteds();
  Page->AddSelected(s);
  TPqStore& store = *Report->Document().Store;
  // Drops the entries left from set-up, so that the single undo below can only be the gesture.
  store.ClearEntries();
  {
    // The scope ends the gesture before anything is checked. Update performs the move inside the
    // gesture, and Carry then takes the result to the copies.
    TGesture gesture(Job);
    // The source ends 130 - 90 = 40 right of and 120 - 100 = 20 below its reference, so each copy
    // goes to 100 + 40 = 140 and 100 + 20 = 120.
    gesture.Update(*s, TChange::Move, [&] { s->MoveToLeftTop(130, 120); });
    gesture.Carry(*s, TChange::Move);
  }
  EXPECT_EQ(at(copy), TPoint(140, 120));
  EXPECT_EQ(at(onTemplate), TPoint(140, 120));
  for (TDrawGrid* t : {s, copy, onTemplate})
    EXPECT_EQ(TPoint(t->IndexLeft, t->IndexTop), TPoint(t == s ? 90 : 100, 100));

  ASSERT_TRUE(store.Undo());
  EXPECT_EQ(recordOf(s), before[0]);
  EXPECT_EQ(recordOf(copy), before[1]);
  EXPECT_EQ(recordOf(onTemplate), before[2]);
  ASSERT_TRUE(store.Redo());
  EXPECT_EQ(at(s), TPoint(130, 120));
  EXPECT_EQ(at(copy), TPoint(140, 120));
  // TPoint merely pairs the two left references here, to compare both in one line.
  EXPECT_EQ(TPoint(s->IndexLeft, copy->IndexLeft), TPoint(90, 100));
}

// The job's arrange commands reach a table through the tables' part of the rule: it moves to the
// others' edge and stretches to their width, each one undo step.
TEST_F(TPropagationTest, ArrangingMovesAndStretchesATableAsOneUndoStepEach) {
  TdCustomFrame* box = PlaceFrame<TdCustomFrame>(Page, QStringLiteral("Box"), 40, 300);
  // The table is made with recording stopped and under a link name of its own, so it is no copy of
  // the box.
  Report->Document().Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, 200, 100, 120, 60, 2, 2, tpqCenter, tlCenter);
  g->SetDiagram(Page);
  g->SetOnlyName(QStringLiteral("table"));
  Report->Document().Store->StopStore = false;
  Page->ClearSelecteds();
  Page->AddSelected(g);
  Page->AddSelected(box);
  const auto place = [](TDrawGrid* t) {
    return std::array{t->GetLeft(), t->GetTop(), t->GetWidth(), t->GetHeight()};
  };
  // Confirms that the table really got the size it was asked for, since each later expectation
  // alters one number of these four.
  ASSERT_EQ(place(g), (std::array{200, 100, 120, 60}));
  TPqStore& store = *Report->Document().Store;
  store.ClearEntries();

  // Left edges to the leftmost's: the box stays, the table moves across only.
  ASSERT_TRUE(Job.ArrangeSelection(TArrange::LeftToLeftmost));
  EXPECT_EQ(place(g), (std::array{40, 100, 120, 60}));
  EXPECT_EQ(box->Left, 40);
  // Two objects are selected, but just the table moved, from 200 to 40, and the command counts as
  // one step.
  EXPECT_EQ(store.EntryCount(), 1);
  // The narrowest width: the table takes the box's.
  ASSERT_TRUE(Job.ArrangeSelection(TArrange::NarrowestWidth));
  EXPECT_EQ(place(g), (std::array{40, 100, 100, 60}));
  EXPECT_EQ(store.EntryCount(), 2);

  // Steps come back in reverse order: first the width, from 100 to 120, then the left edge, from
  // 40 to 200.
  ASSERT_TRUE(store.Undo());
  EXPECT_EQ(place(g), (std::array{40, 100, 120, 60}));
  ASSERT_TRUE(store.Undo());
  EXPECT_EQ(place(g), (std::array{200, 100, 120, 60}));
}

} // namespace
