// Text layout commands through the window: layout methods, spacing boxes, line breaking,
// outline text, a picture frame at its picture's size, and the barcode edit and export commands.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "dialogs/BarcodeSetup.h"
#include "dialogs/DataLinkPanel.h"
#include "document/Document.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "platform/Canvas.h"
#include "platform/Pictures.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <gtest/gtest.h>

namespace {

// These tests run a real main window with one selected 160 x 60 frame on the current page, trigger
// the window's own commands and boxes, and read the frame back. Modal dialogs go through a hook to
// Dialogs, which a test fills in with its answer; while Dialogs is empty they are cancelled.
// Objects are placed while the store is stopped, so the undo list begins empty and holds what the
// test itself causes. The commands work on the selection, which is why the frame is selected last.
struct TTextWindow : ::testing::Test {
  TTempProgramFolder Folder;
  // Held by pointer so that the setting and the hook come before the window, and the window can be
  // closed before the hook is given back.
  std::unique_ptr<TMainForm> Form;
  // Borrowed, like Page and Frame: the surface is a child of the form and goes with it, so none of
  // the three may be used after Form is reset.
  TPqReportPmm* Surface = nullptr;
  TPqPage* Page = nullptr;
  TdCustomFrame* Frame = nullptr;
  // The number returned becomes the dialog's modal result. Tests store lambdas that capture their
  // locals by reference, so these are valid only until the test body returns.
  std::function<int(QDialog&)> Dialogs;
  TModalHook Previous;
  TTextWindow() {
    // Written before the window is made, so undo is already switched on whenever the window reads
    // the setting.
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    Previous = SetModalHook([this](QDialog& D) { return Dialogs ? Dialogs(D) : int(mrCancel); });
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    Page = Surface->Document().GetSelectedPage();
    // While StopStore is set, adding and placing the frame records no undo step. It has to be
    // cleared again before a test edits anything, or Undo() would find nothing to take back.
    Surface->Document().Store->StopStore = true;
    Frame = new TdCustomFrame(Page);
    Page->AddObject(Frame);
    Frame->SetDiagram(Page);
    Frame->SetName(QStringLiteral("Frame1"));
    Frame->SetBounds(100, 100, 160, 60);
    Surface->Document().Store->StopStore = false;
    Frame->SetSelected(true);
  }
  ~TTextWindow() override {
    // The form goes first, while the hook can still answer a dialog. The previous hook follows,
    // since the one installed here holds this fixture's address.
    Form.reset();
    SetModalHook(Previous);
  }
  // Refreshes the command states first, because a disabled action ignores trigger() and a missing
  // undo step would pass unnoticed. The ASSERT leaves this helper alone; the calling test runs on.
  void Undo() {
    Form->ActListUpdate();
    ASSERT_TRUE(Form->Action(TCommand::ActEdit_Undo)->isEnabled());
    Form->Action(TCommand::ActEdit_Undo)->trigger();
  }
  bool Checked(const char* Name) { return Form->CommandNamed(QString::fromLatin1(Name))->isChecked(); }
};

} // namespace

// Coming from no layout, the frame becomes as high as it is wide: 160 x 60 turns into 160 x 160. A
// change between two ellipse layouts keeps the size.
TEST_F(TTextWindow, EllipseLayoutStartsFromACircleOnlyWhenComingFromAStraightLine) {
  Form->Action(TCommand::ActEdit_TopOut)->trigger();
  EXPECT_EQ(Frame->Reserve, srEllipseTopOut);
  EXPECT_EQ(Frame->Height, 160);
  EXPECT_TRUE(Form->pmTextMethod->actions()[1]->isChecked());
  EXPECT_EQ(Form->btnTextMethodTag, 1);
  // The new height of 90 is set past the undo list. It sets the frame apart from a circle, so the
  // next command would show if it squared the frame again, and the undo steps below are the three
  // layout commands.
  Surface->Document().Store->StopStore = true;
  Frame->SetBounds(100, 100, 160, 90);
  Surface->Document().Store->StopStore = false;
  Form->Action(TCommand::ActEdit_BottomOut)->trigger(); // ellipse to ellipse: size stays
  EXPECT_EQ(Frame->Reserve, srEllipseBottomOut);
  EXPECT_EQ(Frame->Height, 90);
  Form->Action(TCommand::ActEdit_FitText)->trigger();
  EXPECT_EQ(Frame->Reserve, srFitText);
  // Takes back the fit layout alone; the two ellipse steps are still in the list.
  Undo();
  EXPECT_EQ(Frame->Reserve, srEllipseBottomOut);
  // Back to the first ellipse layout. The height stays 90 because the step being undone did not
  // change it.
  Undo();
  EXPECT_EQ(Frame->Height, 90);
  Undo(); // the circle goes with the layout that made it
  EXPECT_EQ(Frame->Reserve, srNone);
  EXPECT_EQ(Frame->Height, 60);
  // The emphasis and fitting-in layouts are not offered in the menu.
  EXPECT_FALSE(Form->pmTextMethod->actions()[5]->isVisible());
  EXPECT_TRUE(Form->pmTextMethod->actions()[9]->isVisible());
}

TEST_F(TTextWindow, SpacingBoxesApplyWhatIsTypedButNotWhatTheSelectionShows) {
  // Set on the frame directly, so the box learns of the value through ShowProperty and not by
  // being typed into.
  Frame->TextCells->SetALineGab(1.5f);
  Form->ShowProperty();
  EXPECT_DOUBLE_EQ(Form->spnGab->value(), 1.5);
  // Showing the selection wrote nothing back: no undo step, nothing carried to copies.
  EXPECT_EQ(Surface->Document().Store->EntryCount(), 0);

  // Selecting the old text makes the typed keys replace it. No Enter follows and the focus does
  // not move: the value reaches the frame while it is being typed.
  Form->spnGab->selectAll();
  QTest::keyClicks(Form->spnGab, QStringLiteral("2.4"));
  EXPECT_FLOAT_EQ(Frame->TextCells->GetALineGab(), 2.4f);
  TPqStore& store = *Surface->Document().Store;
  // The entry at the store's pointer is the latest step, and its number tells which kind of change
  // it holds.
  EXPECT_EQ(store.GetEntry(store.GetPointer())->UndoData->Number, int(TChange::LineGap));
  Form->spnCGab->stepBy(1);
  EXPECT_FLOAT_EQ(Frame->TextCells->GetACharGab(), 0.2f);
  Form->spnCharScale->setValue(150);
  EXPECT_EQ(Frame->TextCells->GetCharScale(), 150);
  // Takes back the latest box only: the scale goes from 150 to 100.
  Undo();
  EXPECT_EQ(Frame->TextCells->GetCharScale(), 100);

  // Rich text disables the boxes.
  Frame->TextCells->Add();
  // The rtf header at the start of the text is what makes this cell count as rich text.
  Frame->TextCells->Items(0)->SetText(QStringLiteral("{\\rtf1\\ansi\\deff0 x}"));
  Form->ShowProperty();
  EXPECT_FALSE(Form->spnGab->isEnabled());
  EXPECT_FALSE(Form->spnCharScale->isEnabled());
}

TEST_F(TTextWindow, BreakCommandsTurnEachOtherOffAndOutlineShowsTheArtText) {
  // Wrapping starts off, so the first trigger has to turn it on. The flags then go from WordWrap
  // to Upturn and back to WordWrap, and the undo returns to Upturn.
  Frame->SetWordWrap(false);
  Form->Action(TCommand::ActEdit_Wordwrap)->trigger();
  EXPECT_TRUE(Checked("ActEdit_Wordwrap"));
  EXPECT_TRUE(Frame->WordWrap);
  EXPECT_FALSE(Frame->Upturn);
  Form->Action(TCommand::ActEdit_SameText)->trigger();
  EXPECT_TRUE(Checked("ActEdit_SameText"));
  EXPECT_FALSE(Checked("ActEdit_Wordwrap"));
  EXPECT_TRUE(Frame->Upturn);
  EXPECT_FALSE(Frame->WordWrap);
  Form->Action(TCommand::ActEdit_Wordwrap)->trigger();
  EXPECT_FALSE(Checked("ActEdit_SameText"));
  // One undo brings back the Upturn flag that the word wrap command had cleared, so turning the
  // other command off belongs to the same step.
  Undo();
  EXPECT_TRUE(Frame->Upturn);

  // Outline text is drawn by the frame's art text: the command makes it visible with its outline
  // effect on, and one undo hides it again.
  Form->Action(TCommand::mnuLineText)->trigger();
  EXPECT_TRUE(Frame->Art->GetVisible());
  EXPECT_TRUE(Frame->Art->Effect().FontEffect().GetEOutline());
  Undo();
  EXPECT_FALSE(Frame->Art->GetVisible());
}

TEST_F(TTextWindow, PictureFrameTakesItsPicturesSize) {
  Surface->Document().Store->StopStore = true;
  auto* empty = new TdCustomFrame(Page);
  Page->AddObject(empty);
  empty->SetDiagram(Page);
  empty->SetName(QStringLiteral("Frame2"));
  empty->SetBounds(300, 100, 50, 40);
  Surface->Document().Store->StopStore = false;
  // Both frames are now selected, so the command meets one with a picture and one without.
  empty->SetSelected(true);
  // The sides differ from each other and from both frames' bounds, so swapped or untouched sizes
  // would show.
  QImage img(37, 23, QImage::Format_RGB32);
  img.fill(Qt::red);
  const QString path = Folder.Path(QStringLiteral("p.png"));
  ASSERT_TRUE(img.save(path));
  Frame->GetPicture()->LoadFromFile(path);
  Form->Action(TCommand::mnuOriSize)->trigger();
  EXPECT_EQ(Frame->Width, 37);
  EXPECT_EQ(Frame->Height, 23);
  EXPECT_EQ(empty->Width, 50); // no picture: left alone
}

TEST_F(TTextWindow, BarcodeDialogCancelKeepsTheBarcodeAndLinesAloneDoNothing) {
  Frame->Barcode->SetText(QStringLiteral("12345"));
  Frame->Barcode->SetBarCodeType(bcCode128A);
  Frame->Barcode->SetVisible(true);
  int shown = 0;
  Dialogs = [&](QDialog& D) {
    // The cast to a reference throws if some other dialog comes up, so a wrong dialog fails the
    // test and is not answered by mistake.
    auto& form = dynamic_cast<TfrmBarcodeSetup&>(D);
    ++shown;
    form.BarCodeData->setText(QStringLiteral("999"));
    return int(mrCancel);
  };
  // The barcode was set up directly on the frame, so the command is enabled by hand; trigger()
  // does nothing on a disabled action.
  Form->Action(TCommand::ActEdit_Barcode)->setEnabled(true);
  Form->Action(TCommand::ActEdit_Barcode)->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Frame->Barcode->GetText(), QStringLiteral("12345"));
  EXPECT_TRUE(Frame->Barcode->GetVisible());

  Dialogs = [&](QDialog& D) {
    auto& form = dynamic_cast<TfrmBarcodeSetup&>(D);
    // The hook stands in for running the dialog, so it is shown here to take keys and clicks. The
    // OK button then sets the result that is handed back.
    form.show();
    form.BarCodeData->selectAll();
    QTest::keyClicks(form.BarCodeData, QStringLiteral("777"));
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    return form.result();
  };
  Form->Action(TCommand::ActEdit_Barcode)->trigger();
  EXPECT_EQ(Frame->Barcode->GetText(), QStringLiteral("777"));

  // With an empty selection the command must not open the dialog at all, so the counter stays at
  // 0.
  Surface->UnselectAll();
  shown = 0;
  Dialogs = [&](QDialog&) { return ++shown, int(mrCancel); };
  Form->Action(TCommand::ActEdit_Barcode)->trigger();
  EXPECT_EQ(shown, 0);
}

// A text the chosen symbology refuses is not taken: the box keeps the barcode it had instead of
// going blank, and the person is told why.
TEST_F(TTextWindow, ARefusedBarcodeTextKeepsTheBarcodeItHad) {
  Frame->SetBounds(100, 100, 300, 120);
  Frame->Barcode->SetText(QStringLiteral("12345"));
  Frame->Barcode->SetBarCodeType(bcCode128A);
  Frame->Barcode->SetVisible(true);
  // Records message boxes in Calls, so the refusal can be checked without a person to close it.
  TScriptedBoxes boxes;
  Dialogs = [&](QDialog& D) {
    auto& form = dynamic_cast<TfrmBarcodeSetup&>(D);
    form.show();
    // EAN-13 encodes digits only, so ABC cannot be drawn in it. The index is the enum value, which
    // means the list has to keep the enum's order.
    form.TypeCB->setCurrentIndex(int(bcCodeEAN13));
    form.BarCodeData->selectAll();
    QTest::keyClicks(form.BarCodeData, QStringLiteral("ABC"));
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    return form.result();
  };
  Form->Action(TCommand::ActEdit_Barcode)->setEnabled(true);
  Form->Action(TCommand::ActEdit_Barcode)->trigger();
  // Text and type are both checked: taking the new type alone would leave 12345 in a symbology it
  // was not entered for.
  EXPECT_EQ(Frame->Barcode->GetText(), QStringLiteral("12345"));
  EXPECT_EQ(Frame->Barcode->GetBarCodeType(), bcCode128A);
  EXPECT_TRUE(Frame->Barcode->GetVisible());
  QImage image(400, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    TCanvas canvas(&image);
    // DrawBarcode answers with a text; an empty one means here that the bars were drawn.
    EXPECT_TRUE(Frame->Barcode->DrawBarcode(canvas, TRect(0, 0, 300, 100), 0, true, 0).isEmpty())
        << "the box still draws its bars";
  }
  // The message may come after the command has returned, so events are run for up to ten seconds
  // until it is there.
  QTRY_VERIFY_WITH_TIMEOUT(!boxes.Calls.empty(), 10000);
}

TEST_F(TTextWindow, BarcodeSavedAsAMetafileThatDecodes) {
  Frame->SetBounds(100, 100, 300, 120);
  Frame->Barcode->SetBarCodeType(bcCode128B);
  Frame->Barcode->SetText(QStringLiteral("TAG-42"));
  Frame->Barcode->SetVisible(true);
  // Given without an extension on purpose: the command has to add .emf itself.
  const QString path = Folder.Path(QStringLiteral("bar"));
  Dialogs = [&](QDialog& D) {
    auto* files = qobject_cast<QFileDialog*>(&D);
    // Any dialog that is not a file dialog is cancelled. For the file dialog, naming the file and
    // returning mrOk takes the place of the person's choice.
    if (!files) return int(mrCancel);
    files->selectFile(path);
    return int(mrOk);
  };
  // Brings the command states in line with the barcode just set; the save command has to be
  // enabled before it can be triggered.
  Form->ShowProperty();
  ASSERT_TRUE(Form->Action(TCommand::ActSave_Barcode)->isEnabled());
  Form->Action(TCommand::ActSave_Barcode)->trigger();
  QFile emf(path + QStringLiteral(".emf"));
  ASSERT_TRUE(emf.open(QIODevice::ReadOnly)) << "the extension is added";
  const QByteArray bytes = emf.readAll();
  // An EMF file opens with a header of at least 88 bytes, and its signature stands at byte 40,
  // after the record type, the record size and two rectangles.
  ASSERT_GT(bytes.size(), 88);
  EXPECT_EQ(bytes.mid(40, 4), QByteArray(" EMF"));
  Form->Action(TCommand::ActCopy_Barcode)->trigger();
  // The clipboard owns this object, so it is only read here. It has to offer a plain image beside
  // the metafile, for programs that take no EMF.
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->hasFormat(QStringLiteral("image/x-emf")));
  EXPECT_TRUE(copied->hasImage());

  // The decoding below needs an outside tool. The checks on the file and the clipboard have
  // already run by then.
  if (!HaveProgram("zbarimg")) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  TMetafile meta;
  meta.LoadFromBytes(bytes);
  // Leaves 20 white pixels on each side, because a reader needs a quiet zone around the bars to
  // find them.
  QImage img(meta.Width() + 40, meta.Height() + 40, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    // The painter must end before the image is saved, which the braces see to.
    QPainter p(&img);
    meta.Draw(p, QRectF(20, 20, meta.Width(), meta.Height()));
  }
  const QString png = Folder.Path(QStringLiteral("bar.png"));
  ASSERT_TRUE(img.save(png));
  EXPECT_TRUE(
      RunTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}).contains(QStringLiteral("TAG-42")));
}

TEST_F(TTextWindow, MemoFitsItsLinesAndTheGapBetweenThem) {
  Frame->TextCells->Add();
  Frame->TextCells->SetALineGab(2.54f); // 2.54 mm: 9.6 pixels at 96 dpi, rounded to 10
  Frame->EditText();
  TDiagramMemo* memo = Surface->InplaceMemoEditor();
  ASSERT_NE(memo, nullptr);
  memo->setPlainText(QStringLiteral("가나\n다라마바사"));
  Form->FitInplaceMemo();
  const QFontMetrics m(memo->font());
  // The second line is the longer one and sets the width, with room for three more wide letters.
  EXPECT_EQ(memo->width(), m.horizontalAdvance(QStringLiteral("다라마바사WWW")));
  // Two lines have one gap between them: twice the line height plus 10, with no gap after the last
  // line.
  EXPECT_EQ(memo->height(), 2 * m.height() + 10);
  EXPECT_EQ(Frame->Height, memo->height()); // at 100 %
}

TEST_F(TTextWindow, DataLinkedFrameShowsTheTitleOfItsRow) {
  // Row 7 stands at place 1 of SelRow and title 1 is 귀하, the same as the document's HonorTitle, so
  // the box shows it and the check is set. Row 5 stands at place 0 and gets 님, which differs, so
  // the check is cleared.
  Surface->Document().SelRow = {5, 7};
  // The panel must be there before ShowProperty can fill it.
  Form->LoadDBPanel();
  ASSERT_NE(Form->DBPanel, nullptr);
  Form->Job.Source().HonorTitles().Clear();
  Form->Job.Source().HonorTitles().Add(QStringLiteral("님"));
  Form->Job.Source().HonorTitles().Add(QStringLiteral("귀하"));
  Frame->LinkDB = true;
  Frame->DBCol = 0;
  Frame->DBRow = 7;
  Surface->Document().HonorCol = 1;
  Surface->Document().HonorTitle = QStringLiteral("귀하");
  Form->ShowProperty();
  EXPECT_EQ(Form->DBPanel->cbZon->currentText(), QStringLiteral("귀하"));
  EXPECT_TRUE(Form->DBPanel->chkHonorAll->isChecked());
  EXPECT_FALSE(Form->ISSelZonCompo);
  Frame->DBRow = 5;
  Form->ShowProperty();
  EXPECT_EQ(Form->DBPanel->cbZon->currentText(), QStringLiteral("님"));
  EXPECT_FALSE(Form->DBPanel->chkHonorAll->isChecked());
  EXPECT_EQ(Form->Job.Source().HonorTitles().Get(1), QStringLiteral("귀하")) << "showing changes no title";
}

TEST_F(TTextWindow, EnterInTheFontSizeBoxReturnsToTheMemo) {
  Frame->TextCells->Add();
  Frame->EditText();
  TDiagramMemo* memo = Surface->InplaceMemoEditor();
  ASSERT_NE(memo, nullptr);
  // A widget has the keyboard focus only in the active window, so the window is activated before
  // the focus is moved.
  Form->activateWindow();
  Form->cmbFS->setFocus();
  // An ordinary key leaves the focus in the box; Return alone hands it back to the memo.
  QTest::keyClick(Form->cmbFS->lineEdit(), Qt::Key_1);
  EXPECT_FALSE(memo->hasFocus());
  QTest::keyClick(Form->cmbFS->lineEdit(), Qt::Key_Return);
  EXPECT_TRUE(memo->hasFocus());
}

// The barcode's save and copy, the picture editor and the spacing boxes follow what the person
// clicked last: left on from an earlier box, they did nothing on the empty page or on a table.
TEST_F(TTextWindow, TheBoxCommandsFollowWhatIsClicked) {
  Frame->Barcode->SetBarCodeType(bcCode128B);
  Frame->Barcode->SetText(QStringLiteral("TAG-42"));
  Frame->Barcode->SetVisible(true);
  Surface->UnselectAll();
  Surface->Document().Store->StopStore = true;
  TDrawGrid* table = TDrawGrid::CreateDrawGrid(Page, 300, 300, 160, 80, 2, 2, tpqCenter, tlCenter);
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QString file = Folder.Path(QStringLiteral("red.png"));
  red.save(file);
  TPicture picture;
  picture.LoadFromFile(file);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      // The cells get pictures so that a disabled picture editor can be put down to the table and
      // not to a missing picture.
      table->GetCell(r, c)->SetCellType(pgctImage);
      table->GetCell(r, c)->SetPicture(picture);
    }
  Surface->Document().Store->StopStore = false;
  auto click = [&](int X, int Y) {
    // The point is converted before the mouse is pressed on the surface. The events are then run,
    // so the command states have caught up when they are read.
    const TPoint p = Surface->ClientToCanvas(TPoint(X, Y));
    QTest::mouseClick(Surface, Qt::LeftButton, {}, QPoint(p.X, p.Y));
    QApplication::processEvents();
  };
  // Looks for a command first and for a widget after that, so a name has to belong to one of the
  // two.
  auto enabled = [&](const char* Name) {
    if (QAction* a = Form->CommandNamed(QString::fromLatin1(Name))) return a->isEnabled();
    return Form->findChild<QWidget*>(QString::fromLatin1(Name))->isEnabled();
  };

  click(120, 120);
  ASSERT_EQ(Page->SelectedCount(), 1);
  EXPECT_TRUE(enabled("ActSave_Barcode"));
  EXPECT_TRUE(enabled("ActCopy_Barcode"));
  EXPECT_TRUE(enabled("spnCGab"));
  // Empty paper, away from both the frame and the table, so the click clears the selection.
  click(700, 500);
  ASSERT_EQ(Page->SelectedCount(), 0);
  EXPECT_FALSE(enabled("ActSave_Barcode")) << "nothing selected, nothing to save";
  EXPECT_FALSE(enabled("ActCopy_Barcode"));

  // The frame is clicked first to switch its commands on again; the click on the table then has to
  // switch them off.
  click(120, 120);
  click(320, 320);
  ASSERT_EQ(Page->SelectedCount(), 1);
  ASSERT_NE(dynamic_cast<TDrawGrid*>(Page->GetSelectedObject(0)), nullptr);
  EXPECT_FALSE(enabled("ActSave_Barcode"));
  EXPECT_FALSE(enabled("ActEditImage")) << "the picture editor takes a box's picture, not a cell's";
  for (const char* c : {"btnCGab", "spnCGab", "btnCharScale", "spnCharScale"})
    EXPECT_FALSE(enabled(c)) << c << ": a table takes no spacing";
  EXPECT_TRUE(enabled("ActInsert_insImage"));

  // The barcode taken away: nothing left to save.
  click(120, 120);
  ASSERT_TRUE(enabled("ActSave_Barcode"));
  // On a box that shows a barcode this command takes it away. The save command must follow at
  // once, without another click.
  Form->Action(TCommand::ActInsert_insBarcode)->trigger();
  ASSERT_FALSE(Frame->Barcode->GetVisible());
  EXPECT_FALSE(enabled("ActSave_Barcode"));
}
