// The options dialog: what it shows from User.ini, what Apply writes back and what Cancel leaves.
#include "dialogs/OptionsForm.h"
#include "LanguageScope.h"
#include "TestSupport.h"
#include "base/Localization.h"
#include "base/PqIni.h"
#include "document/Render.h"
#include "platform/Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString Env(const char* Key) {
  return ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QString::fromLatin1(Key));
}
void SetEnv(const char* Key, const QString& Value) {
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QString::fromLatin1(Key), Value);
}
// Raw bytes, so a comparison also notices changed order or spacing. A file that cannot be opened
// reads as empty, so a missing file and an empty one look the same.
QByteArray UserIni() {
  QFile f(ProgramPath(QStringLiteral("User.ini")));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own program folder, hence its own User.ini. Tests seed keys, play a script
// inside the dialog through Run, then read the keys back.
struct TOptions : ::testing::Test {
  TTempProgramFolder Folder;
  ~TOptions() override {
    // Replaces the last script, which would otherwise stay installed after the test and be played
    // on a dialog of another type. A later dialog is simply cancelled.
    SetModalHook([](QDialog&) { return int(mrCancel); });
  }
  // The script is copied into the hook, which stays set until the next Run or the destructor. It
  // has to close the dialog itself with OK, Cancel or reject, and its cast holds only for the
  // options dialog.
  void Run(std::function<void(TEnvironForm&)> Script) {
    SetModalHook(AnswerInside([Script](QDialog& D) { Script(static_cast<TEnvironForm&>(D)); }));
    ShowEnvironOptions(nullptr);
  }
};

} // namespace

TEST_F(TOptions, ApplyWritesExactlyTheChangedKeys) {
  SetEnv("AutoSaveTime", "10");
  SetEnv("UndoRedo", "False");
  SetEnv("ImageTimes", "1");
  SetEnv("SystemFN", QStringLiteral("맑은 고딕"));
  // Taken after the seeding, so that the differences found later come from the dialog alone.
  const QByteArray before = UserIni();
  Run([](TEnvironForm& f) {
    auto* time = static_cast<QSpinBox*>(f.Control(QStringLiteral("AutoSaveTime")));
    time->setFocus();
    // Without selecting the old 10 first, the typed digits would be added to it instead of
    // replacing it.
    time->selectAll();
    QTest::keyClicks(time, QStringLiteral("25"));
    // The page must be in front before its control can take the focus; the same goes for the other
    // tabs.
    f.Page->setCurrentIndex(4);
    auto* undo = static_cast<QCheckBox*>(f.Control(QStringLiteral("UndoRedo")));
    undo->setFocus();
    // Space toggles the box, so the seeded False becomes True.
    QTest::keyClick(undo, Qt::Key_Space);
    f.Page->setCurrentIndex(2);
    static_cast<QDoubleSpinBox*>(f.Control(QStringLiteral("ImageTimes")))->setValue(1.5);
    QTest::mouseClick(static_cast<QPushButton*>(f.btnOk), Qt::LeftButton);
  });
  EXPECT_EQ(Env("AutoSaveTime"), QStringLiteral("25"));
  EXPECT_EQ(Env("UndoRedo"), QStringLiteral("True"));
  EXPECT_EQ(Env("ImageTimes"), QStringLiteral("1.5"));
  // Read independently: only those three lines differ.
  const QString script = QStringLiteral("import configparser,sys\n"
                                        "a=configparser.RawConfigParser();a.optionxform=str;a.read_string("
                                        "open(sys.argv[1],encoding='utf-8').read())\n"
                                        "b=configparser.RawConfigParser();b.optionxform=str;b.read_string("
                                        "open(sys.argv[2],encoding='utf-8').read())\n"
                                        "print(sorted(k for k in set(a['Environ'])|set(b['Environ']) if "
                                        "a['Environ'].get(k)!=b['Environ'].get(k)))\n");
  // The script needs both states as files, so the earlier bytes are written out beside the current
  // User.ini. It keeps the case of the keys and compares over the union of both sets, so a key
  // added or dropped counts as a difference too.
  QTemporaryDir dir;
  QFile old(dir.filePath("old.ini"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(before);
  old.close();
  // Without Python this check is left out and the three value checks above stand alone.
  if (HaveProgram("python3")) {
    const QString out =
        RunTool("python3", {"-c", script, dir.filePath("old.ini"), ProgramPath(QStringLiteral("User.ini"))});
    EXPECT_EQ(out.trimmed().toStdString(), "['AutoSaveTime', 'ImageTimes', 'UndoRedo']");
  }
}

// The paints keep the drawing switches they read; the next paint after OK uses the new ones.
TEST_F(TOptions, TheNextPaintUsesTheSwitchesJustApplied) {
  SetEnv("Numbering", "False");
  // Reads once before the dialog opens, so that a value kept from this read would still be False
  // at the end and fail the test.
  ASSERT_FALSE(TRenderContext::TSettings::Read().Numbering);
  Run([](TEnvironForm& f) {
    f.Page->setCurrentIndex(4);
    auto* numbers = static_cast<QCheckBox*>(f.Control(QStringLiteral("Numbering")));
    numbers->setFocus();
    QTest::keyClick(numbers, Qt::Key_Space);
    QTest::mouseClick(static_cast<QPushButton*>(f.btnOk), Qt::LeftButton);
  });
  EXPECT_TRUE(TRenderContext::TSettings::Read().Numbering);
}

TEST_F(TOptions, CancelAndARefusedFontSizeLeaveUserIniUntouched) {
  const QByteArray before = UserIni();
  std::vector<QString> messages;
  SetMessageBoxHook([&](const TMessageBoxCall& C) {
    messages.push_back(C.Text);
    // The hook answers the box at once; a real one would wait for a person.
    return IDOK;
  });
  Run([](TEnvironForm& f) {
    QTest::mouseClick(static_cast<QCheckBox*>(f.Control(QStringLiteral("AutoSave"))), Qt::LeftButton);
    f.cbFS->setCurrentText(QStringLiteral("9.5"));
    QTest::mouseClick(static_cast<QPushButton*>(f.btnOk), Qt::LeftButton);
    // The refusal must leave the dialog open, which is what lets the script go on to press Cancel.
    EXPECT_TRUE(f.isVisible()) << "a size that is not whole is refused";
    QTest::mouseClick(static_cast<QPushButton*>(f.btnCancel), Qt::LeftButton);
  });
  // The hook refers to the local messages vector, so it has to be removed before the test returns.
  SetMessageBoxHook({});
  // One message for the refused size, and none from Cancel.
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(UserIni(), before);
}

TEST_F(TOptions, MissingOrDamagedKeysShowTheirDefaults) {
  // Different kinds of damage: words where a number belongs, empty values, and a number far beyond
  // the list. Each control must fall back by itself without disturbing the others.
  SetEnv("AutoSaveTime", "ten");
  SetEnv("RecentNum", "");
  SetEnv("SystemFN", "");
  SetEnv("SystemFS", "big");
  SetEnv("LabelList", "99999");
  SetEnv("Quality", "x");
  Run([](TEnvironForm& f) {
    EXPECT_EQ(static_cast<QSpinBox*>(f.Control(QStringLiteral("AutoSaveTime")))->value(), 10);
    EXPECT_EQ(static_cast<QSpinBox*>(f.Control(QStringLiteral("RecentNum")))->value(), 10);
    EXPECT_EQ(f.cbFS->currentText(), QStringLiteral("9"));
    EXPECT_EQ(static_cast<QComboBox*>(f.Control(QStringLiteral("Quality")))->currentIndex(), 2);
    EXPECT_EQ(f.Picker->LabelListBox->currentRow(), -1) << "a position beyond the list chooses nothing";
    QTest::mouseClick(static_cast<QPushButton*>(f.btnOk), Qt::LeftButton);
  });
  EXPECT_EQ(Env("SystemFN"), QStringLiteral("맑은 고딕")) << "an empty face is written back as the default";
  // The unreadable size is replaced in the file as well, not just on screen, once OK is pressed.
  EXPECT_EQ(Env("SystemFS"), QStringLiteral("9"));
}

TEST_F(TOptions, TheDefaultStockTabShowsAndStoresPaperCategoryAndProduct) {
  SetEnv("LabelPaper", "0");
  SetEnv("LabelKind", "0");
  SetEnv("LabelList", "3");
  const QByteArray before = UserIni();
  Run([](TEnvironForm& f) {
    EXPECT_EQ(f.Picker->lstPaper->currentRow(), 0);
    EXPECT_EQ(f.Picker->LabelKindBox->currentRow(), 0);
    ASSERT_GT(f.Picker->LabelListBox->count(), 15);
    EXPECT_EQ(f.Picker->LabelListBox->currentRow(), 3);
    EXPECT_FALSE(f.Picker->PreviewImage.isNull()) << "the remembered product is previewed";
    // The count shown must agree with the geometry loaded for the product, rows times columns, so
    // a stale number would fail.
    EXPECT_EQ(f.Picker->LabelNum->text().toInt(),
              int(f.Picker->fLabelSize->fRows) * f.Picker->fLabelSize->fColumns);
    // Going back to the first category of A4 preselects its fifteenth product.
    f.Picker->LabelKindBox->setCurrentRow(0);
    // Row 0 is already current, so setting it again changes nothing. Clearing the remembered index
    // makes the handler treat this as a new category, and it is then called directly.
    f.Picker->KindOldIndex = -1;
    f.Picker->LabelKindBoxClick();
    // Zero-based, so 14 is the fifteenth product; the check for more than 15 products above makes
    // sure that the row exists.
    EXPECT_EQ(f.Picker->LabelListBox->currentRow(), 14);
    // Moves off both the stored 3 and the preselected 14, so the 5 found afterwards can only come
    // from this choice.
    f.Picker->LabelListBox->setCurrentRow(5);
    QTest::mouseClick(static_cast<QPushButton*>(f.btnOk), Qt::LeftButton);
  });
  EXPECT_EQ(Env("LabelList"), QStringLiteral("5"));
  EXPECT_EQ(Env("LabelPaper"), QStringLiteral("0"));
  EXPECT_EQ(Env("LabelKind"), QStringLiteral("0"));

  // The user paper has its single category; a product position beyond the list shows nothing
  // and is kept as it was.
  SetEnv("LabelPaper", "1");
  SetEnv("LabelList", "9999");
  Run([](TEnvironForm& f) {
    EXPECT_EQ(f.Picker->lstPaper->currentRow(), 1);
    EXPECT_EQ(f.Picker->LabelKindBox->count(), 1);
    EXPECT_EQ(f.Picker->LabelListBox->currentRow(), -1);
    EXPECT_TRUE(f.Picker->PreviewImage.isNull());
    QTest::mouseClick(static_cast<QPushButton*>(f.btnOk), Qt::LeftButton);
  });
  EXPECT_EQ(Env("LabelPaper"), QStringLiteral("1"));
  // With no row selected, OK must not store -1 or the first row over the remembered position.
  EXPECT_EQ(Env("LabelList"), QStringLiteral("9999"));
  (void)before;
}

TEST_F(TOptions, TextsComeFromTheTextTableInEitherLanguage) {
  for (int tag : {0, 1}) {
    TLanguage language(tag);
    // The language scope stands around the whole run, because the dialog is built and filled
    // inside it. The tag is captured by value for the stored script.
    Run([tag](TEnvironForm& f) {
      const bool en = tag == 1;
      EXPECT_EQ(f.windowTitle(), en ? QStringLiteral("Options") : QStringLiteral("환경설정"));
      EXPECT_EQ(f.Page->tabText(4), en ? QStringLiteral("Other") : QStringLiteral("기타"));
      EXPECT_EQ(static_cast<QPushButton*>(f.btnOk)->text(),
                en ? QStringLiteral("&Apply") : QStringLiteral("적용(&A)"));
      // Found by object name, so renaming the label in the form breaks this line with a null
      // pointer, not a failed comparison.
      EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lblRecentNum"))->text(),
                en ? QStringLiteral("Number of recent files") : QStringLiteral("최근파일수"));
      auto* keep = static_cast<QComboBox*>(f.Control(QStringLiteral("AutoSaveOpt")));
      EXPECT_EQ(keep->itemText(1),
                en ? QStringLiteral("Keep them all") : QStringLiteral("모든 자동저장 파일 보관"));
      // The picture-size choices speak the user's language too.
      EXPECT_EQ(f.findChild<QAbstractButton*>(QStringLiteral("cbOriSize"))->text(),
                en ? QStringLiteral("Load at original size") : QStringLiteral("원본크기로 불러오기"));
      EXPECT_EQ(f.findChild<QAbstractButton*>(QStringLiteral("rdRatio"))->text(),
                en ? QStringLiteral("Keep proportions") : QStringLiteral("같은 비율로"));
      // Every visible text was filled.
      for (QAbstractButton* b : f.findChildren<QAbstractButton*>()) {
        // isVisibleTo asks whether a button would show along with the form, so those hidden on
        // their own account are passed over. The tab bar's scroll buttons carry arrows and no
        // text, hence the second condition.
        if (b->isVisibleTo(&f) && !qobject_cast<QTabBar*>(b->parentWidget())) {
          EXPECT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
        }
      }
      // Closes the dialog without applying, so the second language starts from the same settings.
      f.reject();
    });
  }
}
