/*
 * Draws the text cells of a box object onto a 400 x 300 image and judges the outcome by its
 * pixels, mostly by comparing the bounds of the dark ink with positions worked out from Qt's font
 * metrics. DrawFixture supplies report, page, image and box; TFakeDataWindow supplies the sheet
 * cells that linked boxes show. Drawing must leave the object as it was, and StoreLinkedText is
 * the separate step that puts a shown value into the text. Application.Tag, the character layout
 * handler and the drawing editor outlive a single test, so tests that change the first two put
 * them back.
 */
#include "DocumentFixtures.h"
#include "PsdWriter.h"
#include "StateContexts.h"
#include "TestSupport.h"
#include "tests/merge/HeapPeakWatch.h"

#include "base/PqIni.h"
#include "document/DataWindowLink.h"
#include "document/Store.h"
#include "document/objects/NamedPictures.h"
#include "document/objects/TextCellDrawing.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A box object whose text cell covers its rectangle.
class TBoxObject : public TTestObject {
  TW_DCONTROL_CLASS(TBoxObject)
public:
  using TTestObject::TTestObject;
  // Serves as the object's rectangle; the text cell has bounds of its own, so a test that changes
  // Box must set those too.
  TRect Box;
  TColor Colour = clWhite;
  bool Frame = true;
  TRect ControlRect() override { return Box; }
  TColor GetColor() const override { return Colour; }
  void SetColor(TColor Value) override { Colour = Value; }
  bool IsFrameKind() const override { return Frame; }
};

// Stands in for the data sheet and answers from a map of cells. It registers itself with the
// report when made and takes itself off when destroyed, so it must be declared after the fixture
// whose report it uses: locals go in reverse order, and the report is then still there.
class TFakeDataWindow : public TPlainDataWindow {
public:
  // Shows its cells to Report's objects while it lives.
  explicit TFakeDataWindow(TDocumentServices& Report) : FReport(Report) { Report.SetDataWindow(this); }
  ~TFakeDataWindow() override { FReport.SetDataWindow(nullptr); }
  bool Sheet = true;
  // Keyed by row, then column, both counted from zero: {4, 27} is the cell shown to users as
  // column AB, row 5.
  std::map<std::pair<int, int>, TMergeCell> Cells;
  mutable int Asked = 0;
  bool HasActiveSheet() const override { return Sheet; }
  bool GetCell(int Row, int Column, TMergeCell& Cell) const override {
    ++Asked;
    auto it = Cells.find({Row, Column});
    // An absent cell leaves the caller's Cell untouched, so only the result tells whether there is
    // a value.
    if (it == Cells.end()) return false;
    Cell = it->second;
    return true;
  }

private:
  TDocumentServices& FReport;
};

// Holds all that one drawing needs. The order of the members matters: Page is taken from Report
// and so must follow it, and Report is destroyed before Main, to which it is linked, and before
// Folder.
struct DrawFixture {
  TTempProgramFolder Folder;
  TFakeMainForm Main;
  TTestReport Report;
  TPqPage* Page = Report.GetPages()->Add();
  QImage Image{400, 300, QImage::Format_RGB32};
  TBoxObject* Obj = nullptr;
  // What the page is drawn for.
  TPqReportState State = prsNone;

  DrawFixture() {
    Report.SetFormLink(&Main);
    Report.SetPageIndex(0);
    Report.SetPageIndexField(0);
    Obj = Place(QStringLiteral("Text1"), TRect(100, 100, 300, 200));
    // 30 points at 96 per inch are 30 * 96 / 72 = 40 pixels, the size ExpectedInk measures with;
    // changing one means changing the other.
    Obj->Font.Change([](TFont& Font) {
      Font.Name = QStringLiteral("Arial");
      Font.SetSize(30);
      Font.Color = clBlack;
    });
    Obj->FontChanged();
    Image.fill(Qt::white);
  }
  // Makes a box whose cell covers it exactly, so alignment can be reckoned from Box. The object
  // belongs to the page's diagram but is not put on the page with AddObject; Draw paints it
  // directly.
  TBoxObject* Place(const QString& Name, const TRect& Box) {
    auto* obj = new TBoxObject(Page);
    obj->SetDiagram(Page);
    obj->Name = Name;
    obj->Box = Box;
    obj->FirstTextCell()->SetBoundsRect(Box);
    return obj;
  }
  // Paints onto whatever the image already holds, so a test that compares two paints must fill the
  // image with white in between. Without an argument the fixture's own box is drawn.
  void Draw(TPqControl* Object = nullptr) {
    TCanvas canvas(&Image);
    (Object ? Object : Obj)->DrawTextCells(canvas, StateContext(Report, State));
    // Ends the painting on the image before a test reads its pixels.
    canvas.ReleaseHandle();
  }
  static void Environ(const char* Key, bool On) {
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QString::fromLatin1(Key),
                  On ? QStringLiteral("True") : QStringLiteral("False"));
  }
};

// Bounding box of the pixels darker than mid grey.
TRect InkBox(const QImage& Img, const TRect& Within = TRect(0, 0, 100000, 100000)) {
  // The start values lie beyond every pixel, so the first dark one sets all four sides; r still at
  // -1 means that none was found. Right and bottom are exclusive: a single dark pixel at (5, 7)
  // gives (5, 7, 6, 8). Pure red has a grey value of 87 and the green of the test pictures 100, so
  // both count as ink.
  int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
  for (int y = std::max(0, Within.Top); y < std::min(Img.height(), Within.Bottom); ++y)
    for (int x = std::max(0, Within.Left); x < std::min(Img.width(), Within.Right); ++x)
      if (qGray(Img.pixel(x, y)) < 128) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
      }
  return r < 0 ? TRect() : TRect(l, t, r + 1, b + 1);
}

// Compares the colour exactly and leaves out the top byte, which carries no colour in an RGB32
// image. Blended edge pixels don't match, so a hit needs at least one fully covered pixel.
bool HasColour(const QImage& Img, QRgb Colour) {
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x)
      if ((Img.pixel(x, y) & 0xFFFFFF) == (Colour & 0xFFFFFF)) return true;
  return false;
}

// Where the ink of Text in the object's font must land inside D: 30 points at 96 per inch are
// 40 pixels; the line starts at the box edge the alignment names.
QRectF ExpectedInk(const QString& Text, const TRect& D, Qt::Alignment H, TTextLayout V) {
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(40);
  f.setKerning(false);
  const QFontMetricsF m(f);
  const QRectF ink = m.tightBoundingRect(Text);
  const double advance = m.horizontalAdvance(Text);
  // The line height leaves out the leading, so text at the bottom ends with its descent on the box
  // edge.
  const double lineHeight = m.ascent() + m.descent();
  double x = D.Left;
  if (H == Qt::AlignRight)
    x = D.Right - advance;
  else if (H == Qt::AlignHCenter)
    x = D.Left + (D.Width() - advance) / 2;
  double y = D.Top;
  if (V == tlBottom)
    y = D.Bottom - lineHeight;
  else if (V == tlCenter)
    y = D.Top + (D.Height() - lineHeight) / 2;
  // Qt gives the tight rectangle relative to the baseline, with negative tops for ink above it.
  // Adding the ascent to the top of the line moves it to where the baseline lies.
  return ink.translated(x, y + m.ascent());
}

} // namespace

TEST(TextCellDrawing, SmallRoutines) {
  // Angles start at 0 for (0, -1) and grow through (-1, 0) at 90 to (1, 0) at 270. The zero vector
  // has no direction and answers -1, which no real angle can be.
  const struct {
    double A, B, Want;
  } angles[] = {{0, 0, -1},   {-1, 0, 90},  {1, 0, 270}, {0, -1, 0},
                {-1, -1, 45}, {-1, 1, 135}, {1, 1, 225}, {1, -1, 315}};
  for (const auto& t : angles)
    EXPECT_NEAR(VectorAngle(t.A, t.B), t.Want, 1e-9) << t.A << "," << t.B;
  // The rotation centre of a w x h picture: the direction of its top-left corner seen from the centre.
  EXPECT_NEAR(VectorAngle(50, 100), 180 + std::atan(0.5) * 180 / M_PI, 1e-9);

  // The letters have no zero digit, so each length starts again at A: 26 + 26 * 26 = 702 names
  // have one or two letters, which makes index 701 ZZ and index 702 AAA.
  const std::pair<int, const char*> columns[] = {{0, "A"},   {25, "Z"},   {26, "AA"},  {51, "AZ"},
                                                 {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
  for (const auto& [index, want] : columns)
    EXPECT_EQ(ColumnLetters(index), QString::fromLatin1(want)) << index;

  // The ending decides, whatever its case, and the dot is part of it: .png alone counts while png
  // does not. Rich text that mentions a picture ends in a brace and stays text.
  const std::pair<const char*, bool> pictures[] = {{"c:\\a\\logo.png", true},
                                                   {"logo.PNG", true},
                                                   {"photo.jpeg", true},
                                                   {"x.bmp", true},
                                                   {"x.tga", true},
                                                   {"notes.txt", false},
                                                   {"png", false},
                                                   {".png", true},
                                                   {"x.jpe", false},
                                                   {"{\\rtf1\\ansi a.png}", false}};
  for (const auto& [text, want] : pictures)
    EXPECT_EQ(IsPictureFileText(QString::fromLatin1(text)), want) << text;

  TFont f;
  // Cell angles turn clockwise in degrees, orientations the other way in tenths of a degree: 90
  // gives (360 - 90) * 10 = 2700 and -30 gives 300. Whole turns drop out, so 720 gives 0.
  EXPECT_EQ(CreateAngleFont(f, 90, 100).Orientation, 2700);
  EXPECT_EQ(CreateAngleFont(f, -30, 100).Orientation, 300);
  EXPECT_EQ(CreateAngleFont(f, 720, 100).Orientation, 0);
}

TEST(TextCellDrawing, AngleFontsTakeTheCharacterScale) {
  TFont f;
  f.PixelsPerInch = 300;
  // At 300 per inch, 12 points are 12 * 300 / 72 = 50 units, hence the -50 in all rows but the
  // first; a scale of 100 keeps the height of -49 as it came.
  f.Height = -49; // 11.76 points: a scaled font takes the height of the whole point size, 12
  struct {
    int Scale;
    int Stretch;
    int Height;
  } const cases[] = {{100, 100, -49}, {70, 70, -50}, {150, 150, -50}, {0, 100, -50}, {-50, -50, -50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Scale);
    const TFont a = CreateAngleFont(f, 30, c.Scale);
    // A scale of 0 becomes 100, while a negative one stays in the font as it is; CharScaleFactor
    // below is what takes its size.
    EXPECT_EQ(a.Stretch, c.Stretch);
    EXPECT_EQ(a.Height, c.Height);
    EXPECT_EQ(a.Orientation, 3300);
  }
  // A damaged scale draws at its size, neither mirrored nor folded away.
  EXPECT_DOUBLE_EQ(CharScaleFactor(-50), 0.5);
  EXPECT_DOUBLE_EQ(CharScaleFactor(0), 1.0);
  // 30000 percent would be a factor of 300; the factor stops at 40.
  EXPECT_DOUBLE_EQ(CharScaleFactor(30000), 40.0);
}

TEST(TextCellDrawing, NextCellWrapsRound) {
  TTestObject obj(nullptr);
  // With no cells there is nothing to wrap to, so the answer is null.
  EXPECT_EQ(obj.GetNextTextCell(nullptr, true), nullptr);
  TTextCell* a = obj.TextCells->Add();
  TTextCell* b = obj.TextCells->Add();
  TTextCell* c = obj.TextCells->Add();
  // Without a current cell the first one is returned, even when going backwards.
  EXPECT_EQ(obj.GetNextTextCell(nullptr, false), a);
  EXPECT_EQ(obj.GetNextTextCell(a, true), b);
  EXPECT_EQ(obj.GetNextTextCell(c, true), a);
  EXPECT_EQ(obj.GetNextTextCell(a, false), c);
}

TEST(TextCellDrawing, PlainTextLandsWhereAlignmentPutsIt) {
  // Each row pairs the alignment set on the object with the Qt one that ExpectedInk understands.
  // The last row shows that tpqSame on the object draws like left alignment.
  const struct {
    TPqAlignment H;
    Qt::Alignment QH;
    TTextLayout V;
  } cases[] = {{tpqLeftJustify, Qt::AlignLeft, tlTop},
               {tpqRightJustify, Qt::AlignRight, tlBottom},
               {tpqCenter, Qt::AlignHCenter, tlCenter},
               {tpqSame, Qt::AlignLeft, tlBottom}};
  for (const auto& c : cases) {
    // Horizontal alignment in the tens and vertical in the units, so a failure names its row.
    SCOPED_TRACE(int(c.H) * 10 + int(c.V));
    DrawFixture f;
    f.Obj->FirstTextCell()->SetText(QStringLiteral("HIH"));
    f.Obj->AlHorzPos = c.H;
    f.Obj->AlVertPos = c.V;
    f.Draw();
    const TRect ink = InkBox(f.Image);
    const QRectF want = ExpectedInk(QStringLiteral("HIH"), TRect(100, 100, 300, 200), c.QH, c.V);
    // The metrics are fractions and InkBox finds whole pixels above a darkness limit, so each side
    // gets one pixel of room.
    EXPECT_NEAR(ink.Left, want.left(), 1);
    EXPECT_NEAR(ink.Right, want.right(), 1);
    EXPECT_NEAR(ink.Top, want.top(), 1);
    EXPECT_NEAR(ink.Bottom, want.bottom(), 1);
  }
}

// A laid-out text is kept between paints: whatever changes the look of the text between two
// paints shows in the second.
TEST(TextCellDrawing, KeptTextsFollowTheirTextFontAndAlignment) {
  // Every change is made to a fresh fixture after its first paint, so a difference can come only
  // from that one change and not from those before it.
  const struct {
    const char* What;
    std::function<void(TBoxObject&)> Change;
  } cases[] = {
      {"text", [](TBoxObject& O) { O.FirstTextCell()->SetText(QStringLiteral("HIHIH")); }},
      {"font size", [](TBoxObject& O) { O.Font.Change([](TFont& F) { F.SetSize(20); }); }},
      {"font face",
       [](TBoxObject& O) { O.Font.Change([](TFont& F) { F.Name = QStringLiteral("Times New Roman"); }); }},
      {"bold", [](TBoxObject& O) { O.Font.Change([](TFont& F) { F.Style = fsBold; }); }},
      {"colour", [](TBoxObject& O) { O.Font.Change([](TFont& F) { F.Color = clRed; }); }},
      {"alignment", [](TBoxObject& O) { O.AlHorzPos = tpqRightJustify; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    DrawFixture f;
    f.Obj->FirstTextCell()->SetText(QStringLiteral("HIH"));
    f.Draw();
    const QImage first = f.Image.copy();
    c.Change(*f.Obj);
    f.Obj->FontChanged();
    // Clears the first paint, so that the second image holds nothing but the second one.
    f.Image.fill(Qt::white);
    f.Draw();
    EXPECT_NE(f.Image, first);
  }
}

TEST(TextCellDrawing, ZoomScalesAndTheCellAngleTurnsAboutTheObjectCentre) {
  DrawFixture f;
  f.Obj->FirstTextCell()->SetText(QStringLiteral("HIH"));
  f.Obj->AlHorzPos = tpqLeftJustify;
  f.Obj->AlVertPos = tlTop;
  // Half scale works from the page's origin: the box edge at 100 moves to 50, and the ink's
  // distance from that edge is halved along with its width.
  f.Report.SetViewScale(50);
  f.Draw();
  const TRect half = InkBox(f.Image);
  const QRectF full = ExpectedInk(QStringLiteral("HIH"), TRect(100, 100, 300, 200), Qt::AlignLeft, tlTop);
  EXPECT_NEAR(half.Left, 50 + (full.left() - 100) / 2, 1);
  EXPECT_NEAR(half.Top, 50 + (full.top() - 100) / 2, 1);
  EXPECT_NEAR(half.Width(), full.width() / 2, 1.5);

  // A quarter turn clockwise about (200, 150): the top-left start goes to the top-right.
  DrawFixture g;
  g.Obj->FirstTextCell()->SetText(QStringLiteral("HIH"));
  g.Obj->AlHorzPos = tpqLeftJustify;
  g.Obj->AlVertPos = tlTop;
  g.Obj->FirstTextCell()->SetAngle(90);
  g.Draw();
  // The quarter turn swaps the roles of the sides: the bottom of the level text becomes the left
  // edge and its left end becomes the top. That is why Left is checked against full.bottom() and
  // Top against full.left().
  const TRect turned = InkBox(g.Image);
  // (x, y) -> (cx - (y - cy), cy + (x - cx))
  EXPECT_NEAR(turned.Left, 200 - (full.bottom() - 150), 1.5);
  EXPECT_NEAR(turned.Right, 200 - (full.top() - 150), 1.5);
  EXPECT_NEAR(turned.Top, 150 + (full.left() - 200), 1.5);
  EXPECT_NEAR(turned.Bottom, 150 + (full.right() - 200), 1.5);

  // Upright glyphs: the rectangle moves with the turn, the text does not turn.
  DrawFixture u;
  u.Obj->FirstTextCell()->SetText(QStringLiteral("HIH"));
  u.Obj->AlHorzPos = tpqLeftJustify;
  u.Obj->AlVertPos = tlTop;
  u.Obj->FirstTextCell()->SetAngle(90);
  u.Obj->FirstTextCell()->SetRotateFont(false);
  u.Draw();
  const TRect upright = InkBox(u.Image);
  // Turned glyphs would show the ink's height here, so a width equal to that of level text proves
  // that they stayed upright.
  EXPECT_NEAR(upright.Width(), full.width(), 1);
  // The 200 x 100 box centred on the object's centre stays where it was (its centre is the pivot).
  EXPECT_NEAR(upright.Left, full.left(), 1);
}

TEST(TextCellDrawing, ClipKeepsTheTextInsideTheCell) {
  // Runs once level and once turned, since a turned clip is no longer a plain rectangle along the
  // pixel rows.
  for (double angle : {0.0, 30.0}) {
    DrawFixture f;
    f.Obj->Box = TRect(150, 120, 250, 160);
    f.Obj->FirstTextCell()->SetBoundsRect(f.Obj->Box);
    // At 40 pixels the three words are far larger than the 100 x 40 box, so ink would show outside
    // it if the clip did nothing.
    f.Obj->FirstTextCell()->SetText(QStringLiteral("WWWWWWWW WWWWWWWW WWWWWWWW"));
    f.Obj->FirstTextCell()->SetAngle(angle);
    f.Obj->FirstTextCell()->SetClip(true);
    f.Draw();
    const TRect ink = InkBox(f.Image);
    ASSERT_FALSE(ink.IsEmpty());
    if (angle == 0) {
      EXPECT_GE(ink.Left, 150);
      EXPECT_LE(ink.Right, 250);
      EXPECT_GE(ink.Top, 120);
      EXPECT_LE(ink.Bottom, 160);
    } else {
      // The turned box's corners reach at most 58 pixels from the centre (200, 140).
      EXPECT_GE(ink.Left, 200 - 58);
      // Half the diagonal of the 100 x 40 box is the root of 50 * 50 + 20 * 20, about 54, so the
      // limit leaves roughly four pixels of room at any angle.
      EXPECT_LE(ink.Right, 200 + 58);
    }
    // The canvas is unclipped again afterwards.
    TCanvas canvas(&f.Image);
    // A clip left behind would cut off whatever is painted next on the same image.
    EXPECT_FALSE(canvas.GetClipRgn().has_value());
  }
}

TEST(TextCellDrawing, OpenEditorHidesOnlyItsOwnObject) {
  DrawFixture f;
  f.Obj->FirstTextCell()->SetText(QStringLiteral("HIH"));
  TInplaceEditorInfo memo;
  memo.Showing = true;
  // The open editor is matched by the object's Name, which the fixture sets to Text1.
  memo.Name = QStringLiteral("Text1");
  f.Report.InplaceMemo = &memo;
  f.Draw();
  EXPECT_TRUE(InkBox(f.Image).IsEmpty());
  memo.Name = QStringLiteral("Other");
  f.Draw();
  EXPECT_FALSE(InkBox(f.Image).IsEmpty());
  // The report holds a bare pointer to the local memo, which is destroyed before the fixture, so
  // the link is cut first.
  f.Report.InplaceMemo = nullptr;
}

TEST(TextCellDrawing, RichTextIsDrawnWithItsOwnRuns) {
  DrawFixture f;
  f.Obj->AlHorzPos = tpqLeftJustify;
  f.Obj->AlVertPos = tlTop;
  // RTF counts font sizes in half points, so fs60 is 30 points. The first entry of the colour
  // table is left empty, which makes cf1 the red one; the object's own font is black, so red
  // pixels can only come from the text's run.
  f.Obj->FirstTextCell()->SetText(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl "
                                                 ";\\red255\\green0\\blue0;}\\f0\\fs60\\cf1 HIH\\par}"));
  f.Draw();
  EXPECT_TRUE(HasColour(f.Image, qRgb(255, 0, 0)));
  // 30 points in the text's own run: the same ink as a plain text in a 30-point font.
  const TRect ink = InkBox(f.Image);
  const QRectF want = ExpectedInk(QStringLiteral("HIH"), TRect(100, 100, 300, 200), Qt::AlignLeft, tlTop);
  EXPECT_NEAR(ink.Left, want.left(), 1);
  EXPECT_NEAR(ink.Top, want.top(), 1);
  EXPECT_NEAR(ink.Bottom, want.bottom(), 1);
}

TEST(TextCellDrawing, DataLinkedTextsAndMarks) {
  // Without a sheet the Korean mark shows whatever the language or state. With a sheet but no such
  // cell the mark follows the language, and the preview shows nothing. A cell that exists always
  // shows its value.
  const struct {
    bool Sheet, HasCell;
    int Language;
    TPqReportState State;
    const char* Want;
  } cases[] = {
      {false, false, 0, prsNone, "(없음)"},  {false, false, 1, prsNone, "(없음)"},
      {false, false, 1, prsPrint, "(없음)"}, {true, false, 0, prsNone, "(없음)"},
      {true, false, 1, prsNone, "(None)"},   {true, false, 1, prsPreView, ""},
      {true, true, 0, prsNone, "홍길동"},    {true, true, 1, prsPrint, "홍길동"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Want);
    DrawFixture f;
    // Undo has to be switched on here, or the count of zero entries at the end would hold without
    // proving anything.
    ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                              QStringLiteral("True")));
    DrawFixture::Environ("ShowDB", true);
    TFakeDataWindow data(f.Report);
    data.Sheet = c.Sheet;
    // The same place as DBRow 2 and DBCol 1 below; in the other cases the map stays empty and
    // GetCell fails.
    if (c.HasCell) data.Cells[{2, 1}].DisplayText = QStringLiteral("홍길동");
    const int tag = Application.Tag;
    Application.Tag = c.Language;
    f.State = c.State;
    f.Obj->LinkDB = true;
    f.Obj->DBRow = 2;
    f.Obj->DBCol = 1;
    // Taken before drawing, to show that the paint leaves the stored text alone even though it
    // shows another one.
    const QString own = f.Obj->FirstTextCell()->GetText();
    f.Draw();
    EXPECT_EQ(f.Obj->FirstTextCell()->GetText(), own) << "drawing writes nothing into the object";
    // The shown value is put into the text for search and copying, recording no undo step.
    const TRenderContext shown = StateContext(f.Report, c.State);
    // Given the context of the state under test, because the text depends on it: a missing cell is
    // named in design view and left blank in the preview.
    StoreLinkedText(*f.Obj, &shown);
    Application.Tag = tag;
    EXPECT_EQ(f.Obj->FirstTextCell()->GetText(), QString::fromUtf8(c.Want));
    EXPECT_EQ(f.Report.Store->EntryCount(), 0);
    // The column mark is drawn in design view only.
    EXPECT_EQ(HasColour(f.Image, qRgb(0xEC, 0xC8, 0x89)), c.State == prsNone);
    EXPECT_EQ(HasColour(f.Image, qRgb(0xB3, 0xF8, 0x68)), c.State == prsNone);
  }
}

// A record of two million characters on a label, drawn on the design surface, in the preview and
// printed, on top, at the centre and at the bottom of its box: each drawing asks for a few times
// the record's own memory, as the lines the box shows need, where laying it all out asked for a
// hundred times as much.
TEST(TextCellDrawing, ALinkedRecordOfMillionsOfCharactersDrawsOnlyWhatItsBoxShows) {
  if (!THeapPeakWatch::Available()) GTEST_SKIP() << "the heap is watched in the sanitizer build only";
  const QString words = QStringLiteral("label street 12-3 ");
  QString record;
  // Whole phrases of 18 characters are added until the limit is reached, so the record can end a
  // little beyond 1 << 21; the extra words.size() spares a second allocation for that last phrase.
  record.reserve((1 << 21) + words.size());
  while (record.size() < (1 << 21))
    record += words;
  const size_t recordBytes = size_t(record.size()) * sizeof(QChar);
  for (const TPqReportState state : {prsNone, prsPreView, prsPrint}) {
    for (const TTextLayout place : {tlTop, tlCenter, tlBottom}) {
      SCOPED_TRACE(int(state) * 10 + int(place));
      DrawFixture f;
      TFakeDataWindow data(f.Report);
      // The box keeps its starting row and column, which meet this cell at {0, 0}.
      data.Cells[{0, 0}].DisplayText = record;
      f.Obj->LinkDB = true;
      f.Obj->AlVertPos = place;
      // A printer sheet at the design's own scale lands where the screen does.
      TPqPrintAdjustInfo adjust;
      adjust.ScaleX = adjust.ScaleY = 1;
      adjust.PixelsPerInch = 96;
      // Made only after the fixture, the record and the link are in place, so that the drawing is
      // measured and not the setting up.
      THeapPeakWatch watch;
      {
        TCanvas canvas(&f.Image);
        f.Obj->DrawTextCells(canvas, StateContext(f.Report, state, adjust));
      }
      // The record takes about 4 MB at two bytes a character, so the limit is near 50 MB, far
      // below the hundredfold that laying out the whole text needs.
      EXPECT_LT(watch.Allocated(), 12 * recordBytes)
          << watch.Allocated() / recordBytes << " times the record";
      // Rules out a drawing that stays within the limit because it shows nothing.
      EXPECT_FALSE(InkBox(f.Image, TRect(100, 100, 300, 200)).IsEmpty());
    }
  }
}

TEST(TextCellDrawing, RepeatedCopiesShowWhereTheirDataComesFrom) {
  DrawFixture f;
  DrawFixture::Environ("DBAbridgment", true);
  TFakeDataWindow data(f.Report);
  data.Cells[{4, 27}].DisplayText = QStringLiteral("value");
  TBoxObject* second = f.Place(QStringLiteral("Text2"), TRect(100, 220, 300, 280));
  // Both boxes get the same cell and the same OnlyName. The first then shows the value, and the
  // second names the cell it comes from.
  for (TBoxObject* o : {f.Obj, second}) {
    o->LinkDB = true;
    o->DBRow = 4;
    o->DBCol = 27;
    o->OnlyName = QStringLiteral("120000");
  }
  for (TBoxObject* o : {f.Obj, second})
    StoreLinkedText(*o);
  EXPECT_EQ(f.Obj->FirstTextCell()->GetText(), QStringLiteral("value"));
  // Row and column are stored from zero and shown as a user counts them: column 27 is AB and row 4
  // is 5.
  EXPECT_EQ(second->FirstTextCell()->GetText(), QStringLiteral("(자료행렬(AB, 5))"));
  Application.Tag = 1;
  StoreLinkedText(*second);
  // Application is shared by all tests, so the language goes back at once.
  Application.Tag = 0;
  EXPECT_EQ(second->FirstTextCell()->GetText(), QStringLiteral("(Matrix(AB, 5))"));
  f.Draw(second);
  EXPECT_EQ(second->FirstTextCell()->GetText(), QStringLiteral("(Matrix(AB, 5))"))
      << "drawing writes nothing";
}

TEST(TextCellDrawing, SameFontTakesTheSheetCellsLook) {
  DrawFixture f;
  DrawFixture::Environ("DBSameFont", true);
  TFakeDataWindow data(f.Report);
  TMergeCell& cell = data.Cells[{0, 0}];
  cell.DisplayText = QStringLiteral("x");
  cell.FontName = QStringLiteral("바탕");
  cell.FontSize = 14;
  cell.FontStyle = fsItalic;
  cell.FontColor = clRed;
  cell.Background = 0xFFFFFF + 1; // beyond the palette: white
  cell.HorzAlign = mhaRight;
  cell.VertAlign = mvaTop;
  f.Obj->LinkDB = true;
  // Differs from the white expected below, so a white result must come from the cell and not from
  // the object.
  f.Obj->Colour = 0x00FFFF;
  // Copies of the object's own look, taken before DrawnLook and Draw, to be compared once both
  // have run.
  const TFont font = *f.Obj->Font;
  const TColor colour = f.Obj->Colour;
  const TPqAlignment horz = f.Obj->AlHorzPos;
  const TTextLayout vert = f.Obj->AlVertPos;
  const TCellLook look = DrawnLook(*f.Obj);
  EXPECT_EQ(look.Font.Name, QStringLiteral("바탕"));
  EXPECT_EQ(look.Font.GetSize(), 14);
  EXPECT_EQ(look.Font.Style, fsItalic);
  EXPECT_EQ(look.Font.Color, clRed);
  EXPECT_EQ(look.Color, 0xFFFFFF);
  EXPECT_EQ(look.AlHorzPos, tpqRightJustify);
  EXPECT_EQ(look.AlVertPos, tlTop);
  f.Draw();
  EXPECT_TRUE(HasColour(f.Image, qRgb(255, 0, 0)) || !InkBox(f.Image).IsEmpty());
  // The look is the drawing's: the object keeps its own.
  EXPECT_TRUE(*f.Obj->Font == font);
  EXPECT_EQ(f.Obj->Colour, colour);
  EXPECT_EQ(f.Obj->AlHorzPos, horz);
  EXPECT_EQ(f.Obj->AlVertPos, vert);
}

TEST(TextCellDrawing, PictureNamedByTheTextIsDrawnInTheCell) {
  DrawFixture f;
  QTemporaryDir dir;
  QImage pic(10, 10, QImage::Format_RGB32);
  pic.fill(qRgb(0, 200, 0));
  const QString path = dir.filePath(QStringLiteral("logo.png"));
  ASSERT_TRUE(pic.save(path));
  f.Obj->FirstTextCell()->SetText(path);
  f.Draw();
  // The picture has only 10 x 10 pixels, so green close to two opposite corners of the 200 x 100
  // cell means that it was stretched to fill it. White just past the right edge means that it
  // stops there.
  EXPECT_EQ(f.Image.pixel(101, 101) & 0xFFFFFF, qRgb(0, 200, 0) & 0xFFFFFF);
  EXPECT_EQ(f.Image.pixel(298, 198) & 0xFFFFFF, qRgb(0, 200, 0) & 0xFFFFFF);
  EXPECT_EQ(f.Image.pixel(301, 150) & 0xFFFFFF, 0xFFFFFFu);

  // Found through the folder of the last data file.
  DrawFixture g;
  // The text below is a bare file name, which can be found only by way of this folder.
  g.Report.MergeSource().PictureFolder = dir.path();
  g.Obj->FirstTextCell()->SetText(QStringLiteral("logo.png"));
  g.Draw();
  EXPECT_EQ(g.Image.pixel(150, 150) & 0xFFFFFF, qRgb(0, 200, 0) & 0xFFFFFF);

  // A Photoshop picture, read by our own reader.
  DrawFixture p;
  const QString psd = dir.filePath(QStringLiteral("logo.psd"));
  QFile psdFile(psd);
  ASSERT_TRUE(psdFile.open(QIODevice::WriteOnly));
  psdFile.write(WritePsd(pic, TPsdOptions{TPsdMode::Rgb, 8, true, 0, {}, {}}));
  // Closed before drawing, so that the reader finds all the bytes on disk.
  psdFile.close();
  p.Obj->FirstTextCell()->SetText(psd);
  p.Draw();
  EXPECT_EQ(p.Image.pixel(150, 150) & 0xFFFFFF, qRgb(0, 200, 0) & 0xFFFFFF);

  // A Truevision picture, which only its name announces (no closing signature), named by a linked
  // record's cell: drawn as it is when inserted.
  QByteArray tga(18, '\0');
  tga[2] = 2, tga[12] = 10, tga[14] = 10, tga[16] = 24, tga[17] = 0x20;
  // One hundred pixels of three bytes fill the 10 x 10 picture. The length is passed on purpose:
  // the bytes begin with a zero, and without a length QByteArray would stop there and add nothing.
  for (int i = 0; i < 100; ++i)
    tga += QByteArray("\x00\xC8\x00", 3);
  {
    // The inner block destroys the file object, and so closes the file, before the drawing reads
    // it.
    QFile out(dir.filePath(QStringLiteral("logo.tga")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(tga);
  }
  DrawFixture t;
  TFakeDataWindow data(t.Report);
  t.Report.MergeSource().PictureFolder = dir.path();
  data.Cells[{0, 0}].DisplayText = QStringLiteral("logo.tga");
  t.Obj->LinkDB = true;
  t.Draw();
  EXPECT_EQ(t.Image.pixel(150, 150) & 0xFFFFFF, qRgb(0, 200, 0) & 0xFFFFFF);
  // Drawing the picture must not also report it as unreadable.
  EXPECT_TRUE(t.Main.PicturesNotRead().isEmpty());

  // A missing picture is drawn as its name.
  DrawFixture h;
  h.Obj->FirstTextCell()->SetText(QStringLiteral("missing.png"));
  h.Draw();
  EXPECT_FALSE(InkBox(h.Image).IsEmpty());
}

TEST(TextCellDrawing, AFileThatIsNoPictureIsDrawnAsItsNameAndToldOnce) {
  QTemporaryDir dir;
  QImage pic(40, 40, QImage::Format_RGB32);
  pic.fill(qRgb(0, 200, 0));
  QByteArray png;
  {
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(pic.save(&buf, "PNG"));
  }
  // Four ways to fail under a picture's name: a web page, a PNG cut in half, no bytes at all, and
  // four bytes with nothing after them.
  const struct {
    const char* Name;
    QByteArray Bytes;
  } files[] = {
      {"photo.jpg", "<!DOCTYPE html><html><body>Not Found</body></html>"},
      {"cut.png", png.left(png.size() / 2)},
      {"empty.png", QByteArray()},
      {"header.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4)},
  };
  for (const auto& file : files) {
    for (const bool linked : {false, true}) {
      SCOPED_TRACE(std::string(file.Name) + (linked ? " linked" : " typed"));
      DrawFixture f;
      TFakeDataWindow data(f.Report);
      // Typed and linked runs use different file names, so whatever is remembered about one path
      // cannot change how often the other is told.
      const QString name =
          QString::fromLatin1(linked ? "linked-" : "typed-") + QString::fromLatin1(file.Name);
      const QString path = dir.filePath(name);
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(file.Bytes);
      out.close();
      if (linked) {
        // The data names the file by its name alone, found in the data file's folder.
        f.Report.MergeSource().PictureFolder = dir.path();
        data.Cells[{0, 0}].DisplayText = name;
        f.Obj->LinkDB = true;
      } else {
        f.Obj->FirstTextCell()->SetText(path);
      }
      ASSERT_NO_THROW(f.Draw());
      // The second paint is what the count of one below depends on: the file is still no picture,
      // but the user is not told again.
      ASSERT_NO_THROW(f.Draw());
      EXPECT_FALSE(InkBox(f.Image, TRect(100, 100, 300, 200)).IsEmpty())
          << "the name shows where the picture would";
      // The picture's green would count as ink too, so the check before this one cannot tell name
      // from picture; this one can.
      EXPECT_FALSE(HasColour(f.Image, qRgb(0, 200, 0)));
      const QStringList& said = f.Main.PicturesNotRead();
      ASSERT_EQ(said.size(), 1) << "told once, not at every paint";
      EXPECT_TRUE(said.last().contains(path));
      EXPECT_TRUE(said.last().contains(QStringLiteral("그림 파일")));
    }
  }
  // The file turned into a picture again is drawn; told in English to an English user.
  DrawFixture g;
  // The same path as the typed web page of the first case, so having failed on it once must not
  // keep the new picture from being drawn.
  const QString path = dir.filePath(QStringLiteral("typed-photo.jpg"));
  ASSERT_TRUE(pic.save(path, "JPG"));
  g.Obj->FirstTextCell()->SetText(path);
  g.Draw();
  EXPECT_TRUE(g.Main.PicturesNotRead().isEmpty());
  // JPEG does not keep colours exactly, hence the room of 8 around 200.
  EXPECT_NEAR(qGreen(g.Image.pixel(200, 150)), 200, 8);
  Application.Tag = 1;
  EXPECT_TRUE(NamedPictureNotReadText(path).startsWith(QStringLiteral("The picture file")));
  Application.Tag = 0;
}

TEST(TextCellDrawing, CharacterLayoutTakesPlacedAndZipTexts) {
  DrawFixture f;
  std::vector<QStringList> handed;
  TCharLayoutHandler previous =
      SetCharLayoutHandler([&](const TCharLayoutArgs& a) { handed.push_back(a.Lines); });
  f.Obj->FirstTextCell()->SetText(QStringLiteral("04524\r\nx"));
  f.Obj->IsZipcode = true;
  // Drawn once as a zip code and once as ordinary text; only the first may reach the handler,
  // which is why one entry is expected.
  f.Draw();
  f.Obj->IsZipcode = false;
  f.Draw();
  // Put back before the first ASSERT, because a failing ASSERT leaves the test at once and the
  // handler would then refer to a list that is gone.
  SetCharLayoutHandler(previous);
  ASSERT_EQ(handed.size(), 1u);
  // The line break is taken as one separator: two lines arrive, with no carriage return left on
  // the first.
  EXPECT_EQ(handed[0], (QStringList{QStringLiteral("04524"), QStringLiteral("x")}));
}

TEST(TextCellDrawing, HonorificTitleFollowsTheNameInItsOwnFont) {
  DrawFixture f;
  TFakeDataWindow data(f.Report);
  data.Cells[{7, 0}].DisplayText = QStringLiteral("홍길동");
  f.Report.HonorTitle = QStringLiteral("님");
  // Counted from one, with 0 for no column, so 1 stands for the box's DBCol of 0.
  f.Report.HonorCol = 1;
  f.Report.HonorFont.Name = QStringLiteral("바탕");
  f.Report.HonorFont.SetSize(12);
  // Row 7 is second among the ticked rows and takes the second title of the list, not the first.
  f.Report.SelRow = {3, 7};
  f.Report.MergeSource().HonorTitles().Add(QStringLiteral("귀하"));
  f.Report.MergeSource().HonorTitles().Add(QStringLiteral("님"));
  f.Obj->LinkDB = true;
  f.Obj->DBRow = 7;
  f.Draw();
  // The editor used for drawing is shared and still holds the last text it laid out, which lets
  // the test look at the text and its fonts directly.
  TRichEdit& edit = TextDrawEditor();
  EXPECT_EQ(edit.PlainText(), QStringLiteral("홍길동 님"));
  QTextCursor c(&edit.Document());
  // A cursor reports the format of the character before it. Position 5 is the end of the five
  // characters and gives the title's font; position 2 lies within the name and gives the object's
  // own.
  c.setPosition(5);
  EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("바탕"));
  c.setPosition(2);
  EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
  // Another column gets no title: it draws as it does with no title set.
  f.Obj->DBCol = 1;
  data.Cells[{7, 1}].DisplayText = QStringLiteral("서울");
  f.Image.fill(Qt::white);
  f.Draw();
  const QImage other = f.Image;
  f.Report.HonorTitle.clear();
  f.Image.fill(Qt::white);
  f.Draw();
  // Equal images prove that the title, still set for the first of the two paints, added nothing to
  // the other column.
  EXPECT_EQ(other, f.Image);
  EXPECT_FALSE(InkBox(other).IsEmpty());
}

// The one rule every caller asks for a row's honorific title: the title beside the row's first
// place among the ticked rows, and only for a box linked to the honorific column.
TEST(TextCellDrawing, HonorificTitleOfARow) {
  // One row of the table: the box's link, the honorific column, the ticked rows and their titles,
  // then the row asked about. An empty Title means that the row gets none.
  struct TCase {
    const char* Name;
    bool LinkDB;
    int DBCol, HonorCol;
    std::vector<int> Ticked;
    QStringList Titles;
    int Row;
    std::optional<QString> Title;
  };
  const QStringList two{QStringLiteral("귀하"), QStringLiteral("님")};
  const std::vector<TCase> cases = {
      {"the row's own title", true, 0, 1, {3, 7}, two, 7, QStringLiteral("님")},
      {"a row ticked twice takes its first place", true, 0, 1, {7, 3, 7}, two, 7, QStringLiteral("귀하")},
      {"a row no label shows", true, 0, 1, {3, 7}, two, 5, std::nullopt},
      {"fewer titles than ticked rows", true, 0, 1, {3, 7, 9}, two, 9, std::nullopt},
      {"no titles at all", true, 0, 1, {3, 7}, {}, 3, std::nullopt},
      {"another column", true, 1, 1, {3, 7}, two, 7, std::nullopt},
      {"no honorific column", true, 0, 0, {3, 7}, two, 7, std::nullopt},
      {"not linked", false, 0, 1, {3, 7}, two, 7, std::nullopt},
  };
  DrawFixture f;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    f.Obj->LinkDB = c.LinkDB;
    f.Obj->DBCol = Byte(c.DBCol);
    f.Report.HonorCol = c.HonorCol;
    f.Report.SelRow = c.Ticked;
    TStringList titles;
    for (const QString& t : c.Titles)
      titles.Add(t);
    // The place among the ticked rows picks the title: with 7, 3, 7 ticked, row 7 is found at
    // place 0 and takes the first. Row 9 in 3, 7, 9 is at place 2, beyond the two titles, and gets
    // none.
    EXPECT_EQ(f.Report.HonorTitleOf(titles, *f.Obj, c.Row), c.Title);
    // This answer depends on the box alone and not on the row, so it is true even in cases that
    // yield no title. HonorCol 0 can never equal DBCol + 1, which is how it switches titles off.
    EXPECT_EQ(f.Report.TakesHonorTitle(*f.Obj), c.LinkDB && c.HonorCol == c.DBCol + 1);
  }
}
