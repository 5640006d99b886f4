/*
 * Exercises the undo and redo store of a document and the scope that switches recording off and on
 * around edits. Entries carry an undo and a redo block, and the store's pointer is the index of
 * the last step in effect, with -1 when none is. The early checks drive the store with bare
 * entries; later ones record real edits and compare the saved bytes after undoing and redoing
 * them. Recording depends on the UndoRedo setting, so the temporary folder has to exist before a
 * check writes that setting.
 */
#include "DocumentFileFixtures.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/ValueStream.h"
#include "document/ObjectKinds.h"
#include "document/frames/Frame.h"

#include <gtest/gtest.h>

namespace {
// A property change recorded with the undo pattern.
bool ChangeTag(TPqStore& Store, int& Tag, int Value, int& Snapshots) {
  // RecordChange runs the first function once for the undo side and once for the redo side, and
  // the second one makes the change itself. Snapshots therefore grows by two for a recorded change
  // and stays put when nothing is recorded.
  return Store.RecordChange(
      [&](TPqStoreMgr& Entry, bool IsUndo) {
        ++Snapshots;
        // An entry built while undo is switched off has no blocks, so the block has to be tested
        // before it is filled.
        if (TPqStoreItem* block = Entry.Block(IsUndo)) {
          block->Script = QStringLiteral("Update");
          block->Number = 3;
        }
      },
      [&] { Tag = Value; });
}
} // namespace

// With the setting off, the change itself must still happen: Tag becomes 5 although no snapshot is
// taken and no entry is kept.
TEST(Store, UndoPatternRecordsNothingWhenSwitchedOff) {
  TTempProgramFolder folder;
  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                            QStringLiteral("False")));
  TPqStore store;
  int tag = 0, snapshots = 0;
  EXPECT_FALSE(ChangeTag(store, tag, 5, snapshots));
  EXPECT_EQ(tag, 5);
  EXPECT_EQ(snapshots, 0);
  EXPECT_EQ(store.EntryCount(), 0);
  // The setting also acts on the entry's constructor, which then leaves the blocks null.
  TPqStoreMgr entry;
  EXPECT_EQ(entry.UndoData, nullptr);
  EXPECT_EQ(entry.PageIndex, -1);
  // An entry handed over directly is turned away too, so the switch does not depend on going
  // through RecordChange.
  store.Store(new TPqStoreMgr);
  EXPECT_EQ(store.EntryCount(), 0);
}

TEST(Store, UndoPatternRecordsExactlyOneEntryWhenOn) {
  TTempProgramFolder folder;
  TPqStore store;
  int tag = 0, snapshots = 0;
  EXPECT_TRUE(ChangeTag(store, tag, 5, snapshots));
  EXPECT_EQ(tag, 5);
  // One snapshot for the state before the change and one for the state after it, both held by a
  // single entry.
  EXPECT_EQ(snapshots, 2);
  ASSERT_EQ(store.EntryCount(), 1);
  EXPECT_EQ(store.GetPointer(), 0);
  // The 3 written by ChangeTag arrives in the redo block, which shows that the second snapshot was
  // asked for the other side.
  EXPECT_EQ(store.GetEntry(0)->RedoData->Number, 3);
  EXPECT_FALSE(store.StopStore);
  // A stopped store (a step already being recorded) records nothing more.
  store.StopStore = true;
  // RecordChange has to put StopStore back to what it found rather than clear it, or a nested
  // change would restart recording in the middle of the outer step.
  EXPECT_FALSE(ChangeTag(store, tag, 6, snapshots));
  EXPECT_EQ(store.EntryCount(), 1);
  EXPECT_TRUE(store.StopStore);
  store.StopStore = false;
  // A failing change leaves the store running again.
  EXPECT_THROW(store.RecordChange([](TPqStoreMgr&, bool) {}, [] { throw Exception(QStringLiteral("x")); }),
               Exception);
  // The exception passes through to the caller, the flag is put back on the way out, and the
  // half-made entry is not stored.
  EXPECT_FALSE(store.StopStore);
  EXPECT_EQ(store.EntryCount(), 1);
}

TEST(Store, NewStepDropsTheUndoneOnes) {
  TTempProgramFolder folder;
  TPqStore store;
  for (int i = 0; i < 3; ++i)
    store.Store(new TPqStoreMgr);
  // Of entries 0 to 2 this leaves only entry 0 in effect. The next Store drops 1 and 2 and puts
  // the new entry at index 1, which gives two entries with the pointer at 1.
  store.SetPointer(0);
  auto* fresh = new TPqStoreMgr;
  store.Store(fresh);
  ASSERT_EQ(store.EntryCount(), 2);
  EXPECT_EQ(store.GetEntry(1), fresh);
  EXPECT_EQ(store.GetPointer(), 1);
}

TEST(Store, DeletingAPageDropsItsEntries) {
  TTempProgramFolder folder;
  TTestReport report;
  report.GetPages()->Add(QStringLiteral("Page1"));
  report.GetPages()->Add(QStringLiteral("Page2"));
  for (const char* name : {"Page1", "Page2", "Page1", "Page2"}) {
    auto* e = new TPqStoreMgr;
    e->PageName = QString::fromLatin1(name);
    report.Store->Store(e);
  }
  // Entries 1 and 3 belong to Page2 and go. The former entry 2 moves to index 1, and the pointer
  // follows from 3 to 1 because two entries below or at it were dropped.
  report.GetPages()->Delete(1);
  ASSERT_EQ(report.Store->EntryCount(), 2);
  EXPECT_EQ(report.Store->GetEntry(1)->PageName, QStringLiteral("Page1"));
  EXPECT_EQ(report.Store->GetPointer(), 1);
}

TEST(Store, AppliedBlocksCreateRenameUpdateAndDeleteObjects) {
  TTempProgramFolder folder;
  // A Create script names its class as text, so the class must be registered before the block is
  // applied.
  RegisterDControl(ClassOf<TTestObject>());
  TTestReport report;
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Page1"));
  TPqStoreMgr entry;
  // The letter case differs from the page's own name on purpose: the page is still found.
  entry.PageName = QStringLiteral("page1");
  TPqStoreItem& block = *entry.UndoData;
  block.Script = QStringLiteral("Create.TTestObject");
  report.ApplyStoreItem(entry, block);
  ASSERT_EQ(page->Count(), 1);
  auto* obj = static_cast<TTestObject*>(page->GetObj(0));
  // Creating from a block also restores the object's data, hence one restore already before the
  // first Update.
  EXPECT_EQ(obj->RestoreCount, 1);
  EXPECT_FALSE(report.Store->StopStore);
  obj->Name = QStringLiteral("Box1");
  // CompClass holds the name by which Update and Delete blocks find their object on the page.
  entry.CompClass = QStringLiteral("Box1");
  block.Script = QStringLiteral("Update.Rename=Box2");
  report.ApplyStoreItem(entry, block);
  EXPECT_EQ(obj->Name, QStringLiteral("Box2"));
  entry.CompClass = QStringLiteral("Box2");
  block.Script = QStringLiteral("Update");
  report.ApplyStoreItem(entry, block);
  // Only the plain Update restores data here; the count is 2 after the creation and this update,
  // so the rename in between did not add to it.
  EXPECT_EQ(obj->RestoreCount, 2);
  block.Script = QStringLiteral("Delete");
  report.ApplyStoreItem(entry, block);
  EXPECT_EQ(page->Count(), 0);
}

namespace {
// Writes a record of just a number and the text, small enough to check byte for byte, and notes
// whether the report's SaveDataInfo flag was on while it was being written.
class TTextObject : public TTestObject {
  TW_DCONTROL_CLASS(TTextObject)
public:
  using TTestObject::TTestObject;
  bool SawSaveDataInfo = false;
  void SaveToStream(TPqWriterStream& Writer, int Number) override {
    // An object that belongs to no report counts as not having seen the flag.
    SawSaveDataInfo = GetReport() && GetReport()->SaveDataInfo;
    Writer.WriteInteger(Number);
    Writer.WriteString(Text);
  }
};
} // namespace

TEST(Store, ObjectBlocksHoldTheCompressedGroupRecord) {
  TTempProgramFolder folder;
  TTestReport report;
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Page1"));
  auto* obj = new TTextObject(page);
  obj->SetDiagram(page);
  obj->Name = QStringLiteral("Text1");
  obj->Text = QStringLiteral("가나다");
  TPqStoreMgr entry;
  // The arguments end up in different places: the script, number and description describe the undo
  // block, while the page and object names are taken from the object itself.
  obj->WriteStoreBlock(entry, true, QStringLiteral("Update"), 4, QStringLiteral("문자열"));
  // The flag is raised just for the writing. Left on, it would change how later saves behave.
  EXPECT_TRUE(obj->SawSaveDataInfo);
  EXPECT_FALSE(report.SaveDataInfo);
  EXPECT_EQ(entry.PageName, QStringLiteral("Page1"));
  EXPECT_EQ(entry.PageIndex, 0);
  EXPECT_EQ(entry.CompClass, QStringLiteral("Text1"));
  EXPECT_EQ(entry.UndoData->Depict, QStringLiteral("문자열"));
  // The container: plain size, then zlib.
  EXPECT_EQ(entry.UndoData->Stream.Bytes().left(4), Hex("0E 00 00 00"));
  std::unique_ptr<TMemoryStream> plain = TPqControl::ExpandStoreStream(entry.UndoData->Stream);
  TPqReaderStream r(*plain);
  EXPECT_EQ(r.ReadInteger(), 4);
  EXPECT_EQ(r.ReadStringW(), QStringLiteral("가나다"));
  // Nothing may follow the text, or the block would hold more than the object wrote.
  EXPECT_EQ(plain->Remaining(), 0);
}

TEST(Store, PointerMovesWithStoreUndoAndRedo) {
  TTempProgramFolder folder;
  TTestReport report;
  report.GetPages()->Add(QStringLiteral("Page1"));
  TPqStore& store = *report.Store;
  // The page name must be that of an existing page, because Undo and Redo drop a step whose page
  // cannot be found.
  auto push = [&] {
    auto* e = new TPqStoreMgr;
    e->PageName = QStringLiteral("Page1");
    store.Store(e);
  };
  EXPECT_FALSE(store.CanUndo());
  EXPECT_FALSE(store.CanRedo());
  push();
  EXPECT_TRUE(store.CanUndo());
  EXPECT_FALSE(store.CanRedo());
  // The only entry sits at index 0, so undoing it moves the pointer to -1 while the entry itself
  // stays for Redo.
  EXPECT_TRUE(store.Undo());
  // Nothing left to undo, one step to redo.
  EXPECT_EQ(store.GetPointer(), -1);
  EXPECT_FALSE(store.CanUndo());
  EXPECT_TRUE(store.CanRedo());
  EXPECT_FALSE(store.Undo());
  EXPECT_EQ(store.GetPointer(), -1);
  EXPECT_TRUE(store.Redo());
  EXPECT_EQ(store.GetPointer(), 0);
  // Redo on the newest entry changes nothing.
  EXPECT_FALSE(store.Redo());
  EXPECT_EQ(store.GetPointer(), 0);
  // Three steps, two undone, a fourth recorded: two entries, the pointer on the last.
  push();
  // One entry is in effect before these steps. Two more give indexes 0 to 2, two undos bring the
  // pointer back to 0, and the last push replaces entries 1 and 2 with one new entry at index 1.
  push();
  store.Undo();
  store.Undo();
  push();
  EXPECT_EQ(store.EntryCount(), 2);
  EXPECT_EQ(store.GetPointer(), 1);
  EXPECT_EQ(store.GetItems(1), store.GetEntry(1));
  // An index past the last entry gives null instead of failing.
  EXPECT_EQ(store.GetItems(2), nullptr);
}

// Undo and Redo follow the store the moment it changes: whoever listens hears every change of
// what CanUndo and CanRedo answer, and only those, with no idle moment in between.
TEST(Store, TellsAtOnceWhenUndoOrRedoBecomeAvailableOrNot) {
  TTempProgramFolder folder;
  TTestReport report;
  report.GetPages()->Add(QStringLiteral("Page1"));
  TPqStore& store = *report.Store;
  std::vector<std::pair<bool, bool>> told;
  // The listener asks the store back during the call, so the pointer and the entries must already
  // be in their new state when it is told.
  store.OnUndoStateChange = [&] { told.emplace_back(store.CanUndo(), store.CanRedo()); };
  auto push = [&] {
    auto* e = new TPqStoreMgr;
    e->PageName = QStringLiteral("Page1");
    store.Store(e);
  };
  // Of these nine steps, eight change the pair of answers. The second record does not: undo was
  // already possible and redo still is not. The undo after it gives true and true, the next one
  // false and true.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"record", push},
      {"record again", push},
      {"undo", [&] { store.Undo(); }},
      {"undo", [&] { store.Undo(); }},
      {"redo", [&] { store.Redo(); }},
      {"record over the undone", push},
      {"clear", [&] { store.ClearEntries(); }},
      {"record", push},
      {"pointer moved", [&] { store.SetPointer(-1); }},
  };
  std::pair<bool, bool> before{false, false};
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    const size_t calls = told.size();
    step();
    const std::pair<bool, bool> now{store.CanUndo(), store.CanRedo()};
    // Exactly one call is expected when the pair differs from the one before the step, and none
    // when it is the same.
    EXPECT_EQ(told.size(), calls + (now != before ? 1 : 0));
    // Reading the last element of an empty vector is undefined, so the list is tested first.
    if (!told.empty()) {
      EXPECT_EQ(told.back(), now);
    }
    before = now;
  }
  // A deleted page takes its steps along, and with them what there was to undo.
  report.GetPages()->Delete(0);
  // The pointer stood at -1 with one step to redo, so the pair goes from false and true to false
  // and false.
  EXPECT_EQ(told.back(), std::make_pair(false, false));
}

TEST(Store, AGroupIsUndoneAndRedoneAsOneStepWithItsHook) {
  TTempProgramFolder folder;
  TTestReport report;
  report.GetPages()->Add(QStringLiteral("Page1"));
  TPqStore& store = *report.Store;
  auto push = [&] {
    auto* e = new TPqStoreMgr;
    e->PageName = QStringLiteral("Page1");
    store.Store(e);
  };
  push();
  // The entries end up as 0 on its own, 1 to 3 in the group and 4 on its own.
  const int group = store.BeginGroup();
  push();
  EXPECT_EQ(store.BeginGroup(), group) << "a nested group belongs to the outer one";
  push();
  // This ends the nested group only. The next push still joins the outer group, which the second
  // EndGroup closes.
  store.EndGroup();
  push();
  EXPECT_EQ(store.EndGroup(), group);
  push();
  ASSERT_EQ(store.EntryCount(), 5);
  ASSERT_EQ(store.FirstOfGroup(group), store.GetEntry(1));
  std::vector<bool> calls;
  // The hook sits on the first entry of the group and runs once per pass over the whole group, not
  // once per entry.
  store.FirstOfGroup(group)->AroundGroup = [&](bool IsUndo) {
    // Undone: every entry of the group is already undone; redone: none of them is yet.
    EXPECT_EQ(store.GetPointer(), 0);
    calls.push_back(IsUndo);
  };
  EXPECT_TRUE(store.Undo());
  EXPECT_EQ(store.GetPointer(), 3) << "the entry after the group is a step of its own";
  // One call takes back entries 3, 2 and 1 together, so the pointer drops from 3 to 0.
  EXPECT_TRUE(store.Undo());
  EXPECT_EQ(store.GetPointer(), 0);
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_TRUE(store.Redo());
  EXPECT_EQ(store.GetPointer(), 3);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  // Undoes the group a third time through the hook, and the following Undo takes entry 0, which
  // has no hook. That makes three calls in all.
  EXPECT_TRUE(store.Undo());
  EXPECT_TRUE(store.Undo());
  EXPECT_EQ(store.GetPointer(), -1);
  EXPECT_EQ(calls.size(), 3u);
  // An empty group leaves nothing to find.
  const int empty = store.BeginGroup();
  store.EndGroup();
  // The number was handed out, but no entry carries it.
  EXPECT_EQ(store.FirstOfGroup(empty), nullptr);
}

TEST(Store, SwitchedOffTheStoreAnswersNothing) {
  TTempProgramFolder folder;
  TTestReport report;
  report.GetPages()->Add(QStringLiteral("Page1"));
  auto* e = new TPqStoreMgr;
  e->PageName = QStringLiteral("Page1");
  report.Store->Store(e);
  // The store already holds an entry here, so the setting has to be looked up when a question is
  // asked, not just when the store is made.
  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                            QStringLiteral("false")));
  EXPECT_FALSE(report.Store->CanUndo());
  EXPECT_FALSE(report.Store->Undo());
  EXPECT_EQ(report.Store->GetItems(0), nullptr);
  // Switching off hides the steps without dropping them, which is why CanUndo answers true again
  // once the setting is back. The values false and TRUE also show that letter case does not
  // matter.
  EXPECT_EQ(report.Store->GetPointer(), 0);
  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                            QStringLiteral("TRUE")));
  EXPECT_TRUE(report.Store->CanUndo());
}

TEST(Store, DeletingAPageKeepsUndoneStepsUndone) {
  TTempProgramFolder folder;
  TTestReport report;
  report.GetPages()->Add(QStringLiteral("Page1"));
  report.GetPages()->Add(QStringLiteral("Page2"));
  for (const char* name : {"Page1", "Page2", "Page1"}) {
    auto* e = new TPqStoreMgr;
    e->PageName = QString::fromLatin1(name);
    report.Store->Store(e);
  }
  // Remembered by address, because deleting the page moves this entry from index 2 to index 1.
  TPqStoreMgr* undone = report.Store->GetEntry(2);
  report.Store->Undo();
  report.Store->Undo();
  ASSERT_EQ(report.Store->GetPointer(), 0);
  // The dropped entry lies above the pointer, so the pointer stays at 0. Lowering it would turn a
  // step still in effect into an undone one.
  report.GetPages()->Delete(1);
  ASSERT_EQ(report.Store->EntryCount(), 2);
  EXPECT_EQ(report.Store->GetPointer(), 0);
  EXPECT_TRUE(report.Store->CanRedo());
  EXPECT_EQ(report.Store->GetEntry(1), undone);
}

TEST(Store, StepOfAVanishedPageIsDroppedNotAppliedElsewhere) {
  TTempProgramFolder folder;
  RegisterDControl(ClassOf<TTestObject>());
  TFakeMainForm main;
  TTestReport report, templ;
  // The template document has a shown page of its own, so a step applied to the wrong document
  // would have somewhere to land.
  main.Job.SetDocuments(main.Job.Shown(), &templ);
  templ.GetPages()->Add(QString());
  templ.SetPageIndex(0);
  report.GetPages()->Add(QStringLiteral("Page1"));
  for (const char* name : {"Page1", "Gone", "Gone"}) {
    auto* e = new TPqStoreMgr;
    e->PageName = QString::fromLatin1(name);
    // Both sides create an object, so a step applied to any page by mistake shows up in the object
    // counts at the end.
    e->UndoData->Script = e->RedoData->Script = QStringLiteral("Create.TTestObject");
    report.Store->Store(e);
  }
  // Undo answers false and drops the entry it could not place: of three entries two remain, and
  // the pointer goes from 2 to 1.
  EXPECT_FALSE(report.Store->Undo());
  EXPECT_EQ(report.Store->EntryCount(), 2);
  EXPECT_EQ(report.Store->GetPointer(), 1);
  report.Store->SetPointer(0);
  // With the pointer at 0, Redo would apply entry 1, whose page is gone as well. That entry is
  // dropped and the pointer stays.
  EXPECT_FALSE(report.Store->Redo());
  EXPECT_EQ(report.Store->EntryCount(), 1);
  EXPECT_EQ(report.Store->GetPointer(), 0);
  EXPECT_EQ(templ.GetPages()->GetPage(0)->Count(), 0);
  EXPECT_EQ(report.GetPages()->GetPage(0)->Count(), 0);
}

namespace {
// An object whose record cannot be read back.
class TBrokenObject : public TTestObject {
  TW_DCONTROL_CLASS(TBrokenObject)
public:
  using TTestObject::TTestObject;
  // Fails in the middle of applying an Update, after the object has been found.
  void RestoreData(const QString&, int, TMemoryStream&) override {
    throw EReadError(QStringLiteral("damaged"));
  }
};
} // namespace

TEST(Store, FailedStepsLeaveThePointerAndTheFlags) {
  TTempProgramFolder folder;
  TTestReport report;
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Page1"));
  auto* obj = new TBrokenObject(page);
  obj->SetDiagram(page);
  obj->Name = QStringLiteral("Broken1");
  auto* e = new TPqStoreMgr;
  e->PageName = QStringLiteral("Page1");
  e->CompClass = QStringLiteral("Broken1");
  e->UndoData->Script = e->RedoData->Script = QStringLiteral("Update");
  report.Store->Store(e);
  report.SaveDataInfo = false;
  EXPECT_THROW(report.Store->Undo(), EReadError);
  // A step that failed to undo still counts as in effect, so the pointer must not move before the
  // block has been applied.
  EXPECT_EQ(report.Store->GetPointer(), 0);
  EXPECT_FALSE(report.Store->StopStore);
  EXPECT_FALSE(report.SaveDataInfo);
  // Puts the same entry on the redo side, so the failure can be checked in the other direction.
  report.Store->SetPointer(-1);
  EXPECT_THROW(report.Store->Redo(), EReadError);
  EXPECT_EQ(report.Store->GetPointer(), -1);
  EXPECT_FALSE(report.Store->StopStore);
}

TEST(Store, ScriptsAreKnownByTheirStartOnly) {
  TTempProgramFolder folder;
  RegisterDControl(ClassOf<TTestObject>());
  TTestReport report;
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Page1"));
  auto* obj = new TTestObject(page);
  obj->SetDiagram(page);
  obj->Name = QStringLiteral("Box1");
  TPqStoreMgr entry;
  entry.PageName = QStringLiteral("Page1");
  entry.CompClass = QStringLiteral("Box1");
  // A name holding the other words is still only a name.
  entry.UndoData->Script = QStringLiteral("Update.Rename=Create.Delete");
  // What follows the equals sign is taken whole as the new name, and the entry's CompClass follows
  // it so that the reverse step can find the object.
  report.ApplyStoreItem(entry, *entry.UndoData);
  EXPECT_EQ(page->Count(), 1);
  EXPECT_EQ(obj->Name, QStringLiteral("Create.Delete"));
  EXPECT_EQ(entry.CompClass, QStringLiteral("Create.Delete"));
  // The word Delete appears later in the script but does not start it, so the object must stay.
  entry.UndoData->Script = QStringLiteral("Updated.Delete");
  report.ApplyStoreItem(entry, *entry.UndoData);
  EXPECT_EQ(page->Count(), 1);
}

TEST(Store, PageRenameStepsFollowThePageName) {
  TDocumentSetup d;
  TTestReport& report = d.Report;
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Old"));
  page->SetName(QStringLiteral("New"));
  TPqStore& store = *report.Store;
  ASSERT_EQ(store.EntryCount(), 1);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(store.Undo());
    EXPECT_EQ(page->GetName(), QStringLiteral("Old"));
    // Steps find their page by name, so the entry has to take over the new name whenever the page
    // is renamed by an undo or redo. The second round would fail with a stale one.
    EXPECT_EQ(store.GetEntry(0)->PageName, QStringLiteral("Old"));
    ASSERT_TRUE(store.Redo());
    EXPECT_EQ(page->GetName(), QStringLiteral("New"));
    EXPECT_EQ(store.GetEntry(0)->PageName, QStringLiteral("New"));
  }
}

TEST(Store, GroupRecordsOfTemplateTwinsAreNotKept) {
  TTempProgramFolder folder;
  TFakeMainForm main;
  TTestReport report, templ;
  main.Serve(report, templ);
  TPqPage* tp = templ.GetPages()->Add(QString());
  templ.SetPageIndex(0);
  auto* twin = new TTextObject(tp);
  twin->SetDiagram(tp);
  // The equal OnlyName on both objects is what ties the report's object to its twin in the
  // template.
  twin->OnlyName = QStringLiteral("123456");
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Page1"));
  auto* obj = new TTextObject(page);
  obj->SetDiagram(page);
  obj->OnlyName = QStringLiteral("123456");
  TPqStoreMgr grouped, whole;
  // A record of group number 157 is skipped for an object with a twin: the block stays empty and
  // even the page name is left unset. Number 0, used below, stores the whole object.
  report.StoreData(grouped, QStringLiteral("Update"), 157, true, obj, false);
  EXPECT_TRUE(grouped.UndoData->Stream.GetSize() == 0);
  EXPECT_TRUE(grouped.PageName.isEmpty());
  report.StoreData(whole, QStringLiteral("Update"), 0, true, obj, false);
  EXPECT_GT(whole.UndoData->Stream.GetSize(), 0);
  EXPECT_EQ(whole.UndoData->Depict, QStringLiteral("개체"));
  EXPECT_EQ(whole.PageName, QStringLiteral("Page1"));
}

TEST(Store, RecordedStepsAndUndoMarkTheDocumentModified) {
  TDocumentSetup d;
  TTestReport& report = d.Report;
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Old"));
  std::vector<bool> told;
  report.Store->OnModifiedChange = [&](bool Value) { told.push_back(Value); };
  page->SetName(QStringLiteral("New"));
  EXPECT_TRUE(report.Store->GetModified());
  report.Store->SetModified(false);
  report.Store->Undo();
  EXPECT_TRUE(report.Store->GetModified());
  // True from the rename, false from SetModified, and true again because an undo also changes the
  // document.
  EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
}

// ---- undo to the start and redo to the end, compared with the saved document at every step ----
namespace {

// Two pages, each with a line under two text frames, the way a person leaves them after drawing.
void BuildTwoPages(TDocumentSetup& D) {
  // Building must leave no steps behind, since the checks count entries. The earlier value is put
  // back at the end.
  const bool was = D.Report.Store->StopStore;
  D.Report.Store->StopStore = true;
  for (int p = 0; p < 2; ++p) {
    TPqPage* page = D.AddPage(QStringLiteral("Page%1").arg(p + 1));
    // The kind is looked up by name, so RegisterDocumentKinds has to run before this function.
    std::unique_ptr<TPqControl> line = GetClass(QStringLiteral("TBezier"))->Create(page);
    // The page takes over the object on the next line, so a plain pointer is kept for the settings
    // that follow.
    TPqControl* raw = line.get();
    page->AddObject(line.release());
    raw->SetDiagram(page);
    raw->OnlyName = QStringLiteral("20%1").arg(p);
    raw->SetName(QStringLiteral("Line1"));
    raw->ShiftHandles(10, 100 + p);
    for (int i = 0; i < 2; ++i) {
      auto* f = new TdCustomFrame(page);
      f->SetDiagram(page);
      f->SetBounds(20 + 150 * i, 30 + 40 * p, 120, 50);
      // These fields are filled from the bounds by hand. For the second frame of the second page,
      // Left and IndexLeft are 170, Top and IndexTop 70.
      f->Right = f->GetRight();
      f->Bottom = f->GetBottom();
      f->IndexLeft = f->Left;
      f->IndexTop = f->Top;
      // Gives 1000, 1001, 1010 and 1011, so the frames stay distinct across the document while
      // their names repeat on both pages.
      f->OnlyName = QStringLiteral("10%1%2").arg(p).arg(i);
      f->SetName(QStringLiteral("Box%1").arg(i + 1));
      f->SetText(QStringLiteral("보내는 사람 %1-%2").arg(p + 1).arg(i + 1));
    }
  }
  D.Report.SetPageIndex(0);
  D.Report.Store->StopStore = was;
}

TPqControl* Obj(TDocumentSetup& D, int Page, const char* Name) {
  // ASSERT_NE cannot be used in a function that returns a value, so a missing object is reported
  // here and null is still returned.
  TPqControl* o = D.Report.GetPages()->GetPage(Page)->FindObject(QString::fromLatin1(Name));
  EXPECT_NE(o, nullptr) << Name;
  return o;
}

// A change made through the surface's writer, as the editing commands make it.
void SurfaceEdit(TDocumentSetup& D, TPqControl* O, int Group, const std::function<void()>& Change) {
  // StoreData writes the object's state once before the change and once after it. Group says which
  // part of the object is recorded, with 0 for all of it.
  D.Report.Store->RecordChange(
      [&](TPqStoreMgr& Entry, bool IsUndo) {
        D.Report.StoreData(Entry, QStringLiteral("Update"), Group, IsUndo, O, false);
      },
      Change);
}

using TStep = std::function<void(TDocumentSetup&)>;

const TStep MoveBox = [](TDocumentSetup& D) {
  static_cast<TdCustomFrame*>(Obj(D, 0, "Box1"))->OffsetControl(7, -3, true);
};
const TStep SizeBox = [](TDocumentSetup& D) {
  auto* f = static_cast<TdCustomFrame*>(Obj(D, 1, "Box2"));
  SurfaceEdit(D, f, 202, [f] { f->SetBounds(f->Left, f->Top, 200, 90); });
};
const TStep TextBox = [](TDocumentSetup& D) { Obj(D, 1, "Box1")->SetText(QStringLiteral("받는 사람")); };
const TStep FontBox = [](TDocumentSetup& D) {
  // A copy is altered and handed to SetFont. Changing the object's own font in place would lose
  // the old state before it could be recorded.
  TFont font = *Obj(D, 0, "Box2")->Font;
  font.Name = QStringLiteral("바탕");
  font.SetSize(20);
  Obj(D, 0, "Box2")->SetFont(font);
};
const TStep MoveLine = [](TDocumentSetup& D) {
  TPqControl* line = Obj(D, 1, "Line1");
  // The shift is relative, so running this step twice in one case still changes the document both
  // times.
  SurfaceEdit(D, line, 0, [line] { line->ShiftHandles(15, 25); });
};
const TStep RenameBox = [](TDocumentSetup& D) { Obj(D, 0, "Box1")->SetName(QStringLiteral("Sender")); };
// Finds the frame by its new name, so RenameBox has to come first. For the same reason MoveBox
// must not follow RenameBox.
const TStep MoveRenamed = [](TDocumentSetup& D) {
  static_cast<TdCustomFrame*>(Obj(D, 0, "Sender"))->OffsetControl(-4, 9, true);
};
const TStep DeleteBox = [](TDocumentSetup& D) {
  TPqPage* page = D.Report.GetPages()->GetPage(1);
  // Removing a frame records its own step, unlike the line in DeleteLine. SizeBox needs this frame
  // and cannot come afterwards.
  page->Remove(page->FindObject(QStringLiteral("Box2")));
};
const TStep CreateBox = [](TDocumentSetup& D) {
  TPqPage* page = D.Report.GetPages()->GetPage(0);
  auto entry = std::make_unique<TPqStoreMgr>();
  auto* f = new TdCustomFrame(page);
  f->SetDiagram(page);
  f->SetBounds(300, 300, 80, 40);
  f->Right = f->GetRight();
  f->Bottom = f->GetBottom();
  f->IndexLeft = f->Left;
  f->IndexTop = f->Top;
  f->OnlyName = QStringLiteral("999");
  // The sides are the reverse of a deletion: undoing a creation deletes the frame, and redoing it
  // creates the frame from the recorded data.
  D.Report.StoreData(*entry, QStringLiteral("Delete"), 0, true, f, false);
  D.Report.StoreData(*entry, QStringLiteral("Create.") + f->ClassName(), 0, false, f, false);
  D.Report.Store->Store(entry.release());
};
const TStep RenamePage = [](TDocumentSetup& D) {
  D.Report.GetPages()->GetPage(1)->SetName(QStringLiteral("Back"));
};
// The delete command's pair for a line, whose destruction records nothing of its own.
const TStep DeleteLine = [](TDocumentSetup& D) {
  TPqPage* page = D.Report.GetPages()->GetPage(0);
  TPqControl* line = page->FindObject(QStringLiteral("Line1"));
  auto entry = std::make_unique<TPqStoreMgr>();
  // The line's data must be taken while it still exists, since undoing the deletion rebuilds it
  // from this block.
  D.Report.StoreData(*entry, QStringLiteral("Create.") + line->ClassName(), 0, true, line, false);
  D.Report.StoreData(*entry, QStringLiteral("Delete"), 0, false, line, false);
  D.Report.Store->StopStore = true;
  page->Remove(line);
  // Recording has to be on again before Store, because a stopped store would not keep the entry.
  D.Report.Store->StopStore = false;
  D.Report.Store->Store(entry.release());
};

// Where two saved documents part, told in their plain bytes.
::testing::AssertionResult SameDocument(const QByteArray& Actual, const QByteArray& Expected) {
  if (Actual == Expected) return ::testing::AssertionSuccess();
  const QByteArray a = Expand(Actual), e = Expand(Expected);
  qsizetype i = 0;
  // Stops at the first differing byte, or at the end of the shorter document when one is the start
  // of the other.
  while (i < a.size() && i < e.size() && a[i] == e[i])
    ++i;
  return ::testing::AssertionFailure()
         << "plain bytes part at " << i << " of " << a.size() << "/" << e.size() << ": "
         << a.mid(i, 24).toHex(' ').toStdString() << " instead of " << e.mid(i, 24).toHex(' ').toStdString();
}

// The document as saved with its first page shown: applying a step shows the step's page, and the
// shown page is part of the document.
QByteArray SaveOnFirstPage(TDocumentSetup& D) {
  D.Report.SetPageIndex(0);
  return D.Save();
}

struct TUndoCase {
  const char* Name;
  std::vector<TStep> Steps;
};

} // namespace

TEST(Store, UndoAndRedoGiveBackTheSavedDocumentOfEveryStep) {
  const TUndoCase cases[] = {
      {"move, size, text, font", {MoveBox, SizeBox, TextBox, FontBox}},
      {"line and frames on both pages", {MoveLine, MoveBox, MoveLine, TextBox}},
      {"rename then move by the new name", {RenameBox, MoveRenamed, FontBox}},
      {"delete and create", {DeleteBox, CreateBox, MoveBox, DeleteLine}},
      {"page rename among object steps", {TextBox, RenamePage, SizeBox, MoveLine}},
      {"everything", {MoveBox, RenameBox, DeleteBox, CreateBox, RenamePage, MoveLine, FontBox, TextBox}},
  };
  for (const TUndoCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDocumentSetup d;
    // Must come before BuildTwoPages, which creates its lines by class name.
    RegisterDocumentKinds();
    BuildTwoPages(d);
    // saved[i] is the document after i steps, so saved[0] is the document as built.
    std::vector<QByteArray> saved{d.Save()};
    for (const TStep& step : c.Steps) {
      step(d);
      saved.push_back(d.Save());
      // A step without effect would let a broken undo pass unnoticed.
      ASSERT_NE(saved.back(), saved[saved.size() - 2]) << "a step changed nothing";
    }
    TPqStore& store = *d.Report.Store;
    // Each step must make exactly one entry, or the undo count and the saved states would drift
    // apart.
    ASSERT_EQ(store.EntryCount(), int(c.Steps.size()));
    // With four steps the first undo is compared with saved[3] and the last with saved[0].
    for (int i = int(c.Steps.size()) - 1; i >= 0; --i) {
      ASSERT_TRUE(store.Undo());
      ASSERT_TRUE(SameDocument(SaveOnFirstPage(d), saved[i])) << "undo to step " << i;
    }
    EXPECT_FALSE(store.CanUndo());
    for (size_t i = 1; i <= c.Steps.size(); ++i) {
      ASSERT_TRUE(store.Redo());
      ASSERT_TRUE(SameDocument(SaveOnFirstPage(d), saved[i])) << "redo to step " << i;
    }
    EXPECT_FALSE(store.CanRedo());
    EXPECT_FALSE(store.StopStore);
  }
}

TEST(Store, DeletedPageTakesItsStepsAlong) {
  TDocumentSetup d;
  RegisterDocumentKinds();
  BuildTwoPages(d);
  MoveBox(d);
  SizeBox(d);
  MoveLine(d);
  FontBox(d);
  const QByteArray end = d.Save();
  // SizeBox and MoveLine worked on this page, so their two entries go and those of MoveBox and
  // FontBox remain.
  d.Report.GetPages()->Delete(1);
  const QByteArray afterDelete = d.Save();
  ASSERT_EQ(d.Report.Store->EntryCount(), 2);
  while (d.Report.Store->CanUndo())
    d.Report.Store->Undo();
  // The first page is back as it was built; the second is gone for good.
  TDocumentSetup fresh;
  BuildTwoPages(fresh);
  // The fresh document goes through the same build and deletion without any edits, which makes its
  // bytes comparable.
  fresh.Report.GetPages()->Delete(1);
  EXPECT_EQ(d.Save(), fresh.Save());
  while (d.Report.Store->CanRedo())
    d.Report.Store->Redo();
  EXPECT_EQ(d.Save(), afterDelete);
  // Redoing the remaining steps must not bring the deleted page back.
  EXPECT_NE(d.Save(), end);
}

#include "document/EditScope.h"

TEST(EditScope, EachModeSetsTheSwitchesAndTheEndPutsBackWhatItFound) {
  struct TCase {
    TEditMode Mode;
    bool StopBefore, LoadBefore, Stop, Load;
  };
  // Keep changes neither switch, Quiet stops recording, Build sets both, Load sets IsLoadSave
  // alone, and Record lets recording run. A switch that a mode does not concern keeps the value it
  // had.
  const TCase cases[] = {
      {TEditMode::Keep, true, false, true, false},  {TEditMode::Quiet, false, false, true, false},
      {TEditMode::Quiet, false, true, true, true},  {TEditMode::Build, false, false, true, true},
      {TEditMode::Load, false, false, false, true}, {TEditMode::Load, true, false, true, true},
      {TEditMode::Record, true, true, false, true}, {TEditMode::Record, true, false, false, false},
  };
  for (const TCase& c : cases) {
    TPqStore store;
    store.StopStore = c.StopBefore;
    store.IsLoadSave = c.LoadBefore;
    {
      TEditScope edit(store, c.Mode);
      EXPECT_EQ(store.StopStore, c.Stop) << int(c.Mode);
      EXPECT_EQ(store.IsLoadSave, c.Load) << int(c.Mode);
      // Tells whether the store was recording when the scope began, whatever the mode has set
      // since.
      EXPECT_EQ(edit.OuterRecords(), !c.StopBefore);
      // Keep goes back to the value found at the start, not to the one the mode has just set.
      edit.Switch(TEditMode::Keep);
      EXPECT_EQ(store.StopStore, c.StopBefore);
    }
    EXPECT_EQ(store.StopStore, c.StopBefore) << int(c.Mode);
    EXPECT_EQ(store.IsLoadSave, c.LoadBefore) << int(c.Mode);
  }
}

TEST(EditScope, NestedAndFailingEditsLeaveTheOuterEditsChoice) {
  TPqStore a, b;
  {
    TEditScope outer(a, TEditMode::Quiet);
    {
      TEditScope inner(a, TEditMode::Quiet);
      // The outer scope has already stopped the store, so seen from the inner one nothing records.
      EXPECT_FALSE(inner.OuterRecords());
    }
    // The inner end restores the stopped state it found. Simply clearing the flag would resume
    // recording inside the outer edit.
    EXPECT_TRUE(a.StopStore);
    try {
      TEditScope failing(a, TEditMode::Build);
      failing.Switch(TEditMode::Record);
      EXPECT_FALSE(a.StopStore);
      // Switching to Record clears StopStore but leaves the IsLoadSave that Build had set.
      EXPECT_TRUE(a.IsLoadSave);
      throw std::runtime_error("cut short");
    } catch (const std::runtime_error&) {
    }
    // Leaving by an exception restores the values of the outer edit: stopped, and not loading.
    EXPECT_TRUE(a.StopStore);
    EXPECT_FALSE(a.IsLoadSave);
    EXPECT_TRUE(outer.OuterRecords());
  }
  EXPECT_FALSE(a.StopStore);
  // The switches belong to one store, so edits on a leave b as it was.
  EXPECT_FALSE(b.StopStore);
}
