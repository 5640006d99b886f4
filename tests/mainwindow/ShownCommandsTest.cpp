// Commands the window shows, reached through their shown buttons and menus in the states a person
// reaches: each one that is offered changes what the person made or sees, and one that has
// nothing to act on is not offered.
#include "CommandWindow.h"
#include "TestSupport.h"

#include "datawindow/DataWindow.h"
#include "dialogs/BarcodeSetup.h"
#include "dialogs/SerialSetup.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/Polygon.h"
#include "document/objects/ObjectPage.h"
#include "document/pages/Pages.h"
#include "mainwindow/ColorButton.h"
#include "mainwindow/PropertyDisplay.h"
#include "mainwindow/ShapePalette.h"
#include "platform/Pictures.h"
#include "platform/RichText.h"
#include "surface/InplaceEditors.h"
#include "surface/Rulers.h"
#include "tables/DesignFindReplace.h"
#include "tests/merge/MergeRecords.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct TShownCommands : ::testing::Test, TCommandWindow {
  ~TShownCommands() override {
    SetModalHook([](QDialog&) { return int(mrCancel); });
  }

  // The shown button of a command (by its own name or the command it runs), clicked.
  void Click(const char* Name) {
    const QString name = QString::fromLatin1(Name);
    QAction* action = Form->CommandNamed(name);
    for (auto* b : Form->findChildren<QToolButton*>()) {
      const bool named = b->objectName() == name || b->property("Command").toString() == name ||
                         (action && b->defaultAction() == action);
      if (!named || !b->isVisible()) continue;
      ASSERT_TRUE(b->isEnabled()) << Name << " is not offered";
      QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
      return;
    }
    for (QToolBar* bar : Form->findChildren<QToolBar*>())
      if (QWidget* w = action ? bar->widgetForAction(action) : nullptr; w && w->isVisible()) {
        ASSERT_TRUE(action->isEnabled()) << Name << " is not offered";
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
        return;
      }
    FAIL() << Name << " is not shown";
  }
  bool Offered(const char* Name) const {
    QAction* a = Form->CommandNamed(QString::fromLatin1(Name));
    if (a) return a->isEnabled();
    auto* w = Form->findChild<QWidget*>(QString::fromLatin1(Name));
    return w && w->isEnabled();
  }
  QPoint At(int X, int Y) const {
    const TPoint p = Surface->ClientToCanvas(TPoint(X, Y));
    return QPoint(p.X, p.Y);
  }
  void Drag(QPoint From, QPoint To) {
    QTest::mousePress(Surface, Qt::LeftButton, Qt::NoModifier, From);
    QMouseEvent move(QEvent::MouseMove, QPointF(To), Surface->mapToGlobal(QPointF(To)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Surface, &move);
    QTest::mouseRelease(Surface, Qt::LeftButton, Qt::NoModifier, To);
  }
  // The tool tab holding Button shown, as a click on its tab does.
  void ShowTabOf(const char* Button) {
    auto* tabs = Form->findChild<QTabWidget*>(QStringLiteral("pgSelect"));
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->findChild<QWidget*>(QString::fromLatin1(Button))) tabs->setCurrentIndex(i);
    QApplication::processEvents();
  }
  void Undo() {
    Form->ActListUpdate();
    ASSERT_TRUE(Form->Action(TCommand::ActEdit_Undo)->isEnabled());
    Form->Action(TCommand::ActEdit_Undo)->trigger();
  }
  void Redo() {
    Form->ActListUpdate();
    ASSERT_TRUE(Form->Action(TCommand::ActEdit_Redo)->isEnabled());
    Form->Action(TCommand::ActEdit_Redo)->trigger();
  }
  // Open shows a menu (a click on its button or a right click); its item Item is clicked. An item
  // not offered is not clicked: the menu is closed instead.
  void PickFromMenu(const std::function<void()>& Open, QAction* Item) {
    bool opened = false;
    auto pick = [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || opened) return;
      opened = true;
      const bool offered = menu->actions().contains(Item) && Item->isVisible() && Item->isEnabled();
      EXPECT_TRUE(offered) << Item->objectName().toStdString() << " is not offered";
      if (offered)
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Item).center());
      else
        menu->close();
    };
    QTimer::singleShot(0, pick);
    Open();
    QApplication::processEvents();
    pick();
    EXPECT_TRUE(opened) << "no menu opened";
  }
  void RightClick(QPoint At) {
    QContextMenuEvent right(QContextMenuEvent::Mouse, At, Surface->mapToGlobal(At));
    QApplication::sendEvent(Surface, &right);
  }
  QComboBox* PageBox() const { return Form->findChild<QComboBox*>(QStringLiteral("cbMovePage")); }
  // The page box chooses a sheet as a person does.
  void ShowSheet(int Index) {
    QComboBox* box = PageBox();
    box->setCurrentIndex(Index);
    emit box->activated(Index);
    ASSERT_EQ(Surface->Document().GetPageIndex(), Index);
  }
  int LinkedOn(int Sheet) const {
    TPqPage* p = Surface->Document().GetPages()->GetPage(Sheet);
    int n = 0;
    for (int i = 0; i < p->Count(); ++i)
      n += p->GetObj(i)->LinkDB ? 1 : 0;
    return n;
  }
};

} // namespace

// The justification button is hidden: shown, it only pressed itself.
TEST_F(TShownCommands, TheJustificationButtonIsNotShown) {
  auto* same = Form->findChild<QToolButton*>(QStringLiteral("btnSame"));
  ASSERT_NE(same, nullptr);
  EXPECT_FALSE(same->isVisible());
}

// Bold, the face, the size and the colour chosen with nothing selected are what the next text
// typed into a new box takes.
TEST_F(TShownCommands, FormatChosenBeforeTypingGoesToTheNextText) {
  Click("btnBold");
  Click("btnItalic");
  Form->FontColor->PickColor(TColor(0x0000FF));
  Click("btnLabel");
  Drag(At(100, 100), At(300, 160));
  TDiagramMemo* memo = Surface->InplaceMemoEditor();
  ASSERT_NE(memo, nullptr);
  ASSERT_TRUE(memo->isVisible());
  QTest::keyClicks(memo, QStringLiteral("Typed"));
  QTest::mouseClick(Surface, Qt::LeftButton, {}, At(600, 600));
  ASSERT_EQ(Page()->Count(), 1);
  const TFont& f = Page()->GetObj(0)->FirstTextCell()->GetFont();
  EXPECT_EQ(Page()->GetObj(0)->FirstTextCell()->GetText(), QStringLiteral("Typed"));
  EXPECT_TRUE(f.HasStyle(fsBold));
  EXPECT_TRUE(f.HasStyle(fsItalic));
  EXPECT_FALSE(f.HasStyle(fsUnderline));
  EXPECT_EQ(f.Color, TColor(0x0000FF));
}

// With no recent documents or data files, each open button's arrow still opens its list, which
// says that it is empty.
TEST_F(TShownCommands, AnEmptyRecentListOpensAndSaysSo) {
  for (const char* name : {"btnOpen", "btnOpenDB"}) {
    SCOPED_TRACE(name);
    QToolButton* button = nullptr;
    for (auto* b : Form->findChildren<QToolButton*>(QString::fromLatin1(name)))
      if (b->menu()) button = b;
    ASSERT_NE(button, nullptr);
    QStringList lines;
    bool anyEnabled = true;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      anyEnabled = false;
      for (QAction* a : menu->actions()) {
        lines << a->text();
        anyEnabled = anyEnabled || a->isEnabled();
      }
      menu->close();
    });
    button->showMenu();
    EXPECT_EQ(lines, QStringList{QStringLiteral("(없음)")});
    EXPECT_FALSE(anyEnabled);
  }
}

// Evening out cells: with one cell, or cells of one row's height, there is nothing to even out and
// the command is not offered; two cells of a row are made as wide as each other.
TEST_F(TShownCommands, EqualCellSizesAreOfferedOnlyWhereThereIsSomethingToEvenOut) {
  Surface->Document().Store->StopStore = true;
  TDrawGrid* g =
      TDrawGrid::CreateDrawGrid(Page(), std::vector<int>{100, 200, 260}, std::vector<int>{100, 140, 220});
  Surface->Document().Store->StopStore = false;
  struct {
    std::vector<std::pair<int, int>> Cells;
    bool Widths, Heights;
  } const cases[] = {
      {{{0, 0}}, false, false},
      {{{0, 0}, {0, 1}}, true, false},
      {{{0, 0}, {1, 0}}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Cells.size() * 10 + c.Heights);
    g->SetSelected(true);
    g->ClearSelection(nullptr);
    for (auto [r, col] : c.Cells)
      g->GetCell(r, col)->SetSelected(true);
    Surface->UpdatePopupMenu(4);
    EXPECT_EQ(Offered("ActGrid_AvgCol"), c.Widths);
    EXPECT_EQ(Offered("ActGrid_AvgRow"), c.Heights);
  }
  g->ClearSelection(nullptr);
  g->GetCell(0, 0)->SetSelected(true);
  g->GetCell(0, 1)->SetSelected(true);
  Surface->UpdatePopupMenu(4);
  Click("btnCellEWidth");
  EXPECT_EQ(g->GetCell(0, 0)->Width(), g->GetCell(0, 1)->Width());
}

// A new box whose setup dialog is cancelled goes, and with it every command that acted on it.
TEST_F(TShownCommands, ACancelledNewBoxLeavesNothingOffered) {
  for (const char* tool : {"btnBarcode", "btnSerial"}) {
    SCOPED_TRACE(tool);
    int dialogs = 0;
    SetModalHook(AnswerInside([&](QDialog& D) {
      ++dialogs;
      D.reject();
    }));
    Click(tool);
    Drag(At(100, 100), At(200, 150));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Page()->Count(), 0);
    for (const char* name :
         {"ActEdit_Cut", "ActEdit_Delete", "ActEdit_Apply", "btnFitLabel", "ActEdit_BringToFront", "btnLock"})
      EXPECT_FALSE(Offered(name)) << name;
  }
}

// A barcode text the symbology refuses keeps the dialog open with what was typed and says why;
// corrected, the box is made.
TEST_F(TShownCommands, ARefusedBarcodeKeepsItsDialogOpenWithTheText) {
  QString kept;
  size_t messages = 0;
  SetModalHook(AnswerInside([&](QDialog& D) {
    auto* b = dynamic_cast<TfrmBarcodeSetup*>(&D);
    if (!b) return D.reject();
    b->SheetCaption->setChecked(true);
    b->TypeCB->setCurrentIndex(bcCodeEAN13);
    b->BarCodeData->setText(QStringLiteral("ABC가나"));
    QTest::mouseClick(static_cast<QPushButton*>(b->btnOk), Qt::LeftButton);
    messages = Boxes.Calls.size();
    kept = b->BarCodeData->text();
    EXPECT_TRUE(D.isVisible()) << "the dialog stays open";
    b->BarCodeData->setText(QStringLiteral("880123456789"));
    QTest::mouseClick(static_cast<QPushButton*>(b->btnOk), Qt::LeftButton);
  }));
  Click("btnBarcode");
  Drag(At(100, 100), At(260, 160));
  EXPECT_EQ(messages, 1u) << "the refusal is told";
  EXPECT_EQ(kept, QStringLiteral("ABC가나"));
  ASSERT_EQ(Page()->Count(), 1);
  auto* box = dynamic_cast<TdCustomFrame*>(Page()->GetObj(0));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->Barcode->GetVisible());
  EXPECT_TRUE(box->Barcode->GetText().startsWith(QStringLiteral("880123456789")));
}

// The portrait button leaves a portrait sheet as it is, and the landscape button a landscape one.
TEST_F(TShownCommands, TheOrientationButtonsTurnOnlyASheetTurnedTheOtherWay) {
  const TIndexLabelSize& s = *Page()->GetLabelSize();
  ASSERT_LE(s.GetPageWidth(), s.GetPageHeight());
  ShowTabOf("btnPortrait");
  const struct {
    const char* Button;
    bool Portrait;
  } steps[] = {
      {"btnPortrait", true}, {"btnLandscape", false}, {"btnLandscape", false}, {"btnPortrait", true}};
  for (const auto& c : steps) {
    SCOPED_TRACE(c.Button);
    Click(c.Button);
    EXPECT_EQ(s.GetPageWidth() <= s.GetPageHeight(), c.Portrait);
    EXPECT_EQ(Form->Action(TCommand::ActPage_Portrait)->isChecked(), c.Portrait);
    EXPECT_EQ(Form->Action(TCommand::ActPage_Landscape)->isChecked(), !c.Portrait);
  }
}

// The box that Find selected is cut, copied, deleted and repeated as a clicked one is.
TEST_F(TShownCommands, TheBoxFindSelectedTakesTheEditCommands) {
  Frame(40, 40)->FirstTextCell()->SetText(QStringLiteral("사과"));
  Frame(240, 40)->FirstTextCell()->SetText(QStringLiteral("찾을말"));
  Surface->UpdatePopupMenu(0);
  Form->CommandNamed(QStringLiteral("ActEdit_Find"))->trigger();
  TfrmDrawReportDesignFindReplace* w = DesignFindReplaceWindow();
  ASSERT_NE(w, nullptr);
  w->cboFindText->setEditText(QStringLiteral("찾을말"));
  QTest::mouseClick(w->btnOk, Qt::LeftButton);
  ASSERT_EQ(Page()->SelectedCount(), 1);
  EXPECT_EQ(Page()->GetSelectedObject(0), Page()->GetObj(1));
  for (const char* name : {"ActEdit_Cut", "ActEdit_Copy", "ActEdit_Delete", "ActEdit_Apply"})
    EXPECT_TRUE(Offered(name)) << name;
  delete w;
  Click("btnDel");
  EXPECT_EQ(Page()->Count(), 1);
}

// The angle box shows the selected box's angle and turns it; undo turns it back.
TEST_F(TShownCommands, TheAngleBoxShowsAndTurnsTheSelectedBox) {
  TdCustomFrame* f = Frame(200, 200);
  Surface->Document().Store->StopStore = true;
  f->SetAngle(30);
  Surface->Document().Store->StopStore = false;
  QTest::mouseClick(Surface, Qt::LeftButton, {}, At(230, 230));
  ASSERT_TRUE(f->GetSelected());
  auto* angle = Form->findChild<QSpinBox*>(QStringLiteral("spnAngle"));
  ASSERT_NE(angle, nullptr);
  EXPECT_TRUE(angle->isVisible());
  EXPECT_TRUE(angle->isEnabled());
  EXPECT_EQ(angle->value(), 30);
  angle->setFocus();
  angle->selectAll();
  QTest::keyClicks(angle, QStringLiteral("45"));
  QTest::keyClick(angle, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(f->GetAngle(), 45);
  Click("BtnRightRotate");
  EXPECT_NE(angle->value(), 45) << "a turn by the button shows in the box";
  EXPECT_EQ(angle->value(), int(std::lround(f->GetAngle())) % 360);
  Undo();
  Undo();
  EXPECT_DOUBLE_EQ(f->GetAngle(), 30);
}

// The font dialog opens on the box's own style: OK without a change leaves a regular text regular.
TEST_F(TShownCommands, TheFontDialogKeepsARegularFaceRegular) {
  for (const char* face : {"NanumGothic", "굴림"}) {
    SCOPED_TRACE(face);
    TdCustomFrame* f = Frame(100, 100);
    TFont font = *f->Font;
    font.Name = QString::fromUtf8(face);
    font.Style = 0;
    Surface->Document().Store->StopStore = true;
    f->ChangeFont(font);
    Surface->Document().Store->StopStore = false;
    Select(f);
    bool bold = true;
    SetModalHook(AnswerInside([&](QDialog& D) {
      if (auto* fd = qobject_cast<QFontDialog*>(&D)) bold = fd->currentFont().bold();
      D.accept();
    }));
    Click("ActFormat_FontSet");
    EXPECT_FALSE(bold) << "the dialog opened on a bold style";
    EXPECT_FALSE(f->Font->HasStyle(fsBold));
    EXPECT_FALSE(f->FirstTextCell()->GetFont().HasStyle(fsBold));
  }
}

// A text position and its undo: both the horizontal and the vertical place come back, also for a
// rich text, whose text carries the horizontal one.
TEST_F(TShownCommands, UndoOfATextPositionRestoresBothPlaces) {
  for (const bool rich : {false, true}) {
    SCOPED_TRACE(rich ? "rich text" : "plain text");
    TdCustomFrame* f = Frame(100, 100 + 200 * rich);
    Surface->Document().Store->StopStore = true;
    if (rich) {
      QTextDocument doc;
      doc.setPlainText(QStringLiteral("왼쪽 글"));
      f->FirstTextCell()->SetText(DocumentToRtf(doc));
    }
    f->SetAlHorzPos(tpqLeftJustify);
    f->SetAlVertPos(tlTop);
    Surface->Document().Store->StopStore = false;
    const QString text = f->FirstTextCell()->GetText();
    QTest::mouseClick(Surface, Qt::LeftButton, {}, At(130, 130 + 200 * rich));
    ASSERT_TRUE(f->GetSelected());
    Form->Action(TCommand::ActFormat_AlignBR)->trigger();
    ASSERT_EQ(f->AlHorzPos, tpqRightJustify);
    ASSERT_EQ(f->AlVertPos, tlBottom);
    ASSERT_EQ(f->FirstTextCell()->GetText() != text, rich);
    Undo();
    EXPECT_EQ(f->AlHorzPos, tpqLeftJustify);
    EXPECT_EQ(f->AlVertPos, tlTop);
    EXPECT_EQ(f->FirstTextCell()->GetText(), text);
  }
}

// The rulers measure the document's own resolution: at 120 pixels an inch a centimetre of the
// ruler is a centimetre of the sheet.
TEST_F(TShownCommands, TheRulersMeasureTheDocumentsResolution) {
  for (const int dpi : {96, 120}) {
    SCOPED_TRACE(dpi);
    Surface->Document().ScreenDPI = dpi;
    Form->UpdateRulers();
    const double cm = dpi / 2.54 * Surface->Document().GetViewScale() / 100.0;
    for (QWidget* w : {static_cast<QWidget*>(Form->TopRuler), static_cast<QWidget*>(Form->LeftRuler)}) {
      int first = -1;
      for (const TRulerTick& t : static_cast<TRulerBase*>(w)->Ticks())
        if (t.Number == 1) first = t.Pos;
      EXPECT_NEAR(first, cm, 1.0) << w->metaObject()->className();
    }
  }
  Surface->Document().ScreenDPI = 96;
}

// The polygon of the shape palette shows a glyph, and the one remote command says what it does.
TEST_F(TShownCommands, ThePolygonHasAGlyphAndTheRemoteCommandItsOwnCaption) {
  EXPECT_EQ(Form->Action(TCommand::ActHelp_Helper)->text().remove(u'&'), QStringLiteral("원격 도우미 요청"));
  auto* shapes = Form->findChild<QToolButton*>(QStringLiteral("btnSelectShape"));
  ASSERT_NE(shapes, nullptr);
  QMouseEvent hover(QEvent::MouseMove, QPointF(5, 5), shapes->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(shapes, &hover);
  ASSERT_TRUE(Form->pnlShape->isVisible());
  Form->pnlShape->OpenShapeCategory(1);
  QToolButton* polygon = nullptr;
  for (QToolButton* b : Form->pnlShape->findChildren<QToolButton*>())
    if (b->toolTip() == QStringLiteral("다각형(Polygon)")) polygon = b;
  ASSERT_NE(polygon, nullptr);
  const QImage glyph = polygon->icon().pixmap(16, 16).toImage();
  int inked = 0;
  for (int y = 0; y < glyph.height(); ++y)
    for (int x = 0; x < glyph.width(); ++x)
      inked += qGray(glyph.pixel(x, y)) < 200;
  EXPECT_GT(inked, 8);
}

// While a box's text is typed, Paste is offered only with something on the clipboard; it pastes
// into the editor, which keeps the keyboard; a right click opens the window's box menu.
TEST_F(TShownCommands, PasteAndTheMenuWhileTypingStayWithTheEditor) {
  TdCustomFrame* f = Frame(100, 100);
  Select(f);
  QGuiApplication::clipboard()->clear();
  f->EditText();
  TDiagramMemo* memo = Surface->InplaceMemoEditor();
  ASSERT_TRUE(memo && memo->isVisible());
  QApplication::setActiveWindow(Form.get());
  memo->setFocus();
  QTest::keyClicks(memo, QStringLiteral("ab"));
  EXPECT_FALSE(Offered("ActEdit_Paste")) << "nothing to paste";
  QGuiApplication::clipboard()->setText(QStringLiteral("붙임"));
  ASSERT_TRUE(Offered("ActEdit_Paste"));
  Click("ActEdit_Paste");
  EXPECT_TRUE(memo->hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cd"));
  EXPECT_TRUE(memo->toPlainText().endsWith(QStringLiteral("ab붙임cd"))) << memo->toPlainText().toStdString();

  QMenu* shown = nullptr;
  QTimer::singleShot(0, [&] {
    shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (shown) shown->close();
  });
  QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(5, 5),
                          memo->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(memo->viewport(), &right);
  QApplication::processEvents();
  if (!shown) shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->objectName(), QStringLiteral("pmReport"));
  shown->close();
  // The clipboard is the session's: the tests after this one start from an empty one.
  QGuiApplication::clipboard()->clear();
}

// A layout picked over a text, a picture and a barcode box lays out their text, from the layout
// button's menu and from the box menu's vertical writing; one undo takes each back.
TEST_F(TShownCommands, TextLayoutOverMixedBoxesIsOneStep) {
  TdCustomFrame* text = Frame(40, 40);
  TdCustomFrame* picture = Frame(240, 40);
  TdCustomFrame* barcode = Frame(440, 40);
  QImage img(30, 20, QImage::Format_RGB32);
  img.fill(Qt::red);
  const QString path = Folder.Path(QStringLiteral("p.png"));
  ASSERT_TRUE(img.save(path));
  Surface->Document().Store->StopStore = true;
  picture->FirstTextCell()->SetText(QString());
  picture->GetPicture()->LoadFromFile(path);
  barcode->Barcode->SetText(QStringLiteral("12345"));
  barcode->Barcode->SetBarCodeType(bcCode128A);
  barcode->Barcode->SetVisible(true);
  Surface->Document().Store->StopStore = false;
  Drag(At(10, 10), At(700, 200));
  ASSERT_EQ(Page()->SelectedCount(), 3);
  const int height = text->Height;

  auto* method = Form->findChild<QToolButton*>(QStringLiteral("btnTextMethod"));
  ASSERT_NE(method, nullptr);
  ASSERT_TRUE(method->isVisible() && method->isEnabled());
  PickFromMenu([&] { QTest::mouseClick(method, Qt::LeftButton); }, Form->Action(TCommand::ActEdit_TopOut));
  EXPECT_EQ(text->Reserve, srEllipseTopOut);
  Undo();
  EXPECT_EQ(text->Reserve, srNone);
  EXPECT_EQ(text->Height, height);
  for (TdCustomFrame* f : {picture, barcode})
    EXPECT_EQ(f->Reserve, srNone) << "one undo takes the whole layout back";

  PickFromMenu([&] { RightClick(At(60, 60)); }, Form->Action(TCommand::ActEdit_LayText));
  EXPECT_TRUE(text->GetLayText());
  Undo();
  for (TdCustomFrame* f : {text, picture, barcode})
    EXPECT_FALSE(f->GetLayText());
}

// Linking data ends the redo list: a numbering run undone before the link is not replayed over the
// linked labels. The link is a step of its own, which one undo takes back.
TEST_F(TShownCommands, ALinkEndsTheRedoList) {
  Surface->Document().Store->StopStore = true;
  Page()->SetLabelSize(Stock3x7());
  Surface->Document().Store->StopStore = false;
  TdCustomFrame* moved = Frame(40, 40);
  Drag(At(60, 60), At(100, 90));
  const int left = moved->Left;
  ASSERT_NE(left, 40);

  SetModalHook(AnswerInside([](QDialog& D) {
    auto* serial = dynamic_cast<TfrmSerialSetup*>(&D);
    if (!serial) return D.reject();
    QTest::mouseClick(serial->Button3, Qt::LeftButton);
  }));
  double x = 0, y = 0;
  ASSERT_TRUE(LabelCellPosition(&Surface->Document(), 1, 1, 0, 0, x, y));
  Click("btnSerial");
  Drag(At(int(x) + 20, int(y) + 30), At(int(x) + 160, int(y) + 80));
  auto numbered = [this] {
    int n = 0;
    for (int p = 0; p < Surface->Document().GetPages()->Count(); ++p)
      for (TdCustomFrame* f : FramesOf(*Surface->Document().GetPages()->GetPage(p)))
        n += f->IsSerialNum ? 1 : 0;
    return n;
  };
  ASSERT_GT(numbered(), 0);
  Undo();
  ASSERT_EQ(numbered(), 0);

  ShowTabOf("btnOpenDB");
  SetModalHook(ChooseFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx"))));
  Boxes.Answers = {IDYES};
  Click("btnOpenDB");
  SetModalHook([](QDialog&) { return int(mrCancel); });
  const int sheets = Surface->Document().GetPages()->Count();
  ASSERT_GT(sheets, 2);
  ASSERT_GT(LinkedOn(0), 0);
  EXPECT_FALSE(Offered("ActEdit_Redo"));
  QApplication::setActiveWindow(Form.get());
  Surface->setFocus();
  QTest::keyClick(Surface, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(numbered(), 0);
  EXPECT_EQ(Surface->Document().GetPages()->Count(), sheets);

  // The link is a step of its own: one undo takes it back, from any sheet, and the move made
  // before it stays done.
  ShowSheet(2);
  ASSERT_GT(LinkedOn(2), 0);
  Undo();
  EXPECT_EQ(LinkedOn(0), 0) << "the link is taken back";
  int lefts = 0;
  for (TdCustomFrame* f : FramesOf(*Surface->Document().GetPages()->GetPage(0)))
    if (!f->LinkDB && !f->IsSerialNum) lefts += f->Left == left ? 1 : 0;
  EXPECT_EQ(lefts, 1) << "the box moved before the link stays where it was moved";
}

// What the window shows of the sheet and of the selection follows changes made without a click on
// the page: undo and redo on another sheet, an open document, alignment and sizing.
TEST_F(TShownCommands, ThePageBoxAndTheStatusBarFollowTheDocument) {
  Form->Action(TCommand::ActPage_Add)->trigger();
  ASSERT_EQ(Surface->Document().GetPages()->Count(), 2);
  ShowSheet(1);
  TdCustomFrame* f = Frame(100, 100);
  Drag(At(120, 120), At(160, 150));
  ShowSheet(0);
  Undo();
  EXPECT_EQ(Surface->Document().GetPageIndex(), 1);
  EXPECT_EQ(PageBox()->currentIndex(), 1);
  ShowSheet(0);
  Redo();
  EXPECT_EQ(Surface->Document().GetPageIndex(), 1);
  EXPECT_EQ(PageBox()->currentIndex(), 1);

  // Two boxes aligned and then sized as one: the status bar names the first of them where it
  // now stands.
  TdCustomFrame* g = AddTextBox(*Surface, 300, 200, 200, 90);
  QTest::mouseClick(Surface, Qt::LeftButton, {}, At(600, 600));
  Drag(At(50, 50), At(700, 400));
  ASSERT_EQ(Page()->SelectedCount(), 2);
  auto* first = dynamic_cast<TdCustomFrame*>(Page()->GetSelectedObject(0));
  auto* other = dynamic_cast<TdCustomFrame*>(Page()->GetSelectedObject(1));
  ASSERT_TRUE(first && other);
  auto shown = [&] {
    const TRect r = first->GetBoundsRect();
    return GeometryText(r.Left, r.Top, r.Width(), r.Height(), Surface->Document().DesignPixelsPerInch(),
                        false);
  };
  EXPECT_EQ(Form->GetStatusText(2), shown());
  // Kinds that move and size the first box: its left edge to the other's, then its width to the
  // other's.
  const QString line =
      first->Left < other->Left ? QStringLiteral("btnAlignKind12") : QStringLiteral("btnAlignKind10");
  const QString size =
      first->Width < other->Width ? QStringLiteral("btnAlignKind51") : QStringLiteral("btnAlignKind50");
  for (const QString& kind : {line, size}) {
    SCOPED_TRACE(kind.toStdString());
    if (!Form->findChild<QToolButton*>(kind) || !Form->findChild<QToolButton*>(kind)->isVisible())
      Click("btnAlign");
    auto* b = Form->findChild<QToolButton*>(kind);
    ASSERT_NE(b, nullptr);
    const TRect before = first->GetBoundsRect();
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_NE(first->GetBoundsRect(), before) << "the box did not change";
    EXPECT_EQ(Form->GetStatusText(2), shown());
  }
  EXPECT_EQ(f->Width, g->Width);

  // A table's place on the status bar after a zoom reads as a fresh look at the selection shows it.
  Surface->Document().Store->StopStore = true;
  TDrawGrid* t = TDrawGrid::CreateDrawGrid(Page(), 600, 100, 160, 80, 2, 2, tpqCenter, tlCenter);
  Surface->Document().Store->StopStore = false;
  Surface->UnselectAll();
  t->SetSelected(true);
  Surface->UpdatePopupMenu(4);
  ShowTabOf("btnZoomIn");
  Click("btnZoomIn");
  ASSERT_NE(Surface->Document().GetViewScale(), 100);
  const QString zoomed = Form->GetStatusText(2);
  Surface->UpdatePopupMenu(4);
  EXPECT_EQ(zoomed, Form->GetStatusText(2));

  // An opened document has nothing selected: the status bar names no box.
  const QString file = Folder.Path(QStringLiteral("two.tgw"));
  Surface->Document().SaveToFile(file);
  Select(f);
  ASSERT_FALSE(Form->GetStatusText(2).isEmpty());
  SetModalHook(ChooseFile(file));
  Boxes.Answers = {IDNO};
  ShowTabOf("btnOpen");
  Click("ActFile_Open");
  SetModalHook([](QDialog&) { return int(mrCancel); });
  EXPECT_EQ(Page()->SelectedCount(), 0);
  EXPECT_EQ(Form->GetStatusText(2), QString());
  EXPECT_EQ(PageBox()->currentIndex(), Surface->Document().GetPageIndex());
}
