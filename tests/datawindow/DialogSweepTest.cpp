// Every face of the data window's dialogs shown in both languages: no caption cut short or run
// under its neighbour, no Korean left on the English face but the texts the program keeps Korean.
// Pictures for a person to look at are written when TW_SCREENSHOT_DIR names a folder.
#include "FormCheck.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "datawindow/CharBox.h"
#include "datawindow/FindDialog.h"
#include "datawindow/FindOptDialog.h"
#include "datawindow/FormatCellsDialog.h"
#include "datawindow/SpreadSheet.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace form_check;

namespace {

struct DataWindowDialogs : ::testing::Test {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
};

} // namespace

TEST_F(DataWindowDialogs, FindReplaceAndSelectByCondition) {
  TMergeSource source;
  TSpreadSheet sheets(source);
  LookInBothLanguages(
      "find",
      [&] {
        auto f = std::make_unique<TfrmFind>(sheets);
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        return f;
      },
      [](QWidget& W, int I) {
        if (I == 1) static_cast<TfrmFind&>(W).SetReplaceMode();
        return 2;
      });
  LookInBothLanguages(
      "findopt", [] { return std::make_unique<TfrmFindOpt>(); }, nullptr);
}

TEST_F(DataWindowDialogs, FormatCellsEveryPage) {
  LookInBothLanguages(
      "formatcells", [] { return std::make_unique<TFormatCellsDialog>(TCellStyle(), 0); },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TFormatCellsDialog&>(W).Pages, I); });
}

TEST_F(DataWindowDialogs, CharacterMapEveryTab) {
  LookInBothLanguages(
      "charbox", [] { return std::make_unique<TCharBoxForm>(); },
      [](QWidget& W, int I) {
        auto& f = static_cast<TCharBoxForm&>(W);
        if (I >= 0) f.tabWord->setCurrentIndex(I);
        return f.tabWord->count();
      });
}

// The data window hands the main window's face to its dialogs; at the largest face the options
// offer their captions still fit.
TEST_F(DataWindowDialogs, AtTheLargestDialogFont) {
  TMergeSource source;
  TSpreadSheet sheets(source);
  LookInBothLanguages(
      "find13",
      [&] {
        auto f = std::make_unique<TfrmFind>(sheets);
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->setFont(LargestDialogFont());
        return f;
      },
      [](QWidget& W, int I) {
        if (I == 1) static_cast<TfrmFind&>(W).SetReplaceMode();
        return 2;
      });
  LookInBothLanguages(
      "findopt13",
      [] {
        auto f = std::make_unique<TfrmFindOpt>();
        f->setFont(LargestDialogFont());
        return f;
      },
      nullptr);
  LookInBothLanguages(
      "formatcells13",
      [] {
        auto f = std::make_unique<TFormatCellsDialog>(TCellStyle(), 0);
        f->setFont(LargestDialogFont());
        return f;
      },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TFormatCellsDialog&>(W).Pages, I); });
}
