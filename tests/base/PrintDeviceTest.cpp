/*
 * Drives the shared print device against a fake print system and checks printer choice, jobs,
 * paper and bin selection, the settings record and the canvas. Except for the paper info test,
 * each test opens a TFakePrintScope and fills its queues before the device first reads them. When
 * a test changes the queues later, it has to call FreePrintDevice(), Refresh() or
 * CheckPrinterChanges() for the device to notice. Results are read from two sides: from the
 * device's getters and DeviceMode() record, and from what the fake noted, such as its events, last
 * request and number of enumerations.
 */
#include "FakePrintSystem.h"
#include "LanguageScope.h"
#include "TestSupport.h"
#include "base/PqPrnDevice.h"
#include "base/PrinterProperties.h"
#include "platform/Canvas.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Turns a raised EPqPrintDevice into its text so that errors can be compared like values. Other
// exception types pass through and fail the test, and a call that raises nothing yields a text
// that matches none of the expected messages.
template <typename F> QString RaisedText(F f) {
  try {
    f();
  } catch (const EPqPrintDevice& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

// These are the texts in the language the tests start in; a TLanguage scope switches to the
// English ones.
const QString SNoDefault = "기본 프린터가 설정 되어 있지 않습니다";
const QString SIndexError = "프린터 인덱스 에러";
const QString SJobOpen = "인쇄 중입니다";
const QString SNoJob = "인쇄 중지 중입니다....";

} // namespace

TEST(PrintDevice, WithoutPrintersEverythingFallsBackToItsDefault) {
  TFakePrintScope scope;
  TPqPrintDevice& d = PrintDevice();
  EXPECT_EQ(d.PrinterCount(), 0);
  // The device sets itself up on demand: counting the printers does not trigger it, but reading an
  // offset does.
  EXPECT_FALSE(d.IsInitialized());
  EXPECT_EQ(d.PhysOffsetX(), 0);
  EXPECT_TRUE(d.IsInitialized());
  // Without a queue the index and the handle raise an error, while the getters below answer with
  // defaults.
  EXPECT_EQ(RaisedText([&] { d.GetPrinterIndex(); }), SNoDefault);
  EXPECT_EQ(RaisedText([&] { d.Handle(); }), SNoDefault);
  {
    TLanguage english(1);
    EXPECT_EQ(RaisedText([&] { d.GetPrinterIndex(); }), QStringLiteral("There is no default printer"));
  }

  // Even with no printer the paper list holds the user size entry, code 256, and the bin list
  // holds one default bin, so a caller can rely on an entry 0 in both.
  ASSERT_EQ(d.Papers()->Count(), 1);
  auto* paper = static_cast<TPqPaperInfo*>(d.Papers()->GetObject(0));
  EXPECT_EQ(paper->Name(), "사용자크기");
  EXPECT_EQ(paper->DMPaper(), 256);
  EXPECT_EQ(paper->Size(), TPoint(2100, 2970));
  ASSERT_EQ(d.Bins()->Count(), 1);
  EXPECT_EQ(d.Bins()->Get(0), "기본값");
  EXPECT_TRUE(d.IsUserPaperSource(0));
  EXPECT_EQ(d.MaxExtentX(), 5000);
  EXPECT_EQ(d.MinExtentY(), 500);
  EXPECT_EQ(d.GetCopies(), 0);
  EXPECT_EQ(d.DefaultDMPaper(), 1);
  EXPECT_EQ(d.CurrentDevice(), "");
}

TEST(PrintDevice, ChoosesTheDefaultQueueOrTheFirstAndChecksIndexes) {
  TFakePrintScope scope;
  scope.Fake->Queues = {FakeQueue("Alpha"), FakeQueue("Beta", true), FakeQueue("Gamma")};
  scope.Fake->Default = "gamma"; // names compare without letter case
  TPqPrintDevice& d = PrintDevice();
  EXPECT_EQ(d.GetPrinterIndex(), 2);
  EXPECT_TRUE(d.GetIsDefault());
  EXPECT_EQ(d.CurrentDevice(), "Gamma");
  EXPECT_EQ(d.FindPrintDevice("BETA", "any port"), 1);
  EXPECT_EQ(d.FindPrintDevice("Delta", ""), -1);

  // PrinterCount() is one past the last valid index. On the negative side only -1 is accepted, and
  // it chooses the default queue again, as the step after next shows; -2 is refused.
  EXPECT_EQ(RaisedText([&] { d.SetPrinterIndex(d.PrinterCount()); }), SIndexError);
  EXPECT_EQ(RaisedText([&] { d.SetPrinterIndex(-2); }), SIndexError);
  d.SetPrinterIndex(1);
  EXPECT_TRUE(d.IsNetwork());
  d.SetPrinterIndex(-1);
  EXPECT_EQ(d.GetPrinterIndex(), 2);

  // The next PrintDevice() call then starts afresh and looks up the changed default. The reference
  // d is not used from here on.
  FreePrintDevice();
  scope.Fake->Default = "Missing";
  // A default name that matches no queue falls back to the first one, index 0.
  EXPECT_EQ(PrintDevice().GetPrinterIndex(), 0);

  // Making another queue the default moves the flag.
  PrintDevice().SetIsDefault(true);
  EXPECT_EQ(scope.Fake->Default, "Alpha");
  EXPECT_TRUE(PrintDevice().GetPrinterInfo(0)->IsDefault());
}

TEST(PrintDevice, AQueueThatCannotBeOpenedLeavesNoPrinterChosen) {
  TFakePrintScope scope;
  scope.Fake->Queues = {FakeQueue("Alpha"), FakeQueue("Broken")};
  scope.Fake->Queues[1].Openable = false;
  TPqPrintDevice& d = PrintDevice();
  // Choosing a queue that cannot be opened does not raise; the failure shows only in the null
  // record and the empty device name. Callers therefore have to test DeviceMode() before using it.
  d.SetPrinterIndex(1);
  EXPECT_EQ(d.DeviceMode(), nullptr);
  EXPECT_EQ(d.CurrentDevice(), "");
  // Reading the index again chooses the default.
  EXPECT_EQ(d.GetPrinterIndex(), 0);
  EXPECT_NE(d.DeviceMode(), nullptr);
}

TEST(PrintDevice, JobStatesPagesAndTheTwoJobTexts) {
  TFakePrintScope scope;
  scope.Fake->Queues = {FakeQueue("Alpha")};
  TPqPrintDevice& d = PrintDevice();
  // Outside a job NewPage(), EndDoc() and Painter() all raise the same text, while with a job open
  // BeginDoc(), SetPrinterIndex() and SetCopies() raise the other one.
  EXPECT_EQ(RaisedText([&] { d.NewPage(); }), SNoJob);
  EXPECT_EQ(RaisedText([&] { d.EndDoc(); }), SNoJob);
  EXPECT_EQ(RaisedText([&] { d.Painter(); }), SNoJob);

  d.Handle();
  EXPECT_EQ(d.State(), ppsHandleIC);
  int newPages = 0;
  d.OnNewPage = [&](TObject*) {
    ++newPages;
    // Orientation may change while a job is open, unlike the number of copies. The handler runs
    // before the page is started, so the changed record leads to the "Reset 2" event ahead of
    // "NewPage" in the list below.
    d.SetOrientation(ppoLandscape); // the next page turns
  };
  ASSERT_GT(d.BeginDoc(), 0);
  // With no Title set the job is named "Document".
  EXPECT_EQ(scope.Fake->LastRequest.Title, "Document");
  EXPECT_TRUE(d.Printing());
  EXPECT_EQ(d.PageNumber(), 1);
  EXPECT_EQ(d.State(), ppsHandleDC);
  d.Handle(); // an open job keeps its own state
  EXPECT_EQ(d.State(), ppsHandleDC);
  EXPECT_EQ(RaisedText([&] { d.BeginDoc(); }), SJobOpen);
  EXPECT_EQ(RaisedText([&] { d.SetPrinterIndex(0); }), SJobOpen);
  EXPECT_EQ(RaisedText([&] { d.SetCopies(2); }), SJobOpen);
  d.NewPage();
  EXPECT_EQ(d.PageNumber(), 2);
  EXPECT_EQ(newPages, 1);
  d.EndDoc();
  EXPECT_FALSE(d.Printing());
  EXPECT_EQ(d.PageNumber(), 0);
  // Ending the job also gives up the handle: the state is ppsNoHandle, not the ppsHandleIC that
  // was there before BeginDoc().
  EXPECT_EQ(d.State(), ppsNoHandle);
  EXPECT_EQ(scope.Fake->Events, (std::vector<QString>{"Start", "Reset 2", "NewPage", "End"}));

  scope.Fake->Events.clear();
  d.Title = "Labels";
  ASSERT_GT(d.BeginDoc(), 0);
  EXPECT_EQ(scope.Fake->LastRequest.Title, "Labels");
  d.Abort();
  // Abort() takes the place of EndDoc(): no "End" follows, and Aborted() is already false again
  // when it returns.
  EXPECT_EQ(scope.Fake->Events, (std::vector<QString>{"Start", "Abort"}));
  EXPECT_FALSE(d.Printing());
  EXPECT_FALSE(d.Aborted());
  EXPECT_EQ(d.PageNumber(), 0);

  scope.Fake->JobsFail = true;
  // A job that cannot start is reported by a result of 0 or less, not by an exception, and leaves
  // the device as if no job had been tried.
  EXPECT_LE(d.BeginDoc(), 0);
  EXPECT_FALSE(d.Printing());
  EXPECT_EQ(d.PageNumber(), 0);
  EXPECT_EQ(d.State(), ppsNoHandle);
}

TEST(PrintDevice, PaperListEndsWithTheUserSizeEntry) {
  TFakePrintScope scope;
  scope.Fake->Queues = {FakeQueue("Alpha"), FakeQueue("Custom")};
  // This gives the second queue a fourth paper that already stands for custom sizes, so no user
  // size entry is added for it and its count stays 4, the same as Alpha's three papers plus that
  // entry.
  scope.Fake->Queues[1].Driver.Papers->push_back({300, "Custom size", TPoint(1000, 1000), "Custom"});
  TPqPrintDevice& d = PrintDevice();
  d.SetPrinterIndex(0);
  TStrings* papers = d.Papers();
  ASSERT_EQ(papers->Count(), 4);
  auto* last = static_cast<TPqPaperInfo*>(papers->GetObject(3));
  EXPECT_EQ(last->Name(), "사용자크기");
  EXPECT_EQ(last->DMPaper(), 256);
  EXPECT_EQ(last->Size(), TPoint(2100, 2970)); // the first paper's size
  EXPECT_TRUE(d.IsUserPaperSize(3));
  EXPECT_FALSE(d.IsUserPaperSize(0));
  // An index past the end of the list is answered with false, not with an error.
  EXPECT_FALSE(d.IsUserPaperSize(9));
  EXPECT_EQ(d.FindPaper("letter"), 1);
  // No paper measures 1234 by 5678, so the search by size ends at the user size entry.
  EXPECT_EQ(d.FindPaper(1234, 5678), 3);

  d.SetPrinterIndex(1);
  EXPECT_EQ(d.Papers()->Count(), 4); // "Custom size" already serves custom sizes
  EXPECT_TRUE(d.IsUserPaperSize(3));
}

TEST(PrintDevice, CustomSizesAreClampedToTheExtents) {
  TFakePrintScope scope;
  scope.Fake->Queues = {FakeQueue("Alpha")};
  TPqPrintDevice& d = PrintDevice();
  d.GetPrinterIndex();
  // Unknown extents: 7620 and 254 square, widened by the papers, then at least 500.
  EXPECT_EQ(d.MaxExtentX(), 7620);
  EXPECT_EQ(d.MinExtentX(), 500);
  EXPECT_EQ(d.MinExtentY(), 500);

  // SelectPaper() takes both sizes by reference and writes back what it used: 9000 drops to the
  // maximum of 7620 and 100 rises to the minimum of 500.
  int w = 9000, h = 100;
  ASSERT_TRUE(d.SelectPaper(w, h));
  EXPECT_EQ(w, 7620);
  EXPECT_EQ(h, 500);
  EXPECT_EQ(d.DeviceMode()->dmPaperSize, 256);
  EXPECT_EQ(d.DeviceMode()->dmPaperWidth, 7620);
  EXPECT_EQ(d.DeviceMode()->dmPaperLength, 500);
  EXPECT_TRUE(d.DeviceMode()->dmFields & DM_PAPERWIDTH);

  // 1050 by 1480 is exactly A6, so the record takes the paper's own code and the width left by the
  // custom size is cleared to 0.
  int w2 = 1050, h2 = 1480;
  ASSERT_TRUE(d.SelectPaper(w2, h2));
  EXPECT_EQ(d.DeviceMode()->dmPaperSize, DMPAPER_A6);
  EXPECT_EQ(d.DeviceMode()->dmPaperWidth, 0);

  // A tiny minimum reported by the queue is raised to 500.
  FreePrintDevice();
  scope.Fake->Queues[0].Driver.Papers = std::vector<TPqPaperSpec>{{5, "Tiny", TPoint(700, 2000), "t"}};
  // An extent packs x into the low 16 bits and y into the high 16, giving a minimum of 600 by 900.
  // Both are above 500 and stay as reported.
  scope.Fake->Queues[0].Driver.MinExtent = 600 | (900u << 16);
  // The reported maximum of 300 by 300 is smaller than the only paper, 700 by 2000, so the paper's
  // size becomes the maximum.
  scope.Fake->Queues[0].Driver.MaxExtent = 300 | (300u << 16);
  EXPECT_EQ(PrintDevice().MinExtentX(), 600);
  EXPECT_EQ(PrintDevice().MinExtentY(), 900);
  EXPECT_EQ(PrintDevice().MaxExtentX(), 700); // widened by the paper
  EXPECT_EQ(PrintDevice().MaxExtentY(), 2000);
}

TEST(PrintDevice, DriverSettingsMapAndMarkTheRecordChanged) {
  TFakePrintScope scope;
  scope.Fake->Queues = {FakeQueue("Alpha")};
  TPqPrintDevice& d = PrintDevice();
  d.GetPrinterIndex();
  // m refers to the live record, so the test can prepare a state without the setters, and the
  // setters' results show up in it directly.
  TPqDeviceMode& m = *d.DeviceMode();

  // One side is preset and the other goes through its setter; the pair then decides the code. 2100
  // by 2970 gives A4 and 2970 by 2100 its rotated form, 1234 by 2970 fits no paper and becomes the
  // user size, and 1050 by 2970 leaves the code alone.
  struct {
    int width, length;
    bool setWidth;
    int value, code;
  } cases[] = {{0, 2970, true, 2100, DMPAPER_A4},   {2970, 0, false, 2100, DMPAPER_A4_ROTATED},
               {0, 2970, true, 1234, DMPAPER_USER}, {0, 2970, true, 1050, -1 /* unchanged */},
               {1050, 0, false, 1480, DMPAPER_A6},  {0, 1050, true, 1480, DMPAPER_A6_ROTATED}};
  for (const auto& c : cases) {
    // Starting each row from code 1 makes the unchanged case, marked by -1, recognisable.
    m.dmPaperSize = 1;
    m.dmPaperWidth = c.width;
    m.dmPaperLength = c.length;
    if (c.setWidth)
      d.SetPageWidth(c.value);
    else
      d.SetPageHeight(c.value);
    EXPECT_EQ(m.dmPaperSize, c.code < 0 ? 1 : c.code) << c.value;
    // All three flags must be set together, even in the row where the code does not change.
    EXPECT_TRUE((m.dmFields & (DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH)) ==
                (DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH));
  }

  m.dmDuplex = 2;
  EXPECT_EQ(d.GetDuplex(), pdmHorizontal);
  d.SetDuplex(pdmVertical);
  EXPECT_EQ(m.dmDuplex, 3);
  // A duplex value outside the known ones reads as simplex.
  m.dmDuplex = 7;
  EXPECT_EQ(d.GetDuplex(), pdmSimplex);
  d.SetOrientation(poAuto);
  EXPECT_EQ(m.dmOrientation, 1);
  d.SetOrientation(ppoLandscape);
  EXPECT_EQ(d.GetOrientation(), ppoLandscape);
  d.SetColorMode(true);
  EXPECT_EQ(m.dmColor, 2);
  d.SetCollate(true);
  EXPECT_TRUE(d.GetCollate());

  // Selecting the bin that is already chosen changes nothing.
  m.dmDefaultSource = DMBIN_MANUAL;
  // ResetDC(true) clears the changed mark left by the setters above; without it the next checks
  // could not tell whether SetBinIndex() had set it.
  d.ResetDC(true);
  ASSERT_FALSE(d.IsDeviceModeChanged());
  d.SetBinIndex(d.FindBin(DMBIN_MANUAL));
  EXPECT_FALSE(d.IsDeviceModeChanged());
  EXPECT_TRUE(d.SelectBin("auto select"));
  EXPECT_EQ(m.dmDefaultSource, DMBIN_AUTO);
  EXPECT_TRUE(d.IsDeviceModeChanged());
  EXPECT_TRUE(d.IsAutoSelectBin(0));
  EXPECT_FALSE(d.IsAutoSelectBin(1));

  // Duplex is written only where the queue can do it.
  FreePrintDevice();
  scope.Fake->Queues[0].Driver.IsDuplex = false;
  // The request is dropped silently: nothing is raised and the record keeps 1.
  PrintDevice().SetDuplex(pdmVertical);
  EXPECT_EQ(PrintDevice().DeviceMode()->dmDuplex, 1);
}

TEST(PrintDevice, SettingsCarryOverToAnotherQueueAndSurviveRefresh) {
  TFakePrintScope scope;
  scope.Fake->Queues = {FakeQueue("Alpha"), FakeQueue("Beta"), FakeQueue("Plain")};
  // Plain has no A6 by code, only a paper of the same size under its own code.
  scope.Fake->Queues[2].Driver.Papers = std::vector<TPqPaperSpec>{
      {DMPAPER_A4, "A4", TPoint(2100, 2970), "A4"}, {400, "Postcard", TPoint(1050, 1480), "pc"}};
  TPqPrintDevice& d = PrintDevice();
  d.SetPrinterIndex(0);
  d.SetCopies(3);
  d.SetOrientation(ppoLandscape);
  // The paper and bin choices are asserted because the checks after each change of queue build on
  // them.
  ASSERT_TRUE(d.SelectPaper(DMPAPER_A6));
  ASSERT_TRUE(d.SelectBin(DMBIN_MANUAL));

  int changes = 0;
  d.OnPrinterChange = [&](TObject*) { ++changes; };
  d.SetPrinterIndex(1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(d.GetCopies(), 3);
  EXPECT_EQ(d.GetOrientation(), ppoLandscape);
  EXPECT_EQ(d.DeviceMode()->dmPaperSize, DMPAPER_A6);
  EXPECT_EQ(d.DeviceMode()->dmDefaultSource, DMBIN_MANUAL);

  d.SetPrinterIndex(2);
  // A6 is looked up by code first; Plain lacks that code, so its 1050 by 1480 paper with code 400
  // is taken.
  EXPECT_EQ(d.DeviceMode()->dmPaperSize, 400); // found by the size of the paper chosen before

  d.PersistentDeviceMode = false;
  d.SetPrinterIndex(0);
  // With PersistentDeviceMode off the new queue starts from its own settings, so the 3 copies are
  // gone.
  EXPECT_EQ(d.GetCopies(), 1);

  d.SetPrinterIndex(1);
  d.SetCopies(5);
  int refreshes = 0;
  d.OnRefresh = [&](TObject*) { ++refreshes; };
  const int before = scope.Fake->Enumerations;
  // Refresh() reads the queues exactly once, finds the chosen one again and keeps its 5 copies,
  // although PersistentDeviceMode is still off.
  d.Refresh();
  EXPECT_EQ(scope.Fake->Enumerations, before + 1);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(d.CurrentDevice(), "Beta");
  EXPECT_EQ(d.GetCopies(), 5);

  // The chosen queue disappeared: the default is chosen.
  scope.Fake->Queues.erase(scope.Fake->Queues.begin() + 1);
  d.Refresh();
  EXPECT_EQ(d.CurrentDevice(), "Alpha");
}

TEST(PrintDevice, PaperInfoEqualityAndUserSizes) {
  TPqPaperInfo a(nullptr, 9, "A4", TPoint(2100, 2970));
  TPqPaperInfo b(nullptr, 9, "A4", TPoint(2100, 2950));
  // The heights differ by 20 and the papers are still equal, whereas the two Letter sizes below
  // differ by only 4 in height and are not.
  EXPECT_TRUE(a.IsEqual(b)); // 2100 wide: only the widths count
  TPqPaperInfo c(nullptr, 1, "Letter", TPoint(2159, 2794));
  TPqPaperInfo e(nullptr, 1, "Letter", TPoint(2159, 2790));
  EXPECT_FALSE(c.IsEqual(e));
  a.SetWidth(1000);
  EXPECT_EQ(a.Width(), 2100); // a standard paper keeps its size
  // Code 256 marks the user size, the entry here whose measurements can be changed.
  TPqPaperInfo u(nullptr, 256, "사용자크기", TPoint(2100, 2970));
  u.SetHeight(1234);
  EXPECT_EQ(u.Height(), 1234);
  EXPECT_TRUE(IsAutoBinName("Automatic"));
  EXPECT_TRUE(IsEnvelopeName("#10 envelope"));
  EXPECT_FALSE(IsEnvelopeName("A4"));
}

TEST(PrintDevice, FillPrinterListCopiesNamesAndInfos) {
  TFakePrintScope scope;
  scope.Fake->Queues = {FakeQueue("Alpha"), FakeQueue("Beta")};
  TStringList list;
  list.Add("old");
  FillPrinterList(list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[1], "Beta");
  // The list holds pointers to the device's own info objects, not copies, and the "old" entry is
  // gone because the list is emptied before it is filled.
  EXPECT_EQ(list.GetObject(1), PrintDevice().GetPrinterInfo(1));
}

TEST(PrintDevice, PropertiesDialogEditsACopyOfTheRecord) {
  TFakePrintScope scope;
  scope.Fake->Queues = {FakeQueue("Alpha")};
  TPqPrintDevice& d = PrintDevice();
  d.GetPrinterIndex();
  const auto press = [](QDialog& D, QDialogButtonBox::StandardButton Which) {
    QTest::mouseClick(D.findChild<QDialogButtonBox*>()->button(Which), Qt::LeftButton);
  };
  // The hook has to be in place before the dialog opens, since the call that shows it does not
  // return until a button is pressed. Only this first exchange is saved, so the later restore
  // brings back the original hook.
  auto previous = SetModalHook(AnswerInside([press](QDialog& dlg) {
    auto& f = static_cast<TfrmPqPrinterProperties&>(dlg);
    f.cbxPaper->setCurrentIndex(2); // A6
    f.cbxOrientation->setCurrentIndex(1);
    f.spnCopies->setValue(4);
    f.cbxDuplex->setCurrentIndex(2);
    f.cbxResolution->setCurrentIndex(2); // 600 dpi
    press(dlg, QDialogButtonBox::Ok);
  }));
  EXPECT_TRUE(ShowPrinterProperties(nullptr, PrintDevice()));
  SetModalHook(AnswerInside([press](QDialog& dlg) {
    // The 9 copies are entered and then cancelled; the record must still say 4 afterwards.
    static_cast<TfrmPqPrinterProperties&>(dlg).spnCopies->setValue(9);
    press(dlg, QDialogButtonBox::Cancel);
  }));
  EXPECT_FALSE(ShowPrinterProperties(nullptr, PrintDevice()));
  SetModalHook(previous);
  const TPqDeviceMode& m = *d.DeviceMode();
  EXPECT_EQ(m.dmPaperSize, DMPAPER_A6);
  // The record's value is one above the chosen list index: index 1 gives orientation 2, and index
  // 2 gives duplex 3.
  EXPECT_EQ(m.dmOrientation, 2);
  EXPECT_EQ(m.dmCopies, 4);
  EXPECT_EQ(m.dmDuplex, 3);
  EXPECT_EQ(m.dmPrintQuality, 600);
  EXPECT_TRUE(d.IsDeviceModeChanged());
  EXPECT_EQ(d.PixelsPerInchY(), 600);

  TScriptedBoxes boxes;
  EXPECT_FALSE(ConnectNetworkPrinter(nullptr));
  // The list has to hold one call before its first element is read below.
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_TRUE(boxes.Calls[0].Text.contains("CUPS"));
}

TEST(PrintDevice, CanvasFollowsTheJobAndKeepsItsTools) {
  TFakePrintScope scope;
  scope.Fake->Queues = {FakeQueue("Alpha")};
  TPqPrintDevice& d = PrintDevice();
  d.GetPrinterIndex();
  TCanvas& idle = d.Canvas();
  EXPECT_EQ(idle.PixelsPerInch(), 300); // measures at the printer's resolution
  EXPECT_FALSE(idle.HandleAllocated());
  // Font and brush are set while no job is open and must reach the canvas that the job draws on.
  d.Canvas().Font.SetSize(12);
  d.Canvas().Brush.Color = clRed;
  d.DeviceMode()->dmPrintQuality = 600;
  // Writing into the record directly bypasses the setters, so the device has to be told that it
  // changed.
  d.MarkDeviceModeChanged();
  ASSERT_GT(d.BeginDoc(), 0);
  TCanvas& job = d.Canvas();
  EXPECT_TRUE(job.HandleAllocated());
  EXPECT_EQ(job.PixelsPerInch(), 600);
  EXPECT_EQ(job.Font.GetSize(), 12);
  // The height is recomputed for the job's resolution: 12 * 600 / 72 = 100, negative because it
  // measures the character height.
  EXPECT_EQ(job.Font.Height, -100); // 12 points at 600 pixels per inch
  EXPECT_EQ(job.Brush.Color, clRed);
  job.Rectangle(0, 0, 10, 10);
  d.EndDoc();
  EXPECT_FALSE(d.Canvas().HandleAllocated());
  EXPECT_EQ(d.Canvas().Brush.Color, clRed);
}

TEST(PrintDevice, AutoRefreshReadsChangedQueuesOnce) {
  TFakePrintScope scope;
  scope.Fake->Queues = {FakeQueue("Alpha"), FakeQueue("Beta")};
  TPqPrintDevice& d = PrintDevice();
  d.SetPrinterIndex(1);
  EXPECT_FALSE(d.CheckPrinterChanges()); // off
  d.SetAutoRefresh(true);
  EXPECT_FALSE(d.CheckPrinterChanges()); // nothing changed
  int refreshes = 0;
  d.OnRefresh = [&](TObject*) { ++refreshes; };
  // Inserting at the front moves Beta from index 1 to 2, so keeping the old index would silently
  // switch to Alpha.
  scope.Fake->Queues.insert(scope.Fake->Queues.begin(), FakeQueue("Added"));
  EXPECT_TRUE(d.CheckPrinterChanges());
  // The first check has taken in the new queue list, so a second one finds no difference and
  // OnRefresh is not called again.
  EXPECT_FALSE(d.CheckPrinterChanges());
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(d.PrinterCount(), 3);
  EXPECT_EQ(d.CurrentDevice(), "Beta"); // the chosen queue stays chosen
  EXPECT_EQ(d.GetPrinterIndex(), 2);
  d.SetAutoRefresh(false);
}
