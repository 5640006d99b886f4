// The main window on a real X server, driven as a person drives it: the pointer moves to what the
// person sees (a caption, a tab, an item of an opened menu) and clicks it, and typed keys go
// wherever the X server sends them. Every wait is for a condition, never for a time.
#include "CommandWindow.h"
#include "ManySheets.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XServer.h"
#include "tests/common/FakePrintSystem.h"

#include "base/PqIni.h"
#include "datawindow/SpreadSheet.h"
#include "dialogs/OptionsForm.h"
#include "document/Document.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "shapes/BoxShapes.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

using xinput::Patience;
using xinput::WaitFor;

// A caption as the person reads it: no accelerator marks, no "..." of a dialog command.
QString Plain(QString Text) {
  Text.remove(QLatin1Char('&'));
  if (Text.endsWith(QLatin1String("..."))) Text.chop(3);
  return Text.trimmed();
}

void Xdotool(const QStringList& Args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), Args);
  ASSERT_TRUE(p.waitForFinished(Patience)) << "xdotool did not finish";
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

QPoint Global(QWidget* W, QPoint At) {
  return W->mapToGlobal(At);
}

void ClickAt(QWidget* W, QPoint At) {
  const QPoint g = Global(W, At);
  Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(g.x()),
           QString::number(g.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void Click(QWidget* W) {
  ClickAt(W, W->rect().center());
}

void Type(const QString& Text) {
  Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), Text});
}

void Key(const QString& Name) {
  Xdotool({QStringLiteral("key"), Name});
}

// The shown button whose caption or tip reads Text.
QAbstractButton* ButtonShowing(QWidget* Root, const QString& Text) {
  for (auto* b : Root->findChildren<QAbstractButton*>())
    if (b->isVisible() && (Plain(b->text()) == Text || Plain(b->toolTip()) == Text)) return b;
  return nullptr;
}

// Opens a menu by clicking Where on W, then clicks the item that reads Item, from inside the
// menu's own event loop.
bool ChooseFromMenu(QWidget* W, QPoint Where, const QString& Item) {
  bool chosen = false;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return;
    watch.stop();
    if (!xinput::Exposed(menu)) return;
    for (QAction* a : menu->actions())
      if (a->isVisible() && Plain(a->text()) == Item) {
        ClickAt(menu, menu->actionGeometry(a).center());
        chosen = true;
        return;
      }
    Key(QStringLiteral("Escape"));
  });
  watch.start();
  ClickAt(W, Where);
  WaitFor([&] { return chosen || !watch.isActive(); });
  WaitFor([&] { return QApplication::activePopupWidget() == nullptr; });
  return chosen;
}

struct TWindow : ::testing::Test {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  QStringList Dialogs;

  void SetUp() override {
    REQUIRE_X_SERVER();
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    RegisterWindowObjectKinds();
    SetModalHook([this](QDialog& D) {
      Dialogs << QString::fromLatin1(D.metaObject()->className());
      return int(mrCancel);
    });
    Form = std::make_unique<TMainForm>();
    Form->resize(1366, 740);
    Form->show();
    ASSERT_TRUE(xinput::WindowActive(Form.get()));
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    ASSERT_TRUE(WaitFor([&] { return Surface->isVisible(); }));
  }
  void TearDown() override {
    Form.reset();
    SetModalHook([](QDialog&) { return int(mrCancel); });
  }
  TPqPage* Page() const { return Surface->Document().GetSelectedPage(); }
  TdCustomFrame* Frame(int X, int Y) { return AddTextBox(*Surface, X, Y, 160, 60); }
  // Selects the box with a click on it, as a person does.
  void ClickBox(TdCustomFrame* F) {
    const TRect r = Surface->CanvasToClient(F->GetBoundsRect());
    ClickAt(Surface, QPoint(r.Left + 20, r.Top + 20));
    ASSERT_TRUE(WaitFor([&] { return F->GetSelected(); }));
  }
  void ShowTab(const QString& Caption) {
    auto* tabs = Form->findChild<QTabWidget*>(QStringLiteral("pgSelect"));
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i)
      if (Plain(bar->tabText(i)) == Caption) {
        ASSERT_TRUE(xinput::ShowTab(tabs, i));
        return;
      }
    FAIL() << "no tab " << Caption.toStdString();
  }
  QAbstractButton* Button(const QString& Caption) {
    QAbstractButton* b = nullptr;
    WaitFor([&] { return (b = ButtonShowing(Form.get(), Caption)) != nullptr; });
    return b;
  }
};

} // namespace

// A sample of the commands that had no way in: each is reached by clicks on what is shown.
TEST_F(TWindow, CommandsAreReachedByClicks) {
  // Actual size on the page tab, after a zoom-out from the same tab.
  ShowTab(QStringLiteral("페이지"));
  QAbstractButton* zoomOut = Button(QStringLiteral("축소"));
  ASSERT_NE(zoomOut, nullptr);
  Click(zoomOut);
  ASSERT_TRUE(WaitFor([&] { return Surface->Document().GetViewScale() < 100; }));
  QAbstractButton* real = Button(QStringLiteral("실제크기"));
  ASSERT_NE(real, nullptr);
  Click(real);
  EXPECT_TRUE(WaitFor([&] { return Surface->Document().GetViewScale() == 100; }));

  // The options beside the language items.
  QAbstractButton* language = Button(QStringLiteral("언어설정"));
  ASSERT_NE(language, nullptr);
  EXPECT_TRUE(ChooseFromMenu(language, language->rect().center(), QStringLiteral("환경설정")));
  EXPECT_TRUE(WaitFor([&] { return Dialogs.contains(QStringLiteral("TEnvironForm")); }))
      << Dialogs.join(',').toStdString();

  // Make table from the table bar.
  ShowTab(QStringLiteral("디자인"));
  QAbstractButton* makeTable = Button(QStringLiteral("표 만들기"));
  ASSERT_NE(makeTable, nullptr);
  Click(makeTable);
  EXPECT_TRUE(WaitFor([&] { return Dialogs.contains(QStringLiteral("TfrmDrawReportDesignAddGrid")); }))
      << Dialogs.join(',').toStdString();

  // The barcode of a clicked box: the button itself adds one through the barcode dialog, its
  // drop-down edits it. The bar must not shift under the pointer when a box is selected.
  auto* barcode = Form->findChild<QToolButton*>(QStringLiteral("btnInsBarcode"));
  ASSERT_TRUE(barcode && barcode->isVisible());
  const QPoint barcodeAt = barcode->mapToGlobal(QPoint());
  TdCustomFrame* box = Frame(120, 160);
  Surface->Invalidate();
  ClickBox(box);
  ASSERT_TRUE(WaitFor([&] { return barcode->isEnabled(); }));
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_EQ(barcode->mapToGlobal(QPoint()), barcodeAt);
  const QString barcodeDialog = QStringLiteral("TfrmBarcodeSetup");
  Click(barcode);
  EXPECT_TRUE(WaitFor([&] { return Dialogs.count(barcodeDialog) == 1; })) << Dialogs.join(',').toStdString();
  EXPECT_TRUE(ChooseFromMenu(barcode, QPoint(barcode->width() - 4, barcode->height() / 2),
                             QStringLiteral("바코드 편집")));
  EXPECT_TRUE(WaitFor([&] { return Dialogs.count(barcodeDialog) == 2; })) << Dialogs.join(',').toStdString();

  // The nine text positions under the position button.
  auto* positions = Form->findChild<QToolButton*>(QStringLiteral("btnAlignment"));
  ASSERT_TRUE(positions && positions->isVisible());
  ASSERT_TRUE(box->GetSelected());
  EXPECT_TRUE(ChooseFromMenu(positions, positions->rect().center(), QStringLiteral("오른쪽 아래")));
  EXPECT_TRUE(WaitFor([&] { return box->AlVertPos == 2 && box->AlHorzPos == 1; }));

  // The shipped help pages through the help button.
  QAbstractButton* help = Button(QStringLiteral("도움말"));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(ChooseFromMenu(help, help->rect().center(), QStringLiteral("도움말")));
  EXPECT_TRUE(WaitFor([&] { return Form->HelpWindow && Form->HelpWindow->isVisible(); }));
}

// Keys go where the person clicked: the font boxes keep what is typed into them, and the page
// stays as it was.
TEST_F(TWindow, TypingGoesIntoTheClickedFontBox) {
  for (const char* name : {"cboFN", "cmbFN", "cmbFS"}) {
    auto* box = Form->findChild<QComboBox*>(QString::fromLatin1(name));
    if (!box || !box->isVisible() || !box->lineEdit()) continue;
    SCOPED_TRACE(name);
    box->setEditText(QString());
    ClickAt(box->lineEdit(), box->lineEdit()->rect().center());
    ASSERT_TRUE(WaitFor([&] { return box->lineEdit()->hasFocus(); }));
    // A repaint, the command states, the property display and a change of the selection must
    // leave the keys in the box.
    Form->update();
    Form->ActListUpdate();
    Form->ShowProperty();
    Surface->UpdatePopupMenu(0);
    Type(QStringLiteral("12"));
    EXPECT_TRUE(WaitFor([&] { return box->lineEdit()->text().contains(QLatin1String("12")); }))
        << box->lineEdit()->text().toStdString();
    EXPECT_TRUE(box->lineEdit()->hasFocus());
  }
  EXPECT_FALSE(Surface->Document().Store->GetModified());
}

// After a click on a cell of the data sheet the arrow keys move in the sheet and typing edits
// the sheet; the labels and the document stay untouched.
TEST_F(TWindow, ArrowKeysMoveInTheClickedDataSheet) {
  ShowTab(QStringLiteral("자료(엑셀)"));
  TSheetTableView* sheet = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (auto* v : Form->findChildren<TSheetTableView*>())
      if (v->isVisible()) sheet = v;
    return sheet != nullptr;
  }));
  const QModelIndex cell = sheet->model()->index(2, 2);
  ClickAt(sheet->viewport(), sheet->visualRect(cell).center());
  ASSERT_TRUE(WaitFor([&] { return sheet->currentIndex() == cell; }));
  Form->update();
  Key(QStringLiteral("Right"));
  EXPECT_TRUE(WaitFor([&] { return sheet->currentIndex().column() == 3; }));
  Key(QStringLiteral("Down"));
  EXPECT_TRUE(WaitFor([&] { return sheet->currentIndex().row() == 3; }));
  Type(QStringLiteral("abc"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitFor([&] { return sheet->model()->index(3, 3).data().toString() == QLatin1String("abc"); }));
  // The edit is the sheet's (the document is modified by its data); the labels got no keys.
  EXPECT_EQ(Page()->Count(), 0);
}

// A text box drawn on the page opens its editor, which takes typing at once.
// A long print shows how far it is, and the Cancel a person clicks there gives the job up at
// the printer: the sheets not yet sent are never printed.
TEST_F(TWindow, CancelInThePrintProgressStopsThePrint) {
  TFakePrinter printer;
  // A printer that takes its time over each sheet, as a real one does over a thousand.
  // Once the progress window shows, it holds the sheet until Cancel was clicked, so that a slow
  // machine never finishes the print before the person reaches the button.
  bool cancelled = false;
  printer.Scope.Fake->OnNewPage = [&] {
    QThread::msleep(30);
    auto* progress = Form->findChild<QProgressDialog*>(QStringLiteral("dlgPrintProgress"));
    if (progress && progress->isVisible() && !cancelled &&
        !QTest::qWaitFor([&] { return cancelled; }, Patience))
      ADD_FAILURE() << "Cancel was never clicked in the progress window";
  };
  AddSheets(*Form, *Surface, 150);
  const int sheets = Surface->Document().GetPages()->Count();
  SetModalHook([](QDialog& D) { return D.inherits("TfrmPqPrinterSetup") ? int(mrOk) : int(mrCancel); });

  // The progress window comes up while the print runs: it is watched from inside the print.
  QTimer watch;
  watch.setInterval(50);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* progress = Form->findChild<QProgressDialog*>(QStringLiteral("dlgPrintProgress"));
    if (!progress || !progress->isVisible()) return;
    watch.stop();
    if (!xinput::Exposed(progress)) return;
    QPushButton* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(Plain(cancel->text()), QStringLiteral("취소"));
    Click(cancel);
    cancelled = true;
  });
  watch.start();
  QAbstractButton* print = Button(QStringLiteral("인쇄"));
  ASSERT_NE(print, nullptr);
  Click(print);
  ASSERT_TRUE(WaitFor([&] {
    const auto& events = printer.Scope.Fake->Events;
    return !events.empty() && (events.back() == "Abort" || events.back() == "End");
  }));
  EXPECT_TRUE(cancelled) << "the progress window never showed";
  EXPECT_EQ(printer.Scope.Fake->Events.back(), "Abort");
  EXPECT_LT(printer.Sheets(), sheets);
  EXPECT_TRUE(WaitFor([&] {
    return Form->findChild<QProgressDialog*>(QStringLiteral("dlgPrintProgress")) == nullptr;
  })) << "the progress window is gone when the print has stopped";
}

TEST_F(TWindow, ANewTextBoxTakesTypingAtOnce) {
  QAbstractButton* text = Button(QStringLiteral("문자열"));
  ASSERT_NE(text, nullptr);
  Click(text);
  const TRect r = Surface->CanvasToClient(TRect(100, 120, 300, 180));
  const QPoint from = Global(Surface, QPoint(r.Left, r.Top)), to = Global(Surface, QPoint(r.Right, r.Bottom));
  Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(from.x()),
           QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1"),
           QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(to.x()),
           QString::number(to.y()), QStringLiteral("mouseup"), QStringLiteral("1")});
  ASSERT_TRUE(WaitFor([&] { return Page()->Count() == 1; }));
  QWidget* editor = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    editor = Surface->InplaceRTFEditor();
    if (!editor || !editor->isVisible()) editor = Surface->InplaceMemoEditor();
    return editor && editor->isVisible();
  }));
  Type(QStringLiteral("Hello"));
  auto* edit = qobject_cast<QTextEdit*>(editor);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(WaitFor([&] { return edit->toPlainText().contains(QLatin1String("Hello")); }))
      << edit->toPlainText().toStdString();
}

// Pictures of the whole screen for a person to look at, in both languages at the smallest and
// the largest dialog font the options offer: TW_SCREENSHOT_DIR=/tmp/shots tw_ui_tests
// --gtest_filter=*Screenshots*
TEST_F(TWindow, Screenshots) {
  const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR not set";
  QDir().mkpath(dir);
  // More sheets than the page tabs can show, so that the tab strip's arrows are in the pictures.
  AddSheets(*Form, *Surface, 40);
  auto settle = [] {
    for (int i = 0; i < 10; ++i)
      QApplication::processEvents();
  };
  for (const char* language : {"ko", "en"}) {
    if (qstrcmp(language, "en") == 0) {
      QAbstractButton* b = Button(QStringLiteral("언어설정"));
      ASSERT_NE(b, nullptr);
      ASSERT_TRUE(ChooseFromMenu(b, b->rect().center(), QStringLiteral("English")));
      ASSERT_TRUE(WaitFor([] { return Application.IsEnglish(); }));
    }
    for (int points : {9, 13}) {
      // The options dialog answered as a person would: the dialog font size, then OK.
      SetModalHook(AnswerInside([points](QDialog& D) {
        if (auto* f = qobject_cast<TEnvironForm*>(&D)) {
          xinput::WindowActive(f);
          xinput::ClickAt(f->cbFS->lineEdit(), f->cbFS->lineEdit()->rect().center());
          xinput::Key("ctrl+a");
          xinput::Type(QString::number(points));
          xinput::ClickAt(f->btnOk, f->btnOk->rect().center());
          return;
        }
        xinput::Cancel(D);
      }));
      QAbstractButton* b = ButtonShowing(Form.get(), Application.IsEnglish() ? QStringLiteral("Language")
                                                                             : QStringLiteral("언어설정"));
      ASSERT_NE(b, nullptr);
      ASSERT_TRUE(
          ChooseFromMenu(b, b->rect().center(),
                         Application.IsEnglish() ? QStringLiteral("Options") : QStringLiteral("환경설정")));
      ASSERT_TRUE(WaitFor([&] { return Form->font().pointSize() == points; }));
      // The screen is 1366 wide; the narrower screen is the window at its width.
      for (int width : {1366, 1024}) {
        Form->resize(width, 740);
        ASSERT_TRUE(WaitFor([&] { return Form->width() == width; }));
        for (const char* tab : {"sTabSheet1", "sTabSheet2", "sTabSheet3"}) {
          auto* tabs = Form->findChild<QTabWidget*>(QStringLiteral("pgSelect"));
          tabs->setCurrentWidget(tabs->findChild<QWidget*>(QString::fromLatin1(tab)));
          settle();
          const QRect frame = Form->frameGeometry();
          QGuiApplication::primaryScreen()
              ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
              .save(QStringLiteral("%1/main-%2-%3-%4pt-%5.png")
                        .arg(dir, QString::fromLatin1(language))
                        .arg(width)
                        .arg(points)
                        .arg(tab));
        }
      }
      Form->resize(1366, 740);
      // The progress window of a long print, as it shows a few sheets in.
      {
        auto progress = Form->LongWorkProgress("dlgPrintProgress", QStringLiteral("인쇄하고 있습니다..."),
                                               QStringLiteral("Printing..."), 1000);
        progress->show();
        progress->setValue(30);
        ASSERT_TRUE(xinput::Exposed(progress.get()));
        settle();
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral("%1/progress-%2-%3pt.png").arg(dir, QString::fromLatin1(language)).arg(points));
      }
      // The menus of the new buttons, open.
      for (const char* name : {"btnHelp", "btnLanguage", "btnAlignment"}) {
        auto* button = Form->findChild<QToolButton*>(QString::fromLatin1(name));
        if (!button || !button->isVisible()) continue;
        QTimer::singleShot(0, [&, name] {
          WaitFor([] { return QApplication::activePopupWidget() != nullptr; });
          QWidget* popup = QApplication::activePopupWidget();
          if (popup) {
            (void)xinput::Exposed(popup);
            settle();
            QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral("%1/menu-%2-%3pt-%4.png")
                                                                     .arg(dir, QString::fromLatin1(language))
                                                                     .arg(points)
                                                                     .arg(QString::fromLatin1(name)));
            popup->close();
          }
        });
        button->showMenu();
      }
    }
  }
}
