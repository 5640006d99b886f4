#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/ValueStream.h"

#include <gtest/gtest.h>

namespace {
// A property change recorded with the undo pattern.
bool ChangeTag(TPqStore& Store, int& Tag, int Value, int& Snapshots) {
  return Store.RecordChange(
      [&](TPqStoreMgr& Entry, bool IsUndo) {
        ++Snapshots;
        if (TPqStoreItem* block = Entry.Block(IsUndo)) {
          block->Script = QStringLiteral("Update");
          block->Number = 3;
        }
      },
      [&] { Tag = Value; });
}
} // namespace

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
  TPqStoreMgr entry;
  EXPECT_EQ(entry.UndoData, nullptr);
  EXPECT_EQ(entry.PageIndex, -1);
  store.Store(new TPqStoreMgr);
  EXPECT_EQ(store.EntryCount(), 0);
}

TEST(Store, UndoPatternRecordsExactlyOneEntryWhenOn) {
  TTempProgramFolder folder;
  TPqStore store;
  int tag = 0, snapshots = 0;
  EXPECT_TRUE(ChangeTag(store, tag, 5, snapshots));
  EXPECT_EQ(tag, 5);
  EXPECT_EQ(snapshots, 2);
  ASSERT_EQ(store.EntryCount(), 1);
  EXPECT_EQ(store.GetCurrent(), 0);
  EXPECT_EQ(store.GetEntry(0)->RedoData->Number, 3);
  EXPECT_FALSE(store.StopStore);
  // A stopped store (a step already being recorded) records nothing more.
  store.StopStore = true;
  EXPECT_FALSE(ChangeTag(store, tag, 6, snapshots));
  EXPECT_EQ(store.EntryCount(), 1);
  EXPECT_TRUE(store.StopStore);
  store.StopStore = false;
  // A failing change leaves the store running again.
  EXPECT_THROW(store.RecordChange([](TPqStoreMgr&, bool) {}, [] { throw Exception(QStringLiteral("x")); }),
               Exception);
  EXPECT_FALSE(store.StopStore);
  EXPECT_EQ(store.EntryCount(), 1);
}

TEST(Store, NewStepDropsTheUndoneOnes) {
  TTempProgramFolder folder;
  TPqStore store;
  for (int i = 0; i < 3; ++i)
    store.Store(new TPqStoreMgr);
  store.SetCurrent(0);
  auto* fresh = new TPqStoreMgr;
  store.Store(fresh);
  ASSERT_EQ(store.EntryCount(), 2);
  EXPECT_EQ(store.GetEntry(1), fresh);
  EXPECT_EQ(store.GetCurrent(), 1);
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
  report.GetPages()->Delete(1);
  ASSERT_EQ(report.Store->EntryCount(), 2);
  EXPECT_EQ(report.Store->GetEntry(1)->PageName, QStringLiteral("Page1"));
  EXPECT_EQ(report.Store->GetCurrent(), 1);
}

TEST(Store, AppliedBlocksCreateRenameUpdateAndDeleteObjects) {
  TTempProgramFolder folder;
  RegisterDControl(ClassOf<TTestObject>());
  TTestReport report;
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Page1"));
  TPqStoreMgr entry;
  entry.PageName = QStringLiteral("page1");
  TPqStoreItem& block = *entry.UndoData;
  block.Script = QStringLiteral("Create.TTestObject");
  report.ApplyStoreItem(entry, block);
  ASSERT_EQ(page->Count(), 1);
  auto* obj = static_cast<TTestObject*>(page->GetObj(0));
  EXPECT_EQ(obj->RestoreCount, 1);
  EXPECT_FALSE(report.Store->StopStore);
  obj->Name = QStringLiteral("Box1");
  entry.CompClass = QStringLiteral("Box1");
  block.Script = QStringLiteral("Update.Rename=Box2");
  report.ApplyStoreItem(entry, block);
  EXPECT_EQ(obj->Name, QStringLiteral("Box2"));
  entry.CompClass = QStringLiteral("Box2");
  block.Script = QStringLiteral("Update");
  report.ApplyStoreItem(entry, block);
  EXPECT_EQ(obj->RestoreCount, 2);
  block.Script = QStringLiteral("Delete");
  report.ApplyStoreItem(entry, block);
  EXPECT_EQ(page->Count(), 0);
}

namespace {
class TTextObject : public TTestObject {
  TW_DCONTROL_CLASS(TTextObject)
public:
  using TTestObject::TTestObject;
  bool SawSaveDataInfo = false;
  void SaveToStream(TPqWriterStream& Writer, int Number) override {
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
  obj->WriteStoreBlock(entry, true, QStringLiteral("Update"), 4, QStringLiteral("문자열"));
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
  EXPECT_EQ(plain->Remaining(), 0);
}
