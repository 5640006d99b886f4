// The format a person picks on the text bar with nothing selected (bold, italic, a colour from the
// colour button's list, a face and a size typed into the font boxes) is the format of the next
// text they type, in the text box and in the shaped-text box alike: drawn so on the sheet, kept
// so in the box, saved and opened again so. And the bar tells the truth about it: with nothing
// selected it shows what the next text takes, not what the box shown last had; the style buttons
// are off where a box's font does not reach its text; the status bar follows a box that a font
// change resized. Every click and key goes through the X server.
#include "CommandWindow.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XServer.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/EditScope.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/ColorButton.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/PropertyDisplay.h"
#include "platform/Application.h"
#include "platform/RichText.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>

using namespace xinput;

namespace {

constexpr QRgb Red = 0xFF0000;

// The application's texts at a point size while it stands, as the desktop sets them.
struct TApplicationPoints {
  QFont Was = QApplication::font();
  explicit TApplicationPoints(int Points) {
    QFont f = Was;
    f.setPointSize(Points);
    QApplication::setFont(f);
  }
  ~TApplicationPoints() { QApplication::setFont(Was); }
};

// The window in a language, its texts at a point size.
struct TFormatWindow : TApplicationPoints, TCommandWindow {
  TFormatWindow(bool English, int Points) : TApplicationPoints(Points) {
    if (Application.IsEnglish() != English)
      ChooseLanguage(Form.get(), English ? Form->mnuEnglish : Form->mnuKorean);
    QApplication::processEvents();
  }

  QToolButton* Button(const char* Name) const {
    return Form->findChild<QToolButton*>(QString::fromLatin1(Name));
  }
  QComboBox* Box(const char* Name) const { return Form->findChild<QComboBox*>(QString::fromLatin1(Name)); }
  QPoint At(int X, int Y) const {
    const TPoint p = Surface->ClientToCanvas(TPoint(X, Y));
    return QPoint(p.X, p.Y);
  }
  bool ClickButton(const char* Name) const {
    QToolButton* b = Button(Name);
    if (!b || !b->isVisible()) {
      ADD_FAILURE() << Name << " is not shown";
      return false;
    }
    return ClickAt(b, b->rect().center());
  }
  // A face or a size typed into its box and taken with Enter. The inline completion is dropped
  // first: what was typed is what is meant.
  void TypeInto(const char* Name, const QString& Text) const {
    QComboBox* box = Box(Name);
    ASSERT_TRUE(box && box->isVisible() && box->lineEdit()) << Name;
    ClickAt(box->lineEdit(), box->lineEdit()->rect().center());
    Key("ctrl+a");
    Type(Text);
    Key("Delete");
    Key("Return");
  }
  // A colour picked from the colour button's list, by its arrow.
  void PickColour(const char* Name, QRgb Rgb) const {
    auto* button = Form->findChild<TColorButton*>(QString::fromLatin1(Name));
    ASSERT_TRUE(button && button->isVisible()) << Name;
    bool picked = false, seen = false;
    TMenuOpened shown([&](QMenu& M) {
      seen = true;
      for (QAction* a : M.actions())
        if (a->text() == QColor(Rgb).name()) {
          picked = ClickAt(&M, M.actionGeometry(a).center());
          return;
        }
      M.close();
    });
    ClickAt(button, QPoint(button->width() - 4, button->height() / 2));
    WaitFor([&] { return seen; }, "the colour list to open");
    EXPECT_TRUE(picked) << "the colour list offered no " << QColor(Rgb).name().toStdString();
  }
  // Draws a box with a tool button, types Text into the editor that opens on it and clicks
  // beside it; the new box, or null.
  TdCustomFrame* TypeBox(const char* Tool, QPoint From, QPoint To, const QString& Text, QPoint Beside) {
    const int count = Page()->Count();
    if (!ClickButton(Tool)) return nullptr;
    DragOn(Surface, At(From.x(), From.y()), At(To.x(), To.y()));
    const bool editing = WaitFor(
        [&] {
          TDiagramMemo* memo = Surface->InplaceMemoEditor();
          TDiagramRTF* rtf = Surface->InplaceRTFEditor();
          return (memo && memo->isVisible() && memo->hasFocus()) ||
                 (rtf && rtf->isVisible() && rtf->hasFocus());
        },
        "an editor with the keys on the drawn box");
    if (!editing) {
      ADD_FAILURE() << Tool << ": no editor opened on the drawn box";
      return nullptr;
    }
    Type(Text);
    ClickAt(Surface, At(Beside.x(), Beside.y()));
    if (Page()->Count() != count + 1) {
      ADD_FAILURE() << Tool << ": the typed box is not on the page";
      return nullptr;
    }
    return dynamic_cast<TdCustomFrame*>(Page()->GetObj(count));
  }
  // Saves through the save button, and opens the file again through the open button.
  void SaveAndOpenAgain(const QString& Path) {
    const TModalHook previous = SetModalHook(ChooseFile(Path));
    ClickButton("btnSave");
    ASSERT_TRUE(QFile::exists(Path)) << "nothing was saved";
    ClickButton("btnOpen");
    SetModalHook(previous);
    ASSERT_EQ(Form->SaveFileName, Path);
  }
};

// How much of the box is drawn in the chosen red, and how much in a dark ink.
struct TInk {
  int Red = 0, Dark = 0;
};

bool Reddish(QRgb P) {
  return qRed(P) > 150 && qGreen(P) < 110 && qBlue(P) < 110;
}

TInk DrawnInk(TFormatWindow& W, TdCustomFrame& Box) {
  const QImage shot = W.Surface->grab().toImage();
  const TRect r = Box.GetBoundsRect();
  const QRect area = QRect(W.At(r.Left, r.Top), W.At(r.Right, r.Bottom)).intersected(shot.rect());
  TInk ink;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = shot.pixel(x, y);
      if (Reddish(p)) ++ink.Red;
      if (qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90) ++ink.Dark;
    }
  return ink;
}

// The red ink of Text in a face at a pixel size, drawn by Qt alone: what bold and regular look like.
int ReferenceInk(const QString& Face, int PixelSize, bool Bold, const QString& Text) {
  QFont f(Face);
  f.setPixelSize(PixelSize);
  f.setBold(Bold);
  f.setItalic(true);
  QImage img(PixelSize * (int(Text.size()) + 2), PixelSize * 3, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setFont(f);
  p.setPen(QColor(Red));
  p.drawText(PixelSize, PixelSize * 2, Text);
  p.end();
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      n += Reddish(img.pixel(x, y));
  return n;
}

// The drawn ink is nearer bold than regular ink of the face.
bool DrawnBold(int Drawn, const QString& Face, int PixelSize, const QString& Text) {
  const int bold = ReferenceInk(Face, PixelSize, true, Text),
            regular = ReferenceInk(Face, PixelSize, false, Text);
  if (Drawn <= 0 || bold <= 0 || regular <= 0) return false;
  return std::abs(std::log(double(Drawn) / bold)) < std::abs(std::log(double(Drawn) / regular));
}

// The format each character of a rich text is stored in.
struct TStoredRun {
  QString Text, Face;
  bool Bold = false, Italic = false;
  QRgb Colour = 0;
  int Points = 0;
};

std::vector<TStoredRun> StoredRuns(const QString& Rtf) {
  QTextDocument doc;
  RtfToDocument(Rtf, doc);
  std::vector<TStoredRun> runs;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (it.fragment().text().trimmed().isEmpty()) continue;
      runs.push_back({it.fragment().text(), f.fontFamilies().toStringList().value(0),
                      f.fontWeight() >= QFont::Bold, f.fontItalic(), f.foreground().color().rgb() & 0xFFFFFF,
                      int(std::lround(f.fontPointSize()))});
    }
  return runs;
}

// A click with the shift key held, as a person adds a box to the selection.
bool ShiftClickAt(QWidget* W, QPoint At) {
  return Handled(MoveArgs(W, At) << QStringLiteral("keydown") << QStringLiteral("shift")
                                 << QStringLiteral("click") << QStringLiteral("1") << QStringLiteral("keyup")
                                 << QStringLiteral("shift"));
}

} // namespace

TEST(FormatBeforeTyping, TheNextTextTakesWhatTheBarShowsDrawnAndSaved) {
  REQUIRE_X_SERVER();
  if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  const struct {
    bool English;
    int Points;
  } cases[] = {{false, 9}, {true, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.English ? "English" : "Korean") + " at " + std::to_string(c.Points) + " pt");
    TFormatWindow w(c.English, c.Points);
    ASSERT_TRUE(WindowActive(w.Form.get()));
    ASSERT_TRUE(w.Page() && w.Page()->GetLabelSize()) << "the window opens with no label stock";
    ASSERT_EQ(w.Page()->SelectedCount(), 0);
    // Chosen with nothing selected.
    w.ClickButton("btnBold");
    w.ClickButton("btnItalic");
    w.PickColour("FontColor", Red);
    w.TypeInto("cboFN", QStringLiteral("NanumMyeongjo"));
    w.TypeInto("cmbFS", QStringLiteral("20"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(w.Button("btnBold")->isChecked() && w.Button("btnItalic")->isChecked());
    const QString face = w.Box("cboFN")->currentText();
    ASSERT_TRUE(face.contains(QLatin1String("Myeongjo"))) << face.toStdString();
    ASSERT_EQ(w.Box("cmbFS")->currentText(), QStringLiteral("20"));

    const int dpi = w.Surface->Document().DesignPixelsPerInch();
    const int labelHeight = int(w.Page()->GetLabelSize()->GetHeight() * dpi);
    const QPoint beside(40, 3 * labelHeight + 60);
    TdCustomFrame* text =
        w.TypeBox("btnRTF", QPoint(40, 40), QPoint(300, 100), QStringLiteral("Hello"), beside);
    TdCustomFrame* shaped = w.TypeBox("btnLabel", QPoint(40, labelHeight + 40),
                                      QPoint(300, labelHeight + 100), QStringLiteral("Hello"), beside);
    ASSERT_TRUE(text && shaped);
    ASSERT_EQ(w.Page()->SelectedCount(), 0);
    // The bar still shows what was chosen, and the next text would take it again.
    EXPECT_TRUE(w.Button("btnBold")->isChecked() && w.Button("btnItalic")->isChecked());
    EXPECT_EQ(w.Form->findChild<TColorButton*>(QStringLiteral("FontColor"))->Color(),
              FromQColor(QColor(Red)));

    auto judge = [&](const char* When) {
      SCOPED_TRACE(When);
      const int zoom = w.Surface->Document().GetViewScale();
      // The text box keeps its text as rich text in the chosen format.
      const std::vector<TStoredRun> runs = StoredRuns(text->FirstTextCell()->GetText());
      QString typed;
      for (const TStoredRun& r : runs) {
        typed += r.Text;
        EXPECT_EQ(r.Face, face) << "the text box's text is in " << r.Face.toStdString();
        EXPECT_TRUE(r.Bold) << "the text box's text is not bold";
        EXPECT_TRUE(r.Italic) << "the text box's text is not italic";
        EXPECT_EQ(r.Colour, Red) << "the text box's text is " << QColor(r.Colour).name().toStdString();
        EXPECT_EQ(r.Points, 20);
      }
      EXPECT_EQ(typed.trimmed(), QStringLiteral("Hello"));
      // The shaped box is drawn in its own font.
      const TFont& font = *shaped->Font;
      EXPECT_EQ(shaped->FirstTextCell()->GetText().trimmed(), QStringLiteral("Hello"));
      EXPECT_EQ(font.Name, face);
      EXPECT_TRUE(font.HasStyle(fsBold)) << "the shaped box's font is not bold";
      EXPECT_TRUE(font.HasStyle(fsItalic)) << "the shaped box's font is not italic";
      EXPECT_EQ(font.Color, FromQColor(QColor(Red)));
      EXPECT_EQ(font.GetSize(), 20);
      // Both are drawn in red, bold.
      const struct {
        const char* Box;
        TdCustomFrame* Frame;
        int PixelSize;
      } drawn[] = {{"text box", text, int(std::lround(20 * 4.0 / 3 * zoom / 100))},
                   {"shaped box", shaped, std::abs(font.Height) * zoom / 100}};
      for (const auto& d : drawn) {
        const TInk ink = DrawnInk(w, *d.Frame);
        EXPECT_GT(ink.Red, 60) << d.Box << " is not drawn in red";
        EXPECT_LT(ink.Dark * 4, ink.Red + 1)
            << d.Box << " is drawn dark: " << ink.Dark << " dark, " << ink.Red << " red";
        EXPECT_TRUE(DrawnBold(ink.Red, face, d.PixelSize, QStringLiteral("Hello")))
            << d.Box << " is not drawn bold: " << ink.Red << " red pixels against "
            << ReferenceInk(face, d.PixelSize, true, QStringLiteral("Hello")) << " bold and "
            << ReferenceInk(face, d.PixelSize, false, QStringLiteral("Hello")) << " regular";
      }
    };
    judge("as typed");
    QTemporaryDir dir;
    w.SaveAndOpenAgain(dir.filePath(QStringLiteral("format.tgw")));
    if (HasFatalFailure()) return;
    ASSERT_EQ(w.Page()->Count(), 2);
    text = dynamic_cast<TdCustomFrame*>(w.Page()->GetObj(0));
    shaped = dynamic_cast<TdCustomFrame*>(w.Page()->GetObj(1));
    ASSERT_TRUE(text && shaped);
    judge("saved and opened again");
  }
}

// What the bar shows follows the selection: a box's pressed bold and transparency go with it when
// the page is clicked, the style buttons are off for text boxes whose rich text the box's font
// does not reach, one or several, and the status bar shows the size a font change gave a box.
TEST(FormatBeforeTyping, TheBarShowsWhatTheClickedSelectionHas) {
  REQUIRE_X_SERVER();
  if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  TFormatWindow w(false, 9);
  ASSERT_TRUE(WindowActive(w.Form.get()));
  QToolButton* bold = w.Button("btnBold");
  QToolButton* transparent = w.Button("btnTrans");
  ASSERT_TRUE(bold && transparent);
  const int labelHeight =
      int(w.Page()->GetLabelSize()->GetHeight() * w.Surface->Document().DesignPixelsPerInch());
  const QPoint empty(40, 3 * labelHeight + 60);
  // A bold, transparent box as a document holds it.
  TdCustomFrame* plain = w.Frame(420, 40);
  {
    w.Surface->Document().Store->StopStore = true;
    TFont f = *plain->Font;
    f.Style |= fsBold;
    plain->ChangeFont(f);
    plain->SetTransparent(true);
    w.Surface->Document().Store->StopStore = false;
  }
  ClickAt(w.Surface, w.At(480, 70));
  ASSERT_EQ(w.Page()->SelectedCount(), 1);
  ASSERT_TRUE(bold->isChecked() && transparent->isChecked()) << "the bold, transparent box shows otherwise";
  ClickAt(w.Surface, w.At(empty.x(), empty.y()));
  ASSERT_EQ(w.Page()->SelectedCount(), 0);
  EXPECT_FALSE(bold->isChecked()) << "bold stays pressed with nothing selected";
  EXPECT_FALSE(transparent->isChecked()) << "transparent stays pressed with nothing selected";

  // The next text is as the bar shows it: regular.
  TdCustomFrame* first =
      w.TypeBox("btnRTF", QPoint(40, 40), QPoint(300, 100), QStringLiteral("Hello"), empty);
  TdCustomFrame* second =
      w.TypeBox("btnRTF", QPoint(40, 200), QPoint(300, 260), QStringLiteral("World"), empty);
  ASSERT_TRUE(first && second);
  for (const TStoredRun& r : StoredRuns(first->FirstTextCell()->GetText()))
    EXPECT_FALSE(r.Bold) << "the next text is bold though the bar showed bold up";

  // One text box, then both caught by a rubber band: the box's font does not reach its text.
  ClickAt(w.Surface, w.At(first->Left + 10, first->Top + first->Height / 2));
  ASSERT_EQ(w.Page()->SelectedCount(), 1);
  EXPECT_FALSE(bold->isEnabled()) << "bold is offered for one text box";
  ClickAt(w.Surface, w.At(empty.x(), empty.y()));
  DragOn(w.Surface, w.At(20, 20), w.At(first->Left + first->Width + 40, second->Top + second->Height + 20));
  ASSERT_EQ(w.Page()->SelectedCount(), 2) << "the rubber band did not catch both text boxes";
  for (const char* name : {"btnBold", "btnItalic", "btnUnderline"})
    EXPECT_FALSE(w.Button(name)->isEnabled()) << name << " is offered for several text boxes";

  // A size that makes the box follow its text: the status bar shows the box as it is now.
  ClickAt(w.Surface, w.At(empty.x(), empty.y()));
  ClickAt(w.Surface, w.At(first->Left + 10, first->Top + first->Height / 2));
  ASSERT_EQ(w.Page()->SelectedCount(), 1);
  const TRect before = first->GetBoundsRect();
  w.TypeInto("cmbFS", QStringLiteral("36"));
  const TRect after = first->GetBoundsRect();
  ASSERT_NE(after, before) << "the size did not resize the text box";
  EXPECT_EQ(w.Form->GetStatusText(2),
            GeometryText(after.Left, after.Top, after.Width(), after.Height(),
                         w.Surface->Document().DesignPixelsPerInch(), Application.IsEnglish()));
}

// A click into a font box and out again, nothing typed, is no choice: the selected boxes keep
// their face, size and extent, no undo step appears and the next text's size stays. The boxes
// hold a face and a size that the boxes' lists hold too, another entry of each chosen before.
TEST(FormatBeforeTyping, AClickIntoAFontBoxAndOutChangesNothing) {
  REQUIRE_X_SERVER();
  if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  TFormatWindow w(false, 9);
  ASSERT_TRUE(WindowActive(w.Form.get()));
  // Chosen with nothing selected, in this order: the lists hold both faces, the second chosen.
  w.TypeInto("cboFN", QStringLiteral("NanumMyeongjo"));
  w.TypeInto("cboFN", QStringLiteral("NanumGothic"));
  w.TypeInto("cmbFS", QStringLiteral("20"));
  if (HasFatalFailure()) return;
  ASSERT_EQ(w.Page()->SelectedCount(), 0);

  // Two boxes in the first face at 12 points, as a document holds them, wider than their texts:
  // a fit to the text would show.
  TdCustomFrame* boxes[] = {w.Frame(420, 40), w.Frame(420, 160)};
  {
    const TEditScope quiet(w.Surface->Document(), TEditMode::Quiet);
    for (TdCustomFrame* b : boxes) {
      TFont f = *b->Font;
      f.Name = QStringLiteral("NanumMyeongjo");
      f.SetSize(12);
      b->ChangeFont(f);
      b->SetBounds(b->Left, b->Top, 200, 80);
    }
  }
  struct TShape {
    TRect Bounds;
    QString Face;
    int Size;
    bool operator==(const TShape&) const = default;
  };
  auto shapes = [&] {
    std::vector<TShape> s;
    for (TdCustomFrame* b : boxes)
      s.push_back({b->GetBoundsRect(), b->Font->Name, b->Font->GetSize()});
    return s;
  };
  const std::vector<TShape> before = shapes();
  auto nextSize = [] {
    return ReadIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Size"));
  };
  // Two places on the page away from the boxes, far enough apart that clicks on them make no
  // double click.
  const QPoint empty = w.At(40, 500), elsewhere = w.At(300, 420);

  const struct {
    const char* Box;
    bool ByTab;
  } leaves[] = {{"cboFN", true}, {"cmbFS", true}, {"cboFN", false}, {"cmbFS", false}};
  for (const auto& l : leaves) {
    SCOPED_TRACE(std::string(l.Box) + (l.ByTab ? " left by Tab" : " left by a click on the page"));
    // The first box alone shows its face and size on the bar; a shift-click adds the second.
    ClickAt(w.Surface, empty);
    ClickAt(w.Surface, w.At(boxes[0]->Left + 20, boxes[0]->Top + 20));
    ASSERT_EQ(w.Page()->SelectedCount(), 1);
    ASSERT_EQ(w.Box("cboFN")->currentText(), QStringLiteral("NanumMyeongjo"));
    ASSERT_EQ(w.Box("cmbFS")->currentText(), QStringLiteral("12"));
    ShiftClickAt(w.Surface, w.At(boxes[1]->Left + 20, boxes[1]->Top + 20));
    ASSERT_EQ(w.Page()->SelectedCount(), 2) << "the shift-click did not add the second box";
    const int entries = w.Surface->Document().Store->EntryCount();
    const QString size = nextSize();

    QComboBox* box = w.Box(l.Box);
    ClickAt(box->lineEdit(), box->lineEdit()->rect().center());
    ASSERT_TRUE(WaitFor([&] { return box->lineEdit()->hasFocus(); }, "the size box to take the keys"));
    if (l.ByTab)
      Key("Tab");
    else
      ClickAt(w.Surface, elsewhere);
    ASSERT_FALSE(box->lineEdit()->hasFocus());

    EXPECT_TRUE(shapes() == before) << "the boxes changed with nothing typed";
    EXPECT_EQ(w.Surface->Document().Store->EntryCount(), entries) << "an undo step for nothing typed";
    EXPECT_EQ(nextSize(), size) << "the next text's size changed";
  }
}
