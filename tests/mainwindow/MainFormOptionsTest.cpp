// The options command through the main window, the clip strip's clear command, the help window and
// its how-to topics, the message switch, the remote-support commands and user samples.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "datawindow/DataWindow.h"
#include "dialogs/OptionsForm.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

// Checks what the options dialog and several menu commands do to the window, its timer and the
// stored settings, and how help pages and user samples are found. The fixture answers modal
// dialogs through a hook that runs Script, which RunOptions fills before it triggers the menu
// item. Settings are prepared and read back through SetEnv and Env, which use one section of the
// ini file. The two functions declared here are also called directly, apart from the commands that
// lead to them.
QString HowToTopic(int Number);
// Gives the lowest number that has no file in Folder, or -1 when 0 to 999 are all taken.
int NextUserSampleNumber(const QString& Folder);

namespace {

QString Env(const char* Key) {
  return ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QString::fromLatin1(Key));
}
void SetEnv(const char* Key, const QString& Value) {
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QString::fromLatin1(Key), Value);
}

struct TOptionsWindow : ::testing::Test {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TModalHook Previous;
  std::function<void(TEnvironForm&)> Script;
  TOptionsWindow() {
    // Installed before the form exists, so dialogs raised while it is built are answered too.
    // Without a Script, or for another kind of dialog, the answer is to reject, so no test hangs
    // on an open window.
    Previous = SetModalHook(AnswerInside([this](QDialog& d) {
      auto* f = qobject_cast<TEnvironForm*>(&d);
      if (f && Script)
        Script(*f);
      else
        d.reject();
    }));
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
  }
  ~TOptionsWindow() override {
    // The form goes first while the hook still answers dialogs. The hook captures this fixture and
    // has to be replaced before the fixture ends.
    Form.reset();
    SetModalHook(Previous);
  }
  // Opens the options through the file menu's item, as a person would.
  void RunOptions(std::function<void(TEnvironForm&)> Change, bool Apply) {
    // Change and Apply are captured by value because Script is a member and outlives this call.
    Script = [Change, Apply](TEnvironForm& f) {
      Change(f);
      QTest::mouseClick(static_cast<QPushButton*>(Apply ? f.btnOk : f.btnCancel), Qt::LeftButton);
    };
    Form->findChild<QAction*>(QStringLiteral("mnuEnviron"))->trigger();
  }
};

void SetTime(TEnvironForm& F, int Minutes) {
  // The cast is not checked at run time, so the key has to name a control that really is a spin
  // box.
  static_cast<QSpinBox*>(F.Control(QStringLiteral("AutoSaveTime")))->setValue(Minutes);
}
void Tick(TEnvironForm& F, const char* Key, bool On) {
  // The cast to the common button class covers check boxes and radio buttons alike, but a key
  // naming another sort of control must not be passed.
  static_cast<QAbstractButton*>(F.Control(QString::fromLatin1(Key)))->setChecked(On);
}

} // namespace

TEST_F(TOptionsWindow, ApplyTakesFontMessagesAndTheAutosaveIntervalCancelNothing) {
  SetEnv("AutoSave", "False");
  SetEnv("AutoSaveTime", "10");
  SetEnv("ShowMessage", "True");
  // The settings above were written after the form had been built, so the timer is brought by hand
  // to the state they describe: stopped, at 10 minutes.
  Form->tmrSave->stop();
  Form->tmrSave->setInterval(10 * 60000);
  const QFont before = Form->font();

  // Cancel: nothing written, nothing applied.
  RunOptions(
      [](TEnvironForm& f) {
        Tick(f, "AutoSave", true);
        SetTime(f, 3);
        f.cbFS->setCurrentText(QStringLiteral("13"));
      },
      false);
  // All three changed fields would show if Cancel let them through: the stored switch, the font of
  // the window and the running timer.
  EXPECT_EQ(Env("AutoSave"), QStringLiteral("False"));
  EXPECT_EQ(Form->font(), before);
  EXPECT_FALSE(Form->tmrSave->isActive());

  // Autosave ticked on its own starts at the interval shown.
  RunOptions([](TEnvironForm& f) { Tick(f, "AutoSave", true); }, true);
  EXPECT_EQ(Env("AutoSave"), QStringLiteral("True"));
  EXPECT_TRUE(Form->tmrSave->isActive());
  // The timer counts milliseconds, so 10 minutes are 600000. The dialog did not touch the
  // interval, and it still has to be the one in force.
  EXPECT_EQ(Form->tmrSave->interval(), 10 * 60000);

  // A new interval while autosave is on restarts it; messages off reach the menu and the surface.
  RunOptions(
      [](TEnvironForm& f) {
        SetTime(f, 3);
        Tick(f, "ShowMessage", false);
        f.cbFS->setCurrentText(QStringLiteral("12"));
        f.cbFN->setCurrentText(QStringLiteral("Liberation Sans"));
      },
      true);
  EXPECT_TRUE(Form->tmrSave->isActive());
  // The timer was already running at 10 minutes, so the new 3 minutes, 180000 ms, have to replace
  // an interval in use.
  EXPECT_EQ(Form->tmrSave->interval(), 3 * 60000);
  EXPECT_FALSE(Form->mnuShowMsg->isChecked());
  EXPECT_FALSE(Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"))->CheckShowMsg);
  EXPECT_EQ(Form->font().pointSize(), 12);
  EXPECT_EQ(Form->font().family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(Env("SystemFS"), QStringLiteral("12"));

  // Changing the interval while autosave is off does not start the timer.
  Form->tmrSave->stop();
  RunOptions(
      [](TEnvironForm& f) {
        Tick(f, "AutoSave", false);
        SetTime(f, 7);
      },
      true);
  EXPECT_FALSE(Form->tmrSave->isActive());
  // The interval is stored even with autosave off, ready for when it is switched on.
  EXPECT_EQ(Env("AutoSaveTime"), QStringLiteral("7"));
}

TEST_F(TOptionsWindow, TheLastFolderChoiceKeepsThePictureFolder) {
  SetEnv("ImageDirChecked", "True");
  SetEnv("ImageDir", QStringLiteral("/srv/pictures"));
  RunOptions(
      [](TEnvironForm& f) {
        f.findChild<QAbstractButton*>(QStringLiteral("rdoImgRecentDir"))->click();
        // The folder text is changed as well, to show that it is ignored once the recent folder is
        // chosen: the old path stays stored.
        static_cast<QLineEdit*>(f.Control(QStringLiteral("ImageDir")))->setText(QStringLiteral("/elsewhere"));
      },
      true);
  EXPECT_EQ(Env("ImageDirChecked"), QStringLiteral("False"));
  EXPECT_EQ(Env("ImageDir"), QStringLiteral("/srv/pictures"));
}

TEST_F(TOptionsWindow, ClearingTheClipStripFreesItsSurfaces) {
  ASSERT_NE(Form->FInspector, nullptr);
  // A QPointer turns null when its object is deleted, so the test can see that the surfaces are
  // gone without touching freed memory.
  QPointer<QWidget> a = new QWidget, b = new QWidget;
  Form->FInspector->CopyBoard = {a, b};
  QAction* clear = Form->Action(TCommand::ActEdit_ClearClip);
  // The strip was filled directly and not by a copy command, so the action is enabled by hand.
  clear->setEnabled(true);
  clear->trigger();
  EXPECT_TRUE(Form->FInspector->CopyBoard.empty());
  // No events are processed after the trigger, so the surfaces have to be deleted within the
  // command itself and not later.
  EXPECT_TRUE(a.isNull());
  EXPECT_TRUE(b.isNull());
  EXPECT_FALSE(clear->isEnabled());
}

TEST(HowToTopics, NumbersNameTheirPages) {
  // A topic's page does not always follow from its number: 5 gives how05.htm, but 17, 18 and 19
  // lead to pages of the menu chapters.
  const std::pair<int, const char*> cases[] = {{5, "how/how05.htm"},
                                               {9, "how/how09.htm"},
                                               {14, "how/how14.htm"},
                                               {17, "menu_02_new/new_03.htm"},
                                               {18, "menu_03_04_insert/insert08.htm"},
                                               {19, "menu_02_new/new_04.htm"},
                                               {28, "how/how28.htm"}};
  for (const auto& [n, topic] : cases)
    EXPECT_EQ(HowToTopic(n), QString::fromLatin1(topic)) << n;
}

TEST_F(TOptionsWindow, HowToItemsOpenTheirShippedPagesInTheHelpWindow) {
  QMenu* learn = Form->findChild<QMenu*>(QStringLiteral("mnuHowTo"));
  ASSERT_NE(learn, nullptr);
  int items = 0;
  // The items are recognised by the start of their object name, and each carries its topic number
  // as action data.
  for (QAction* a : Form->findChildren<QAction*>())
    if (a->objectName().startsWith(QLatin1String("mnuHowText"))) {
      ++items;
      a->trigger();
      ASSERT_NE(Form->HelpWindow, nullptr);
      const QUrl page = Form->HelpWindow->findChild<QTextBrowser*>()->source();
      // Only the end of the path is compared, since the folder in front of it is temporary and
      // differs from run to run.
      EXPECT_TRUE(page.toLocalFile().endsWith(HowToTopic(a->data().toInt())))
          << page.toString().toStdString();
      EXPECT_TRUE(QFile::exists(page.toLocalFile())) << "every topic ships a page";
    }
  // Without this count the loop would also pass if no action matched the name.
  EXPECT_EQ(items, 21);
  EXPECT_TRUE(Form->HelpWindow->isVisible());
}

TEST_F(TOptionsWindow, WithoutTheHelpFolderTheHelpCommandsDoNothing) {
  // The folder disappears after the window has been built, so the commands have to notice its
  // absence when they are used.
  QDir(Folder.Path(QStringLiteral("help"))).removeRecursively();
  Form->Action(TCommand::ActHelp_Help)->trigger();
  Form->mnuHowTextClick(5);
  EXPECT_EQ(Form->HelpWindow, nullptr);
}

TEST_F(TOptionsWindow, TheMessageSwitchFlipsAndIsStored) {
  // The starting state is read and not assumed, so the test holds whichever way the switch stands.
  const bool was = Form->mnuShowMsg->isChecked();
  Form->mnuShowMsg->trigger();
  EXPECT_EQ(Form->mnuShowMsg->isChecked(), !was);
  EXPECT_EQ(Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"))->CheckShowMsg, !was);
  EXPECT_EQ(Env("ShowMessage"), was ? QStringLiteral("False") : QStringLiteral("True"));
  // A second flip shows that the switch stores both values, not just the one it first changed to.
  Form->mnuShowMsg->trigger();
  EXPECT_EQ(Env("ShowMessage"), was ? QStringLiteral("True") : QStringLiteral("False"));
}

TEST_F(TOptionsWindow, RemoteSupportSaysSoWhenNothingIsSetUp) {
  TScriptedBoxes boxes;
  Form->Action(TCommand::ActHelp_Helper)->trigger();
  ASSERT_EQ(boxes.Calls.size(), 1u);
  // A configured command starts without a word.
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Remote"), QStringLiteral("Helper"),
                QStringLiteral("true"));
  // The stored value is the command to run. Here it is the program true, which starts and ends at
  // once without doing anything.
  Form->Action(TCommand::ActHelp_Helper)->trigger();
  // Still the one box from the first call, so a successful start adds no message.
  EXPECT_EQ(boxes.Calls.size(), 1u);
  // One that cannot start is reported.
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Remote"), QStringLiteral("Desktop"),
                Folder.Path(QStringLiteral("no-such-program")));
  Form->btnWebClick();
  ASSERT_EQ(boxes.Calls.size(), 2u);
  EXPECT_EQ(boxes.Calls[1].Text, QStringLiteral("AnyDesk를 다운받을 수 없습니다"));
}

TEST_F(TOptionsWindow, UserSamplesTakeTheFirstFreeNumber) {
  const QString folder = Folder.Path(QStringLiteral("sample/사용자"));
  QDir().mkpath(folder);
  // Opening a file for writing creates it, and the temporary object closes it again at once. The
  // gap at 2 tells the first free number from the next one after the last, which would be 5.
  for (int n : {0, 1, 3, 4})
    QFile(QDir(folder).filePath(QStringLiteral("%1.lds").arg(n, 3, 10, QLatin1Char('0'))))
        .open(QIODevice::WriteOnly);
  EXPECT_EQ(NextUserSampleNumber(folder), 2);
  // The copy of the selection is moved under that number.
  QFile copy(Folder.Path(QStringLiteral("sample/sample.lds")));
  ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
  copy.write("sample");
  copy.close();
  // The command waits for a selection, and nothing is selected here: its handler runs.
  Form->ActRegUserExecute();
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("002.lds"))));
  EXPECT_FALSE(QFile::exists(copy.fileName()));
  EXPECT_FALSE(Form->Sampling) << "later copies use the copy buffer again";
  // A thousand samples: the user is told and nothing is written.
  for (int n = 0; n < 1000; ++n)
    QFile(QDir(folder).filePath(QStringLiteral("%1.lds").arg(n, 3, 10, QLatin1Char('0'))))
        .open(QIODevice::WriteOnly);
  EXPECT_EQ(NextUserSampleNumber(folder), -1);
  // Created only now, so it records nothing but the message for the full folder.
  TScriptedBoxes boxes;
  Form->ActRegUserExecute();
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_FALSE(boxes.Calls[0].Text.isEmpty());
}
