// The multi-line editor driven as a person would: typing, the commands, find and replace, the
// comma-list form, the word-wrap switch kept on disk and the question before losing edits.
#include "tables/MemoEdit.h"
#include "DialogTestSupport.h"
#include "TestSupport.h"
#include "platform/Application.h"
#include "platform/Classes.h"
#include "platform/IniFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

namespace {
// Message boxes answered from a queue and remembered.
struct TBoxes {
  // Answers are used from the front. When the queue is empty the answer is No, so a question a
  // test did not plan for leaves the editor open, and its text is still kept in Texts to be
  // checked.
  std::deque<int> Answers;
  QStringList Texts;
  TMessageBoxHook Previous;
  TBoxes() {
    // The hook holds this object's address, so the object must stay alive and in place while boxes
    // can appear. The destructor puts the previous hook back.
    Previous = SetMessageBoxHook([this](const TMessageBoxCall& C) {
      Texts << C.Text;
      if (Answers.empty()) return int(IDNO);
      const int a = Answers.front();
      Answers.pop_front();
      return a;
    });
  }
  ~TBoxes() { SetMessageBoxHook(Previous); }
};

// Runs the entry routine; Script acts on the editor from inside its own loop and closes it.
struct TRun {
  TModalHook Previous;
  // Script is copied into the hook, so a temporary lambda may be passed. Its return value is not
  // used; what counts is that it closes the editor, as the entry routine waits until then.
  explicit TRun(std::function<int(TfrmPqPubMemoEdit&)> Script) {
    Previous = SetModalHook(AnswerInside([Script](QDialog& D) {
      auto* f = qobject_cast<TfrmPqPubMemoEdit*>(&D);
      // Another dialog is turned away at once, otherwise its loop would wait for a person.
      if (!f) return D.reject();
      Script(*f);
    }));
  }
  ~TRun() { SetModalHook(Previous); }
};

// Shows the editor directly, without the entry routine and its modal loop, so a test can go on
// acting on it and look at it after it closes. The folder comes before the form because the form
// keeps its word-wrap switch on disk there. SetData must come before InitData, which loads the
// text into the editor.
struct TEditor {
  TTempProgramFolder Folder{false};
  TfrmPqPubMemoEdit F;
  explicit TEditor(const QString& Text = QStringLiteral("alpha beta\nAlpha gamma"), bool ReadOnly = false) {
    TPqPubMemoEditParam p;
    p.Caption = QStringLiteral("edit");
    p.EditValue = Text;
    p.ReadOnly = ReadOnly;
    p.ShowStatus = true;
    F.SetData(p);
    F.InitData();
    F.show();
  }
};
} // namespace

// Runs the editor twice over the same parameters and folder. The first run saves and switches word
// wrap off; the second starts with it off, switches it on again and leaves without saving. The
// text must keep only the first change, the setting must follow both.
TEST(MemoEdit, SaveReturnsTheTextAndCancelLeavesItButBothKeepWordWrap) {
  TTempProgramFolder folder(false);
  TBoxes boxes;
  TPqPubMemoEditParam p;
  p.EditValue = QStringLiteral("one\r\ntwo");
  {
    TRun run([](TfrmPqPubMemoEdit& F) {
      F.Memo->moveCursor(QTextCursor::End);
      QTest::keyClicks(F.Memo, QStringLiteral("!"));
      // Word wrap starts on, so one trigger turns it off, which the file then shows as False.
      F.ActFmt_WordWrap->trigger();
      F.ActFile_SaveExit->trigger();
      return F.result();
    });
    ASSERT_TRUE(ShowPqPubMemoEdit(p));
  }
  // Line breaks come back as the documents keep them.
  EXPECT_EQ(p.EditValue, QStringLiteral("one\r\ntwo!"));
  const QString ini = folder.Path(QStringLiteral("PqWindowSetup.ini"));
  EXPECT_EQ(GetPrivateProfileString(QStringLiteral("PubMemoEdit"), QStringLiteral("WordWrap"), {}, ini),
            QStringLiteral("False"));
  {
    TRun run([](TfrmPqPubMemoEdit& F) {
      EXPECT_FALSE(F.ActFmt_WordWrap->isChecked());
      QTest::keyClicks(F.Memo, QStringLiteral("lost"));
      F.ActFmt_WordWrap->trigger();
      F.ActFile_Exit->trigger();
      return F.result();
    });
    // The answer has to be queued before the call, since the question comes up while the script
    // runs inside it.
    boxes.Answers = {IDYES};
    EXPECT_FALSE(ShowPqPubMemoEdit(p));
  }
  // "lost" is gone, and the single text in the list shows that the earlier save asked nothing.
  EXPECT_EQ(p.EditValue, QStringLiteral("one\r\ntwo!"));
  EXPECT_EQ(boxes.Texts, QStringList{QString::fromUtf8("저장하지 않고 나갈까요?")});
  // Python's own INI reader sees what the editor wrote.
  if (!HaveProgram("python3")) GTEST_SKIP() << "python3 is missing";
  QProcess py;
  // The path is handed over as an argument, and utf-8-sig reads the file with or without a byte
  // order mark. True here proves that the second run stored its switch although the edits were
  // dropped.
  py.start(QStringLiteral("python3"),
           {QStringLiteral("-c"),
            QStringLiteral("import configparser,sys; c=configparser.ConfigParser(); "
                           "c.read(sys.argv[1], encoding='utf-8-sig'); "
                           "print(c['PubMemoEdit']['WordWrap'])"),
            ini});
  ASSERT_TRUE(py.waitForFinished(120000));
  EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), QStringLiteral("True"));
}

TEST(MemoEdit, ClosingWithEditsAsksAndOnlyYesCloses) {
  TBoxes boxes;
  TEditor e;
  QTest::keyClicks(e.F.Memo, QStringLiteral("x"));
  EXPECT_TRUE(e.F.GetModified());
  // Exit and Escape both lead to the question. The queue is still empty, so both are answered No
  // and the editor stays; only the third attempt, by close(), finds a Yes.
  e.F.ActFile_Exit->trigger();
  EXPECT_TRUE(e.F.isVisible());
  QTest::keyClick(&e.F, Qt::Key_Escape);
  EXPECT_TRUE(e.F.isVisible());
  EXPECT_EQ(boxes.Texts.size(), 2);
  boxes.Answers = {IDYES};
  e.F.close();
  EXPECT_FALSE(e.F.isVisible());
  // Leaving by Yes drops the edits, so the result must not look like a save to the caller.
  EXPECT_NE(e.F.result(), int(mrOk));
}

TEST(MemoEdit, ReadOnlyTextCanBeSearchedButNeverAsksOrChanges) {
  TBoxes boxes;
  TEditor e(QStringLiteral("alpha beta"), true);
  EXPECT_FALSE(e.F.ActEdit_Replace->isEnabled());
  EXPECT_FALSE(e.F.ActFile_Comeback->isEnabled());
  // With everything selected, Cut and Clear can be off only because the text is read-only, while
  // Copy stays on. UpdateActions is called by hand so that the states are fresh when they are
  // checked.
  e.F.Memo->selectAll();
  e.F.UpdateActions();
  EXPECT_FALSE(e.F.ActEdit_Cut->isEnabled());
  EXPECT_FALSE(e.F.ActEdit_Clear->isEnabled());
  EXPECT_TRUE(e.F.ActEdit_Copy->isEnabled());
  e.F.Memo->moveCursor(QTextCursor::Start);
  EXPECT_TRUE(e.F.SearchText(QStringLiteral("beta"), false, false));
  // The search has just selected "beta", so in an editable text these keys would replace it.
  QTest::keyClicks(e.F.Memo, QStringLiteral("zz"));
  EXPECT_EQ(e.F.Memo->toPlainText(), QStringLiteral("alpha beta"));
  e.F.close();
  EXPECT_FALSE(e.F.isVisible());
  EXPECT_TRUE(boxes.Texts.isEmpty());
}

TEST(MemoEdit, ComebackRestoresTheStartTextAndEmptiesUndo) {
  TEditor e(QStringLiteral("start"));
  EXPECT_FALSE(e.F.ActEdit_Undo->isEnabled());
  e.F.Memo->moveCursor(QTextCursor::End);
  QTest::keyClicks(e.F.Memo, QStringLiteral(" more"));
  EXPECT_TRUE(e.F.ActEdit_Undo->isEnabled());
  // Comeback is no undo step of its own: the start text is back, nothing counts as modified and
  // the undo list is empty, so the dropped typing cannot be brought back.
  e.F.ActFile_Comeback->trigger();
  EXPECT_EQ(e.F.Memo->toPlainText(), QStringLiteral("start"));
  EXPECT_FALSE(e.F.GetModified());
  EXPECT_FALSE(e.F.ActEdit_Undo->isEnabled());
}

TEST(MemoEdit, StatusCountsLinesAndTheLimitHoldsWhileTyping) {
  TTempProgramFolder folder(false);
  TfrmPqPubMemoEdit f;
  TPqPubMemoEditParam p;
  p.EditValue = QStringLiteral("a\r\nb");
  // A line break counts as one character towards the limit. "a", the break and "b" make 3, so only
  // "cd" of the five typed letters fits.
  p.MaxLength = 5;
  p.ShowStatus = true;
  f.SetData(p);
  f.InitData();
  f.show();
  EXPECT_EQ(f.StatusLabel->text(), QString::fromUtf8("라인수 ： 2"));
  f.Memo->moveCursor(QTextCursor::End);
  QTest::keyClicks(f.Memo, QStringLiteral("cdefg"));
  EXPECT_EQ(f.Memo->toPlainText(), QStringLiteral("a\nbcd"));
  // The typing was cut off inside the second line, so the count stays at 2.
  EXPECT_EQ(f.StatusLabel->text(), QString::fromUtf8("라인수 ： 2"));
  // Without the status line the bar stays hidden.
  TfrmPqPubMemoEdit g;
  g.SetData(TPqPubMemoEditParam{});
  g.InitData();
  g.show();
  EXPECT_FALSE(g.StatusBar->isVisible());
}

TEST(MemoEdit, FindSelectsTheNextHitByTheBoxOptions) {
  TBoxes boxes;
  TEditor e;
  e.F.Memo->moveCursor(QTextCursor::Start);
  e.F.ActEdit_Find->trigger();
  TMemoFindDialog* d = e.F.FindDialog();
  ASSERT_TRUE(d && d->isVisible());
  d->edtFind->setText(QStringLiteral("alpha"));
  // Each search goes on behind the current selection. From the start the first click takes "alpha"
  // at 0 and the second, ignoring case, takes "Alpha" on the next line.
  QTest::mouseClick(d->btnFindNext, Qt::LeftButton);
  EXPECT_EQ(e.F.Memo->textCursor().selectionStart(), 0);
  QTest::mouseClick(d->btnFindNext, Qt::LeftButton);
  EXPECT_EQ(e.F.Memo->textCursor().selectedText(), QStringLiteral("Alpha"));
  // With match case nothing lies after the second line's start: the selection stays and the user
  // is told.
  e.F.Memo->moveCursor(QTextCursor::Start);
  // The check box is clicked on its mark, as a click beyond its text would do nothing. Now "Alpha"
  // no longer matches, so the first click below finds position 0 again and the second finds
  // nothing more.
  ClickMark(d->chkMatchCase);
  QTest::mouseClick(d->btnFindNext, Qt::LeftButton);
  QTest::mouseClick(d->btnFindNext, Qt::LeftButton);
  EXPECT_EQ(e.F.Memo->textCursor().selectionStart(), 0);
  EXPECT_EQ(boxes.Texts, QStringList{QString::fromUtf8("\"alpha\"를 찾을 수 없습니다.")});
  // A selection opens the box with that text.
  e.F.Memo->moveCursor(QTextCursor::End);
  // Moving back from the end with the anchor kept selects the last word, "gamma". The same box is
  // used again, so its search field must change from "alpha".
  e.F.Memo->moveCursor(QTextCursor::StartOfWord, QTextCursor::KeepAnchor);
  e.F.ActEdit_Find->trigger();
  EXPECT_EQ(d->edtFind->text(), QStringLiteral("gamma"));
}

TEST(MemoEdit, ReplaceHonoursMatchCaseAndReplaceAllEnds) {
  struct TCase {
    const char* Text;
    const char* Find;
    const char* Replace;
    bool MatchCase;
    const char* Expected;
  };
  // The second row leaves "Ab" alone because case counts. The last row shows that a hit inside a
  // longer word is replaced too: "catalog" becomes "dogalog".
  const TCase cases[] = {
      {"ab Ab ab", "ab", "x", false, "x x x"},
      {"ab Ab ab", "ab", "x", true, "x Ab x"},
      // The replacement holds the search text: each search starts after the last replacement.
      {"a a", "a", "aa", false, "aa aa"},
      {"cat catalog", "cat", "dog", false, "dog dogalog"},
  };
  for (const TCase& c : cases) {
    TEditor e(QString::fromUtf8(c.Text));
    e.F.Memo->moveCursor(QTextCursor::Start);
    e.F.ActEdit_Replace->trigger();
    TMemoFindDialog* d = e.F.ReplaceDialog();
    d->edtFind->setText(QString::fromUtf8(c.Find));
    d->edtReplace->setText(QString::fromUtf8(c.Replace));
    d->chkMatchCase->setChecked(c.MatchCase);
    QTest::mouseClick(d->btnReplaceAll, Qt::LeftButton);
    EXPECT_EQ(e.F.Memo->toPlainText(), QString::fromUtf8(c.Expected)) << c.Text;
    // Replace all closes the box when it is done, unlike the single replace further down, which
    // leaves it open.
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(e.F.GetModified());
  }
  // One replace: a selection that differs in case is left when match case is on.
  TEditor e(QStringLiteral("Ab ab"));
  e.F.Memo->moveCursor(QTextCursor::Start);
  // NextWord runs past the blank after "Ab"; the step to the left gives the blank back, so exactly
  // "Ab" is selected.
  e.F.Memo->moveCursor(QTextCursor::NextWord, QTextCursor::KeepAnchor);
  e.F.Memo->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
  e.F.ActEdit_Replace->trigger();
  TMemoFindDialog* d = e.F.ReplaceDialog();
  EXPECT_EQ(d->edtReplace->text(), QStringLiteral("Ab"));
  d->edtFind->setText(QStringLiteral("ab"));
  d->edtReplace->setText(QStringLiteral("Z"));
  d->chkMatchCase->setChecked(true);
  QTest::mouseClick(d->btnReplace, Qt::LeftButton);
  EXPECT_EQ(e.F.Memo->toPlainText(), QStringLiteral("Ab ab"));
  d->chkMatchCase->setChecked(false);
  // "Z ab" also proves that the refused replace did not move the selection: had it gone on to the
  // second word, the result would be "Ab Z".
  QTest::mouseClick(d->btnReplace, Qt::LeftButton);
  EXPECT_EQ(e.F.Memo->toPlainText(), QStringLiteral("Z ab"));
  EXPECT_TRUE(d->isVisible());
}

TEST(MemoEdit, DelimitedListShowsOneItemALineAndJoinsBack) {
  TTempProgramFolder folder(false);
  TPqPubMemoEditParam p;
  p.IsDelimited = true;
  p.EditValue = QStringLiteral("a,\"b c\"");
  // One item stands on each line without its quotes. On saving, an item that needs quotes gets
  // them back and its own quotes are doubled, so the typed line stays one item although it holds a
  // comma.
  TRun run([](TfrmPqPubMemoEdit& F) {
    EXPECT_EQ(F.Memo->toPlainText(), QStringLiteral("a\nb c"));
    F.Memo->moveCursor(QTextCursor::End);
    QTest::keyClick(F.Memo, Qt::Key_Return);
    QTest::keyClicks(F.Memo, QStringLiteral("say \"hi\",x"));
    F.ActFile_SaveExit->trigger();
    return F.result();
  });
  ASSERT_TRUE(ShowPqPubMemoEdit(p));
  EXPECT_EQ(p.EditValue, QStringLiteral("a,\"b c\",\"say \"\"hi\"\",x\""));
  // Unchanged, the list comes back as it went in.
  TPqPubMemoEditParam q;
  q.IsDelimited = true;
  q.EditValue = QStringLiteral("a,\"b c\"");
  // This hook goes on top of the one from run, which still exists. Both are destroyed in reverse
  // order, so each puts back the hook it found.
  TRun same([](TfrmPqPubMemoEdit& F) {
    F.ActFile_SaveExit->trigger();
    return F.result();
  });
  ASSERT_TRUE(ShowPqPubMemoEdit(q));
  EXPECT_EQ(q.EditValue, QStringLiteral("a,\"b c\""));
}

TEST(MemoEdit, TextFilesAreReadByMarkThenUtf8ThenCodePage949) {
  TBoxes boxes;
  TEditor e(QStringLiteral("keep"));
  QTemporaryDir dir;
  const QString hangul = QString::fromUtf8("한글 라벨");
  QByteArray cp949;
  ASSERT_TRUE(EncodeText(hangul, TTextEncoding::Cp949, cp949));
  struct TFileCase {
    const char* Name;
    QByteArray Bytes;
  };
  // Built by hand as the little-endian mark followed by the low and then the high byte of each
  // character.
  QByteArray utf16("\xFF\xFE", 2);
  for (QChar c : hangul) {
    utf16.append(char(c.unicode() & 0xFF));
    utf16.append(char(c.unicode() >> 8));
  }
  // The first two carry a mark. The third has none and is read as UTF-8, and the last is read as
  // code page 949 because its bytes are not valid UTF-8.
  const TFileCase files[] = {{"bom.txt", QByteArray("\xEF\xBB\xBF") + hangul.toUtf8()},
                             {"utf16.txt", utf16},
                             {"plain.txt", hangul.toUtf8()},
                             {"korean.txt", cp949}};
  for (const TFileCase& f : files) {
    const QString path = dir.filePath(QString::fromLatin1(f.Name));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(f.Bytes);
    out.close();
    // Stands in for the person at the file dialog: it picks the path and answers OK. Another kind
    // of dialog is cancelled.
    TModalHook prev = SetModalHook([path](QDialog& D) {
      auto* fd = qobject_cast<QFileDialog*>(&D);
      if (!fd) return int(mrCancel);
      fd->selectFile(path);
      return int(mrOk);
    });
    e.F.ActFile_SendIn->trigger();
    SetModalHook(prev);
    EXPECT_EQ(e.F.Memo->toPlainText(), hangul) << f.Name;
  }
  // A file that cannot be read: the error is shown and the text stays.
  e.F.LoadTextFile(dir.filePath(QStringLiteral("missing.txt")));
  EXPECT_EQ(e.F.Memo->toPlainText(), hangul);
  // Exactly one box in all, so the four loads before it raised no message.
  EXPECT_EQ(boxes.Texts.size(), 1);
  // The load is one edit: undo gives back what was there.
  TEditor fresh(QStringLiteral("keep"));
  fresh.F.LoadTextFile(dir.filePath(QStringLiteral("korean.txt")));
  EXPECT_EQ(fresh.F.Memo->toPlainText(), hangul);
  fresh.F.ActEdit_Undo->trigger();
  EXPECT_EQ(fresh.F.Memo->toPlainText(), QStringLiteral("keep"));
}

// The tool bar shows our own picture of each command, whatever the desktop theme.
TEST(MemoEdit, CommandsShowOurOwnPictures) {
  TTempProgramFolder folder;
  // Built after the folder, from which the expected pictures below are read as well.
  TfrmPqPubMemoEdit f;
  // Pairs each command with the name of its picture file. The two mostly agree, but Clear, SendIn
  // and SaveExit use pictures of another name.
  for (auto [name, glyph] : {std::pair{"ActFile_Comeback", "ActFile_Comeback"},
                             {"ActEdit_Cut", "ActEdit_Cut"},
                             {"ActEdit_Paste", "ActEdit_Paste"},
                             {"ActEdit_Clear", "ActEdit_Delete"},
                             {"ActFmt_WordWrap", "ActFmt_WordWrap"},
                             {"ActFile_SendIn", "ActFile_Open"},
                             {"ActFile_SaveExit", "ActFile_Save"},
                             {"ActFile_Exit", "ActFile_Exit"}}) {
    auto* a = f.findChild<QAction*>(QLatin1String(name));
    ASSERT_NE(a, nullptr) << name;
    const QImage own = QIcon(folder.Path(QStringLiteral("ico/svg/%1.svg").arg(QLatin1String(glyph))))
                           .pixmap(32, 32)
                           .toImage();
    // Without this check a missing picture file could pass, since two empty images compare as
    // equal.
    ASSERT_FALSE(own.isNull()) << glyph;
    EXPECT_EQ(a->icon().pixmap(32, 32).toImage(), own) << name;
  }
}
