// The edit commands driven through the window: cut, copy and paste by their keys (also into
// another document and from a damaged buffer), pasting other programs' texts and pictures, drawing
// order, select all, the font command over linked copies, the grid view, and the delete command's rules for
// locked objects, copies on other labels and data-linked objects.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/ValueStream.h"
#include "document/DataWindowLink.h"
#include "document/Document.h"
#include "document/EditScope.h"
#include "document/LabelSize.h"
#include "document/ObjectKinds.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/frames/LineKinds.h"
#include "document/frames/Polygon.h"
#include "document/objects/Registry.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "shapes/BoxShapes.h"
#include "surface/CopyBuffer.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFontDialog>
#include <QFontInfo>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// One value of this struct is one running main window for one test or one table case. Its members
// go in reverse order of declaration, so the window is destroyed while the scripted message boxes
// and the temporary program folder still exist; keep Form below both.
struct TEditWindow {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;

  TEditWindow() {
    // As the program starts: tables before the kinds that name them.
    RegisterShapeClasses();
    RegisterTableClasses();
    RegisterDocumentKinds();
    // The undo setting is written before the window is made, so it is in place whenever the window
    // reads it. Most tests below count undo steps.
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    // Surface is only borrowed: the window owns it, and it is found by its object name, so
    // renaming the widget would leave this pointer null for every helper below.
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    // A copy left in the buffer file by an earlier test or table case would enable Paste and
    // supply objects this test never copied, so each window starts without one.
    QFile::remove(CopyBufferFileName());
  }
  // The selected page is asked for on each call and not kept, so the helpers still reach the right
  // page after a test has closed the document and the window shows a fresh one.
  TPqPage* Page() const { return Surface->Document().GetSelectedPage(); }
  // Adds a finished 120 by 40 box to page P, or to the selected page when P is null. Recording is
  // stopped meanwhile, so a test's undo steps count only its own commands. StopStore is set back
  // to false whatever it was before, so a call inside a caller's own stopped section would turn
  // recording on again.
  TdCustomFrame* Frame(int X, int Y, const QString& Text, TPqPage* P = nullptr) {
    P = P ? P : Page();
    Surface->Document().Store->StopStore = true;
    auto* f = new TdCustomFrame(P);
    P->AddObject(f);
    f->SetDiagram(P);
    f->SetName(P->NewDefaultName(QStringLiteral("Square")));
    // Objects sharing an OnlyName are treated as copies of one another by the delete and font
    // commands. A new value makes this box stand alone until a test gives it another box's
    // OnlyName.
    f->SetOnlyName(NewOnlyName());
    f->SetBounds(X, Y, 120, 40);
    // As a frame read from a document has them.
    f->Right = X + 120;
    f->Bottom = Y + 40;
    f->IndexLeft = X;
    f->IndexTop = Y;
    f->FirstTextCell()->SetText(Text);
    Surface->Document().Store->StopStore = false;
    return f;
  }
  // Like Frame, but for a line: it is built with recording stopped and then moved by its handles
  // from where it was created, so X and Y are a shift and not a width and height.
  TBeeLine* Line(int X, int Y) {
    Surface->Document().Store->StopStore = true;
    auto* l = new TBeeLine(Page());
    Page()->AddObject(l);
    l->SetDiagram(Page());
    l->SetName(Page()->NewDefaultName(QStringLiteral("BeeLine")));
    l->SetOnlyName(NewOnlyName());
    l->ShiftHandles(X, Y);
    Surface->Document().Store->StopStore = false;
    return l;
  }
  // Builds a triangle through the same drag calls that drawing by hand makes, since a polygon's
  // points come from its drag steps and not from SetBounds.
  TPolygon* Polygon() {
    Surface->Document().Store->StopStore = true;
    auto* p = new TPolygon(Page());
    Page()->AddObject(p);
    p->SetDiagram(Page());
    TControlDrawInfo draw;
    draw.Diagram = Page();
    for (TPoint pt : {TPoint(300, 300), TPoint(400, 300), TPoint(350, 380)}) {
      // A polygon that has no points yet is started; one that has points gets a further step. P1
      // and P2 are equal because each step is a click at one place and not a stretch.
      draw.Action = p->Polygon().Count() == 0 ? daStart : daStep;
      draw.P1 = draw.P2 = pt;
      p->DrawDrag(draw);
    }
    // The closing action ends the drawing and reuses the last point, (350, 380), still held in
    // draw.
    draw.Action = daInserted;
    p->DrawDrag(draw);
    p->SetName(Page()->NewDefaultName(QStringLiteral("Polygon")));
    p->SetOnlyName(NewOnlyName());
    Surface->Document().Store->StopStore = false;
    return p;
  }
  // Selects as a click or a rubber band would, with the command state that follows.
  void Select(std::initializer_list<TPqControl*> Objects) {
    Surface->UnselectAll();
    for (TPqControl* o : Objects)
      o->SetSelected(true);
    // The command state is brought up to date here, as tests check that Cut or Delete is enabled,
    // or click a button, straight after selecting.
    Surface->UpdatePopupMenu(1);
  }
  // The surface takes the focus first because a key shared with the data sheet runs the command of
  // the part holding the focus. Control is the default modifier, so Key(Qt::Key_Z) is an undo.
  void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::ControlModifier) {
    Surface->setFocus();
    QTest::keyClick(Form.get(), K, M);
  }
  // The ASSERT lines return from this helper only, not from the calling test, which goes on and
  // fails at its own later checks. The button's name is streamed out so that the first failure can
  // be told from those.
  void Click(const char* Button) {
    auto* b = Form->findChild<QToolButton*>(QString::fromLatin1(Button));
    ASSERT_NE(b, nullptr) << Button;
    ASSERT_TRUE(b->isEnabled()) << Button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  QAction* Act(const char* Name) const { return Form->CommandNamed(QString::fromLatin1(Name)); }
  // An object's whole record as it would be copied, with the names it was given set aside.
  static QByteArray Record(TPqControl* O, const QString& Name, const QString& OnlyName) {
    // The names are swapped for the given ones, the object is written, and the names are put back,
    // all with recording stopped so that the renaming leaves no undo step. With two empty names,
    // the records of an object and its pasted copy can be compared byte for byte. Recording is on
    // afterwards in any case.
    TPqStore& store = *O->GetReport()->Store;
    store.StopStore = true;
    const QString name = O->GetName(), only = O->OnlyName;
    O->SetName(Name);
    O->SetOnlyName(OnlyName);
    TMemoryStream s;
    {
      // The writer lives in a block of its own, so it has ended before the bytes are taken from
      // the stream.
      TPqWriterStream w(s, true);
      O->SaveToStream(w, 0);
    }
    O->SetName(name);
    O->SetOnlyName(only);
    store.StopStore = false;
    return s.Bytes();
  }
};

// Rich text with a bold red word followed by three Korean letters given as decimal code points,
// each with a question mark for readers that can't show them. Of the two spaces after the bold
// ends, the first only closes the control word and the second is text, which gives the single
// space in the plain text expected after a cut.
const char* const RichText =
    "{\\rtf1\\ansi\\ansicpg949\\deff0{\\fonttbl{\\f0 Gulim;}}{\\colortbl;\\red255\\green0\\blue0;}"
    "\\f0\\fs24 \\cf1\\b Hello\\b0  \\u54861?\\u44600?\\u46041?\\par}";

} // namespace

TEST(MainFormEdit, CutAndPasteCarryAMixedSelectionIntoAnotherDocumentWithNewNames) {
  TEditWindow w;
  TdCustomFrame* rich = w.Frame(40, 40, QString::fromLatin1(RichText));
  TdCustomFrame* plain = w.Frame(40, 120, QStringLiteral("홍길동 귀하"));
  TBeeLine* line = w.Line(200, 60);
  TPolygon* polygon = w.Polygon();
  // The objects as a document holds them once read: a first copy and paste in this document.
  w.Select({rich, plain, line, polygon});
  w.Key(Qt::Key_C);
  w.Key(Qt::Key_V);
  // Four objects were built and four pasted. The pasted ones are appended, so they are at places 4
  // to 7 and the loop below collects just those.
  ASSERT_EQ(w.Page()->Count(), 8);
  std::vector<TPqControl*> read;
  for (int i = 4; i < 8; ++i)
    read.push_back(w.Page()->GetObj(i));
  std::vector<QByteArray> records;
  std::vector<QString> classes;
  for (TPqControl* o : read) {
    // The records are taken before the cut, because the cut removes these objects from the page
    // and the pointers in read can't be used after it.
    records.push_back(TEditWindow::Record(o, QString(), QString()));
    classes.push_back(o->ClassName());
  }
  EXPECT_EQ(classes, (std::vector<QString>{QStringLiteral("TdCustomFrame"), QStringLiteral("TdCustomFrame"),
                                           QStringLiteral("TBeeLine"), QStringLiteral("TPolygon")}));
  ASSERT_TRUE(w.Act("ActEdit_Cut")->isEnabled());
  // Nothing is selected anew here: the paste left its four objects selected, so the cut takes
  // those and the four originals remain.
  w.Key(Qt::Key_X);
  EXPECT_EQ(w.Page()->Count(), 4);
  // Other programs get the texts of the cut objects, the rich one as plain text.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Hello 홍길동\n홍길동 귀하"));

  // Closing the file empties the page but leaves the copy buffer, so the paste that follows works
  // from the buffer alone. The command state has to be refreshed before Paste is checked.
  w.Form->ActFile_CloseFileExecute();
  ASSERT_EQ(w.Page()->Count(), 0);
  w.Form->ActListUpdate();
  ASSERT_TRUE(w.Act("ActEdit_Paste")->isEnabled());
  w.Key(Qt::Key_V);
  ASSERT_EQ(w.Page()->Count(), 4) << (w.Boxes.Calls.empty() ? std::string()
                                                            : w.Boxes.Calls.back().Text.toStdString());
  for (int i = 0; i < 4; ++i) {
    TPqControl* o = w.Page()->GetObj(i);
    EXPECT_EQ(o->ClassName(), classes[size_t(i)]);
    // Numbering starts again at 1 for each kind in the empty document, so the two boxes get 1 and
    // 2 while the line and the polygon each get 1.
    EXPECT_EQ(o->GetName(),
              (std::vector<QString>{QStringLiteral("dCustomFrame1"), QStringLiteral("dCustomFrame2"),
                                    QStringLiteral("BeeLine1"), QStringLiteral("Polygon1")}[size_t(i)]));
    EXPECT_FALSE(o->OnlyName.isEmpty());
    // The same objects in every stored value, the names aside.
    EXPECT_EQ(TEditWindow::Record(o, QString(), QString()), records[size_t(i)]) << i;
  }
  // Each pasted object is one undo step.
  w.Form->ActListUpdate();
  ASSERT_TRUE(w.Act("ActEdit_Undo")->isEnabled());
  for (int i = 0; i < 4; ++i)
    w.Key(Qt::Key_Z);
  EXPECT_EQ(w.Page()->Count(), 0);
}

TEST(MainFormEdit, CopyAndPasteByKeysStepAndACopyOfDataLinkedObjectsIsRefused) {
  TEditWindow w;
  TdCustomFrame* f = w.Frame(40, 40, QStringLiteral("A"));
  w.Select({f});
  w.Key(Qt::Key_C);
  ASSERT_TRUE(QFile::exists(CopyBufferFileName()));
  w.Key(Qt::Key_V);
  w.Key(Qt::Key_V);
  ASSERT_EQ(w.Page()->Count(), 3);
  // Each paste of the same copy lands 10 further on: the box at 40 gives 50, then 60.
  EXPECT_EQ(static_cast<TdCustomFrame*>(w.Page()->GetObj(1))->Left, 50);
  EXPECT_EQ(static_cast<TdCustomFrame*>(w.Page()->GetObj(2))->Left, 60);

  // A data-linked object in the selection: an error, and the earlier copy is still there.
  TdCustomFrame* linked = w.Frame(300, 40, QString());
  linked->LinkDB = true;
  w.Select({f, linked});
  // Earlier calls are dropped so that the count of one below covers only this copy command.
  w.Boxes.Calls.clear();
  w.Key(Qt::Key_C);
  ASSERT_EQ(w.Boxes.Calls.size(), 1u);
  EXPECT_EQ(w.Boxes.Calls[0].Caption, QStringLiteral("Error"));
  EXPECT_TRUE(w.Boxes.Calls[0].Text.contains(QStringLiteral("복사할 수 없습니다")));
  EXPECT_TRUE(QFile::exists(CopyBufferFileName()));
  // Cut is refused for the same selection: the three boxes and the data-linked one all stay, which
  // makes 4.
  w.Key(Qt::Key_X);
  EXPECT_EQ(w.Page()->Count(), 4);
}

TEST(MainFormEdit, ADamagedBufferIsReportedAndPastesNothing) {
  TEditWindow w;
  TdCustomFrame* f = w.Frame(40, 40, QStringLiteral("A"));
  w.Select({f});
  w.Key(Qt::Key_C);
  // A good copy is made first so that the buffer exists and Paste is on offer. Opening the file
  // for writing then empties it, and the few bytes written are all the paste finds.
  QFile file(CopyBufferFileName());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromHex("40000000789c0b2e2d"));
  file.close();
  w.Boxes.Calls.clear();
  w.Key(Qt::Key_V);
  EXPECT_EQ(w.Page()->Count(), 1);
  ASSERT_EQ(w.Boxes.Calls.size(), 1u);
  EXPECT_TRUE(w.Boxes.Calls[0].Text.contains(QStringLiteral("손상")));
  // The failed paste must leave both flags down. With StopStore left on, later edits would not be
  // recorded for undo; with IsPasting left on, the surface would still count as being in a paste.
  EXPECT_FALSE(w.Surface->Document().Store->StopStore);
  EXPECT_FALSE(w.Surface->IsPasting);
}

TEST(MainFormEdit, TextsAndPicturesOfOtherProgramsBecomeBoxes) {
  TEditWindow w;
  // Answered No: not as data but as a text box, each at the next step of the page.
  for (int i = 0; i < 2; ++i) {
    QApplication::clipboard()->setText(QStringLiteral("다른 프로그램의 글 %1").arg(i));
    // The answer is queued before each paste, since each text from the clipboard raises its own
    // question.
    w.Boxes.Answers = {IDNO};
    w.Form->ActEdit_PasteExecute();
  }
  ASSERT_EQ(w.Page()->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    auto* box = dynamic_cast<TdCustomFrame*>(w.Page()->GetObj(i));
    ASSERT_NE(box, nullptr);
    // The first box lands at 0, 0 and the second at 10, 10, so texts pasted one after another
    // don't hide each other.
    EXPECT_EQ(box->Left, 10 * i);
    EXPECT_EQ(box->Top, 10 * i);
    EXPECT_EQ(box->FirstTextCell()->GetText(), QStringLiteral("다른 프로그램의 글 %1").arg(i));
  }
  EXPECT_EQ(w.Boxes.Calls.back().Caption, QStringLiteral("자료로 사용하기"));
  EXPECT_FALSE(w.Surface->Document().Store->StopStore);

  // A picture wider than a label is fitted into one label, its proportions kept.
  auto stock = std::make_shared<TIndexLabelSize>();
  stock->fRows = 7;
  stock->fColumns = 3;
  stock->SetWidth(2.5f);
  stock->SetHeight(1.4f);
  w.Page()->SetLabelSize(stock);
  const QSize label = w.Form->LabelPixelSize();
  ASSERT_FALSE(label.isEmpty());
  // The picture is 4 to 1, flatter than the label at 2.5 to 1.4, or about 1.8 to 1. Width is
  // therefore the side that limits it: the box becomes as wide as the label and a quarter of that
  // in height, with a small tolerance for rounding to whole pixels.
  QImage big(2000, 500, QImage::Format_RGB32);
  big.fill(Qt::red);
  QApplication::clipboard()->setImage(big);
  w.Form->ActEdit_PasteExecute();
  ASSERT_EQ(w.Page()->Count(), 3);
  auto* picture = dynamic_cast<TdCustomFrame*>(w.Page()->GetObj(2));
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->GetPicture(), nullptr);
  EXPECT_FALSE(picture->GetPicture()->Empty());
  EXPECT_EQ(picture->Width, label.width());
  EXPECT_NEAR(double(picture->Width) / picture->Height, 4.0, 0.05);
  w.Form->ActListUpdate();
  w.Key(Qt::Key_Z);
  EXPECT_EQ(w.Page()->Count(), 2);
}

TEST(MainFormEdit, DrawingOrderAndSelectAll) {
  TEditWindow w;
  TdCustomFrame* a = w.Frame(10, 10, QStringLiteral("a"));
  TdCustomFrame* b = w.Frame(20, 20, QStringLiteral("b"));
  TdCustomFrame* c = w.Frame(30, 30, QStringLiteral("c"));
  // Place 0 is drawn first and the last place lies on top. From a b c, bringing a to the front
  // gives b c a, a step back b a c, sending to the back a b c, and a step to the front b a c.
  w.Select({a});
  w.Act("ActEdit_BringToFront")->trigger();
  EXPECT_EQ(w.Page()->GetObj(2), a);
  w.Click("btnStepBack");
  EXPECT_EQ(w.Page()->GetObj(1), a);
  w.Act("ActEdit_SendToBack")->trigger();
  EXPECT_EQ(w.Page()->GetObj(0), a);
  w.Click("btnStepFront");
  EXPECT_EQ(w.Page()->GetObj(1), a);
  EXPECT_EQ(w.Page()->GetObj(0), b);

  // The command is enabled by hand, so this part tests what it does and not when it is offered;
  // Clear is handled the same way below.
  w.Act("ActEdit_SelectAll")->setEnabled(true);
  w.Act("ActEdit_SelectAll")->trigger();
  EXPECT_EQ(w.Page()->SelectedCount(), 3);
  EXPECT_TRUE(w.Act("ActEdit_Delete")->isEnabled());
  EXPECT_FALSE(w.Act("ActEdit_BringToFront")->isEnabled());
  // Clear empties every selected text, each one undo step.
  w.Act("ActEdit_Clear")->setEnabled(true);
  w.Act("ActEdit_Clear")->trigger();
  for (TdCustomFrame* f : {a, b, c})
    EXPECT_TRUE(f->FirstTextCell()->GetText().isEmpty());
  w.Form->ActListUpdate();
  // A single undo brings back the text of a, so a was the last of the three to be cleared and
  // recorded.
  w.Key(Qt::Key_Z);
  EXPECT_EQ(a->FirstTextCell()->GetText(), QStringLiteral("a"));
}

TEST(MainFormEdit, DeleteKeepsLockedObjectsAndCanBeUndoneForLinesToo) {
  TEditWindow w;
  TdCustomFrame* locked = w.Frame(10, 10, QStringLiteral("locked"));
  // Restrictions is a set of bits, and crNoDelete is the number of a bit, not a mask, so it has to
  // be shifted into place.
  locked->Restrictions = TfrxRestrictions(1 << crNoDelete);
  TdCustomFrame* plain = w.Frame(10, 80, QStringLiteral("plain"));
  TBeeLine* line = w.Line(100, 100);
  w.Select({locked, plain, line});
  QTest::keyClick(w.Surface, Qt::Key_Delete);
  ASSERT_EQ(w.Page()->Count(), 1);
  EXPECT_EQ(w.Page()->GetObj(0), locked);
  EXPECT_TRUE(w.Boxes.Calls.empty());
  // One delete, one step: a single undo brings back the box and the line.
  w.Form->ActListUpdate();
  w.Key(Qt::Key_Z);
  EXPECT_EQ(w.Page()->Count(), 3);
}

TEST(MainFormEdit, DeletingCopiesOnOtherLabelsAsksOnceAndLeavesRecordingOn) {
  // Page 1 holds a, b, other and keep, page 2 one copy. Yes and No both leave only keep on page 1,
  // as a, b and other were all selected; they differ on page 2, where only Yes removes the copy.
  // Cancel leaves all 4 and 1.
  const struct {
    int Answer;
    int LeftOnPage1, LeftOnPage2;
    bool OtherDeleted;
  } cases[] = {
      {IDYES, 1, 0, true},    // every copy on every page goes, the lone object too
      {IDNO, 1, 1, true},     // only the selected copies go
      {IDCANCEL, 4, 1, false} // stops at once
  };
  for (const auto& c : cases) {
    TEditWindow w;
    TPqPage* first = w.Page();
    TPqPage* second = w.Surface->Document().GetPages()->Add(QStringLiteral("2번"));
    TdCustomFrame* a = w.Frame(10, 10, QStringLiteral("copy"));
    TdCustomFrame* b = w.Frame(200, 10, QStringLiteral("copy"));
    w.Frame(10, 10, QStringLiteral("copy"), second)->SetOnlyName(a->OnlyName);
    b->SetOnlyName(a->OnlyName);
    TdCustomFrame* other = w.Frame(10, 300, QStringLiteral("own"));
    TdCustomFrame* keep = w.Frame(400, 300, QStringLiteral("kept"));
    (void)keep;
    // The template holds the designed object of the copies.
    w.Form->VirtualReport()->Store->StopStore = true;
    auto* t = new TdCustomFrame(w.Form->VirtualReport()->GetPages()->GetPage(0));
    w.Form->VirtualReport()->GetPages()->GetPage(0)->AddObject(t);
    t->SetOnlyName(a->OnlyName);
    // The selection is handled last to first, so the copies raise the question before other is
    // reached. That is why Cancel can still save other.
    w.Select({other, a, b});
    // Two selected copies share a single answer: the question must come once for the whole
    // command, not once per copy.
    w.Boxes.Answers = {c.Answer};
    w.Click("btnDel");
    EXPECT_EQ(w.Boxes.Calls.size(), 1u) << c.Answer;
    EXPECT_EQ(first->Count(), c.LeftOnPage1) << c.Answer;
    EXPECT_EQ(second->Count(), c.LeftOnPage2) << c.Answer;
    // After a delete, other may point to a freed object. It serves here only as an address to look
    // up and must not be read through.
    EXPECT_EQ(first->IndexOf(other) < 0, c.OtherDeleted) << c.Answer;
    // Yes takes the template's twin too, or the next paper change would lay every copy back.
    EXPECT_EQ(w.Form->VirtualReport()->GetPages()->GetPage(0)->IndexOf(t) < 0, c.Answer == IDYES) << c.Answer;
    // What the person does next is recorded again.
    EXPECT_FALSE(w.Surface->Document().Store->StopStore) << c.Answer;
  }
}

TEST(MainFormEdit, DeletingDataLinkedObjectsRemovesAColumnOrARecordAsAnswered) {
  struct TCase {
    const char* What;
    int Answer;
    bool Multiple;
    int LeftOnPage;
    std::vector<int16_t> Columns;
    std::vector<int> Rows;
  };
  // The same answer means different things by selection. For a single data-linked object, No drops
  // its column and Yes its record; with a plain object selected too, Yes drops the columns and No
  // spares the data-linked ones. Taking the record changes only SelRow, from 5, 6 to 6, and keeps
  // all three objects on the page.
  const TCase cases[] = {
      {"cancel", IDCANCEL, false, 3, {1, 2}, {5, 6}},
      {"no: the column goes everywhere", IDNO, false, 2, {1}, {5, 6}},
      {"yes: the record leaves the print", IDYES, false, 3, {1, 2}, {6}},
      {"several, no: the data-linked stay", IDNO, true, 2, {1, 2}, {5, 6}},
      {"several, yes: their columns go", IDYES, true, 1, {1}, {5, 6}},
  };
  for (const TCase& c : cases) {
    TEditWindow w;
    w.Surface->Document().SelCol = {1, 2};
    w.Surface->Document().SelRow = {5, 6};
    // DBCol and DBRow hold values found in SelCol and SelRow, not places in them: row 5 is the
    // first entry of 5, 6.
    auto linked = [&w](int Col, int Row, int Y) {
      TdCustomFrame* f = w.Frame(10, Y, QString());
      f->LinkDB = true;
      f->DBCol = Byte(Col);
      f->DBRow = Row;
      return f;
    };
    TdCustomFrame* col2 = linked(2, 5, 10);
    TdCustomFrame* col1 = linked(1, 5, 40);
    TdCustomFrame* plain = w.Frame(10, 80, QStringLiteral("plain"));
    (void)col1;
    if (c.Multiple)
      w.Select({col2, plain});
    else
      w.Select({col2});
    w.Boxes.Answers = {c.Answer};
    w.Click("btnDel");
    EXPECT_EQ(w.Boxes.Calls.size(), 1u) << c.What;
    if (c.Multiple) {
      // Whatever the answer about the data, the plain box in a mixed selection is deleted.
      EXPECT_LT(w.Page()->IndexOf(plain), 0) << c.What;
    }
    EXPECT_EQ(w.Page()->Count(), c.LeftOnPage) << c.What;
    EXPECT_EQ(w.Surface->Document().SelCol, c.Columns) << c.What;
    EXPECT_EQ(w.Surface->Document().SelRow, c.Rows) << c.What;
  }
}

// The honorific titles stand by label place: taking a record off the print takes the titles of its
// labels with them, and every other label keeps its own row and title. A row may stand for several
// labels.
TEST(MainFormEdit, TakingARecordOffThePrintLeavesTheOtherLabelsTheirOwnTitles) {
  TEditWindow w;
  auto& document = w.Surface->Document();
  document.SelCol = {1};
  // Row 5 stands at places 0 and 2, so deleting its box removes both places, and with them Mr and
  // Ms. Rows 6 and 7 stay with Dr and Mrs. Removing titles by row number, or only the first match,
  // would shift the rest.
  document.SelRow = {5, 6, 5, 7};
  document.HonorTitle = QStringLiteral("Sir");
  TStrings& titles = w.Form->Job.Source().HonorTitles();
  titles.Clear();
  for (const char* t : {"Mr", "Dr", "Ms", "Mrs"})
    titles.Add(QString::fromLatin1(t));
  TdCustomFrame* f = w.Frame(10, 10, QString());
  f->LinkDB = true;
  f->DBCol = 1;
  f->DBRow = 5;
  w.Select({f});
  w.Boxes.Answers = {IDYES};
  w.Click("btnDel");
  EXPECT_EQ(document.SelRow, (std::vector<int>{6, 7}));
  EXPECT_EQ(titles.ToQStringList(), (QStringList{"Dr", "Mrs"}));
  // The data window keeps its own list of the chosen rows as text, which has to follow the
  // document's list.
  EXPECT_EQ(w.Form->DataWindow().FSelRowList().ToQStringList(), (QStringList{"6", "7"}));
  EXPECT_TRUE(document.Store->GetModified());
}

TEST(MainFormEdit, AnUnrecordedRemovalLeavesTheRestOfTheSelectionUndoable) {
  // The data-linked box or the copy is handled first (the selection is taken last to first); its
  // removal records nothing, but the plain box deleted after it must still come back.
  enum class TKind { DataColumn, AllCopies };
  for (TKind kind : {TKind::DataColumn, TKind::AllCopies}) {
    TEditWindow w;
    TdCustomFrame* plain = w.Frame(10, 200, QStringLiteral("plain"));
    TdCustomFrame* special = w.Frame(10, 10, QStringLiteral("special"));
    if (kind == TKind::DataColumn) {
      w.Surface->Document().SelCol = {1};
      special->LinkDB = true;
      special->DBCol = 1;
    } else {
      TdCustomFrame* copy = w.Frame(200, 10, QStringLiteral("special"));
      copy->SetOnlyName(special->OnlyName);
      // The scope object keeps the template's set-up out of the record until the end of this
      // branch, so nothing has to be switched back by hand.
      TEditScope quiet(w.Form->VirtualReport(), TEditMode::Quiet);
      auto* t = new TdCustomFrame(w.Form->VirtualReport()->GetPages()->GetPage(0));
      w.Form->VirtualReport()->GetPages()->GetPage(0)->AddObject(t);
      t->SetOnlyName(special->OnlyName);
    }
    w.Select({plain, special});
    w.Boxes.Answers = {IDYES};
    w.Click("btnDel");
    // The plain box must really be gone first, or the count after the undo would be 1 without the
    // undo having done anything.
    ASSERT_LT(w.Page()->IndexOf(plain), 0);
    w.Form->ActListUpdate();
    w.Key(Qt::Key_Z);
    // The box is counted by its text, because the pointer plain belongs to the deleted object and
    // can't be relied on to find the restored one.
    int plains = 0;
    for (int i = 0; i < w.Page()->Count(); ++i)
      if (auto* f = dynamic_cast<TdCustomFrame*>(w.Page()->GetObj(i));
          f && f->FirstTextCell()->GetText() == QStringLiteral("plain"))
        ++plains;
    EXPECT_EQ(plains, 1) << int(kind);
    EXPECT_FALSE(w.Surface->Document().Store->StopStore) << int(kind);
  }
}

// The second program of the cross-process paste: started by the test below with the first
// program's folder and a file to write what it pasted into.
TEST(MainFormEdit, PasteInASecondProgram) {
  const QString folder = qEnvironmentVariable("TW_PASTE_FROM_FOLDER");
  const QString out = qEnvironmentVariable("TW_PASTE_RECORDS");
  if (folder.isEmpty() || out.isEmpty())
    GTEST_SKIP() << "runs as the second program of the cross-process paste";
  TEditWindow w;
  // Started before the copy was made, as the second program would be.
  Application.SetProgramFolder(folder);
  // With the clipboard empty, the objects pasted here have to come from the buffer file in the
  // first program's folder.
  QApplication::clipboard()->clear();
  // A click on the empty page finds the buffer and offers the paste.
  w.Surface->UpdatePopupMenu(0);
  ASSERT_TRUE(w.Act("ActEdit_Paste")->isEnabled());
  w.Key(Qt::Key_V);
  TMemoryStream s;
  {
    TPqWriterStream wr(s, true);
    // The layout is the number of objects, then for each its class name, OnlyName, record length
    // and record bytes. The test below reads them back in this order, so the two must be changed
    // together.
    wr.WriteInteger(w.Page()->Count());
    for (int i = 0; i < w.Page()->Count(); ++i) {
      TPqControl* o = w.Page()->GetObj(i);
      wr.WriteStringW(o->ClassName());
      wr.WriteStringW(o->OnlyName);
      const QByteArray r = TEditWindow::Record(o, QString(), QString());
      wr.WriteInteger(int32_t(r.size()));
      wr.WriteBuffer(r.constData(), r.size());
    }
  }
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(s.Bytes());
}

TEST(MainFormEdit, ObjectsCutInOneProgramArePastedInAnother) {
  TEditWindow w;
  TdCustomFrame* rich = w.Frame(40, 40, QString::fromLatin1(RichText));
  TBeeLine* line = w.Line(200, 60);
  TPolygon* polygon = w.Polygon();
  std::vector<QByteArray> records;
  std::vector<QString> links;
  for (TPqControl* o :
       {static_cast<TPqControl*>(rich), static_cast<TPqControl*>(line), static_cast<TPqControl*>(polygon)}) {
    // Records and OnlyNames are saved before the cut takes the objects off the page.
    records.push_back(TEditWindow::Record(o, QString(), QString()));
    links.push_back(o->OnlyName);
  }
  w.Select({rich, line, polygon});
  w.Key(Qt::Key_X);
  ASSERT_EQ(w.Page()->Count(), 0);

  const QString out = w.Folder.Path(QStringLiteral("pasted.bin"));
  // The child process inherits these variables, and they are what makes the second test run
  // instead of skipping. They are removed again after the run, so that test still skips if it
  // comes later in this process.
  qputenv("TW_PASTE_FROM_FOLDER", w.Folder.Folder().toUtf8());
  qputenv("TW_PASTE_RECORDS", out.toUtf8());
  // The second program is this same test executable, limited by the filter to the one test. Its
  // output is read straight afterwards, so the call has to last until the child has ended.
  RunTool(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--gtest_filter=MainFormEdit.PasteInASecondProgram")});
  qunsetenv("TW_PASTE_FROM_FOLDER");
  qunsetenv("TW_PASTE_RECORDS");
  TMemoryStream in;
  // Failed checks in the child are not failures here; a missing file is how this test learns that
  // the child stopped early.
  ASSERT_TRUE(QFile::exists(out)) << "the second program wrote nothing";
  in.LoadFromFile(out);
  in.SetPosition(0);
  TPqReaderStream r(in);
  ASSERT_EQ(r.ReadInteger(), 3);
  for (size_t i = 0; i < 3; ++i) {
    // The class name is read only to move on to the next value.
    r.ReadStringW();
    const QString link = r.ReadStringW();
    EXPECT_FALSE(link.isEmpty());
    // A pasted object gets a new OnlyName, so it is not taken for a linked copy of the one that
    // was cut.
    EXPECT_NE(link, links[i]);
    QByteArray record(r.ReadInteger(), '\0');
    r.ReadBuffer(record.data(), record.size());
    EXPECT_EQ(record, records[i]) << i;
  }
}

TEST(MainFormEdit, FontCommandReachesEveryLinkedCopyAndUndoesInOneStep) {
  TEditWindow w;
  TPqPage* second = w.Surface->Document().GetPages()->Add(QStringLiteral("2번"));
  TdCustomFrame* a = w.Frame(10, 10, QStringLiteral("copy"));
  TdCustomFrame* b = w.Frame(200, 10, QStringLiteral("copy"));
  TdCustomFrame* c = w.Frame(10, 10, QStringLiteral("copy"), second);
  // Four objects now share one OnlyName: a and b on the first page, c on the second and, further
  // down, t in the template. Only a gets selected, yet the font has to reach all four.
  b->SetOnlyName(a->OnlyName);
  c->SetOnlyName(a->OnlyName);
  TPqPage* tpl = w.Form->VirtualReport()->GetPages()->GetPage(0);
  w.Form->VirtualReport()->Store->StopStore = true;
  auto* t = new TdCustomFrame(tpl);
  tpl->AddObject(t);
  t->SetDiagram(tpl);
  t->SetOnlyName(a->OnlyName);
  w.Form->VirtualReport()->Store->StopStore = false;
  // A box without word wrap takes the size of its text in the new font.
  TdCustomFrame* lone = w.Frame(10, 300, QStringLiteral("a longer line of text"));
  w.Surface->Document().Store->StopStore = true;
  lone->SetWordWrap(false);
  // The box is fitted to its text in the old font first; otherwise the later growth in width could
  // come from this first fitting and not from the new font.
  lone->CompoSizing();
  w.Surface->Document().Store->StopStore = false;
  const int loneWidth = lone->Width;
  const std::vector<TPqControl*> copies{a, b, c, t};
  // The font is copied by value, as the command changes the object's own font and a pointer would
  // show the new one.
  const TFont before = *a->Font;

  QFont wanted = QFont(QStringLiteral("DejaVu Sans"));
  wanted.setPointSize(28);
  wanted.setBold(true);
  // By name: the dialog's style list does not always find a style from the weight alone.
  wanted.setStyleName(QStringLiteral("Bold"));
  int asked = 0;
  bool accept = false;
  // The hook stands in for the person at the dialog and refers to local variables of this test, so
  // the earlier hook must be put back before the test ends. The first run is cancelled and the
  // second, with accept set, confirmed.
  TModalHook previous = SetModalHook([&](QDialog& D) {
    ++asked;
    auto* dialog = qobject_cast<QFontDialog*>(&D);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return mrCancel;
    // The dialog starts from the first selected object's font.
    EXPECT_EQ(dialog->currentFont().pointSize(), before.GetSize());
    dialog->setCurrentFont(wanted);
    return accept ? mrOk : mrCancel;
  });
  w.Select({a, lone});
  // A cancelled dialog must leave no entry behind, or the next undo would appear to do nothing.
  const int entries = w.Surface->Document().Store->EntryCount();
  w.Act("ActFormat_FontSet")->trigger();
  for (TPqControl* o : copies)
    EXPECT_EQ(*o->Font, before) << "cancelled";
  EXPECT_EQ(w.Surface->Document().Store->EntryCount(), entries);

  accept = true;
  w.Act("ActFormat_FontSet")->trigger();
  SetModalHook(previous);
  // One question for each command, though two objects are selected and one of them has three
  // linked copies.
  EXPECT_EQ(asked, 2);
  for (TPqControl* o : copies) {
    EXPECT_EQ(o->Font->GetSize(), 28) << o->GetName().toStdString();
    EXPECT_TRUE(o->Font->HasStyle(fsBold)) << o->GetName().toStdString();
    EXPECT_EQ(o->Font->Color, before.Color) << "the dialog has no colour to change";
  }
  EXPECT_GT(lone->Width, loneWidth);

  // Undoing the lone box first, then the copies: each object's change is one step.
  w.Form->ActListUpdate();
  // The box lone was selected after a, and its change is recorded last, so it is undone first. The
  // second undo then restores all four linked objects at once, the template's too.
  w.Act("ActEdit_Undo")->trigger();
  EXPECT_EQ(lone->Font->GetSize(), before.GetSize());
  w.Form->ActListUpdate();
  w.Act("ActEdit_Undo")->trigger();
  for (TPqControl* o : copies)
    EXPECT_EQ(o->Font->GetSize(), before.GetSize()) << o->GetName().toStdString();
}

// The font dialog opens on the face, size and style of the selected text, named as the system
// names it; OK without a change leaves the text as it was.
TEST(MainFormEdit, TheFontDialogOpensOnTheSelectedTextsFont) {
  TEditWindow w;
  TdCustomFrame* box = w.Frame(10, 10, QStringLiteral("text"));
  TFont font = *box->Font;
  font.Name = QStringLiteral("굴림");
  font.SetSize(14);
  font.Style = fsBold;
  w.Surface->Document().Store->StopStore = true;
  box->ChangeFont(font);
  w.Surface->Document().Store->StopStore = false;
  const TFont before = *box->Font;
  // The system may lack this face and draw another in its place. The dialog is expected to open on
  // the face really drawn, while the box must keep the name it was given, as checked at the end.
  const QString drawn = QFontInfo(QFont(QStringLiteral("굴림"))).family();
  QFont opened;
  TModalHook previous = SetModalHook([&](QDialog& D) {
    auto* dialog = qobject_cast<QFontDialog*>(&D);
    if (!dialog) return mrCancel;
    dialog->show();
    opened = dialog->currentFont();
    return mrOk;
  });
  w.Select({box});
  w.Act("ActFormat_FontSet")->trigger();
  SetModalHook(previous);
  EXPECT_EQ(opened.family(), drawn);
  // Qt can add the font maker in square brackets to a family name; such a name must not reach the
  // dialog.
  EXPECT_FALSE(opened.family().contains(u'[')) << opened.family().toStdString();
  EXPECT_EQ(opened.pointSize(), 14);
  EXPECT_TRUE(opened.bold());
  EXPECT_FALSE(opened.italic());
  EXPECT_EQ(box->Font->Name, before.Name);
  EXPECT_EQ(box->Font->GetSize(), 14);
  EXPECT_EQ(box->Font->Style, before.Style);
}

TEST(MainFormEdit, GridViewToggles) {
  TEditWindow w;
  QAction* grid = w.Act("ActView_GridLine");
  ASSERT_NE(grid, nullptr);
  const bool initially = grid->isChecked();
  // Two triggers flip the view and flip it back. If it starts off, on is true and then false, and
  // the menu's check mark and the document's grid must agree both times.
  for (bool on : {!initially, initially}) {
    grid->trigger();
    EXPECT_EQ(grid->isChecked(), on);
    EXPECT_EQ(w.Surface->Document().Gridding->GetVisible(), on);
  }
}

TEST(MainFormEdit, RightClickOpensTheMenuOfWhatIsSelected) {
  TEditWindow w;
  TdCustomFrame* f = w.Frame(10, 10, QStringLiteral("box"));
  auto menuAfterRightClick = [&] {
    // The event is sent straight to the surface at the same point both times, and the box is never
    // moved or deleted, so it is the selection that decides which menu opens.
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(30, 30), w.Surface->mapToGlobal(QPoint(30, 30)));
    QApplication::sendEvent(w.Surface, &ev);
    QWidget* popup = QApplication::activePopupWidget();
    const QString name = popup ? popup->objectName() : QString();
    if (popup && qEnvironmentVariableIsSet("TW_SCREENSHOT_DIR"))
      popup->grab().save(qEnvironmentVariable("TW_SCREENSHOT_DIR") +
                         QStringLiteral("/%1.png").arg(popup->objectName()));
    // The popup is closed before returning, with its name already copied, so the next right click
    // can't find this menu still open.
    if (popup) popup->close();
    return name;
  };
  w.Select({f});
  EXPECT_EQ(menuAfterRightClick(), QStringLiteral("pmReport"));
  auto* objects = w.Form->findChild<QMenu*>(QStringLiteral("pmReport"));
  ASSERT_NE(objects, nullptr);
  // The menu holds the very action object of the command, so enabling or disabling the command
  // shows in the menu too.
  EXPECT_TRUE(objects->actions().contains(w.Act("ActEdit_Copy")));
  w.Surface->UnselectAll();
  w.Surface->UpdatePopupMenu(0);
  EXPECT_EQ(menuAfterRightClick(), QStringLiteral("pmPage"));
}

TEST(MainFormEdit, UndoingADeleteBringsTheBoxBackInItsDrawingPlace) {
  TEditWindow w;
  TdCustomFrame* a = w.Frame(10, 10, QStringLiteral("a"));
  TdCustomFrame* b = w.Frame(20, 20, QStringLiteral("b"));
  w.Frame(30, 30, QStringLiteral("c"));
  w.Select({b});
  QTest::keyClick(w.Surface, Qt::Key_Delete);
  ASSERT_EQ(w.Page()->Count(), 2);
  w.Form->ActListUpdate();
  w.Key(Qt::Key_Z);
  ASSERT_EQ(w.Page()->Count(), 3);
  // Deleting b from a b c leaves a c. The undo must insert it at place 1 again and not append it,
  // which would draw it over c.
  EXPECT_EQ(w.Page()->GetObj(0), a);
  auto* back = dynamic_cast<TdCustomFrame*>(w.Page()->GetObj(1));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->FirstTextCell()->GetText(), QStringLiteral("b"))
      << "the box under the third one stays under it";
}
