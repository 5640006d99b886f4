#include "document/frames/Frame.h"
#include "DocumentFixtures.h"
#include "PixelTestSupport.h"
#include "StateContexts.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/ValueStream.h"
#include "document/frames/FrameNames.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>
#include <random>

#include <QImage>
#include <cmath>
#include <functional>
#include <optional>
#include <tuple>

namespace {

class FrameTest : public TOnePageTest {
protected:
  void SetUp() override {
    RegisterClass(ClassOf<TdCustomFrame>());
    TOnePageTest::SetUp();
  }

  TdCustomFrame* NewFrame() {
    auto* f = new TdCustomFrame(Page);
    f->SetDiagram(Page);
    return f;
  }
  TPqStore& Store() { return *Report.Store; }
  // Reads a record into a fresh frame on the page, as the page reader does.
  TdCustomFrame* ReadFrame(const QByteArray& Bytes, int Group = 0) {
    auto* f = NewFrame();
    TMemoryStream s(Bytes);
    TPqReaderStream r(s);
    Report.Store->IsLoadSave = true;
    f->LoadFromStream(r, Group);
    Report.Store->IsLoadSave = false;
    EXPECT_EQ(s.Remaining(), 0);
    return f;
  }
  // Applies the undo (or redo) block of the newest entry.
  void Apply(bool Undo) {
    TPqStoreMgr* e = Store().GetEntry(Store().EntryCount() - 1);
    Report.ApplyStoreItem(*e, *e->Block(Undo));
  }
};

// A frame carrying a bit of everything a document may hold.
void FillFrame(TdCustomFrame& F) {
  F.SetBounds(120, 40, 200, 80);
  // The stored edges and the reference position as a frame read from a document has them.
  F.Right = 320;
  F.Bottom = 120;
  F.IndexLeft = 120;
  F.IndexTop = 40;
  F.SetAngle(30);
  F.Shape = bsRoundRect;
  F.Text = QStringLiteral("보내는 사람");
  F.InnerText = QStringLiteral("inner");
  F.SetTag(7);
  F.SetSerialHeader(QStringLiteral("A-"));
  F.DBRow = 513;
  F.EditRare().MaxLength = 40;
  TBrush selection;
  selection.Color = 0x00FF00;
  selection.Style = bsCross;
  F.SetSelBrush(selection);
  F.IndexName = QStringLiteral("Zip");
  F.FirstTextCell()->SetText(QStringLiteral("서울특별시\n강남구"));
  F.Shadow->SetVisible(true);
  F.Gradient->SetVisible(true);
  F.Barcode->SetVisible(true);
  F.Barcode->SetText(QStringLiteral("TW-123"));
  F.Art->SetVisible(true);
  QImage img(4, 3, QImage::Format_RGB32);
  img.fill(Qt::red);
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetImage(img);
  F.Image->Picture.SetGraphic(std::move(bmp));
}

} // namespace

TEST_F(FrameTest, NewFrameRecordHasTheFixedLayoutAndReadsBackRepaired) {
  TdCustomFrame* f = NewFrame();
  EXPECT_EQ(f->Name, QStringLiteral("dCustomFrame1"));
  EXPECT_EQ(f->Width, 50);
  EXPECT_EQ(f->Height, 50);
  f->ZipColor = 0x123456;
  const QByteArray rec = RecordOf(*f);
  ASSERT_GT(rec.size(), 105);
  EXPECT_EQ(rec.mid(4, 4), Hex("00 00 00 00")); // stored Right
  EXPECT_EQ(rec.mid(16, 8), Hex("32 00 00 00 32 00 00 00"));
  EXPECT_EQ(rec.mid(67, 4), Hex("FF FF FF FF")); // ZipColor is always written -1
  EXPECT_EQ(rec.mid(48, 1), Hex("07"));          // all three options
  TdCustomFrame* g = ReadFrame(rec);
  EXPECT_EQ(g->Right, 5);
  EXPECT_EQ(g->Bottom, 5);
  EXPECT_EQ(g->ZipColor, -1);
  EXPECT_EQ(g->Width, 50);
  EXPECT_EQ(g->Handles->Count(), 9);
}

TEST_F(FrameTest, FullRecordRoundTripsByteForByte) {
  TdCustomFrame* f = NewFrame();
  FillFrame(*f);
  const QByteArray rec = RecordOf(*f);
  TdCustomFrame* g = ReadFrame(rec);
  EXPECT_EQ(RecordOf(*g), rec);
  EXPECT_EQ(g->GetBoundsRect(), TRect(120, 40, 320, 120));
  EXPECT_EQ(g->GetAngle(), 30);
  EXPECT_EQ(g->Text, f->Text);
  EXPECT_EQ(g->FirstTextCell()->GetText(), QStringLiteral("서울특별시\n강남구"));
  EXPECT_TRUE(g->Barcode->GetVisible());
  EXPECT_EQ(g->Barcode->GetText(), QStringLiteral("TW-123"));
  EXPECT_EQ(g->Image->Picture.Width(), 4);
  EXPECT_EQ(
      std::tuple(g->Rare().SelBrush.Color, g->Rare().SelBrush.Style, g->Rare().Tag, g->Rare().MaxLength),
      std::tuple(TColor(0x00FF00), bsCross, 7, 40));
  // A sub-part written switched off keeps its own settings when read.
  g->Shadow->SetHOffset(9);
  g->Shadow->SetVisible(false);
  TdCustomFrame* h = ReadFrame(RecordOf(*g));
  EXPECT_FALSE(h->Shadow->GetVisible());
}

TEST_F(FrameTest, ReaderRepairsSizesAndReferencePosition) {
  TdCustomFrame* f = NewFrame();
  QByteArray rec = RecordOf(*f);
  struct Case {
    int32_t Left, Top, Width, Height, IndexLeft, IndexTop;
    int32_t WantW, WantH, WantIL, WantIT;
  } cases[] = {
      {10, 10, -3, 0, 1, 1, 5, 5, 1, 1},
      {120, 40, 20, 20, 0, 0, 20, 20, 120, 40},
      {120, 40, 20, 20, 0, 9, 20, 20, 0, 9},
  };
  for (const Case& c : cases) {
    TFrameRecordBlock b;
    memcpy(&b, rec.constData(), sizeof b);
    b.Left = c.Left, b.Top = c.Top, b.Width = c.Width, b.Height = c.Height;
    b.IndexLeft = c.IndexLeft, b.IndexTop = c.IndexTop;
    QByteArray changed = rec;
    changed.replace(0, sizeof b, QByteArray(reinterpret_cast<const char*>(&b), sizeof b));
    TdCustomFrame* g = ReadFrame(changed);
    EXPECT_EQ(g->Width, c.WantW);
    EXPECT_EQ(g->Height, c.WantH);
    EXPECT_EQ(g->IndexLeft, c.WantIL);
    EXPECT_EQ(g->IndexTop, c.WantIT);
    EXPECT_EQ(g->Right, c.Left + 5); // stored Right 0 is not greater than Left
  }
  // Cut short: the stream's read error, nothing else.
  EXPECT_THROW(ReadFrame(rec.left(rec.size() - 3)), EReadError);
}

TEST_F(FrameTest, GroupsWriteTheirOwnPartOrTheWholeRecord) {
  TdCustomFrame* f = NewFrame();
  const QByteArray whole = RecordOf(*f);
  EXPECT_EQ(RecordOf(*f, 91), whole); // unlisted numbers: the whole record
  EXPECT_EQ(RecordOf(*f, 1), whole);
  EXPECT_EQ(RecordOf(*f, 94).size(), 13);  // the shadow record
  EXPECT_EQ(RecordOf(*f, 153).size(), 8);  // the angle
  EXPECT_EQ(RecordOf(*f, 202).size(), 16); // sizes and angle
  EXPECT_EQ(RecordOf(*f, 201), Hex("00 00 00 00 00 00 00 00"));
  EXPECT_EQ(RecordOf(*f, 210), Hex("00")); // no picture
  f->SetRestrictions(WithRestriction(0, crNoRotation));
  EXPECT_EQ(RecordOf(*f, 205), Hex("04 00 00 00"));
  // Any group number given to the reader reads the whole record.
  TdCustomFrame* g = ReadFrame(whole, 153);
  EXPECT_EQ(g->Width, 50);
  // A frame without a page writes nothing at all.
  TdCustomFrame loose(nullptr);
  EXPECT_TRUE(RecordOf(loose).isEmpty());
}

TEST_F(FrameTest, SettersRecordUndoStepsThatRestore) {
  TdCustomFrame* f = NewFrame();
  f->SetText(QStringLiteral("before"));
  const int n = Store().EntryCount();
  f->SetText(QStringLiteral("after"));
  ASSERT_EQ(Store().EntryCount(), n + 1);
  EXPECT_EQ(Store().GetEntry(n)->UndoData->Depict, QStringLiteral("프레임"));
  Apply(true);
  EXPECT_EQ(f->Text, QStringLiteral("before"));
  Apply(false);
  EXPECT_EQ(f->Text, QStringLiteral("after"));
  // Unchanged values record nothing, except the font, which always does.
  f->SetText(QStringLiteral("after"));
  EXPECT_EQ(Store().EntryCount(), n + 1);
  f->SetFont(*f->Font);
  EXPECT_EQ(Store().EntryCount(), n + 2);
  // Upturn flips word wrap directly, without a step of its own.
  f->SetUpturn(true);
  EXPECT_FALSE(f->WordWrap);
  EXPECT_EQ(Store().EntryCount(), n + 2);
  // Restrictions are a step of group 205.
  f->SetRestrictions(WithRestriction(0, crNoMove));
  EXPECT_EQ(Store().GetEntry(Store().EntryCount() - 1)->UndoData->Number, 205);
  Apply(true);
  EXPECT_EQ(f->GetRestrictions(), 0);
}

// Frames read with one font hold it once; a change of one frame's font or of one of its text
// cells, and its undo and redo, never reach the other frame.
TEST_F(FrameTest, AFontChangeStaysWithItsOwnFrameThroughUndoAndRedo) {
  TdCustomFrame* source = NewFrame();
  TFont dotum = *source->Font;
  dotum.Name = QStringLiteral("돋움");
  dotum.SetSize(14);
  source->Font = dotum;
  const QByteArray rec = RecordOf(*source);
  TdCustomFrame* a = ReadFrame(rec);
  TdCustomFrame* b = ReadFrame(rec);
  // Objects of their own, not linked copies of the source.
  for (auto [f, name] : {std::pair(a, "FontA"), std::pair(b, "FontB")}) {
    f->Name = QString::fromLatin1(name);
    f->OnlyName = f->Name;
  }
  ASSERT_EQ(a->Font.get(), b->Font.get());
  ASSERT_EQ(*b->Font, dotum);

  TFont bold = dotum;
  bold.Style = fsBold;
  const int n = Store().EntryCount();
  a->SetFont(bold);
  ASSERT_EQ(Store().EntryCount(), n + 1);
  EXPECT_EQ(*a->Font, bold);
  EXPECT_EQ(a->FirstTextCell()->GetFont(), bold);
  EXPECT_EQ(*b->Font, dotum);
  EXPECT_EQ(b->FirstTextCell()->GetFont(), dotum);
  Apply(true);
  EXPECT_EQ(*a->Font, dotum);
  EXPECT_EQ(*b->Font, dotum);
  Apply(false);
  EXPECT_EQ(*a->Font, bold);
  EXPECT_EQ(*b->Font, dotum);

  TFont red = dotum;
  red.Color = clRed;
  b->FirstTextCell()->SetFont(red);
  EXPECT_EQ(b->FirstTextCell()->GetFont(), red);
  EXPECT_EQ(*b->Font, dotum);
  EXPECT_EQ(*a->Font, bold);
  EXPECT_EQ(a->FirstTextCell()->GetFont(), bold);
  EXPECT_EQ(*source->Font, dotum);
}

TEST_F(FrameTest, ParentColourIsOneStepWithTheColour) {
  TdCustomFrame* f = NewFrame();
  Report.PageInfo->SetColor(0x00FF00);
  f->ParentColor = false;
  const int n = Store().EntryCount();
  f->SetParentColor(true);
  EXPECT_EQ(Store().EntryCount(), n + 1);
  EXPECT_EQ(f->Color, 0x00FF00);
  Apply(true);
  EXPECT_FALSE(f->ParentColor);
  EXPECT_EQ(f->Color, 0xFFFFFF);
  EXPECT_FALSE(Store().StopStore);
}

TEST_F(FrameTest, ReserveChangesWithoutRedrawing) {
  TdCustomFrame* f = NewFrame();
  Report.InvalidatedRects.clear();
  Report.Invalidates = 0;
  f->SetReserve(srTopDot);
  EXPECT_EQ(f->Reserve, srTopDot);
  EXPECT_TRUE(Report.InvalidatedRects.empty());
  EXPECT_EQ(Report.Invalidates, 0);
}

TEST_F(FrameTest, RestoredMoveGoesToTheLinkedCopiesWithItsOffsets) {
  TdCustomFrame* f = NewFrame();
  f->SetBounds(10, 10, 50, 50);
  TPqStoreMgr entry;
  f->StoreData(entry, QStringLiteral("Update"), 201, true, true);
  f->SetBounds(30, 15, 50, 50);
  f->StoreData(entry, QStringLiteral("Update"), 201, false, true);
  f->SetBounds(10, 10, 50, 50);
  f->IndexLeft = 7;
  f->IndexTop = 8;
  Main.Job.MovedFrames.clear();
  f->RestoreData(QStringLiteral("Update"), 201, entry.RedoData->Stream);
  EXPECT_EQ(f->Left, 30);
  // The move that recorded the step kept the reference position: the redo keeps it too.
  EXPECT_EQ(f->IndexLeft, 7);
  EXPECT_EQ(f->IndexTop, 8);
  EXPECT_EQ(Main.Job.Restored, TChange::Move);
  ASSERT_EQ(Main.Job.MovedFrames.size(), 1u);
  EXPECT_EQ(Main.Job.MovedFrames[0], f->OnlyName + QStringLiteral(":20,5"));
  f->StoreData(entry, QStringLiteral("Update"), 153, true, true);
  f->RestoreData(QStringLiteral("Update"), 153, entry.UndoData->Stream);
  EXPECT_EQ(Main.Job.MovedFrames.back(), f->OnlyName + QStringLiteral(":0,0"));
  // A frame whose name merely contains "Grid" is still propagated as a frame.
  f->Name = QStringLiteral("MyGrid");
  f->RestoreData(QStringLiteral("Update"), 153, entry.UndoData->Stream);
  EXPECT_EQ(Main.Job.MovedFrames.size(), 3u);
  EXPECT_FALSE(Report.SaveDataInfo);
}

TEST_F(FrameTest, BackgroundPictureFrameFeedsTheMainWindow) {
  for (int end : {1, 0}) {
    Main.imgLabel().Picture.Clear();
    TdCustomFrame* f = NewFrame();
    FillFrame(*f);
    f->SerialSNum = 0;
    f->SerialENum = end;
    ReadFrame(RecordOf(*f));
    EXPECT_EQ(!Main.imgLabel().Picture.Empty(), end == 1);
    if (end == 1) {
      EXPECT_FALSE(Main.GetEnabled(TMainControl::pmBackImage));
      EXPECT_TRUE(Main.GetEnabled(TMainControl::pmDelBackImage));
    }
  }
}

TEST_F(FrameTest, GradientStaysInsideTheObjectsShape) {
  for (double angle : {0.0, 30.0}) {
    TdCustomFrame* f = NewFrame();
    f->SetBounds(40, 40, 120, 80);
    f->SetAngle(angle);
    f->Shape = bsEllipse;
    f->Transparent = true;
    f->Frame->SetVisible(false);
    f->Gradient->SetVisible(true);
    f->Gradient->SetGDirection(grInOutEllipse);
    f->Gradient->SetBeginColor(clRed);
    f->Gradient->SetEndColor(clBlue);
    TBitmap bmp;
    bmp.SetSize(200, 160);
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect(TRect(0, 0, 200, 160));
    f->PaintObj(bmp.Canvas(), Report.ClientToCanvas(f->GetBoundsRect()), Report.ScreenContext());
    // Inside the ellipse, a pixel in from it, everything is painted; outside it, a pixel beyond,
    // nothing: not the enlarged ellipses' corners, not the neighbour's ground.
    const double a = angle * M_PI / 180;
    int holes = 0, spill = 0;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 200; ++x) {
        const double dx = x + 0.5 - 100, dy = y + 0.5 - 80;
        const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
        const double e = std::hypot(u / 60, v / 40);
        const bool white = bmp.Canvas().Pixel(x, y) == clWhite;
        if (e < 0.95 && white) ++holes;
        if (e > 1.05 && !white) ++spill;
      }
    EXPECT_EQ(holes, 0) << angle;
    EXPECT_EQ(spill, 0) << angle;
    Page->Remove(f);
  }
}

TEST_F(FrameTest, NamesAndRenaming) {
  TdCustomFrame* a = NewFrame();
  TdCustomFrame* b = NewFrame();
  EXPECT_EQ(b->Name, QStringLiteral("dCustomFrame2"));
  Page->Remove(a);
  TdCustomFrame* c = NewFrame();
  EXPECT_EQ(c->Name, QStringLiteral("dCustomFrame1"));
  const int n = Store().EntryCount();
  b->SetName(QStringLiteral("TPqPage"));
  b->SetName(b->Name);
  EXPECT_EQ(Store().EntryCount(), n);
  EXPECT_EQ(b->Name, QStringLiteral("dCustomFrame2"));
  b->SetName(QStringLiteral("Sender"));
  ASSERT_EQ(Store().EntryCount(), n + 1);
  EXPECT_EQ(Store().GetEntry(n)->UndoData->Script, QStringLiteral("Update.Rename=dCustomFrame2"));
  EXPECT_EQ(Store().GetEntry(n)->RedoData->Script, QStringLiteral("Update.Rename=Sender"));
  b->SetIndexName(QStringLiteral("TPqPage"));
  EXPECT_TRUE(b->IndexName.isEmpty());
}

// Many frames named in one go get the names that naming them one after the other gives: gaps
// filled first, names in any case or with leading zeros no obstacle, numbers beyond the page's
// object count in the way only once the page has grown that far.
TEST_F(FrameTest, BatchNamingGivesTheNamesOfOneByOne) {
  const QStringList existing[] = {
      {},
      {QStringLiteral("dCustomFrame2"), QStringLiteral("DCUSTOMFRAME4"), QStringLiteral("dCustomFrame05")},
      {QStringLiteral("dCustomFrame1"), QStringLiteral("dCustomFrame7"), QStringLiteral("Other3"),
       QStringLiteral("dCustomFrame3x")},
  };
  for (const QStringList& names : existing) {
    SCOPED_TRACE(names.join(u',').toStdString());
    auto fill = [&] {
      Page->Clear();
      for (const QString& n : names)
        NewFrame()->Name = n;
    };
    fill();
    QStringList oneByOne;
    for (int i = 0; i < 9; ++i)
      oneByOne << NewFrame()->Name;
    fill();
    std::optional<TFrameNames> batch;
    QStringList together;
    for (int i = 0; i < 9; ++i) {
      // Named before it joins the page, as a frame made one by one is.
      auto* f = new TdCustomFrame(Page);
      if (!batch) batch.emplace(Page, f->ClassName());
      f->Name = batch->Next(Page->Count());
      f->SetDiagram(Page);
      together << f->Name;
    }
    EXPECT_EQ(together, oneByOne);
  }
}

// The default name follows every change of the page's objects, however it is made: it is always
// the smallest number of the kind no object of the page bears, letter case and leading zeros as a
// look at every object reads them.
TEST_F(FrameTest, DefaultNamesFollowEveryChangeOfThePage) {
  const QString base = QStringLiteral("dCustomFrame");
  auto looked = [&] {
    for (qlonglong n = 1;; ++n) {
      const QString name = base + QString::number(n);
      bool borne = false;
      for (int i = 0; i < Page->Count(); ++i)
        borne |= Page->GetObj(i)->GetName().compare(name, Qt::CaseInsensitive) == 0;
      if (!borne) return name;
    }
  };
  std::vector<TdCustomFrame*> f;
  for (int i = 0; i < 4; ++i)
    f.push_back(NewFrame());
  ASSERT_EQ(Page->NewDefaultName(base), base + QStringLiteral("5"));
  std::unique_ptr<TPqControl> off;
  TdCustomFrame* read = nullptr;
  const struct {
    const char* What;
    std::function<void()> Change;
    const char* Expected;
  } steps[] = {
      {"written straight", [&] { f[0]->Name = QStringLiteral("Other"); }, "1"},
      {"renamed as one step", [&] { f[1]->SetName(QStringLiteral("DCUSTOMFRAME1")); }, "2"},
      {"the renaming undone", [&] { Apply(true); }, "1"},
      // Named dCustomFrame1 when made, dCustomFrame2 once read.
      {"read from a record", [&] { read = ReadFrame(RecordOf(*f[1])); }, "1"},
      {"removed",
       [&] {
         f[0]->Name = QStringLiteral("dCustomFrame1");
         Page->Remove(f[2]);
       },
       "3"},
      {"the removal undone", [&] { Apply(true); }, "5"},
      {"taken off the page", [&] { off = Page->Extract(f[3]); }, "4"},
      {"renamed off the page", [&] { off->Name = QStringLiteral("dCustomFrame4"); }, "4"},
      {"put back", [&] { Page->AddObject(off.release()); }, "5"},
      {"leading zeros",
       [&] {
         f[1]->Name = QStringLiteral("dCustomFrame02");
         read->Name = QStringLiteral("DCustomFrame002");
       },
       "2"},
      {"emptied", [&] { Page->Clear(); }, "1"},
  };
  for (const auto& step : steps) {
    step.Change();
    EXPECT_EQ(Page->NewDefaultName(base).toStdString(), (base + QLatin1String(step.Expected)).toStdString())
        << step.What;
    EXPECT_EQ(Page->NewDefaultName(base).toStdString(), looked().toStdString()) << step.What;
  }
}

TEST_F(FrameTest, DeletingRecordsACreateStepAndLeavesTheStoreRunning) {
  TdCustomFrame* f = NewFrame();
  f->SetText(QStringLiteral("x"));
  const int n = Store().EntryCount();
  Page->Remove(f);
  ASSERT_EQ(Store().EntryCount(), n + 1);
  EXPECT_EQ(Store().GetEntry(n)->UndoData->Script, QStringLiteral("Create.TdCustomFrame"));
  EXPECT_EQ(Store().GetEntry(n)->RedoData->Script, QStringLiteral("Delete"));
  EXPECT_FALSE(Store().StopStore);
  Apply(true);
  ASSERT_EQ(Page->Count(), 1);
  EXPECT_EQ(static_cast<TdCustomFrame*>(Page->GetObj(0))->Text, QStringLiteral("x"));
}

TEST_F(FrameTest, AssignCopiesTheListedSettingsAsOneStep) {
  TdCustomFrame* a = NewFrame();
  TdCustomFrame* b = NewFrame();
  FillFrame(*a);
  a->Transparent = true;
  const int n = Store().EntryCount();
  b->Assign(a);
  EXPECT_EQ(Store().EntryCount(), n + 1);
  EXPECT_EQ(b->GetBoundsRect(), a->GetBoundsRect());
  EXPECT_EQ(b->Right, 320);
  EXPECT_EQ(b->Text, a->Text);
  EXPECT_TRUE(b->Barcode->GetVisible());
  EXPECT_TRUE(b->Transparent);
  EXPECT_EQ(b->Rare().Tag, 0);    // not copied
  EXPECT_EQ(b->Shape, bsNoShape); // not copied
  EXPECT_TRUE(b->Image->Picture.Empty());
  Apply(true);
  EXPECT_EQ(b->Width, 50);
  EXPECT_FALSE(b->Barcode->GetVisible());
}

// ---- geometry ----

TEST_F(FrameTest, BoundsAreNormalisedAndZoomedValueByValue) {
  TdCustomFrame* f = NewFrame();
  f->SetBounds(10, 10, -20, 30);
  EXPECT_EQ(f->Left, -10);
  EXPECT_EQ(f->Width, 20);
  Report.InvalidatedRects.clear();
  f->SetBounds(-10, 10, 20, 30);
  EXPECT_TRUE(Report.InvalidatedRects.empty());
  f->SetBounds(3, 0, 5, 10);
  Report.SetViewScale(150);
  EXPECT_EQ(f->GetZoomedRect().Left, 4);
  EXPECT_EQ(f->GetZoomedRect().Right, 12);
  Report.SetViewScale(150);
  f->SetBounds(0, 0, 50, 50);
  f->OffsetControl(15, 0, true);
  EXPECT_EQ(f->Left, 10);
  EXPECT_EQ(f->Right, 10); // the stored edge moves too
}

TEST_F(FrameTest, RotationHandleSnapsToFiveDegrees) {
  TdCustomFrame* f = NewFrame();
  f->SetBounds(0, 0, 100, 100); // centre (50, 50); rotation handle at (90, 50)
  TStretchHandle* rot = f->Handles->FindByData(0);
  ASSERT_NE(rot, nullptr);
  auto dragTo = [&](double x, double y) {
    return f->AngleFromHandleDrag(
        rot, TPoint(static_cast<int>(std::lround(x)) - 90, static_cast<int>(std::lround(y)) - 50));
  };
  EXPECT_EQ(dragTo(50, 150), 90);
  EXPECT_EQ(dragTo(-50, 50), 180);
  auto dragToDegrees = [&](double A) {
    const double r = 100000;
    return dragTo(50 + r * std::cos(A * M_PI / 180), 50 + r * std::sin(A * M_PI / 180));
  };
  EXPECT_EQ(dragToDegrees(37), 35);
  EXPECT_EQ(dragToDegrees(42.49), 40);
  EXPECT_EQ(dragToDegrees(42.51), 45);
  EXPECT_EQ(dragToDegrees(-30), -30); // SetAngle brings it into [0, 360)
  f->SetRestrictions(WithRestriction(0, crNoRotation));
  EXPECT_EQ(f->HandleSurfacePoint(rot), TPoint(100000, 100000));
  f->SetAngle(20);
  EXPECT_EQ(dragTo(50, 150), 20);
}

TEST_F(FrameTest, HandleCursorsFollowTheAngle) {
  TdCustomFrame* f = NewFrame();
  f->SetAngle(45);
  EXPECT_EQ(f->Handles->FindByData(1)->Cursor, crSizeNS);
  EXPECT_EQ(f->Handles->FindByData(8)->Cursor, crSizeNWSE);
  EXPECT_EQ(f->Handles->FindByData(0)->Cursor, crHandPoint);
  f->SetAngle(0);
  EXPECT_EQ(f->Handles->FindByData(1)->Cursor, crSizeNWSE);
}

TEST_F(FrameTest, HandleDragsKeepTheOppositeSideInPlace) {
  TdCustomFrame* f = NewFrame();
  f->SetBounds(100, 100, 80, 40);
  TRect r;
  ASSERT_TRUE(f->BoundsFromHandleDrag(f->Handles->FindByData(5), TPoint(20, 10), r));
  EXPECT_EQ(r, TRect(100, 100, 200, 150));
  ASSERT_TRUE(f->BoundsFromHandleDrag(f->Handles->FindByData(2), TPoint(7, -10), r));
  EXPECT_EQ(r, TRect(100, 90, 180, 140)); // an edge handle moves only its edge
  ASSERT_TRUE(f->BoundsFromHandleDrag(f->Handles->FindByData(1), TPoint(-30, -30), r));
  EXPECT_EQ(r, TRect(70, 70, 180, 140));
  // Shift holds the proportions 2 : 1.
  Report.ShiftDown = true;
  ASSERT_TRUE(f->BoundsFromHandleDrag(f->Handles->FindByData(5), TPoint(40, 0), r));
  EXPECT_EQ(r.Width() * 40, r.Height() * 80);
  Report.ShiftDown = false;
  // Turned by 90 degrees, dragging the corner keeps the opposite corner where it is on screen.
  f->SetAngle(90);
  const TPoint fixed = f->HandleSurfacePoint(f->Handles->FindByData(1));
  THandleMoveInfo info;
  info.AHandle = f->Handles->FindByData(5);
  info.Action = haMoved;
  info.Delta = TPoint(-10, 12);
  f->DragHandle(info);
  const TPoint after = f->HandleSurfacePoint(f->Handles->FindByData(1));
  EXPECT_LE(std::abs(after.X - fixed.X), 1);
  EXPECT_LE(std::abs(after.Y - fixed.Y), 1);
  f->SetRestrictions(WithRestriction(0, crNoResize));
  ASSERT_TRUE(f->BoundsFromHandleDrag(f->Handles->FindByData(5), TPoint(40, 0), r));
  EXPECT_EQ(r, f->GetBoundsRect());
}

TEST_F(FrameTest, ShadowWidensTheRepaintRectangle) {
  TdCustomFrame* f = NewFrame();
  f->SetBounds(20, 20, 50, 50);
  const TRect plain = f->RotateRect(TRect());
  f->Shadow->SetVisible(true);
  const TRect shadowed = f->RotateRect(TRect());
  EXPECT_EQ(shadowed.Left, plain.Left);
  EXPECT_EQ(shadowed.Top, plain.Top);
  EXPECT_GT(shadowed.Right, plain.Right);
  EXPECT_GT(shadowed.Bottom, plain.Bottom);
}

TEST_F(FrameTest, HitTestsFollowTheTurnedOutline) {
  TdCustomFrame* f = NewFrame();
  f->SetBounds(0, 0, 100, 20);
  EXPECT_TRUE(f->PointInControl(TPoint(90, 10)));
  f->SetAngle(90); // now upright, 20 wide and 100 high about (50, 10)
  EXPECT_FALSE(f->PointInControl(TPoint(90, 10)));
  EXPECT_TRUE(f->PointInControl(TPoint(50, 50)));
  const TRect s = f->SurroundRect();
  EXPECT_EQ(s, TRect(40, -40, 60, 60));
  f->Shape = bsDiamond;
  EXPECT_FALSE(f->PointInControl(TPoint(41, -39)));
}

// ---- drawing ----

TEST(FrameZipBar, DigitsRunFromTheLastWithACheckDigit) {
  EXPECT_EQ(ZipBarDigits(QStringLiteral("12")), (QList<int>{2, 1, 7}));
  EXPECT_EQ(ZipBarDigits(QStringLiteral("A1")), (QList<int>{1, 9}));
  EXPECT_EQ(ZipBarDigits(QString()), (QList<int>{0}));
  EXPECT_STREQ(ZipBarPattern(7), "011101");
}

TEST(FrameWrap, LinesBreakAtBlanksThenInsideWords) {
  auto measure = [](const QString& s) { return static_cast<int>(s.size()) * 10; };
  struct Case {
    QStringList In;
    int Width;
    QStringList Out;
  } cases[] = {
      {{"aaa bbb ccc"}, 70, {"aaa bbb", "ccc"}},
      {{"abcdefgh"}, 30, {"abc", "def", "gh"}},
      {{"", "ab cd"}, 20, {"", "ab", "cd"}},
      {{"abc def"}, 5, {"abc def"}}, // not one character fits: the text stays whole
  };
  for (Case& c : cases) {
    QStringList lines = c.In;
    WrapFrameLines(lines, c.Width, measure);
    EXPECT_EQ(lines, c.Out) << c.In.join('|').toStdString();
  }
}

namespace {

// The wrapping as labels were printed with it before wrapping became linear: every line it makes
// is the line the wrapping must still make.
void ReferenceWrap(QStringList& Lines, int Width, const std::function<int(const QString&)>& Measure) {
  bool limited = true;
  int i = 0;
  while (i < Lines.size()) {
    QString piece = Lines[i], rest;
    QStringList pieces;
    for (;;) {
      while (limited && Measure(piece) > Width) {
        const int blank = piece.lastIndexOf(QLatin1Char(' '));
        if (blank >= 0) {
          const QString tail = piece.mid(blank + 1);
          rest = rest.isEmpty() ? tail : tail + QLatin1Char(' ') + rest;
          piece = piece.left(blank);
          continue;
        }
        int n = piece.size() - 1;
        while (n > 0 && Measure(piece.left(n)) > Width)
          --n;
        if (n <= 0) {
          if (!rest.isEmpty()) piece += QLatin1Char(' ') + rest;
          rest.clear();
          limited = false;
          break;
        }
        const QString tail = piece.mid(n);
        rest = rest.isEmpty() ? tail : tail + QLatin1Char(' ') + rest;
        piece = piece.left(n);
      }
      pieces.append(piece);
      if (rest.isEmpty()) break;
      piece = rest;
      rest.clear();
    }
    Lines[i] = pieces[0];
    for (int k = 1; k < pieces.size(); ++k)
      Lines.insert(i + k, pieces[k]);
    i += static_cast<int>(pieces.size());
  }
}

// Characters of unequal widths, as a proportional font has them.
int CharWidths(const QString& S) {
  int w = 0;
  for (QChar c : S)
    w += c == u' ' ? 4 : c == u'i' ? 3 : c.unicode() >= 0xAC00 ? 16 : 9;
  return w;
}

} // namespace

TEST(FrameWrap, BreaksEveryTextWhereItAlwaysBrokeIt) {
  std::mt19937 random(7);
  const QString alphabet = QStringLiteral("aiW  가나-");
  for (int round = 0; round < 3000; ++round) {
    QStringList lines;
    const int count = 1 + int(random() % 3);
    for (int l = 0; l < count; ++l) {
      QString s;
      const int length = int(random() % 40);
      for (int k = 0; k < length; ++k)
        s += alphabet[int(random() % alphabet.size())];
      lines << s;
    }
    // Widths from none at all to more than any text needs.
    const int width = int(random() % 120) - 5;
    QStringList expected = lines, got = lines;
    ReferenceWrap(expected, width, CharWidths);
    WrapFrameLines(got, width, CharWidths);
    ASSERT_EQ(got, expected) << "width " << width << ": " << lines.join('|').toStdString();
  }
}

TEST(FrameWrap, ALongTextCostsMeasuresOfAboutItsOwnLength) {
  // One cell of 9,000 characters, without blanks and with them: wrapping it once measured the
  // whole rest of the text for every character of every line.
  for (const QString& unit : {QStringLiteral("가나다라마바사"), QStringLiteral("가나다 라마 바사 ")}) {
    QString text;
    while (text.size() < 9000)
      text += unit;
    long long measured = 0;
    auto measure = [&measured](const QString& s) {
      measured += s.size();
      return CharWidths(s);
    };
    QStringList lines{text};
    WrapFrameLines(lines, 200, measure);
    EXPECT_GT(lines.size(), 500);
    EXPECT_EQ(lines.join(QString()).remove(' '), QString(text).remove(' '));
    EXPECT_LT(measured, 40LL * text.size()) << unit.toStdString();
  }
}

namespace {
int CountNonWhite(const QImage& Img) {
  int n = 0;
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x)
      if ((Img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
  return n;
}
} // namespace

TEST_F(FrameTest, DragOutlineTwiceLeavesTheCanvasAsItWas) {
  TdCustomFrame* f = NewFrame();
  TBitmap bmp;
  bmp.SetSize(120, 120);
  bmp.Canvas().Brush.Color = 0x3366CC;
  bmp.Canvas().FillRect(TRect(0, 0, 120, 120));
  const QImage before = bmp.Image().copy();
  f->SetAngle(30);
  f->PaintDragOutline(bmp.Canvas(), TRect(20, 20, 100, 80), 30);
  EXPECT_NE(bmp.Image(), before);
  f->PaintDragOutline(bmp.Canvas(), TRect(20, 20, 100, 80), 30);
  EXPECT_EQ(bmp.Image(), before);
}

// A frame handed a place away from its bounds draws there just as a frame standing there does: its
// body, its text cell turned about the place's centre, the clip of its text to the place's outline.
// Its own bounds stay as they were.
TEST_F(FrameTest, AFrameHandedAPlaceDrawsThereAndStaysWhereItIs) {
  struct TCase {
    TBlockShape Shape;
    double Angle, CellAngle;
    bool CellClip;
  };
  const TRect own(10, 10, 130, 50), place(170, 95, 290, 135);
  for (const TCase c : {TCase{bsEllipse, 0, 0, false}, TCase{bsRoundRect, 0, 90, true},
                        TCase{bsRectangle, 30, 0, false}, TCase{bsDiamond, 0, 45, true}}) {
    SCOPED_TRACE(testing::Message() << int(c.Shape) << " " << c.Angle << " " << c.CellAngle);
    auto lookLike = [&](TdCustomFrame& F, const TRect& Bounds) {
      F.SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
      F.Shape = c.Shape;
      F.SetAngle(c.Angle);
      F.Color = clYellow;
      F.Frame->SetVisible(false);
      F.ClipText = true;
      TTextCell& cell = *F.FirstTextCell();
      cell.SetText(QStringLiteral("A text far too long for its box, cut at the outline"));
      cell.SetAngle(c.CellAngle);
      cell.SetClip(c.CellClip);
    };
    TdCustomFrame* f = NewFrame();
    lookLike(*f, own);
    TdCustomFrame* there = NewFrame();
    lookLike(*there, place);
    auto paint = [&](TdCustomFrame& F, std::optional<TRect> At) {
      TRenderContext context =
          TRenderContext::Picture(rtExport, 100, Report.DesignPixelsPerInch(), false, false);
      context.Place = At;
      TBitmap bmp;
      bmp.SetSize(320, 160);
      bmp.Canvas().Brush.Color = clWhite;
      bmp.Canvas().FillRect(TRect(0, 0, 320, 160));
      F.PaintObj(bmp.Canvas(), context.ToCanvas(At ? *At : F.GetBoundsRect()), context);
      return bmp.Image();
    };
    const QImage handed = paint(*f, place);
    // The text is there: it is the only dark ink, the box being yellow without a border.
    int dark = 0;
    for (int y = 0; y < handed.height(); ++y)
      for (int x = 0; x < handed.width(); ++x)
        dark += qGray(handed.pixel(x, y)) < 64 && QRect(150, 75, 160, 80).contains(x, y) ? 1 : 0;
    EXPECT_GT(dark, 20);
    EXPECT_EQ(handed, paint(*there, std::nullopt));
    EXPECT_EQ(f->GetBoundsRect(), own);
    EXPECT_NE(paint(*f, std::nullopt), handed);
  }
}

TEST_F(FrameTest, PlainFrameDrawsNoFillButABasicShapeDoes) {
  TdCustomFrame* f = NewFrame();
  f->Color = clRed;
  f->Frame->SetVisible(false);
  for (TBlockShape shape : {bsNoShape, bsRectangle, bsEllipse, bsDiamond}) {
    TBitmap bmp;
    bmp.SetSize(80, 80);
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect(TRect(0, 0, 80, 80));
    f->Shape = shape;
    f->PaintObj(bmp.Canvas(), TRect(10, 10, 60, 60), Report.ScreenContext());
    EXPECT_EQ(CountNonWhite(bmp.Image()) > 0, shape != bsNoShape) << int(shape);
  }
}

TEST_F(FrameTest, GuideOutlineOnlyForASquareInDesignOnANamedPage) {
  // Any kind that asks for the outline gets it, whatever its class is called.
  class TSquareFrame : public TdCustomFrame {
  public:
    using TdCustomFrame::TdCustomFrame;
    QString ClassName() const override { return QStringLiteral("TMySquare"); }
    bool OutlinesWhenBorderless() const override { return true; }
  };
  auto* sq = new TSquareFrame(Page);
  sq->SetDiagram(Page);
  sq->Frame->SetVisible(false);
  auto inkOf = [&](TPqReportState State, const QString& PageName) {
    Page->SetNameDirect(PageName);
    TBitmap bmp;
    bmp.SetSize(80, 80);
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect(TRect(0, 0, 80, 80));
    sq->PaintObj(bmp.Canvas(), TRect(10, 10, 60, 60), StateContext(Report, State));
    return CountNonWhite(bmp.Image());
  };
  EXPECT_GT(inkOf(prsNone, QStringLiteral("Label")), 0);
  EXPECT_EQ(inkOf(prsNone, QStringLiteral("@")), 0);
  EXPECT_EQ(inkOf(prsPreView, QStringLiteral("Label")), 0);
}

TEST_F(FrameTest, ZipBarDrawsSixPositionsPerDigit) {
  TdCustomFrame* f = NewFrame();
  f->Frame->SetVisible(false);
  f->IsZipBar = true;
  f->FirstTextCell()->SetText(QStringLiteral("12"));
  TBitmap bmp;
  bmp.SetSize(200, 40);
  bmp.Canvas().Brush.Color = clWhite;
  bmp.Canvas().FillRect(TRect(0, 0, 200, 40));
  f->PaintObj(bmp.Canvas(), TRect(0, 0, 200, 40), Report.ScreenContext());
  // Digits 2, 1, 7: patterns 010111 001111 011101 give 12 bars, each Round(1.11) = 1 wide.
  int bars = 0;
  bool inBar = false;
  for (int x = 0; x < 200; ++x) {
    const bool dark = (bmp.Image().pixel(x, 2) & 0xFF) < 128;
    if (dark && !inBar) ++bars;
    inBar = dark;
  }
  EXPECT_EQ(bars, 12);
}

// A number far longer than a zip code in a box narrower than its bars at their usual pitch: the
// bars close up to end inside the box, each still a bar of its own.
TEST_F(FrameTest, ZipBarsOfALongNumberCloseUpToTheirBox) {
  TdCustomFrame* f = NewFrame();
  f->Frame->SetVisible(false);
  f->IsZipBar = true;
  // Thirteen digits and the check digit: 84 places, about 523 pixels at the usual pitch.
  f->FirstTextCell()->SetText(QStringLiteral("0101234567890"));
  TBitmap bmp;
  bmp.SetSize(600, 40);
  bmp.Canvas().Brush.Color = clWhite;
  bmp.Canvas().FillRect(TRect(0, 0, 600, 40));
  f->PaintObj(bmp.Canvas(), TRect(0, 0, 300, 40), Report.ScreenContext());
  int bars = 0, past = 0;
  bool inBar = false;
  for (int x = 0; x < 600; ++x) {
    const bool dark = (bmp.Image().pixel(x, 2) & 0xFF) < 128;
    if (dark && !inBar) ++bars;
    if (dark && x >= 300) ++past;
    inBar = dark;
  }
  EXPECT_EQ(past, 0) << "bars past the box";
  EXPECT_EQ(bars, 14 * 4) << "four bars for each digit, none merged";
}

// ---- properties and editing ----

TEST_F(FrameTest, SearchComparesTheTextWithOrWithoutCase) {
  TdCustomFrame* f = NewFrame();
  f->Text = QStringLiteral("xxABxx");
  EXPECT_EQ(f->FindCompValue(nullptr, QStringLiteral("ab"), false, false), f);
  EXPECT_EQ(f->FindCompValue(nullptr, QStringLiteral("ab"), true, false), nullptr);
  EXPECT_EQ(f->FindCompValue(nullptr, QStringLiteral("ab"), false, true), nullptr);
  EXPECT_EQ(f->FindCompValue(nullptr, QStringLiteral("XXABXX"), false, true), f);
}

namespace {
class TEditingReport : public TTestReport {
public:
  int Shown = 0;
  TRect ShownRect;
  void ShowEditor(const TPqEditorParam& P) override {
    ++Shown;
    ShownRect = P.DisplayRect;
  }
};

class TMouseFrame : public TdCustomFrame {
public:
  using TdCustomFrame::TdCustomFrame;
  std::vector<TPoint> Ups;
  void MouseUp(TMouseButton, TShiftState, const TPoint& P) override { Ups.push_back(P); }
};
} // namespace

TEST(FrameEditing, DoubleClickOpensTheEditorOnlyOnTheFirstSelected) {
  TTempProgramFolder folder;
  TEditingReport report;
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Label"));
  auto* a = new TdCustomFrame(page);
  a->SetDiagram(page);
  auto* b = new TdCustomFrame(page);
  b->SetDiagram(page);
  a->SetBounds(10, 20, 30, 40);
  page->AddSelected(a);
  page->AddSelected(b);
  b->DblClick(TPoint());
  EXPECT_EQ(report.Shown, 0);
  a->DblClick(TPoint());
  EXPECT_EQ(report.Shown, 1);
  EXPECT_EQ(report.ShownRect, TRect(11, 21, 40, 60));
}

TEST(FrameEditing, EscapeEndsADragAtTheLastMovePoint) {
  TTempProgramFolder folder;
  TTestReport report;
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Label"));
  auto* f = new TMouseFrame(page);
  f->SetDiagram(page);
  page->AddSelected(f);
  f->MovePt = TPoint(7, 9);
  Word key = 27;
  f->KeyDown(key, ssShift);
  EXPECT_TRUE(f->Ups.empty());
  f->KeyDown(key, 0);
  ASSERT_EQ(f->Ups.size(), 1u);
  EXPECT_EQ(f->Ups[0], TPoint(7, 9));
  EXPECT_FALSE(f->Rare().IsKeyEsc);
}

TEST_F(FrameTest, UnknownKindsAreReadAsPlainFrames) {
  std::unique_ptr<TPqControl> obj = CreateDControlForRecord(QStringLiteral("TNoSuchKind"), Page);
  ASSERT_NE(obj, nullptr);
  EXPECT_NE(dynamic_cast<TdCustomFrame*>(obj.get()), nullptr);
}

TEST_F(FrameTest, CompoSizingFitsTheTextWithoutWordWrap) {
  TdCustomFrame* f = NewFrame();
  f->FirstTextCell()->SetText(QStringLiteral("short\na considerably longer line"));
  f->SetWordWrap(false);
  const int wide = f->Width;
  EXPECT_GT(wide, 50);
  f->FirstTextCell()->SetText(QStringLiteral("a"));
  f->CompoSizing();
  EXPECT_LT(f->Width, wide);
  f->Reserve = srTopDot;
  f->SetWidth(333);
  f->CompoSizing();
  EXPECT_EQ(f->Width, 333);
}

// A size typed into the size box or read from a file far beyond what a font dialog offers is
// measured and drawn at that largest size: the box grows to the text and the text is drawn inside
// it, where the font engine would fall back to a small default of its own.
TEST_F(FrameTest, AnAbsurdFontSizeIsDrawnAtTheLargestSizeInsideItsBox) {
  constexpr int zoom = 25;
  std::optional<std::pair<TRect, QRect>> largest;
  for (int size : {12, 400, 1638, 1639, 100000, 2000000}) {
    SCOPED_TRACE(size);
    TdCustomFrame* f = NewFrame();
    f->SetWordWrap(false);
    f->Font.Change([&](TFont& F) {
      F.Name = QStringLiteral("Arial");
      F.SetSize(size);
    });
    f->FontChanged();
    f->SetBounds(40, 40, 10, 10);
    f->FirstTextCell()->SetText(QStringLiteral("Hi"));
    f->CompoSizing();
    TRenderContext context = Report.ScreenContext();
    context.Zoom = zoom;
    const TRect box = f->ZoomedRect(zoom);
    ASSERT_LT(box.Right, 4000);
    ASSERT_LT(box.Bottom, 4000);
    QImage img(box.Right + 40, box.Bottom + 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      TCanvas canvas(&img);
      f->DrawTextCells(canvas, context);
    }
    const QRect ink = InkBox(img);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), box.Left - 1);
    EXPECT_GE(ink.top(), box.Top - 1);
    EXPECT_LE(ink.right(), box.Right + 1);
    EXPECT_LE(ink.bottom(), box.Bottom + 1);
    if (size == 1638) largest.emplace(box, ink);
    if (size > 1638) {
      ASSERT_TRUE(largest);
      EXPECT_EQ(box, largest->first);
      EXPECT_EQ(ink, largest->second);
    }
  }
}
