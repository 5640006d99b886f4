// What a person gets from a few gestures on a real X server under a window manager: a text box
// drawn by a drag has the size dragged and one placed by a click stays inside its label; the list
// block and the building are taken by grips all round them, and their bottom grip dragged down
// makes them taller; a message that comes up while a print runs stands above the print's progress
// window, where the person can answer it; a box's own switches on the bar are up whenever nothing
// is selected, however the selection went.
#include "CommandWindow.h"
#include "ManySheets.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XServer.h"
#include "tests/common/FakePrintSystem.h"
#include "tests/merge/MergeRecords.h"

#include "dialogs/NewJob.h"
#include "document/EditScope.h"
#include "document/LabelCells.h"
#include "document/barcode/Barcode.h"
#include "shapes/Buildings.h"
#include "shapes/ListBlock.h"

#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <optional>

using namespace xinput;

namespace {

QPoint CanvasAt(TCommandWindow& W, double X, double Y) {
  const TPoint p = W.Surface->ClientToCanvas(TPoint(Round(X), Round(Y)));
  return QPoint(p.X, p.Y);
}

// Design pixels for a distance the pointer moved on the surface.
int Design(TCommandWindow& W, int Pixels) {
  return Pixels * 100 / W.Surface->Document().GetViewScale();
}

QToolButton* ShownButton(TCommandWindow& W, const char* Name) {
  auto* b = W.Form->findChild<QToolButton*>(QString::fromLatin1(Name));
  return b && b->isVisible() && b->isEnabled() ? b : nullptr;
}

// The client windows bottom to top, as the window manager stacks them.
std::vector<WId> Stacking() {
  QProcess p;
  p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  p.waitForFinished(Patience);
  std::vector<WId> ids;
  const QString out = QString::fromLatin1(p.readAllStandardOutput());
  static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
  for (auto m = hex.globalMatch(out); m.hasNext();)
    ids.push_back(m.next().captured(0).toULongLong(nullptr, 16));
  return ids;
}

int StackPlace(const std::vector<WId>& Ids, QWidget* W) {
  const auto it = std::find(Ids.begin(), Ids.end(), W->window()->winId());
  return it == Ids.end() ? -1 : int(it - Ids.begin());
}

// The ribbon's button Name, its tab brought forward by a click first; null unless it can be clicked.
QToolButton* RibbonButton(TCommandWindow& W, const char* Name) {
  auto* tabs = W.Form->findChild<QTabWidget*>(QStringLiteral("pgSelect"));
  QToolButton* b = tabs ? tabs->findChild<QToolButton*>(QString::fromLatin1(Name)) : nullptr;
  if (!b) return nullptr;
  for (int i = 0; !b->isVisible() && i < tabs->count(); ++i)
    if (tabs->widget(i)->isAncestorOf(b)) {
      ClickAt(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
      WaitFor([&] { return b->isVisible(); }, "the ribbon tab's button to show");
    }
  return ShownButton(W, Name);
}

} // namespace

// 문자열: dragged, the box is what was dragged; clicked, it is the label from the point clicked to
// the label's own edges, never past them.
TEST(ShownAndWrong, ATextBoxIsTheSizeDraggedOrInsideTheLabelClicked) {
  REQUIRE_X_SERVER();
  if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  TCommandWindow w;
  ASSERT_TRUE(WindowActive(w.Form.get()));
  w.Page()->SetLabelSize(Stock3x7());
  const TDocumentServices* shown = w.Surface->Document().ShownDocument();
  const auto first = LabelCellHolding(shown, 1, 1);
  ASSERT_TRUE(first);
  // The second label of the first row.
  const auto second = LabelCellHolding(shown, first->X + first->Width + 5, first->Y + 5);
  ASSERT_TRUE(second && second->Position == 2);

  // The box the tool makes from From to To, as it stands while its editor is open; the editor is
  // left with Escape.
  auto drawBox = [&](QPoint From, QPoint To) -> std::optional<TRect> {
    QToolButton* tool = ShownButton(w, "btnRTF");
    if (!tool) return std::nullopt;
    const int before = w.Page()->Count();
    ClickAt(tool, tool->rect().center());
    if (From == To)
      ClickAt(w.Surface, From);
    else
      DragOn(w.Surface, From, To);
    if (w.Page()->Count() != before + 1) return std::nullopt;
    const TRect made = static_cast<TdCustomFrame*>(w.Page()->GetObj(w.Page()->Count() - 1))->GetBoundsRect();
    Key("Escape");
    return made;
  };

  // A drag of 120 x 50 pixels inside the first label.
  const QPoint from = CanvasAt(w, first->X + 20, first->Y + 10);
  const auto dragged = drawBox(from, from + QPoint(120, 50));
  ASSERT_TRUE(dragged) << "no box drawn";
  EXPECT_NEAR(dragged->Width(), Design(w, 120), 2) << "the box is not as wide as dragged";
  EXPECT_NEAR(dragged->Height(), Design(w, 50), 2) << "the box is not as high as dragged";

  // A click near the second label's right edge.
  const double clickX = second->X + second->Width - 40, clickY = second->Y + 12;
  const auto clicked = drawBox(CanvasAt(w, clickX, clickY), CanvasAt(w, clickX, clickY));
  ASSERT_TRUE(clicked) << "no box placed by the click";
  EXPECT_NEAR(clicked->Left, clickX, 2);
  EXPECT_NEAR(clicked->Top, clickY, 2);
  EXPECT_LE(clicked->Right, Round(second->X) + second->Width) << "past the label's right edge";
  EXPECT_LE(clicked->Bottom, Round(second->Y) + second->Height) << "past the label's bottom";
  EXPECT_GE(clicked->Width(), 30) << "the clicked box does not reach to its label's edge";
}

// 목록 and 빌딩 are twice as tall as wide in their own design: their grips still go round the
// whole block, and the bottom grip dragged down makes the block taller by as much, its top kept.
TEST(ShownAndWrong, TheBottomGripOfATallShapeSitsAtItsBottomAndMakesItTaller) {
  REQUIRE_X_SERVER();
  if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  TCommandWindow w;
  ASSERT_TRUE(WindowActive(w.Form.get()));
  for (const char* kind : {"목록", "빌딩"}) {
    SCOPED_TRACE(kind);
    w.Surface->Document().Store->StopStore = true;
    TdCustomFrame* shape = kind == std::string("목록") ? static_cast<TdCustomFrame*>(new TListBlock(w.Page()))
                                                       : static_cast<TdCustomFrame*>(new TBldg(w.Page()));
    w.Page()->AddObject(shape);
    shape->SetDiagram(w.Page());
    shape->SetOnlyName(NewOnlyName(&w.Surface->Document()));
    shape->SetBounds(150, 60, 110, 220);
    w.Surface->Document().Store->StopStore = false;
    const TRect before = shape->GetBoundsRect();

    // Clicked to select it, its grips show.
    ClickAt(w.Surface, CanvasAt(w, before.Left + 40, before.Top + 60));
    ASSERT_TRUE(WaitFor([&] { return shape->GetSelected(); })) << "the click did not select it";
    for (int data : {5, 6, 7}) {
      const TPoint grip = shape->HandleSurfacePoint(shape->Handles->FindByData(data));
      EXPECT_NEAR(grip.Y, before.Bottom, 2) << "grip " << data << " is not at the bottom";
    }
    // The bottom middle, where a person takes the bottom grip, dragged 40 pixels down.
    const QPoint bottom = CanvasAt(w, (before.Left + before.Right) / 2.0, before.Bottom);
    ASSERT_TRUE(DragOn(w.Surface, bottom, bottom + QPoint(0, 40)));
    const TRect after = shape->GetBoundsRect();
    EXPECT_EQ(after.Top, before.Top) << "the top moved";
    EXPECT_EQ(after.Left, before.Left);
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_NEAR(after.Height() - before.Height(), Design(w, 40), 2) << "the block did not grow by the drag";
    w.Surface->UnselectAll();
    QApplication::processEvents();
  }
}

// A barcode that cannot be drawn is reported while its sheet prints. The message comes up above
// the print's progress window, in the window manager's stacking too, and is answered there.
TEST(ShownAndWrong, AMessageDuringAPrintStandsAboveItsProgressWindow) {
  REQUIRE_X_SERVER();
  if (!HaveProgram("xdotool") || !HaveProgram("xprop")) GTEST_SKIP() << "xdotool or xprop is not installed";
  TFakePrinter printer;
  TCommandWindow w;
  ASSERT_TRUE(WindowActive(w.Form.get()));
  // A sheet with a barcode of letters where EAN-13 takes digits, and more sheets after it.
  TdCustomFrame* f = w.Frame(200, 200);
  w.Surface->Document().Store->StopStore = true;
  f->Barcode->SetBarCodeType(bcCodeEAN13);
  f->Barcode->SetText(QStringLiteral("letters"));
  f->Barcode->SetVisible(true);
  f->IsBarcode = true;
  w.Surface->Document().Store->StopStore = false;
  AddSheets(*w.Form, *w.Surface, 120);
  // Each sheet takes its time at the printer, as a real one's do.
  printer.Scope.Fake->OnNewPage = [] { QThread::msleep(30); };

  // The real message box, answered from inside its own loop.
  const TMessageBoxHook boxes = SetMessageBoxHook({});
  bool answered = false, wasAbove = false, progressShown = false;
  const TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    if (D.inherits("TfrmPqPrinterSetup")) {
      auto* ok = D.findChild<QAbstractButton*>(QStringLiteral("btnOK"));
      ASSERT_NE(ok, nullptr);
      PressUntilGone(D, ok);
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(&D);
    if (!box) return Cancel(D);
    ASSERT_TRUE(WaitFor([&] { return box->windowHandle() && box->windowHandle()->isExposed(); },
                        "the message to show"));
    // The progress window is up by now, or comes up while the message waits.
    QProgressDialog* progress = nullptr;
    progressShown = WaitFor(
        [&] {
          progress = w.Form->findChild<QProgressDialog*>(QStringLiteral("dlgPrintProgress"));
          return progress && progress->isVisible() && progress->windowHandle() &&
                 progress->windowHandle()->isExposed();
        },
        "the progress window to show");
    if (progressShown)
      WaitFor(
          [&] {
            const std::vector<WId> stack = Stacking();
            wasAbove =
                StackPlace(stack, box) > StackPlace(stack, progress) && StackPlace(stack, progress) >= 0;
            return wasAbove;
          },
          "the message to stand above the progress window");
    QAbstractButton* ok = box->buttons().value(0);
    ASSERT_NE(ok, nullptr);
    ClickAt(ok, ok->rect().center());
    answered = !box->isVisible();
  }));
  QToolButton* print = ShownButton(w, "btnPrint");
  ASSERT_NE(print, nullptr);
  ClickAt(print, print->rect().center());
  ASSERT_TRUE(WaitFor([&] {
    const auto& events = printer.Scope.Fake->Events;
    return !events.empty() && (events.back() == "Abort" || events.back() == "End");
  }));
  SetModalHook(previous);
  SetMessageBoxHook(boxes);
  EXPECT_TRUE(progressShown) << "no progress window while the message waited";
  EXPECT_TRUE(wasAbove) << "the message lies below the progress window";
  EXPECT_TRUE(answered) << "the message was not answered by its button";
}

// 투명하게, the lock, the text layout switch and B/I/U show the selected box's own state. Once
// nothing is selected they are up, however the selection went: the box copied over the sheet's
// labels, the paper changed, or a sheet added while the box was selected.
TEST(ShownAndWrong, ABoxsOwnSwitchesAreUpWithNothingSelected) {
  REQUIRE_X_SERVER();
  if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  // Each way ends with a click through the X server; OK in a dialog is clicked inside its exec().
  const struct {
    const char* Way;
    std::function<void(TCommandWindow&)> Go;
  } ways[] = {
      {"반복적용",
       [](TCommandWindow& W) {
         const TModalHook previous = SetModalHook(AnswerInside([](QDialog& D) {
           auto* ok = D.findChild<QPushButton*>(QStringLiteral("OkBtn"));
           if (!D.inherits("TApplyTextImageForm") || !ok) return Cancel(D);
           ClickAt(ok, ok->rect().center());
         }));
         QToolButton* apply = RibbonButton(W, "btnApply");
         ASSERT_NE(apply, nullptr);
         ClickAt(apply, apply->rect().center());
         SetModalHook(previous);
         ASSERT_GT(W.Page()->Count(), 1) << "no copies were made";
       }},
      {"용지변경",
       [](TCommandWindow& W) {
         // The document is not saved before the paper changes.
         W.Boxes.Answers = {IDNO};
         const TModalHook previous = SetModalHook(AnswerInside([](QDialog& D) {
           auto* job = qobject_cast<TNewJobForm*>(&D);
           if (!job) return Cancel(D);
           QListWidget* list = job->LabelListBox;
           for (int i = 0; i < list->count(); ++i) {
             const QString product = list->item(i)->data(Qt::UserRole).toString();
             const TStockRow* row =
                 job->Catalogue().Find(product.isEmpty() ? list->item(i)->text() : product, false);
             if (row && row->Columns == 2 && row->Rows == 8) {
               WheelTo(list, list->model()->index(i, 0));
               ClickAt(list->viewport(), list->visualItemRect(list->item(i)).center());
               break;
             }
           }
           ClickAt(job->OkBtn, job->OkBtn->rect().center());
         }));
         QToolButton* resize = RibbonButton(W, "btnResize");
         ASSERT_NE(resize, nullptr);
         ClickAt(resize, resize->rect().center());
         SetModalHook(previous);
         ASSERT_EQ(W.Page()->GetLabelSize()->fColumns, 2) << "the paper did not change";
       }},
      {"새 시트",
       [](TCommandWindow& W) {
         const int sheets = W.Surface->Document().GetPages()->Count();
         QToolButton* page = RibbonButton(W, "btnPage");
         ASSERT_NE(page, nullptr);
         QAction* add = W.Form->Action(TCommand::ActPage_Add);
         bool picked = false, seen = false;
         TMenuOpened shown([&](QMenu& M) {
           seen = true;
           if (M.actions().contains(add)) picked = ClickAt(&M, M.actionGeometry(add).center());
           M.close();
         });
         ClickAt(page, page->rect().center());
         WaitFor([&] { return seen; }, "the sheet menu to open");
         EXPECT_TRUE(picked) << "the sheet menu offers no new sheet";
         ASSERT_EQ(W.Surface->Document().GetPages()->Count(), sheets + 1) << "no sheet was added";
       }},
  };
  const char* switches[] = {"btnTrans", "btnLock", "btnLayText", "btnBold", "btnItalic", "btnUnderline"};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.Way);
    TCommandWindow w;
    ASSERT_TRUE(WindowActive(w.Form.get()));
    // A bold box, clicked, then made transparent with its switch.
    TdCustomFrame* box = w.Frame(40, 40);
    {
      const TEditScope quiet(w.Surface->Document(), TEditMode::Quiet);
      TFont f = *box->Font;
      f.Style |= fsBold;
      box->ChangeFont(f);
    }
    ClickAt(w.Surface, CanvasAt(w, 80, 60));
    ASSERT_TRUE(box->GetSelected());
    QToolButton* transparent = ShownButton(w, "btnTrans");
    ASSERT_NE(transparent, nullptr);
    ClickAt(transparent, transparent->rect().center());
    ASSERT_TRUE(box->GetTransparent()) << "the switch did not make the box transparent";
    ASSERT_TRUE(transparent->isChecked());
    ASSERT_TRUE(w.Form->findChild<QToolButton*>(QStringLiteral("btnBold"))->isChecked());

    way.Go(w);
    if (HasFatalFailure()) return;
    ASSERT_EQ(w.Page()->SelectedCount(), 0) << "something is still selected";
    for (const char* name : switches)
      for (QToolButton* b : w.Form->findChildren<QToolButton*>(QString::fromLatin1(name)))
        EXPECT_FALSE(b->isChecked() || b->isDown()) << name << " is drawn pressed with nothing selected";
  }
}
