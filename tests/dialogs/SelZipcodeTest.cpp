// The address picker driven from its search box: conditions narrow the list, Escape widens it
// again or cancels, Enter takes the focused row, the arrow keys move the list while typing.
#include "dialogs/SelZipcode.h"
#include "FormCheck.h"
#include "TestSupport.h"
#include "dialogs/RoadAddress.h"
#include "platform/Application.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Field 0 is a running number, field 1 the postcode, field 4 the road address and field 7 the
// address by lot number; the rest stay empty. The texts fit the counts the tests expect: 청운 is in
// the first two rows, 아파트 in the second, 빌딩 in the first, 종로 in the first three, 부산 in none.
std::vector<std::array<QString, 8>> Rows() {
  const char* const roads[][3] = {
      {"03047", "서울특별시 종로구 자하문로 108 (청운동,청운빌딩)", "서울특별시 종로구 청운동 1"},
      {"03048", "서울특별시 종로구 자하문로 152-4 (청운동,청운아파트 101동)", "서울특별시 종로구 청운동 15"},
      {"03172", "서울특별시 종로구 세종대로 209 (세종로,정부서울청사)", "서울특별시 종로구 세종로 1-68"},
      {"13561", "경기도 성남시 분당구 정자일로 95 (정자동,NAVER Green Factory)",
       "경기도 성남시 분당구 정자동 178-1"}};
  std::vector<std::array<QString, 8>> out;
  int i = 0;
  for (const auto& r : roads)
    out.push_back(
        {QString::number(++i), r[0], "", "", QString::fromUtf8(r[1]), "", "", QString::fromUtf8(r[2])});
  return out;
}

// setText replaces whatever the box holds without key events, so the Return that follows is the
// one key the dialog sees.
void Type(QLineEdit* Box, const QString& Text) {
  Box->setText(Text);
  QTest::keyClick(Box, Qt::Key_Return);
}

} // namespace

TEST(SelZipcode, ConditionsNarrowAndEscapeWidens) {
  TTempProgramFolder folder;
  // QPointer turns null if the dialog is destroyed before the test ends, so the closing delete
  // either destroys a live picker or does nothing.
  QPointer<TSelZipcode> picker = new TSelZipcode;
  picker->SetRows(Rows());
  picker->show();
  // The focusWidget check further down needs an active window.
  QApplication::setActiveWindow(picker);
  EXPECT_EQ(picker->VisibleRows(), 4);
  // The & puts two parts into one condition, so one Escape drops both; 청운 and 빌딩, entered
  // separately below, take two.
  Type(picker->txtFOpt, QStringLiteral("청운 & 아파트"));
  EXPECT_EQ(picker->VisibleRows(), 1);
  EXPECT_EQ(picker->FocusedRow()[1], QStringLiteral("03048"));
  QTest::keyClick(picker->txtFOpt, Qt::Key_Escape);
  EXPECT_EQ(picker->VisibleRows(), 4) << "the newest condition went, both its parts";
  Type(picker->txtFOpt, QStringLiteral("청운"));
  Type(picker->txtFOpt, QStringLiteral("빌딩"));
  EXPECT_EQ(picker->VisibleRows(), 1);
  EXPECT_EQ(picker->lbSOpt->text(), QStringLiteral("[검색조건:청운+빌딩] 1개"));
  QTest::keyClick(picker->txtFOpt, Qt::Key_Escape);
  QTest::keyClick(picker->txtFOpt, Qt::Key_Escape);
  Type(picker->txtFOpt, QStringLiteral("green factory"));
  EXPECT_EQ(picker->VisibleRows(), 1) << "case does not count";
  QTest::keyClick(picker->txtFOpt, Qt::Key_Escape);
  // Down while typing moves the list; the typing stays in the box.
  EXPECT_EQ(picker->grdAddrView->currentIndex().row(), 0);
  // From row 0 two steps lead to row 2, counted from zero, which is the 03172 that Enter hands
  // over.
  QTest::keyClick(picker->txtFOpt, Qt::Key_Down);
  QTest::keyClick(picker->txtFOpt, Qt::Key_Down);
  EXPECT_EQ(picker->grdAddrView->currentIndex().row(), 2);
  EXPECT_EQ(QApplication::focusWidget(), picker->txtFOpt);
  // Enter in the empty box takes the focused row.
  QTest::keyClick(picker->txtFOpt, Qt::Key_Return);
  EXPECT_EQ(picker->result(), QDialog::Accepted);
  EXPECT_EQ(picker->FocusedRow()[1], QStringLiteral("03172"));
  delete picker;
}

TEST(SelZipcode, NothingLeftOrNoConditionCancels) {
  TTempProgramFolder folder;
  TSelZipcode picker;
  // The picker lives on the stack, so Qt must not delete it when it closes.
  picker.setAttribute(Qt::WA_DeleteOnClose, false);
  picker.SetRows(Rows());
  picker.show();
  Type(picker.txtFOpt, QStringLiteral("부산"));
  EXPECT_EQ(picker.VisibleRows(), 0);
  QTest::keyClick(picker.txtFOpt, Qt::Key_Return);
  EXPECT_EQ(picker.result(), QDialog::Rejected);
  picker.show();
  // With the 부산 condition gone, Escape has nothing to take back and cancels instead.
  picker.lstFOpt.clear();
  QTest::keyClick(picker.txtFOpt, Qt::Key_Escape);
  // Rejected is 0, the value a QDialog also starts with, so the hidden window is what shows that
  // Escape closed it.
  EXPECT_FALSE(picker.isVisible());
  EXPECT_EQ(picker.result(), QDialog::Rejected);
}

TEST(SelZipcode, Screenshots) {
  const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR is not set";
  TTempProgramFolder folder;
  for (int tag : {0, 1}) {
    // The tag selects the language, 0 for Korean and 1 for English. It is global, so it is set
    // before the picker is built and put back to 0 at the end.
    Application.Tag = tag;
    TSelZipcode picker;
    picker.setAttribute(Qt::WA_DeleteOnClose, false);
    picker.SetRows(Rows());
    picker.show();
    Type(picker.txtFOpt, QStringLiteral("종로"));
    QTest::qWait(200);
    picker.grab().save(QString::fromLocal8Bit(dir) +
                       QStringLiteral("/selzipcode-%1.png").arg(tag ? "en" : "ko"));
  }
  Application.Tag = 0;
}

// The picker with found addresses in both languages: captions fit, and on the English face only
// the addresses themselves are Korean.
TEST(SelZipcode, CaptionsFitAndFollowTheLanguage) {
  TTempProgramFolder folder;
  form_check::LookInBothLanguages(
      "selzipcode",
      [] {
        auto picker = std::make_unique<TSelZipcode>();
        picker->setAttribute(Qt::WA_DeleteOnClose, false);
        picker->SetRows(Rows());
        return picker;
      },
      nullptr);
}
