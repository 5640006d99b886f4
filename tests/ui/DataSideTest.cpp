// The data side of a linked document as a person works it on a real X server: the data tab of the
// ribbon, the link panel's column boxes and the address book opened over linked labels.
#include "CommandWindow.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XServer.h"

#include "datawindow/DataWindow.h"
#include "datawindow/SpreadSheet.h"
#include "dialogs/CreateField.h"
#include "dialogs/DataLinkPanel.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "merge/MergeEngine.h"
#include "surface/PqReportPmm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>

using namespace xinput;

namespace {

QString Plain(QString Text) {
  Text.remove(QLatin1Char('&'));
  return Text.trimmed();
}

struct TDataSide : ::testing::Test {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TMessageBoxHook PreviousBox;
  std::vector<TMessageBoxCall> Boxes;
  // The answer to a question of three buttons (the save question, the address book's).
  int ThreeButtons = IDNO;

  void SetUp() override {
    REQUIRE_X_SERVER();
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    RegisterWindowObjectKinds();
    SetModalHook(AnswerInside([](QDialog& D) { Cancel(D); }));
    // The link's question yes, a save question no, a notice acknowledged.
    PreviousBox = SetMessageBoxHook([this](const TMessageBoxCall& Call) {
      Boxes.push_back(Call);
      const unsigned buttons = Call.Flags & 0xF;
      if (buttons == MB_YESNOCANCEL) return ThreeButtons;
      return buttons == MB_YESNO ? int(IDYES) : int(IDOK);
    });
    Form = std::make_unique<TMainForm>();
    Form->resize(1400, 900);
    Form->show();
    ASSERT_TRUE(WindowActive(Form.get()));
    auto* surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    ASSERT_TRUE(WaitFor([&] { return surface->isVisible(); }));
  }
  void TearDown() override {
    Form.reset();
    SetModalHook([](QDialog&) { return int(mrCancel); });
    if (PreviousBox) SetMessageBoxHook(PreviousBox);
  }
  void Link() {
    Form->FInspector->LoadAndLinkFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
    ASSERT_FALSE(Form->drReport()->SelCol.empty());
    QApplication::processEvents();
  }
  QTabBar* RibbonTabs() const { return Form->findChild<QTabWidget*>(QStringLiteral("pgSelect"))->tabBar(); }
  bool ClickRibbonTab(const QString& Caption) {
    QTabBar* bar = RibbonTabs();
    for (int i = 0; i < bar->count(); ++i)
      if (Plain(bar->tabText(i)) == Caption) return ClickAt(bar, bar->tabRect(i).center());
    ADD_FAILURE() << "no tab " << Caption.toStdString();
    return false;
  }
  // The shown tool button Button clicked through the X server.
  void Click(TCommand Button) {
    Form->ActListUpdate();
    QToolButton* shown = nullptr;
    for (QToolButton* b : Form->findChildren<QToolButton*>(QString::fromLatin1(NameOf(Button))))
      if (b->isVisible()) shown = b;
    ASSERT_NE(shown, nullptr) << "no shown button " << NameOf(Button);
    ASSERT_TRUE(shown->isEnabled()) << NameOf(Button);
    ASSERT_TRUE(ClickAt(shown, shown->rect().center()));
  }
  // An entry of a closed drop-down picked with the mouse: the box clicked open, the entry clicked.
  // The box may refuse the entry and show another: what it shows is the test's to judge.
  void Choose(QComboBox* Box, int Index) {
    ASSERT_TRUE(Box->isVisible());
    PickFrom(Box, Index);
  }
};

} // namespace

// The barcode column offered as the zip column: the boxes would draw bars, never the digits in
// boxes, so the choice is refused with the reason, in the person's language.
TEST_F(TDataSide, TheBarcodeColumnIsNotTakenAsTheZipColumnWithoutSayingWhy) {
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Korean");
    if (english) {
      ASSERT_TRUE(ChooseLanguage(Form.get(), Form->mnuEnglish));
    }
    Link();
    ASSERT_NE(Form->DBPanel, nullptr);
    TDBPanel& panel = *Form->DBPanel;
    ASSERT_TRUE(WaitFor([&] { return panel.isVisible(); }));
    TPqCustomReportPmm& report = *Form->drReport();
    Choose(panel.cbBarCol, 4);
    ASSERT_TRUE(report.Bar);
    const QVariant barColumn = panel.cbBarCol->itemData(4);
    const int zipEntry = panel.cbZipCol->findData(barColumn);
    ASSERT_GT(zipEntry, 0);
    const int zipBefore = report.ZipCol;
    // Bars that cannot carry a record's text (the heading row's) are told in boxes of their own.
    auto told = [&](const QString& Word) {
      return std::count_if(Boxes.begin(), Boxes.end(), [&](const TMessageBoxCall& C) {
        return C.Text.contains(Word) &&
               C.Text.contains(english ? QStringLiteral("zip") : QStringLiteral("우편번호"));
      });
    };
    const QString word = english ? QStringLiteral("barcode") : QStringLiteral("바코드");
    ASSERT_EQ(told(word), 0);
    Choose(panel.cbZipCol, zipEntry);
    ASSERT_EQ(told(word), 1) << "the choice is answered with a message";
    auto said = std::find_if(Boxes.begin(), Boxes.end(), [&](const TMessageBoxCall& C) {
      return C.Text.contains(word) &&
             C.Text.contains(english ? QStringLiteral("zip") : QStringLiteral("우편번호"));
    });
    const QString text = said->Text;
    EXPECT_TRUE(said->Flags & MB_ICONWARNING);
    EXPECT_TRUE(text.contains(english ? QStringLiteral("barcode") : QStringLiteral("바코드")))
        << text.toStdString();
    EXPECT_EQ(english, !text.contains(QStringLiteral("바코드"))) << "in the person's language";
    EXPECT_EQ(report.ZipCol, zipBefore) << "the zip column stays as it was";
    EXPECT_EQ(panel.cbZipCol->currentIndex(),
              panel.cbZipCol->findData(zipBefore - 1) > 0 ? panel.cbZipCol->findData(zipBefore - 1) : 0);
    // Another column is taken as before.
    Choose(panel.cbZipCol, 3);
    EXPECT_EQ(report.ZipCol, panel.cbZipCol->itemData(3).toInt() + 1);
    EXPECT_EQ(told(word), 1);
    Boxes.clear();
  }
}

// The data tab clicked twice, and again after the design tab: each time the data window takes the
// same width and its tick columns stand in the same places on the screen.
TEST_F(TDataSide, TheDataTabClickedAgainLeavesTheDataWindowAsItWas) {
  Form->resize(1366, 740);
  Link();
  TfrxObjectInspector& window = *Form->FInspector;
  QTabBar* tabs = RibbonTabs();
  // The window's width and where column B's tick header stands on the screen.
  auto placed = [&] {
    TSheetTableView* grid = window.cxSpreadBook->ActiveView();
    EXPECT_NE(grid, nullptr);
    if (!grid) return std::make_pair(0, 0);
    QHeaderView* header = grid->horizontalHeader();
    return std::make_pair(window.width(),
                          header->mapToGlobal(QPoint(header->sectionViewportPosition(1), 0)).x());
  };
  std::vector<std::pair<int, int>> seen;
  for (const char* tab : {"자료(엑셀)", "자료(엑셀)", "디자인", "자료(엑셀)", "자료(엑셀)"}) {
    ASSERT_TRUE(ClickRibbonTab(QString::fromUtf8(tab)));
    QApplication::processEvents();
    if (tabs->currentIndex() != 1) continue;
    seen.push_back(placed());
    std::cout << "[ counts ] data tab: window " << seen.back().first << " px wide, column B at x "
              << seen.back().second << "\n";
  }
  ASSERT_EQ(seen.size(), 4u);
  for (const auto& s : seen)
    EXPECT_EQ(s, seen.front());
}

// The address book opened over linked labels: while the person types into it, the labels behind it show what
// they showed before; closed with nothing typed, they still do.
TEST_F(TDataSide, TheLabelsBehindTheAddressBookShowWhatTheyShowed) {
  ASSERT_TRUE(ChooseLanguage(Form.get(), Form->mnuEnglish));
  Link();
  auto* surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  QApplication::processEvents();
  const QImage before = surface->grab().toImage();
  QImage behind;
  bool opened = false;
  SetModalHook(AnswerInside([&](QDialog& D) {
    if (qobject_cast<TfrmCreateField*>(&D)) {
      opened = true;
      QApplication::processEvents();
      behind = surface->grab().toImage();
    }
    Cancel(D);
  }));
  ThreeButtons = IDYES; // the address book, not a sender's address
  Click(TCommand::btnZipcode);
  ASSERT_TRUE(WaitFor([&] { return opened; }));
  QApplication::processEvents();
  const QImage after = surface->grab().toImage();
  if (qEnvironmentVariableIsSet("DUMPIMG")) {
    before.save("/tmp/data_ab_before.png");
    behind.save("/tmp/data_ab_behind.png");
    after.save("/tmp/data_ab_after.png");
  }
  EXPECT_TRUE(behind == before) << "the labels behind the address book changed";
  EXPECT_TRUE(after == before) << "the labels changed with nothing typed";
}
