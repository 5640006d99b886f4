// The main window's start: the settings it reads, the new-job step of its first resize (once,
// also when maximising resizes again), the start-up document, the language and its switch, and
// the close that asks before a modified document is lost.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/PqPrnDevice.h"
#include "dialogs/NewJob.h"
#include "document/Document.h"
#include "document/ObjectKinds.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "shapes/BoxShapes.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Answers the new-job dialog as a person would and counts how often it was shown.
class TNewJobAnswer {
public:
  // Installs a hook that stands in for every modal dialog while this object lives. With Ok the
  // new-job dialog gets a real click on its OK button and returns the result that click set;
  // without Ok, and for any other dialog, the answer is mrCancel.
  explicit TNewJobAnswer(bool Ok) {
    FPrevious = SetModalHook([this, Ok](QDialog& d) {
      if (auto* form = qobject_cast<TNewJobForm*>(&d)) {
        ++Shown;
        if (Ok) {
          QTest::mouseClick(form->OkBtn, Qt::LeftButton);
          return d.result();
        }
      }
      return int(mrCancel);
    });
  }
  // The hook holds a pointer to this object, so it has to be taken out before the object goes.
  // Tests declare the answer before the form, so the form is destroyed first, while the hook still
  // stands.
  ~TNewJobAnswer() { SetModalHook(FPrevious); }
  // Counts new-job dialogs only, the cancelled ones included; other dialogs are answered without
  // being counted.
  int Shown = 0;

private:
  TModalHook FPrevious;
};

// The language belongs to the global Application, not to a window, so a switch would carry over
// into the next test. The destructor sets it back to 0, Korean, even when an ASSERT leaves the
// test early.
struct TLanguageRestore {
  ~TLanguageRestore() { Application.SetLanguage(0); }
};

// Showing the window brings on its first resize and with it the new-job step, so the modal hook
// must be in place before this call. The function returns void because ASSERT_TRUE needs that.
void StartWindow(TMainForm& Form) {
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
}

} // namespace

TEST(MainFormStartup, TheNewJobStepRunsOnceAndGivesTheFirstPageItsStock) {
  TTempProgramFolder folder;
  TNewJobAnswer answer(true);
  TMainForm form;
  // Creating the window does not use up the first-resize step; the flag falls only once the window
  // is shown.
  EXPECT_TRUE(form.First);
  StartWindow(form);
  // A second resize, after the step has run: Shown has to stay at 1.
  form.resize(800, 600);
  EXPECT_EQ(answer.Shown, 1);
  EXPECT_FALSE(form.First);
  ASSERT_EQ(form.drReport()->GetPages()->Count(), 1);
  const TIndexLabelSize* stock = form.drReport()->GetPages()->GetPage(0)->GetLabelSize();
  ASSERT_NE(stock, nullptr);
  EXPECT_FALSE(stock->fLabelCode.isEmpty());
  EXPECT_EQ(form.lstLabelInfo().Count(), 16);
  // Compares pointers: the template page and the first sheet refer to the very same stock object,
  // not to two equal ones.
  EXPECT_EQ(form.VirtualReport()->GetPages()->GetPage(0)->GetLabelSize(), stock);
  EXPECT_TRUE(form.GetStatusText(0).startsWith(" 라벨 용지: " + stock->fLabelCode + ", "));
  EXPECT_EQ(form.oldState, form.GetStatusText(0));
  // The stock's page width is in inches and the surface counts 96 dots to the inch: a width of
  // 8.27 gives 793.92, rounded to 794.
  EXPECT_EQ(form.ReportWidth, qRound(96 * stock->GetPageWidth()));
  // Qt keeps the [*] placeholder in windowTitle() and draws an asterisk there only while the
  // window is marked modified.
  EXPECT_EQ(form.windowTitle(), "[*]TAGWELLer (18.12.01)");
  EXPECT_FALSE(form.isWindowModified());
  EXPECT_EQ(form.findChild<QComboBox*>("cmbFS")->count(), 43);
  EXPECT_FALSE(form.tmrSave->isActive());
}

TEST(MainFormStartup, WithoutTheDialogOrWhenItIsClosedThePresetStockStands) {
  // Both ways of getting no answer must end alike: with ShowForm off the dialog never appears,
  // with it on the dialog appears once and is cancelled.
  for (bool show : {false, true}) {
    TTempProgramFolder folder;
    WriteIniValue("User", "Environ", "ShowForm", show ? "True" : "False");
    WriteIniValue("User", "Environ", "AutoSave", "True");
    WriteIniValue("User", "Environ", "AutoSaveTime", "abc");
    TNewJobAnswer answer(false);
    TMainForm form;
    StartWindow(form);
    EXPECT_EQ(answer.Shown, show ? 1 : 0);
    const TIndexLabelSize* stock = form.drReport()->GetPages()->GetPage(0)->GetLabelSize();
    ASSERT_NE(stock, nullptr) << show;
    // The shipped preset is the 23rd product of the address list.
    EXPECT_GT(stock->fColumns * stock->fRows, 0);
    // A damaged interval starts no timer.
    EXPECT_FALSE(form.tmrSave->isActive());
  }
}

TEST(MainFormStartup, TheHandedOverDocumentOpensAndAFailedOneLeavesNoFileName) {
  // The document holds shapes and tables, made by their class names as at the program's start.
  static const bool registered = [] {
    RegisterShapeClasses();
    RegisterTableClasses();
    RegisterDocumentKinds();
    return true;
  }();
  (void)registered;
  TTempProgramFolder folder;
  const QString doc = folder.Path("my doc.tgw");
  ASSERT_TRUE(QFile::copy(TestDataPath("every-kind.tgw"), doc));
  // The path of the start-up document is handed over through this setting. The window reads it
  // while it is created, so it has to be written before the form exists.
  WriteIniValue("Label", "MainMessage", "FileSaveCaption", doc);
  WriteIniValue("User", "Environ", "AutoSave", "True");
  WriteIniValue("User", "Environ", "AutoSaveTime", "5");
  {
    TNewJobAnswer answer(false);
    TMainForm form;
    EXPECT_EQ(form.ParamName, doc);
    // Reading the path also clears it, so the next start does not open the same document again.
    // That is why the second half of this test writes it anew.
    EXPECT_EQ(ReadIniValue("Label", "MainMessage", "FileSaveCaption"), "");
    StartWindow(form);
    // A handed-over document takes the place of the new-job step, so the dialog is not shown at
    // all.
    EXPECT_EQ(answer.Shown, 0);
    EXPECT_EQ(form.SaveFileName, doc);
    EXPECT_FALSE(form.IsLoading);
    EXPECT_GT(form.drReport()->GetPages()->GetPage(0)->Count(), 0);
    EXPECT_TRUE(form.windowTitle().startsWith("[*]my doc.tgw ["));
    EXPECT_TRUE(form.tmrSave->isActive());
    // The setting is in minutes and the timer in milliseconds: 5 becomes 300,000.
    EXPECT_EQ(form.tmrSave->interval(), 5 * 60000);
  }
  // Same path, but the content is now no document. The first window is already gone, as its block
  // has ended.
  QFile damaged(doc);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
  damaged.write("not a document");
  damaged.close();
  WriteIniValue("Label", "MainMessage", "FileSaveCaption", doc);
  TScriptedBoxes boxes;
  TNewJobAnswer answer(false);
  TMainForm form;
  StartWindow(form);
  ASSERT_EQ(boxes.Calls.size(), 1u);
  // The mask 0xF0 keeps the icon part of the message box flags and drops the button part in the
  // low four bits, so the check holds whatever buttons the box has.
  EXPECT_EQ(boxes.Calls[0].Flags & 0xF0, unsigned(MB_ICONERROR));
  // A later save can never write an empty document over the file that failed.
  EXPECT_TRUE(form.SaveFileName.isEmpty());
  EXPECT_NE(form.drReport()->GetPages()->GetPage(0)->GetLabelSize(), nullptr);
}

TEST(MainFormStartup, TheLanguageSettingAndTheMenuToggle) {
  TLanguageRestore restore;
  struct TCase {
    const char* Stored;
    int Tag;
  };
  // Blanks around the stored word are ignored but its case counts: " Korean " gives tag 0, while
  // "korean" is not recognised and gives 1, as English does.
  for (const TCase& c : {TCase{nullptr, 0}, TCase{"Korean", 0}, TCase{" Korean ", 0}, TCase{"korean", 1},
                         TCase{"English", 1}}) {
    TTempProgramFolder folder;
    if (c.Stored)
      WriteIniValue("User", "Environ", "Language", c.Stored);
    else
      WriteIniValue("User", "Environ", "Language", "");
    // The language is settled while the window is created, so the checks below need no shown
    // window.
    TMainForm form;
    EXPECT_EQ(Application.Tag, c.Tag) << (c.Stored ? c.Stored : "missing");
    EXPECT_EQ(form.mnuKorean->isChecked(), c.Tag == 0);
    EXPECT_EQ(form.mnuEnglish->isChecked(), c.Tag == 1);
    if (!c.Stored) {
      EXPECT_EQ(ReadIniValue("User", "Environ", "Language"), "Korean");
    }
  }

  TTempProgramFolder folder;
  WriteIniValue("User", "Environ", "Language", "English");
  TNewJobAnswer answer(true);
  TMainForm form;
  StartWindow(form);
  // Choosing the checked item switches all the same: the two items are one toggle.
  form.mnuEnglish->trigger();
  EXPECT_EQ(Application.Tag, 0);
  EXPECT_TRUE(form.mnuKorean->isChecked());
  EXPECT_FALSE(form.mnuEnglish->isChecked());
  EXPECT_EQ(ReadIniValue("User", "Environ", "Language"), "Korean");
  EXPECT_EQ(form.Action(TCommand::ActFile_New)->text(), "새로 만들기(&N)");
  EXPECT_EQ(form.findChild<QMenu*>("mnuFile")->title(), "파일(&F)");

  // The names try the limits of the translation. 무제 followed by a number is replaced even inside a
  // longer name, but stays when no number follows. 4번 becomes Untitled 4, while 5번지, which goes on
  // after 번, is left alone.
  TPqPages* pages = form.drReport()->GetPages();
  pages->GetPage(0)->SetNameDirect("무제1");
  pages->Add("무제");
  pages->Add("내 무제2 면");
  pages->Add("4번"); // the Korean default name
  pages->Add("5번지");
  form.mnuEnglish->trigger();
  EXPECT_EQ(Application.Tag, 1);
  EXPECT_EQ(ReadIniValue("User", "Environ", "Language"), "English");
  EXPECT_EQ(pages->GetPage(0)->GetName(), "Untitled 1");
  EXPECT_EQ(pages->GetPage(1)->GetName(), "무제");
  EXPECT_EQ(pages->GetPage(2)->GetName(), "내 Untitled 2 면");
  EXPECT_EQ(pages->GetPage(3)->GetName(), "Untitled 4");
  EXPECT_EQ(pages->GetPage(4)->GetName(), "5번지");
  // The tab shows the page name with a bracketed suffix whose unit follows the language: [1p] in
  // English, [1면] in Korean.
  EXPECT_EQ(form.tabPages->tabText(0), "Untitled 1[1p]");
  EXPECT_EQ(form.findChild<QMenu*>("mnuFile")->title(), "&File");
  EXPECT_EQ(form.Action(TCommand::ActFile_New)->text(), "&New");
  EXPECT_TRUE(form.GetStatusText(0).startsWith(" Label stock: "));
  // The file dialogs keep the language of the start.
  EXPECT_TRUE(form.SaveDialogFilter.startsWith("TAGWELLer (*.tgw)"));
  // The way back is not an exact inverse: the first page started as 무제1 and ends as 1번, while the
  // fourth gets its 4번 back.
  form.mnuKorean->trigger();
  // Back in Korean a default English name takes the Korean default name.
  EXPECT_EQ(pages->GetPage(0)->GetName(), "1번");
  EXPECT_EQ(form.tabPages->tabText(0), "1번[1면]");
  EXPECT_EQ(pages->GetPage(3)->GetName(), "4번");
}

TEST(MainFormStartup, ClosingAModifiedDocumentAsksAndCancelKeepsTheWindow) {
  TTempProgramFolder folder;
  TNewJobAnswer answer(true);
  TMainForm form;
  StartWindow(form);
  // Sets the flag directly, without an edit; it is enough to make closing ask.
  form.drReport()->Store->SetModified(true);
  TScriptedBoxes boxes;
  boxes.Answers = {IDCANCEL};
  // QWidget::close() returns false when the window refuses to close. IsClosing has to stay false
  // too, as the window goes on being used.
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.IsClosing);
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_FALSE(boxes.Calls[0].Text.isEmpty());
  // Answering No lets the window close with the document still marked modified.
  boxes.Answers = {IDNO};
  EXPECT_TRUE(form.close());
  EXPECT_TRUE(form.IsClosing);
}

TEST(MainFormStartup, CreationTidiesUpdateLeftoversAndReadsTheServersHelpEntries) {
  TTempProgramFolder folder;
  QDir().mkpath(folder.Path("temp"));
  // Writes one file below the program folder. The local QFile closes it on return, so the bytes
  // are on disk before the window is created.
  auto write = [&](const char* Name, const QByteArray& Bytes) {
    QFile f(folder.Path(Name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Bytes);
  };
  write("ico/LabelUpdater", "new updater");
  // Count says 2 but the second entry has no text. The count is taken over into Label.ini as it
  // is, while the menu gets only the one item that has a caption.
  write("temp/Update.inf", "[Help]\r\nCount=2\r\n1=라벨 만들기\r\n2=\r\n");
  write("Label.in0", "[About]\r\nVersion=19.01.10\r\n");
  write("Label.da0", "[About]\r\nVersion=19.01.10\r\n");
  TMainForm form;
  EXPECT_TRUE(QFile::exists(folder.Path("LabelUpdater")));
  EXPECT_FALSE(QFile::exists(folder.Path("ico/LabelUpdater")));
  // Only the updater is moved out of ico; the pictures beside it must survive the tidying.
  EXPECT_TRUE(QFile::exists(folder.Path("ico/About.png")));
  EXPECT_EQ(ReadIniValue("Label", "About", "Version"), "19.01.10");
  EXPECT_EQ(ReadIniValue("Label", "Help", "Count"), "2");
  // The server's entries follow the help pages on the help button's menu.
  QList<QAction*> items;
  for (QAction* a : form.pmHelp->actions())
    if (a->objectName().startsWith(QLatin1String("mnuHelp"))) items << a;
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0]->text(), "라벨 만들기");
  EXPECT_EQ(items[0]->objectName(), "mnuHelp1");
  // This window is never shown, so isVisible() would be false regardless. isVisibleTo() asks
  // whether the button would appear once the form does.
  EXPECT_TRUE(form.findChild<QToolButton*>("btnHelp")->isVisibleTo(&form));
}

TEST(MainFormStartup, AnEmptyProgramFolderStillStarts) {
  TTempProgramFolder folder(false);
  TNewJobAnswer answer(true);
  TMainForm form;
  StartWindow(form);
  EXPECT_FALSE(form.First);
  EXPECT_EQ(ReadIniValue("User", "Environ", "Language"), "Korean");
  EXPECT_EQ(form.drReport()->GetPages()->Count(), 1);
  // No help pages and no entries from a server: nothing for the help button to offer.
  EXPECT_FALSE(form.findChild<QToolButton*>("btnHelp")->isVisibleTo(&form));
}

// A Label.ini that cannot be read (here a folder in its place): the status bar still names the
// stock, the paper and the label in the window's language.
TEST(MainFormStartup, AnUnreadableLabelIniLeavesTheStatusBarItsCaptions) {
  // Declared first and so destroyed last, after the form; the test ends with the window in
  // English.
  TLanguageRestore restore;
  TTempProgramFolder folder;
  const QString ini = folder.Path(QStringLiteral("Label.ini"));
  // The file has to go first, since mkpath cannot make a folder where a file of that name stands.
  QFile::remove(ini);
  ASSERT_TRUE(QDir().mkpath(ini + QStringLiteral("/x")));
  TNewJobAnswer answer(true);
  TMainForm form;
  StartWindow(form);
  const QString korean = form.GetStatusText(0);
  EXPECT_TRUE(korean.startsWith(QStringLiteral(" 라벨 용지: "))) << korean.toStdString();
  EXPECT_TRUE(korean.contains(QStringLiteral("(용지 종류: "))) << korean.toStdString();
  EXPECT_TRUE(korean.contains(QStringLiteral(" / 라벨 크기: "))) << korean.toStdString();
  EXPECT_TRUE(korean.endsWith(QStringLiteral(" 칸)"))) << korean.toStdString();
  form.mnuEnglish->trigger();
  const QString english = form.GetStatusText(0);
  EXPECT_TRUE(english.startsWith(QStringLiteral(" Label stock: "))) << english.toStdString();
  EXPECT_TRUE(english.contains(QStringLiteral("(Paper: "))) << english.toStdString();
  EXPECT_TRUE(english.contains(QStringLiteral(" / Label size: "))) << english.toStdString();
  EXPECT_TRUE(english.endsWith(QStringLiteral(" labels)"))) << english.toStdString();
}

// A run killed while it spooled a print leaves the job's pages behind; the next start removes them.
TEST(MainFormStartup, TheStartRemovesThePrintAKilledRunWasSpooling) {
  TTempProgramFolder folder(false);
  QDir().mkpath(PrintSpoolFolder());
  // The leftover must lie in the folder PrintSpoolFolder() names, because that is where the start
  // looks for it.
  const QString left = QDir(PrintSpoolFolder()).filePath(QStringLiteral("print-Xk3wQ9.pdf"));
  {
    QFile f(left);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
  }
  TNewJobAnswer answer(true);
  TMainForm form;
  StartWindow(form);
  EXPECT_FALSE(form.First);
  EXPECT_FALSE(QFile::exists(left));
}

TEST(MainFormStartup, SettingsNumbersAreBoundedBeforeTheyAreUsed) {
  TTempProgramFolder folder;
  WriteIniValue("User", "Environ", "AutoSave", "True");
  // 35,792 minutes in milliseconds no longer fit an int.
  WriteIniValue("User", "Environ", "AutoSaveTime", "35792");
  TNewJobAnswer answer(false);
  TMainForm form;
  StartWindow(form);
  EXPECT_TRUE(form.tmrSave->isActive());
  // A number that is too large is cut down to 50 minutes, 3,000,000 ms, and the timer runs. Text
  // that is no number starts no timer.
  EXPECT_EQ(form.tmrSave->interval(), 50 * 60000);
}

TEST(MainFormStartup, ABloatedSettingsFileIsNamedAndLeftAsItWas) {
  for (bool manyKeys : {false, true}) {
    SCOPED_TRACE(manyKeys ? "a million keys" : "one line of 32 MB");
    TTempProgramFolder folder;
    const QString user = folder.Path("User.ini");
    QByteArray bytes;
    {
      // The bloat is added after the existing settings, so the file still begins with its valid
      // sections.
      QFile f(user);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      bytes = f.readAll();
    }
    if (manyKeys) {
      bytes += "[Bloat]\r\n";
      for (int i = 0; i < 1000000; ++i)
        bytes += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    } else {
      bytes += "[Bloat]\r\nLine=" + QByteArray(32 * 1024 * 1024, 'x') + "\r\n";
    }
    {
      QFile f(user);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(bytes);
    }
    {
      // The window lives in a block of its own, so anything it writes while closing or being
      // destroyed has happened before the file size is compared.
      TScriptedBoxes boxes;
      TNewJobAnswer answer(false);
      TMainForm form;
      StartWindow(form);
      // One warning for the whole start, however often the settings are read.
      ASSERT_EQ(boxes.Calls.size(), 1u);
      EXPECT_EQ(boxes.Calls[0].Flags & 0xF0, unsigned(MB_ICONWARNING));
      EXPECT_TRUE(boxes.Calls[0].Text.contains(user)) << boxes.Calls[0].Text.toStdString();
      EXPECT_NE(form.drReport()->GetPages()->GetPage(0)->GetLabelSize(), nullptr);
      // A modified document would make close() ask, so the flag is cleared to let the window close
      // without a question.
      form.drReport()->Store->SetModified(false);
      EXPECT_TRUE(form.close());
    }
    // The file is not opened here: size() then gives its length on disk. A rewrite that dropped or
    // added settings would change it.
    QFile f(user);
    EXPECT_EQ(f.size(), bytes.size());
  }
}
