// The option that draws linked texts in their cells' own format, turned on and off after a link as
// the options dialog's OK turns it: each turn is one step of the person's, and turning it off gives
// back the fields and the columns that turning it on left out.
#include "MailingFixtures.h"
#include "UndoSteps.h"
#include "document/Store.h"
#include "job/LabelFill.h"

#include <gtest/gtest.h>

namespace {

// The template's linked fields: the column each shows, its place and its font size.
QStringList Fields(TMailing& M) {
  QStringList fields;
  for (TdCustomFrame* b : M.TemplateBoxes())
    if (b->LinkDB)
      fields
          << QStringLiteral("%1@%2,%3/%4pt").arg(b->DBCol).arg(b->Left).arg(b->Top).arg(b->Font->GetSize());
  fields.sort();
  return fields;
}

// What the options dialog's OK does when the option changed.
void TurnCellFormat(TMailing& M, bool On) {
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("DBSameFont"),
                On ? QStringLiteral("True") : QStringLiteral("False"));
  TLinkStep step(M.Main.Job);
  M.Engine.CellFormatChanged(On);
}

} // namespace

TEST(CellFormatOption, TurnedOffItGivesBackWhatTurningItOnLeftOutAndEachTurnIsOneStep) {
  TMailing m;
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                QStringLiteral("True"));
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("DBSameFont"),
                QStringLiteral("False"));
  QStringList rows{QStringLiteral("이름\t주소\t우편번호\t고객번호\t전화")};
  for (int r = 1; r <= 21; ++r)
    rows << QStringLiteral(
                "김민준%1\t서울특별시 종로구 세종대로 %1 정부서울청사 본관\t0%2\tCN%3\t010-1234-%4")
                .arg(r)
                .arg(3100 + r)
                .arg(100000 + r)
                .arg(1000 + r);
  m.LoadRows(rows);
  for (TCellStyle& style : m.Window->cxSpreadBook->Book().Styles) {
    if (style.FontName.isEmpty()) style.FontName = QStringLiteral("NanumGothic");
    style.FontSize = 28;
  }
  m.Window->actSendExecute();
  m.Main.Asked.clear();
  const QStringList linked = Fields(m);
  const std::vector<int16_t> columns = m.Report.SelCol;
  ASSERT_EQ(linked.size(), 5) << linked.join(u' ').toStdString();
  TPqStore& store = *m.Report.Store;
  const int steps = UndoStepsDone(store);

  TurnCellFormat(m, true);
  const QStringList on = Fields(m);
  ASSERT_LT(on.size(), linked.size())
      << "the cells' 28 pt left no field out: " << on.join(u' ').toStdString();
  EXPECT_EQ(m.Main.Asked.size(), 1u) << "the person is not told which fields were left out";
  EXPECT_EQ(UndoStepsDone(store), steps + 1) << "turning the option on is not one step";

  TurnCellFormat(m, false);
  EXPECT_EQ(Fields(m), linked) << "turning the option off does not give the layout back";
  EXPECT_EQ(m.Report.SelCol, columns) << "the columns left out stay unlinked";
  EXPECT_EQ(UndoStepsDone(store), steps + 2) << "turning the option off is not one step";

  ASSERT_TRUE(store.Undo());
  EXPECT_EQ(Fields(m), on);
  ASSERT_TRUE(store.Undo());
  EXPECT_EQ(Fields(m), linked);
  EXPECT_EQ(m.Report.SelCol, columns);
  ASSERT_TRUE(store.Redo());
  EXPECT_EQ(Fields(m), on);
}
