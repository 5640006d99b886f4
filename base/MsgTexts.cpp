/*
 * Fetches a keyed text block from a hand-edited file in the program folder. The bytes pass through
 * three steps: DecodeTextBytes picks the encoding, DecodeTextLines splits the lines, and
 * FindTextBlock gathers the block under a key. MsgText returns that block as it is, while
 * ExplainText replaces what follows the block's first line with values looked up in a table block.
 * No lines are kept between calls, so each call loads its file again.
 */
#include "base/MsgTexts.h"

#include "platform/Application.h"
#include "platform/Classes.h"
#include "platform/RegularFiles.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace {

// Code page 949 through the C library's converter; undecodable bytes become U+FFFD instead of
// ending the text, so a damaged file still shows what it can.
QString DecodeCp949(const QByteArray& Bytes) {
  iconv_t cd = iconv_open("UTF-16LE", "CP949");
  // Without a converter each byte becomes one Latin-1 character, so line ends and ASCII key lines
  // can still be found.
  if (cd == reinterpret_cast<iconv_t>(-1)) return QString::fromLatin1(Bytes);
  std::vector<char> out(static_cast<size_t>(Bytes.size()) * 2 + 16);
  QString result;
  QByteArray in = Bytes;
  char* inPtr = in.data();
  size_t inLeft = static_cast<size_t>(in.size());
  while (inLeft > 0) {
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // The output is taken over before the error check, so text converted ahead of a bad byte is
    // kept. The same goes for a full buffer, where the loop simply runs again on the rest.
    result += QString::fromUtf16(reinterpret_cast<const char16_t*>(out.data()),
                                 static_cast<qsizetype>((out.size() - outLeft) / 2));
    if (rc == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // An invalid or cut-off sequence: skip one byte and go on.
      result += QChar(QChar::ReplacementCharacter);
      ++inPtr;
      --inLeft;
      // Puts the converter back in its initial state, so the skipped byte has no effect on what
      // follows.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return result;
}

QString DecodeTextBytes(const QByteArray& Bytes) {
  if (Bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(Bytes.mid(3));
  if (Bytes.startsWith("\xFF\xFE")) {
    QStringDecoder dec(QStringDecoder::Utf16LE);
    return dec(Bytes.mid(2));
  }
  if (Bytes.startsWith("\xFE\xFF")) {
    QStringDecoder dec(QStringDecoder::Utf16BE);
    return dec(Bytes.mid(2));
  }
  // Stateless makes a sequence cut off at the end of the bytes count as an error instead of being
  // held back for a next call. hasError() is only meaningful after the conversion in the next line
  // has run.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(Bytes);
  if (!utf8.hasError()) return text;
  return DecodeCp949(Bytes);
}

// Trims characters of code 32 and below, as the files' editors and the old reader did.
QString TrimControls(const QString& S) {
  qsizetype b = 0, e = S.size();
  while (b < e && S[b].unicode() <= 32)
    ++b;
  while (e > b && S[e - 1].unicode() <= 32)
    --e;
  return S.mid(b, e - b);
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QStringList DecodeTextLines(const QByteArray& Bytes) {
  const QString text = DecodeTextBytes(Bytes);
  QStringList lines;
  qsizetype start = 0;
  // Empty lines are kept, but a line end at the very end of the text adds none: "a\r\n\r\nb\n"
  // gives "a", "" and "b".
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    lines << text.mid(start, i - start);
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  if (start < text.size()) lines << text.mid(start);
  return lines;
}

bool LoadTextLines(const QString& FileName, QStringList& Lines) {
  Lines.clear();
  QByteArray bytes;
  if (ReadRegularFile(FileName, MaxTextFileBytes, bytes).Refusal != TFileRefusal::None) return false;
  Lines = DecodeTextLines(bytes);
  return true;
}

QString FindTextBlock(const QStringList& Lines, const QString& Key) {
  const QString tag = QLatin1Char('<') + Key + QLatin1Char('>');
  QString text;
  qsizetype i = 0;
  while (i < Lines.size()) {
    // The brackets are part of the search, so key 1 does not match a line holding "<11>".
    if (!Lines[i].contains(tag)) {
      ++i;
      continue;
    }
    qsizetype j = i + 1;
    bool stopped = false;
    // With the lines "<A>", "x", "y <A>", "z" nothing closes the block, so the search goes on and
    // meets the second key line: the result is x, y <A>, z, z.
    for (; j < Lines.size(); ++j) {
      if (Lines[j].startsWith(QLatin1Char('<'))) {
        stopped = true;
        break;
      }
      text += kCrLf + Lines[j];
    }
    if (stopped) break;
    // The block ran to the end of the file: look on after its key line.
    ++i;
  }
  return TrimControls(text);
}

void MsgText(const QString& Key, QString& Text) {
  Text.clear();
  QStringList lines;
  if (!LoadTextLines(ProgramPath(QStringLiteral("Msg.ini")), lines)) return;
  const QString key = Application.Tag != 0 ? Key + QLatin1Char('E') : Key;
  Text = FindTextBlock(lines, key);
}

void ExplainText(const QString& Key, QString& Text) {
  Text.clear();
  QStringList lines;
  if (!LoadTextLines(ProgramPath(QStringLiteral("Explain.dat")), lines)) return;
  const QStringList table = DecodeTextLines(FindTextBlock(lines, QStringLiteral("0")).toUtf8());
  const QString block = FindTextBlock(lines, Key);
  if (block.isEmpty()) return;
  QStringList b = DecodeTextLines(block.toUtf8());
  if (b.size() > 1) {
    QString list = b[1];
    // Only the first line stays; the second has been copied to list, and lines after it are
    // dropped.
    b = QStringList{b[0]};
    auto lookUp = [&](const QString& Name) {
      const QString probe = Name + QLatin1Char('=');
      for (const QString& line : table)
        if (line.contains(probe)) {
          // The cut counts from the start of the line: for the name Del, the table line
          // "Del=Delete" gives "Delete". A name without a table line adds nothing.
          b << line.mid(Name.size() + 1);
          return;
        }
    };
    for (qsizetype comma = list.indexOf(QLatin1Char(',')); comma >= 0;
         comma = list.indexOf(QLatin1Char(','))) {
      lookUp(list.left(comma));
      list = list.mid(comma + 1);
    }
    // The last name has no comma after it, so the loop leaves it over.
    lookUp(list);
  }
  for (const QString& line : b)
    Text += line + kCrLf;
}
