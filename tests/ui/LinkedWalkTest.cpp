// A linked address layout worked by hand on a real X server, every click and key through it, in
// Korean and in English, with the window's font at 9 and at 13 points: a workbook of Korean names,
// road addresses and zip codes opened from the data tab and linked, then what the link was made
// from changed one thing at a time: the heading row unticked, a column unticked and ticked back in
// the data window, the zip column chosen in the link panel, the sheet cell's format taken and given
// back in the options, the stock changed twice with the paper-change button, and the layout made
// again by the wizard. After each change every label of a record holds one field for each linked
// column, each inside its label and over no other; a change of the link is one undo step, undo
// brings back the layout and the data sheet's ticks as they were and redo as they became.
#include "CommandWindow.h"
#include "TestSupport.h"
#include "UndoSteps.h"
#include "XInput.h"
#include "XServer.h"

#include "../mainwindow/LinkedLayout.h"

#include "base/PqIni.h"
#include "datawindow/DataWindow.h"
#include "datawindow/SpreadSheet.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/NewJob.h"
#include "dialogs/OptionsForm.h"
#include "dialogs/WizardForm.h"
#include "document/Store.h"
#include "document/pages/Pages.h"
#include "mainwindow/Commands.h"
#include "merge/MergeEngine.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <iostream>
#include <map>
#include <optional>
#include <set>

using namespace xinput;

namespace {

// The workbook a person keeps: a heading row, then 25 records (two sheets of 3 x 7 labels).
bool WriteAddressBook(const QString& File) {
  const QString script = QStringLiteral(
      "import sys, openpyxl\n"
      "wb = openpyxl.Workbook(); ws = wb.active; ws.title = '주소록'\n"
      "ws.append(['성명', '주소', '상세주소', '우편번호'])\n"
      "names = '김민준 이서연 박지훈 최수아 정우진 강하은 조현우 윤지아 장도윤 임서윤 한예준 오하린 서지호 "
      "신채원 권시우 황유나 안준서 송다은 류건우 전소율 홍은우 고지유 문태윤 양가은 손민재'.split()\n"
      "roads = ['서울특별시 종로구 세종대로 175', '부산광역시 해운대구 해운대해변로 264', "
      "'대구광역시 중구 동덕로 130', '인천광역시 연수구 컨벤시아대로 165', '광주광역시 서구 내방로 111', "
      "'세종특별자치시 한누리대로 2130', '강원특별자치도 춘천시 중앙로 1']\n"
      "for i, n in enumerate(names):\n"
      "    ws.append([n, roads[i % len(roads)], '%d동 %d호' % (101 + i, 1201 + i), "
      "'%05d' % ((3154 + i * 1371) % 63000 + 1000)])\n"
      "wb.save(sys.argv[1])\n");
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, File});
  return p.waitForFinished(Patience) && p.exitCode() == 0 && QFile::exists(File);
}

constexpr int Records = 25;

QString Plain(QString Text) {
  Text.remove(QLatin1Char('&'));
  return Text.simplified();
}

struct TLinkedWalk : ::testing::TestWithParam<std::tuple<bool, int>> {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  TMessageBoxHook PreviousBox;
  TModalHook PreviousModal;
  QString Workbook;
  // The answer to the next dialog, in place of the one Answer gives.
  std::function<void(QDialog&)> Inside;
  // The stock the paper-change dialog picks, by its columns and rows.
  int Columns = 3, Rows = 7;
  int Dialogs = 0;
  QStringList Said;

  bool English() const { return std::get<0>(GetParam()); }
  int Points() const { return std::get<1>(GetParam()); }

  void SetUp() override {
    REQUIRE_X_SERVER();
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    Workbook = Folder.Path(QStringLiteral("addresses.xlsx"));
    if (!WriteAddressBook(Workbook))
      GTEST_SKIP() << "python3-openpyxl is missing (scripts/setup installs it)";
    RegisterWindowObjectKinds();
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("Language"),
                  English() ? QStringLiteral("English") : QStringLiteral("Korean"));
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFS"),
                  QString::number(Points()));
    // Questions of two buttons (link the data now, go on over it) yes, the save question no,
    // notices acknowledged.
    PreviousBox = SetMessageBoxHook([this](const TMessageBoxCall& Call) {
      Said << Call.Caption;
      const unsigned buttons = Call.Flags & 0xF;
      if (buttons == MB_YESNOCANCEL) return int(IDNO);
      return buttons == MB_YESNO ? int(IDYES) : int(IDOK);
    });
    PreviousModal = SetModalHook(AnswerInside([this](QDialog& D) {
      ++Dialogs;
      TTestCode code;
      if (Inside) {
        const auto script = std::exchange(Inside, nullptr);
        script(D);
      } else {
        Answer(D);
      }
      if (D.isVisible()) {
        TBackstage stage;
        ADD_FAILURE() << D.objectName().toStdString() << " left open";
        D.reject();
      }
    }));
    Form = std::make_unique<TMainForm>();
    Form->resize(1400, 900);
    Form->show();
    ASSERT_TRUE(WindowActive(Form.get()));
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    ASSERT_NE(Surface, nullptr);
    WatchCommands(Form.get());
    ASSERT_EQ(Application.IsEnglish(), English());
    ASSERT_EQ(Stock().fColumns, 3);
    ASSERT_EQ(Stock().fRows, 7);
  }
  void TearDown() override {
    Form.reset();
    if (PreviousModal || PreviousBox) {
      SetModalHook(PreviousModal);
      SetMessageBoxHook(PreviousBox);
    }
    Application.Tag = 0;
  }

  TPqCustomReportPmm& Doc() const { return Surface->Document(); }
  TPqPages* Pages() const { return Doc().GetPages(); }
  const TIndexLabelSize& Stock() const { return *Pages()->GetPage(0)->GetLabelSize(); }
  TPqStore& Store() const { return *Doc().Store; }
  int StepsDone() const { return UndoStepsDone(Store()); }

  // ---- a person's hands ----

  // Clicks B once its dialog or window is active and B stands under the pointer's place: the window
  // manager places a new dialog in its own time, and a click sent before that lands beside it.
  static void Press(QWidget* B, std::optional<QPoint> At = std::nullopt) {
    ASSERT_NE(B, nullptr);
    QPointer<QWidget> w(B);
    WindowActive(B->window());
    const QPoint c = At ? *At : B->rect().center();
    WaitFor([&] { return !w || QApplication::widgetAt(B->mapToGlobal(c)) == B; });
    ASSERT_TRUE(w && w->isVisible());
    ASSERT_TRUE(ClickAt(B, c));
  }
  // The ribbon's tab holding W clicked when another shows.
  void ShowTabOf(QWidget* W) {
    QTabWidget* tabs = Form->pgSelect;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(W)) {
        ASSERT_TRUE(xinput::ShowTab(tabs, i));
      }
  }
  // The ribbon's button Name, its tab shown first.
  void Button(TCommand Name) {
    Form->ActListUpdate();
    QToolButton* shown = nullptr;
    for (QToolButton* b : Form->pgSelect->findChildren<QToolButton*>(QString::fromLatin1(NameOf(Name))))
      shown = b;
    ASSERT_NE(shown, nullptr) << NameOf(Name);
    ShowTabOf(shown);
    ASSERT_TRUE(shown->isVisible() && shown->isEnabled()) << NameOf(Name);
    ASSERT_TRUE(ClickAt(shown, shown->rect().center()));
  }
  // An entry of a closed drop-down picked with the mouse: the box clicked open, the entry clicked.
  static void Choose(QComboBox* Box, int Index) {
    ASSERT_TRUE(Box->isVisible());
    ASSERT_TRUE(OpenList(Box, Box->rect().center()));
    QAbstractItemView* list = Box->view();
    const QModelIndex entry = list->model()->index(Index, Box->modelColumn());
    list->scrollTo(entry);
    QApplication::processEvents();
    ClickEntry(Box, list->visualRect(entry).center());
    ASSERT_FALSE(list->isVisible());
  }
  // A list entry clicked, scrolled to first as the person scrolls the list.
  static void ClickItem(QListWidget* List, QListWidgetItem* Item) {
    {
      TBackstage stage;
      List->scrollToItem(Item);
      QApplication::processEvents();
    }
    Press(List->viewport(), List->visualItemRect(Item).center());
  }
  // Column or row Index of the data sheet ticked or unticked by a click on its header with Ctrl
  // held, on the data tab, where the data window stands wide.
  void ToggleTick(Qt::Orientation Side, int Index) {
    DesignTab();
    QTabBar* bar = Form->pgSelect->tabBar();
    ASSERT_TRUE(ClickAt(bar, bar->tabRect(1).center()));
    ASSERT_TRUE(WaitFor([&] { return Form->pgSelect->currentIndex() == 1; }));
    TSheetTableView* view = Form->FInspector->cxSpreadBook->ActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible(); }));
    QHeaderView* header = Side == Qt::Horizontal ? view->horizontalHeader() : view->verticalHeader();
    const int mid = header->sectionViewportPosition(Index) + header->sectionSize(Index) / 2;
    ASSERT_GT(mid, 0);
    ASSERT_LT(mid, Side == Qt::Horizontal ? header->viewport()->width() : header->viewport()->height())
        << "the header shows the section";
    const QPoint at =
        Side == Qt::Horizontal ? QPoint(mid, header->height() / 2) : QPoint(header->width() / 2, mid);
    WindowActive(header->window());
    ASSERT_TRUE(Handled(QStringList{QStringLiteral("keydown"), QStringLiteral("ctrl")}
                        << MoveArgs(header->viewport(), at)
                        << QStringList{QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("keyup"),
                                       QStringLiteral("ctrl")}));
    // The Ctrl key's release too.
    WaitFor([] { return !(QApplication::queryKeyboardModifiers() & Qt::ControlModifier); },
            "the Ctrl key's release");
    QApplication::processEvents();
  }
  // The ticks of the data sheet shown.
  std::pair<std::vector<int>, std::vector<int>> Ticks() const {
    TSheet* sheet = Form->FInspector->cxSpreadBook->ActiveSheet();
    if (!sheet) return {};
    return {sheet->FSelColList.Indexes(), sheet->FSelRowList.Indexes()};
  }
  // The design tab shown again, as a person goes back to the labels.
  void DesignTab() {
    if (Form->pgSelect->currentIndex() == 0) return;
    QTabBar* bar = Form->pgSelect->tabBar();
    ASSERT_TRUE(ClickAt(bar, bar->tabRect(0).center()));
    ASSERT_TRUE(WaitFor([&] { return Form->pgSelect->currentIndex() == 0; }));
  }

  // The dialogs a person answers on the way: the data file named in the file dialog, the stock
  // picked in the paper-change dialog, anything else cancelled.
  void Answer(QDialog& D) {
    if (auto* files = qobject_cast<QFileDialog*>(&D)) {
      auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      WindowActive(&D);
      ASSERT_TRUE(ClickAt(name, name->rect().center()));
      ASSERT_TRUE(Key("ctrl+a"));
      ASSERT_TRUE(Type(Workbook));
      ASSERT_TRUE(Key("Return"));
      return;
    }
    if (auto* job = qobject_cast<TNewJobForm*>(&D)) {
      QListWidgetItem* pick = nullptr;
      for (int i = 0; i < job->LabelListBox->count() && !pick; ++i) {
        QListWidgetItem* item = job->LabelListBox->item(i);
        const QString product = item->data(Qt::UserRole).toString();
        const TStockRow* row = job->Catalogue().Find(product.isEmpty() ? item->text() : product, false);
        if (row && row->Columns == Columns && row->Rows == Rows) pick = item;
      }
      ASSERT_NE(pick, nullptr) << "no product of " << Columns << " x " << Rows;
      ClickItem(job->LabelListBox, pick);
      Press(job->OkBtn);
      return;
    }
    Press(Cancel(D));
  }
  static QAbstractButton* Cancel(QDialog& D) {
    for (QAbstractButton* b : D.findChildren<QAbstractButton*>())
      if (b->isVisible() && QStringList{QStringLiteral("취소"), QStringLiteral("Cancel")}.contains(
                                Plain(b->text()).remove(u' ')))
        return b;
    return nullptr;
  }

  // ---- what the person sees ----

  // Every object of every sheet: its kind, link, place, size and text, and the stock and columns.
  QStringList Layout() const {
    QStringList out;
    out << QStringLiteral("stock %1 x %2, columns %3").arg(Stock().fColumns).arg(Stock().fRows).arg([&] {
      QStringList c;
      for (int v : Doc().SelCol)
        c << QString::number(v);
      return c.join(u',');
    }());
    for (int p = 0; p < Pages()->Count(); ++p) {
      TPqPage* page = Pages()->GetPage(p);
      out << page->GetName();
      for (int i = 0; i < page->Count(); ++i) {
        TPqControl* o = page->GetObj(i);
        const TRect b = o->DisplayRect();
        auto* f = dynamic_cast<TdCustomFrame*>(o);
        out << QStringLiteral("%1 %2 %3/%4 %5,%6 %7x%8 %9")
                   .arg(o->ClassName(), o->OnlyName)
                   .arg(o->LinkDB)
                   .arg(f ? f->DBCol : -1)
                   .arg(b.Left)
                   .arg(b.Top)
                   .arg(b.Width())
                   .arg(b.Height())
                   .arg(f ? f->FirstTextCell()->GetText() : QString())
            << QString::number(f ? f->Font->GetSize() : 0);
      }
    }
    return out;
  }

  // What a person sees wrong on the labels: a field out of its label or over another, on any
  // sheet, and a label of a record that lacks the field of a linked column or shows one twice.
  void Judge(const std::string& When) {
    SCOPED_TRACE(When);
    std::vector<std::string> said;
    int faults = 0;
    for (int p = 0; p < Pages()->Count(); ++p)
      faults += LinkedLayoutFaults(Doc(), &said, Pages()->GetPage(p));
    EXPECT_EQ(faults, 0) << (said.empty() ? std::string() : said.front());
    // The sheet shown holds the records' fields; the others are laid out as they are drawn.
    const int perSheet = Stock().fColumns * Stock().fRows;
    const int sheet = Doc().GetPageIndex();
    std::map<int, std::multiset<int>> shown;
    TPqPage* page = Pages()->GetPage(sheet);
    for (int i = 0; page && i < page->Count(); ++i) {
      auto* f = dynamic_cast<TdCustomFrame*>(page->GetObj(i));
      if (!f || !f->LinkDB || f->IsZipBar) continue;
      if (const auto hit = LabelCellHolding(&Doc(), f->Left, f->Top))
        shown[sheet * perSheet + hit->Position].insert(f->DBCol);
    }
    const std::multiset<int> columns(Doc().SelCol.begin(), Doc().SelCol.end());
    int records = 0, whole = 0;
    for (int l = Doc().FromLabel; l < Doc().FromLabel + int(Doc().SelRow.size()); ++l)
      if ((l - 1) / perSheet == sheet) {
        ++records;
        whole += shown[l] == columns;
      }
    EXPECT_EQ(whole, records) << "labels of a record with one field for each linked column";
    EXPECT_EQ(int(shown.size()), records) << "labels with linked fields";
  }

  // What a change does to the undo list: one step more, which undo takes back and redo makes
  // again; none, for a setting; or the list emptied, as a new stock empties it after the question
  // whether to save.
  enum class TUndo { OneStep, NoStep, Emptied };

  // One change of the person's, judged: the labels after it, and the undo list as Undo says, undo
  // giving back the layout as it was and redo the layout as it became.
  void Change(const std::string& What, const std::function<void()>& Do, TUndo Undo = TUndo::OneStep) {
    SCOPED_TRACE(What);
    const QStringList before = Layout();
    const auto ticksBefore = Ticks();
    const int steps = StepsDone();
    QElapsedTimer took;
    took.start();
    const int inputs = Ledger().X;
    Do();
    if (testing::Test::HasFatalFailure()) return;
    DesignTab();
    Judge(What);
    const QStringList after = Layout();
    const auto ticksAfter = Ticks();
    if (Undo != TUndo::NoStep) {
      EXPECT_NE(after, before) << "the change changed nothing";
    }
    if (Undo == TUndo::NoStep) {
      EXPECT_EQ(StepsDone(), steps) << "a setting is no undo step";
    } else if (Undo == TUndo::Emptied) {
      EXPECT_EQ(StepsDone(), 0) << "the undo list emptied";
      Form->ActListUpdate();
      EXPECT_FALSE(Form->Action(TCommand::ActEdit_Undo)->isEnabled()) << "nothing to undo";
    } else {
      EXPECT_EQ(StepsDone(), steps + 1) << "one change, one undo step";
      Button(TCommand::btnUndo);
      Judge(What + ", undone");
      EXPECT_EQ(Layout(), before) << "undo gives back the layout as it was";
      EXPECT_EQ(Ticks(), ticksBefore) << "and the data sheet's ticks";
      Button(TCommand::btnRedo);
      Judge(What + ", redone");
      EXPECT_EQ(Layout(), after) << "redo gives back the layout as it became";
      EXPECT_EQ(Ticks(), ticksAfter) << "and the data sheet's ticks";
      EXPECT_EQ(StepsDone(), steps + 1);
    }
    std::cout << "[ walk ] " << (English() ? "en " : "ko ") << Points() << " pt: " << What << ": "
              << Pages()->Count() << " sheets, " << Doc().SelCol.size() << " columns, " << Ledger().X - inputs
              << " X inputs, " << took.elapsed() << " ms"
              << (Said.isEmpty() ? QString() : QStringLiteral("; boxes: ") + Said.join(QStringLiteral(", ")))
                     .toStdString()
              << "\n";
    Said.clear();
  }
};

} // namespace

TEST_P(TLinkedWalk, EveryChangeOfTheLinkKeepsEachFieldInItsLabelAndIsOneUndoStep) {
  QElapsedTimer walk;
  walk.start();
  const int inputsBefore = Ledger().X, otherBefore = Ledger().Other;

  // The workbook opened from the data tab and linked at once.
  Change("link from the data tab", [&] {
    Button(TCommand::btnOpenDB);
    ASSERT_EQ(int(Doc().SelRow.size()), Records + 1) << "every record linked, and the heading row";
  });
  if (HasFatalFailure()) return;
  ASSERT_EQ(Doc().SelCol.size(), 4u);
  ASSERT_EQ(Pages()->Count(), 2);

  // The heading row unticked, the detail column unticked and ticked back, in the data window.
  const struct {
    const char* What;
    Qt::Orientation Side;
    int Index;
    std::vector<int16_t> Columns;
    int Rows;
  } ticks[] = {{"heading row unticked", Qt::Vertical, 0, {0, 1, 2, 3}, Records},
               {"detail column unticked", Qt::Horizontal, 2, {0, 1, 3}, Records},
               {"detail column ticked back", Qt::Horizontal, 2, {0, 1, 2, 3}, Records}};
  for (const auto& t : ticks) {
    const auto ticked = Ticks();
    Change(t.What, [&] {
      ToggleTick(t.Side, t.Index);
      EXPECT_EQ(Doc().SelCol, t.Columns);
      EXPECT_EQ(int(Doc().SelRow.size()), t.Rows);
      EXPECT_NE(Ticks(), ticked);
    });
  }

  // The zip column chosen in the link panel: its digits in boxes.
  ASSERT_NE(Form->DBPanel, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Form->DBPanel->isVisible(); }));
  Change("zip column chosen in the link panel", [&] {
    Choose(Form->DBPanel->cbZipCol, 4);
    EXPECT_EQ(Doc().ZipCol, 4);
  });

  // The sheet cell's format taken, and given back, in the options: each turn one undo step.
  for (const bool same : {true, false})
    Change(same ? "cell format of the data taken" : "cell format of the data given back", [&] {
      Inside = [&](QDialog& D) {
        auto* options = dynamic_cast<TEnvironForm*>(&D);
        ASSERT_NE(options, nullptr);
        auto* box = D.findChild<QCheckBox*>(QStringLiteral("chkSameFont"));
        ASSERT_NE(box, nullptr);
        for (int i = 0; i < options->Page->count(); ++i)
          if (options->Page->widget(i)->isAncestorOf(box) && options->Page->currentIndex() != i) {
            WindowActive(&D);
            ASSERT_TRUE(ClickAt(options->Page->tabBar(), options->Page->tabBar()->tabRect(i).center()));
          }
        ASSERT_TRUE(WaitFor([&] { return box->isVisible(); }));
        ASSERT_NE(box->isChecked(), same);
        // On its tick, where a check box takes a click.
        Press(box, QPoint(8, box->height() / 2));
        ASSERT_EQ(box->isChecked(), same);
        QPushButton* ok = nullptr;
        for (QPushButton* b : D.findChildren<QPushButton*>())
          if (b->isVisible() && b->isDefault()) ok = b;
        Press(ok);
      };
      auto* corner = Form->findChild<QToolButton*>(QString::fromLatin1(NameOf(TCommand::btnLanguage)));
      ASSERT_NE(corner, nullptr);
      QAction* options = Form->findChild<QAction*>(QString::fromLatin1(NameOf(TCommand::mnuEnviron)));
      TMenuOpened pick([&](QMenu& M) {
        if (!M.actions().contains(options)) return;
        ClickAt(&M, M.actionGeometry(options).center());
      });
      ASSERT_TRUE(ClickAt(corner, corner->rect().center()));
      EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("DBSameFont")),
                same ? QStringLiteral("True") : QStringLiteral("False"));
    });

  // The stock changed with the paper-change button, to another product and back.
  for (const auto& [cols, rows] : {std::pair(2, 8), std::pair(3, 7)}) {
    Change(
        "paper changed to " + std::to_string(cols) + " x " + std::to_string(rows),
        [&, cols = cols, rows = rows] {
          Columns = cols;
          Rows = rows;
          Button(TCommand::btnResize);
          ASSERT_EQ(int(Stock().fColumns), cols);
          ASSERT_EQ(int(Stock().fRows), rows);
        },
        TUndo::Emptied);
  }

  // The layout made again by the second route, the wizard's recipients from the same workbook.
  Change("made again by the wizard", [&] {
    Inside = [&](QDialog& D) {
      auto* w = dynamic_cast<TWizardForm*>(&D);
      ASSERT_NE(w, nullptr);
      ClickItem(w->ItemsLV, w->ItemsLV->item(TWizardForm::wtRecipient));
      Press(w->btnNext);
      ASSERT_TRUE(WaitFor([&] { return !w->SamplePreviews.empty() && w->SamplePreviews[0]->isVisible(); }));
      Press(w->SamplePreviews[0]);
      Press(w->btnNext);
      ASSERT_EQ(w->PageIndex(), 1);
      Press(w->rdNo, QPoint(8, w->rdNo->height() / 2));
      ASSERT_TRUE(w->rdNo->isChecked()) << "the recipients from a workbook";
      Press(w->btnOK);
      ASSERT_EQ(w->PageIndex(), 2) << "the pairing of fields and columns; boxes: "
                                   << Said.join(QStringLiteral(", ")).toStdString();
      Press(w->btnOK);
    };
    ASSERT_TRUE(Key("ctrl+w"));
  });

  std::cout << "[ walk ] " << (English() ? "en " : "ko ") << Points() << " pt: " << Ledger().X - inputsBefore
            << " X inputs, " << Dialogs << " dialogs, " << walk.elapsed() << " ms\n";
  EXPECT_EQ(Ledger().Other - otherBefore, 0)
      << "inputs that did not go through the X server: " << Ledger().OtherWays.join(u';').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, TLinkedWalk,
                         ::testing::Values(std::make_tuple(false, 9), std::make_tuple(true, 9),
                                           std::make_tuple(false, 13), std::make_tuple(true, 13)),
                         [](const auto& Info) {
                           return std::string(std::get<0>(Info.param) ? "English" : "Korean") +
                                  std::to_string(std::get<1>(Info.param)) + "pt";
                         });
