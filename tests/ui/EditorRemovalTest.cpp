// The editor of a text box while its box is taken away or brought back, on a real X server: a box
// drawn with the text tool and typed into, opened again by a double click on its text, then cut,
// deleted or stepped back by the buttons a person clicks. The box goes with its editor, nothing
// is left on the page to type into, a later click and key reach the sheet safely, the clipboard
// holds what was cut and one undo brings the box back as it was. The box menu's text command opens
// the same editor a double click opens, and what is typed there is drawn on the label.
#include "CommandWindow.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XServer.h"

#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "platform/Application.h"
#include "platform/RichText.h"
#include "surface/CopyBuffer.h"
#include "surface/InplaceEditors.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTextDocument>
#include <QToolButton>

using namespace xinput;

namespace {

// The box's text as the label shows it, rich or plain.
QString ShownText(TPqControl* O) {
  if (!O || !O->HasTextCells()) return QString();
  const QString text = O->FirstTextCell()->GetText();
  if (!text.contains(QLatin1String("{\\rtf1"))) return text.trimmed();
  QTextDocument doc;
  RtfToDocument(text, doc);
  return doc.toPlainText().trimmed();
}

struct TTextBoxWindow : TCommandWindow {
  explicit TTextBoxWindow(bool English) {
    if (English) ChooseLanguage(Form.get(), Form->mnuEnglish);
    QApplication::processEvents();
  }
  ~TTextBoxWindow() {
    if (Application.IsEnglish()) ChooseLanguage(Form.get(), Form->mnuKorean);
  }

  QToolButton* Button(const char* Name) {
    auto* b = Form->findChild<QToolButton*>(QString::fromLatin1(Name));
    EXPECT_TRUE(b && b->isVisible() && b->isEnabled()) << Name << " is not there to click";
    return b;
  }
  bool Click(const char* Name) {
    QToolButton* b = Button(Name);
    return b && ClickAt(b, b->rect().center());
  }
  // The surface point of a document point.
  QPoint At(int X, int Y) const {
    const TPoint p = Surface->ClientToCanvas(TPoint(X, Y));
    return QPoint(p.X, p.Y);
  }
  // The open editor laid over a box, or nullptr.
  QWidget* OpenEditor() const {
    for (QWidget* e : {static_cast<QWidget*>(Surface->InplaceRTFEditor()),
                       static_cast<QWidget*>(Surface->InplaceMemoEditor())})
      if (e && e->isVisible()) return e;
    return nullptr;
  }
  QPoint CentreOf(const TRect& R) const { return At((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }
  // Where nothing lies: a click there selects nothing.
  QPoint Beside() const { return At(500, 420); }

  // A box drawn with the text tool and "Hello" typed into it; the click beside it ends the typing.
  TdCustomFrame* DrawHello() {
    if (!Click("btnRTF")) return nullptr;
    if (!DragOn(Surface, At(60, 60), At(260, 120))) return nullptr;
    if (!WaitFor([&] { return Page()->Count() == 1 && OpenEditor(); })) {
      ADD_FAILURE() << "drawing with the text tool opened no editor";
      return nullptr;
    }
    Type(QStringLiteral("Hello"));
    ClickAt(Surface, Beside());
    EXPECT_EQ(OpenEditor(), nullptr) << "the click beside the box left its editor open";
    auto* box = Page()->Count() == 1 ? dynamic_cast<TdCustomFrame*>(Page()->GetObj(0)) : nullptr;
    EXPECT_EQ(ShownText(box), QStringLiteral("Hello"));
    return box;
  }
  // A double click on the box's text opens its editor again.
  bool OpenByDoubleClick(TdCustomFrame* Box) {
    const QPoint at = CentreOf(Box->GetBoundsRect());
    Handled(MoveArgs(Surface, at) << QStringLiteral("click") << QStringLiteral("--repeat")
                                  << QStringLiteral("2") << QStringLiteral("1"));
    return WaitFor([&] { return OpenEditor() != nullptr; });
  }
  bool ClipboardHoldsBoxes() const {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(QString::fromLatin1(CopiedObjectsMime)) &&
           QFileInfo::exists(CopyBufferFileName());
  }
};

} // namespace

// Cut, delete and undo clicked while the box's text is being typed: the editor goes with the box,
// and typing where the text stood reaches nothing that is gone.
TEST(EditorRemoval, TheBoxTakenAwayWhileTypedInTakesItsEditorAlong) {
  REQUIRE_X_SERVER();
  if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  enum class TStep { Cut, Delete, DeleteThenUndo, UndoTyping };
  struct TCase {
    const char* Name;
    TStep Step;
    bool English;
  };
  const TCase cases[] = {
      {"cut", TStep::Cut, false},
      {"delete", TStep::Delete, false},
      {"delete, then undo", TStep::DeleteThenUndo, false},
      {"undo while typing", TStep::UndoTyping, false},
      {"cut, English", TStep::Cut, true},
      {"delete, then undo, English", TStep::DeleteThenUndo, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QGuiApplication::clipboard()->clear();
    TTextBoxWindow w(c.English);
    ASSERT_TRUE(WindowActive(w.Form.get()));
    TdCustomFrame* box = w.DrawHello();
    ASSERT_NE(box, nullptr);
    const TRect place = box->GetBoundsRect();
    const TPqStore& store = *w.Surface->Document().Store;
    const int pointer = store.GetPointer();
    ASSERT_TRUE(w.OpenByDoubleClick(box)) << "the double click on the text opened no editor";

    switch (c.Step) {
    case TStep::Cut:
      ASSERT_TRUE(w.Click("btnCut"));
      EXPECT_TRUE(w.ClipboardHoldsBoxes()) << "the cut box is not on the clipboard";
      break;
    case TStep::Delete:
      ASSERT_TRUE(w.Click("btnDel"));
      break;
    case TStep::DeleteThenUndo:
      ASSERT_TRUE(w.Click("btnDel"));
      EXPECT_EQ(w.Page()->Count(), 0);
      ASSERT_TRUE(w.Click("btnUndo"));
      break;
    case TStep::UndoTyping:
      Type(QStringLiteral(" World"));
      ASSERT_TRUE(w.Click("btnUndo"));
      break;
    }
    EXPECT_EQ(w.OpenEditor(), nullptr) << "an editor stays open over a box that is gone or came back";
    const bool boxStays = c.Step == TStep::DeleteThenUndo || c.Step == TStep::UndoTyping;
    ASSERT_EQ(w.Page()->Count(), boxStays ? 1 : 0);
    if (boxStays) {
      EXPECT_EQ(ShownText(w.Page()->GetObj(0)), QStringLiteral("Hello"));
      EXPECT_EQ(store.GetPointer(), pointer)
          << "the undo list does not stand where it stood before the typing";
    } else {
      EXPECT_EQ(store.GetPointer(), pointer + 1) << "taking the box away is not one undo step";
    }

    // Where the text stood a person clicks and types on.
    ASSERT_TRUE(ClickAt(w.Surface, w.CentreOf(place)));
    ASSERT_TRUE(Type(QStringLiteral("x")));
    EXPECT_EQ(w.OpenEditor(), nullptr);
    ASSERT_EQ(w.Page()->Count(), boxStays ? 1 : 0) << "the click and key made or took away a box";
    if (boxStays) {
      EXPECT_EQ(ShownText(w.Page()->GetObj(0)), QStringLiteral("Hello"));
      continue;
    }
    // One undo brings the box back with its text.
    ASSERT_TRUE(w.Click("btnUndo"));
    ASSERT_EQ(w.Page()->Count(), 1);
    EXPECT_EQ(ShownText(w.Page()->GetObj(0)), QStringLiteral("Hello"));
    auto* back = dynamic_cast<TdCustomFrame*>(w.Page()->GetObj(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetBoundsRect(), place);
  }
}

// The box menu's text command opens the editor a double click opens; what is typed there is
// written into the box and drawn on the label.
TEST(EditorRemoval, TheMenusTextCommandOpensTheBoxsEditor) {
  REQUIRE_X_SERVER();
  if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  for (bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Korean");
    TTextBoxWindow w(english);
    ASSERT_TRUE(WindowActive(w.Form.get()));
    TdCustomFrame* box = w.DrawHello();
    ASSERT_NE(box, nullptr);
    const QRect drawn = w.Surface->ClientToCanvas(box->GetBoundsRect()).toQRect();
    const QImage before = w.Surface->grab(drawn).toImage();
    ASSERT_TRUE(ClickAt(w.Surface, w.CentreOf(box->GetBoundsRect())));
    ASSERT_TRUE(box->GetSelected());

    ASSERT_TRUE(ClickAt(w.Surface, w.CentreOf(box->GetBoundsRect()), 3));
    QMenu* menu = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu && menu->isVisible();
    })) << "the right click opened no menu";
    ASSERT_TRUE(Exposed(menu));
    QAction* edit = w.Form->Action(TCommand::ActEdit_Text);
    ASSERT_TRUE(menu->actions().contains(edit)) << "the box menu offers no text command";
    ASSERT_TRUE(edit->isVisible());
    ASSERT_TRUE(edit->isEnabled()) << "the box menu's text command is off";
    ASSERT_TRUE(ClickAt(menu, menu->actionGeometry(edit).center()));
    ASSERT_TRUE(WaitFor([&] { return w.OpenEditor() != nullptr; })) << "the text command opened no editor";
    // Nothing more to open while the editor is open.
    EXPECT_FALSE(edit->isEnabled());

    ASSERT_TRUE(Type(QStringLiteral("X")));
    ASSERT_TRUE(ClickAt(w.Surface, w.Beside()));
    EXPECT_EQ(w.OpenEditor(), nullptr);
    ASSERT_EQ(w.Page()->Count(), 1);
    EXPECT_EQ(ShownText(w.Page()->GetObj(0)), QStringLiteral("HelloX"));
    QApplication::processEvents();
    EXPECT_NE(w.Surface->grab(drawn).toImage(), before) << "the label draws the text as it was";
  }
}

// Undo right after a box is drawn, before anything is typed into it, closes its editor and steps
// back from the drawing; a click and a key there afterwards reach nothing.
TEST(EditorRemoval, UndoRightAfterDrawingTakesTheNewBoxAndItsEditorAway) {
  REQUIRE_X_SERVER();
  if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  TTextBoxWindow w(false);
  ASSERT_TRUE(WindowActive(w.Form.get()));
  const bool couldUndo = w.Surface->Document().Store->CanUndo();
  ASSERT_TRUE(w.Click("btnRTF"));
  ASSERT_TRUE(DragOn(w.Surface, w.At(60, 60), w.At(260, 120)));
  ASSERT_TRUE(WaitFor([&] { return w.Page()->Count() == 1 && w.OpenEditor(); }));
  ASSERT_TRUE(w.Click("btnUndo"));
  EXPECT_EQ(w.OpenEditor(), nullptr);
  // The drawing's own steps, each taken back by the button.
  for (int i = 0; i < 3 && w.Page()->Count() > 0 && w.Surface->Document().Store->CanUndo(); ++i)
    ASSERT_TRUE(w.Click("btnUndo"));
  EXPECT_EQ(w.Page()->Count(), 0) << "the undo did not take the new box away";
  EXPECT_EQ(w.Surface->Document().Store->CanUndo(), couldUndo);
  ASSERT_TRUE(ClickAt(w.Surface, w.At(160, 90)));
  ASSERT_TRUE(Type(QStringLiteral("x")));
  EXPECT_EQ(w.OpenEditor(), nullptr);
  EXPECT_EQ(w.Page()->Count(), 0);
}
