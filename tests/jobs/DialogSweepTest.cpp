// Every page of the jobs dialogs shown in both languages: no caption cut short or run under its
// neighbour, no Korean left on the English face but the texts the program keeps Korean. Pictures
// for a person to look at are written when TW_SCREENSHOT_DIR names a folder.
#include "FormCheck.h"
#include "TestSupport.h"
#include "jobs/NewJob.h"
#include "jobs/OptionsForm.h"
#include "jobs/SerialSetup.h"
#include "jobs/ZipBoxForm.h"
#include "platform/Application.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct TSweep : ::testing::Test {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  QFont SavedFont = QApplication::font();
  TSweep() { InstallUiFont(); }
  ~TSweep() override {
    Application.SetLanguage(0);
    QApplication::setFont(SavedFont);
  }

  // Shows the form in each language, lets Pages turn it to each of its faces, and looks at each.
  void Look(const QString& Name, const std::function<std::unique_ptr<QWidget>()>& Make,
            const std::function<int(QWidget&, int)>& Pages, const QStringList& KoreanInEnglish = {}) {
    for (int lang : {0, 1}) {
      Application.SetLanguage(lang);
      std::unique_ptr<QWidget> form = Make();
      form->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
      const int faces = Pages ? Pages(*form, -1) : 1;
      for (int i = 0; i < faces; ++i) {
        if (Pages) Pages(*form, i);
        QTest::qWait(20);
        const QString shot = QStringLiteral("%1%2-%3")
                                 .arg(Name)
                                 .arg(faces > 1 ? QString::number(i) : QString())
                                 .arg(lang ? "en" : "ko");
        SCOPED_TRACE(shot.toStdString());
        const QStringList clipped = form_check::ClippedTexts(form.get());
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
        if (lang == 1) {
          const QStringList korean = form_check::HangulTexts(form.get(), KoreanInEnglish);
          EXPECT_TRUE(korean.isEmpty()) << korean.join('\n').toStdString();
        }
        form_check::Snap(form.get(), shot);
      }
    }
  }
};

// Turns a tab widget to page Index; with -1 answers how many pages it has.
int TurnTabs(QTabWidget* Tabs, int Index) {
  if (Index >= 0) Tabs->setCurrentIndex(Index);
  return Tabs->count();
}

} // namespace

TEST_F(TSweep, Options) {
  Look(
      "options",
      [] {
        auto f = std::make_unique<TEnvironForm>();
        f->LoadOptions();
        return f;
      },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TEnvironForm&>(W).Page, I); },
      // The picture-loading captions exist in Korean only.
      {QStringLiteral("원본크기로"), QStringLiteral("배로 이미지"), QStringLiteral("라벨에 맞추기"),
       QStringLiteral("라벨 크기로"), QStringLiteral("같은 비율로")});
}

TEST_F(TSweep, SerialSetup) {
  Look(
      "serial",
      [] {
        auto f = std::make_unique<TfrmSerialSetup>();
        f->LoadParam();
        return f;
      },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TfrmSerialSetup&>(W).pgSerial, I); },
      {QStringLiteral("연속문자열 등록정보")}); // the caption has no English text
}

TEST_F(TSweep, ZipBox) {
  Look(
      "zipbox", [] { return std::make_unique<TZipBox>(); }, nullptr);
}

TEST_F(TSweep, NewJob) {
  Look("newjob",
       [] {
         auto f = std::make_unique<TNewJobForm>();
         f->AssignMainFont(QFont(QStringLiteral("맑은 고딕"), 9));
         return f;
       },
       nullptr, {QStringLiteral("칸)")});
}
