// The property bar and status bar follow the selection; the font size box changes the selected
// frame with one undo step.
#include "mainwindow/PropertyDisplay.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/frames/Frame.h"
#include "document/frames/LineKinds.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// Checks what the property bar and status bar derive from a selection, first through free
// functions called with plain values, then through a real main window. The window tests share a
// fixture that builds the form, puts frames on its selected page and clicks in document
// coordinates. A test sets a frame's state first and then selects it, since the click or a call to
// ShowProperty is what brings that state into the boxes. Changes go in through the size box's line
// edit, and the undo store is then stepped back to show what was recorded.
TEST(PropertyDisplay, MenuItemsImagesAreasAndHeadingsFollowTheirRules) {
  // Style 5 takes the first item and the lower styles tried here move down by one, so 0 gives 1
  // and 4 gives 5, while 7 keeps its number.
  for (auto [style, item] : {std::pair{5, 0}, {0, 1}, {2, 3}, {4, 5}, {7, 7}})
    EXPECT_EQ(LineStyleItem(style), item) << style;
  EXPECT_EQ(TextMethodImage(9, false), 212);
  EXPECT_EQ(TextMethodImage(9, true), 224);
  EXPECT_EQ(TextMethodImage(4, false), 197);
  EXPECT_EQ(TextMethodImage(5, false), 203);
  // Pixels become millimetres by the last number, the pixels per inch: 100 / 96 * 25.4 is 26.46,
  // shown as 26.5, and a whole 25.4 drops no digit while 0 shows none.
  EXPECT_EQ(GeometryText(100, 0, 96, 48, 96, false),
            QStringLiteral("개체 위치:(26.5, 0); 개체 크기:(25.4 x 12.7)"));
  EXPECT_EQ(GeometryText(100, 0, 96, 48, 96, true),
            QStringLiteral("Position: 26.5, 0 mm; size: 25.4 x 12.7 mm"));
  // A document designed at 120 pixels per inch reads the same millimetres for the same box.
  EXPECT_EQ(GeometryText(125, 0, 120, 60, 120, true),
            QStringLiteral("Position: 26.5, 0 mm; size: 25.4 x 12.7 mm"));
  // The area is a square about the box's centre, the long side plus 5 at each end: 100 gives 110,
  // and around the middle height of 10 that runs from -45 to 65.
  EXPECT_EQ(ObjectRepaintArea(TRect(0, 0, 100, 20), 100), TRect(-5, -45, 105, 65));
  EXPECT_EQ(ObjectRepaintArea(TRect(0, 0, 20, 100), 100), TRect(-45, -5, 65, 105));
  for (auto [heading, ok] : {std::pair{"", false}, {"주소록", false}, {"전화번호", false}, {"이름", true}})
    EXPECT_EQ(CanPasteZonHeading(QString::fromUtf8(heading)), ok) << heading;
}

namespace {

// Folder is declared before Form, so it is there when the form starts and goes only after the form
// is destroyed. Surface and Page are plain pointers into what the form holds and must not be used
// once Form is reset.
struct TPropertyWindow : ::testing::Test {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  TPqPage* Page = nullptr;
  TPropertyWindow() {
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    Page = Surface->Document().GetSelectedPage();
  }
  TdCustomFrame* AddFrame(const TRect& R) {
    // The store is stopped while the frame is built, so that undoing everything later still leaves
    // the frame for the test to read.
    Surface->Document().Store->StopStore = true;
    auto* f = new TdCustomFrame(Page);
    Page->AddObject(f);
    f->SetDiagram(Page);
    // The count is read after AddObject, so the new frame is part of its own number.
    f->SetName(QStringLiteral("Frame%1").arg(Page->Count()));
    f->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    Surface->Document().Store->StopStore = false;
    return f;
  }
  void Click(const TPoint& Doc) {
    // The mouse event needs a position on the widget, so the document point is converted first.
    const TPoint p = Surface->ClientToCanvas(Doc);
    QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, QPoint(p.X, p.Y));
  }
};

} // namespace

TEST_F(TPropertyWindow, ClickingAFrameShowsItsGeometryAndFontAndTheSizeBoxChangesIt) {
  // 96 by 48 pixels at 96 per inch is 25.4 x 12.7 mm, and the top of 96 is 25.4 mm.
  TdCustomFrame* f = AddFrame(TRect(100, 96, 196, 144));
  f->Font.Change([](TFont& Font) {
    Font.Name = QStringLiteral("돋움");
    Font.SetSize(12);
  });
  Click(TPoint(150, 120));
  EXPECT_EQ(Form->GetStatusText(2), QStringLiteral("개체 위치:(26.5, 25.4); 개체 크기:(25.4 x 12.7)"));
  auto* name = Form->findChild<QComboBox*>(QStringLiteral("cboFN"));
  auto* size = Form->findChild<QComboBox*>(QStringLiteral("cmbFS"));
  EXPECT_EQ(name->currentText(), QStringLiteral("돋움"));
  EXPECT_EQ(size->currentText(), QStringLiteral("12"));

  EXPECT_TRUE(name->isEnabled());
  ASSERT_TRUE(size->isEnabled()) << "the click leaves the size box ready for typing";
  // Selecting the old text first makes the typed digits replace it; otherwise they would join the
  // 12.
  size->lineEdit()->selectAll();
  QTest::keyClicks(size->lineEdit(), QStringLiteral("20"));
  QTest::keyClick(size->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(f->Font->GetSize(), 20);
  // Not a whole number: the last size used instead.
  size->lineEdit()->selectAll();
  QTest::keyClicks(size->lineEdit(), QStringLiteral("x"));
  QTest::keyClick(size->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(size->currentText(), QStringLiteral("20"));
  EXPECT_EQ(f->Font->GetSize(), 20);

  Form->ActListUpdate();
  // Going back to the very start gives 12 and not the default size: the direct Font.Change above
  // is no undo step, while the size typed in the box is.
  while (Surface->Document().Store->CanUndo())
    Surface->Document().Store->Undo();
  EXPECT_EQ(f->Font->GetSize(), 12);
}

// The Korean Windows faces go by their English names in the English interface, and back.
TEST_F(TPropertyWindow, TheFontBoxNamesKoreanFacesInTheWindowsLanguage) {
  // Application outlives the test, so the language is put back when the body ends, while the form
  // still exists.
  struct TRestore {
    ~TRestore() { Application.SetLanguage(0); }
  } restore;
  auto* name = Form->findChild<QComboBox*>(QStringLiteral("cboFN"));
  TdCustomFrame* f = AddFrame(TRect(100, 96, 196, 144));
  f->Font.Change([](TFont& Font) { Font.Name = QStringLiteral("굴림"); });
  Click(TPoint(150, 120));
  EXPECT_EQ(name->currentText(), QStringLiteral("굴림"));
  // No click follows, so the change of language alone has to rename the face shown.
  Form->mnuEnglish->trigger();
  EXPECT_EQ(name->currentText(), QStringLiteral("Gulim"));
  // Nothing selected: the box keeps the face of the next text, in English too.
  Click(TPoint(400, 400));
  EXPECT_EQ(name->currentText(), QStringLiteral("Gulim"));
  Click(TPoint(150, 120));
  EXPECT_EQ(name->currentText(), QStringLiteral("Gulim"));
  Form->mnuKorean->trigger();
  EXPECT_EQ(name->currentText(), QStringLiteral("굴림"));
  // A face of no Korean name stands as it is.
  f->Font.Change([](TFont& Font) { Font.Name = QStringLiteral("DejaVu Sans"); });
  Form->mnuEnglish->trigger();
  Click(TPoint(150, 120));
  EXPECT_EQ(name->currentText(), QStringLiteral("DejaVu Sans"));
}

TEST_F(TPropertyWindow, UndoingAFontSizeTakesANonWrappingBoxBackToItsSize) {
  TdCustomFrame* f = AddFrame(TRect(100, 96, 196, 144));
  f->WordWrap = false;
  f->FirstTextCell()->SetText(QStringLiteral("보내는 사람"));
  f->Font.Change([](TFont& Font) { Font.SetSize(10); });
  Surface->Document().Store->StopStore = true;
  // With wrapping off the box takes its size from the text. Fitting it to size 10 with the store
  // stopped keeps this out of the history and gives the bounds that the undo must restore.
  f->CompoSizing();
  Surface->Document().Store->StopStore = false;
  const TRect small = f->GetBoundsRect();
  // The fitted size depends on the installed fonts, so the point is taken from the box's own
  // corner.
  Click(TPoint(small.Left + 5, small.Top + 5));
  ASSERT_EQ(Page->SelectedCount(), 1);
  // Read after the click, so only the typed size counts: the new font and the grown box must share
  // a single step.
  const int steps = Surface->Document().Store->GetPointer() + 1;

  auto* size = Form->findChild<QComboBox*>(QStringLiteral("cmbFS"));
  size->lineEdit()->selectAll();
  QTest::keyClicks(size->lineEdit(), QStringLiteral("40"));
  QTest::keyClick(size->lineEdit(), Qt::Key_Return);
  const TRect large = f->GetBoundsRect();
  ASSERT_GT(large.Width(), small.Width()) << "the box grows with its font";
  EXPECT_EQ(Surface->Document().Store->GetPointer(), steps) << "one Return, one step";

  // Qt ignores a trigger on a disabled action, so the actions are brought up to date before Undo,
  // and again before Redo.
  Form->ActListUpdate();
  Form->Action(TCommand::ActEdit_Undo)->trigger();
  EXPECT_EQ(f->Font->GetSize(), 10);
  EXPECT_EQ(f->GetBoundsRect(), small);
  Form->ActListUpdate();
  Form->Action(TCommand::ActEdit_Redo)->trigger();
  EXPECT_EQ(f->Font->GetSize(), 40);
  EXPECT_EQ(f->GetBoundsRect(), large);
}

TEST_F(TPropertyWindow, BordersAndRichTextDecideWhatTheBarOffers) {
  TdCustomFrame* f = AddFrame(TRect(100, 100, 200, 160));
  f->Frame->SetVisible(false);
  f->SetSelected(true);
  TPropertyView v = ComputePropertyView(*Surface, false, false);
  // A hidden border shows as item 0, the same item that style 5 gets.
  EXPECT_EQ(v.LineStyleItem, 0);
  Form->ShowProperty();
  // Enabled for plain text, which shows that the rich text below is what turns it off.
  EXPECT_TRUE(Form->findChild<QWidget*>(QStringLiteral("spnGab"))->isEnabled());
  // A rich text carries its own spacing.
  f->FirstTextCell()->SetText(QStringLiteral("{\\rtf1\\ansi\\deff0 x}"));
  Form->ShowProperty();
  for (const char* c : {"btnGab", "btnCGab", "btnCharScale", "spnCharScale", "spnGab", "spnCGab"})
    EXPECT_FALSE(Form->findChild<QWidget*>(QString::fromLatin1(c))->isEnabled()) << c;
  const QString alone = ComputePropertyView(*Surface, false, false).Geometry;
  // Two objects: the bar keeps what it showed; the status bar names the first, which moves and
  // sizes them.
  AddFrame(TRect(300, 100, 400, 160))->SetSelected(true);
  v = ComputePropertyView(*Surface, false, false);
  EXPECT_TRUE(v.Down.empty());
  EXPECT_EQ(v.Geometry, alone);
}

// Under a real X server: TW_SCREENSHOT_DIR=/tmp/shots xvfb-run ... --gtest_filter=*Screenshot*
TEST_F(TPropertyWindow, Screenshots) {
  // Saving a picture makes no folder, so the one named here must exist already.
  const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR not set";
  TdCustomFrame* plain = AddFrame(TRect(60, 80, 300, 140));
  plain->WordWrap = false;
  TdCustomFrame* rich = AddFrame(TRect(60, 200, 300, 260));
  rich->FirstTextCell()->SetText(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Gulim;}}\\f0\\fs24 "
                                                "\\b \\u54861?\\u44600?\\u46041?\\b0  \\u44480?\\u54616?}"));
  Form->resize(1200, 700);
  plain->EditText();
  QTest::keyClicks(Surface->InplaceMemoEditor(), QStringLiteral("Typed text"));
  QApplication::processEvents();
  Form->grab().save(dir + QStringLiteral("/memo-editor.png"));
  // The plain text editor is closed before the rich one opens; each has its own closing call.
  Surface->CloseEditor(true);
  rich->EditText();
  QApplication::processEvents();
  Form->grab().save(dir + QStringLiteral("/rich-editor.png"));
  Surface->CloseRTFEditor(true);
  Click(TPoint(100, 100));
  QApplication::processEvents();
  Form->grab().save(dir + QStringLiteral("/selected-frame.png"));
}
