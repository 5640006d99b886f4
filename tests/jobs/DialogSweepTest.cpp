// Every page of the jobs dialogs shown in both languages: no caption cut short or run under its
// neighbour, no Korean left on the English face but the texts the program keeps Korean. Pictures
// for a person to look at are written when TW_SCREENSHOT_DIR names a folder.
#include "FormCheck.h"
#include "TestSupport.h"
#include "jobs/NewJob.h"
#include "jobs/OptionsForm.h"
#include "jobs/SerialSetup.h"
#include "jobs/ZipBoxForm.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace form_check;

namespace {

struct JobsDialogs : ::testing::Test {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
};

} // namespace

// The looks themselves must see a fault where there is one, or every form would pass.
TEST(FormCheck, FindsACutCaptionATextUnderItsNeighbourAndKoreanOnTheEnglishFace) {
  QDialog form;
  form.resize(300, 100);
  auto* cut = new QLabel(QStringLiteral("A caption much wider than its box"), &form);
  cut->setObjectName(QStringLiteral("lblCut"));
  cut->setGeometry(4, 4, 40, 20);
  auto* tick = new QCheckBox(QStringLiteral("Tick running under"), &form);
  tick->setObjectName(QStringLiteral("chkUnder"));
  tick->setGeometry(4, 40, 200, 20);
  (new QLineEdit(&form))->setGeometry(80, 40, 100, 20);
  auto* fits = new QLabel(QStringLiteral("주소"), &form);
  fits->setObjectName(QStringLiteral("lblAddress"));
  fits->setGeometry(4, 70, 100, 20);
  form.show();
  const QStringList clipped = ClippedTexts(&form);
  ASSERT_EQ(clipped.size(), 2) << clipped.join('\n').toStdString();
  EXPECT_TRUE(clipped[0].startsWith("lblCut") || clipped[1].startsWith("lblCut"));
  EXPECT_TRUE(clipped.join(' ').contains("chkUnder: \"Tick running under\" runs under QLineEdit"));
  EXPECT_EQ(HangulTexts(&form), QStringList{QStringLiteral("lblAddress: 주소")});
  EXPECT_TRUE(HangulTexts(&form, {QStringLiteral("주소")}).isEmpty());
}

TEST_F(JobsDialogs, Options) {
  LookInBothLanguages(
      "options",
      [] {
        auto f = std::make_unique<TEnvironForm>();
        f->LoadOptions();
        return f;
      },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TEnvironForm&>(W).Page, I); });
}

TEST_F(JobsDialogs, SerialSetup) {
  LookInBothLanguages(
      "serial",
      [] {
        auto f = std::make_unique<TfrmSerialSetup>();
        f->LoadParam();
        return f;
      },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TfrmSerialSetup&>(W).pgSerial, I); });
}

TEST_F(JobsDialogs, ZipBox) {
  LookInBothLanguages(
      "zipbox", [] { return std::make_unique<TZipBox>(); }, nullptr);
}

TEST_F(JobsDialogs, NewJob) {
  LookInBothLanguages(
      "newjob",
      [] {
        auto f = std::make_unique<TNewJobForm>();
        f->AssignMainFont(QFont(QStringLiteral("맑은 고딕"), 9));
        return f;
      },
      nullptr);
}

// The options dialog offers dialog faces up to 13 points; the dialogs that take it still fit.
TEST_F(JobsDialogs, AtTheLargestDialogFont) {
  LookInBothLanguages(
      "options13",
      [] {
        auto f = std::make_unique<TEnvironForm>();
        f->setFont(LargestDialogFont());
        f->LoadOptions();
        return f;
      },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TEnvironForm&>(W).Page, I); });
  LookInBothLanguages(
      "serial13",
      [] {
        auto f = std::make_unique<TfrmSerialSetup>();
        f->setFont(LargestDialogFont());
        f->LoadParam();
        return f;
      },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TfrmSerialSetup&>(W).pgSerial, I); });
  LookInBothLanguages(
      "newjob13",
      [] {
        auto f = std::make_unique<TNewJobForm>();
        f->AssignMainFont(LargestDialogFont());
        return f;
      },
      nullptr);
}
