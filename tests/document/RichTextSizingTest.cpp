// A frame holding rich text takes the size of its text when word wrap is off, so that each of its
// paragraphs is drawn on one line inside the frame.
#include "DocumentFixtures.h"
#include "document/Render.h"
#include "document/frames/Frame.h"
#include "platform/RichText.h"

#include <QImage>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// A rich text of the given paragraphs, the second half of each in a larger, bold font.
QString Rich(const QStringList& Paragraphs) {
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextCharFormat small, large;
  small.setFontFamilies({QStringLiteral("굴림")});
  small.setFontPointSize(12);
  large = small;
  large.setFontPointSize(24);
  large.setFontWeight(QFont::Bold);
  for (int i = 0; i < Paragraphs.size(); ++i) {
    if (i > 0) c.insertBlock();
    const QString& p = Paragraphs[i];
    c.insertText(p.left(p.size() / 2), small);
    c.insertText(p.mid(p.size() / 2), large);
  }
  return DocumentToRtf(doc);
}

class RichTextSizingTest : public TOnePageTest {
protected:
  TdCustomFrame* Frame = nullptr;
  void SetUp() override {
    TOnePageTest::SetUp();
    Report.Store->StopStore = true;
    Frame = new TdCustomFrame(Page);
    Frame->SetDiagram(Page);
    Frame->SetBounds(20, 20, 60, 30);
    Frame->Frame->SetVisible(false);
  }
};

} // namespace

TEST_F(RichTextSizingTest, FrameTakesTheSizeOfItsRichTextWithoutWordWrap) {
  const QString text = Rich({QStringLiteral("라벨 프린터 Label"), QStringLiteral("두 번째 줄 second line")});
  Frame->FirstTextCell()->SetText(text);
  Frame->SetWordWrap(false); // sizes the frame to its text
  const QSizeF natural = RichTextNaturalSize(text);
  EXPECT_GT(Frame->Width, natural.width());
  EXPECT_LT(Frame->Width, natural.width() + 60); // the room of "www" at the end
  EXPECT_EQ(Frame->Height, int(std::ceil(natural.height())));
  EXPECT_GT(natural.height(), 2 * 24 * 96 / 72.0); // two lines, each at least the large size

  // Drawn at twice the size, the two paragraphs stay two lines and stay inside the frame.
  Report.SetViewScale(200);
  QImage image(600, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    TCanvas canvas(&image);
    Frame->DrawTextCells(canvas, Report.ScreenContext());
  }
  int rows = 0, left = image.width(), right = 0;
  bool inRow = false;
  for (int y = 0; y < image.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        ink = true;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    rows += ink && !inRow;
    inRow = ink;
  }
  EXPECT_EQ(rows, 2);
  EXPECT_GE(left, 40);
  EXPECT_LT(right, 40 + 2 * Frame->Width);

  // A longer paragraph widens the frame; word wrap on leaves the size alone.
  const int wide = Frame->Width;
  Frame->FirstTextCell()->SetText(Rich({QStringLiteral("라벨 프린터 Label 라벨 프린터 Label")}));
  Frame->CompoSizing();
  EXPECT_GT(Frame->Width, wide);
  EXPECT_LT(Frame->Height, natural.height());
  Frame->SetWordWrap(true);
  Frame->SetBounds(20, 20, 60, 30);
  Frame->CompoSizing();
  EXPECT_EQ(Frame->Width, 60);
  EXPECT_EQ(Frame->Height, 30);
}
