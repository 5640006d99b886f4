/*
 * Checks that a change to an object's border, shadow, gradient or barcode part becomes an undo
 * step holding the owner's record, and that it does not when undo is off or the object is a linked
 * copy from a template. Tests either set a property and read the entry that reaches the report's
 * store, or call StoreData on a part with a loose entry and see which of its two blocks was
 * filled. The blocks hold compressed data, so they are unpacked before they are compared.
 */
#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "document/barcode/Barcode.h"
#include "document/objects/BorderShadowGradient.h"

#include <gtest/gtest.h>

namespace {

// An object whose whole record is its border and barcode records.
class TBarcodeHolder : public TTestObject {
public:
  explicit TBarcodeHolder(TPqPage* AOwner) : TTestObject(AOwner), Border(this), Barcode(this) {}
  void SaveToStream(TPqWriterStream& Writer, int) override {
    Border.WriteData(Writer);
    Barcode.WriteData(Writer);
  }
  TRect DisplayRect() override { return TRect(10, 20, 30, 40); }
  TfrxFrame Border;
  TDBarcode Barcode;
};

struct TSurfaceFixture {
  TTempProgramFolder Folder;
  TTestReport Report;
  // Members are built in this order: the report must exist before its page list is asked for a
  // page.
  TPqPage* Page = Report.GetPages()->Add(QStringLiteral("Page1"));
  TBarcodeHolder* Holder = nullptr;
  TSurfaceFixture() {
    Holder = new TBarcodeHolder(Page);
    Holder->SetDiagram(Page);
    Holder->Name = QStringLiteral("Frame1");
    // The first test expects exactly one entry after its own change, so nothing in this setup may
    // leave a step in the store.
    Holder->Barcode.SetBarCodeType(bcCodeQRCode);
    Holder->Barcode.SetText(QStringLiteral("QR"));
  }
};

// The owner's record held by an undo block.
QByteArray Plain(TPqStoreItem& Block) {
  TMemoryStream plain;
  // Puts the position back to the first byte, wherever the last write or read left it.
  Block.Stream.SetPosition(0);
  TPqZlibStream::DecompressionTo(Block.Stream, plain);
  return QByteArray(plain.Memory(), int(plain.GetSize()));
}

} // namespace

TEST(SubPartUndo, TwoDimensionalOptionIsOneStepWithTheOwnersRecord) {
  TSurfaceFixture f;
  f.Holder->Barcode.SetQRMinVersion(7);
  EXPECT_EQ(f.Holder->Barcode.GetQRMinVersion(), 7);
  ASSERT_EQ(f.Report.Store->EntryCount(), 1);
  TPqStoreMgr* entry = f.Report.Store->GetEntry(0);
  EXPECT_EQ(entry->CompClass, "Frame1");
  EXPECT_EQ(entry->PageName, "Page1");
  EXPECT_EQ(entry->PageIndex, 0);
  EXPECT_EQ(entry->UndoData->Script, "Update");
  EXPECT_EQ(entry->UndoData->Depict, QStringLiteral("바코드"));
  // Written after the change, so it matches the redo block; the undo block would hold the older
  // minimum version.
  TMemoryStream expected;
  TPqWriterStream w(expected);
  f.Holder->SaveToStream(w, 0);
  EXPECT_EQ(Plain(*entry->RedoData), QByteArray(expected.Memory(), int(expected.GetSize())));
  EXPECT_FALSE(f.Report.SaveDataInfo);
  EXPECT_FALSE(f.Report.Store->StopStore);

  // The same value again is no step.
  f.Holder->Barcode.SetQRMinVersion(7);
  EXPECT_EQ(f.Report.Store->EntryCount(), 1);
}

TEST(SubPartUndo, NothingIsRecordedWithUndoSwitchedOff) {
  TSurfaceFixture f;
  // Written after the report is built, so the setting has to be looked up when a step is due.
  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                            QStringLiteral("False")));
  f.Holder->Barcode.SetPDFColumns(3);
  EXPECT_EQ(f.Holder->Barcode.GetPDFColumns(), 3);
  EXPECT_EQ(f.Report.Store->EntryCount(), 0);
  TPqStoreMgr entry;
  TBlockShadow shadow(f.Holder);
  shadow.StoreData(entry, true);
  EXPECT_TRUE(entry.CompClass.isEmpty());
}

TEST(SubPartUndo, EveryGroupDescribesItself) {
  TSurfaceFixture f;
  TBlockShadow shadow(f.Holder);
  TDiagramGradient gradient(f.Holder);
  struct {
    TDiagramPersistent* part;
    const char* depict;
  } cases[] = {{&f.Holder->Border, "테두리"},
               {&shadow, "그림자"},
               {&gradient, "그라데이션"},
               {&f.Holder->Barcode, "바코드"}};
  for (auto c : cases) {
    TPqStoreMgr entry;
    // False fills the redo block and leaves the undo block's script empty; true, used in the next
    // test, fills the undo block.
    c.part->StoreData(entry, false);
    EXPECT_EQ(entry.RedoData->Depict, QString::fromUtf8(c.depict));
    EXPECT_EQ(entry.RedoData->Script, "Update");
    EXPECT_FALSE(Plain(*entry.RedoData).isEmpty());
    EXPECT_TRUE(entry.UndoData->Script.isEmpty());
  }
}

TEST(SubPartUndo, BorderOfALinkedCopyOfTheTemplateIsNotRecorded) {
  TSurfaceFixture f;
  TFakeMainForm main;
  f.Report.SetFormLink(&main);
  TTestReport templ;
  TPqPage* templPage = templ.GetPages()->Add(QStringLiteral("Template"));
  templ.SetPageIndex(0);
  auto* original = new TTestObject(templPage);
  original->SetDiagram(templPage);
  // The shared OnlyName ties the holder to the template's object. Renaming the original below
  // breaks the tie, and the same call then records.
  original->OnlyName = f.Holder->OnlyName;
  main.Job.SetDocuments(&f.Report, &templ);
  TPqStoreMgr entry;
  f.Holder->Border.StoreData(entry, true);
  EXPECT_TRUE(entry.UndoData->Script.isEmpty());
  original->OnlyName = QStringLiteral("other");
  f.Holder->Border.StoreData(entry, true);
  EXPECT_EQ(entry.UndoData->Script, "Update");
}

TEST(SubPartUndo, BorderChangeRepaintsTheOwnersAreaAtTheZoom) {
  TSurfaceFixture f;
  f.Report.SetViewScale(200);
  f.Holder->Border.SetWidth(1);
  EXPECT_TRUE(f.Report.InvalidatedRects.empty());
  f.Holder->Border.SetWidth(3);
  ASSERT_EQ(f.Report.InvalidatedRects.size(), 1u);
  // At 200 percent the area (10, 20, 30, 40) becomes (20, 40, 60, 80), and growing it by 6 pixels
  // on each side gives this rectangle.
  EXPECT_EQ(f.Report.InvalidatedRects[0], TRect(14, 34, 66, 86));
}
