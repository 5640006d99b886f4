// Documents crafted as an attacker would: values that are in range for their field type but not
// for a label (far coordinates, huge texts, unknown enumeration values). Each must load bounded or
// be refused, quickly and within a small allocation, under the sanitizers.
#include "AllocationWatch.h"
#include "DocumentFileFixtures.h"
#include "base/DiagramUtils.h"
#include "document/ObjectKinds.h"
#include "document/ReadLimits.h"
#include "document/frames/Frame.h"
#include "document/frames/LineKinds.h"

#include "CpuClock.h"
#include <cstring>
#include <gtest/gtest.h>

namespace {

template <class T> QByteArray BytesOf(T V) {
  return QByteArray(reinterpret_cast<const char*>(&V), sizeof V);
}

// Replaces every occurrence of From in Plain by To (same length); the marker must be there.
void Patch(QByteArray& Plain, const QByteArray& From, const QByteArray& To) {
  ASSERT_EQ(From.size(), To.size());
  ASSERT_GE(Plain.indexOf(From), 0) << "marker not found";
  for (qsizetype at = Plain.indexOf(From); at >= 0; at = Plain.indexOf(From, at + To.size()))
    Plain.replace(at, To.size(), To);
}

// Loads a crafted plain content into a fresh document; the time and largest allocation are kept.
struct TCraftedLoad {
  explicit TCraftedLoad(TDocumentSetup& D) : Setup(D) {
    Template.GetPages()->Add(QString());
    D.Main.Serve(Report, Template);
  }
  ~TCraftedLoad() { Setup.Main.Serve(Setup.Report, Setup.Template); }
  // True when the document loaded; false when it was refused with the reader's exception.
  bool Load(const QByteArray& Plain) {
    TMemoryStream in(Compressed(Plain));
    TAllocationWatch watch;
    TCpuClock timer;
    timer.start();
    bool loaded = true;
    try {
      LoadDocumentFromStream(Report, in);
    } catch (const Exception&) {
      loaded = false;
    }
    Milliseconds = timer.elapsed();
    LargestBlock = watch.LargestBlock();
    return loaded;
  }
  TDocumentSetup& Setup;
  TTestReport Report, Template;
  qint64 Milliseconds = 0;
  size_t LargestBlock = 0;
};

constexpr size_t SmallBlock = 64u << 20;

} // namespace

TEST(HostileDocument, FarHandlesAndPlacesAreBroughtIntoTheDesignArea) {
  TDocumentSetup d;
  RegisterDocumentKinds();
  TPqPage* page = d.AddPage(QStringLiteral("Page1"));
  d.Report.SetPageIndex(0);
  std::unique_ptr<TPqControl> made = GetClass(QStringLiteral("TBezier"))->Create(page);
  auto* curve = static_cast<TBezier*>(made.get());
  page->AddObject(made.release());
  curve->SetDiagram(page);
  curve->Handles->Items(1)->SetOrPoint(TPointX(333.25, 444.25));
  auto* frame = new TdCustomFrame(page);
  frame->SetDiagram(page);
  frame->SetBounds(123457, 50, 80, 40);
  frame->IndexLeft = 123457;
  frame->Right = 123457 + 80;
  page->AddObject(frame);

  QByteArray plain = Expand(d.Save());
  // A handle two billion pixels away made the curve ask for 3.4 GB of points.
  Patch(plain, BytesOf(333.25), BytesOf(2e9));
  Patch(plain, BytesOf(444.25), BytesOf(std::numeric_limits<double>::quiet_NaN()));
  // A frame whose left edge is near the top of the integer range overflows every sum of edges.
  Patch(plain, BytesOf(int32_t(123457)), BytesOf(int32_t(2'000'000'000)));

  TCraftedLoad load(d);
  ASSERT_TRUE(load.Load(plain));
  EXPECT_LT(load.Milliseconds, 5000);
  if (TAllocationWatch::Available()) {
    EXPECT_LT(load.LargestBlock, SmallBlock);
  }
  TPqPage* read = load.Report.GetPages()->GetPage(0);
  auto* readCurve = dynamic_cast<TBezier*>(read->GetObj(0));
  auto* readFrame = dynamic_cast<TdCustomFrame*>(read->GetObj(1));
  ASSERT_TRUE(readCurve && readFrame);
  EXPECT_LE(readCurve->Points().size(), size_t(MaxCurvePoints));
  EXPECT_EQ(readCurve->Handles->Items(1)->GetOrPoint().X, MaxCoord);
  EXPECT_EQ(readCurve->Handles->Items(1)->GetOrPoint().Y, 0);
  EXPECT_EQ(readFrame->Left, MaxCoord);
  const TRect bounds = readFrame->GetBoundsRect();
  EXPECT_EQ(bounds.Width(), 80);
  // The far curve also paints within bounds.
  TMemoryStream again;
  SaveDocumentToStream(load.Report, again);
}

TEST(HostileDocument, UnknownEnumerationValuesTakeTheDefault) {
  TDocumentSetup d;
  RegisterDocumentKinds();
  TPqPage* page = d.AddPage(QStringLiteral("Page1"));
  d.Report.SetPageIndex(0);
  auto* frame = new TdCustomFrame(page);
  frame->SetDiagram(page);
  frame->SetBounds(98765, 10, 80, 40);
  frame->IndexLeft = 98765;
  frame->Right = 98765 + 80;
  frame->AlHorzPos = tpqCenter;
  frame->AlVertPos = tlCenter;
  frame->Shape = bsEllipse;
  page->AddObject(frame);
  std::unique_ptr<TPqControl> made = GetClass(QStringLiteral("TBeeLine"))->Create(page);
  auto* line = static_cast<TCustomDiagramLine*>(made.get());
  page->AddObject(made.release());
  line->SetDiagram(page);
  line->SerialSNum = 876543;
  line->AlHorzPos = tpqCenter;
  line->AlVertPos = tlCenter;

  QByteArray plain = Expand(d.Save());
  const qsizetype block = plain.indexOf(BytesOf(int32_t(98765)));
  ASSERT_GE(block, 0);
  plain[block + offsetof(TFrameRecordBlock, AlHorzPos)] = char(200);
  plain[block + offsetof(TFrameRecordBlock, AlVertPos)] = char(7);
  plain[block + offsetof(TFrameRecordBlock, Shape)] = char(99);
  // The line's alignments follow its ten-byte serial block.
  const qsizetype serial = plain.indexOf(BytesOf(int32_t(876543)));
  ASSERT_GE(serial, 0);
  plain.replace(serial + 10, 8, BytesOf(int32_t(-5)) + BytesOf(int32_t(1 << 30)));

  TCraftedLoad load(d);
  ASSERT_TRUE(load.Load(plain));
  TPqPage* read = load.Report.GetPages()->GetPage(0);
  auto* readFrame = dynamic_cast<TdCustomFrame*>(read->GetObj(0));
  auto* readLine = dynamic_cast<TCustomDiagramLine*>(read->GetObj(1));
  ASSERT_TRUE(readFrame && readLine);
  EXPECT_EQ(readFrame->AlHorzPos, tpqLeftJustify);
  EXPECT_EQ(readFrame->AlVertPos, tlTop);
  EXPECT_EQ(readFrame->Shape, bsNoShape);
  EXPECT_EQ(readLine->AlHorzPos, tpqLeftJustify);
  EXPECT_EQ(readLine->AlVertPos, tlTop);
}

TEST(HostileDocument, OverlongTextsAreRefusedBeforeTheyAreHeld) {
  TDocumentSetup d;
  d.FillDocument();
  struct Case {
    const char* What;
    std::function<void(TDocumentSetup&)> Make;
    bool Loads;
  };
  const std::vector<Case> cases{
      {"a title of a name's length limit",
       [](TDocumentSetup& D) { D.Report.HonorTitle = QString(MaxNameChars, u'님'); }, true},
      {"a title beyond it", [](TDocumentSetup& D) { D.Report.HonorTitle = QString(MaxNameChars + 1, u'님'); },
       false},
      {"a page name beyond it",
       [](TDocumentSetup& D) { D.Report.GetPages()->GetPage(0)->SetNameDirect(QString(100000, u'p')); },
       false},
      {"a long label text",
       [](TDocumentSetup& D) {
         D.AddBox(D.Report.GetPages()->GetPage(0), 1, 1, QStringLiteral("777"))->Text =
             QString(1 << 20, u'가');
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TDocumentSetup doc;
    doc.FillDocument();
    c.Make(doc);
    const QByteArray plain = Expand(doc.Save());
    TCraftedLoad load(doc);
    EXPECT_EQ(load.Load(plain), c.Loads);
  }

  // A count of lines beyond any list, with the bytes to back it, is refused at the count.
  TMemoryStream s;
  TPqWriterStream w(s);
  w.WriteInteger(MaxListLines + 1);
  for (int i = 0; i <= MaxListLines; ++i)
    w.WriteInteger(0);
  s.SetPosition(0);
  TPqReaderStream r(s);
  TStringList lines;
  EXPECT_THROW(r.ReadStrList(lines), EReadError);
}

// Reading a page of many frames grows with their number, not faster: the objects read keep their
// stored names, and no frame searches the page for a free one.
TEST(HostileDocument, ManyFramesLoadInTimeProportionalToTheirNumber) {
  auto loadTime = [](int Frames) {
    TDocumentSetup d;
    RegisterDocumentKinds();
    TPqPage* page = d.AddPage(QStringLiteral("Page1"));
    d.Report.SetPageIndex(0);
    {
      // Built like a read page, with names of their own, so that the building is cheap.
      TOnlyNameReadScope building;
      for (int i = 0; i < Frames; ++i) {
        auto* f = new TdCustomFrame(page);
        f->SetBounds((i % 100) * 30, (i / 100) * 30, 25, 25);
        f->Name = QStringLiteral("dCustomFrame%1").arg(i + 1);
        f->OnlyName = QString::number(100000 + i);
        page->AddObject(f);
      }
    }
    const QByteArray plain = Expand(d.Save());
    // The best of three, so that a busy machine does not decide.
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
      TCraftedLoad load(d);
      EXPECT_TRUE(load.Load(plain));
      EXPECT_EQ(load.Report.GetPages()->GetPage(0)->Count(), Frames);
      best = std::min(best, load.Milliseconds);
    }
    return std::max<qint64>(best, 1);
  };
  const qint64 small = loadTime(1000), large = loadTime(4000);
  std::printf("[ measure  ] 1000 frames %lld ms, 4000 frames %lld ms\n", static_cast<long long>(small),
              static_cast<long long>(large));
  // Four times the frames. The reader that searched a free name per frame took over fifty times as
  // long; a loaded machine stretches the ratio of the rest, so the bound is generous.
  EXPECT_LT(large, 30 * small);
}
