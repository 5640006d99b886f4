/*
 * Checks the stretch handles and draw points of an object through their public calls alone. A
 * handle's setters tell the owning object of real changes, which the first test counts in
 * HandlesMovedCount. The later tests write a list with WriteData and read it back with ReadData,
 * so the byte record, the refusal of bad counts and the shift for user samples are held to exact
 * values. Lists without an owner must work as well.
 */
#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "base/ValueStream.h"

#include <gtest/gtest.h>

TEST(StretchHandles, OnlyRealChangesReachTheOwner) {
  TTestObject obj(nullptr);
  TStretchHandle* h = obj.Handles->Add(10, 20, crSizeNWSE, 3, hsSize);
  // Adding a handle may itself have reached the owner, so the count starts again here and covers
  // the setters alone.
  obj.HandlesMovedCount = 0;
  h->SetOrX(10);
  h->SetOrPoint(TPointX(10, 20));
  h->SetStyle(hsSize);
  h->SetVisible(true);
  EXPECT_EQ(obj.HandlesMovedCount, 0);
  h->SetOrX(11);
  EXPECT_EQ(obj.HandlesMovedCount, 1);
  // Only the vertical coordinate differs from (11, 20), and the point counts as one change; with
  // the style the count goes from 1 to 3.
  h->SetOrPoint(TPointX(11, 21));
  h->SetStyle(hsRotate);
  EXPECT_EQ(obj.HandlesMovedCount, 3);
}

TEST(StretchHandles, FindByDataReturnsTheEarlierHandle) {
  TStretchHandles handles;
  handles.Add(0, 0, crSizeNWSE, 5, hsSize);
  TStretchHandle* second = handles.Add(1, 1, crSizeNWSE, 7, hsSize);
  handles.Add(2, 2, crSizeNWSE, 7, hsSize);
  EXPECT_EQ(handles.FindByData(7), second);
  EXPECT_EQ(handles.FindByData(8), nullptr);
}

TEST(StretchHandles, HandleWithoutOwnerAnswersItsRoundedPosition) {
  TStretchHandles handles;
  TStretchHandle* h = handles.Add();
  h->SetOrPoint(TPointX(2.5, 3.5));
  // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(h->DiagramPoint(), TPoint(2, 4));
  EXPECT_EQ(h->Cursor, crSizeNWSE);
  EXPECT_EQ(h->GetStyle(), hsSize);
  EXPECT_TRUE(h->GetVisible());
}

TEST(StretchHandles, AssignCopiesPositionCursorAndDataOnly) {
  TStretchHandles handles;
  TStretchHandle* a = handles.Add(7, 8, 3, 9, hsTitude);
  a->SetVisible(false);
  TStretchHandle* b = handles.Add();
  b->Assign(a);
  EXPECT_EQ(b->GetOrPoint(), TPointX(7, 8));
  EXPECT_EQ(b->Cursor, 3);
  EXPECT_EQ(b->Data, 9);
  EXPECT_EQ(b->GetStyle(), hsSize);
  EXPECT_TRUE(b->GetVisible());
  TDrawPoint p(nullptr);
  EXPECT_THROW(b->Assign(&p), EConvertError);
}

TEST(StretchHandles, RecordIsTwentySevenBytesPerHandle) {
  TStretchHandles handles;
  handles.Add(1, -2, -8, 4, hsThickness)->SetVisible(false);
  TMemoryStream ms;
  TPqWriterStream w(ms);
  handles.WriteData(w);
  // After the four-byte count comes one handle: two doubles, a two-byte cursor, then data and
  // style of four bytes each and one byte for visibility, 8 + 8 + 2 + 4 + 4 + 1 = 27.
  EXPECT_EQ(ms.Bytes(), Hex("01 00 00 00"
                            "00 00 00 00 00 00 F0 3F"
                            "00 00 00 00 00 00 00 C0"
                            "F8 FF"
                            "04 00 00 00"
                            "02 00 00 00"
                            "00"));
}

TEST(StretchHandles, ReaderKeepsTheLowestStyleByteAndChecksTheCount) {
  QByteArray bytes = Hex("02 00 00 00"
                         "00 00 00 00 00 00 24 40"
                         "00 00 00 00 00 00 34 40"
                         "00 00"
                         "07 00 00 00"
                         "02 AB CD EF"
                         "01");
  // Repeats the 27 bytes behind the count, so the stream really holds the two handles it
  // announces.
  bytes += bytes.mid(4);
  TMemoryStream ms(bytes);
  TPqReaderStream r(ms);
  TTestObject obj(nullptr);
  obj.Handles->ReadData(r);
  ASSERT_EQ(obj.Handles->Count(), 2);
  EXPECT_EQ(obj.Handles->Items(1)->GetStyle(), hsThickness);
  EXPECT_EQ(obj.Handles->Items(1)->GetOrPoint(), TPointX(10, 20));
  EXPECT_EQ(obj.Handles->Items(1)->Data, 7);
  EXPECT_EQ(obj.Handles->Items(1)->Cursor, 0);

  // A count beyond what the stream holds is refused before anything is added.
  TMemoryStream damaged(Hex("FF FF FF 0F 00 00"));
  TPqReaderStream rd(damaged);
  EXPECT_THROW(obj.Handles->ReadData(rd), EReadError);
  EXPECT_EQ(obj.Handles->Count(), 0);
  // Read as a signed number this count is -2, which gives an empty list and no exception.
  TMemoryStream negative(Hex("FE FF FF FF"));
  TPqReaderStream rn(negative);
  obj.Handles->ReadData(rn);
  EXPECT_EQ(obj.Handles->Count(), 0);
}

TEST(StretchHandles, UserSamplesAreStoredRelativeToTheRegistrationPoint) {
  TTestReport report;
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Page1"));
  auto* obj = new TTestObject(page);
  page->AddObject(obj);
  obj->SetDiagram(page);
  obj->Handles->Add(100, 50, crSizeNWSE, 0, hsSize);
  report.RegPoint = TPoint(40, 10);
  auto firstX = [&](bool Sample) {
    report.IsRegUser = Sample;
    report.IsRegLine = Sample;
    TMemoryStream ms;
    TPqWriterStream w(ms);
    obj->Handles->WriteData(w);
    ms.SetPosition(0);
    TPqReaderStream r(ms);
    TStretchHandles back;
    back.ReadData(r);
    return back.Items(0)->GetOrPoint();
  };
  // The registration point is taken off: 100 - 40 = 60 and 50 - 10 = 40.
  EXPECT_EQ(firstX(true), TPointX(60, 40));
  EXPECT_EQ(firstX(false), TPointX(100, 50));
}

TEST(DrawPoints, AppendCopiesEveryPointInOrder) {
  TDrawPoints a, b;
  a.Add(1, 2);
  a.Add(3, 4);
  b.Add(9, 9);
  b.Append(a);
  // Appending a list to itself must stop at the three points it held at the start, giving six.
  b.Append(b);
  ASSERT_EQ(b.Count(), 6);
  EXPECT_EQ(b.Items(2)->GetP(), TPoint(3, 4));
  EXPECT_EQ(b.Items(5)->GetP(), TPoint(3, 4));
}
