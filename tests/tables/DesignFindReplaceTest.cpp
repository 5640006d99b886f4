// The find and replace window driven as a person would, over a search host that records what
// it is asked and answers from a script: the mode layouts, the button states after hits and
// misses, and the request the window builds from its options.
#include "tables/DesignFindReplace.h"
#include "DialogTestSupport.h"
#include "platform/Application.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Keeps a copy of each request, so a test can check it after the click. Answers are used from the
// front, and once they run out every further search is a miss.
struct TRecordingHost : TDesignFindHost {
  std::vector<TFindTextRequest> Calls;
  std::deque<bool> Answers;
  int Focused = 0;
  bool FindTextInObjects(const TFindTextRequest& R) override {
    Calls.push_back(R);
    if (Answers.empty()) return false;
    const bool a = Answers.front();
    Answers.pop_front();
    return a;
  }
  void FocusSurface() override { ++Focused; }
};

class DesignFindReplace : public ::testing::Test {
protected:
  // The window reaches this host through a pointer, so it has to stay in place until the window is
  // gone.
  TRecordingHost Host;
  TDesignFindHost* Previous = nullptr;
  std::vector<TMessageBoxCall> Boxes;
  TMessageBoxHook PreviousBox;
  void SetUp() override {
    Previous = SetDesignFindHost(&Host);
    // Without the hook the message about a miss would open a real box and wait for a click.
    PreviousBox = SetMessageBoxHook([this](const TMessageBoxCall& C) {
      Boxes.push_back(C);
      return int(mrOk);
    });
  }
  // The window goes first, while its host is still set, since closing it calls FocusSurface. A
  // test may have closed it already, hence the null check.
  void TearDown() override {
    if (auto* w = DesignFindReplaceWindow()) w->close();
    // Closing leaves the deletion as a posted event, and no event loop runs between tests, so it
    // is delivered here by hand. Otherwise the next test could meet the old window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetDesignFindHost(Previous);
    SetMessageBoxHook(PreviousBox);
  }
  // Opens the window or, if one is already open, switches that one to the given mode. The
  // reference is valid only until the window is closed and its deferred deletion delivered.
  TfrmDrawReportDesignFindReplace& Open(TDrdFindReplace Mode, const char* Text = "abc") {
    TDrawReportDesignFindReplaceParam p;
    p.FindStr = QString::fromUtf8(Text);
    p.DrdFindReplace = Mode;
    p.SelCompoOrder = 3;
    ShowDrawReportDesignFindReplace(p);
    return *DesignFindReplaceWindow();
  }
};

} // namespace

TEST_F(DesignFindReplace, ModeLayouts) {
  auto& w = Open(dfrFind);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("찾기"));
  // The replace layout is 34 pixels taller, 311 against 277, and its button row sits 34 lower, at
  // 238 against 204.
  EXPECT_EQ(w.height(), 277);
  EXPECT_EQ(w.gb1->y(), 35);
  EXPECT_EQ(w.gb2->y(), 117);
  EXPECT_EQ(w.btnOk->y(), 204);
  EXPECT_FALSE(w.cboReplaceText->isVisible());
  EXPECT_EQ(w.cboFindText->currentText(), QStringLiteral("abc"));
  EXPECT_TRUE(w.btnOk->isEnabled() && w.btnOk->isDefault());
  EXPECT_FALSE(w.btnFindNext->isEnabled());
  EXPECT_TRUE(w.chkWholeWordsOnly->isChecked() && !w.chkCaseSensitive->isChecked());
  EXPECT_TRUE(w.rdoCurrPage->isChecked() && w.rdoForward->isChecked());
  EXPECT_EQ(w.cboFindText->count(), 8);
  // The order number set by Open, carried through the parameter to the window.
  EXPECT_EQ(w.SelOrder, 3);
  auto& r = Open(dfrReplace, "x");
  EXPECT_EQ(&r, &w); // the open window is reused
  EXPECT_EQ(r.windowTitle(), QStringLiteral("찾아 바꾸기"));
  EXPECT_EQ(r.height(), 311);
  EXPECT_EQ(r.gb3->y(), 151);
  EXPECT_EQ(r.btnCancel->y(), 238);
  EXPECT_TRUE(r.cboReplaceText->isVisible());
  // The text given to Open fills the replacement box too, not just the search box.
  EXPECT_EQ(r.cboReplaceText->currentText(), QStringLiteral("x"));
  EXPECT_EQ(r.btnOk->text(), QStringLiteral("바꾸기(&A)"));
  // Find Next is available at once in replace mode, whereas a fresh find window keeps it off until
  // the first hit.
  EXPECT_TRUE(r.btnFindNext->isEnabled());
}

// Each case opens a fresh window, clicks options away from their defaults and compares the request
// that arrives at the host.
TEST_F(DesignFindReplace, RequestFromOptions) {
  struct TCase {
    const char* Name;
    std::function<void(TfrmDrawReportDesignFindReplace&)> Set;
    // The direction is sent as two flags. Searching the whole page is neither backward nor
    // forward, so both are false in the third case.
    bool Case, All, Back, Fwd, Whole;
  };
  const std::vector<TCase> cases = {
      {"defaults", [](auto&) {}, false, false, false, true, true},
      {"case, all pages, backward",
       [](auto& w) {
         ClickMark(w.chkCaseSensitive);
         ClickMark(w.rdoAllPage);
         ClickMark(w.rdoBackward);
       },
       true, true, true, false, true},
      {"whole page, part of the text",
       [](auto& w) {
         ClickMark(w.rdoWhole);
         // The whole-words mark starts out set, so one click clears it.
         ClickMark(w.chkWholeWordsOnly);
       },
       false, false, false, false, false},
  };
  for (const TCase& c : cases) {
    auto& w = Open(dfrFind);
    c.Set(w);
    QTest::keyClicks(w.cboFindText->lineEdit(), QStringLiteral("  "));
    // No answers are queued, so the search misses and a message follows, but the host has recorded
    // the request by then.
    QTest::mouseClick(w.btnOk, Qt::LeftButton);
    ASSERT_FALSE(Host.Calls.empty()) << c.Name;
    const TFindTextRequest& r = Host.Calls.back();
    EXPECT_EQ(r.FindText, QStringLiteral("abc")) << c.Name; // trailing blanks dropped
    EXPECT_TRUE(r.ReplaceText.isEmpty()) << c.Name;
    // The three modes seen in these tests are 1 for the first find, 0 for Find Next and 2 for a
    // replacement.
    EXPECT_EQ(r.Mode, 1) << c.Name;
    EXPECT_EQ(r.CaseSensitive, c.Case) << c.Name;
    EXPECT_EQ(r.AllPages, c.All) << c.Name;
    EXPECT_EQ(r.Backward, c.Back) << c.Name;
    EXPECT_EQ(r.Forward, c.Fwd) << c.Name;
    EXPECT_EQ(r.WholeText, c.Whole) << c.Name;
    w.close();
    // The window must really be gone before the next round; a reused one would bring along the
    // options clicked in this case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A hit hands the default button from Find to Find Next, and a miss changes neither. Editing the
// text hands it back.
TEST_F(DesignFindReplace, FindThenFindNextThenMiss) {
  auto& w = Open(dfrFind);
  Host.Answers = {true, true, false};
  QTest::mouseClick(w.btnOk, Qt::LeftButton);
  EXPECT_FALSE(w.btnOk->isEnabled());
  EXPECT_TRUE(w.btnFindNext->isEnabled() && w.btnFindNext->isDefault());
  QTest::mouseClick(w.btnFindNext, Qt::LeftButton);
  EXPECT_EQ(Host.Calls.back().Mode, 0);
  EXPECT_TRUE(Boxes.empty());
  QTest::mouseClick(w.btnFindNext, Qt::LeftButton);
  // The two hits showed nothing, so the single box belongs to the third search.
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, QStringLiteral("더 이상 일치하는 값을 찾을 수 없습니다"));
  EXPECT_EQ(Boxes[0].Caption, QStringLiteral("찾기"));
  EXPECT_TRUE(w.btnFindNext->isEnabled()); // a miss leaves the window as it was
  // Editing the search text starts over.
  QTest::keyClicks(w.cboFindText->lineEdit(), QStringLiteral("d"));
  EXPECT_TRUE(w.btnOk->isEnabled() && w.btnOk->isDefault());
  EXPECT_FALSE(w.btnFindNext->isEnabled());
}

// Switching to replace mode after a find keeps the window and the state of its buttons, so
// replacing stays off until Find Next reports a hit.
TEST_F(DesignFindReplace, ReplaceAfterFindWaitsForNextMatch) {
  auto& w = Open(dfrFind);
  // Used by the find, the Find Next and the first replacement. The second replacement meets an
  // empty queue and misses, yet its request is still recorded.
  Host.Answers = {true, true, true};
  QTest::mouseClick(w.btnOk, Qt::LeftButton);
  Open(dfrReplace, "abc");
  EXPECT_FALSE(w.btnOk->isEnabled());
  QTest::mouseClick(w.btnFindNext, Qt::LeftButton);
  EXPECT_TRUE(w.btnOk->isEnabled() && w.btnOk->isDefault());
  // An empty replacement travels as one blank, which the search trims to nothing.
  w.cboReplaceText->setEditText(QString());
  QTest::mouseClick(w.btnOk, Qt::LeftButton);
  EXPECT_EQ(Host.Calls.back().Mode, 2);
  EXPECT_EQ(Host.Calls.back().ReplaceText, QStringLiteral(" "));
  w.cboReplaceText->setEditText(QStringLiteral("xyz  "));
  // This click has an effect only if the first replacement left the button enabled; otherwise the
  // last request would still carry the blank. The blanks after "xyz" are dropped on the way.
  QTest::mouseClick(w.btnOk, Qt::LeftButton);
  EXPECT_EQ(Host.Calls.back().ReplaceText, QStringLiteral("xyz"));
}

// The search and the clicked option leave the window in a changed state, with Find off, so the
// second window shows that nothing is carried over.
TEST_F(DesignFindReplace, CloseFocusesSurfaceAndNextOpenIsFresh) {
  auto& w = Open(dfrFind);
  Host.Answers = {true};
  ClickMark(w.rdoAllPage);
  QTest::mouseClick(w.btnOk, Qt::LeftButton);
  QTest::mouseClick(w.btnCancel, Qt::LeftButton);
  // Counted before the deferred deletion is delivered: the focus goes back as part of closing, not
  // when the window is destroyed.
  EXPECT_EQ(Host.Focused, 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The pointer to the window is cleared with the deletion, so the next Open builds a new one.
  EXPECT_EQ(DesignFindReplaceWindow(), nullptr);
  auto& fresh = Open(dfrFind);
  EXPECT_TRUE(fresh.rdoCurrPage->isChecked());
  EXPECT_TRUE(fresh.btnOk->isEnabled());
  EXPECT_FALSE(fresh.btnFindNext->isEnabled());
}

// Checks nothing by itself; it saves a picture of each mode for a person to look at, and is
// skipped unless a folder is named.
TEST_F(DesignFindReplace, Screenshots) {
  const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR is not set";
  for (auto mode : {dfrFind, dfrReplace}) {
    auto& w = Open(mode, "주소");
    // Lets the event loop run so that the window is laid out and painted before it is grabbed.
    QTest::qWait(100);
    w.grab().save(QString::fromLocal8Bit(dir) +
                  QStringLiteral("/designfind-%1.png").arg(mode == dfrFind ? "find" : "replace"));
  }
}
