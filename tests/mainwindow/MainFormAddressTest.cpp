// The main window's create-data command: the address book typed through the dialog, and rows added to
// linked data joining the ticked rows when the user agrees.
#include "TestSupport.h"
#include "datawindow/DataWindow.h"
#include "dialogs/CreateField.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "tests/merge/MergeRecords.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Types one record into the first enabled box and presses Add.
void AddRecord(TfrmCreateField& D, const QString& Text) {
  // Only the first enabled box gets the text, and setText replaces whatever an earlier record left
  // there. With no box enabled, Add is still pressed.
  for (QLineEdit* e : D.BaseEdits)
    if (e->isEnabled()) {
      e->setText(Text);
      break;
    }
  QTest::mouseClick(D.AddBtn, Qt::LeftButton);
}

// The entries keep the order of the inspector's list, so comparing two results also checks order
// and duplicates.
QStringList Ticked(TMainForm& Form) {
  QStringList out;
  TStrings& list = Form.FInspector->FSelRowList();
  for (int i = 0; i < list.Count(); ++i)
    out << list.Get(i);
  return out;
}

} // namespace

TEST(MainFormAddress, RowsAddedToLinkedDataJoinTheTickedRowsOnYes) {
  TTempProgramFolder folder;
  TScriptedBoxes boxes;
  const QString list = TestDataPath(QStringLiteral("sheet/mailing200.xlsx"));
  // One hook answers every modal dialog of the test: the file dialog picks the workbook, the
  // address book gets its records, and anything else is rejected so that it cannot block the run.
  const TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    if (auto* files = qobject_cast<QFileDialog*>(&D)) {
      files->selectFile(list);
      // QFileDialog::accept is protected, so the call goes through the public QDialog::accept,
      // which is virtual and still runs the file dialog's own.
      return static_cast<QDialog*>(files)->accept();
    }
    auto* book = qobject_cast<TfrmCreateField*>(&D);
    if (!book) return D.reject();
    AddRecord(*book, QStringLiteral("새 사람 1"));
    AddRecord(*book, QStringLiteral("새 사람 2"));
    // Changing a row that is already ticked must not tick it twice.
    book->cbgoRow->setCurrentIndex(5);
    book->cbgoRowChange();
    AddRecord(*book, QStringLiteral("바뀐 사람"));
    D.close();
  }));
  TMainForm form;
  form.drReport()->GetPages()->GetPage(0)->SetLabelSize(Stock3x7());
  form.resize(1300, 800);
  form.show();
  form.findChild<QTabWidget*>(QStringLiteral("pgSelect"))->setCurrentIndex(1);
  boxes.Answers = {IDYES};
  QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("btnOpenDB")), Qt::LeftButton);
  const QStringList before = Ticked(form);
  ASSERT_FALSE(before.isEmpty());
  // Without row 5 ticked beforehand, the check against ticking a row twice would prove nothing.
  ASSERT_TRUE(before.contains(QStringLiteral("5")));

  // Boxes shown while the list was opened are dropped, so the count below covers the insert alone.
  boxes.Calls.clear();
  boxes.Answers = {IDYES};
  QTest::mouseClick(form.FInspector->btnInsData, Qt::LeftButton);
  SetModalHook(previous);
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Caption, QStringLiteral("자료와 용지 연결"));
  EXPECT_FALSE(boxes.Calls[0].Text.isEmpty());
  // The two added records follow as 201 and 202. The changed record adds no entry: a second "5"
  // would make the lists differ.
  EXPECT_EQ(Ticked(form), before + QStringList({"201", "202"}));
  EXPECT_TRUE(form.NewAddRow.empty());
  EXPECT_FALSE(form.FInspector->InsData);
}

TEST(MainFormAddress, CreateDataWithoutLinkedObjectsAsksNothing) {
  TTempProgramFolder folder;
  TScriptedBoxes boxes;
  const TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    auto* book = qobject_cast<TfrmCreateField*>(&D);
    if (!book) return D.reject();
    // AddRecord needs an enabled box, so a field is ticked and Next pressed before it runs.
    book->clSendList->item(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(book->btnNext, Qt::LeftButton);
    AddRecord(*book, QStringLiteral("홍길동"));
    D.close();
  }));
  TMainForm form;
  form.resize(1300, 800);
  form.show();
  form.Action(TCommand::ActEdit_DB)->trigger();
  SetModalHook(previous);
  EXPECT_TRUE(boxes.Calls.empty());
  TSheet* sheet = form.FInspector->cxSpreadBook->ActiveSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(form.FInspector->cxSpreadBook->Book().DisplayText(*sheet, 1, 0), QStringLiteral("홍길동"));
  // The record is in the sheet, yet no row was ticked for it.
  EXPECT_TRUE(Ticked(form).isEmpty());
}
