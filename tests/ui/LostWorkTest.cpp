// Work a person made that must not be lost on the way, driven on a real X server with a window
// manager: the selection of every kind of object on the first label repeated over the labels with
// the data window open, each kind then on every label and one undo taking the run back.
#include "CommandWindow.h"
#include "TestSupport.h"
#include "UndoSteps.h"
#include "XInput.h"
#include "XServer.h"

#include "datawindow/DataWindow.h"
#include "datawindow/SpreadSheet.h"
#include "dialogs/BarcodeSetup.h"
#include "dialogs/NewJob.h"
#include "document/EditScope.h"
#include "document/LabelCells.h"
#include "document/Render.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/LineKinds.h"
#include "mainwindow/Commands.h"
#include "platform/Canvas.h"
#include "platform/Pictures.h"
#include "platform/RichText.h"
#include "shapes/BoxShapes.h"
#include "sheet/WorkbookFiles.h"
#include "tables/DrawGrid.h"

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <map>

using namespace xinput;

namespace {

struct TLostWork : ::testing::Test {
  std::unique_ptr<TCommandWindow> W;

  void SetUp() override {
    REQUIRE_X_SERVER();
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    W = std::make_unique<TCommandWindow>();
    ASSERT_TRUE(xinput::WindowActive(W->Form.get()));
  }
  void TearDown() override { W.reset(); }

  TPqCustomReportPmm& Document() { return W->Surface->Document(); }
  QPoint OnSheet(double X, double Y) {
    const TPoint p = W->Surface->ClientToCanvas(TPoint(Round(X), Round(Y)));
    return QPoint(p.X, p.Y);
  }
  QToolButton* Shown(const char* Name) {
    for (auto* b : W->Form->findChildren<QToolButton*>(QString::fromLatin1(Name)))
      if (b->isVisible() && b->isEnabled()) return b;
    return nullptr;
  }
  // The ribbon's button Name, its tab clicked forward first.
  QToolButton* Ribbon(const char* Name) {
    auto* tabs = W->Form->findChild<QTabWidget*>(QStringLiteral("pgSelect"));
    QToolButton* b = tabs->findChild<QToolButton*>(QString::fromLatin1(Name));
    if (!b) return Shown(Name);
    for (int i = 0; !b->isVisible() && i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(b)) {
        ClickAt(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
        WaitFor([&] { return b->isVisible(); });
      }
    return Shown(Name);
  }
  // The side tabs: 0 the design, 1 the data.
  void ClickSideTab(int Index) {
    auto* tabs = W->Form->findChild<QTabWidget*>(QStringLiteral("pgSelect"));
    ClickAt(tabs->tabBar(), tabs->tabBar()->tabRect(Index).center());
    WaitFor([&] { return tabs->currentIndex() == Index; });
  }
  int UndoSteps() { return UndoStepsDone(*Document().Store); }

  // An object on the first sheet as an opened document holds it: no undo step.
  template <class T> T* Put(T* O, const TRect& R) {
    TPqPage* page = W->Page();
    const TEditScope quiet(Document(), TEditMode::Quiet);
    page->AddObject(O);
    O->SetDiagram(page);
    O->SetName(page->NewDefaultName(O->ClassName().mid(1)));
    if (auto* f = dynamic_cast<TdCustomFrame*>(static_cast<TPqControl*>(O))) {
      f->SetBounds(R.Left, R.Top, R.Width(), R.Height());
      f->IndexLeft = R.Left;
      f->IndexTop = R.Top;
    }
    return O;
  }
  TdCustomFrame* Box(const TRect& R) { return Put(new TdCustomFrame(W->Page()), R); }
  TdCustomFrame* Picture(const TRect& R, const char* Format) {
    const QString file = W->Folder.Path(QStringLiteral("picture.") + QString::fromLatin1(Format));
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    EXPECT_TRUE(image.save(file, Format));
    TdCustomFrame* f = Box(R);
    const TEditScope quiet(Document(), TEditMode::Quiet);
    f->GetPicture()->LoadFromFile(file);
    f->SetTransparent(true);
    return f;
  }
  TdCustomFrame* Code(const TRect& R, TBarCodeType Type, const QString& Text) {
    TdCustomFrame* f = Box(R);
    const TEditScope quiet(Document(), TEditMode::Quiet);
    f->Barcode->SetBarCodeType(Type);
    f->Barcode->SetText(Text);
    f->Barcode->SetVisible(true);
    f->IsBarcode = true;
    return f;
  }
  template <class TLine> TLine* Line(double X1, double Y1, double X2, double Y2) {
    auto* l = Put(new TLine(W->Page()), TRect());
    const TEditScope quiet(Document(), TEditMode::Quiet);
    const int last = l->Handles->Count() - 1;
    for (int i = 0; i <= last; ++i)
      l->Handles->Items(i)->SetOrPoint(TPointX(X1 + (X2 - X1) * i / last, Y1 + (Y2 - Y1) * i / last));
    l->KeepHandlesAsOld();
    return l;
  }

  // What each label of the shown sheet holds: the class names of its objects, sorted.
  std::map<int, QStringList> Held() {
    std::map<int, QStringList> held;
    TPqPage* page = W->Page();
    for (int i = 0; i < page->Count(); ++i) {
      TPqControl* o = page->GetObj(i);
      const TRect r = o->SurroundRect();
      const auto cell = LabelCellHolding(Document().ShownDocument(), r.Left + 2, r.Top + 2);
      held[cell ? cell->Position : 0] << o->ClassName();
    }
    for (auto& [label, kinds] : held)
      kinds.sort();
    return held;
  }
};

} // namespace

// Every kind a person puts on a label, selected with a band and repeated with 반복적용 while the
// data window shows: the program stays up (the data window once held the freed boxes and read them
// when the line went), every kind stands on every label of the run, and one undo takes the run
// back.
TEST_F(TLostWork, RepeatingEveryKindOverTheLabelsKeepsTheProgramAndCopiesEachKind) {
  const auto first = LabelCellHolding(Document().ShownDocument(), 1, 1);
  ASSERT_TRUE(first);
  const double x = first->X, y = first->Y;
  ASSERT_GE(first->Width, 200);
  ASSERT_GE(first->Height, 110);
  // Drawn in the order a person drew them: the line before the ellipse.
  TdCustomFrame* text = Box(TRect(x + 8, y + 8, x + 58, y + 38));
  {
    const TEditScope quiet(Document(), TEditMode::Quiet);
    text->FirstTextCell()->SetText(QStringLiteral("Kim"));
  }
  {
    const TEditScope quiet(Document(), TEditMode::Quiet);
    ASSERT_NE(TDrawGrid::CreateDrawGrid(W->Page(), Round(x + 64), Round(y + 8), 50, 30, 2, 2, tpqLeftJustify,
                                        tlTop),
              nullptr);
  }
  Picture(TRect(x + 120, y + 8, x + 150, y + 38), "PNG");
  Picture(TRect(x + 156, y + 8, x + 186, y + 38), "JPEG");
  Code(TRect(x + 8, y + 46, x + 48, y + 86), bcCodeQRCode, QStringLiteral("QR"));
  Code(TRect(x + 56, y + 46, x + 126, y + 86), bcCode128B, QStringLiteral("8801234"));
  Line<TBezier>(x + 132, y + 50, x + 180, y + 80);
  Put(new TOval(W->Page()), TRect(x + 8, y + 92, x + 58, y + 112));
  const int kinds = W->Page()->Count();
  ASSERT_EQ(kinds, 8);
  const QStringList onFirst = Held().at(1);
  ASSERT_EQ(onFirst.size(), kinds);

  // The data window shown, as the data tab shows it; then back to the design tab.
  ClickSideTab(1);
  ASSERT_TRUE(WaitFor([&] { return W->Form->FInspector->isVisible(); })) << "the data window is not shown";
  ClickSideTab(0);

  // The first label caught in a band.
  DragOn(W->Surface, OnSheet(x - 4, y - 4), OnSheet(x + first->Width - 4, y + first->Height - 4), 6);
  ASSERT_TRUE(WaitFor([&] { return W->Page()->SelectedCount() == kinds; }))
      << W->Page()->SelectedCount() << " of " << kinds << " objects caught by the band";
  ASSERT_TRUE(W->Form->FInspector->isVisible());

  const int steps = UndoSteps();
  const TModalHook previous = SetModalHook(AnswerInside([](QDialog& D) {
    auto* ok = D.findChild<QPushButton*>(QStringLiteral("OkBtn"));
    if (!D.inherits("TApplyTextImageForm") || !ok) return Cancel(D);
    PressUntilGone(D, ok);
  }));
  QToolButton* apply = Ribbon("btnApply");
  ASSERT_NE(apply, nullptr);
  ClickAt(apply, apply->rect().center());
  SetModalHook(previous);

  const auto copies = Held();
  ASSERT_GT(copies.size(), 1u) << "no copies were made";
  for (const auto& [label, kinds] : copies)
    EXPECT_EQ(kinds, onFirst) << "label " << label << " holds " << kinds.join(u' ').toStdString();
  EXPECT_EQ(UndoSteps(), steps + 1) << "the run is not one undo step";

  QToolButton* undo = Shown("btnUndo");
  ASSERT_NE(undo, nullptr);
  ClickAt(undo, undo->rect().center());
  ASSERT_TRUE(WaitFor([&] { return UndoSteps() == steps; }));
  const auto undone = Held();
  EXPECT_EQ(undone.size(), 1u) << "undo left copies";
  EXPECT_EQ(undone.begin()->second, onFirst);
}

namespace {

// The barcode dialog answered as a person answers it: EAN-13 picked, the number typed where the box
// brought none, the labels chosen (From..To; none: the dialog's own range) and 적용 clicked.
struct TBarcodeAnswer {
  QString Text;
  int From = 0, To = 0;
  bool Answered = false;
  void operator()(QDialog& D) {
    auto* form = qobject_cast<TfrmBarcodeSetup*>(&D);
    if (!form) return Cancel(D);
    WindowActive(form);
    if (form->TypeCB->currentIndex() != int(bcCodeEAN13)) PickFrom(form->TypeCB, int(bcCodeEAN13));
    if (form->BarCodeData->text() != Text) TypeOver(form->BarCodeData, Text);
    if (From > 0 && From == To) {
      ClickAt(form->SheetCaption, QPoint(6, form->SheetCaption->height() / 2));
      TypeOver(form->SheetEdit, QString::number(From));
    } else if (From > 0) {
      ClickAt(form->RangeCaption, QPoint(6, form->RangeCaption->height() / 2));
      TypeOver(form->RangeEdit1, QString::number(From));
      TypeOver(form->RangeEdit2, QString::number(To - From + 1));
    }
    Answered = true;
    PressUntilGone(D, static_cast<QAbstractButton*>(form->btnOk));
  }
};

} // namespace

// A barcode made with the 바코드 tool (on one label, and over labels 4-6) or put on a text box with
// 바코드 넣기 is one undo step: undo takes back the barcode and nothing before it, redo gives the
// barcode back, and the text box keeps its number throughout.
TEST_F(TLostWork, ABarcodeMadeOrPutOnABoxIsOneUndoStepThatRedoGivesBack) {
  const auto first = LabelCellHolding(Document().ShownDocument(), 1, 1);
  ASSERT_TRUE(first);
  const double x = first->X, y = first->Y;
  const QString number = QStringLiteral("8801234567893");
  // An earlier step of the person's: a box made transparent with its switch.
  TdCustomFrame* earlier = Box(TRect(x + 150, y + 80, x + 220, y + 110));
  ClickAt(W->Surface, OnSheet(x + 185, y + 95));
  ASSERT_TRUE(WaitFor([&] { return earlier->GetSelected(); }));
  QToolButton* transparent = Shown("btnTrans");
  ASSERT_NE(transparent, nullptr);
  ClickAt(transparent, transparent->rect().center());
  ASSERT_TRUE(WaitFor([&] { return earlier->GetTransparent(); }));
  Key("Escape");

  // The barcodes on the sheet: the boxes showing one, by label.
  auto barcodes = [&] {
    std::map<int, QString> shown;
    for (int i = 0; i < W->Page()->Count(); ++i)
      if (auto* f = dynamic_cast<TdCustomFrame*>(W->Page()->GetObj(i));
          f && f->IsBarcode && f->Barcode->GetVisible()) {
        const auto cell = LabelCellHolding(Document().ShownDocument(), f->Left + 2, f->Top + 2);
        shown[cell ? cell->Position : 0] = f->Barcode->GetText();
      }
    return shown;
  };
  const struct {
    const char* Way;
    int From, To;
    std::map<int, QString> Made;
  } tools[] = {{"the tool on one label", 1, 1, {{1, number}}},
               {"the tool over labels 4-6", 4, 6, {{4, number}, {5, number}, {6, number}}}};
  for (const auto& t : tools) {
    SCOPED_TRACE(t.Way);
    const int steps = UndoSteps();
    TBarcodeAnswer answer{number, t.From, t.To};
    const TModalHook previous = SetModalHook(AnswerInside([&answer](QDialog& D) { answer(D); }));
    QToolButton* tool = Ribbon("btnBarcode");
    ASSERT_NE(tool, nullptr);
    ClickAt(tool, tool->rect().center());
    DragOn(W->Surface, OnSheet(x + 10, y + 10), OnSheet(x + 130, y + 70));
    SetModalHook(previous);
    ASSERT_TRUE(answer.Answered) << "no barcode dialog";
    ASSERT_EQ(barcodes(), t.Made);
    EXPECT_EQ(UndoSteps(), steps + 1) << "the barcode is not one undo step";
    QToolButton* undo = Shown("btnUndo");
    ASSERT_NE(undo, nullptr) << "되돌리기 is not offered";
    ClickAt(undo, undo->rect().center());
    ASSERT_TRUE(WaitFor([&] { return UndoSteps() == steps; }));
    EXPECT_TRUE(barcodes().empty()) << "undo left the barcode";
    EXPECT_TRUE(earlier->GetTransparent()) << "undo took back the step before the barcode";
    QToolButton* redo = Shown("btnRedo");
    ASSERT_NE(redo, nullptr) << "다시 실행 is not offered";
    ClickAt(redo, redo->rect().center());
    ASSERT_TRUE(WaitFor([&] { return UndoSteps() == steps + 1; }));
    EXPECT_EQ(barcodes(), t.Made) << "redo did not give the barcode back";
    ClickAt(undo, undo->rect().center());
    ASSERT_TRUE(WaitFor([&] { return UndoSteps() == steps; }));
  }

  // 바코드 넣기 on a text box holding the number.
  TdCustomFrame* text = Box(TRect(x + 10, y + 10, x + 140, y + 60));
  {
    const TEditScope quiet(Document(), TEditMode::Quiet);
    text->FirstTextCell()->SetText(number);
  }
  ClickAt(W->Surface, OnSheet(x + 70, y + 30));
  ASSERT_TRUE(WaitFor([&] { return text->GetSelected(); }));
  const int steps = UndoSteps();
  TBarcodeAnswer answer{number};
  const TModalHook previous = SetModalHook(AnswerInside([&answer](QDialog& D) { answer(D); }));
  QToolButton* put = Shown("btnInsBarcode");
  ASSERT_NE(put, nullptr) << "바코드 넣기 is not offered";
  ClickAt(put, put->rect().center());
  SetModalHook(previous);
  ASSERT_TRUE(answer.Answered) << "no barcode dialog";
  ASSERT_EQ(barcodes(), (std::map<int, QString>{{1, number}}));
  EXPECT_EQ(UndoSteps(), steps + 1);
  ClickAt(Shown("btnUndo"), Shown("btnUndo")->rect().center());
  ASSERT_TRUE(WaitFor([&] { return UndoSteps() == steps; }));
  EXPECT_TRUE(barcodes().empty()) << "undo left the barcode";
  ASSERT_GE(W->Page()->IndexOf(text), 0) << "undo took the box away";
  EXPECT_EQ(text->FirstTextCell()->GetText(), number) << "undo took the box's text";
  EXPECT_TRUE(earlier->GetTransparent());
  ClickAt(Shown("btnRedo"), Shown("btnRedo")->rect().center());
  ASSERT_TRUE(WaitFor([&] { return UndoSteps() == steps + 1; }));
  EXPECT_EQ(barcodes(), (std::map<int, QString>{{1, number}})) << "redo did not give the barcode back";
  EXPECT_EQ(text->FirstTextCell()->GetText(), number);
}

// A workbook of many rows opened in the data window and not linked to the labels prints on none of
// them: a change of paper keeps the one sheet of work and adds no blank ones for its rows.
TEST_F(TLostWork, APaperChangeAddsNoSheetsForDataThatIsNotLinked) {
  const QString data = W->Folder.Path(QStringLiteral("rows.txt"));
  {
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Name\tZip\n");
    for (int r = 1; r <= 120; ++r)
      f.write(QStringLiteral("Kim %1\t%2\n").arg(r).arg(10000 + r).toUtf8());
  }
  TdCustomFrame* box = Box(TRect(60, 80, 160, 120));
  {
    const TEditScope quiet(Document(), TEditMode::Quiet);
    box->FirstTextCell()->SetText(QStringLiteral("Kept"));
  }
  const int sheets = Document().GetPages()->Count();

  // Opened from the data tab; asked whether to link it, the person says no.
  {
    const TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
      if (qobject_cast<QFileDialog*>(&D))
        NameFile(D, data);
      else
        Cancel(D);
    }));
    W->Boxes.Answers = {IDNO, IDNO, IDNO};
    ClickSideTab(1);
    QToolButton* open = Shown("btnOpenDB");
    ASSERT_NE(open, nullptr);
    ClickAt(open, open->rect().center());
    SetModalHook(previous);
    W->Boxes.Answers.clear();
  }
  ASSERT_TRUE(WaitFor([&] {
    return W->Form->FInspector->cxSpreadBook->Book().Sheets.size() > 0 &&
           W->Form->FInspector->cxSpreadBook->ActiveSheet() &&
           W->Form->FInspector->cxSpreadBook->ActiveSheet()->LastRow() >= 120;
  })) << "the workbook was not opened";
  ASSERT_TRUE(Document().SelCol.empty()) << "the workbook was linked";
  ClickSideTab(0);

  // 용지변경: a stock of 2 x 8 labels picked in its dialog, the work not saved first.
  bool picked = false;
  W->Boxes.Answers = {IDNO};
  const TModalHook previous = SetModalHook(AnswerInside([&picked](QDialog& D) {
    auto* job = qobject_cast<TNewJobForm*>(&D);
    if (!job) return Cancel(D);
    QListWidget* list = job->LabelListBox;
    for (int i = 0; i < list->count() && !picked; ++i) {
      const QString product = list->item(i)->data(Qt::UserRole).toString();
      const TStockRow* row =
          job->Catalogue().Find(product.isEmpty() ? list->item(i)->text() : product, false);
      if (row && row->Columns == 2 && row->Rows == 8) {
        WheelTo(list, list->model()->index(i, 0));
        picked = ClickAt(list->viewport(), list->visualItemRect(list->item(i)).center());
      }
    }
    PressUntilGone(D, job->OkBtn);
  }));
  QToolButton* resize = Ribbon("btnResize");
  ASSERT_NE(resize, nullptr);
  ClickAt(resize, resize->rect().center());
  SetModalHook(previous);
  W->Boxes.Answers.clear();
  ASSERT_TRUE(picked) << "no 2 x 8 stock offered";
  ASSERT_EQ(W->Page()->GetLabelSize()->fColumns, 2) << "the paper did not change";
  EXPECT_EQ(Document().GetPages()->Count(), sheets)
      << "the paper change added sheets for rows it does not print";
  EXPECT_EQ(W->Form->tabPages->count(), sheets);
}

// A picture put into a 문자열 box, which holds a rich text, shows the box's words over it as it
// does for a box of plain text: never the markup that holds the rich text.
TEST_F(TLostWork, APictureInARichTextBoxShowsItsWordsNotTheirMarkup) {
  const QString file = W->Folder.Path(QStringLiteral("light.png"));
  QImage light(40, 20, QImage::Format_RGB32);
  light.fill(QColor(230, 240, 250));
  ASSERT_TRUE(light.save(file));
  QTextDocument words;
  words.setPlainText(QStringLiteral("AB"));
  TdCustomFrame* plain = Box(TRect(40, 60, 200, 120));
  TdCustomFrame* rich = Box(TRect(40, 160, 200, 220));
  {
    const TEditScope quiet(Document(), TEditMode::Quiet);
    plain->FirstTextCell()->SetText(QStringLiteral("AB"));
    rich->FirstTextCell()->SetText(DocumentToRtf(words));
  }
  ASSERT_TRUE(IsRtfText(rich->FirstTextCell()->GetText()));
  DragOn(W->Surface, OnSheet(30, 50), OnSheet(210, 230), 6);
  ASSERT_TRUE(WaitFor([&] { return W->Page()->SelectedCount() == 2; }));

  // 그림 삽입 on the property bar, the picture named in its file dialog.
  const TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    if (qobject_cast<QFileDialog*>(&D))
      NameFile(D, file);
    else
      Cancel(D);
  }));
  QWidget* insert = W->Form->tbProperty->widgetForAction(W->Form->Action(TCommand::ActInsert_insImage));
  ASSERT_TRUE(insert && insert->isVisible() && insert->isEnabled()) << "그림 삽입 is not offered";
  ClickAt(insert, insert->rect().center());
  SetModalHook(previous);
  ASSERT_TRUE(WaitFor([&] { return !rich->GetPicture()->Empty() && !plain->GetPicture()->Empty(); }))
      << "the picture was not put into the boxes";

  // Each box as it draws, at full size.
  auto drawn = [&](TdCustomFrame* F) {
    QImage image(F->Width, F->Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(&painter, 96);
    F->PaintObj(canvas, TRect(0, 0, F->Width, F->Height), Document().ScreenContext());
    return image;
  };
  EXPECT_EQ(drawn(rich), drawn(plain)) << "the rich text box does not draw the words the plain one draws";
}

// Ctrl+Z typed in the data window's sheet, after a cell was typed over: the labels keep the change
// made to them before, which the person does not see from the sheet, and the window says that the
// sheet's edits are not undone.
TEST_F(TLostWork, UndoTypedInTheSheetTakesBackNothingOnTheLabels) {
  TdCustomFrame* box = Box(TRect(60, 80, 160, 120));
  ClickAt(W->Surface, OnSheet(110, 100));
  ASSERT_TRUE(WaitFor([&] { return box->GetSelected(); }));
  QToolButton* transparent = Shown("btnTrans");
  ASSERT_NE(transparent, nullptr);
  ClickAt(transparent, transparent->rect().center());
  ASSERT_TRUE(WaitFor([&] { return box->GetTransparent(); }));
  const int steps = UndoSteps();

  ClickSideTab(1);
  TSheetTableView* grid = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (auto* v : W->Form->findChildren<TSheetTableView*>())
      if (v->isVisible()) grid = v;
    return grid != nullptr;
  }));
  const QModelIndex cell = grid->model()->index(1, 1);
  ClickAt(grid->viewport(), grid->visualRect(cell).center());
  ASSERT_TRUE(WaitFor([&] { return grid->currentIndex() == cell && grid->hasFocus(); }));
  Type(QStringLiteral("Lee"));
  Key("Return");
  ASSERT_TRUE(WaitFor([&] {
    return W->Form->FInspector->cxSpreadBook->Book().DisplayText(grid->Sheet(), 1, 1) ==
           QStringLiteral("Lee");
  })) << "the cell was not typed over";
  ASSERT_TRUE(WaitFor([&] { return grid->hasFocus(); }));
  auto* status = W->Form->FInspector->sbHint;
  Key("ctrl+z");
  ASSERT_TRUE(WaitFor([&] {
    for (auto* l : status->findChildren<QLabel*>())
      if (l->text().contains(QStringLiteral("되돌릴 수 없습니다"))) return true;
    return false;
  })) << "the window does not say that the sheet's edits are not undone";
  EXPECT_TRUE(box->GetTransparent()) << "Ctrl+Z in the sheet took back a change of the labels";
  EXPECT_EQ(UndoSteps(), steps);
}

// Saved under a name through the save button, the document's sheet shows that name on its tab and
// in the page box, as the window's caption does, and keeps the name it had in the file.
TEST_F(TLostWork, ASavedDocumentsSheetTabShowsItsName) {
  const QString file = W->Folder.Path(QStringLiteral("invoice.tgw"));
  const TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    if (qobject_cast<QFileDialog*>(&D))
      NameFile(D, file);
    else
      Cancel(D);
  }));
  QToolButton* save = Ribbon("btnSave");
  ASSERT_NE(save, nullptr);
  ClickAt(save, save->rect().center());
  SetModalHook(previous);
  ASSERT_TRUE(QFile::exists(file)) << "nothing was saved";
  EXPECT_EQ(W->Form->tabPages->tabText(0), QStringLiteral("invoice[1면]"));
  EXPECT_EQ(W->Form->cbMovePage->itemText(0), QStringLiteral("invoice[1면]"));
  EXPECT_EQ(W->Page()->GetName(), QStringLiteral("1번")) << "the sheet's own name changed";
}

// A workbook whose second sheet the office program hid, opened from the data tab: the data window
// offers the shown sheets alone as tabs and keeps the hidden sheet's cells in the workbook.
TEST_F(TLostWork, AWorkbooksHiddenSheetKeepsItsDataAndHasNoTab) {
  const QString data = W->Folder.Path(QStringLiteral("three.xlsx"));
  {
    TWorkbook book;
    for (const char* name : {"Names", "Secret", "More"})
      book.AddSheet(QString::fromLatin1(name))
          ->SetText(0, 0, QStringLiteral("in ") + QString::fromLatin1(name));
    book.Sheets[1]->Hidden = true;
    SaveFileBytes(data, WriteXlsx(book));
  }
  {
    const TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
      if (qobject_cast<QFileDialog*>(&D))
        NameFile(D, data);
      else
        Cancel(D);
    }));
    W->Boxes.Answers = {IDNO, IDNO, IDNO};
    ClickSideTab(1);
    QToolButton* open = Shown("btnOpenDB");
    ASSERT_NE(open, nullptr);
    ClickAt(open, open->rect().center());
    SetModalHook(previous);
    W->Boxes.Answers.clear();
  }
  TSpreadSheet* sheets = W->Form->FInspector->cxSpreadBook;
  ASSERT_TRUE(WaitFor([&] { return sheets->Book().Sheets.size() == 3; })) << "the workbook was not opened";
  QTabBar* tabs = sheets->tabBar();
  QStringList offered;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->isTabVisible(i) && !tabs->tabRect(i).isEmpty()) offered << tabs->tabText(i);
  EXPECT_EQ(offered, QStringList({QStringLiteral("Names"), QStringLiteral("More")}));
  ASSERT_NE(sheets->ActiveSheet(), nullptr);
  EXPECT_FALSE(sheets->ActiveSheet()->Hidden) << "the window opened on the hidden sheet";
  // Each offered tab clicked in turn shows its own sheet.
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->isTabVisible(i)) {
      ClickAt(tabs, tabs->tabRect(i).center());
      EXPECT_TRUE(WaitFor([&] { return sheets->ActiveIndex() == i; }));
    }
  const TSheet& hidden = *sheets->Book().Sheets[1];
  EXPECT_TRUE(hidden.Hidden);
  EXPECT_EQ(sheets->Book().DisplayText(hidden, 0, 0), QStringLiteral("in Secret"))
      << "the hidden sheet lost its data";
}

// 바코드 넣기 over a box that shows a barcode and a text box caught in one band, its dialog
// browsed and closed with 취소: both boxes stay exactly as they were and no undo step is made.
TEST_F(TLostWork, ACancelledBarcodeDialogLeavesTheBoxesAsTheyWere) {
  const auto first = LabelCellHolding(Document().ShownDocument(), 1, 1);
  ASSERT_TRUE(first);
  const double x = first->X, y = first->Y;
  TdCustomFrame* code = Code(TRect(x + 10, y + 10, x + 110, y + 50), bcCode128B, QStringLiteral("8801234"));
  TdCustomFrame* text = Box(TRect(x + 10, y + 60, x + 110, y + 90));
  {
    const TEditScope quiet(Document(), TEditMode::Quiet);
    text->FirstTextCell()->SetText(QStringLiteral("Kim"));
  }
  struct TLook {
    bool IsBarcode, Visible;
    TBarCodeType Type;
    QString Code, Text;
    bool operator==(const TLook&) const = default;
  };
  auto look = [](TdCustomFrame* F) {
    return TLook{F->IsBarcode, F->Barcode->GetVisible(), F->Barcode->GetBarCodeType(), F->Barcode->GetText(),
                 F->FirstTextCell()->GetText()};
  };
  const TLook codeWas = look(code), textWas = look(text);
  DragOn(W->Surface, OnSheet(x + 4, y + 4), OnSheet(x + 120, y + 96), 6);
  ASSERT_TRUE(WaitFor([&] { return W->Page()->SelectedCount() == 2; }));
  const int steps = UndoSteps();
  bool asked = false;
  const TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    auto* form = qobject_cast<TfrmBarcodeSetup*>(&D);
    if (form) {
      asked = true;
      WindowActive(form);
      PickFrom(form->TypeCB, int(bcCodeEAN13));
    }
    Cancel(D);
  }));
  QToolButton* put = Shown("btnInsBarcode");
  ASSERT_NE(put, nullptr) << "바코드 넣기 is not offered";
  ClickAt(put, put->rect().center());
  SetModalHook(previous);
  ASSERT_TRUE(asked) << "no barcode dialog";
  EXPECT_TRUE(look(code) == codeWas) << "the barcode box changed: shows " << look(code).Visible << ", type "
                                     << int(look(code).Type) << ", " << look(code).Code.toStdString();
  EXPECT_TRUE(look(text) == textWas) << "the text box changed";
  EXPECT_EQ(UndoSteps(), steps) << "the cancelled dialog made an undo step";
}
