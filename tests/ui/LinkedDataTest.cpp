// The linked data and its panel as a person works them on a real X server: the panel after undo
// and redo, the zip and barcode columns refusing each other, the address book closed with nothing
// typed, barcodes that cannot carry the linked records, a title typed into its box, and the tick
// boxes of the data window's grid.
#include "CommandWindow.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XServer.h"

#include "base/PqIni.h"
#include "datawindow/DataWindow.h"
#include "datawindow/SpreadSheet.h"
#include "dialogs/CreateField.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/OptionsForm.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

using namespace xinput;

namespace {

struct TLinkedData : ::testing::Test {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TMessageBoxHook PreviousBox;
  std::vector<TMessageBoxCall> Boxes;
  // The answers to a question of three buttons (the address book's) and to one of two.
  int ThreeButtons = IDNO;
  int YesNo = IDYES;
  const QFont AppFont = QApplication::font();

  void SetUp() override {
    REQUIRE_X_SERVER();
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    RegisterWindowObjectKinds();
    SetModalHook(AnswerInside([](QDialog& D) { Cancel(D); }));
    PreviousBox = SetMessageBoxHook([this](const TMessageBoxCall& Call) {
      Boxes.push_back(Call);
      const unsigned buttons = Call.Flags & 0xF;
      if (buttons == MB_YESNOCANCEL) return ThreeButtons;
      return buttons == MB_YESNO ? YesNo : int(IDOK);
    });
    Form = std::make_unique<TMainForm>();
    Form->resize(1400, 900);
    Form->show();
    ASSERT_TRUE(xinput::WindowActive(Form.get()));
    auto* surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    ASSERT_TRUE(WaitFor([&] { return surface->isVisible(); }));
  }
  void TearDown() override {
    Form.reset();
    QApplication::setFont(AppFont);
    SetModalHook([](QDialog&) { return int(mrCancel); });
    if (PreviousBox) SetMessageBoxHook(PreviousBox);
  }
  TPqCustomReportPmm& Report() { return *Form->drReport(); }
  // The program started again with the settings written since, its interface face set up as at
  // its start.
  void Restart(bool Maximized) {
    Form.reset();
    InstallUiFont();
    Form = std::make_unique<TMainForm>();
    if (Maximized)
      Form->showMaximized();
    else
      Form->show();
    ASSERT_TRUE(xinput::WindowActive(Form.get()));
    ASSERT_TRUE(Exposed(Form.get()));
  }
  TDBPanel& Panel() { return *Form->DBPanel; }
  void Link(const QString& File = TestDataPath(QStringLiteral("sheet/mailing200.xlsx"))) {
    Form->FInspector->LoadAndLinkFile(File);
    ASSERT_FALSE(Report().SelCol.empty());
    ASSERT_NE(Form->DBPanel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Panel().isVisible(); }));
  }
  void Click(TCommand Button) {
    Form->ActListUpdate();
    QToolButton* shown = nullptr;
    for (QToolButton* b : Form->findChildren<QToolButton*>(QString::fromLatin1(NameOf(Button))))
      if (b->isVisible()) shown = b;
    ASSERT_NE(shown, nullptr) << "no shown button " << NameOf(Button);
    ASSERT_TRUE(shown->isEnabled()) << NameOf(Button);
    ASSERT_TRUE(ClickAt(shown, shown->rect().center()));
  }
  // The panel's entry for the sheet column Column (0 for A) in Box.
  static int EntryOf(QComboBox* Box, int Column) { return Box->findData(Column); }
  // An entry of a closed drop-down picked with the mouse; the box may refuse it. A box with an
  // edit field opens its list from its arrow.
  static void Choose(QComboBox* Box, int Index) {
    ASSERT_TRUE(Box->isVisible());
    ASSERT_GT(Index, -1);
    if (!Box->isEditable()) {
      PickFrom(Box, Index);
      return;
    }
    QAbstractItemView* list = Box->view();
    ASSERT_TRUE(OpenList(Box, QPoint(Box->width() - 6, Box->height() / 2)));
    const QModelIndex entry = list->model()->index(Index, Box->modelColumn());
    WheelTo(list, entry);
    ClickEntry(Box, list->visualRect(entry).center());
  }
  int Told(const QString& Word) const {
    return int(std::count_if(Boxes.begin(), Boxes.end(),
                             [&](const TMessageBoxCall& C) { return C.Text.contains(Word); }));
  }
};

} // namespace

// 시작 라벨 4 and a barcode column, each taken back and made again: the panel shows what the labels
// do, and the next step on it starts from there (the up arrow after undo makes 2, not 5).
TEST_F(TLinkedData, ThePanelShowsWhatUndoAndRedoLeft) {
  Link();
  TDBPanel& panel = Panel();
  ASSERT_EQ(panel.spnStart->value(), 1);
  ASSERT_TRUE(TypeOver(panel.spnStart, QStringLiteral("4")));
  ASSERT_TRUE(Key("Return"));
  ASSERT_EQ(Report().FromLabel, 4) << "the typed start label was not taken";

  Click(TCommand::btnUndo);
  ASSERT_EQ(Report().FromLabel, 1) << "undo did not take the start label back";
  EXPECT_EQ(panel.spnStart->value(), 1) << "the panel still shows the start undone";
  Click(TCommand::btnRedo);
  ASSERT_EQ(Report().FromLabel, 4);
  EXPECT_EQ(panel.spnStart->value(), 4) << "redo's start is not shown";
  Click(TCommand::btnUndo);
  ASSERT_EQ(Report().FromLabel, 1);
  // The spin box's up arrow, where a person clicks it.
  QStyleOptionSpinBox option;
  option.initFrom(panel.spnStart);
  option.subControls = QStyle::SC_SpinBoxUp;
  option.buttonSymbols = panel.spnStart->buttonSymbols();
  const QRect up = panel.spnStart->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp,
                                                           panel.spnStart);
  ASSERT_TRUE(ClickAt(panel.spnStart, up.center()));
  EXPECT_EQ(Report().FromLabel, 2) << "one click up from the start shown";
  EXPECT_EQ(panel.spnStart->value(), 2);

  // The customer number (column D) shown as a barcode.
  const int code = EntryOf(panel.cbBarCol, 3);
  Choose(panel.cbBarCol, code);
  ASSERT_TRUE(Report().Bar);
  Click(TCommand::btnUndo);
  ASSERT_FALSE(Report().Bar) << "undo did not take the barcode column back";
  EXPECT_EQ(panel.cbBarCol->currentIndex(), 0) << "the panel still shows the barcode column undone";
  Click(TCommand::btnRedo);
  ASSERT_TRUE(Report().Bar);
  EXPECT_EQ(panel.cbBarCol->currentIndex(), code) << "redo's barcode column is not shown";
}

// A column is shown as a barcode or drawn in zip-code boxes, not both: whichever is chosen second
// is refused with the reason, in the person's language, and the first stays.
TEST_F(TLinkedData, TheZipAndBarcodeColumnsRefuseEachOther) {
  Link();
  TDBPanel& panel = Panel();
  TPqCustomReportPmm& report = Report();
  // The zip code (column C) into the zip-code boxes, then offered as the barcode column.
  Choose(panel.cbZipCol, EntryOf(panel.cbZipCol, 2));
  ASSERT_EQ(report.ZipCol, 3);
  const int said = Told(QStringLiteral("우편번호"));
  Choose(panel.cbBarCol, EntryOf(panel.cbBarCol, 2));
  ASSERT_EQ(Told(QStringLiteral("우편번호")), said + 1) << "the choice is not answered with a message";
  EXPECT_TRUE(Boxes.back().Flags & MB_ICONWARNING);
  EXPECT_TRUE(Boxes.back().Text.contains(QStringLiteral("바코드"))) << Boxes.back().Text.toStdString();
  EXPECT_FALSE(report.Bar) << "the zip column was taken as the barcode column";
  EXPECT_EQ(report.ZipCol, 3);
  EXPECT_EQ(panel.cbBarCol->currentIndex(), 0) << "the box shows a column the labels do not show";
  for (int i = 0; i < Form->VirtualReport()->GetSelectedPage()->Count(); ++i) {
    auto* f = dynamic_cast<TdCustomFrame*>(Form->VirtualReport()->GetSelectedPage()->GetObj(i));
    if (f && f->LinkDB && f->DBCol == 2) {
      EXPECT_TRUE(f->IsZipcode && !f->IsBarcode) << "the zip boxes went";
    }
  }
  // Another column is taken as before.
  Choose(panel.cbBarCol, EntryOf(panel.cbBarCol, 3));
  EXPECT_TRUE(report.Bar);
  EXPECT_EQ(report.BarCol, 4);
}

// The address book opened over linked labels and closed with nothing typed: it says nothing was
// put on the labels, and nothing is: the title, the barcode column, the ticks and the panel stay.
TEST_F(TLinkedData, AnAddressBookClosedWithoutARecordLeavesTheLink) {
  Link();
  TDBPanel& panel = Panel();
  TPqCustomReportPmm& report = Report();
  // 귀하 after every name, and the customer number as a barcode.
  Choose(panel.cbZon, panel.cbZon->findText(QStringLiteral("귀하")));
  ASSERT_EQ(report.HonorTitle, QStringLiteral("귀하"));
  Choose(panel.cbBarCol, EntryOf(panel.cbBarCol, 3));
  ASSERT_TRUE(report.Bar);
  const std::vector<int16_t> columns = report.SelCol;
  const QStringList ticks = Form->FInspector->FSelColList().GetText().split(u'\n');
  const bool couldUndo = report.Store->CanUndo();

  bool opened = false;
  SetModalHook(AnswerInside([&](QDialog& D) {
    if (qobject_cast<TfrmCreateField*>(&D)) opened = true;
    Cancel(D);
  }));
  ThreeButtons = IDYES; // the address book, not a sender's address
  Boxes.clear();
  Click(TCommand::btnZipcode);
  ASSERT_TRUE(WaitFor([&] { return opened; }));
  QApplication::processEvents();
  EXPECT_EQ(Told(QStringLiteral("아무 작업도")), 1) << "the person is not told that nothing was done";
  EXPECT_EQ(report.HonorTitle, QStringLiteral("귀하")) << "the labels lost their title";
  EXPECT_TRUE(report.Bar && report.BarCol == 4) << "the labels lost their barcode column";
  EXPECT_EQ(report.SelCol, columns) << "the linked columns changed";
  EXPECT_EQ(Form->FInspector->FSelColList().GetText().split(u'\n'), ticks) << "the column ticks changed";
  EXPECT_TRUE(panel.isVisible()) << "the panel was hidden";
  EXPECT_EQ(panel.cbBarCol->currentIndex(), EntryOf(panel.cbBarCol, 3));
  EXPECT_EQ(report.Store->CanUndo(), couldUndo);
}

// Codes that EAN-13 cannot carry, linked as a barcode column: the person is told once, in one box
// that names each failing value once, and not again when the labels are drawn again (the preview,
// another sheet, the other language).
TEST_F(TLinkedData, FailingBarcodesOfLinkedDataAreToldOnceInOneBox) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("codes.txt"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Name\tCode\nKim\tAB1\nLee\tAB2\nPark\tAB3\nChoi\tAB1\n");
  }
  Link(file);
  TDBPanel& panel = Panel();
  const int ean13 = [&] {
    for (int i = 0; i < panel.cbBarType->count(); ++i)
      if (panel.cbBarType->itemText(i).remove(u'-').contains(QStringLiteral("EAN13"), Qt::CaseInsensitive))
        return i;
    return -1;
  }();
  ASSERT_GE(ean13, 0);
  Choose(panel.cbBarType, ean13);
  Boxes.clear();
  Choose(panel.cbBarCol, EntryOf(panel.cbBarCol, 1));
  ASSERT_TRUE(Report().Bar);
  auto failures = [&] {
    return std::count_if(Boxes.begin(), Boxes.end(),
                         [](const TMessageBoxCall& C) { return C.Text.contains(QStringLiteral("AB")); });
  };
  ASSERT_TRUE(WaitFor([&] { return failures() > 0; })) << "the failing codes are not told";
  // Whatever was queued for the drawing just done has come up by the time the window is idle.
  QApplication::processEvents();
  ASSERT_EQ(failures(), 1) << "one box for the failing codes";
  const QString text = std::find_if(Boxes.begin(), Boxes.end(), [](const TMessageBoxCall& C) {
                         return C.Text.contains(QStringLiteral("AB"));
                       })->Text;
  const QStringList lines = text.split(u'\n');
  for (const char* value : {"AB1", "AB2", "AB3"})
    EXPECT_EQ(lines.filter(QString::fromLatin1(value)).size(), 1) << value << " in " << text.toStdString();

  // The labels drawn again: in the preview, in English, in Korean again.
  Click(TCommand::btnPreview);
  ASSERT_TRUE(ChooseLanguage(Form.get(), Form->mnuEnglish));
  ASSERT_TRUE(ChooseLanguage(Form.get(), Form->mnuKorean));
  Report().Invalidate();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(failures(), 1) << "the failures were told again";
}

// A title typed into the title box in English is taken on Enter, the keypad's Enter and Tab: the
// labels carry it and it joins the English titles of User.ini.
TEST_F(TLinkedData, ATypedTitleIsTakenAndKept) {
  ASSERT_TRUE(ChooseLanguage(Form.get(), Form->mnuEnglish));
  Link();
  TDBPanel& panel = Panel();
  const struct {
    const char* Title;
    const char* Key;
  } typed[] = {{"Sir", "Return"}, {"Dr", "KP_Enter"}, {"Prof", "Tab"}};
  for (const auto& t : typed) {
    SCOPED_TRACE(t.Key);
    const QString title = QString::fromLatin1(t.Title);
    QLineEdit* edit = panel.cbZon->lineEdit();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(ClickAt(edit, edit->rect().center()));
    ASSERT_TRUE(Key("ctrl+a"));
    ASSERT_TRUE(Type(title));
    ASSERT_TRUE(Key(t.Key));
    EXPECT_EQ(Report().HonorTitle, title) << "the labels do not carry the typed title";
    const int count =
        ReadIniValue(QStringLiteral("User"), QStringLiteral("HonorTitleE"), QStringLiteral("count")).toInt();
    bool stored = false;
    for (int i = 0; i < count; ++i)
      stored = stored || ReadIniValue(QStringLiteral("User"), QStringLiteral("HonorTitleE"),
                                      QString::number(i)) == title;
    EXPECT_TRUE(stored) << "the title is not kept in [HonorTitleE]";
    EXPECT_TRUE(ReadIniValue(QStringLiteral("User"), QStringLiteral("HonorTitle"), QStringLiteral("count")) ==
                QStringLiteral("7"))
        << "the Korean titles changed";
  }
}

// A sheet wider than the grid, scrolled sideways: a click on a row's tick box and one on a column's
// tick box that shows only in part tick them, and the grid stays where it stood under the pointer.
TEST_F(TLinkedData, TickBoxesDoNotScrollTheGridSideways) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("wide.txt"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int r = 0; r < 20; ++r) {
      QStringList cells;
      for (int c = 0; c < 40; ++c)
        cells << (r == 0 ? QStringLiteral("Heading%1").arg(c) : QStringLiteral("r%1c%2").arg(r).arg(c));
      f.write(cells.join(u'\t').toUtf8() + "\n");
    }
  }
  // Read without linking, and the data window shown with the ribbon's data tab.
  YesNo = IDNO;
  Form->FInspector->LoadAndLinkFile(file);
  auto* ribbon = Form->findChild<QTabWidget*>(QStringLiteral("pgSelect"));
  ASSERT_NE(ribbon, nullptr);
  ASSERT_TRUE(ClickAt(ribbon->tabBar(), ribbon->tabBar()->tabRect(1).center()));
  TSheetTableView* grid = Form->FInspector->cxSpreadBook->ActiveView();
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(WaitFor([&] { return grid->isVisible() && grid->horizontalScrollBar()->maximum() > 0; }));
  QScrollBar* across = grid->horizontalScrollBar();
  // Scrolled a few columns on, as a person drags the bar.
  across->setValue(std::min(across->maximum(), grid->columnWidth(0) * 5 + grid->columnWidth(0) / 2));
  QApplication::processEvents();
  const int scrolled = across->value();
  ASSERT_GT(scrolled, 0);
  TSheet& sheet = grid->Sheet();

  QHeaderView* rows = grid->verticalHeader();
  const int row = 6;
  const bool rowWas = sheet.FSelRowList.Contains(row);
  ASSERT_TRUE(ClickAt(rows->viewport(), QPoint(rows->width() / 2, rows->sectionViewportPosition(row) +
                                                                      rows->sectionSize(row) / 2)));
  EXPECT_NE(sheet.FSelRowList.Contains(row), rowWas) << "the row's tick box did not tick";
  EXPECT_EQ(across->value(), scrolled) << "the row's tick box scrolled the grid sideways";

  // The column cut by the grid's left edge.
  QHeaderView* columns = grid->horizontalHeader();
  const int column = columns->logicalIndexAt(2);
  ASSERT_LT(columns->sectionViewportPosition(column), 0) << "no column shows in part";
  const bool columnWas = sheet.FSelColList.Contains(column);
  const int visibleEnd = columns->sectionViewportPosition(column) + columns->sectionSize(column);
  ASSERT_TRUE(ClickAt(columns->viewport(), QPoint(visibleEnd / 2, columns->height() / 2)));
  EXPECT_NE(sheet.FSelColList.Contains(column), columnWas) << "the column's tick box did not tick";
  EXPECT_EQ(across->value(), scrolled) << "the column's tick box scrolled the grid sideways";
}

// The line tools of the shape palette, opened as a person opens it: each tool shows its own kind
// of line, so that the person can tell which one they pick.
TEST_F(TLinkedData, TheLineToolsOfTheShapePaletteLookApart) {
  auto* shape = Form->findChild<QToolButton*>(QStringLiteral("btnSelectShape"));
  ASSERT_NE(shape, nullptr);
  ASSERT_TRUE(WaitFor([&] { return shape->isVisible(); }));
  // The palette opens under the pointer resting on the shape button.
  MoveTo(shape, shape->rect().center());
  QWidget* palette = Form->findChild<QWidget*>(QStringLiteral("pnlShape"));
  ASSERT_NE(palette, nullptr);
  ASSERT_TRUE(WaitFor([&] { return palette->isVisible(); }));
  auto* lines = palette->findChild<QWidget*>(QStringLiteral("SeriesLab0"));
  ASSERT_NE(lines, nullptr);
  ASSERT_TRUE(ClickAt(lines, lines->rect().center()));
  std::vector<QImage> glyphs;
  for (int k = 0; k < 5; ++k) {
    auto* tool = palette->findChild<QToolButton*>(QStringLiteral("SeriesBtn%1").arg(k));
    ASSERT_NE(tool, nullptr) << "line tool " << k;
    glyphs.push_back(tool->icon().pixmap(16, 16).toImage());
  }
  for (size_t a = 0; a < glyphs.size(); ++a)
    for (size_t b = a + 1; b < glyphs.size(); ++b)
      EXPECT_NE(glyphs[a], glyphs[b]) << "line tools " << a << " and " << b << " look alike";
}

// The picture tool dragged over a part of a label: the picture takes the box drawn for it, as wide
// as drawn and as high as its proportions let it, wherever the view is zoomed.
TEST_F(TLinkedData, APictureTakesTheBoxDrawnForIt) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("wide.png"));
  QImage wide(60, 30, QImage::Format_RGB32);
  wide.fill(Qt::darkGreen);
  ASSERT_TRUE(wide.save(file));
  SetModalHook(AnswerInside([&](QDialog& D) {
    if (auto* files = qobject_cast<QFileDialog*>(&D); files && NameFile(*files, file)) return;
    Cancel(D);
  }));
  auto* surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  TPqPage* page = Report().GetSelectedPage();
  ASSERT_NE(page, nullptr);
  const int before = page->Count();
  Click(TCommand::btnImage);
  const TPoint from = surface->ClientToCanvas(TPoint(60, 80));
  const QPoint at(from.X, from.Y);
  ASSERT_TRUE(DragOn(surface, at, at + QPoint(200, 150)));
  ASSERT_TRUE(WaitFor([&] { return page->Count() == before + 1; })) << "no picture box";
  auto* box = dynamic_cast<TdCustomFrame*>(page->GetObj(page->Count() - 1));
  ASSERT_NE(box, nullptr);
  ASSERT_FALSE(box->GetPicture()->Empty());
  const int scale = Report().GetViewScale();
  const TRect r = box->GetBoundsRect();
  EXPECT_NEAR(r.Width(), 200 * 100 / scale, 3) << "not as wide as drawn";
  EXPECT_NEAR(r.Height(), r.Width() / 2, 2) << "not in the picture's proportions";
  EXPECT_NEAR(r.Left, 60, 3);
  EXPECT_NEAR(r.Top, 80, 3);
}

// The options opened from the language button's menu: the box of the windows' face shows the face
// the windows are drawn with here, not the Windows face the settings name; OK without a change
// writes nothing.
TEST_F(TLinkedData, TheOptionsShowTheFaceTheWindowsUseAndOKKeepsTheSettings) {
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFN"),
                QStringLiteral("맑은 고딕"));
  auto settings = [] {
    QFile f(ProgramPath(QStringLiteral("User.ini")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  Restart(false);
  const QByteArray before = settings();
  ASSERT_FALSE(before.isEmpty());
  QString shown;
  bool opened = false;
  SetModalHook(AnswerInside([&](QDialog& D) {
    auto* options = dynamic_cast<TEnvironForm*>(&D);
    if (!options) return Cancel(D);
    opened = true;
    shown = options->cbFN->currentText();
    PressUntilGone(D, static_cast<QAbstractButton*>(options->btnOk));
  }));
  auto* corner = Form->findChild<QToolButton*>(QString::fromLatin1(NameOf(TCommand::btnLanguage)));
  ASSERT_NE(corner, nullptr);
  QAction* options = Form->findChild<QAction*>(QString::fromLatin1(NameOf(TCommand::mnuEnviron)));
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(ChooseFrom(corner, corner->rect().center(), options));
  ASSERT_TRUE(WaitFor([&] { return opened; }));
  EXPECT_TRUE(QFontDatabase::hasFamily(shown)) << shown.toStdString() << " is no face of this machine";
  EXPECT_EQ(shown, QFontInfo(Form->font()).family()) << "not the face the windows are drawn with";
  EXPECT_EQ(settings(), before) << "OK wrote a setting the person did not change";
}

// At the largest dialog font in English, the window filling a 1366 x 768 screen: the link panel's
// last control can be scrolled into view with the wheel and clicked, and takes the click.
TEST_F(TLinkedData, TheLinkPanelsLastControlIsReachedAtTheLargestFontOnASmallScreen) {
  ASSERT_EQ(QApplication::primaryScreen()->size(), QSize(1366, 768));
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFS"),
                QStringLiteral("13"));
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("Language"),
                QStringLiteral("English"));
  Restart(true);
  Link();
  TDBPanel& panel = Panel();
  QCheckBox* last = panel.chkZipBar;
  const QRect screen = QApplication::primaryScreen()->geometry();
  // Seen whole on the screen and in the window, and the pointer over it finds it.
  auto reached = [&] {
    const QRect at(last->mapToGlobal(QPoint(0, 0)), last->size());
    return last->isVisible() && screen.contains(at) && Form->frameGeometry().contains(at) &&
           QApplication::widgetAt(at.center()) == last;
  };
  auto* side = Form->findChild<QScrollArea*>(QStringLiteral("pnlSidePanels"));
  ASSERT_NE(side, nullptr);
  for (int turn = 0; turn < 60 && !reached(); ++turn) {
    const int was = side->verticalScrollBar()->value();
    Xdotool(MoveArgs(side->viewport(), side->viewport()->rect().center())
            << QStringLiteral("click") << QStringLiteral("5"));
    Settle();
    if (side->verticalScrollBar()->value() == was) break;
  }
  ASSERT_TRUE(reached()) << "the panel's last control cannot be brought into view";
  const bool was = Report().ZipBar;
  ASSERT_TRUE(ClickAt(last, QPoint(8, last->height() / 2)));
  EXPECT_NE(Report().ZipBar, was) << "the click did not reach the control";
}
