// The formatting commands driven through the window: each changes the selected frame and the
// window's undo command gives back what was there.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "job/LabelJob.h"
#include "mainwindow/ColorButton.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Runs formatting commands in a live main window and reads the outcome from the frame, table cells
// or text they act on. Building the fixture switches undo on, opens the window, puts one named
// frame on the selected page and selects it. A test then issues commands with Click, ClickAction
// or a direct trigger, checks the changed properties, and calls Undo to step back through them in
// reverse order. Objects are set up while StopStore is raised, so the undo steps come from the
// commands alone. The quarter-turn arithmetic is checked without a window.
struct TFormatWindow {
  TTempProgramFolder Folder;
  TMainForm* Form = nullptr;
  TPqReportPmm* Surface = nullptr;
  TdCustomFrame* Frame = nullptr;

  TFormatWindow() {
    // Written before the form is constructed, so the setting is in place whenever the form reads
    // it. Folder is a member and therefore already exists when this body runs.
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    Form = new TMainForm;
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    TPqPage* page = Surface->Document().GetSelectedPage();
    // Keeps the insertion and placement of the frame out of the undo store. Otherwise a test that
    // counts its undos could step back into this set-up.
    Surface->Document().Store->StopStore = true;
    Frame = new TdCustomFrame(page);
    page->AddObject(Frame);
    Frame->SetDiagram(page);
    Frame->SetName(QStringLiteral("Frame1"));
    Frame->SetBounds(100, 100, 120, 60);
    Surface->Document().Store->StopStore = false;
    Frame->SetSelected(true);
    // The commands follow the selection as after a click on the box.
    Surface->UpdatePopupMenu(1);
  }
  // The form goes in the destructor body, and Folder is destroyed only afterwards, so the window
  // has its program folder to the end.
  ~TFormatWindow() { delete Form; }
  // Finds the button by object name and sends a real mouse click. A failed assertion leaves only
  // this helper, so the calling test carries on with its next line.
  void Click(const char* Name) {
    auto* b = Form->findChild<QToolButton*>(QString::fromLatin1(Name));
    ASSERT_NE(b, nullptr) << Name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void ClickAction(const char* Name) {
    QAction* a = Form->CommandNamed(QString::fromLatin1(Name));
    ASSERT_NE(a, nullptr);
    // An action that has no widget on this toolbar gives null here and is triggered directly, so
    // callers need not know which commands have a button.
    QWidget* w = Form->tbSetupTool->widgetForAction(a);
    if (w)
      QTest::mouseClick(w, Qt::LeftButton);
    else
      a->trigger();
  }
  void Undo() {
    // The enabled state is refreshed first because the assertion below relies on it. A command
    // that stored nothing on an empty store is then caught as a disabled undo.
    Form->ActListUpdate();
    ASSERT_TRUE(Form->Action(TCommand::ActEdit_Undo)->isEnabled());
    Form->Action(TCommand::ActEdit_Undo)->trigger();
  }
};

// Two selected things at different places, A top left and B bottom right: a horizontal command
// leaves each its own vertical place and a vertical one its horizontal, and one undo gives both back.
template <class T> void ExpectEachKeepsItsOwnPlaceOffTheCommandsAxis(TFormatWindow& W, T& A, T& B) {
  // HA and VA are the places expected for A, HB and VB those for B. With ActFormat_AlignL the
  // start is left/top and right/bottom, so A stays left/top while B becomes left/bottom: the
  // horizontal place changes and the vertical one is kept.
  const struct {
    const char* Command;
    TPqAlignment HA, HB;
    TTextLayout VA, VB;
  } cases[] = {
      {"ActFormat_AlignL", tpqLeftJustify, tpqLeftJustify, tlTop, tlBottom},
      {"ActFormat_AlignC", tpqCenter, tpqCenter, tlTop, tlBottom},
      {"ActFormat_AlignT", tpqLeftJustify, tpqRightJustify, tlTop, tlTop},
      {"ActFormat_AlignM", tpqLeftJustify, tpqRightJustify, tlCenter, tlCenter},
      {"ActFormat_AlignBR", tpqRightJustify, tpqRightJustify, tlBottom, tlBottom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Command);
    // The start places are set again for each command without being recorded, so the single undo
    // below has to come back to exactly these values.
    W.Surface->Document().Store->StopStore = true;
    A.SetAlHorzPos(tpqLeftJustify);
    A.SetAlVertPos(tlTop);
    B.SetAlHorzPos(tpqRightJustify);
    B.SetAlVertPos(tlBottom);
    W.Surface->Document().Store->StopStore = false;
    W.ClickAction(c.Command);
    EXPECT_EQ(int(A.AlHorzPos), int(c.HA));
    EXPECT_EQ(int(A.AlVertPos), int(c.VA));
    EXPECT_EQ(int(B.AlHorzPos), int(c.HB));
    EXPECT_EQ(int(B.AlVertPos), int(c.VB));
    // One undo must restore both objects. If the command stored a step for each of them, one would
    // still show the new place.
    W.Undo();
    EXPECT_EQ(int(A.AlHorzPos), int(tpqLeftJustify));
    EXPECT_EQ(int(A.AlVertPos), int(tlTop));
    EXPECT_EQ(int(B.AlHorzPos), int(tpqRightJustify));
    EXPECT_EQ(int(B.AlVertPos), int(tlBottom));
  }
}

} // namespace

TEST(MainFormFormat, TextAlignmentButtonsPlaceTheTextAndUndoPutsItBack) {
  TFormatWindow w;
  w.ClickAction("ActFormat_AlignR");
  EXPECT_EQ(w.Frame->AlHorzPos, tpqRightJustify);
  w.ClickAction("ActFormat_AlignB");
  EXPECT_EQ(w.Frame->AlVertPos, tlBottom);
  EXPECT_EQ(w.Frame->AlHorzPos, tpqRightJustify); // the vertical command keeps the horizontal place
  w.ClickAction("ActFormat_AlignC");
  EXPECT_EQ(w.Frame->AlHorzPos, tpqCenter);
  // This command sets both axes in one step, so the undo after it has to give back centre and
  // bottom together.
  w.Form->Action(TCommand::ActFormat_AlignTL)->trigger();
  EXPECT_EQ(w.Frame->AlHorzPos, tpqLeftJustify);
  EXPECT_EQ(w.Frame->AlVertPos, tlTop);
  w.Undo();
  EXPECT_EQ(w.Frame->AlHorzPos, tpqCenter);
  EXPECT_EQ(w.Frame->AlVertPos, tlBottom);
  // Takes back the centring, which returns the frame to the right alignment set by the first
  // command.
  w.Undo();
  EXPECT_EQ(w.Frame->AlHorzPos, tpqRightJustify);
}

TEST(MainFormFormat, TableCellsKeepTheirOwnPlaceOnTheAxisTheCommandLeaves) {
  TFormatWindow w;
  // Only the table and its cells should take the commands, so the frame selected by the fixture is
  // released first.
  w.Frame->SetSelected(false);
  w.Surface->Document().Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(w.Surface->Document().GetSelectedPage(),
                                           std::vector<int>{300, 400, 500}, std::vector<int>{300, 360, 420});
  w.Surface->Document().Store->StopStore = false;
  g->SetSelected(true);
  TDrawGridCell* a = g->GetCell(0, 0);
  // Cells (0, 0) and (1, 1) share neither row nor column, so a place spreading along either one
  // would not go unnoticed.
  TDrawGridCell* b = g->GetCell(1, 1);
  a->SetSelected(true);
  b->SetSelected(true);
  // The selection was changed in code after the fixture made its own call, so the commands have to
  // be told again what is selected.
  w.Surface->UpdatePopupMenu(4);

  ExpectEachKeepsItsOwnPlaceOffTheCommandsAxis(w, *a, *b);
}

TEST(MainFormFormat, BoxesKeepTheirOwnPlaceOnTheAxisTheCommandLeaves) {
  TFormatWindow w;
  TPqPage* page = w.Surface->Document().GetSelectedPage();
  w.Surface->Document().Store->StopStore = true;
  auto* other = new TdCustomFrame(page);
  page->AddObject(other);
  other->SetDiagram(page);
  other->SetName(QStringLiteral("Frame2"));
  // The first box runs from 100 to 220 across, so this one starting at 300 does not overlap it.
  other->SetBounds(300, 100, 120, 60);
  w.Surface->Document().Store->StopStore = false;
  // The first frame is still selected from the fixture, so the commands now act on two boxes.
  other->SetSelected(true);
  w.Surface->UpdatePopupMenu(1);
  ExpectEachKeepsItsOwnPlaceOffTheCommandsAxis(w, *w.Frame, *other);
}

TEST(MainFormFormat, StyleButtonsSetTheFontAndAreRememberedAndUndone) {
  TFormatWindow w;
  w.Click("btnBold");
  EXPECT_TRUE(w.Frame->Font->HasStyle(fsBold));
  w.Click("btnUnderline");
  EXPECT_TRUE(w.Frame->Font->HasStyle(fsBold));
  EXPECT_TRUE(w.Frame->Font->HasStyle(fsUnderline));
  EXPECT_FALSE(w.Frame->Font->HasStyle(fsItalic));
  // The settings hold the state after both clicks, as digits: bold is on and gives 1, italic was
  // not touched and gives 0.
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Bold")),
            QStringLiteral("1"));
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Italic")),
            QStringLiteral("0"));
  // Each click is a step of its own, so the first undo removes the underline and leaves bold
  // standing.
  w.Undo();
  EXPECT_FALSE(w.Frame->Font->HasStyle(fsUnderline));
  EXPECT_TRUE(w.Frame->Font->HasStyle(fsBold));
  w.Undo();
  EXPECT_FALSE(w.Frame->Font->HasStyle(fsBold));
}

TEST(MainFormFormat, RichTextTakesTheAlignmentInsideItsSource) {
  TFormatWindow w;
  w.Frame->TextCells->Add();
  w.Frame->TextCells->Items(0)->SetText(
      QStringLiteral("{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0 Hello\\par}"));
  w.ClickAction("ActFormat_AlignR");
  // In RTF \qr right-aligns a paragraph. The alignment has to land in the source itself, and the
  // text must survive the rewriting.
  EXPECT_TRUE(w.Frame->TextCells->Items(0)->GetText().contains(QLatin1String("\\qr")))
      << w.Frame->TextCells->Items(0)->GetText().toStdString();
  EXPECT_TRUE(w.Frame->TextCells->Items(0)->GetText().contains(QLatin1String("Hello")));
}

TEST(MainFormFormat, ColourButtonsFollowTheShapeTextSwitch) {
  TFormatWindow w;
  // The low byte is red and the high byte blue, the reverse of the usual RRGGBB notation.
  const TColor red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00;
  // The colour is loaded into the button first and the click applies it. PickColor further down
  // applies its colour without a click.
  w.Form->FontColor->SetColor(red);
  w.Click("FontColor");
  EXPECT_EQ(w.Frame->Font->Color, red);
  w.Form->LineColorBtn->SetColor(blue);
  w.Click("LineColorBtn");
  EXPECT_EQ(w.Frame->Frame->GetColor(), blue);
  // Colouring the line also has to leave it visible, just as a fill colour has to end transparency
  // below.
  EXPECT_TRUE(w.Frame->Frame->GetVisible());
  w.Form->btnSColor->PickColor(green);
  EXPECT_EQ(w.Frame->GetColor(), green);
  EXPECT_FALSE(w.Frame->GetTransparent());
  w.Form->btnEColor->PickColor(red);
  EXPECT_EQ(w.Frame->Rare().SelColor, red); // a plain frame changes only its selection colour
  EXPECT_EQ(w.Frame->GetColor(), green);

  // Text mode: face colour 1 goes to the 3D start colour of the text, not the fill.
  w.Click("btnShapeText");
  EXPECT_TRUE(w.Form->TextMode());
  w.Form->btnSColor->PickColor(blue);
  EXPECT_EQ(w.Frame->TextCells->GetTBColor(), blue);
  EXPECT_EQ(w.Frame->GetColor(), green);
  w.Click("btnShapeText");
  EXPECT_FALSE(w.Form->TextMode());

  // Five colours were applied, so five undos follow in reverse order. The two clicks on
  // btnShapeText switch the mode without taking a step.
  w.Undo(); // text-mode face colour
  w.Undo(); // face colour 2
  EXPECT_NE(w.Frame->Rare().SelColor, red);
  w.Undo();
  EXPECT_NE(w.Frame->GetColor(), green);
  w.Undo();
  EXPECT_NE(w.Frame->Frame->GetColor(), blue);
  w.Undo();
  EXPECT_NE(w.Frame->Font->Color, red);
}

TEST(MainFormFormat, QuarterTurnsSnapToTheNextQuarter) {
  // An angle between quarters goes to the next quarter in the turning direction, so 45 gives 90 to
  // the right and 0 to the left. An angle already on a quarter moves a full 90 and wraps: 270
  // right gives 0, and 0 left gives 270.
  const struct {
    double From;
    bool Right;
    double To;
  } cases[] = {{0, true, 90},  {90, true, 180}, {270, true, 0},    {45, true, 90},
               {45, false, 0}, {0, false, 270}, {300, false, 270}, {180, false, 90}};
  for (const auto& c : cases)
    EXPECT_EQ(TLabelJob::QuarterTurn(c.From, c.Right), c.To) << c.From << (c.Right ? " right" : " left");
}

TEST(MainFormFormat, RotationTransparencyAndLockThroughTheirButtons) {
  TFormatWindow w;
  w.Click("BtnRightRotate");
  EXPECT_EQ(w.Frame->GetAngle(), 90);
  w.Click("BtnRightRotate");
  EXPECT_EQ(w.Frame->GetAngle(), 180);
  w.Click("BtnLeftRotate");
  EXPECT_EQ(w.Frame->GetAngle(), 90);
  // The angles ran 90, 180, 90. Undo goes back to 180, so it removes the last turn only.
  w.Undo();
  EXPECT_EQ(w.Frame->GetAngle(), 180);

  w.Click("btnTrans");
  EXPECT_TRUE(w.Frame->GetTransparent());
  w.Undo();
  EXPECT_FALSE(w.Frame->GetTransparent());

  w.Click("btnLock");
  EXPECT_TRUE(w.Frame->HasRestriction(crNoMove));
  // The same button locks and unlocks, so a second click has to lift the restriction again.
  w.Click("btnLock");
  EXPECT_FALSE(w.Frame->HasRestriction(crNoMove));
}
