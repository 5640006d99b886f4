/*
 * Checks the decorations of a report page: defaults, record bytes, copying, repaint requests and
 * drawing. Written and ReadInto carry a decoration through the value streams, so records can be
 * compared as hex text. Repaints are read from a counter and a rectangle list on the test report,
 * which keep adding up until a test resets them. Drawing is checked on the pixels of a small
 * bitmap.
 */
#include "DocumentFixtures.h"
#include "StateContexts.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/ValueStream.h"

#include <gtest/gtest.h>

namespace {
template <class T> QByteArray Written(T& Decoration) {
  TMemoryStream ms;
  TPqWriterStream w(ms);
  Decoration.WriteData(w);
  return ms.Bytes();
}
// Bytes left over fail the test, so a reader that takes less than the whole record is noticed even
// when the values come out right.
template <class T> void ReadInto(T& Decoration, const QByteArray& Bytes) {
  TMemoryStream ms(Bytes);
  TPqReaderStream r(ms);
  Decoration.ReadData(r);
  EXPECT_EQ(ms.Remaining(), 0);
}
} // namespace

TEST(PageDecorations, NewSurfaceHasTheDefaults) {
  TTempProgramFolder folder;
  TTestReport report;
  EXPECT_EQ(report.PageInfo->GetColor(), clWhite);
  EXPECT_EQ(report.PageInfo->GetFrameColor(), clBlack);
  EXPECT_EQ(report.MarginSize->GetLeftRight(), 20);
  EXPECT_EQ(report.MarginSize->GetTopBottom(), 20);
  EXPECT_EQ(report.FourCorner->GetColor(), clSilver);
  EXPECT_TRUE(report.FourCorner->GetVisible());
  EXPECT_EQ(report.Gridding->GetColor(), clSilver);
  EXPECT_FALSE(report.Gridding->GetVisible());
  EXPECT_EQ(report.Gridding->GetSpaceSize(), 181201);
}

TEST(PageDecorations, ProgramVersionFallsBackWhenTheSettingIsUnusable) {
  TTempProgramFolder folder;
  for (const char* value : {"", "Null", "eighteen", "18.12"}) {
    WriteIniValue(QString(), QStringLiteral("About"), QStringLiteral("Version"), QString::fromLatin1(value));
    // 18.12 gives 1812, the number without its dot; the other three texts give the built-in
    // version.
    EXPECT_EQ(ProgramVersion(), QByteArray(value) == "18.12" ? 1812 : BuiltInProgramVersion) << value;
  }
}

TEST(PageDecorations, RecordsAreWrittenByteForByte) {
  TTempProgramFolder folder;
  TTestReport report;
  report.PageInfo->SetColor(0x00C0FFEE);
  report.PageInfo->SetFrameColor(0x123456);
  report.MarginSize->SetLeftRight(30);
  report.MarginSize->SetTopBottom(-1);
  report.FourCorner->SetVisible(false);
  report.Gridding->SetVisible(true);
  report.Gridding->SetSpaceSize(7); // replaced by the program version on writing
  // Integers take four bytes, low byte first: 0x123456 becomes 56 34 12 00 and the margin -1
  // becomes FF FF FF FF. A visible flag takes one byte.
  EXPECT_EQ(Written(*report.PageInfo), Hex("EE FF C0 00 56 34 12 00"));
  EXPECT_EQ(Written(*report.MarginSize), Hex("1E 00 00 00 FF FF FF FF"));
  EXPECT_EQ(Written(*report.FourCorner), Hex("C0 C0 C0 00 00"));
  EXPECT_EQ(Written(*report.Gridding), Hex("C0 C0 C0 00 D1 C3 02 00 01"));
  // Writing changes the object too: the 7 is gone from the field as well. In the bytes 181201 is
  // 0x0002C3D1, so D1 C3 02 00.
  EXPECT_EQ(report.Gridding->GetSpaceSize(), 181201);
}

TEST(PageDecorations, ReadingStoresTheValuesWithoutRepainting) {
  TTempProgramFolder folder;
  TTestReport report;
  report.Invalidates = 0;
  ReadInto(*report.PageInfo, Hex("01 02 03 00 04 05 06 00"));
  ReadInto(*report.MarginSize, Hex("05 00 00 00 06 00 00 00"));
  // The flag byte is 02 here and must still read as true.
  ReadInto(*report.FourCorner, Hex("FF 00 00 00 02"));
  ReadInto(*report.Gridding, Hex("00 FF 00 00 37 FE 01 00 00"));
  EXPECT_EQ(report.Invalidates, 0);
  EXPECT_TRUE(report.InvalidatedRects.empty());
  EXPECT_EQ(report.PageInfo->GetColor(), 0x030201);
  EXPECT_EQ(report.PageInfo->GetFrameColor(), 0x060504);
  EXPECT_EQ(report.MarginSize->GetTopBottom(), 6);
  EXPECT_EQ(report.FourCorner->GetColor(), clRed);
  EXPECT_TRUE(report.FourCorner->GetVisible());
  // A document of version 13.06.15 keeps its version in the grid until the pages are read.
  EXPECT_EQ(report.Gridding->GetSpaceSize(), 130615);
  // Three bytes cannot fill the four-byte colour at the head of the record.
  TMemoryStream shortRecord(Hex("00 FF 00"));
  TPqReaderStream r(shortRecord);
  EXPECT_THROW(report.Gridding->ReadData(r), EReadError);
}

TEST(PageDecorations, AssignCopiesThroughTheSetters) {
  TTempProgramFolder folder;
  TTestReport a, b;
  a.PageInfo->SetColor(clYellow);
  a.PageInfo->SetFrameColor(clRed);
  b.Invalidates = 0;
  b.PageInfo->Assign(a.PageInfo.get());
  EXPECT_EQ(b.PageInfo->GetColor(), clYellow);
  EXPECT_EQ(b.PageInfo->GetFrameColor(), clRed);
  EXPECT_EQ(b.Invalidates, 2) << "the colour and the frame colour";
  // Both values are equal by now, so this second copy asks for no repaint.
  b.PageInfo->Assign(a.PageInfo.get());
  EXPECT_EQ(b.Invalidates, 2);
  EXPECT_FALSE(b.Store->StopStore);
  a.Gridding->SetVisible(true);
  b.Gridding->Assign(a.Gridding.get());
  EXPECT_TRUE(b.Gridding->GetVisible());
  b.Gridding->Assign(a.PageInfo.get()); // other sources are ignored
  EXPECT_THROW(b.PageInfo->Assign(a.Gridding.get()), EConvertError);
}

TEST(PageDecorations, CornerMarksRepaintOnlyInDesignView) {
  TTempProgramFolder folder;
  TTestReport report;
  report.SetClientRect(Rect(0, 0, 400, 300));
  report.FourCorner->SetColor(clRed);
  // The colour change invalidates thin strips instead of one large area. The first is 20 wide and
  // 1 high; the last is 1 wide and 20 high and ends at 292, 8 short of the bottom edge.
  ASSERT_EQ(report.InvalidatedRects.size(), 8u);
  EXPECT_EQ(report.InvalidatedRects[0], Rect(8, 15, 28, 16));
  EXPECT_EQ(report.InvalidatedRects[3], Rect(391, 8, 392, 16));
  EXPECT_EQ(report.InvalidatedRects[7], Rect(372, 272, 373, 292));
  report.InvalidatedRects.clear();
  report.Invalidates = 0;
  report.BeginUpdate();
  report.Gridding->SetColor(clGreen);
  EXPECT_EQ(report.Invalidates, 0);
  report.EndUpdate();
  report.Gridding->SetColor(clLime);
  // The 2 covers the EndUpdate that closed the block and the change to lime after it; the green
  // set inside the block added nothing.
  EXPECT_EQ(report.Invalidates, 2);
}

TEST(PageDecorations, PaperGridFollowsTheMenuSwitchNotVisible) {
  TTempProgramFolder folder;
  // Declared before the report that links to it, so it is destroyed after the report.
  TFakeMainForm main;
  TTestReport report;
  report.SetFormLink(&main);
  report.GetPages()->Add(QStringLiteral("Page1"));
  TBitmap bmp(120, 120);
  report.SetClientRect(Rect(0, 0, 120, 120));
  // Paints the grid once on a white ground and counts the silver pixels, silver being the grid's
  // default colour.
  auto painted = [&](TPqReportState State = prsNone) {
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect(Rect(0, 0, 120, 120));
    report.Gridding->Paint(bmp.Canvas(), StateContext(report, State));
    int dots = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x)
        dots += bmp.Canvas().Pixel(x, y) == clSilver;
    return dots;
  };
  EXPECT_FALSE(report.Gridding->GetVisible());
  EXPECT_EQ(painted(), 0);
  // Visible stays false throughout, so the dots that appear now come from the menu switch alone.
  // Printing leaves them out even with the switch on.
  main.SetChecked(TMainControl::G2, true);
  EXPECT_GT(painted(), 0);
  EXPECT_EQ(bmp.Canvas().Pen.Style, psSolid); // the pen is put back
  EXPECT_EQ(painted(prsPrint), 0);
}

TEST(PageDecorations, FrameColourRepaintsTheSurfaceAndFramesIt) {
  TTempProgramFolder folder;
  TTestReport report;
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Page1"));
  report.SetPageIndexField(0);
  TBitmap bmp(50, 40);
  report.SetClientRect(Rect(0, 0, 50, 40));
  const int before = report.Invalidates;
  report.PageInfo->SetFrameColor(clRed);
  EXPECT_GT(report.Invalidates, before) << "the setter asks for a repaint and paints nothing";
  page->DrawFrame(bmp.Canvas());
  EXPECT_EQ(bmp.Canvas().Pixel(0, 0), clRed);
  EXPECT_EQ(bmp.Canvas().Pixel(49, 39), clRed);
}
