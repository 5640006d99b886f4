#include "sheet/CellRuns.h"
#include "platform/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

QTextCharFormat RunCharFormat(const TCellStyle& Style, const TTextRun* Run) {
  const bool own = Run && Run->OwnFont;
  QTextCharFormat f;
  f.setFontFamilies({own && !Run->FontName.isEmpty() ? Run->FontName : Style.FontName});
  f.setFontPointSize(own && Run->FontSize > 0 ? Run->FontSize : Style.FontSize);
  f.setFontWeight((own ? Run->Bold : Style.Bold) ? QFont::Bold : QFont::Normal);
  f.setFontItalic(own ? Run->Italic : Style.Italic);
  f.setFontUnderline(own ? Run->Underline : Style.Underline);
  f.setFontStrikeOut(own ? Run->StrikeOut : Style.StrikeOut);
  // An automatic colour is left to whoever draws: the grid's text colour, black on a label.
  const QColor c = own ? Run->Color : Style.FontColor;
  if (c.isValid()) f.setForeground(c);
  return f;
}

QList<QTextLayout::FormatRange> RunFormatRanges(const TCellStyle& Style, const TTextRuns& Runs, int Length) {
  QList<QTextLayout::FormatRange> out;
  if (Runs.empty() || Length <= 0) return out;
  out.reserve(qsizetype(Runs.size()) + 1);
  // A cell's runs take turns among a few fonts: each format is made once and shared, where a cell
  // of a hundred thousand runs made as many.
  std::vector<std::pair<const TTextRun*, QTextCharFormat>> made;
  const auto format = [&](const TTextRun& R) {
    for (const auto& [run, f] : made)
      if (run->SameFont(R)) return f;
    QTextCharFormat f = RunCharFormat(Style, &R);
    if (made.size() < 16) made.emplace_back(&R, f);
    return f;
  };
  const int first = std::min(Runs.front().Start, Length);
  if (first > 0) out.append({0, first, RunCharFormat(Style, nullptr)});
  for (size_t i = 0; i < Runs.size(); ++i) {
    const int start = std::min(Runs[i].Start, Length);
    const int end = i + 1 < Runs.size() ? std::min(Runs[i + 1].Start, Length) : Length;
    if (end > start) out.append({start, end - start, format(Runs[i])});
  }
  return out;
}

QString CellRunsRtf(const TCellStyle& Style, const QString& Text, const TTextRuns& Runs) {
  QTextDocument doc;
  QTextCursor cursor(&doc);
  // One edit: outside it every insertion lays the paragraph out anew, the square of the runs.
  cursor.beginEditBlock();
  // Line breaks inside a cell start paragraphs, as they do in a label's text.
  const auto insert = [&](int From, int To, const QTextCharFormat& F) {
    QString part = Text.mid(From, To - From);
    part.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    cursor.insertText(part, F);
  };
  const int length = int(Text.size());
  const QList<QTextLayout::FormatRange> ranges = RunFormatRanges(Style, Runs, length);
  int at = 0;
  for (const QTextLayout::FormatRange& r : ranges) {
    if (r.start > at) insert(at, r.start, RunCharFormat(Style, nullptr));
    insert(r.start, r.start + r.length, r.format);
    at = r.start + r.length;
  }
  if (at < length) insert(at, length, RunCharFormat(Style, nullptr));
  cursor.endEditBlock();
  const Qt::Alignment align = Style.HAlign == haCenter  ? Qt::AlignHCenter
                              : Style.HAlign == haRight ? Qt::AlignRight
                                                        : Qt::AlignLeft;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    QTextCursor c(b);
    QTextBlockFormat bf = b.blockFormat();
    bf.setAlignment(align);
    c.setBlockFormat(bf);
  }
  return DocumentToRtf(doc);
}
