/*
 * Checks the printer setup dialog together with the page range parser and the stored printer
 * offsets it relies on. The fixture gives each dialog test a temporary program folder and a fake
 * print system. A test usually writes User.ini and passes Run a script, which drives the live form
 * from inside its modal loop. Afterwards it compares the parameter record, the shared
 * PrintDevice() and the text left in User.ini. The file and the device outlive a single Run, so a
 * second Run in the same test starts from what the first one stored. The tests without the fixture
 * call the parsing and storing functions directly.
 */
#include "FakePrintSystem.h"
#include "LanguageScope.h"
#include "TestSupport.h"
#include "base/Localization.h"
#include "base/PrinterOffsets.h"
#include "base/PrinterSetupDialog.h"
#include "platform/IniFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A temporary program folder with User.ini holding the given text, and a fake print system
// with an "HP" queue (driver "HP LaserJet driver") and a plain one.
class PrinterSetup : public ::testing::Test {
protected:
  // The scripts pick printers by position in this list: index 0 is "Office", index 1 is "HP
  // LaserJet", which is also the default. Driver and queue names differ on purpose, so an
  // assertion can tell which of the two was used for matching or storing.
  void SetUp() override {
    Fake = Scope.Fake;
    Fake->Queues = {FakeQueue("Office"), FakeQueue("HP LaserJet")};
    Fake->Queues[1].Status.Driver = "HP LaserJet driver";
    Fake->Queues[0].Status.Driver = "Generic driver";
    Fake->Default = "HP LaserJet";
  }
  // Truncate replaces the whole file, so keys stored by an earlier Run are gone afterwards. The
  // file object closes at the end of the call, which puts the text on disk before a dialog reads
  // it.
  void WriteUserIni(const QString& Text) {
    QFile f(Folder.Path("User.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Text.toUtf8());
  }
  // The default "(missing)" lets a test tell a key that was never written from one stored with an
  // empty value.
  QString User(const QString& Section, const QString& Key) {
    return GetPrivateProfileString(Section, Key, "(missing)", Folder.Path("User.ini"));
  }
  // Runs the dialog with a script acting on the form from inside its own loop; a script that only
  // looks leaves with Cancel. Returns ShowPrinterSetup's result.
  bool Run(TPqPrinterSetupParam& Param, std::function<void(TfrmPqPrinterSetup&)> Script) {
    // The hook captures Script by reference, so it must not stay installed after Run returns.
    auto previous = SetModalHook(AnswerInside([&](QDialog& d) {
      auto* f = qobject_cast<TfrmPqPrinterSetup*>(&d);
      // A dialog other than the setup form was opened by the setup form itself. It goes to Inner
      // if the test has set one and is cancelled otherwise, so a nested dialog never waits for a
      // user.
      if (!f) return d.done(Inner ? Inner(d) : int(mrCancel));
      Script(*f);
      // A form that is still visible was not closed by the script, for example because OK was
      // refused. Clicking Cancel ends its loop and makes Run return false instead of hanging.
      if (f->isVisible()) QTest::mouseClick(f->btnCancel, Qt::LeftButton);
    }));
    // Blocks until the form is closed; the whole script has run by the time this returns.
    bool r = ShowPrinterSetup(Param, PrintDevice());
    SetModalHook(previous);
    return r;
  }

  // Answers the dialogs the setup dialog opens itself.
  std::function<int(QDialog&)> Inner;
  TTempProgramFolder Folder;
  TFakePrintScope Scope;
  // Shortcut to the object held in Scope, set in SetUp. Tests change its queues before calling
  // Run, since the dialog reads them when it opens.
  TFakePrintSystem* Fake = nullptr;
};

} // namespace

// Covers what the parser itself accepts. Empty pieces are skipped and blank text is an empty list,
// while open, reversed or double ranges raise. "0,2" raises but "2,0" comes back as {2, 0}: a zero
// later in the list passes here and is caught by the dialog's own check against the page count.
// "1-2000000000" must raise rather than be expanded into two billion numbers.
TEST(PageRanges, ListsAndTheirErrors) {
  struct {
    const char* text;
    std::vector<int32_t> pages; // empty with error = true: must raise
    bool error;
  } cases[] = {{"1,3,5-7", {1, 3, 5, 6, 7}, false},
               {"4,,5", {4, 5}, false},
               {" 2", {2}, false},
               {"", {}, false},
               {" \t ", {}, false},
               {"0,2", {}, true},
               {"3-1", {}, true},
               {"5-", {}, true},
               {"-5", {}, true},
               {"1-2-3", {}, true},
               {"x", {}, true},
               {"1,x", {}, true},
               {"2,0", {2, 0}, false},
               {"1-2000000000", {}, true}};
  for (const auto& c : cases) {
    if (c.error) {
      EXPECT_THROW(ParsePageRanges(c.text), EConvertError) << c.text;
    } else {
      EXPECT_EQ(ParsePageRanges(c.text), c.pages) << c.text;
    }
  }
  // Empty pieces vanish at the start, in the middle and at the end, which is how "4,,5" becomes
  // two pages.
  QStringList pieces;
  SplitPieces(",a,,b,", ',', pieces);
  EXPECT_EQ(pieces, QStringList({"a", "b"}));
  EXPECT_EQ(RemoveSpaces(" 1, 2 "), "1,2");
}

// The status is looked up as one whole number, not bit by bit. 8 has a text, but 1 | 8 is 9, which
// has none, so the result is empty.
TEST(PageRanges, StatusTextIsOneExactValue) {
  EXPECT_EQ(PrinterStatusText(0), "준비됨");
  EXPECT_EQ(PrinterStatusText(8), "용지 걸림");
  EXPECT_EQ(PrinterStatusText(1 | 8), "");
  EXPECT_EQ(PrinterStatusText(3), "");
  // The earlier expectations are the Korean texts; from here to the end of the test the language
  // is English.
  TLanguage english(1);
  EXPECT_EQ(PrinterStatusText(4194304), "Door Open");
  EXPECT_EQ(PrinterStatusText(1024), "Printing");
}

TEST_F(PrinterSetup, OpensLocalisedInKoreanAndEnglish) {
  struct {
    int tag;
    const char *caption, *ok, *cancel, *tab, *description, *leftHint;
  } cases[] = {{0, "프린터 설정", "적용(&A)", "취소(&C)", "기본",
                "페이지, 라벨 번호를 콤마로 구분하세요.\n예) 1,3,5-12",
                "용지방향을 세로로 놓고 볼 때 왼쪽 끝에서 띄우는 정도를 입력합니다\n"
                "(띄우는 정도가 큰 값일수록  오른쪽으로 치우쳐 출력됩니다)"},
               {1, "Printer Setup", "&OK", "&Cancel", "General",
                "Separate page or label numbers with commas,\nfor example 1, 3, 5-12", "Left margin"}};
  for (const auto& c : cases) {
    // Must exist before the form is constructed, so that the form is built in the language under
    // test.
    TLanguage language(c.tag);
    // The form is shown without a modal loop here, so neither Run nor its hook takes part.
    TfrmPqPrinterSetup f(PrintDevice());
    f.show();
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(f.btnOK->text(), QString::fromUtf8(c.ok));
    EXPECT_EQ(f.btnCancel->text(), QString::fromUtf8(c.cancel));
    EXPECT_EQ(f.PageControl1->tabText(0), QString::fromUtf8(c.tab));
    EXPECT_EQ(f.lblDescription->text(), QString::fromUtf8(c.description));
    EXPECT_EQ(f.LeftMargin->toolTip(), QString::fromUtf8(c.leftHint));
    EXPECT_EQ(f.cbxNumberOfPages->count(), 3);
    EXPECT_EQ(f.cbxNumberOfPages->currentIndex(), 0);
    // The whole form fits: buttons under the page control, nothing cut off.
    EXPECT_GE(f.btnOK->y(), f.PageControl1->geometry().bottom());
    EXPECT_LE(f.btnCancel->geometry().right(), f.width());
    const QImage shot = f.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // A grab is measured in device pixels and the form in logical ones, hence the ratio. At a
    // ratio of 2, a form 400 wide gives an image 800 wide.
    EXPECT_EQ(shot.size(), f.size() * shot.devicePixelRatio());
  }
}

// Follows the offsets through a full cycle: shown for the default queue, replaced on a change of
// printer, edited, then stored with OK.
TEST_F(PrinterSetup, StoredOffsetsFollowThePrinterAndOkRewritesThem) {
  // Entry 0 has no comma and entry 1 has "abc" where a number belongs, so both are unusable and
  // entry 2 is the first that applies. With count=3 the next new entry goes to key 3.
  WriteUserIni("[Margine]\r\nLeft=0.4\r\nTop=0.6\r\nCenterAlign=False\r\nPrintZoom=90\r\n"
               "[Printer]\r\ncount=3\r\n0=no comma\r\n1=HP,abc,1,True\r\n2=HP,1.2,-0.4,True\r\n");
  TPqPrinterSetupParam p;
  p.IsPrintSetup = true;
  p.PageCount = 3;
  p.CurrPage = 1;
  // Set inside the script and checked after Run, to prove that the script really reached the form.
  bool sawOffsets = false;
  ASSERT_TRUE(Run(p, [&](TfrmPqPrinterSetup& f) {
    // The default queue's name contains HP: the damaged entry is passed over, the next applies.
    EXPECT_EQ(f.cbxPrinters->currentText(), "HP LaserJet");
    EXPECT_DOUBLE_EQ(f.spnLeft->value(), 1.2);
    EXPECT_DOUBLE_EQ(f.spnTop->value(), -0.4);
    EXPECT_TRUE(f.chkCenter->isChecked());
    EXPECT_EQ(f.spnPrintZoom->value(), 90);
    EXPECT_EQ(f.lType->text(), "HP LaserJet driver");
    EXPECT_EQ(f.lStatus->text(), "준비됨");
    // The offsets reach the device as soon as they are shown, before OK is pressed.
    EXPECT_DOUBLE_EQ(PrintDevice().LeftMargine, 1.2);
    sawOffsets = true;

    // The office printer has no entry: the last [Margine] values show.
    f.cbxPrinters->setCurrentIndex(0);
    // The scripts call the change handler themselves after moving the index, so they do not depend
    // on a combo box signal to trigger it.
    f.PrinterChange();
    EXPECT_DOUBLE_EQ(f.spnLeft->value(), 0.4);
    EXPECT_FALSE(f.chkCenter->isChecked());
    f.cbxPrinters->setCurrentIndex(1);
    f.PrinterChange();
    // Only the left offset is edited. The top offset -0.4 and the centring come from entry 2,
    // which is why the new entry reads 2,-0.4,True.
    f.spnLeft->setValue(2.0);
    f.btnOKClick();
  }));
  EXPECT_TRUE(sawOffsets);
  // OK keeps the older entries as they are and stores the offsets for this queue and model.
  EXPECT_EQ(User("Printer", "1"), "HP,abc,1,True");
  EXPECT_EQ(User("Printer", "2"), "HP,1.2,-0.4,True");
  // Entry 2 matched because its model "HP" is part of the printer's name, yet it is not
  // overwritten. The new values go under the full driver name at key 3, and count rises from 3 to
  // 4.
  EXPECT_EQ(User("Printer", "3"), "HP LaserJet driver,2,-0.4,True");
  // The queue name is kept beside the entry under the same number, so two queues with the same
  // driver can have different offsets.
  EXPECT_EQ(User("Printer", "Queue3"), "HP LaserJet");
  EXPECT_EQ(User("Printer", "count"), "4");
  EXPECT_EQ(User("Margine", "Left"), "2");
  EXPECT_EQ(User("Margine", "CenterAlign"), "True");
  EXPECT_EQ(User("Margine", "PrintZoom"), "90");
  EXPECT_EQ(User("Printer", "PrintError"), "ShowModal"); // the last step reached
  EXPECT_DOUBLE_EQ(PrintDevice().LeftMargine, 2.0);
  EXPECT_TRUE(PrintDevice().IsAlignCenter);
  // No page option was chosen, so the pages are the full run from 1 to PageCount. The current page
  // plays no part.
  EXPECT_EQ(p.Pages, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(p.Labels.empty());
}

TEST_F(PrinterSetup, EveryStoredEntryIsReadAndNewPrintersAreAdded) {
  // A count above ten still finds the entry at key 10.
  WriteUserIni("[Printer]\r\ncount=11\r\n10=Office,3,4,False\r\n");
  TPqPrinterSetupParam p;
  p.IsPrintSetup = true;
  p.PageCount = 1;
  ASSERT_TRUE(Run(p, [&](TfrmPqPrinterSetup& f) {
    // The entry names "Office" while this queue's driver is "Generic driver", so it is found
    // through the queue name.
    f.cbxPrinters->setCurrentIndex(0);
    f.PrinterChange();
    EXPECT_DOUBLE_EQ(f.spnLeft->value(), 3);
    // Nothing is stored for this printer and there is no [Margine] section, so the left offset 3
    // shown for Office remains. That is where the 3 in the new entry comes from.
    f.cbxPrinters->setCurrentIndex(1);
    f.PrinterChange();
    f.spnTop->setValue(1.4);
    f.btnOKClick();
  }));
  // No entry matched the HP driver: a new one is added under the count.
  EXPECT_EQ(User("Printer", "11"), "HP LaserJet driver,3,1.4,False");
  EXPECT_EQ(User("Printer", "Queue11"), "HP LaserJet");
  EXPECT_EQ(User("Printer", "count"), "12");
}

// The flag is taken from the end first, then top, then left, and whatever remains is the model. In
// the long entry False, 1 and 0.5 are removed and the rest stays whole, commas included.
// "1,2,True" fails because nothing is left over for a model.
TEST(PrinterOffsets, EntriesAreReadFromTheirEnd) {
  struct {
    const char* text;
    bool valid;
    const char* model;
    double left, top;
    bool center;
  } cases[] = {{"HP,1.2,-0.4,True", true, "HP", 1.2, -0.4, true},
               {"HP LaserJet Pro M404, driverless, cups-filters 1.28.17,0.5,1,False", true,
                "HP LaserJet Pro M404, driverless, cups-filters 1.28.17", 0.5, 1, false},
               {"Epson, 1,2", true, "Epson", 1, 2, false}, // older entries may lack the flag
               {"HP,abc,1,True", false, "", 0, 0, false},
               {",1,2,True", false, "", 0, 0, false}, // no model: it would match every printer
               {"1,2,True", false, "", 0, 0, false},
               {"no comma", false, "", 0, 0, false}};
  for (const auto& c : cases) {
    TPqPrinterOffset e;
    EXPECT_EQ(ParsePrinterOffset(c.text, e), c.valid) << c.text;
    // The fields of a rejected entry are not compared; nothing may be concluded from them.
    if (!c.valid) continue;
    EXPECT_EQ(e.Model, QString::fromUtf8(c.model)) << c.text;
    EXPECT_DOUBLE_EQ(e.Left, c.left) << c.text;
    EXPECT_DOUBLE_EQ(e.Top, c.top) << c.text;
    EXPECT_EQ(e.Center, c.center) << c.text;
    // Writing an entry and reading it back must return the same model, even when the model
    // contains the separator.
    TPqPrinterOffset back;
    ASSERT_TRUE(ParsePrinterOffset(PrinterOffsetText(e), back));
    EXPECT_EQ(back.Model, e.Model);
  }
  // A damaged count neither overflows nor hides the entry written under it.
  TTempProgramFolder folder(false);
  // This is the largest 32-bit signed number, so adding one for the next entry would overflow. The
  // entry is expected under key 0 instead, and the search must still find it there.
  WritePrivateProfileString("Printer", "count", "2147483647", folder.Path("User.ini"));
  ASSERT_TRUE(StorePrinterOffset("Q", "Model, with comma", 1, 2, true));
  const auto found = FindPrinterOffset("Q", "Model, with comma");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->Key, 0);
  // An empty model is refused on writing as it is on reading, because such an entry would fit any
  // printer.
  EXPECT_FALSE(StorePrinterOffset("Q", "", 1, 2, true));

  QString model, flag;
  // The model contains the same semicolon that separates it from the flag, so "Label; 203
  // dpi;True" has to be split at the last one.
  ASSERT_TRUE(ParsePrinterTesting(PrinterTestingText("Label; 203 dpi", true), model, flag));
  EXPECT_EQ(model, "Label; 203 dpi");
  EXPECT_EQ(flag, "True");
}

TEST_F(PrinterSetup, OffsetsOfACupsModelWithCommasComeBackPerQueue) {
  // Two queues of one model, as CUPS names driverless printers.
  const QString model = "HP LaserJet Pro M404, driverless, cups-filters 1.28.17";
  Fake->Queues = {FakeQueue("Office"), FakeQueue("Office_2"), FakeQueue("Plain")};
  // Both queues report one model, so only the stored queue name can tell their entries apart.
  Fake->Queues[0].Status.Driver = model;
  Fake->Queues[1].Status.Driver = model;
  Fake->Queues[2].Status.Driver = "";
  Fake->Default = "Office";
  // An older entry without a model would otherwise apply to every printer.
  WriteUserIni("[Margine]\r\nLeft=0\r\n[Printer]\r\ncount=1\r\n0=,9,9,True\r\n");
  TPqPrinterSetupParam p;
  p.IsPrintSetup = true;
  p.PageCount = 1;
  // Stores offsets for one queue through a complete dialog run. The top offset is index + 1, which
  // gives each queue its own pair: 1.5 and 1, 0.7 and 2, 2.5 and 3.
  auto store = [&](int index, double left) {
    ASSERT_TRUE(Run(p, [&](TfrmPqPrinterSetup& f) {
      f.cbxPrinters->setCurrentIndex(index);
      f.PrinterChange();
      // The entry without a model asks for centring, so an unchecked box shows that it was not
      // applied.
      EXPECT_FALSE(f.chkCenter->isChecked()) << index;
      f.spnLeft->setValue(left);
      f.spnTop->setValue(index + 1);
      f.btnOKClick();
    }));
  };
  store(0, 1.5);
  store(1, 0.7);
  store(2, 2.5); // no model known: nothing is kept for this queue
  // The old entry at key 0 still counts, the first two queues added keys 1 and 2, and the queue
  // without a model added nothing.
  EXPECT_EQ(User("Printer", "count"), "3");
  EXPECT_EQ(User("Printer", "1"), model + ",1.5,1,False");
  EXPECT_EQ(User("Printer", "2"), model + ",0.7,2,False");
  // The result is ignored because the script leaves with reject.
  Run(p, [&](TfrmPqPrinterSetup& f) {
    const double left[] = {1.5, 0.7, 2.5}, top[] = {1, 2, 3};
    // Going back to queue 0 at the end shows that its values are looked up again and not merely
    // left over from the previous selection.
    for (int i : {0, 1, 2, 0}) {
      f.cbxPrinters->setCurrentIndex(i);
      f.PrinterChange();
      // The plain queue shows the last values used, as any printer without an entry.
      EXPECT_DOUBLE_EQ(f.spnLeft->value(), left[i]) << i;
      EXPECT_DOUBLE_EQ(f.spnTop->value(), top[i]) << i;
    }
    f.reject();
  });
}

// A test print is meant to show the printer's own position, so the device gets zero offsets while
// the stored entry stays as it was.
TEST_F(PrinterSetup, TestPrintWritesTestingAndPrintsWithoutOffsets) {
  WriteUserIni("[Printer]\r\ncount=1\r\n0=HP,1.2,-0.4,True\r\n");
  TPqPrinterSetupParam p;
  // The same form serves for printing when this is false, with another title and another text on
  // the OK button.
  p.IsPrintSetup = false;
  p.PageCount = 2;
  p.PrintCutLine = true;
  ASSERT_TRUE(Run(p, [&](TfrmPqPrinterSetup& f) {
    EXPECT_EQ(f.windowTitle(), "인쇄하기");
    EXPECT_EQ(f.btnOK->text(), "확인(&O)");
    EXPECT_TRUE(f.cbPrintLine->isChecked());
    EXPECT_FALSE(PrintDevice().IsPrintLine); // applying the record does not touch the device
    f.rbtnTest->click();
    f.btnOKClick();
  }));
  EXPECT_TRUE(PrintDevice().IsPrintTest);
  // The name written is the current queue's driver, not the shorter "HP" of the entry that
  // matched.
  EXPECT_EQ(User("Printer", "Testing"), "HP LaserJet driver;True");
  EXPECT_EQ(User("Printer", "0"), "HP,1.2,-0.4,True");
  EXPECT_DOUBLE_EQ(PrintDevice().LeftMargine, 0);
  EXPECT_DOUBLE_EQ(PrintDevice().TopMargine, 0);
  // A test print hands back no page list, although two pages were available.
  EXPECT_TRUE(p.Pages.empty());
  EXPECT_TRUE(p.PrintCutLine);

  // Without a stored entry a test print writes nothing and keeps the offsets shown.
  WriteUserIni("[Margine]\r\nLeft=0.8\r\n");
  ASSERT_TRUE(Run(p, [&](TfrmPqPrinterSetup& f) {
    f.rbtnTest->click();
    f.btnOKClick();
  }));
  EXPECT_EQ(User("Printer", "Testing"), "(missing)");
  EXPECT_DOUBLE_EQ(PrintDevice().LeftMargine, 0.8);
}

// Each case enters a list that is good or bad, checks the message, and then tries OK. A bad list
// must keep the form open until another option is chosen.
TEST_F(PrinterSetup, RangeListsAreCheckedAndBlockOk) {
  TPqPrinterSetupParam p;
  p.PageCount = 10;
  // Labels are numbered across all pages: 3 pages of 6 labels make 18, so "18" is accepted and
  // "19" is out of range.
  p.LabelCount = 6;
  p.CurrPage = 2;
  struct {
    bool labels;
    int pages;
    const char* text;
    // There are two kinds of complaint. A list that cannot be parsed, such as "0-3" or "3-", is
    // called a wrong number. One that parses but leaves the range, such as "3,0" or "9-11" with 10
    // pages, gets the message with the limits.
    const char* error; // empty: valid
  } cases[] = {{false, 10, "2-5,9", ""},
               {false, 10, "0-3", "잘못된 페이지 번호!"},
               {false, 10, "3,0", "인쇄 범위 초과(1 - 10)"},
               {false, 10, "9-11", "인쇄 범위 초과(1 - 10)"},
               {false, 10, "5-2", "잘못된 페이지 번호!"},
               {false, 10, "", "잘못된 페이지 번호!"},
               {false, 10, "3-", "잘못된 페이지 번호!"},
               {true, 3, "18", ""},
               {true, 3, "19", "인쇄 범위 초과(1 - 18)"},
               {true, 3, "1-x", "잘못된 라벨 번호!"}};
  for (const auto& c : cases) {
    // Each case works on its own copy, since OK writes its result into the record.
    TPqPrinterSetupParam q = p;
    q.PageCount = c.pages;
    const bool ok = Run(q, [&](TfrmPqPrinterSetup& f) {
      QRadioButton* option = c.labels ? f.rbtnLabelRanges : f.rbtnPageRanges;
      QLineEdit* edit = c.labels ? f.edLabelRanges : f.edPageRanges;
      // The option comes first, so that the edit being validated belongs to the chosen kind of
      // range.
      option->click();
      edit->setText(c.text);
      f.ValidateRanges(edit);
      // isHidden asks about the panel's own state, so the answer does not depend on whether its
      // parents are on screen.
      EXPECT_EQ(f.pnlPageErr->isHidden(), *c.error == 0) << c.text;
      if (*c.error) {
        EXPECT_EQ(f.labPageErr->text(), QString::fromUtf8(c.error)) << c.text;
      }
      f.btnOKClick();
      if (*c.error) {
        // mrNone means the refused OK did not set a result that would end the dialog.
        EXPECT_EQ(f.result(), mrNone) << c.text;
        // Choosing all pages clears the complaint and OK works.
        f.rbtnAllPages->click();
        EXPECT_TRUE(f.pnlPageErr->isHidden());
        f.btnOKClick();
      }
    });
    EXPECT_TRUE(ok) << c.text;
    if (*c.error) {
      // After the switch to all pages the faulty text no longer matters: the result holds one
      // number per page, for example 10.
      EXPECT_EQ(q.Pages.size(), size_t(c.pages));
    } else if (c.labels) {
      EXPECT_EQ(q.Labels, (std::vector<int32_t>{18}));
    } else {
      EXPECT_EQ(q.Pages, (std::vector<int32_t>{2, 3, 4, 5, 9}));
    }
  }
}

TEST_F(PrinterSetup, CopiesCollationAndTheCurrentPage) {
  TPqPrinterSetupParam p;
  p.PageCount = 5;
  p.CurrPage = 4;
  ASSERT_TRUE(Run(p, [&](TfrmPqPrinterSetup& f) {
    f.udNumberOfCopies->setValue(3);
    f.chbxCollate->setChecked(true);
    // The picture beside the box has to follow it at once, without waiting for OK.
    EXPECT_TRUE(f.pbxCollate->Collated);
    f.rbtnCurrentPage->click();
    f.btnOKClick();
  }));
  EXPECT_EQ(p.Copies, 3);
  EXPECT_TRUE(p.Collate);
  EXPECT_EQ(p.Pages, (std::vector<int32_t>{4}));
  // The program repeats the copies; the queue prints each sheet once.
  EXPECT_EQ(PrintDevice().GetCopies(), 1);

  // Cancel leaves the record alone.
  TPqPrinterSetupParam q;
  q.PageCount = 5;
  EXPECT_FALSE(Run(q, [](TfrmPqPrinterSetup& f) { f.reject(); }));
  EXPECT_TRUE(q.Pages.empty());

  // Without a selected page there is no current page to choose.
  q.CurrPage = -1;
  Run(q, [](TfrmPqPrinterSetup& f) { EXPECT_FALSE(f.rbtnCurrentPage->isEnabled()); });
}

TEST_F(PrinterSetup, StatusShowsQueuedJobsAndProblems) {
  // The default queue has waiting jobs and the other one a paper jam, so a single run shows both
  // kinds of status.
  Fake->Queues[1].Status.Jobs = 2;
  Fake->Queues[0].Status.Status = 8;
  TPqPrinterSetupParam p;
  Run(p, [&](TfrmPqPrinterSetup& f) {
    EXPECT_EQ(f.lStatus->text(), "대기: 2 페이지 대기");
    f.cbxPrinters->setCurrentIndex(0);
    f.PrinterChange();
    EXPECT_EQ(f.lStatus->text(), "용지 걸림");
    // A problem is set apart by the highlight colour as well as by its text.
    EXPECT_EQ(f.lStatus->palette().color(QPalette::WindowText), f.palette().color(QPalette::Highlight));
    EXPECT_EQ(f.udNumberOfCopies->maximum(), 99);
  });
}

TEST_F(PrinterSetup, NoPrintersLeaveOnlyCancel) {
  // Done before Run, so the dialog opens with an empty list. Run then leaves through Cancel, which
  // therefore has to stay usable.
  Fake->Queues.clear();
  TPqPrinterSetupParam p;
  EXPECT_FALSE(Run(p, [](TfrmPqPrinterSetup& f) {
    EXPECT_FALSE(f.cbxPrinters->isEnabled());
    EXPECT_FALSE(f.btnOK->isEnabled());
    EXPECT_EQ(f.cbxPrinters->count(), 0);
  }));
}

TEST_F(PrinterSetup, PropertiesButtonReadsCopiesBack) {
  TPqPrinterSetupParam p;
  Run(p, [&](TfrmPqPrinterSetup& f) {
    f.udNumberOfCopies->setValue(2);
    // Must be set before the button handler is called, because the nested dialog opens and closes
    // inside that call.
    Inner = [](QDialog& d) {
      // Wide enough for its title beside the window's buttons.
      d.show();
      // The title is measured in bold as an estimate of the window caption, with 100 pixels added
      // for the buttons.
      QFont caption = d.font();
      caption.setBold(true);
      EXPECT_GE(d.width(), QFontMetrics(caption).horizontalAdvance(d.windowTitle()) + 100);
      // The number set on the setup form has to arrive in the nested dialog; 5 then travels the
      // other way after mrOk.
      EXPECT_EQ(d.findChild<QSpinBox*>("spnCopies")->value(), 2);
      d.findChild<QSpinBox*>("spnCopies")->setValue(5);
      d.findChild<QCheckBox*>("chkCollate")->setChecked(true);
      return int(mrOk);
    };
    f.btnPrinterPropertiesClick();
    EXPECT_EQ(f.udNumberOfCopies->value(), 5);
    EXPECT_TRUE(f.chbxCollate->isChecked());
    // Copies chosen here stay in the form. The device remains at one, as the program does the
    // repeating itself.
    EXPECT_EQ(PrintDevice().GetCopies(), 1);
  });
}

// Two languages and five sizes make ten layouts, each measured on the visible form.
TEST_F(PrinterSetup, LaidOutForEveryOfferedFontSize) {
  // The user's dialog font comes after the form is built; the form must be sized for it.
  for (int tag : {0, 1})
    for (int size = 9; size <= 13; ++size) {
      TLanguage language(tag);
      WriteUserIni(QString("[Environ]\r\nSystemFS=%1\r\n").arg(size));
      TPqPrinterSetupParam p;
      p.PageCount = 3;
      Run(p, [&](TfrmPqPrinterSetup& f) {
        const QString where = QString("%1 pt, language %2").arg(size).arg(tag);
        f.show();
        // Lets pending layout work finish first; otherwise the positions read below could be out
        // of date.
        QApplication::processEvents();
        EXPECT_EQ(f.font().pointSize(), size) << where.toStdString();
        // Every text is shown whole.
        for (QWidget* w : f.findChildren<QWidget*>()) {
          if (!w->isVisible() || w == f.pbxCollate) continue;
          const QString name = w->objectName() + " " + where;
          auto* label = qobject_cast<QLabel*>(w);
          // The height a wrapped label needs depends on its width, so it is asked for the width it
          // really has. The other controls are compared with their size hints.
          if (label && label->wordWrap()) {
            EXPECT_GE(w->height(), label->heightForWidth(w->width())) << name.toStdString();
          } else if (label || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << name.toStdString();
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name.toStdString();
          }
        }
        const QString all = f.cbxNumberOfPages->itemText(0);
        EXPECT_GE(f.cbxNumberOfPages->width(), f.cbxNumberOfPages->fontMetrics().horizontalAdvance(all) + 20)
            << where.toStdString();
        // Nothing overlaps anything beside it, and nothing runs past its parent.
        for (QWidget* parent : f.findChildren<QWidget*>()) {
          QList<QWidget*> kids;
          // Geometry is relative to the parent, so only direct children can be compared with each
          // other and with the parent's own rectangle.
          for (QWidget* k : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (k->isVisible() && !k->isWindow()) kids.append(k);
          for (int i = 0; i < kids.size(); ++i) {
            EXPECT_TRUE(parent->rect().contains(kids[i]->geometry()))
                << (kids[i]->objectName() + " " + where).toStdString();
            // Starting at i + 1 tests each pair once and never a widget against itself.
            for (int j = i + 1; j < kids.size(); ++j)
              EXPECT_FALSE(kids[i]->geometry().intersects(kids[j]->geometry()))
                  << (kids[i]->objectName() + " / " + kids[j]->objectName() + " " + where).toStdString();
          }
        }
        f.reject();
      });
    }
}

TEST_F(PrinterSetup, RangeErrorLeavesTheOptionsReachableAndOkWorksAfterTheCorrection) {
  TPqPrinterSetupParam p;
  p.PageCount = 3;
  ASSERT_TRUE(Run(p, [&](TfrmPqPrinterSetup& f) {
    f.show();
    // The form has to be the active window for the keyboard focus to follow the clicks.
    QApplication::setActiveWindow(&f);
    QApplication::processEvents();
    QTest::mouseClick(f.rbtnPageRanges, Qt::LeftButton);
    QTest::keyClicks(f.edPageRanges, "7");
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
    QApplication::processEvents();
    // A failed ASSERT leaves the script but not the test. Run then cancels the form, and the outer
    // ASSERT_TRUE reports it.
    ASSERT_TRUE(f.pnlPageErr->isVisible());
    EXPECT_EQ(f.result(), mrNone);
    EXPECT_EQ(f.labPageErr->text(), QString::fromUtf8("인쇄 범위 초과(1 - 3)"));
    // The complaint covers none of the controls the user must change.
    for (QWidget* w :
         std::initializer_list<QWidget*>{f.rbtnTest, f.rbtnAllPages, f.rbtnCurrentPage, f.rbtnPageRanges,
                                         f.rbtnLabelRanges, f.edPageRanges, f.edLabelRanges}) {
      const QPoint centre = w->mapTo(&f, w->rect().center());
      // childAt returns the topmost child at that point, so a control hidden under the message
      // panel would yield the panel instead.
      EXPECT_EQ(f.childAt(centre), w) << w->objectName().toStdString();
    }
    // With the mouse alone: into the edit, put the list right, OK again.
    QTest::mouseClick(f.edPageRanges, Qt::LeftButton);
    // Without the selection the new text would be added to the rejected "7" instead of replacing
    // it.
    f.edPageRanges->selectAll();
    QTest::keyClicks(f.edPageRanges, "2-3");
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
    EXPECT_EQ(f.result(), mrOk);
  }));
  EXPECT_EQ(p.Pages, (std::vector<int32_t>{2, 3}));
}
