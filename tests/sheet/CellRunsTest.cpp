// A cell of many runs becomes the rich text a linked box draws and back: every run keeps its font,
// and the work grows with the runs, not with their square (twenty thousand runs used to take
// minutes, as every run laid the whole paragraph out again).
#include "sheet/CellRuns.h"
#include "platform/RichText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

TEST(CellRuns, ACellOfTwentyThousandRunsKeepsEveryRunThroughItsRichText) {
  TCellStyle style;
  style.FontName = QStringLiteral("DejaVu Sans");
  style.FontSize = 10;
  QString text;
  TTextRuns runs;
  constexpr int count = 20'000;
  for (int i = 0; i < count; ++i) {
    TTextRun r;
    r.Start = int(text.size());
    r.Bold = i % 2 == 1;
    r.FontSize = 9 + i % 3;
    r.Color = i % 2 ? QColor(Qt::red) : QColor(Qt::blue);
    runs.push_back(r);
    text += QString::number(i % 10) + u' ';
  }
  QTextDocument doc;
  RtfToDocument(CellRunsRtf(style, text, runs), doc);
  EXPECT_EQ(doc.toPlainText(), text);
  int fragments = 0, wrong = 0;
  for (auto it = doc.begin().begin(); !it.atEnd(); ++it, ++fragments) {
    const QTextCharFormat f = it.fragment().charFormat();
    const int i = it.fragment().position() / 2;
    wrong += (f.fontWeight() >= QFont::Bold) != (i % 2 == 1) || f.fontPointSize() != 9 + i % 3 ||
             f.foreground().color() != (i % 2 ? QColor(Qt::red) : QColor(Qt::blue));
  }
  EXPECT_EQ(fragments, count);
  EXPECT_EQ(wrong, 0);
}
