// Every face of the table dialogs looked at as the program shows them, in both languages: no caption
// cut short or run under its neighbour, no Korean on the English face. Pictures are written when
// TW_SCREENSHOT_DIR names a folder.
#include "FormCheck.h"
#include "TableFixtures.h"
#include "base/Localization.h"
#include "base/WizardButtons.h"
#include "tables/ApplyTextImage.h"
#include "tables/CellSetup.h"
#include "tables/DataTableWizard.h"
#include "tables/MakeTableDialog.h"
#include "tables/MemoEdit.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace form_check;

TEST(TableDialogs, CellSetupEveryTabAndCellType) {
  TTablePage page;
  TDrawGrid* grid = page.Grid(0, 0, 300, 150, 3, 3);
  grid->GetCell(0, 0)->SetSelected(true);
  LookInBothLanguages(
      "cellsetup",
      [&] {
        auto f = std::make_unique<TfrmDrawGridCellSetup>();
        f->SetParam({&grid->SelectedCells, grid});
        f->LoadControls();
        return f;
      },
      [](QWidget& W, int I) {
        auto& f = static_cast<TfrmDrawGridCellSetup&>(W);
        const int tabs = f.pcMain->count();
        if (I >= 0 && I < tabs) f.pcMain->setCurrentIndex(I);
        if (I >= tabs) {
          f.pcMain->setCurrentIndex(0);
          f.pcType->setCurrentIndex(I - tabs + 1);
        }
        return tabs + f.pcType->count() - 1;
      },
      // The date formats are values written into the cell, kept as they are.
      {QStringLiteral("yyyy년")});
}

TEST(TableDialogs, DataTableWizardBothSteps) {
  TPqReportStaticGrid grid(nullptr);
  grid.AddTitle()->Text = QStringLiteral("품명");
  grid.AddTitle()->Text = QStringLiteral("수량");
  LookInBothLanguages(
      "datatable",
      [&] {
        auto f = std::make_unique<TfrmDrawGridStaticGridSetup>();
        f->SetParam({&grid});
        f->LoadData();
        return f;
      },
      [](QWidget& W, int I) {
        auto& f = static_cast<TfrmDrawGridStaticGridSetup&>(W);
        if (I >= 0 && I < 2) f.pcTitle->setCurrentIndex(I);
        if (I == 2) f.bwWizard->NextClick();
        return 3;
      },
      {QStringLiteral("품명"), QStringLiteral("수량")}); // the user's column titles
}

TEST(TableDialogs, MemoEditorAndItsFindAndReplace) {
  auto memo = [](TfrmPqPubMemoEdit& M) {
    TPqPubMemoEditParam p;
    p.Caption = LocalPhrase(QStringLiteral("문자열 편집")); // as the callers give it
    p.EditValue = QStringLiteral("첫째 줄\r\n둘째 줄");
    p.ShowStatus = true;
    M.SetData(p);
    M.InitData();
  };
  LookInBothLanguages(
      "memo",
      [&] {
        auto f = std::make_unique<TfrmPqPubMemoEdit>();
        memo(*f);
        return f;
      },
      nullptr);
  for (auto [replace, tag] : {std::pair{false, 0}, {true, 0}, {false, 1}, {true, 1}}) {
    TLookLanguage language(tag);
    TfrmPqPubMemoEdit m;
    memo(m);
    m.show();
    (replace ? m.ActEdit_Replace : m.ActEdit_Find)->trigger();
    QDialog* d = replace ? static_cast<QDialog*>(m.ReplaceDialog()) : static_cast<QDialog*>(m.FindDialog());
    LookAtFaces(*d, replace ? QStringLiteral("memo-replace") : QStringLiteral("memo-find"), nullptr);
  }
}

// At the usual dialog face and at the largest the options offer.
TEST(TableDialogs, MakeTable) {
  TTempProgramFolder folder;
  for (auto [size, tag] : {std::pair{9, 0}, {13, 0}, {9, 1}, {13, 1}}) {
    TLookLanguage language(tag);
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFS"),
                  QString::number(size));
    int shown = 0;
    const TModalHook previous = SetModalHook([&](QDialog& D) {
      ++shown;
      D.show();
      LookAtFaces(D, QStringLiteral("maketable%1").arg(size), nullptr);
      return int(mrCancel);
    });
    TDrawReportDesignAddGridParam p;
    p.PageWidth = 600;
    p.PageHeight = 400;
    p.CellSpace = 100;
    p.LabelGab = 40;
    p.Labels = 48;
    p.SLabelNo = 5;
    p.SheetIndex = 2;
    p.LabelsPerSheet = 12;
    ShowDrawReportDesignAddGrid(p);
    SetModalHook(previous);
    EXPECT_EQ(shown, 1);
  }
}

TEST(TableDialogs, ApplyToLabels) {
  LookInBothLanguages(
      "apply",
      [] {
        auto f = std::make_unique<TApplyTextImageForm>();
        PrepareApplyTextImage(*f, {30, 11, 10, true});
        return f;
      },
      nullptr);
}

// The cell dialog takes the main window's face, which the options let grow to 13 points.
TEST(TableDialogs, CellSetupAtTheLargestFont) {
  TTablePage page;
  TDrawGrid* grid = page.Grid(0, 0, 300, 150, 3, 3);
  grid->GetCell(0, 0)->SetSelected(true);
  LookInBothLanguages(
      "cellsetup13",
      [&] {
        auto f = std::make_unique<TfrmDrawGridCellSetup>();
        f->setFont(LargestDialogFont());
        f->SetParam({&grid->SelectedCells, grid});
        f->LoadControls();
        return f;
      },
      [](QWidget& W, int I) { return TurnTabs(static_cast<TfrmDrawGridCellSetup&>(W).pcMain, I); },
      {QStringLiteral("yyyy년")});
}
