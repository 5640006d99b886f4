// A format command asks every selected object alike, whatever its kind: a box, a line and a table
// selected together each take the border in the form of their own kind, as one undo step.
#include "DocumentFixtures.h"
#include "document/EditScope.h"
#include "document/Store.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/frames/LineKinds.h"
#include "document/pages/Page.h"
#include "job/LabelJob.h"
#include "tables/DrawGrid.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

struct FormatSettersTest : TTwoSheetJobTest {
  TdCustomFrame* Box = nullptr;
  TBeeLine* Line = nullptr;
  TDrawGrid* Table = nullptr;

  FormatSettersTest() {
    TEditScope quiet(Sheets, TEditMode::Quiet);
    Box = new TdCustomFrame(First);
    First->AddObject(Box);
    Box->SetDiagram(First);
    Box->SetName(QStringLiteral("Box"));
    Box->SetOnlyName(QStringLiteral("1"));
    Box->SetBounds(20, 20, 100, 40);
    Line = new TBeeLine(First);
    First->AddObject(Line);
    Line->SetDiagram(First);
    Line->SetName(QStringLiteral("Line"));
    Line->SetOnlyName(QStringLiteral("2"));
    Line->ShiftHandles(40, 100);
    Table = TDrawGrid::CreateDrawGrid(First, std::vector<int>{100, 200, 260}, std::vector<int>{200, 240});
    Table->SetOnlyName(QStringLiteral("3"));
    for (TPqControl* o : std::initializer_list<TPqControl*>{Box, Line, Table})
      First->AddSelected(o);
  }
  // The box's record and the colour of its text's shadow, which that record leaves out.
  std::vector<QByteArray> State() {
    const TColor shadow = Box->Art->Effect().FontEffect().Shadow().GetColor();
    return {RecordOf(*Box) + QByteArray::number(shadow), RecordOf(*Line), RecordOf(*Table)};
  }
};

TEST_F(FormatSettersTest, ABoxALineAndATableTakeOneBorderCommandInOneUndoStep) {
  // Undo makes the table's cells again: each is looked up afresh.
  const auto selected = [this] { return Table->GetCell(0, 0); };
  const auto other = [this] { return Table->GetCell(0, 1); };
  struct TCase {
    const char* Name;
    std::function<void(TLabelJob&)> Run;
    // What each kind shows of the command afterwards.
    std::function<void()> Check;
  };
  const TCase cases[] = {
      {"width", [](TLabelJob& J) { J.SetLineWidth(6, 5); },
       [&] {
         EXPECT_EQ(Box->Frame->GetWidth(), 5);
         EXPECT_EQ(Box->Frame->GetMilli(), 6);
         EXPECT_EQ(Line->Line().GetWidth(), 5);
         EXPECT_EQ(Line->Line().GetMilli(), 6);
         EXPECT_EQ(selected()->FrameLTPen.Width, 6);
         EXPECT_NE(other()->FrameLTPen.Width, 6);
       }},
      {"style", [](TLabelJob& J) { J.SetLineStyle(2); },
       [&] {
         EXPECT_EQ(Box->Frame->GetStyle(), TfrxFrameStyle(2));
         EXPECT_EQ(Line->Line().GetStyle(), TfrxFrameStyle(2));
         EXPECT_EQ(selected()->FrameST, 2);
         EXPECT_NE(other()->FrameST, 2);
       }},
      {"colour", [](TLabelJob& J) { J.SetLineColor(0x0000FF, false); },
       [&] {
         EXPECT_EQ(Box->Frame->GetColor(), 0x0000FF);
         EXPECT_EQ(Line->Line().GetColor(), 0x0000FF);
         EXPECT_EQ(selected()->FrameLTPen.Color, 0x0000FF);
         EXPECT_NE(other()->FrameLTPen.Color, 0x0000FF);
       }},
      // A box's text has a shadow to take the colour; a line and a table have only their border.
      {"colour aimed at the text", [](TLabelJob& J) { J.SetLineColor(0x0000FF, true); },
       [&] {
         EXPECT_NE(Box->Frame->GetColor(), 0x0000FF);
         EXPECT_EQ(Box->Art->Effect().FontEffect().Shadow().GetColor(), 0x0000FF);
         EXPECT_EQ(Line->Line().GetColor(), 0x0000FF);
         EXPECT_EQ(selected()->FrameLTPen.Color, 0x0000FF);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    {
      TEditScope quiet(Sheets, TEditMode::Quiet);
      selected()->SetSelected(true);
    }
    Sheets.Store->ClearEntries();
    const std::vector<QByteArray> before = State();
    c.Run(Job);
    c.Check();
    const std::vector<QByteArray> after = State();
    for (size_t i = 0; i < after.size(); ++i)
      EXPECT_NE(after[i], before[i]) << i;

    ASSERT_TRUE(Sheets.Store->Undo());
    EXPECT_FALSE(Sheets.Store->CanUndo());
    EXPECT_TRUE(State() == before);
    ASSERT_TRUE(Sheets.Store->Redo());
    EXPECT_TRUE(State() == after);
    ASSERT_TRUE(Sheets.Store->Undo());
  }
}

} // namespace
