// The one-line question: what OK accepts and refuses, what comes back, and Cancel.
#include "base/PqPubInput.h"
#include "base/PqEdit.h"
#include "platform/Application.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Types each character as the keyboard delivers it, Hangul included.
void TypeText(QWidget* W, const QString& Text) {
  // sendEvent() delivers at once and takes no ownership, so the events can live on the stack. The
  // character travels in the event's text; the key code is Key_unknown for everything but a space.
  for (QChar c : Text) {
    QKeyEvent press(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier,
                    QString(c));
    QApplication::sendEvent(W, &press);
    QKeyEvent release(QEvent::KeyRelease, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier,
                      QString(c));
    QApplication::sendEvent(W, &release);
  }
}
} // namespace

// Two hooks stand in for the user: one records each message box and answers OK, the other works
// the dialog while PubInputQuery() waits in it. Both are put back before the results are checked.
TEST(PubInput, OkTakesTheTextAsTypedAndRefusesBlanksAndThePlaceholder) {
  // The placeholder is refused in Korean and in English, even with spaces around it and even when
  // AllowNull is true.
  struct TCase {
    const char* Typed;
    bool AllowNull;
    bool Taken;
  } cases[] = {
      {"", true, true},
      {"   ", false, false},
      {"  a b  ", false, true},
      {"존칭 입력", true, false},
      {" Input honorific title ", true, false},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Typed);
    std::vector<QString> messages;
    TMessageBoxHook oldBox = SetMessageBoxHook([&](const TMessageBoxCall& c) {
      messages.push_back(c.Caption + u'|' + c.Text);
      return int(mrOk);
    });
    bool stayedOpenEmpty = false;
    TModalHook oldModal = SetModalHook(AnswerInside([&](QDialog& d) {
      auto& f = dynamic_cast<TfrmPqPubInput&>(d);
      EXPECT_EQ(f.windowTitle(), QStringLiteral("Cap"));
      EXPECT_EQ(f.gbTitle->title(), QStringLiteral("Title"));
      // Empties the edit first, so that the answer consists of the typed characters alone.
      f.edtEditValue->SetText(QString());
      TypeText(f.edtEditValue->Editor(), QString::fromUtf8(t.Typed));
      QTest::mouseClick(f.btnOk, Qt::LeftButton);
      // An accepted answer has closed the dialog by now. After a refusal it is still open and must
      // be cancelled, or the query would not return.
      if (!f.isVisible()) return;
      stayedOpenEmpty = f.edtEditValue->GetText().isEmpty();
      QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    }));
    QString value = QStringLiteral("before");
    const bool ok =
        PubInputQuery(QStringLiteral("Cap"), QStringLiteral("Title"), value, ppitString, 0, t.AllowNull);
    SetModalHook(oldModal);
    SetMessageBoxHook(oldBox);
    EXPECT_EQ(ok, t.Taken);
    if (t.Taken) {
      // The text is not trimmed: "  a b  " comes back with its two spaces on either side.
      EXPECT_EQ(value, QString::fromUtf8(t.Typed));
      EXPECT_TRUE(messages.empty());
    } else {
      EXPECT_EQ(value, QStringLiteral("before"));
      EXPECT_TRUE(stayedOpenEmpty);
      // Comparing the whole list also proves that a refusal shows exactly one message.
      EXPECT_EQ(messages, std::vector<QString>{QString::fromUtf8("TAGWELL|입력란이 비어 있습니다.")});
    }
  }
}

TEST(PubInput, NumbersAndDatesUseTheTypedEdit) {
  TfrmPqPubInput f;
  TPqPubInputParam p;
  p.EditType = ppitNumber;
  p.EditValue = QStringLiteral("150");
  p.MaxLength = 4;
  f.SetParam(p);
  EXPECT_EQ(f.edtEditValue->GetDataType(), pedtNumber);
  EXPECT_EQ(f.edtEditValue->GetText(), QStringLiteral("150"));
  EXPECT_EQ(f.edtEditValue->GetMaxLength(), 4);
  // p is reused for the date form, so the limit of 4 from the number case is set back to 0.
  p.EditType = ppitDate;
  p.MaxLength = 0;
  p.EditValue = QStringLiteral("2024-03-05");
  TfrmPqPubInput d;
  d.SetParam(p);
  EXPECT_EQ(d.edtEditValue->GetDataType(), pedtDate);
  EXPECT_EQ(d.edtEditValue->GetText(), QStringLiteral("2024-03-05"));
}

// Checks nothing: it saves one picture per language, such as pubinput-ko.png, and is skipped
// unless the environment variable names a folder.
TEST(PubInput, Screenshots) {
  const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR not set";
  InstallUiFont();
  for (const char* lang : {"ko", "en"}) {
    TfrmPqPubInput f;
    TPqPubInputParam p;
    const bool en = QLatin1String(lang) == QLatin1String("en");
    p.Caption = en ? QStringLiteral("Change page name") : QString::fromUtf8("페이지 이름바꾸기");
    p.Title = en ? QStringLiteral("New name") : QString::fromUtf8("새이름");
    p.EditValue = QString::fromUtf8("라벨 1");
    f.SetParam(p);
    f.show();
    // Runs the event loop for 50 ms so that pending show and layout events are handled before
    // grab().
    QTest::qWait(50);
    f.grab().save(dir + QStringLiteral("/pubinput-%1.png").arg(QLatin1String(lang)));
  }
}
