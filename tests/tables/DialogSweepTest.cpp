// Every face of the table dialogs looked at as the program shows them: no caption cut short or run
// under its neighbour. Most of these dialogs speak Korean whatever the interface language; the
// apply-to-labels dialog speaks both. Pictures are written when TW_SCREENSHOT_DIR names a folder.
#include "FormCheck.h"
#include "TableFixtures.h"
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
      {}, false);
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
      {}, false);
}

TEST(TableDialogs, MemoEditorAndItsFindAndReplace) {
  auto memo = [](TfrmPqPubMemoEdit& M) {
    TPqPubMemoEditParam p;
    p.Caption = QStringLiteral("문자열 편집");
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
      nullptr, {}, false);
  for (bool replace : {false, true}) {
    TLookLanguage language(0);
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
  TLookLanguage language(0);
  for (int size : {9, 13}) {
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
  LookInBothLanguages("apply",
                      [] {
                        auto f = std::make_unique<TApplyTextImageForm>();
                        PrepareApplyTextImage(*f, {30, 11, 10, true});
                        return f;
                      },
                      nullptr,
                      // The OK and Cancel captions have no English text.
                      {QStringLiteral("적   용"), QStringLiteral("취  소")});
}
