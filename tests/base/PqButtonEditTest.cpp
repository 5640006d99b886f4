// The button edit: clicks on the button and its halves, focus, the text area, faces and layout.
#include "base/PqButtonEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A shown, active form whose edit has the focus; Clicks records the reported parts in order. The
// handler captures this, so the object must stay where it was built. Form owns Edit as its Qt
// parent.
struct TButtonForm {
  QWidget Form;
  TPqButtonEdit* Edit;
  std::vector<TPqButtonClickObject> Clicks;
  TButtonForm() {
    auto* l = new QVBoxLayout(&Form);
    Edit = new TPqButtonEdit(&Form);
    l->addWidget(Edit);
    Form.resize(200, 60);
    Form.show();
    QApplication::setActiveWindow(&Form);
    Edit->setFocus();
    // Lets the layout and the focus change take effect before a test measures or clicks.
    QApplication::processEvents();
    Edit->SetOnButtonClick([this](TObject*, TPqButtonClickObject o) { Clicks.push_back(o); });
  }
  TPqEditButton& Button() { return Edit->Button(); }
  // Grabs just the button, so pixel positions count from its own top left corner.
  QImage Shot() { return Button().grab().toImage(); }
};

QColor At(const QImage& i, int x, int y) {
  return QColor(i.pixel(x, y));
}

} // namespace

TEST(PqButtonEdit, ClicksOnButtonAndHalves) {
  TButtonForm f;
  TPqEditButton& b = f.Button();
  // Leaves enough height for y = 1 and y = height - 2 to fall into different halves.
  ASSERT_GT(b.height(), 6);
  // Before the mode is changed the button is one piece, and a click reports pbcoButton.
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(4, 4));
  f.Edit->ButtonInfo().SetMode(pebmUpDown);
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(4, 1));
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(4, b.height() - 2));
  EXPECT_EQ(f.Clicks, (std::vector<TPqButtonClickObject>{pbcoButton, pbcoUp, pbcoDown}));

  // releasing outside the button fires nothing
  QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(4, 1));
  EXPECT_EQ(b.State(), pebtDownInner);
  // The release is 20 pixels past the right edge. The click is dropped, but the pressed state must
  // still be cleared.
  QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(b.width() + 20, 1));
  EXPECT_EQ(f.Clicks.size(), 3u);
  EXPECT_EQ(b.State(), pebtNull);
  // the right button does nothing
  QTest::mouseClick(&b, Qt::RightButton, {}, QPoint(4, 1));
  EXPECT_EQ(f.Clicks.size(), 3u);
}

TEST(PqButtonEdit, PressingKeepsTheFocusInTheEdit) {
  TButtonForm f;
  QTest::mouseClick(&f.Button(), Qt::LeftButton, {}, QPoint(3, 3));
  // The form gave the focus to the edit, and the click must not move it to the button.
  EXPECT_TRUE(f.Edit->Editor()->hasFocus());
}

TEST(PqButtonEdit, TextAreaAndWidth) {
  TButtonForm f;
  const int bw = f.Button().width();
  // The editor keeps the button's width plus 2 pixels free on the right, so text does not run
  // beneath it. Without a button the margin goes back to 0.
  EXPECT_EQ(f.Edit->LineEditor()->textMargins().right(), bw + 2);
  EXPECT_LE(f.Button().geometry().right(), f.Edit->width() - 1);
  f.Edit->SetShowButton(false);
  EXPECT_EQ(f.Edit->LineEditor()->textMargins().right(), 0);
  f.Edit->SetShowButton(true);
  f.Edit->ButtonInfo().SetWidth(5000);
  // A width beyond the control is cut to the control's own width.
  EXPECT_EQ(f.Button().width(), f.Edit->width());
  f.Edit->ButtonInfo().SetWidth(30);
  EXPECT_EQ(f.Edit->LineEditor()->textMargins().right(), 32);
  // the button keeps its place when the window is made again
  f.Edit->SetAlignment(taCenter);
  // The editor is asked for again here, as the old pointer may no longer hold after the window was
  // remade.
  EXPECT_EQ(f.Edit->LineEditor()->textMargins().right(), 32);
  EXPECT_TRUE(f.Button().isVisible());
}

TEST(PqButtonEdit, GlyphAndCaptionLayout) {
  TPqEditButton b;
  b.resize(120, 30);
  TBitmap g(16, 16);
  g.MutableImage().fill(Qt::red);
  b.SetGlyph(g);
  b.SetText("Pick");
  b.SetSpacing(8);
  // QRect::right() is the last pixel inside, so the + 1 gives the first one after the glyph; the
  // spacing of 8 follows.
  EXPECT_EQ(b.CaptionRect().left(), b.GlyphRect().right() + 1 + 8);
  b.SetMargin(3);
  EXPECT_EQ(b.GlyphRect().left(), 3);
  b.SetLayout(blGlyphRight);
  // The margin of 3 now counts from the right edge: the glyph covers 101 to 116 and the caption
  // ends 8 pixels before it, at 92.
  EXPECT_EQ(b.GlyphRect().right() + 1, 120 - 3);
  EXPECT_EQ(b.CaptionRect().right() + 1, b.GlyphRect().left() - 8);
  b.SetLayout(blGlyphTop);
  // With the glyph on top the margin counts from the upper edge, and the glyph is centred across:
  // 52 pixels on either side.
  EXPECT_EQ(b.GlyphRect().top(), 3);
  EXPECT_EQ(b.GlyphRect().left(), (120 - 16) / 2);
}

TEST(PqButtonEdit, Faces) {
  TButtonForm f;
  TPqEditButton& b = f.Button();
  // Without a caption no letters can cover the sampled points.
  b.SetText("");
  QImage i = f.Shot();
  const int w = b.width(), h = b.height();
  EXPECT_EQ(At(i, 0, 0), QColor(255, 255, 255));            // deep raised: white top-left
  EXPECT_EQ(At(i, w - 1, h - 1), QColor(0x40, 0x40, 0x40)); // dark outer bottom-right
  EXPECT_EQ(At(i, w - 2, h - 2), QColor(0x80, 0x80, 0x80)); // grey inner bottom-right

  f.Edit->ButtonInfo().SetStyle(pebsOfficeXP);
  i = f.Shot();
  EXPECT_EQ(At(i, 0, 0), QColor(0x31, 0x69, 0xC6));
  EXPECT_EQ(At(i, w / 2, h / 2), QColor(0xC6, 0xD3, 0xEF));
  // The button stays pressed while the picture is taken; the release comes after the checks.
  QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(2, 2));
  i = f.Shot();
  EXPECT_EQ(At(i, 0, 0), QColor(0x0A, 0x24, 0x6A));
  EXPECT_EQ(At(i, w / 2, h / 2), QColor(0x85, 0x92, 0xB5));
  QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(2, 2));

  // a transparent button shows only the edit's background
  f.Edit->ButtonInfo().SetTransparent(true);
  i = f.Shot();
  const QColor Base = f.Edit->Editor()->palette().color(QPalette::Base);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(At(i, x, y), Base) << x << "," << y;
}

TEST(PqButtonEdit, UpDownArrowsAreDrawnInEachHalf) {
  TButtonForm f;
  f.Edit->ButtonInfo().SetMode(pebmUpDown);
  f.Edit->ButtonInfo().SetWidth(17);
  const QImage i = f.Shot();
  const int h = f.Button().height();
  // Counts pure black pixels in the rows from y0 up to, but not including, y1.
  auto BlackIn = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < i.width(); ++x)
        n += At(i, x, y) == QColor(0, 0, 0);
    return n;
  };
  EXPECT_GT(BlackIn(0, h / 2), 0);
  // Starting at h - h / 2 leaves out the middle row of an odd height: for 17 the halves are rows 0
  // to 7 and 9 to 16.
  EXPECT_GT(BlackIn(h - h / 2, h), 0);
}

namespace {

// The darkness of a picture summed over its pixels: the ink of a black caption on a light face.
int Ink(const QImage& Image) {
  // The middle of the top row stands for the face colour, so no letter may reach it.
  const int Face = qGray(Image.pixel(Image.width() / 2, 0));
  int n = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      n += std::max(0, Face - qGray(Image.pixel(x, y)));
  return n;
}

// The ink of the text drawn freely in the same font, with room to spare.
int FreeInk(const QString& Text, const QFont& Font) {
  QImage i(200, 60, QImage::Format_RGB32);
  i.fill(QColor(0xF0, 0xF0, 0xF0));
  QPainter p(&i);
  p.setFont(Font);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, 200, 60), Qt::AlignCenter | Qt::TextSingleLine, Text);
  // Painting has to be finished before the pixels are read.
  p.end();
  return Ink(i);
}

} // namespace

TEST(PqButtonEdit, CaptionsAreDrawnInFull) {
  // Buttons just wide enough for their captions, as forms place them; a flat face has no dark frame.
  struct {
    const char* Text;
    // Width 0 means exactly as wide as the text measures.
    int Width, Height;
  } Cases[] = {{"...", 17, 17}, {"OK", 0, 21}, {"...", 0, 17}, {"찾기", 0, 21}};
  for (const auto& c : Cases) {
    TPqEditButton b;
    b.SetStyle(pebsFlat);
    b.SetText(QString::fromUtf8(c.Text));
    const int TextWidth = QFontMetrics(b.font()).horizontalAdvance(b.GetText());
    b.resize(c.Width > 0 ? c.Width : TextWidth, c.Height);
    const int Expected = FreeInk(b.GetText(), b.font());
    ASSERT_GT(Expected, 0) << c.Text;
    // A tenth may be missing, for small differences in drawing. Losing one of the three dots of
    // "..." would leave about two thirds and fail.
    EXPECT_GE(Ink(b.grab().toImage()), Expected * 9 / 10) << c.Text << " at " << b.width() << " px";
  }
}
