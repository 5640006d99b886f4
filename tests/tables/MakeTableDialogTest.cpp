// The make-table question driven as a person would: sizes kept inside the label, the label range
// controls, what OK hands back and what Cancel leaves.
#include "tables/MakeTableDialog.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "platform/Application.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Sizes are in tenths of a millimetre, so 600 by 400 is a label of 60 x 40 mm. The tests below
// work their expected numbers out from these values, so changing one of them changes the results
// they check.
TDrawReportDesignAddGridParam Label60x40() {
  TDrawReportDesignAddGridParam p;
  p.PageWidth = 600;
  p.PageHeight = 400;
  p.CellSpace = 100;
  p.LabelGab = 40;
  p.Labels = 48;
  p.SLabelNo = 5;
  p.SheetIndex = 2;
  p.LabelsPerSheet = 12;
  return p;
}

// Types into the box as a person does. Selecting everything first makes the keys replace the old
// number instead of adding to it, and the closing Tab takes the focus away, which ends the edit so
// that the dialog's follow-up on the other controls has run when this returns.
void Enter(QAbstractSpinBox* Box, const QString& Text) {
  Box->setFocus();
  QLineEdit* e = Box->findChild<QLineEdit*>();
  e->selectAll();
  QTest::keyClicks(e, Text);
  QTest::keyClick(e, Qt::Key_Tab);
}

// The temporary folder is declared before the dialog, so it is in place when the dialog is built
// and is removed only after the dialog is gone. SetParam comes before InitControls, which fills
// the controls from the parameters.
struct TForm {
  TTempProgramFolder Folder{false};
  TfrmDrawReportDesignAddGrid F;
  explicit TForm(const TDrawReportDesignAddGridParam& P = Label60x40()) {
    F.SetParam(P);
    F.InitControls();
    F.show();
  }
};
} // namespace

TEST(MakeTableDialog, StartValuesComeFromTheLabelAndTheReferenceSize) {
  TForm t;
  EXPECT_EQ(t.F.udCols->maximum(), 60);
  EXPECT_EQ(t.F.udRows->maximum(), 40);
  EXPECT_DOUBLE_EQ(t.F.spnColWidth->value(), 10);
  EXPECT_DOUBLE_EQ(t.F.spnColWidth->minimum(), 5);
  EXPECT_DOUBLE_EQ(t.F.spnTStart->value(), 4);
  EXPECT_TRUE(t.F.SelPageAll->isChecked());
  EXPECT_TRUE(t.F.rbPageCellSize->isChecked());
  EXPECT_EQ(t.F.SheetEdit->value(), 5);
  // No Label.ini in the program folder: every caption read from it shows "Null".
  EXPECT_EQ(t.F.AllCaption->text(), QStringLiteral("Null"));
  EXPECT_EQ(t.F.RangeText2->text(), QStringLiteral("Null"));
  // "선택된 페이지 전체" on the third page of 12 labels a page.
  const TDrawReportDesignAddGridParam p = t.F.GetParam();
  // SheetIndex counts from zero: index 2 with 12 labels a page starts at 2 x 12 + 1 = 25 and ends
  // at 36. The SLabelNo of 5 that was passed in only shows up in SheetEdit.
  EXPECT_EQ(p.SLabelNo, 25);
  EXPECT_EQ(p.ELabelNo, 36);
  EXPECT_FALSE(p.IsFixCellSize);
  EXPECT_EQ(p.LabelGab, 40);
}

TEST(MakeTableDialog, CellSizesStayInsideTheLabel) {
  TForm t;
  // The count goes in before the width, because the width is checked against the count already
  // shown.
  Enter(t.F.udCols, QStringLiteral("6"));
  Enter(t.F.spnColWidth, QStringLiteral("12"));
  // 6 x 12 mm does not fit 60 mm: cut to Trunc(600 / 60) = 10, which becomes the most.
  EXPECT_TRUE(t.F.rbFixCellSize->isChecked());
  EXPECT_DOUBLE_EQ(t.F.spnColWidth->value(), 10);
  EXPECT_DOUBLE_EQ(t.F.spnColWidth->maximum(), 10);

  // The arrows check against the count shown before the step.
  Enter(t.F.udRows, QStringLiteral("4"));
  Enter(t.F.spnRowHeight, QStringLiteral("10"));
  t.F.udRows->setFocus();
  QTest::keyClick(t.F.udRows, Qt::Key_Up);
  EXPECT_EQ(t.F.udRows->value(), 5);
  EXPECT_DOUBLE_EQ(t.F.spnRowHeight->value(), 10);
  // This step is checked against the 5 rows shown before it: 5 x 10 mm is more than 40 mm, so the
  // height is cut to 400 / 50 = 8.
  QTest::keyClick(t.F.udRows, Qt::Key_Up);
  EXPECT_DOUBLE_EQ(t.F.spnRowHeight->value(), 8);

  t.F.cboHAlign->setCurrentIndex(2);
  t.F.cboVAlign->setCurrentIndex(0);
  // The boxes show millimetres while the parameters hold tenths, so 10 and 8 come back as 100 and
  // 80.
  const TDrawReportDesignAddGridParam p = t.F.GetParam();
  EXPECT_EQ(std::make_tuple(p.Cols, p.Rows, p.ColWidth, p.RowHeight), std::make_tuple(6, 6, 100, 80));
  EXPECT_EQ(p.HAlign, tpqRightJustify);
  EXPECT_EQ(p.VAlign, tlTop);
  EXPECT_TRUE(p.IsFixCellSize);
}

TEST(MakeTableDialog, RangeControlsFollowEachOther) {
  TForm t;
  // RangeEdit1 is the first label, RangeEdit2 the count and RangeEdit3 the last, tied by last =
  // first + count - 1. From 7, a last label of 10 gives a count of 4, and a count of 6 gives a
  // last label of 12.
  Enter(t.F.RangeEdit1, QStringLiteral("7"));
  EXPECT_TRUE(t.F.RangeCaption->isChecked());
  EXPECT_TRUE(t.F.RangeText1->isEnabled());
  EXPECT_EQ(t.F.RangeEdit3->value(), 7);
  EXPECT_EQ(t.F.RangeEdit2->value(), 1);
  Enter(t.F.RangeEdit3, QStringLiteral("10"));
  EXPECT_EQ(t.F.RangeEdit2->value(), 4);
  Enter(t.F.RangeEdit2, QStringLiteral("6"));
  EXPECT_EQ(t.F.RangeEdit3->value(), 12);
  TDrawReportDesignAddGridParam p = t.F.GetParam();
  EXPECT_EQ(std::make_pair(p.SLabelNo, p.ELabelNo), std::make_pair(7, 12));
  // Changing the first label shrinks the range to that one label again.
  Enter(t.F.RangeEdit1, QStringLiteral("9"));
  EXPECT_EQ(t.F.RangeEdit3->value(), 9);
  EXPECT_EQ(t.F.RangeEdit2->value(), 1);

  // Typing a single label number switches to that choice by itself and disables the range
  // controls.
  Enter(t.F.SheetEdit, QStringLiteral("3"));
  EXPECT_TRUE(t.F.SheetCaption->isChecked());
  EXPECT_TRUE(t.F.SheetText->isEnabled());
  EXPECT_FALSE(t.F.RangeText1->isEnabled());
  p = t.F.GetParam();
  EXPECT_EQ(std::make_pair(p.SLabelNo, p.ELabelNo), std::make_pair(3, 3));
  // The click lands near the left edge, on the button's mark, since a stretched button ignores
  // clicks beyond its text.
  QTest::mouseClick(t.F.AllCaption, Qt::LeftButton, {}, QPoint(5, 10));
  p = t.F.GetParam();
  EXPECT_EQ(std::make_pair(p.SLabelNo, p.ELabelNo), std::make_pair(1, 48));
}

TEST(MakeTableDialog, OkHandsBackTheChoicesAndCancelLeavesThem) {
  TTempProgramFolder folder(false);
  // With this caption on disk the dialog shows it in place of the "Null" seen above.
  WriteIniValue(QString(), QStringLiteral("ApplyTextImage"), QStringLiteral("AllCaption"),
                QString::fromUtf8("모든 라벨"));
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    QString allCaption;
    // The script runs while ShowDrawReportDesignAddGrid is still waiting, so the locals it
    // captures by reference are alive. The caption is copied out because the dialog is no longer
    // there to ask afterwards.
    TModalHook old = SetModalHook(AnswerInside([&](QDialog& d) {
      auto& f = dynamic_cast<TfrmDrawReportDesignAddGrid&>(d);
      allCaption = f.AllCaption->text();
      Enter(f.udCols, QStringLiteral("3"));
      QTest::mouseClick(ok ? f.btnOk : f.btnCancel, Qt::LeftButton);
    }));
    TDrawReportDesignAddGridParam p = Label60x40();
    EXPECT_EQ(ShowDrawReportDesignAddGrid(p), ok);
    SetModalHook(old);
    EXPECT_EQ(allCaption, QString::fromUtf8("모든 라벨"));
    EXPECT_EQ(p.Cols, ok ? 3 : 1);
    // OK also turns the untouched page choice into its label range, 25 to 36, while Cancel leaves
    // the 5 passed in.
    EXPECT_EQ(p.SLabelNo, ok ? 25 : 5);
  }
}

TEST(MakeTableDialog, Screenshots) {
  const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR not set";
  InstallUiFont();
  for (int tag : {0, 1})
    for (int size : {9, 12}) {
      Application.Tag = tag;
      TTempProgramFolder folder;
      // Written before the dialog opens, so that it comes up in the wanted font size.
      WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFS"),
                    QString::number(size));
      TModalHook old = SetModalHook([&](QDialog& d) {
        d.show();
        // Lets the pending layout and paint events run before the picture is taken.
        QTest::qWait(50);
        d.grab().save(dir + QStringLiteral("/maketable-%1-%2.png").arg(size).arg(tag ? "en" : "ko"));
        return int(mrCancel);
      });
      TDrawReportDesignAddGridParam p = Label60x40();
      ShowDrawReportDesignAddGrid(p);
      SetModalHook(old);
    }
  // The language tag is global, so it is set back for the tests that follow.
  Application.Tag = 0;
}
