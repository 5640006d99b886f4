// Work on linked labels lives through a change of paper, done as a person does it on a real X
// server: a table made on every label with the table command and typed into on two labels, and a
// size chosen for a linked text and taken back with the undo button; then the paper-change button
// and a stock of 2 x 8 labels picked in its dialog. Each label keeps what was typed on it, and the
// size taken back does not come back.
#include "CommandWindow.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XServer.h"

#include "base/PqIni.h"
#include "dialogs/NewJob.h"
#include "document/EditScope.h"
#include "document/Store.h"
#include "document/pages/Pages.h"
#include "mainwindow/Commands.h"
#include "platform/RichText.h"
#include "tables/MakeTableDialog.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <iostream>
#include <map>

using namespace xinput;

namespace {

// The size a box's rich text is drawn in.
int DrawnSize(TdCustomFrame* Box) {
  return qRound(RtfLeadingFormat(Box->FirstTextCell()->GetText()).fontPointSize());
}

struct TPaperChange : ::testing::Test {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  // The stock the next new-job dialog picks, by its columns and rows.
  int Columns = 3, Rows = 7;
  int Range1 = 1, Range2 = 21;
  TModalHook PreviousModal;
  TMessageBoxHook PreviousBox;

  void SetUp() override {
    REQUIRE_X_SERVER();
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    RegisterWindowObjectKinds();
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    // The save question before the paper changes: not saved.
    PreviousBox = SetMessageBoxHook([](const TMessageBoxCall&) { return int(IDNO); });
    PreviousModal = SetModalHook(AnswerInside([this](QDialog& D) { Answer(D); }));
    Form = std::make_unique<TMainForm>();
    Form->resize(1400, 900);
    Form->show();
    ASSERT_TRUE(WindowActive(Form.get()));
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    ASSERT_EQ(Stock().fColumns, 3);
  }
  void TearDown() override {
    Form.reset();
    if (PreviousModal || PreviousBox) {
      SetModalHook(PreviousModal);
      SetMessageBoxHook(PreviousBox);
    }
  }

  void Answer(QDialog& D) {
    WindowActive(&D);
    if (auto* job = qobject_cast<TNewJobForm*>(&D)) {
      QListWidget* list = job->LabelListBox;
      for (int i = 0; i < list->count(); ++i) {
        const QString product = list->item(i)->data(Qt::UserRole).toString();
        const TStockRow* row =
            job->Catalogue().Find(product.isEmpty() ? list->item(i)->text() : product, false);
        if (row && row->Columns == Columns && row->Rows == Rows) {
          WheelTo(list, list->model()->index(i, 0));
          ClickAt(list->viewport(), list->visualItemRect(list->item(i)).center());
          break;
        }
      }
      PressUntilGone(D, job->OkBtn);
    } else if (auto* table = dynamic_cast<TfrmDrawReportDesignAddGrid*>(&D)) {
      TypeOver(table->udRows, QStringLiteral("2"));
      TypeOver(table->udCols, QStringLiteral("2"));
      PressUntilGone(D, table->btnOk);
    } else if (auto* from = D.findChild<QSpinBox*>(QStringLiteral("RangeEdit1"))) {
      TypeOver(from, QString::number(Range1));
      TypeOver(D.findChild<QSpinBox*>(QStringLiteral("RangeEdit2")), QString::number(Range2));
      auto* ok = D.findChild<QPushButton*>(QStringLiteral("OkBtn"));
      PressUntilGone(D, ok);
    } else {
      Cancel(D);
    }
  }

  TPqPages* Pages() const { return Surface->Document().GetPages(); }
  const TIndexLabelSize& Stock() const { return *Pages()->GetPage(0)->GetLabelSize(); }
  // The surface's point for a document point.
  QPoint At(int X, int Y) const {
    const TPoint p = Surface->ClientToCanvas(TPoint(X, Y));
    return QPoint(p.X, p.Y);
  }
  // Label L's (from 1, on sheet 1) top-left corner in document pixels.
  TPoint LabelCorner(int L) const {
    const TIndexLabelSize& st = Stock();
    return TPoint(qRound(96 * st.CellLeft((L - 1) % st.fColumns)),
                  qRound(96 * st.CellTop((L - 1) / st.fColumns)));
  }
  // The shown button of Command (the big button Name, or a bar's button of the command), clicked
  // through the X server.
  void Click(TCommand Command, const char* Name = nullptr) {
    QAction* a = Form->Action(Command);
    ASSERT_NE(a, nullptr);
    Form->ActListUpdate();
    ASSERT_TRUE(a->isEnabled()) << NameOf(Command);
    // A big button of the ribbon (the data window has buttons of the same names), or a bar's.
    auto* tabs = Form->findChild<QTabWidget*>(QStringLiteral("pgSelect"));
    ASSERT_NE(tabs, nullptr);
    QToolButton* shown = nullptr;
    for (QToolButton* b : (Name ? tabs : static_cast<QWidget*>(Form.get()))->findChildren<QToolButton*>())
      if (Name ? b->objectName() == QLatin1String(Name) : b->defaultAction() == a) shown = b;
    ASSERT_NE(shown, nullptr) << "no button for " << NameOf(Command);
    // On a tab of the ribbon not shown now: that tab is clicked first.
    for (int i = 0; tabs && !shown->isVisible() && i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(shown)) {
        ASSERT_TRUE(ClickAt(tabs->tabBar(), tabs->tabBar()->tabRect(i).center()));
        ASSERT_TRUE(WaitFor([&] { return tabs->currentIndex() == i; }));
      }
    ASSERT_TRUE(shown->isVisible()) << "no shown button for " << NameOf(Command);
    ASSERT_TRUE(ClickAt(shown, shown->rect().center()));
  }
  // The object of kind T on each label, over all sheets.
  template <class T> std::map<int, T*> ByLabel() const {
    std::map<int, T*> out;
    const TIndexLabelSize& st = Stock();
    const int per = st.fColumns * st.fRows;
    for (int p = 0; p < Pages()->Count(); ++p)
      for (int i = 0; i < Pages()->GetPage(p)->Count(); ++i) {
        auto* o = dynamic_cast<T*>(Pages()->GetPage(p)->GetObj(i));
        if (!o) continue;
        int x = 0, y = 0;
        if (auto* g = dynamic_cast<TDrawGrid*>(o))
          x = g->GetLeft(), y = g->GetTop();
        else if (auto* f = dynamic_cast<TdCustomFrame*>(o))
          x = f->Left, y = f->Top;
        for (int l = 0; l < per; ++l) {
          const double cx = 96 * st.CellLeft(l % st.fColumns), cy = 96 * st.CellTop(l / st.fColumns);
          if (x >= cx - 1 && y >= cy - 1 && x < cx + 96 * st.GetWidth() && y < cy + 96 * st.GetHeight())
            out[p * per + l + 1] = o;
        }
      }
    return out;
  }
};

} // namespace

TEST_F(TPaperChange, EachLabelsTableKeepsWhatWasTypedIntoIt) {
  Click(TCommand::ActGrid_AddGrid);
  std::map<int, TDrawGrid*> grids = ByLabel<TDrawGrid>();
  ASSERT_EQ(grids.size(), 21u) << "a table on every label";
  // The first cell of label 1's table and the last of label 5's, typed in place.
  const struct {
    int Label, Row, Col;
    const char* Text;
  } typed[] = {{1, 0, 0, "Kim 12"}, {5, 1, 1, "Lee 34"}};
  for (const auto& t : typed) {
    const TDrawGridCell* cell = grids.at(t.Label)->GetCell(t.Row, t.Col);
    const QPoint mid = At((cell->Left + cell->Right) / 2, (cell->Top + cell->Bottom) / 2);
    ASSERT_TRUE(ClickAt(Surface, mid));
    ASSERT_TRUE(Handled(MoveArgs(Surface, mid) << "click"
                                               << "--repeat"
                                               << "2"
                                               << "1"));
    ASSERT_TRUE(Type(QString::fromLatin1(t.Text)));
    ASSERT_TRUE(Key("ctrl+Return"));
    ASSERT_EQ(QString(grids.at(t.Label)->GetCell(t.Row, t.Col)->InnerText), QString::fromLatin1(t.Text));
  }

  Columns = 2;
  Rows = 8;
  Click(TCommand::ActFile_Resize, "btnResize");
  ASSERT_EQ(Stock().fColumns, 2) << "the paper did not change";
  grids = ByLabel<TDrawGrid>();
  ASSERT_EQ(grids.size(), 21u);
  int kept = 0;
  for (const auto& t : typed) {
    const QString now = grids.at(t.Label)->GetCell(t.Row, t.Col)->InnerText;
    kept += now == QString::fromLatin1(t.Text);
    EXPECT_EQ(now, QString::fromLatin1(t.Text)) << "label " << t.Label;
  }
  // The other cells stay empty.
  int others = 0;
  for (const auto& [label, grid] : grids)
    ForEachCell(*grid, [&](TDrawGridCell* C) { others += !QString(C->InnerText).isEmpty(); });
  EXPECT_EQ(others, kept);
  std::cout << "[ counts ] paper change through X: " << kept << " of 2 typed cells kept\n";
}

TEST_F(TPaperChange, ASizeTakenBackStaysTakenBack) {
  const TPoint c1 = LabelCorner(1);
  TdCustomFrame* box = AddTextBox(*Surface, c1.X + 10, c1.Y + 10, 120, 30);
  {
    // A text of its own characters' sizes, as the text editor leaves it.
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Kim"));
    const TEditScope quiet(Surface->Document(), TEditMode::Quiet);
    box->FirstTextCell()->SetText(RtfWithFont(DocumentToRtf(doc), QString(), box->Font->GetSize()));
    box->CompoSizing();
  }
  ASSERT_TRUE(ClickAt(Surface, At(box->Left + box->Width / 2, box->Top + box->Height / 2)));
  ASSERT_TRUE(box->GetSelected());
  Click(TCommand::ActEdit_Apply, "btnApply");
  std::map<int, TdCustomFrame*> copies = ByLabel<TdCustomFrame>();
  ASSERT_EQ(copies.size(), 21u) << "a copy on every label";
  TdCustomFrame* fifth = copies.at(5);
  const int size = fifth->Font->GetSize();
  const QSize extent(fifth->Width, fifth->Height);
  ASSERT_NE(size, 20);

  ASSERT_TRUE(ClickAt(Surface, At(fifth->Left + fifth->Width / 2, fifth->Top + fifth->Height / 2)));
  ASSERT_TRUE(fifth->GetSelected());
  QLineEdit* sizeBox = Form->cmbFS->lineEdit();
  ASSERT_TRUE(ClickAt(sizeBox, sizeBox->rect().center()));
  ASSERT_TRUE(Key("ctrl+a"));
  ASSERT_TRUE(Type(QStringLiteral("20")));
  ASSERT_TRUE(Key("Return"));
  ASSERT_EQ(DrawnSize(copies.at(9)), 20) << "the size reached every copy";
  Click(TCommand::ActEdit_Undo, "btnUndo");
  for (const auto& [label, copy] : ByLabel<TdCustomFrame>())
    ASSERT_EQ(DrawnSize(copy), size) << "undone on label " << label;

  Columns = 2;
  Rows = 8;
  Click(TCommand::ActFile_Resize, "btnResize");
  ASSERT_EQ(Stock().fColumns, 2) << "the paper did not change";
  copies = ByLabel<TdCustomFrame>();
  ASSERT_EQ(copies.size(), 21u);
  int back = 0;
  for (const auto& [label, copy] : copies) {
    back += DrawnSize(copy) == 20;
    EXPECT_EQ(DrawnSize(copy), size) << "label " << label;
    EXPECT_EQ(copy->Font->GetSize(), size) << "label " << label;
    EXPECT_EQ(QSize(copy->Width, copy->Height), extent) << "label " << label;
  }
  std::cout << "[ counts ] paper change through X after an undone size: " << back
            << " of 21 labels at 20 pt\n";
}
