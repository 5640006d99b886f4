// Fresh link names are checked against the names the documents of a label job keep counted. The
// count must follow every way an object comes, goes or changes its name, or a fresh name collides
// with an object's (a count too low) or skips a free one (too high).
#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/ValueStream.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "job/LabelJob.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

struct OnlyNameIndexTest : TTwoSheetJobTest {

  OnlyNameIndexTest() {
    // Names start from a fixed time, so that the next one is known whatever the clock says.
    PreviousClock = SetNameClock([] { return QStringLiteral("120000"); });
  }
  ~OnlyNameIndexTest() override { SetNameClock(PreviousClock); }
  TNameClock PreviousClock = nullptr;

  TdCustomFrame* Put(TPqPage* Page, const QString& Name) {
    auto* f = new TdCustomFrame(Page);
    f->SetDiagram(Page);
    f->SetBounds(40, 40, 100, 40);
    f->SetOnlyName(Name);
    return f;
  }

  // The names the objects of a document bear, counted by looking at every object.
  static std::map<QString, int> Scanned(const TPqCustomReportPmm& Report) {
    std::map<QString, int> names;
    for (int p = 0; p < Report.GetPages()->Count(); ++p) {
      const TPqPage* page = Report.GetPages()->GetPage(p);
      for (int i = 0; i < page->Count(); ++i)
        ++names[page->GetObj(i)->OnlyName];
    }
    return names;
  }

  // The counted names of both documents are exactly the names their objects bear.
  void ExpectCountedAsScanned(const char* Step) {
    for (const TPqCustomReportPmm* report : {&Sheets, &Template}) {
      const TOnlyNameIndex& index = *report->OnlyNameIndex();
      ASSERT_TRUE(index.Counting()) << Step;
      const std::map<QString, int> names = Scanned(*report);
      EXPECT_EQ(index.Size(), names.size()) << Step;
      for (const auto& [name, n] : names)
        EXPECT_TRUE(index.Has(name)) << Step << ": " << name.toStdString();
    }
  }

  bool Taken(qlonglong N) const { return Sheets.OpenNameTaken(QString::number(N)); }
};

TEST_F(OnlyNameIndexTest, AFreshNameSkipsTakenNamesAndTakesOneFreedByDeleteUntilUndoBringsItBack) {
  // Made first: making an object hands out a name, and names handed out are never given again.
  TdCustomFrame* a = Put(First, QStringLiteral("a"));
  TdCustomFrame* b = Put(Second, QStringLiteral("b"));
  TdCustomFrame* c = Put(TemplatePage, QStringLiteral("c"));
  const qlonglong g0 = NewOnlyName(&Sheets).toLongLong();
  a->SetOnlyName(QString::number(g0 + 1));
  b->SetOnlyName(QString::number(g0 + 2));
  c->SetOnlyName(QString::number(g0 + 3));
  ExpectCountedAsScanned("named");
  const qlonglong g1 = NewOnlyName(&Sheets).toLongLong();
  EXPECT_EQ(g1, g0 + 4);

  // Deleted, with its undo step recorded: its name is free again.
  Second->Remove(b);
  ExpectCountedAsScanned("deleted");
  EXPECT_FALSE(Taken(g0 + 2));
  ASSERT_TRUE(Sheets.Store->Undo());
  ExpectCountedAsScanned("undone");
  ASSERT_EQ(Second->Count(), 1);
  EXPECT_EQ(Second->GetObj(0)->OnlyName, QString::number(g0 + 2));
  EXPECT_TRUE(Taken(g0 + 2));
  ASSERT_TRUE(Sheets.Store->Redo());
  ExpectCountedAsScanned("redone");
  EXPECT_FALSE(Taken(g0 + 2));

  // A renamed object frees its old name and takes the new one; the next fresh name is the freed
  // one, the smallest number past those handed out that no object bears.
  a->SetOnlyName(QStringLiteral("renamed"));
  ExpectCountedAsScanned("renamed");
  EXPECT_FALSE(Taken(g0 + 1));
  EXPECT_TRUE(Sheets.OpenNameTaken(QStringLiteral("renamed")));
  const qlonglong g2 = NewOnlyName(&Sheets).toLongLong();
  EXPECT_EQ(g2, g0 + 1);
  // Names of the template count as much as those of the sheets; a template object deleted
  // without an undo step frees its name too.
  EXPECT_TRUE(Taken(g0 + 3));
  TemplatePage->Remove(c);
  EXPECT_FALSE(Taken(g0 + 3));
  ExpectCountedAsScanned("template emptied");
}

// Objects read from records (a pasted or assigned page, as a file brings them) bear the names of
// their records, not the ones they were made with; objects moving between pages and documents
// take their names along.
TEST_F(OnlyNameIndexTest, ObjectsReadFromRecordsAndMovedCountByTheNamesTheyBear) {
  ASSERT_FALSE(Sheets.OpenNameTaken(QStringLiteral("recorded-1")));
  TTestReport elsewhere;
  TPqPage* source = elsewhere.GetPages()->Add(QStringLiteral("x"));
  Put(source, QStringLiteral("recorded-1"));
  Put(source, QStringLiteral("recorded-2"));
  Put(source, QStringLiteral("recorded-2"));

  Second->Assign(source);
  ExpectCountedAsScanned("assigned");
  EXPECT_TRUE(Sheets.OpenNameTaken(QStringLiteral("recorded-1")));
  // Two objects bear one name: it stays taken until both are gone.
  Second->Remove(Second->GetObj(2));
  EXPECT_TRUE(Sheets.OpenNameTaken(QStringLiteral("recorded-2")));
  Second->Remove(Second->GetObj(1));
  EXPECT_FALSE(Sheets.OpenNameTaken(QStringLiteral("recorded-2")));
  // Assigned again: the objects there are freed and the new ones read.
  First->Assign(source);
  Second->Assign(elsewhere.GetPages()->Add(QStringLiteral("empty")));
  ExpectCountedAsScanned("assigned again");
  EXPECT_TRUE(Sheets.OpenNameTaken(QStringLiteral("recorded-2")));

  // An object moved from the sheets into the template.
  std::unique_ptr<TPqControl> moving = First->Extract(First->GetObj(0));
  EXPECT_FALSE(Sheets.OpenNameTaken(QStringLiteral("recorded-1")));
  TPqControl* moved = moving.release();
  moved->SetDiagram(TemplatePage);
  ExpectCountedAsScanned("moved");
  EXPECT_TRUE(Template.OnlyNameIndex()->Has(QStringLiteral("recorded-1")));
  EXPECT_FALSE(Sheets.OnlyNameIndex()->Has(QStringLiteral("recorded-1")));

  // A page taken out of the document takes its names along; put back, it brings them.
  ASSERT_EQ(Sheets.GetPages()->ExtractPage(First), First);
  EXPECT_FALSE(Sheets.OnlyNameIndex()->Has(QStringLiteral("recorded-2")));
  ExpectCountedAsScanned("page out");
  Sheets.GetPages()->Add(First);
  EXPECT_TRUE(Sheets.OnlyNameIndex()->Has(QStringLiteral("recorded-2")));
  ExpectCountedAsScanned("page back");
}

// Names of an earlier run (stored, never handed out in this one) at and after the time text: the
// fresh name is the first number past them of the time text's own width, which a name of other
// digits ("95959" beside "095959") does not take; a gap among them is taken first.
TEST_F(OnlyNameIndexTest, AFreshNamePassesStoredNamesOfTheTimeTextsWidth) {
  struct {
    const char* Clock;
    std::vector<const char*> Stored;
    std::vector<const char*> Fresh;
  } const cases[] = {
      {"095959", {"095959", "095960"}, {"095961", "095962"}},
      {"085959", {"85959", "085960"}, {"085959", "085961"}},
      {"999999", {"999999"}, {"1000000", "1000001"}},
      {"130000", {"130000", "130002", "130003"}, {"130001", "130004"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Clock);
    static QString clock;
    clock = QString::fromLatin1(c.Clock);
    SetNameClock([] { return clock; });
    std::vector<TdCustomFrame*> stored;
    {
      // Made as a read makes them: their names were handed out by another run.
      TOnlyNameReadScope reading;
      for (const char* name : c.Stored)
        stored.push_back(Put(Second, QString::fromLatin1(name)));
    }
    for (const char* fresh : c.Fresh)
      EXPECT_EQ(NewOnlyName(&Sheets), QString::fromLatin1(fresh));
    for (TdCustomFrame* f : stored)
      Second->Remove(f);
  }
}

} // namespace
