// The main window: its commands with their names, categories, shortcuts and captions in both
// languages, the undo and redo commands driven by their keys, and the caption's modified mark.
#include "mainwindow/MainForm.h"
#include "TestSupport.h"
#include "base/Localization.h"
#include "document/Document.h"
#include "document/pages/Page.h"
#include "mainwindow/Icons.h"
#include "platform/Application.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <set>

namespace {
struct TLanguage {
  explicit TLanguage(int Tag) : FWas(Application.Tag) { Application.Tag = Tag; }
  ~TLanguage() { Application.Tag = FWas; }
  int FWas;
};
} // namespace

TEST(MainForm, EveryCommandHasItsNameCategoryAndBothCaptions) {
  TTempProgramFolder folder;
  TMainForm form;
  ASSERT_EQ(MainActions().size(), 211u);
  std::set<QString> names;
  std::map<QString, QString> korean;
  for (const TMainAction& a : MainActions()) {
    const QString name = QString::fromLatin1(a.Name);
    EXPECT_TRUE(names.insert(name).second) << a.Name;
    QAction* action = form.CommandNamed(name);
    ASSERT_NE(action, nullptr) << a.Name;
    EXPECT_EQ(action->objectName(), name);
    EXPECT_FALSE(action->property("Category").toString().isEmpty());
    EXPECT_FALSE(action->text().isEmpty()) << a.Name;
    korean[name] = action->text();
  }
  {
    TLanguage english(1);
    form.Localize();
    for (const auto& [name, text] : korean) {
      const QString english = form.CommandNamed(name)->text();
      EXPECT_FALSE(english.isEmpty()) << name.toStdString();
      // Every English caption is plain Latin text.
      for (QChar c : english)
        EXPECT_LT(c.unicode(), 0x1100) << name.toStdString();
    }
    EXPECT_EQ(form.Action(TCommand::ActFile_New)->text(), "&New");
    EXPECT_EQ(form.findChild<QToolButton*>("btnOn")->text(), "Repeat");
  }
  form.Localize();
  EXPECT_EQ(form.Action(TCommand::ActFile_New)->text(), "새로 만들기(&N)");
  EXPECT_EQ(form.Action(TCommand::ActEdit_Undo)->property("Category").toString(), "편집(&E)");
  EXPECT_EQ(form.findChild<QTabWidget*>("pgSelect")->tabText(0), "디자인");
}

TEST(MainForm, ShortcutsAreTheCommandsOwn) {
  TTempProgramFolder folder;
  TMainForm form;
  const std::pair<const char*, const char*> keys[] = {
      {"ActFile_New", "Ctrl+N"},       {"ActFile_Open", "Ctrl+O"},       {"ActFile_Save", "Ctrl+S"},
      {"ActFile_Print", "Ctrl+P"},     {"ActFile_Exit", "Ctrl+F4"},      {"ActEdit_Undo", "Ctrl+Z"},
      {"ActEdit_Redo", "Ctrl+Alt+Z"},  {"ActEdit_Cut", "Ctrl+X"},        {"ActEdit_Copy", "Ctrl+C"},
      {"ActEdit_Paste", "Ctrl+V"},     {"ActEdit_Find", "Ctrl+F"},       {"ActEdit_FindNext", "F3"},
      {"ActEdit_Replace", "Ctrl+R"},   {"ActTool_None", "Ctrl+F1"},      {"ActTool_Hand", "F2"},
      {"ActInsert_Label", "Ctrl+F2"},  {"ActInsert_RTF", "Ctrl+F3"},     {"ActInsert_Image", "Ctrl+F5"},
      {"ActInsert_Serial", "Ctrl+F6"}, {"ActInsert_Zipcode", "Ctrl+F7"}, {"ActInsert_Barcode", "Ctrl+F8"},
      {"ActTool_DrawLine", "Ctrl+F9"}, {"ActTool_Erasure", "Ctrl+F10"},  {"ActWizard", "Ctrl+W"},
  };
  std::set<QString> withKeys;
  for (const auto& [name, key] : keys) {
    EXPECT_EQ(form.CommandNamed(name)->shortcut(), QKeySequence(key)) << name;
    withKeys.insert(name);
  }
  // No two commands share a key: Ctrl+F is Find's alone.
  EXPECT_TRUE(form.Action(TCommand::ActIns_File)->shortcut().isEmpty());
  for (const TMainAction& a : MainActions())
    if (!withKeys.count(a.Name)) {
      EXPECT_TRUE(form.CommandNamed(a.Name)->shortcut().isEmpty()) << a.Name;
    }
}

TEST(MainForm, UndoAndRedoKeysWalkTheStoreAndTheCaptionShowsChanges) {
  TTempProgramFolder folder;
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TPqCustomReportPmm* report = form.drReport();
  // The window's visible document is the one its label job shows.
  ASSERT_EQ(report->ShownDocument(), report);
  // The page record needs the stock's info lines.
  form.lstLabelInfo().SetText(
      QStringLiteral("3100-3105(21칸)\n8.2677\n11.6929\n7\n3\n0.1574\n0.5118\n2.5984\n1."
                     "5118\n0\n0\n주소라벨\nstRoundRect\n0.0787\n16777215\nTrue"));
  // The window starts with an empty document of one page and nothing to save.
  ASSERT_EQ(report->GetPages()->Count(), 1);
  TPqPage* page = report->GetPages()->GetPage(0);
  EXPECT_EQ(page->GetName(), QStringLiteral("1번"));
  EXPECT_FALSE(form.isWindowModified());
  EXPECT_FALSE(form.Action(TCommand::ActEdit_Undo)->isEnabled());
  page->SetName(QStringLiteral("2번"));
  EXPECT_TRUE(form.isWindowModified());
  form.ActListUpdate();
  ASSERT_TRUE(form.Action(TCommand::ActEdit_Undo)->isEnabled());
  auto* btnUndo = form.findChild<QToolButton*>("btnUndo");
  ASSERT_NE(btnUndo, nullptr);
  EXPECT_TRUE(btnUndo->isEnabled());
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(page->GetName(), QStringLiteral("1번"));
  EXPECT_FALSE(form.Action(TCommand::ActEdit_Undo)->isEnabled());
  EXPECT_TRUE(form.Action(TCommand::ActEdit_Redo)->isEnabled());
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(page->GetName(), QStringLiteral("2번"));
  report->Store->SetModified(false);
  EXPECT_FALSE(form.isWindowModified());
  EXPECT_TRUE(form.windowTitle().contains("TAGWELLer"));
}

TEST(MainForm, CommandsAndButtonsHavePictures) {
  TTempProgramFolder folder;
  TMainForm form;
  for (const char* name : {"ActFile_New", "ActFile_Open", "ActFile_Save", "ActFile_Print", "ActEdit_Undo",
                           "ActEdit_Redo", "ActEdit_Cut", "ActEdit_Copy", "ActEdit_Paste", "ActView_ZoomIn",
                           "ActInsert_Barcode", "ActInsert_Zipcode", "ActEdit_BringToFront"})
    EXPECT_FALSE(form.CommandNamed(name)->icon().pixmap(16, 16).isNull()) << name;
  // Our own glyphs all draw: a damaged file would show as an empty button.
  for (const QFileInfo& f : QDir(folder.Path("ico/svg")).entryInfoList({"*.svg"})) {
    const QImage img = ButtonImage(f.baseName()).pixmap(32, 32).toImage();
    ASSERT_FALSE(img.isNull()) << f.fileName().toStdString();
    bool ink = false;
    for (int y = 0; y < img.height() && !ink; ++y)
      for (int x = 0; x < img.width() && !ink; ++x)
        ink = qAlpha(img.pixel(x, y)) > 0;
    EXPECT_TRUE(ink) << f.fileName().toStdString();
  }
  EXPECT_TRUE(ButtonImage("btnNoSuchButton").isNull());
  EXPECT_TRUE(MainImage(9999).isNull());
}

// The standard commands show our own pictures whatever the desktop theme, each meaning its command.
TEST(MainForm, StandardCommandsShowOurOwnPictures) {
  TTempProgramFolder folder;
  TMainForm form;
  for (const char* name :
       {"ActFile_New", "ActFile_Open", "ActFile_Save", "ActFile_SaveAs", "ActFile_Print", "ActFile_Preview",
        "ActEdit_Cut", "ActEdit_Copy", "ActEdit_Paste", "ActEdit_Undo", "ActEdit_Redo", "ActEdit_Delete",
        "ActView_ZoomIn", "ActView_ZoomOut", "ActView_BPage", "ActView_NPage", "ActEdit_Find",
        "ActEdit_Replace", "ActFile_Exit"}) {
    const QImage own = QIcon(folder.Path(QStringLiteral("ico/svg/%1.svg").arg(QLatin1String(name))))
                           .pixmap(32, 32)
                           .toImage();
    ASSERT_FALSE(own.isNull()) << name;
    EXPECT_EQ(form.CommandNamed(QLatin1String(name))->icon().pixmap(32, 32).toImage(), own) << name;
  }
  // The format buttons of the tool bars, each with the picture of what it does.
  for (auto [button, glyph] : {std::pair{"btnBold", "txtBold"},
                               {"btnItalic", "txtItalic"},
                               {"btnUnderline", "txtUnderline"},
                               {"btnShapeText", "modeShape"}}) {
    auto* b = form.findChild<QToolButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    EXPECT_EQ(b->icon().pixmap(32, 32).toImage(),
              QIcon(folder.Path(QStringLiteral("ico/svg/%1.svg").arg(QLatin1String(glyph))))
                  .pixmap(32, 32)
                  .toImage())
        << button;
  }
}

TEST(MainForm, TheModelSwitchesTheWindowsCommandsAndButtons) {
  TTempProgramFolder folder;
  TMainForm form;
  // The link the window's visible document reports to.
  auto MainFormLink = [&form]() -> TMainFormLink& { return form.drReport()->FormLink(); };
  TMainFormLink& link = MainFormLink();
  ASSERT_EQ(&link, static_cast<TMainFormLink*>(&form));
  // The background picture's commands and the link settings follow the command table: with no
  // picture there is none to delete, and with nothing linked the link settings stay off.
  link.SetEnabled(TMainControl::pmDelBackImage, true);
  EXPECT_FALSE(form.Action(TCommand::pmDelBackImage)->isEnabled());
  link.SetEnabled(TMainControl::pmBackImage, false);
  EXPECT_TRUE(form.Action(TCommand::ActPage_BackImage)->isEnabled());
  link.SetEnabled(TMainControl::btnDBProp, true);
  EXPECT_FALSE(form.findChild<QToolButton*>("btnDBProp")->isEnabled());
  link.SetChecked(TMainControl::mnuLandscape, true);
  EXPECT_TRUE(form.Action(TCommand::ActPage_Landscape)->isChecked());
  EXPECT_TRUE(link.GetChecked(TMainControl::mnuLandscape));
  link.SetStatusText(0, QStringLiteral("3100-3105(21칸)"));
  EXPECT_EQ(link.GetStatusText(0), QStringLiteral("3100-3105(21칸)"));
}

// The window finds each named button once: a button renamed, replaced or gone since must not keep
// taking the states meant for the button that bears the name now.
TEST(MainForm, TheModelReachesTheButtonThatBearsTheNameNow) {
  TTempProgramFolder folder;
  TMainForm form;
  auto* first = form.findChild<QToolButton*>("btnPortrait");
  ASSERT_TRUE(first);
  form.SetChecked(TMainControl::btnPortrait, true);
  EXPECT_TRUE(first->isChecked());

  first->setChecked(false);
  first->setObjectName("btnPortraitBefore");
  auto* second = new QToolButton(first->parentWidget());
  second->setObjectName("btnPortrait");
  form.SetChecked(TMainControl::btnPortrait, true);
  EXPECT_TRUE(second->isChecked());
  EXPECT_FALSE(first->isChecked());

  delete second;
  form.SetChecked(TMainControl::btnPortrait, false);
  form.SetEnabled(TMainControl::btnPortrait, false);
  first->setObjectName("btnPortrait");
  form.SetChecked(TMainControl::btnPortrait, true);
  EXPECT_TRUE(first->isChecked());
}

// Every name of the window's list names a control the window holds once it is up: a name whose
// control went would switch nothing, and no compiler would tell.
TEST(MainForm, EveryNameOfTheCommandListNamesAControlOfTheWindow) {
  TTempProgramFolder folder;
  TMainForm form;
  form.show();
  // Names of the window's own dialogs, pictures borrowed by other commands, the stem of the help
  // items' names, and states the selection keeps for controls this window does without.
  const std::set<QString> elsewhere = {
      "btnOK",        "btnCancel",    "btnAddGrid",     "btnCharMap",    "btnHideLine",
      "btnShowLine",  "btnEditImg",   "mnuEditImage",   "mnuHowText",    "btnClip",
      "btnSample",    "btnLayText",   "pnlAlign",       "mnuCharBox",    "mnuAlignText",
      "btnLeft",      "btnCenter",    "btnRight",       "btnTop",        "btnMiddle",
      "btnBottom",    "ActClear",     "ActFront",       "ActSerial",     "pmBack",
      "pmClear",      "D1",           "mnuInsCompo",    "mnuAlignPic",   "btnAngle",
      "mnuMergeCell", "mnuSplitCell", "mnuCellEHeight", "mnuCellEWidth", "mnuGridFrame",
      "ActZipcode",   "MenuG3",       "MenuG4",         "MenuG31",       "MenuG32"};
  for (int i = 0; i < CommandCount; ++i) {
    const QString name = QString::fromLatin1(NameOf(static_cast<TCommand>(i)));
    EXPECT_NE(form.findChildren<QObject*>(name).isEmpty(), !elsewhere.count(name)) << name.toStdString();
  }
}
