/*
 * Checks a page as a list of objects and as a record: drawing order, selection, what reading drops
 * or replaces, macros, repaints and undo of a rename. ReadBack sends a page through WriteData and
 * ReadData into a new page of the same report, so the effect of reading shows in the page it
 * returns. Order lists the object names from index 0, the back of the drawing order, to the front.
 * TDocumentSetup is built anew in each test and supplies the report, the main window and the
 * boxes.
 */
#include "DocumentFileFixtures.h"
#include "StateContexts.h"

#include <gtest/gtest.h>

namespace {

// Writes Source's record and reads it into a fresh page of the same surface.
TPqPage* ReadBack(TDocumentSetup& D, TPqPage* Source) {
  TMemoryStream s;
  TPqWriterStream w(s);
  Source->WriteData(w);
  // Writing leaves the position at the end of the stream; without the rewind the reader would find
  // no bytes.
  s.SetPosition(0);
  TPqReaderStream r(s);
  TPqPage* page = D.Report.GetPages()->Add(QStringLiteral("Read"));
  page->ReadData(r);
  return page;
}

// The cast is unchecked, so the page may hold nothing but TTestBox objects.
QString Order(const TPqPage& Page) {
  QStringList names;
  for (int i = 0; i < Page.Count(); ++i)
    names << static_cast<TTestBox*>(Page.GetObj(i))->OnlyName;
  return names.join(u',');
}

// Counts the paint requests instead of drawing, so a test can tell whether the preview was asked
// to repaint.
class TDataWindowPreview : public TFakeDataWindow {
public:
  using TFakeDataWindow::TFakeDataWindow;
  int Paints = 0;
  void PBPaint() override { ++Paints; }
};

} // namespace

TEST(PageRecord, DrawingOrderMoves) {
  TDocumentSetup d;
  TPqPage* page = d.Report.GetPages()->Add(QStringLiteral("P"));
  TTestBox* a = d.AddBox(page, 0, 0, QStringLiteral("a"));
  TTestBox* b = d.AddBox(page, 0, 0, QStringLiteral("b"));
  TTestBox* c = d.AddBox(page, 0, 0, QStringLiteral("c"));
  // c is already in front and a already at the back, so neither step changes the order.
  page->BringToStepFront(c);
  page->SendToStepBack(a);
  EXPECT_EQ(Order(*page), QStringLiteral("a,b,c"));
  // A step changes places with one neighbour: a,b,c becomes b,a,c. BringToFront and SendToBack
  // below go all the way to the end or to index 0.
  page->BringToStepFront(a);
  EXPECT_EQ(Order(*page), QStringLiteral("b,a,c"));
  page->SendToStepBack(c);
  EXPECT_EQ(Order(*page), QStringLiteral("b,c,a"));
  page->BringToFront(b);
  EXPECT_EQ(Order(*page), QStringLiteral("c,a,b"));
  page->SendToBack(b);
  EXPECT_EQ(Order(*page), QStringLiteral("b,c,a"));
  page->Remove(c);
  EXPECT_EQ(Order(*page), QStringLiteral("b,a"));
  // An index past the end gives a null pointer, not an error.
  EXPECT_EQ(page->GetObj(5), nullptr);
}

// Every object's place and every selected object's place in the selection, as the page answers
// them, agree with the lists after each kind of change; adding an object already there changes
// nothing.
TEST(PageRecord, PlacesFollowEveryChangeOfTheLists) {
  TDocumentSetup d;
  TPqPage* page = d.Report.GetPages()->Add(QStringLiteral("P"));
  std::vector<TTestBox*> boxes;
  for (const char* name : {"a", "b", "c", "d", "e"})
    boxes.push_back(d.AddBox(page, 0, 0, QString::fromLatin1(name)));
  // Asks for the place of each listed object and compares it with the index it was listed under,
  // so a place left stale by a move, a removal or an insertion shows up. Step names the change in
  // the failure message.
  auto agree = [&](const char* Step) {
    for (int i = 0; i < page->Count(); ++i)
      EXPECT_EQ(page->IndexOf(page->GetObj(i)), i) << Step;
    for (int i = 0; i < page->SelectedCount(); ++i)
      EXPECT_EQ(page->IndexOfSelecteds(page->GetSelectedObject(i)), i) << Step;
  };
  for (TTestBox* b : boxes)
    page->AddSelected(b);
  page->BringToFront(boxes[1]);
  page->SendToStepBack(boxes[4]);
  agree("moved");
  // From a,b,c,d,e, b goes to the front (a,c,d,e,b) and e then steps back past d.
  EXPECT_EQ(Order(*page), QStringLiteral("a,c,e,d,b"));
  EXPECT_EQ(page->AddObject(boxes[3]), 3);
  // The selection has its own order, the one in which the boxes were selected: d is still at 3
  // there, whatever the drawing order does.
  EXPECT_EQ(page->AddSelected(boxes[3]), 3);
  EXPECT_EQ(page->Count(), 5);
  EXPECT_EQ(page->SelectedCount(), 5);
  // b only leaves the selection and stays on the page, while Remove takes c out of both. The
  // selection is then a,d,e, which puts e at 2.
  page->DeleteSelected(boxes[1]);
  page->Remove(boxes[2]);
  agree("removed");
  EXPECT_EQ(page->IndexOfSelecteds(boxes[1]), -1);
  EXPECT_EQ(page->IndexOfSelecteds(boxes[4]), 2);
  // Extract hands the object to the caller, who owns it until release() below gives it back to the
  // page. It leaves the selection as well.
  std::unique_ptr<TPqControl> out = page->Extract(boxes[0]);
  EXPECT_EQ(page->IndexOf(out.get()), -1);
  EXPECT_EQ(page->IndexOfSelecteds(out.get()), -1);
  page->InsertObject(1, out.release());
  auto* f = new TTestBox(page);
  f->OnlyName = QStringLiteral("f");
  page->InsertObject(0, f);
  agree("inserted");
  EXPECT_EQ(Order(*page), QStringLiteral("f,e,a,d,b"));
  auto* g = new TTestBox(page);
  g->OnlyName = QStringLiteral("g");
  // g takes over the place of d on the page but not its place in the selection.
  page->SetObj(3, g);
  agree("replaced");
  EXPECT_EQ(page->IndexOf(g), 3);
  EXPECT_EQ(page->IndexOfSelecteds(g), -1);
  EXPECT_EQ(Order(*page), QStringLiteral("f,e,a,g,b"));
  page->Clear();
  EXPECT_EQ(page->IndexOf(g), -1);
  EXPECT_EQ(page->AddObject(new TTestBox(page)), 0);
}

TEST(PageRecord, RepeatedDataFieldsKeepTheirFirstCopy) {
  TDocumentSetup d;
  TPqPage* page = d.Report.GetPages()->Add(QStringLiteral("P"));
  d.AddBox(page, 0, 0, QStringLiteral("1"), true, 2, 5)->Text = QStringLiteral("first");
  d.AddBox(page, 300, 0, QStringLiteral("1"), true, 2, 5)->Text = QStringLiteral("second");
  d.AddBox(page, 600, 0, QStringLiteral("1"), true, 2, 6);
  d.AddBox(page, 900, 0, QStringLiteral("1"), false, 2, 5);
  // The second box repeats the data link of the first and is dropped, although it lies 300 further
  // right. The third differs in its row, 6, and the fourth has no link, so both stay and three are
  // left.
  TPqPage* read = ReadBack(d, page);
  ASSERT_EQ(read->Count(), 3);
  EXPECT_EQ(read->GetObj(0)->Text, QStringLiteral("first"));
  EXPECT_EQ(read->GetObj(1)->DBRow, 6);
  EXPECT_FALSE(read->GetObj(2)->LinkDB);
}

TEST(PageRecord, StackedCopiesOfAFrameKeepTheLaterOne) {
  struct Case {
    std::vector<TPoint> At;
    int Left; // objects after reading
    int FirstLeftX;
  };
  // Boxes of one name count as stacked when they are less than 20 apart both ways: 19 and 19 drop
  // the earlier box, while 20 in one direction alone keeps both.
  for (const Case& c : {Case{{{100, 100}, {119, 81}}, 1, 119}, Case{{{100, 100}, {120, 100}}, 2, 100},
                        Case{{{100, 100}, {100, 80}}, 2, 100},
                        // Three on one spot: only the last stays (the list shrinks under its loop).
                        Case{{{100, 100}, {101, 101}, {102, 102}}, 1, 102}}) {
    TDocumentSetup d;
    TPqPage* page = d.Report.GetPages()->Add(QStringLiteral("P"));
    for (const TPoint& p : c.At)
      d.AddBox(page, p.X, p.Y, QStringLiteral("same"));
    // Lies on the same spot under another name and must survive, which is why one is added to the
    // expected count below.
    d.AddBox(page, 100, 100, QStringLiteral("other"));
    TPqPage* read = ReadBack(d, page);
    ASSERT_EQ(read->Count(), c.Left + 1) << c.At.size();
    EXPECT_EQ(static_cast<TTestBox*>(read->GetObj(0))->Left, c.FirstLeftX);
    EXPECT_EQ(static_cast<TTestBox*>(read->GetObj(c.Left))->OnlyName, QStringLiteral("other"));
  }
}

TEST(PageRecord, UnknownKindsAreReadAsFrames) {
  // The stand-in frame kind registered below must not outlive this check.
  TEmptyRegistryScope empty;
  TDocumentSetup d;
  TPqPage* page = d.Report.GetPages()->Add(QStringLiteral("P"));
  d.AddBox(page, 5, 6, QStringLiteral("x"));
  TMemoryStream s;
  TPqWriterStream w(s);
  page->WriteData(w);
  // The class name of the one object, renamed to a kind nobody registered.
  QByteArray bytes = s.Bytes();
  // Eight UTF-16 characters take 16 bytes. Both names have eight, so the replacement keeps the
  // size of the record and any length stored in it stays right.
  const QByteArray utf16 = QByteArray(reinterpret_cast<const char*>(u"TTestBox"), 16);
  bytes.replace(utf16, QByteArray(reinterpret_cast<const char*>(u"TUnknown"), 16));

  // Each call adds a page before it reads, the failing call too, so the result is looked up on the
  // last page.
  auto read = [&] {
    TMemoryStream in(bytes);
    TPqReaderStream r(in);
    d.Report.GetPages()->Add(QStringLiteral("R"))->ReadData(r);
  };
  // Without a frame kind there is nothing to read the record with.
  EXPECT_THROW(read(), EReadError);
  // Registers the test box under the name of the frame kind, which is the kind an unknown name
  // falls back to.
  RegisterDControl(ClassOf<TTestBox>(), QStringLiteral("TdCustomFrame"));
  read();
  TPqPage* last = d.Report.GetPages()->GetPage(d.Report.GetPages()->Count() - 1);
  ASSERT_EQ(last->Count(), 1);
  EXPECT_EQ(static_cast<TTestBox*>(last->GetObj(0))->Top, 6);
  EXPECT_EQ(last->GetObj(0)->Diagram, last);
}

TEST(PageRecord, MacrosExpandOnlyOutsideDesign) {
  TDocumentSetup d;
  for (int i = 0; i < 3; ++i)
    d.Report.GetPages()->Add(QStringLiteral("Page%1").arg(i + 1));
  TPqPage* third = d.Report.GetPages()->GetPage(2);
  struct Case {
    const char* In;
    QString Out;
  };
  // The date is read on both sides of the call, so a run across midnight passes as well.
  const QString today = QStringLiteral("(today)");
  auto dateText = [] { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); };
  // PageIndex counts from 0, so the third page gives 2 while PageCount gives 3. Names match in any
  // case. A text is replaced only when the whole of it is one known macro: an unknown name, a
  // macro with x after it and a text without the opening bracket stay as they are.
  for (const Case& c :
       {Case{"[&PageIndex]", QStringLiteral("2")}, Case{"[&pagename]", QStringLiteral("Page3")},
        Case{"[&PageCount]", QStringLiteral("3")}, Case{"[&Date]", today},
        Case{"[&page]", QStringLiteral("[&page]")}, Case{"[&Date] x", QStringLiteral("[&Date] x")},
        Case{"Date]", QStringLiteral("Date]")}}) {
    QString text = QString::fromUtf8(c.In);
    const QString before = dateText();
    third->ExpandMacro(text, StateContext(d.Report, prsPreView));
    const QString after = dateText();
    if (c.Out == today)
      EXPECT_TRUE(text == before || text == after) << text.toStdString();
    else
      EXPECT_EQ(text, c.Out) << c.In;
  }
  QString text = QStringLiteral("[&PageIndex]");
  third->ExpandMacro(text, StateContext(d.Report, prsNone));
  EXPECT_EQ(text, QStringLiteral("[&PageIndex]"));
}

TEST(PageRecord, InvalidateRepaintsNamedPagesAndTheDataPreview) {
  TDocumentSetup d;
  TDataWindowPreview preview(&d.Main.Job.Source());
  d.Main.Data = &preview;
  preview.SetShowing(true);
  d.Report.SetClientRect(TRect(0, 0, 500, 500));
  // A page without a name asks for no repaint, neither of the surface nor of the preview. Once
  // named, the same call invalidates the whole client rectangle and paints the preview once.
  TPqPage* page = d.Report.GetPages()->Add(QString());
  page->Invalidate();
  EXPECT_TRUE(d.Report.InvalidatedRects.empty());
  EXPECT_EQ(preview.Paints, 0);

  page->SetNameDirect(QStringLiteral("Page1"));
  page->Invalidate();
  ASSERT_EQ(d.Report.InvalidatedRects.size(), 1u);
  EXPECT_EQ(d.Report.InvalidatedRects[0], TRect(0, 0, 500, 500));
  EXPECT_EQ(preview.Paints, 1);
  // Invalidate clears this flag, so it lasts for one call only.
  page->IsSelPageChange = true;
  page->Invalidate();
  EXPECT_FALSE(page->IsSelPageChange);
  // The preview goes first: the pages invalidate as they go.
  d.Main.Data = &d.Data;
}

TEST(PageRecord, RenamingIsOneUndoStepThatRestoresThePage) {
  TDocumentSetup d;
  TPqPage* page = d.Report.GetPages()->Add(QStringLiteral("Old"));
  d.AddBox(page, 1, 2, QStringLiteral("kept"));
  page->SetName(QStringLiteral("New"));
  ASSERT_EQ(d.Report.Store->EntryCount(), 1);
  TPqStoreMgr* entry = d.Report.Store->GetEntry(0);
  EXPECT_EQ(entry->CompClass, QStringLiteral("TPqPage"));
  EXPECT_EQ(entry->UndoData->Script, QStringLiteral("Update.Rename=Old"));
  EXPECT_EQ(entry->RedoData->Script, QStringLiteral("Update.Rename=New"));

  // Emptying the page first shows that the undo brings back the objects as well as the name.
  page->Clear();
  d.Report.ApplyStoreItem(*entry, *entry->UndoData);
  EXPECT_EQ(page->GetName(), QStringLiteral("Old"));
  ASSERT_EQ(page->Count(), 1);
  EXPECT_EQ(static_cast<TTestBox*>(page->GetObj(0))->OnlyName, QStringLiteral("kept"));
  // Applying a step records nothing of its own.
  EXPECT_EQ(d.Report.Store->EntryCount(), 1);
}

TEST(PageRecord, AssignCopiesTheObjects) {
  TDocumentSetup d;
  TPqPage* source = d.Report.GetPages()->Add(QStringLiteral("S"));
  d.AddBox(source, 3, 4, QStringLiteral("a"), true, 1, 2);
  d.AddBox(source, 5, 6, QStringLiteral("b"));
  // A second page list on the same report. Assign must create new objects that point to their new
  // page; sharing them would leave two lists holding the same pointers.
  TPqPages copy(&d.Report);
  copy.Assign(d.Report.GetPages());
  ASSERT_EQ(copy.Count(), 1);
  TPqPage* page = copy.GetPage(0);
  EXPECT_EQ(Order(*page), QStringLiteral("a,b"));
  EXPECT_EQ(page->GetObj(0)->DBRow, 2);
  EXPECT_EQ(page->GetObj(1)->Diagram, page);
  EXPECT_NE(page->GetObj(0), source->GetObj(0));
}

TEST(PageRecord, ThePageListRecord) {
  TDocumentSetup d;
  d.Report.GetPages()->Add(QStringLiteral("A"));
  TMemoryStream s;
  TPqWriterStream w(s);
  // A zero count is a complete record. Reading it replaces the list instead of adding to it, so
  // page A is gone.
  w.WriteInteger(0);
  s.SetPosition(0);
  TPqReaderStream r(s);
  d.Report.GetPages()->ReadData(r);
  EXPECT_EQ(d.Report.GetPages()->Count(), 0);
}

TEST(PageRecord, ReadingShowsTheStockInTheMainWindow) {
  TDocumentSetup d;
  d.Main.lstLabelInfo().Put(0, QStringLiteral("3100-3105 (21칸)"));
  d.Main.lstLabelInfo().Put(15, QStringLiteral("False"));
  TPqPage* page = d.Report.GetPages()->Add(QStringLiteral("P"));
  // The tag belongs to the whole application, so it is put back right after the read and does not
  // reach later tests.
  Application.Tag = 1;
  ReadBack(d, page);
  Application.Tag = 0;
  EXPECT_TRUE(d.Main.GetStatusText(0).contains(QStringLiteral("3100-3105 (21 labels)")));
  EXPECT_TRUE(d.Main.GetStatusText(0).contains(QStringLiteral("210x297mm")));
  EXPECT_TRUE(d.Main.GetChecked(TMainControl::mnuLandscape));
  EXPECT_FALSE(d.Main.GetChecked(TMainControl::btnPortrait));
  EXPECT_EQ(d.Main.ReportWidth, 794);
}
