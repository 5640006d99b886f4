// The default stock as a person picks it in the new-job dialog and on the options dialog's paper
// tab: the same list, the same preview, the same remembered position, and all of it in sight at
// the faces the options offer.
#include "dialogs/StockPicker.h"
#include "FormCheck.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "dialogs/NewJob.h"
#include "dialogs/OptionsForm.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace form_check;

namespace {

QString Environ(const char* Key) {
  return ReadIniValue("User.ini", "Environ", QString::fromLatin1(Key));
}
void SetEnviron(const char* Key, const QString& Value) {
  WriteIniValue("User.ini", "Environ", QString::fromLatin1(Key), Value);
}
QByteArray UserIni() {
  QFile f(ProgramPath(QStringLiteral("User.ini")));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a person saw of the chosen product.
struct TSeen {
  QString Product, Count;
  QImage Preview;
};

// Clicks a product in the list, then takes the next one with the arrow key.
TSeen ClickAndStepDown(TStockPicker& P, int Row) {
  QListWidget* list = P.LabelListBox;
  list->scrollToItem(list->item(Row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(Row)).center());
  QTest::keyClick(list, Qt::Key_Down);
  return {P.SelectedProduct(), P.LabelNum->text(), P.PreviewImage};
}

void ClickTab(QTabWidget* Tabs, int Index) {
  QTabBar* bar = Tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Index).center());
}

struct TStock : ::testing::Test {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  ~TStock() override { SetModalHook({}); }
};

} // namespace

TEST_F(TStock, BothDialogsListPreviewAndRememberAProductAlike) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    TLookLanguage lang(language);
    SetEnviron("LabelPaper", "0");
    SetEnviron("LabelKind", "0");
    SetEnviron("LabelList", "23");
    SetEnviron("DefaultPaper", "True");

    TSeen job;
    SetModalHook(AnswerInside([&](QDialog& D) {
      auto& f = static_cast<TNewJobForm&>(D);
      job = ClickAndStepDown(*f.Picker, 30);
      QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    }));
    TNewJobForm form;
    ASSERT_EQ(RunNewJobForm(form, QApplication::font(), true, true), mrOk);
    EXPECT_EQ(Environ("LabelList"), "31");
    EXPECT_EQ(form.fLabelSize->fLabelCode, job.Product);

    SetEnviron("LabelList", "23");
    TSeen options;
    SetModalHook(AnswerInside([&](QDialog& D) {
      auto& f = static_cast<TEnvironForm&>(D);
      ClickTab(f.Page, 1);
      options = ClickAndStepDown(*f.Picker, 30);
      QTest::mouseClick(static_cast<QPushButton*>(f.btnOk), Qt::LeftButton);
    }));
    ASSERT_TRUE(ShowEnvironOptions(nullptr));
    EXPECT_EQ(Environ("LabelList"), "31");

    EXPECT_FALSE(job.Product.isEmpty());
    EXPECT_EQ(options.Product, job.Product);
    EXPECT_EQ(options.Count, job.Count);
    ASSERT_FALSE(job.Preview.isNull());
    EXPECT_TRUE(options.Preview == job.Preview)
        << "the options tab draws the sheet as the new-job dialog does";

    // Cancel after browsing leaves the remembered stock alone.
    const QByteArray before = UserIni();
    SetModalHook(AnswerInside([&](QDialog& D) {
      auto& f = static_cast<TEnvironForm&>(D);
      ClickTab(f.Page, 1);
      ClickAndStepDown(*f.Picker, 5);
      QTest::mouseClick(static_cast<QPushButton*>(f.btnCancel), Qt::LeftButton);
    }));
    EXPECT_FALSE(ShowEnvironOptions(nullptr));
    EXPECT_EQ(UserIni(), before);
  }
  EXPECT_TRUE(Boxes.Calls.empty());
}

// The user paper and a category come back as remembered in either dialog, and a position neither
// list has is left unchosen on the options tab but replaced by the first product where a new
// document needs one.
TEST_F(TStock, RememberedPaperCategoryAndPosition) {
  const struct {
    const char *Paper, *Kind, *List;
    int JobRow, OptionsRow, Count;
  } cases[] = {
      {"1", "0", "2", 2, 2, 48},    // the user paper lists every product
      {"0", "6", "1", 1, 1, 2},     // CD/DVD stock only
      {"0", "0", "900", 0, -1, 48}, // beyond the list
      {"7", "x", "3", 3, 3, 48},    // a paper and category the lists do not have
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Paper) + "/" + c.Kind + "/" + c.List);
    SetEnviron("LabelPaper", c.Paper);
    SetEnviron("LabelKind", c.Kind);
    SetEnviron("LabelList", c.List);
    TNewJobForm job;
    RunNewJobForm(job, QApplication::font(), true, false);
    EXPECT_EQ(job.LabelListBox->count(), c.Count);
    EXPECT_EQ(job.LabelListBox->currentRow(), c.JobRow);

    TEnvironForm options;
    options.LoadOptions();
    EXPECT_EQ(options.Picker->LabelListBox->count(), c.Count);
    EXPECT_EQ(options.Picker->LabelListBox->currentRow(), c.OptionsRow);
    EXPECT_EQ(options.Picker->PreviewImage.isNull(), c.OptionsRow < 0);
  }
  EXPECT_TRUE(Boxes.Calls.empty());
}

// At the smallest and the largest face the options offer, in both languages, the whole preview
// panel and every product caption are in sight on either dialog.
TEST_F(TStock, PreviewAndProductsInSightAtEveryFace) {
  auto inSight = [](TStockPicker& P) {
    SettleForm();
    EXPECT_EQ(P.Panel1->visibleRegion().boundingRect(), P.Panel1->rect()) << "the preview panel is cut";
    const QRect image = P.LabelImage->geometry();
    EXPECT_TRUE(P.Panel1->rect().contains(image)) << "the preview runs out of its panel";
    QListWidget* list = P.LabelListBox;
    int widest = 0;
    for (int i = 0; i < list->count(); ++i)
      widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(i)->text()));
    EXPECT_LE(widest + 8, list->viewport()->width()) << "a product caption is cut";
  };
  for (int language : {0, 1})
    for (int points : {9, 13}) {
      SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(points));
      TLookLanguage lang(language);
      QFont face(QString::fromLatin1(UiFontFamily));
      face.setPointSize(points);
      SetEnviron("LabelList", "47");

      TNewJobForm job;
      job.AssignMainFont(face);
      job.LabelSelect(0, 0, 47);
      job.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&job));
      inSight(*job.Picker);
      Snap(&job, QStringLiteral("stock-newjob%1-%2").arg(points).arg(language ? "en" : "ko"));

      TEnvironForm options;
      options.setFont(face);
      options.LoadOptions();
      options.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
      ClickTab(options.Page, 1);
      inSight(*options.Picker);
      EXPECT_LE(options.width(), 1024);
      EXPECT_LE(options.height(), 768 - 40);
      Snap(&options, QStringLiteral("stock-options%1-%2").arg(points).arg(language ? "en" : "ko"));
    }
}
