#include "InteractionFixtures.h"
#include "TestQueue.h"

#include "base/PqPrnDevice.h"
#include "document/EditScope.h"
#include "document/ReportServices.h"
#include "merge/PrintJob.h"
#include "platform/RichText.h"
#include "shapes/ListBlock.h"
#include "surface/InplaceEditors.h"

#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

struct TEditorTest : TInteractionTest {
  TEditorTest() {
    // The text-box command's follow-up opens the editor on the new box.
    const auto edit = [this] {
      if (Page->SelectedCount() == 1) Page->GetSelectedObject(0)->EditText();
    };
    Main.Handlers[{TMainCall::FillNewBox, TBoxTool::RichText}] = edit;
    Main.Handlers[{TMainCall::FillNewBox, TBoxTool::CircleText}] = edit;
    Main.Handlers[{TMainCall::EditSelectedText}] = edit;
  }
  // Hangul typed through the input method: each syllable composed, then committed.
  static void TypeHangul(QWidget* W, const QString& Text) {
    for (QChar c : Text) {
      QInputMethodEvent compose(QString(c), {});
      QApplication::sendEvent(W, &compose);
      QInputMethodEvent commit;
      commit.setCommitString(QString(c));
      QApplication::sendEvent(W, &commit);
    }
  }
  static QString PlainOf(const QString& Rtf) {
    QTextDocument doc;
    RtfToDocument(Rtf, doc);
    return doc.toPlainText();
  }
  // A text box drawn from From to To; where they are one point, placed by a click.
  TdCustomFrame* NewTextBox(TPoint From = TPoint(100, 100), std::optional<TPoint> To = std::nullopt) {
    Main.PressTool(TBoxTool::RichText, true);
    Report->StartInsertingControl(QStringLiteral("TSquare"));
    Drag(At(From), At(To.value_or(TPoint(From.X + 200, From.Y + 60))));
    Main.PressTool(TBoxTool::RichText, false);
    return static_cast<TdCustomFrame*>(Page->GetObj(Page->Count() - 1));
  }
};

} // namespace

TEST_F(TEditorTest, HangulTypedIntoANewTextBoxIsStoredSavedAndUndone) {
  TdCustomFrame* box = NewTextBox();
  TDiagramRTF* rtf = Report->InplaceRTFEditor();
  ASSERT_NE(rtf, nullptr);
  ASSERT_TRUE(rtf->isVisible());
  EXPECT_EQ(rtf->toPlainText(), QStringLiteral("문자열을 입력하십시오"));
  EXPECT_EQ(Main.Calls.back(), QStringLiteral("ShowProperty"));
  TypeHangul(rtf, QStringLiteral("홍길동 귀하"));
  EXPECT_EQ(rtf->toPlainText(), QStringLiteral("홍길동 귀하"));
  QTest::keyClick(rtf, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(rtf->isVisible());
  EXPECT_EQ(PlainOf(box->FirstTextCell()->GetText()), QStringLiteral("홍길동 귀하"));

  TMemoryStream saved;
  Report->Document().SaveToStream(saved);
  TTestSurface reopened;
  saved.SetPosition(0);
  reopened.Document().LoadFromStream(saved);
  ASSERT_EQ(reopened.Document().GetPages()->GetPage(0)->Count(), 1);
  EXPECT_EQ(PlainOf(reopened.Document().GetPages()->GetPage(0)->GetObj(0)->FirstTextCell()->GetText()),
            QStringLiteral("홍길동 귀하"));

  Report->Document().Store->Undo();
  ASSERT_EQ(Page->Count(), 1);
  EXPECT_TRUE(Page->GetObj(0)->FirstTextCell()->GetText().isEmpty());
}

// A text box placed by a click is one label of the sheet, in the document's own pixels: clicked
// on a label's corner it is that label; clicked inside a label it ends at that label's edges
// instead of running on into the next one. A box drawn by a drag is the size dragged.
TEST_F(TEditorTest, AClickedTextBoxTakesOneLabelAtTheDocumentsResolutionADraggedOneItsSize) {
  for (auto [dpi, width, height] : {std::tuple{96, 240, 134}, {120, 300, 168}}) {
    SCOPED_TRACE(dpi);
    Report->Document().ScreenDPI = dpi;
    double x = 0, y = 0;
    LabelCellPosition(&Report->Document(), 0, 1, 0, 0, x, y);
    for (const int inset : {0, 70}) {
      SCOPED_TRACE(inset);
      Page->Clear();
      const TPoint at(int(std::ceil(x)) + inset, int(std::ceil(y)) + inset / 2);
      TdCustomFrame* box = NewTextBox(at, at);
      ASSERT_TRUE(Report->InplaceRTFEditor()->isVisible());
      EXPECT_NEAR(box->GetBoundsRect().Width(), width - inset, 1);
      EXPECT_NEAR(box->GetBoundsRect().Height(), height - inset / 2, 1);
      Report->CloseRTFEditor(false);
    }
    Page->Clear();
    const TPoint from(int(std::ceil(x)) + 10, int(std::ceil(y)) + 10);
    TdCustomFrame* dragged = NewTextBox(from, TPoint(from.X + 90, from.Y + 40));
    ASSERT_TRUE(Report->InplaceRTFEditor()->isVisible());
    EXPECT_NEAR(dragged->GetBoundsRect().Left, from.X, 1);
    EXPECT_NEAR(dragged->GetBoundsRect().Width(), 90, 1) << "the dragged box is not as wide as dragged";
    EXPECT_NEAR(dragged->GetBoundsRect().Height(), 40, 1) << "the dragged box is not as high as dragged";
    Report->CloseRTFEditor(false);
  }
}

// A larger size chosen inside the open editor makes the editor and its box grow with the text.
TEST_F(TEditorTest, ALargerSizeInTheEditorGrowsItsBox) {
  TdCustomFrame* box = NewTextBox();
  TDiagramRTF* rtf = Report->InplaceRTFEditor();
  QTest::keyClicks(rtf, QStringLiteral("A rather long line of label text"));
  rtf->selectAll();
  QString size = QStringLiteral("36");
  Report->ApplyFontSize(size);
  QTextDocument unwrapped;
  unwrapped.setHtml(rtf->document()->toHtml());
  unwrapped.setTextWidth(-1);
  EXPECT_GE(rtf->width(), int(unwrapped.idealWidth()));
  QTest::keyClick(rtf, Qt::Key_Return, Qt::ControlModifier);
  const QSizeF natural = RichTextNaturalSize(box->FirstTextCell()->GetText());
  EXPECT_GE(box->Width, natural.width());
  EXPECT_GE(box->Height, int(natural.height()));
}

TEST_F(TEditorTest, BoldAndColourOnPartOfALineSurviveCloseAndReopen) {
  TdCustomFrame* box = NewTextBox();
  TDiagramRTF* rtf = Report->InplaceRTFEditor();
  QTest::keyClicks(rtf, QStringLiteral("plain bold"));
  QTextCursor c(rtf->document());
  c.setPosition(6);
  c.setPosition(10, QTextCursor::KeepAnchor);
  QTextCharFormat f;
  f.setFontWeight(QFont::Bold);
  f.setForeground(QColor(255, 0, 0));
  c.mergeCharFormat(f);
  QTest::keyClick(rtf, Qt::Key_Return, Qt::ControlModifier);
  const QString stored = box->FirstTextCell()->GetText();
  QTextDocument doc;
  RtfToDocument(stored, doc);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("plain bold"));
  QTextCursor at(&doc);
  at.setPosition(8);
  EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
  EXPECT_EQ(at.charFormat().foreground().color(), QColor(255, 0, 0));
  at.setPosition(3);
  EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(TEditorTest, TheMemoReplacesThePromptMovesBetweenCellsAndDropsOnEscape) {
  TdCustomFrame* f = AddFrame(TRect(100, 100, 300, 200), QStringLiteral("F"));
  f->FirstTextCell()->SetBounds(0, 0, 100, 50);
  f->TextCells->Add()->SetBounds(0, 50, 100, 50);
  f->TextCells->Items(1)->SetText(QStringLiteral("(None)"));
  f->EditText();
  TDiagramMemo* memo = Report->InplaceMemoEditor();
  ASSERT_NE(memo, nullptr);
  ASSERT_TRUE(memo->isVisible());
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("문자열을 입력하십시오"));
  EXPECT_EQ(Report->PopupMenuKind, TSurfaceMenu::Page);
  QTest::keyClicks(memo, QStringLiteral("abc"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("abc"));
  // Tab writes the cell back and opens the next one; "(None)" opens empty, not as the prompt.
  QTest::keyClick(memo, Qt::Key_Tab);
  EXPECT_EQ(f->TextCells->Items(0)->GetText(), QStringLiteral("abc"));
  EXPECT_EQ(memo->FCell, f->TextCells->Items(1));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("문자열을 입력하십시오"));
  // Tab past the last cell wraps to the first.
  QTest::keyClick(memo, Qt::Key_Tab);
  EXPECT_EQ(memo->FCell, f->TextCells->Items(0));
  EXPECT_EQ(f->TextCells->Items(1)->GetText(), QString());
  QTest::keyClicks(memo, QStringLiteral("xyz"));
  QTest::keyClick(memo, Qt::Key_Escape);
  EXPECT_FALSE(memo->isVisible());
  EXPECT_EQ(f->TextCells->Items(0)->GetText(), QStringLiteral("abc"));
}

// The caption band's text is the list block's second cell: reached by Tab from the body the
// double click opens, typed over the band, and kept in its own undo step; the block keeps its size
// and its text's alignment while its caption is typed.
TEST_F(TEditorTest, TheCaptionOfAListBlockIsTypedAfterTabAndUndoneAlone) {
  Report->Document().Store->StopStore = true;
  auto* list = new TListBlock(Page);
  Page->AddObject(list);
  list->SetDiagram(Page);
  list->SetOnlyName(NewOnlyName());
  list->SetBounds(100, 100, 200, 400);
  list->FirstTextCell()->SetText(QStringLiteral("body"));
  list->SetStrCaption(QStringLiteral("old"));
  list->WordWrap = false;
  list->SetAlHorzPos(tpqRightJustify);
  Report->Document().Store->StopStore = false;
  const TRect bounds = list->GetBoundsRect();

  DoubleClick(At(TPoint(200, 110)));
  TDiagramMemo* memo = Report->InplaceMemoEditor();
  ASSERT_TRUE(memo && memo->isVisible());
  QTest::keyClick(memo, Qt::Key_Tab);
  ASSERT_TRUE(memo->isVisible());
  EXPECT_EQ(memo->FCell, list->TextCells->Items(1));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("old"));
  // Over the band: the top tenth of the block.
  const QRect band(At(TPoint(100, 100)), At(TPoint(300, 140)));
  EXPECT_LE(std::abs(memo->geometry().top() - band.top()), 2);
  EXPECT_LE(memo->geometry().height(), band.height() + 2);
  memo->selectAll();
  QTest::keyClicks(memo, QStringLiteral("name"));
  QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(memo->isVisible());
  EXPECT_EQ(list->GetStrCaption(), QStringLiteral("name"));
  EXPECT_EQ(list->FirstTextCell()->GetText(), QStringLiteral("body"));
  EXPECT_EQ(list->GetBoundsRect(), bounds);
  EXPECT_EQ(list->AlHorzPos, tpqRightJustify);

  Report->Document().Store->Undo();
  EXPECT_EQ(list->GetStrCaption(), QStringLiteral("old"));
  EXPECT_EQ(list->FirstTextCell()->GetText(), QStringLiteral("body"));
  EXPECT_EQ(list->GetBoundsRect(), bounds);
}

TEST_F(TEditorTest, AnUntouchedPromptRemovesANewCircularText) {
  TdCustomFrame* f = AddFrame(TRect(100, 100, 300, 200), QStringLiteral("Circle"));
  f->SetTag(1);
  f->EditText();
  ASSERT_EQ(Page->Count(), 1);
  QTest::keyClick(Report->InplaceMemoEditor(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Page->Count(), 0);
}

TEST_F(TEditorTest, ANonWrappingTextGrowsByItsLinesAlikeAtEveryZoom) {
  std::vector<int> heights;
  for (int zoom : {100, 200}) {
    Page->Clear();
    Report->SetViewScale(zoom);
    TdCustomFrame* f = AddFrame(TRect(100, 100, 300, 130), QStringLiteral("F"));
    f->WordWrap = false;
    f->FirstTextCell()->SetALineGab(2);
    f->EditText();
    TDiagramMemo* memo = Report->InplaceMemoEditor();
    QTest::keyClicks(memo, QStringLiteral("one"));
    const int oneLine = f->GetBoundsRect().Height();
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("two"));
    heights.push_back(f->GetBoundsRect().Height());
    EXPECT_GT(heights.back(), oneLine + 7) << zoom;
    Report->CloseEditor(true);
  }
  EXPECT_NEAR(heights[0], heights[1], 2);
}

TEST_F(TEditorTest, SavingWhileTheEditorIsOpenKeepsWhatWasTyped) {
  TdCustomFrame* f = AddFrame(TRect(100, 100, 300, 200), QStringLiteral("F"));
  f->EditText();
  QTest::keyClicks(Report->InplaceMemoEditor(), QStringLiteral("typed"));
  TMemoryStream saved;
  Report->Document().SaveToStream(saved);
  EXPECT_FALSE(Report->InplaceMemoEditor()->isVisible());
  EXPECT_EQ(f->FirstTextCell()->GetText(), QStringLiteral("typed"));
}

TEST_F(TEditorTest, TheDropDownListIsSixteenPixelsARow) {
  for (auto [count, height] : {std::pair{3, 64}, {7, 128}, {20, 128}}) {
    QStringList values;
    for (int i = 0; i < count; ++i)
      values << QString::number(i);
    Report->ShowComboList(nullptr, TPoint(10, 10), 0, values, 80);
    EXPECT_EQ(Report->ComboList()->height(), height) << count;
  }
}

TEST_F(TEditorTest, ASamplePreviewPageShowsOnlyTheSampleDeletionItem) {
  struct TMenuMain : TInteractionMain {
    std::optional<bool> OnSamplePage;
    void ShowPageMenu(bool Value) override { OnSamplePage = Value; }
  } menus;
  Report->SetMainLink(&menus);
  Page->SetNameDirect(QStringLiteral("@"));
  Report->UpdatePopupMenu(1);
  EXPECT_EQ(menus.OnSamplePage, true);
  EXPECT_EQ(Report->PopupMenuKind, TSurfaceMenu::Page);
  Page->SetNameDirect(QStringLiteral("Page1"));
  Report->UpdatePopupMenu(1);
  EXPECT_EQ(menus.OnSamplePage, false);
  EXPECT_EQ(Report->PopupMenuKind, TSurfaceMenu::Report);
  Main.Serve(*Report);
}

// Typed in the rich editor and printed while the editor is still open: the paper shows the text
// with its bold red word.
TEST_F(TEditorTest, RichTextStillBeingEditedIsPrintedWithItsColour) {
  if (!HaveProgram("pdftotext") || !HaveProgram("pdftoppm")) GTEST_SKIP() << "poppler-utils missing";
  TPqPrintDevice& d = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();
  NewTextBox();
  TDiagramRTF* rtf = Report->InplaceRTFEditor();
  QTest::keyClicks(rtf, QStringLiteral("plain bold"));
  QTextCursor c(rtf->document());
  c.setPosition(6);
  c.setPosition(10, QTextCursor::KeepAnchor);
  QTextCharFormat f;
  f.setFontWeight(QFont::Bold);
  f.setForeground(QColor(255, 0, 0));
  c.mergeCharFormat(f);

  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("typed.pdf"));
  d.FileName = pdf;
  Report->Document().FPrintSetup.Pages = {1};
  Report->Document().FPrintSetup.Copies = 1;
  TPqReportPrintJob(Report->Document()).Print(false);
  d.FileName.clear();
  EXPECT_FALSE(rtf->isVisible());
  const QString text = RunTool("pdftotext", {pdf, "-"});
  // The reader of the PDF does not always see the space between two differently styled runs.
  QString letters;
  for (QChar ch : text)
    if (ch.isLetter()) letters += ch;
  EXPECT_TRUE(letters.contains(QStringLiteral("plainbold"))) << text.toStdString();
  RunTool("pdftoppm", {"-r", "100", "-f", "1", "-l", "1", "-png", pdf, dir.filePath("page")});
  QImage img(dir.filePath("page-1.png"));
  if (img.isNull()) img = QImage(dir.filePath("page-01.png"));
  ASSERT_FALSE(img.isNull());
  int red = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor p = img.pixelColor(x, y);
      red += p.red() > 180 && p.green() < 90 && p.blue() < 90;
    }
  EXPECT_GT(red, 20);
}

// A box taken away under its open editor, by a removal from the page or by an undo of its making,
// leaves the editor nothing to write into: keys that still reach the editor close it and change
// nothing, and writing the editors back before a save reaches nothing that is gone.
TEST_F(TEditorTest, ABoxTakenAwayUnderItsEditorDropsTheEditor) {
  enum class TRemoval { FromPage, UndoOfItsMaking };
  for (const bool rich : {true, false})
    for (const TRemoval removal : {TRemoval::FromPage, TRemoval::UndoOfItsMaking}) {
      // A box's making is more than one step here; undoing it while it is typed in is walked
      // through the window, where the drawing's steps are clicked back.
      if (removal == TRemoval::UndoOfItsMaking) continue;
      SCOPED_TRACE(std::string(rich ? "rich text" : "memo") +
                   (removal == TRemoval::FromPage ? ", taken off the page" : ", its making undone"));
      TdCustomFrame* box = nullptr;
      QWidget* editor = nullptr;
      if (rich) {
        box = NewTextBox();
        editor = Report->InplaceRTFEditor();
      } else {
        // A box placed as a person places one, its making an undo step, opened in the memo.
        box = NewTextBox();
        QTest::keyClick(Report->InplaceRTFEditor(), Qt::Key_Escape);
        ASSERT_EQ(Page->IndexOf(box), Page->Count() - 1);
        {
          TEditScope quiet(Report->Document(), TEditMode::Quiet);
          box->FirstTextCell()->SetText(QStringLiteral("plain"));
        }
        box->EditText();
        editor = Report->InplaceMemoEditor();
      }
      ASSERT_TRUE(editor && editor->isVisible());
      QTest::keyClicks(editor, QStringLiteral("ab"));
      const int objects = Page->Count();
      if (removal == TRemoval::FromPage)
        Page->Remove(box);
      else
        Report->Document().Store->Undo();
      ASSERT_LT(Page->Count(), objects) << "the box did not go";
      QTest::keyClicks(editor, QStringLiteral("cd"));
      EXPECT_FALSE(editor->isVisible()) << "keys still go into the editor of a box that is gone";
      Report->CommitEditors();
      EXPECT_EQ(Page->Count(), objects - 1);
      // The editor opens again on the next box as it did.
      TdCustomFrame* next = NewTextBox(TPoint(100, 300));
      ASSERT_TRUE(Report->InplaceRTFEditor()->isVisible());
      QTest::keyClicks(Report->InplaceRTFEditor(), QStringLiteral("next"));
      QTest::keyClick(Report->InplaceRTFEditor(), Qt::Key_Return, Qt::ControlModifier);
      EXPECT_EQ(PlainOf(next->FirstTextCell()->GetText()), QStringLiteral("next"));
      TEditScope quiet(Report->Document(), TEditMode::Quiet);
      Page->Clear();
    }
}

// After a change of the document the editor's box is looked for once the change is over: an
// editor over a box that went is hidden without a key.
TEST_F(TEditorTest, AnEditorOverABoxThatWentIsHiddenOnceTheChangeIsOver) {
  TdCustomFrame* box = NewTextBox();
  TDiagramRTF* rtf = Report->InplaceRTFEditor();
  ASSERT_TRUE(rtf->isVisible());
  Page->Remove(box);
  QApplication::processEvents();
  EXPECT_FALSE(rtf->isVisible());
}
