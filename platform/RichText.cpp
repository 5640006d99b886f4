#include "platform/RichText.h"
#include "platform/PlainTextHeight.h"

#include "platform/Canvas.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

bool IsRtfText(const QString& Text) {
  return Text.contains(QLatin1String("{\\rtf"));
}

// ---------------------------------------------------------------- reading

namespace {

// Code page of a font charset; 0 for "the document's".
int CharsetCodePage(int Charset) {
  switch (Charset) {
  case 0:
    return 1252;
  case 77:
    return 10000;
  case 128:
    return 932;
  case 129:
    return 949;
  case 130:
    return 1361;
  case 134:
    return 936;
  case 136:
    return 950;
  case 161:
    return 1253;
  case 162:
    return 1254;
  case 163:
    return 1258;
  case 177:
    return 1255;
  case 178:
    return 1256;
  case 186:
    return 1257;
  case 204:
    return 1251;
  case 222:
    return 874;
  case 238:
    return 1250;
  default:
    return 0;
  }
}

QString DecodeBytes(const QByteArray& Bytes, int CodePage) {
  if (Bytes.isEmpty()) return QString();
  // The Windows table: the converter named "CP949" is IBM's, which lacks most Hangul syllables.
  const QByteArray name =
      CodePage == 949 ? QByteArrayLiteral("windows-949") : "windows-" + QByteArray::number(CodePage);
  QStringDecoder decoder(name.constData());
  if (!decoder.isValid()) return QString::fromLatin1(Bytes);
  return decoder.decode(Bytes);
}

struct TRtfFontEntry {
  QString Name;
  int CodePage = 0;
  bool NameDone = false; // the ";" that ends the name was seen
};

// Character state, kept per group.
struct TRtfState {
  int Font = -1;
  bool Bold = false, Italic = false, Underline = false, Strike = false;
  int HalfPoints = 24;
  int Color = 0; // index into the colour table, 0 = automatic
  int UnicodeSkip = 1;
  // Word processors give East Asian text its own font, size and styles (\dbch with \af, \afs,
  // \ab, \ai); -1 where the text takes the ordinary ones.
  enum TCharClass { ccLow, ccDouble, ccOther } Class = ccLow;
  int DbFont = -1, DbHalfPoints = -1, DbBold = -1, DbItalic = -1;
  enum TDest { dText, dSkip, dFontTable, dColorTable, dFontName } Dest = dText;
};

struct TRtfRun {
  QString Text;
  TRtfState State;
};

struct TRtfParagraph {
  std::vector<TRtfRun> Runs;
  Qt::Alignment Align = Qt::AlignLeft;
};

class TRtfReader {
public:
  explicit TRtfReader(const QString& Data) : FData(Data.toStdU16String()) {}

  void Read(QTextDocument& Doc) {
    Parse();
    Build(Doc);
  }

private:
  // Units up to 0xFF are the bytes of the RTF; a unit beyond that (a text that went through a
  // wide string) is a character of its own.
  std::u16string FData;
  qsizetype FPos = 0;
  std::vector<TRtfState> FStack;
  TRtfState FState;
  Qt::Alignment FAlign = Qt::AlignLeft;
  int FDefaultFont = 0;
  int FCodePage = 949;
  std::map<int, TRtfFontEntry> FFonts;
  int FCurrentFontEntry = 0;
  std::vector<QColor> FColors; // index 0 = automatic (invalid)
  int FRed = 0, FGreen = 0, FBlue = 0;
  bool FColorSet = false;
  QByteArray FPendingBytes;
  std::vector<TRtfParagraph> FParagraphs{TRtfParagraph()};
  int FSkipChars = 0; // fallback characters still to skip after \uN

  static bool IsAlpha(char16_t C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

  int CodePage() const {
    if (FState.Dest == TRtfState::dFontName || FState.Dest == TRtfState::dFontTable) {
      auto e = FFonts.find(FCurrentFontEntry);
      return e != FFonts.end() && e->second.CodePage ? e->second.CodePage : FCodePage;
    }
    auto it = FFonts.find(FState.Font >= 0 ? FState.Font : FDefaultFont);
    if (it != FFonts.end() && it->second.CodePage) return it->second.CodePage;
    return FCodePage;
  }

  void FlushBytes() {
    if (FPendingBytes.isEmpty()) return;
    const QString text = DecodeBytes(FPendingBytes, CodePage());
    FPendingBytes.clear();
    AddText(text, true);
  }

  void AddText(const QString& Text, bool Decoded = false) {
    if (!Decoded) FlushBytes();
    switch (FState.Dest) {
    case TRtfState::dText: {
      auto& runs = FParagraphs.back().Runs;
      for (QChar ch : Text) {
        const TRtfState look = IsWide(ch.unicode()) ? WideLook(FState) : FState;
        if (!runs.empty() && SameLook(runs.back().State, look))
          runs.back().Text += ch;
        else
          runs.push_back({QString(ch), look});
      }
      break;
    }
    case TRtfState::dFontTable:
    case TRtfState::dFontName: {
      // The name runs up to ";" and may be split over several pieces.
      QString t = Text;
      auto& entry = FFonts[FCurrentFontEntry];
      if (entry.NameDone) break;
      const qsizetype semi = t.indexOf(QLatin1Char(';'));
      if (semi >= 0) {
        t.truncate(semi);
        entry.NameDone = true;
      }
      entry.Name += t;
      break;
    }
    case TRtfState::dColorTable:
    case TRtfState::dSkip:
      break;
    }
  }

  static bool IsWide(char16_t C) {
    return (C >= 0x1100 && C <= 0x11FF) || (C >= 0x2E80 && C <= 0x9FFF) || (C >= 0xAC00 && C <= 0xD7AF) ||
           (C >= 0xD800 && C <= 0xDFFF) || (C >= 0xF900 && C <= 0xFAFF) || (C >= 0xFF00 && C <= 0xFFEF);
  }

  static TRtfState WideLook(const TRtfState& S) {
    TRtfState r = S;
    if (S.DbFont >= 0) r.Font = S.DbFont;
    if (S.DbHalfPoints > 0) r.HalfPoints = S.DbHalfPoints;
    if (S.DbBold >= 0) r.Bold = S.DbBold != 0;
    if (S.DbItalic >= 0) r.Italic = S.DbItalic != 0;
    return r;
  }

  static bool SameLook(const TRtfState& A, const TRtfState& B) {
    return A.Font == B.Font && A.Bold == B.Bold && A.Italic == B.Italic && A.Underline == B.Underline &&
           A.Strike == B.Strike && A.HalfPoints == B.HalfPoints && A.Color == B.Color;
  }

  void EndParagraph() {
    FlushBytes();
    if (FState.Dest != TRtfState::dText) return;
    FParagraphs.back().Align = FAlign;
    FParagraphs.emplace_back();
  }

  void Control(const QByteArray& Word, bool HasParam, int Param) {
    if (Word != "u" && Word != "'") FlushBytes();
    const int p = HasParam ? Param : 1;
    TRtfState& s = FState;
    if (Word == "fonttbl") {
      s.Dest = TRtfState::dFontTable;
      return;
    }
    if (Word == "colortbl") {
      s.Dest = TRtfState::dColorTable;
      FColors.clear();
      FColorSet = false;
      return;
    }
    if (s.Dest == TRtfState::dFontTable || s.Dest == TRtfState::dFontName) {
      if (Word == "f") {
        FCurrentFontEntry = p;
        FFonts[p];
        s.Dest = TRtfState::dFontName;
      } else if (Word == "fcharset")
        FFonts[FCurrentFontEntry].CodePage = CharsetCodePage(p);
      else if (Word == "cpg")
        FFonts[FCurrentFontEntry].CodePage = p;
      else if (Word == "u" && HasParam)
        Unicode(Param);
      return;
    }
    if (s.Dest == TRtfState::dColorTable) {
      if (Word == "red") {
        FRed = p;
        FColorSet = true;
      } else if (Word == "green") {
        FGreen = p;
        FColorSet = true;
      } else if (Word == "blue") {
        FBlue = p;
        FColorSet = true;
      }
      return;
    }
    static const char* const skipped[] = {"stylesheet",
                                          "info",
                                          "pict",
                                          "header",
                                          "footer",
                                          "headerl",
                                          "headerr",
                                          "headerf",
                                          "footerl",
                                          "footerr",
                                          "footerf",
                                          "listtable",
                                          "listoverridetable",
                                          "rsidtbl",
                                          "generator",
                                          "xmlnstbl",
                                          "themedata",
                                          "colorschememapping",
                                          "latentstyles",
                                          "datastore",
                                          "pgdsctbl",
                                          "fldinst",
                                          "object",
                                          "footnote",
                                          "revtbl",
                                          "nonshppict",
                                          "shppict",
                                          "bkmkstart",
                                          "bkmkend",
                                          "field_inst",
                                          "template",
                                          "filetbl",
                                          "mmathPr",
                                          "docvar",
                                          "annotation",
                                          "atnid",
                                          "atnauthor",
                                          "xe",
                                          "tc",
                                          "userprops"};
    for (const char* w : skipped)
      if (Word == w) {
        s.Dest = TRtfState::dSkip;
        return;
      }
    if (s.Dest == TRtfState::dSkip) return;

    if (Word == "ansicpg") {
      if (p > 0) FCodePage = p;
    } else if (Word == "deff")
      FDefaultFont = p;
    else if (Word == "plain") {
      const int uc = s.UnicodeSkip;
      const auto d = s.Dest;
      s = TRtfState();
      s.UnicodeSkip = uc;
      s.Dest = d;
    } else if (Word == "pard")
      FAlign = Qt::AlignLeft;
    else if (Word == "ql")
      FAlign = Qt::AlignLeft;
    else if (Word == "qc")
      FAlign = Qt::AlignHCenter;
    else if (Word == "qr")
      FAlign = Qt::AlignRight;
    else if (Word == "qj")
      FAlign = Qt::AlignJustify;
    else if (Word == "loch" || Word == "hich" || Word == "ltrch")
      s.Class = TRtfState::ccLow;
    else if (Word == "dbch")
      s.Class = TRtfState::ccDouble;
    else if (Word == "rtlch")
      s.Class = TRtfState::ccOther;
    else if (Word == "af") {
      if (s.Class == TRtfState::ccDouble) s.DbFont = p;
    } else if (Word == "afs") {
      if (s.Class == TRtfState::ccDouble && HasParam && p > 0) s.DbHalfPoints = std::min(p, 3276);
    } else if (Word == "ab") {
      if (s.Class == TRtfState::ccDouble) s.DbBold = p != 0;
    } else if (Word == "ai") {
      if (s.Class == TRtfState::ccDouble) s.DbItalic = p != 0;
    } else if (Word == "b")
      s.Bold = p != 0;
    else if (Word == "i")
      s.Italic = p != 0;
    else if (Word == "ul" || Word == "uld" || Word == "uldb" || Word == "ulw" || Word == "uldash" ||
             Word == "ulth")
      s.Underline = p != 0;
    else if (Word == "ulnone")
      s.Underline = false;
    else if (Word == "strike" || Word == "striked")
      s.Strike = p != 0;
    else if (Word == "fs") {
      if (HasParam && p > 0) s.HalfPoints = std::min(p, 3276);
    } else if (Word == "f")
      s.Font = p;
    else if (Word == "cf")
      s.Color = std::max(0, p);
    else if (Word == "uc")
      s.UnicodeSkip = std::clamp(p, 0, 10);
    else if (Word == "u") {
      if (HasParam) Unicode(Param);
    } else if (Word == "par" || Word == "sect" || Word == "page")
      EndParagraph();
    else if (Word == "line")
      AddText(QString(QChar::LineSeparator));
    else if (Word == "tab")
      AddText(QStringLiteral("\t"));
    else if (Word == "emdash")
      AddText(QString(QChar(0x2014)));
    else if (Word == "endash")
      AddText(QString(QChar(0x2013)));
    else if (Word == "lquote")
      AddText(QString(QChar(0x2018)));
    else if (Word == "rquote")
      AddText(QString(QChar(0x2019)));
    else if (Word == "ldblquote")
      AddText(QString(QChar(0x201C)));
    else if (Word == "rdblquote")
      AddText(QString(QChar(0x201D)));
    else if (Word == "bullet")
      AddText(QString(QChar(0x2022)));
    else if (Word == "emspace" || Word == "enspace")
      AddText(QStringLiteral(" "));
  }

  void Unicode(int Value) {
    FlushBytes();
    const char16_t unit = char16_t(Value < 0 ? Value + 65536 : Value);
    AddText(QString(QChar(unit)));
    FSkipChars = FState.UnicodeSkip;
  }

  // One fallback character (a plain character or a \'hh) after \uN is dropped.
  bool SkipFallback() {
    if (FSkipChars <= 0) return false;
    --FSkipChars;
    return true;
  }

  void Parse() {
    const qsizetype n = qsizetype(FData.size());
    while (FPos < n) {
      const char16_t c = FData[FPos];
      if (c == '{') {
        FlushBytes();
        FSkipChars = 0;
        FStack.push_back(FState);
        ++FPos;
        // "{\*\dest ...}": a destination this reader does not know is skipped whole.
        if (FPos + 1 < n && FData[FPos] == '\\' && FData[FPos + 1] == '*') {
          FState.Dest = TRtfState::dSkip;
          FPos += 2;
        }
      } else if (c == '}') {
        FlushBytes();
        FSkipChars = 0;
        if (FState.Dest == TRtfState::dColorTable && FColorSet) AddColor();
        if (FStack.empty()) break; // the end of the document
        FState = FStack.back();
        FStack.pop_back();
        ++FPos;
      } else if (c == '\\') {
        ++FPos;
        ReadControl();
      } else if (c == '\r' || c == '\n') {
        ++FPos;
      } else {
        ++FPos;
        if (SkipFallback()) continue;
        if (FState.Dest == TRtfState::dColorTable) {
          if (c == ';') AddColor();
          continue;
        }
        if (c > 0xFF) {
          AddText(QString(QChar(c)));
          continue;
        }
        if (c >= 0x80) {
          // Raw bytes beyond ASCII: in the code page, like \'hh.
          FPendingBytes.append(char(c));
          continue;
        }
        // A run of plain characters at once.
        qsizetype e = FPos;
        while (e < n && FData[e] != '{' && FData[e] != '}' && FData[e] != '\\' && FData[e] != '\r' &&
               FData[e] != '\n' && FData[e] < 0x80)
          ++e;
        AddText(QString::fromUtf16(FData.data() + FPos - 1, e - FPos + 1));
        FPos = e;
      }
    }
    FlushBytes();
    // A document without its closing "}" keeps what was read.
    if (FParagraphs.size() > 1 && FParagraphs.back().Runs.empty())
      FParagraphs.pop_back();
    else
      FParagraphs.back().Align = FAlign;
  }

  void AddColor() {
    FColors.push_back(
        FColorSet ? QColor(std::clamp(FRed, 0, 255), std::clamp(FGreen, 0, 255), std::clamp(FBlue, 0, 255))
                  : QColor());
    FRed = FGreen = FBlue = 0;
    FColorSet = false;
  }

  void ReadControl() {
    const qsizetype n = qsizetype(FData.size());
    if (FPos >= n) return;
    const char16_t c = FData[FPos];
    if (!IsAlpha(c)) {
      ++FPos;
      switch (c) {
      case '\'': {
        if (FPos + 2 > n) {
          FPos = n;
          return;
        }
        bool ok = false;
        const int byte = QString::fromUtf16(FData.data() + FPos, 2).toInt(&ok, 16);
        FPos += 2;
        if (!ok || SkipFallback()) return;
        if (FState.Dest == TRtfState::dText || FState.Dest == TRtfState::dFontName ||
            FState.Dest == TRtfState::dFontTable)
          FPendingBytes.append(char(byte));
        return;
      }
      case '\\':
      case '{':
      case '}':
        if (!SkipFallback()) AddText(QString(QChar(c)));
        return;
      case '~':
        AddText(QString(QChar(0x00A0)));
        return;
      case '_':
        AddText(QStringLiteral("-"));
        return;
      case '-':
        return; // optional hyphen
      case '\r':
      case '\n':
        EndParagraph();
        return; // "\" before a line end is \par
      case '*':
        return;
      default:
        return;
      }
    }
    const qsizetype start = FPos;
    while (FPos < n && IsAlpha(FData[FPos]) && FPos - start < 32)
      ++FPos;
    QByteArray word;
    for (qsizetype i = start; i < FPos; ++i)
      word += char(FData[i]);
    bool hasParam = false;
    long long value = 0;
    bool negative = false;
    if (FPos < n && FData[FPos] == '-') {
      negative = true;
      ++FPos;
    }
    while (FPos < n && FData[FPos] >= '0' && FData[FPos] <= '9') {
      hasParam = true;
      if (value < 100000000) value = value * 10 + (FData[FPos] - '0');
      ++FPos;
    }
    if (FPos < n && FData[FPos] == ' ') ++FPos;
    int param = static_cast<int>(std::clamp<long long>(negative ? -value : value, -100000000, 100000000));
    if (word == "bin") {
      // Binary data: its bytes are skipped, never read as text.
      FPos = std::min<qsizetype>(n, FPos + std::max(0, param));
      return;
    }
    Control(word, hasParam, param);
  }

  void Build(QTextDocument& Doc) {
    Doc.clear();
    QTextCursor cursor(&Doc);
    // Outside an edit block every insertion lays the paragraph out anew to place the cursor, which
    // makes a paragraph of many runs take the square of their number.
    cursor.beginEditBlock();
    bool first = true;
    for (const TRtfParagraph& para : FParagraphs) {
      QTextBlockFormat bf;
      bf.setAlignment(para.Align);
      if (first)
        cursor.setBlockFormat(bf);
      else
        cursor.insertBlock(bf);
      QTextCharFormat last;
      for (const TRtfRun& run : para.Runs) {
        last = Format(run.State);
        cursor.insertText(run.Text, last);
      }
      if (para.Runs.empty()) {
        // An empty paragraph keeps the look of what was in effect.
        cursor.setBlockCharFormat(Format(FState));
      } else {
        cursor.setBlockCharFormat(Format(para.Runs.front().State));
      }
      first = false;
    }
    cursor.endEditBlock();
  }

  QTextCharFormat Format(const TRtfState& S) const {
    QTextCharFormat f;
    auto it = FFonts.find(S.Font >= 0 ? S.Font : FDefaultFont);
    if (it != FFonts.end() && !it->second.Name.trimmed().isEmpty())
      f.setFontFamilies(QStringList{it->second.Name.trimmed()});
    f.setFontPointSize(S.HalfPoints / 2.0);
    f.setFontWeight(S.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(S.Italic);
    f.setFontUnderline(S.Underline);
    f.setFontStrikeOut(S.Strike);
    if (S.Color > 0 && S.Color < static_cast<int>(FColors.size()) && FColors[S.Color].isValid())
      f.setForeground(FColors[S.Color]);
    return f;
  }
};

} // namespace

void RtfToDocument(const QString& Rtf, QTextDocument& Doc) {
  if (!IsRtfText(Rtf)) {
    Doc.setPlainText(Rtf);
    return;
  }
  TRtfReader(Rtf).Read(Doc);
}

// ---------------------------------------------------------------- writing

namespace {

QByteArray EscapeText(const QString& Text) {
  QByteArray out;
  for (QChar ch : Text) {
    const char16_t u = ch.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += char(u);
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u == QChar::LineSeparator || u == '\n') {
      out += "\\line ";
    } else if (u == 0x00A0) {
      out += "\\~";
    } else if (u >= 0x20 && u < 0x80) {
      out += char(u);
    } else if (u < 0x20) {
      // Other control characters carry nothing on a label.
    } else {
      out += "\\u" + QByteArray::number(int(int16_t(u))) + '?';
    }
  }
  return out;
}

QByteArray FontNameBytes(const QString& Name) {
  // Face names go in the Korean code page, as the editors write them.
  QByteArray out;
  QStringEncoder enc("windows-949");
  for (QChar ch : Name) {
    const char16_t u = ch.unicode();
    if (u == '\\' || u == '{' || u == '}' || u == ';') continue;
    if (u >= 0x20 && u < 0x80) {
      out += char(u);
      continue;
    }
    const QByteArray b = enc.isValid() ? QByteArray(enc.encode(QString(ch))) : QByteArray();
    if (b.isEmpty() || enc.hasError()) continue;
    for (char c : b)
      out += "\\'" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
  }
  return out;
}

QString FamilyOf(const QTextCharFormat& F, const QTextDocument& Doc) {
  const QStringList fams = F.fontFamilies().toStringList();
  if (!fams.isEmpty() && !fams.front().isEmpty()) return fams.front();
  return Doc.defaultFont().family();
}

} // namespace

Qt::Alignment QtAlignment(int H) {
  switch (H) {
  case 1:
    return Qt::AlignRight;
  case 2:
    return Qt::AlignHCenter;
  case 3:
    return Qt::AlignJustify;
  default:
    return Qt::AlignLeft;
  }
}

QString DocumentToRtf(const QTextDocument& Doc) {
  QStringList fonts;
  std::vector<QRgb> colors;
  auto fontIndex = [&](const QString& name) {
    qsizetype i = fonts.indexOf(name);
    if (i < 0) {
      fonts << name;
      i = fonts.size() - 1;
    }
    return int(i);
  };
  auto colorIndex = [&](const QTextCharFormat& f) {
    if (!f.hasProperty(QTextFormat::ForegroundBrush)) return 0;
    const QRgb c = f.foreground().color().rgb() & 0xFFFFFF;
    auto it = std::find(colors.begin(), colors.end(), c);
    if (it == colors.end()) {
      colors.push_back(c);
      return int(colors.size());
    }
    return int(it - colors.begin()) + 1;
  };

  QByteArray body;
  bool firstBlock = true;
  for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next()) {
    if (!firstBlock) body += "\\par\n";
    firstBlock = false;
    body += "\\pard";
    const Qt::Alignment a = block.blockFormat().alignment();
    if (a & Qt::AlignHCenter)
      body += "\\qc";
    else if (a & Qt::AlignRight)
      body += "\\qr";
    else if (a & Qt::AlignJustify)
      body += "\\qj";
    else
      body += "\\ql";
    bool wrote = false;
    auto writeFormat = [&](const QTextCharFormat& f) {
      body += "\\plain\\f" + QByteArray::number(fontIndex(FamilyOf(f, Doc)));
      const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : Doc.defaultFont().pointSizeF();
      body += "\\fs" + QByteArray::number(std::max(1, Round(pt * 2)));
      if (f.fontWeight() >= QFont::DemiBold) body += "\\b";
      if (f.fontItalic()) body += "\\i";
      if (f.fontUnderline()) body += "\\ul";
      if (f.fontStrikeOut()) body += "\\strike";
      const int ci = colorIndex(f);
      if (ci) body += "\\cf" + QByteArray::number(ci);
      body += ' ';
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      writeFormat(frag.charFormat());
      body += EscapeText(frag.text());
      wrote = true;
    }
    if (!wrote) writeFormat(block.charFormat());
  }

  QByteArray out = "{\\rtf1\\ansi\\ansicpg949\\deff0{\\fonttbl";
  if (fonts.isEmpty()) fonts << Doc.defaultFont().family();
  for (int i = 0; i < fonts.size(); ++i)
    out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset129 " + FontNameBytes(fonts[i]) + ";}";
  out += "}\n{\\colortbl ;";
  for (QRgb c : colors)
    out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue" +
           QByteArray::number(qBlue(c)) + ';';
  out += "}\n\\uc1" + body + "\\par\n}\n";
  return QString::fromLatin1(out);
}

QString ReadableText(const QString& Text) {
  if (!IsRtfText(Text)) return Text;
  QTextDocument doc;
  RtfToDocument(Text, doc);
  return doc.toPlainText();
}

QString RtfWithFont(const QString& Rtf, const QString& Family, double PointSize) {
  QTextDocument doc;
  RtfToDocument(Rtf, doc);
  QTextCharFormat fmt;
  if (!Family.isEmpty()) fmt.setFontFamilies(QStringList{Family});
  if (PointSize > 0) fmt.setFontPointSize(PointSize);
  QTextCursor c(&doc);
  c.select(QTextCursor::Document);
  c.mergeCharFormat(fmt);
  c.mergeBlockCharFormat(fmt);
  return DocumentToRtf(doc);
}

QTextCharFormat RtfLeadingFormat(const QString& Rtf) {
  QTextDocument doc;
  RtfToDocument(Rtf, doc);
  const QTextBlock first = doc.begin();
  if (!first.isValid()) return QTextCharFormat();
  const QTextBlock::iterator it = first.begin();
  QTextCharFormat f = it.atEnd() ? first.charFormat() : it.fragment().charFormat();
  if (f.fontFamilies().toStringList().value(0).isEmpty())
    f.setFontFamilies(QStringList{doc.defaultFont().family()});
  if (f.fontPointSize() <= 0) f.setFontPointSize(doc.defaultFont().pointSizeF());
  return f;
}

QTextCharFormat FontToCharFormat(const TFont& Font) {
  QTextCharFormat f;
  f.setFontFamilies(QStringList{Font.Name});
  f.setFontPointSize(std::max(1, Font.GetSize()));
  f.setFontWeight(Font.HasStyle(fsBold) ? QFont::Bold : QFont::Normal);
  f.setFontItalic(Font.HasStyle(fsItalic));
  f.setFontUnderline(Font.HasStyle(fsUnderline));
  f.setFontStrikeOut(Font.HasStyle(fsStrikeOut));
  f.setForeground(ToQColor(Font.Color));
  return f;
}

// ---------------------------------------------------------------- drawing

namespace {

// Text is laid out against a device of 96 per inch, so that a point is 4/3 of a design unit
// whatever the target's resolution; the target only scales the result.
QPaintDevice* LayoutDevice() {
  static QImage device = [] {
    QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(qRound(96 / 0.0254));
    img.setDotsPerMeterY(qRound(96 / 0.0254));
    return img;
  }();
  return &device;
}

// The height of the laid-out content, ending at the last line's descent: the leading below it is
// no part of the text, so that bottom-aligned text sits on the box's bottom edge as the character
// cells say.
double ContentHeight(QTextDocument& Doc) {
  double height = Doc.documentLayout()->documentSize().height();
  const QTextBlock last = Doc.lastBlock();
  if (last.isValid() && last.layout() && last.layout()->lineCount() > 0) {
    const QTextLine line = last.layout()->lineAt(last.layout()->lineCount() - 1);
    const QRectF blockRect = Doc.documentLayout()->blockBoundingRect(last);
    height = blockRect.top() + line.y() + line.ascent() + line.descent();
  }
  return height;
}

} // namespace

QSizeF RichTextNaturalSize(const QString& Rtf) {
  QTextDocument doc;
  RtfToDocument(Rtf, doc);
  doc.documentLayout()->setPaintDevice(LayoutDevice());
  doc.setDocumentMargin(0);
  doc.setTextWidth(-1);
  return QSizeF(doc.idealWidth(), ContentHeight(doc));
}

namespace {

// The transform that lands the layout box (LineWidth x LayoutHeight in layout units) of laid-out
// text of ContentHeight on D, placed and turned.
QTransform LaidOutTextTransform(const TRect& D, double Angle, TRichVertPlace Place, double LayoutWidth,
                                double LayoutHeight, double HorzScale, double ContentHeight) {
  const int w = D.Right - D.Left, h = D.Bottom - D.Top;
  const double lineWidth = LayoutWidth / HorzScale;
  double y = 0;
  if (Place == rvpBottom)
    y = LayoutHeight - ContentHeight;
  else if (Place == rvpCenter)
    y = (LayoutHeight - ContentHeight) / 2;
  QTransform t;
  t.translate(D.Left + w / 2.0, D.Top + h / 2.0);
  t.rotate(Angle);
  t.scale(w / LayoutWidth * HorzScale, h / LayoutHeight);
  t.translate(-lineWidth / 2, -LayoutHeight / 2 + y);
  return t;
}

// Where laid-out text goes: the painter, saved, set to LaidOutTextTransform; nullptr when there is
// nothing to draw. The caller restores the painter.
QPainter* BeginLaidOutText(TCanvas& Canvas, const TRect& D, double Angle, TRichVertPlace Place,
                           double LayoutWidth, double LayoutHeight, double HorzScale, double ContentHeight) {
  QPainter* painter = Canvas.Painter();
  if (!painter) return nullptr;
  painter->save();
  painter->setTransform(
      LaidOutTextTransform(D, Angle, Place, LayoutWidth, LayoutHeight, HorzScale, ContentHeight), true);
  painter->setRenderHint(QPainter::TextAntialiasing, true);
  return painter;
}

// A laid-out document drawn piece by piece in each piece's colour, without the space glyphs that a
// PDF reader would copy as control characters (see WritesPdfText). What the editors put into a
// document (faces, sizes, styles, colours, alignment, breaks) comes out as the document's own
// drawing puts it; decorations go with the glyph runs.
void DrawDocumentWithoutSpaces(QPainter& Painter, const QTextDocument& Doc) {
  for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    if (!layout || !block.isVisible()) continue;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QBrush brush = fragment.charFormat().foreground();
      Painter.setPen(brush.style() == Qt::NoBrush ? QPen(Qt::black) : QPen(brush, 0));
      DrawGlyphsWithoutSpaces(Painter, layout->position(), fragment.glyphRuns());
    }
  }
}

bool NothingToLayOut(const TRect& D, double LayoutWidth, double LayoutHeight) {
  return D.Right - D.Left <= 0 || D.Bottom - D.Top <= 0 || LayoutWidth <= 0 || LayoutHeight <= 0;
}

} // namespace

// ---------------------------------------------------------------- plain text

bool TPlainTextLayout::Suits(const QString& Text) {
  for (const QChar c : Text) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\r' && u != u'\n') || u == 0x7F || u == QChar::ObjectReplacementCharacter ||
        u == QChar::ParagraphSeparator)
      return false;
  }
  return true;
}

namespace {

// The font a document makes of the character format of the font (FontToCharFormat) on top of
// its default font, for the layout device. A merge prints a text in the same font on every label,
// and a fresh font looks its face and glyph engines up again behind the font cache's lock, which
// cost more than laying out the few words of a label: the fonts made last are kept, with what
// they have looked up, per thread because a font's copies share that state unguarded.
const QFont& LaidOutFont(const TFont& Font) {
  struct TKept {
    QString Name;
    int Size;
    bool Bold, Italic, Underline, StrikeOut;
    QFont Laid;
  };
  static constexpr size_t Capacity = 8;
  thread_local std::vector<TKept> kept;
  const int size = std::max(1, Font.GetSize());
  const bool bold = Font.HasStyle(fsBold), italic = Font.HasStyle(fsItalic),
             underline = Font.HasStyle(fsUnderline), strikeOut = Font.HasStyle(fsStrikeOut);
  for (size_t i = 0; i < kept.size(); ++i) {
    const TKept& k = kept[i];
    if (k.Size == size && k.Bold == bold && k.Italic == italic && k.Underline == underline &&
        k.StrikeOut == strikeOut && k.Name == Font.Name) {
      // The font asked for last is looked at first next time.
      if (i > 0) std::swap(kept[i], kept[0]);
      return kept[0].Laid;
    }
  }
  QFont font;
  font.setFamilies(QStringList{Font.Name});
  font.setPointSizeF(size);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setStrikeOut(strikeOut);
  if (kept.size() >= Capacity) kept.pop_back();
  kept.insert(kept.begin(),
              TKept{Font.Name, size, bold, italic, underline, strikeOut, QFont(font, LayoutDevice())});
  return kept[0].Laid;
}

} // namespace

namespace {

// Line breaks (CR LF, CR or LF) start paragraphs.
std::vector<QString> PlainParagraphs(const QString& Text) {
  // A label's text is mostly one paragraph, laid out as it stands.
  if (!Text.contains(QLatin1Char('\n')) && !Text.contains(QLatin1Char('\r'))) return {Text};
  QString text = Text;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  std::vector<QString> out;
  for (const QString& paragraph : text.split(QLatin1Char('\n')))
    out.push_back(paragraph);
  return out;
}

// Lays the paragraphs out at Width, handing on each laid out piece placed below the ones before;
// the height of the content.
double LayOutPlainPieces(const std::vector<QString>& Paragraphs, const QFont& Font, Qt::Alignment Align,
                         double Width, const std::function<void(std::unique_ptr<QTextLayout>)>& Keep) {
  // What a document's default text option does with a paragraph.
  QTextOption option(Align);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  const auto layOut = [&](const QString& Text, double& LinesHeight) {
    auto layout = std::make_unique<QTextLayout>(Text, Font, LayoutDevice());
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    LinesHeight = 0;
    for (;;) {
      QTextLine line = layout->createLine();
      if (!line.isValid()) break;
      // A document's lines are as high as their font's line spacing, leading included.
      line.setLeadingIncluded(true);
      line.setLineWidth(Width);
      line.setPosition(QPointF(0, LinesHeight));
      LinesHeight += line.height();
    }
    layout->endLayout();
    return layout;
  };
  double y = 0, height = 0;
  const auto keep = [&](std::unique_ptr<QTextLayout> Layout, double LinesHeight) {
    Layout->setPosition(QPointF(0, y));
    // The content ends at the last line's descent, as ContentHeight has it.
    if (Layout->lineCount() > 0) {
      const QTextLine last = Layout->lineAt(Layout->lineCount() - 1);
      height = y + last.y() + last.ascent() + last.descent();
    }
    y += LinesHeight;
    Keep(std::move(Layout));
  };
  for (const QString& paragraph : Paragraphs) {
    double linesHeight = 0;
    qsizetype at = 0;
    do {
      // A piece of the paragraph whose last line may be cut short by the piece's end: every line
      // but that one stands as the whole paragraph would break it, and the next piece starts
      // where that line starts. A single line longer than the piece takes a piece twice as long.
      qsizetype length = std::min(paragraph.size() - at, TPlainTextLayout::PieceChars);
      for (;;) {
        std::unique_ptr<QTextLayout> piece = layOut(paragraph.mid(at, length), linesHeight);
        if (at + length == paragraph.size()) {
          keep(std::move(piece), linesHeight);
          at += length;
          break;
        }
        if (piece->lineCount() >= 2) {
          const qsizetype whole = piece->lineAt(piece->lineCount() - 1).textStart();
          std::unique_ptr<QTextLayout> lines = layOut(paragraph.mid(at, whole), linesHeight);
          keep(std::move(lines), linesHeight);
          at += whole;
          break;
        }
        length = std::min(paragraph.size() - at, length * 2);
      }
    } while (at < paragraph.size());
  }
  return height;
}

} // namespace

TPlainTextLayout::TPlainTextLayout(const QString& Text, const TFont& Font, Qt::Alignment Align)
    : FText(Text), FFont(LaidOutFont(Font)), FAlign(Align) {
  if (FText.contains(QLatin1Char('\r')))
    FText.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  FColor = ToQColor(Font.Color);
}

TPlainTextLayout::~TPlainTextLayout() = default;

qsizetype TPlainTextLayout::LongestPiece() const {
  qsizetype most = 0;
  for (const auto& layout : FParagraphs)
    most = std::max(most, layout->text().size());
  return most;
}

qsizetype TPlainTextLayout::LaidOutChars() const {
  qsizetype all = 0;
  for (const auto& layout : FParagraphs)
    all += layout->text().size();
  return all;
}

void TPlainTextLayout::LayOut(double Width, qsizetype From, qsizetype Length) {
  if (Length < 0) Length = FText.size() - From;
  if (Width == FWidth && From == FFrom && Length == FLength) return;
  FWidth = Width;
  FFrom = From;
  FLength = Length;
  FParagraphs.clear();
  FHeight = LayOutPlainPieces(
      PlainParagraphs(FText.mid(From, Length)), FFont, FAlign, Width,
      [this](std::unique_ptr<QTextLayout> Piece) { FParagraphs.push_back(std::move(Piece)); });
}

double PlainTextHeight(const QString& Text, const TFont& Font, Qt::Alignment Align, double Width) {
  // Each piece goes as soon as it is measured.
  return LayOutPlainPieces(PlainParagraphs(Text), LaidOutFont(Font), Align, Width,
                           [](std::unique_ptr<QTextLayout>) {});
}

namespace {

// No label is as tall as this, in units of 96 per inch.
constexpr double TallestLabel = 9600;

// The characters [first, first + count) of Text, its line breaks single LFs, whose lines of the box
// (as DrawTextDocument places them) can reach what the painter shows: a record of millions of
// characters on one label draws a few lines of them, and laying it all out took a minute and
// gigabytes. A text on top starts the lines seen and is cut after them. A text at the centre or
// bottom is placed by its whole height: it is laid out whole unless taller than any label, else
// (its lines no longer told exactly) from where its middle or end would show.
// What the painter shows, from its top to its bottom, in the box's units with the content placed at
// its top; a device that grows as it is drawn on (a recording) shows anything.
std::pair<double, double> SeenBand(QPainter& Painter, const TRect& D, double Angle, double LayoutWidth,
                                   double LayoutHeight, double HorzScale) {
  double top = -TallestLabel, bottom = LayoutHeight + TallestLabel;
  QRectF seen;
  bool bounded = false;
  if (const QPaintDevice* device = Painter.device();
      device && device->devType() != QInternal::Picture && device->width() > 0 && device->height() > 0) {
    seen = QRectF(0, 0, device->width(), device->height());
    bounded = true;
  }
  if (Painter.hasClipping()) {
    const QRectF clip = Painter.combinedTransform().mapRect(Painter.clipBoundingRect());
    seen = bounded ? seen & clip : clip;
    bounded = true;
  }
  bool invertible = false;
  const QTransform fromDevice =
      (LaidOutTextTransform(D, Angle, rvpTop, LayoutWidth, LayoutHeight, HorzScale, 0) *
       Painter.combinedTransform())
          .inverted(&invertible);
  if (bounded && invertible) {
    const QRectF box = fromDevice.mapRect(seen);
    top = box.top();
    bottom = box.bottom();
  }
  return {top, bottom};
}

std::pair<qsizetype, qsizetype> ShownPart(const QString& Text, const QFont& Font, QPainter& Painter,
                                          const TRect& D, double Angle, TRichVertPlace Place,
                                          double LayoutWidth, double LayoutHeight, double HorzScale) {
  const qsizetype n = Text.size();
  const qsizetype perLine = MostCharsOnALine(LayoutWidth / HorzScale);
  const double spacing = std::max(1.0, QFontMetricsF(Font).lineSpacing());
  // A line of letters from a font standing in for the box's may be lower than its own.
  const double lowest = spacing / 2;
  auto [top, bottom] = SeenBand(Painter, D, Angle, LayoutWidth, LayoutHeight, HorzScale);
  // Glyphs reach out of their lines a little.
  top -= 2 * spacing;
  bottom += 2 * spacing;
  // The most characters lines reaching Height down from their first can hold.
  const auto charsIn = [&](double Height) {
    const double lines = std::ceil(std::max(0.0, Height) / lowest) + 1;
    return lines * double(perLine) >= double(n) ? n : qsizetype(lines) * perLine;
  };
  if (Place == rvpTop) {
    qsizetype end = charsIn(bottom);
    if (end < n && Text[end].isLowSurrogate()) ++end;
    return {0, end};
  }
  if (n <= (qsizetype(TallestLabel / spacing) + 2) * perLine) return {0, n};
  qsizetype from = 0, end = n;
  if (Place == rvpBottom) {
    from = n - charsIn(LayoutHeight - top);
  } else {
    const qsizetype half = charsIn(std::max(LayoutHeight / 2 - top, bottom - LayoutHeight / 2));
    from = std::max<qsizetype>(0, n / 2 - half);
    end = std::min(n, n / 2 + half);
  }
  // Started at a paragraph, the lines are the whole text's; a paragraph far longer than the lines
  // seen is cut where the count fell.
  const qsizetype reach = std::min(from, end - from);
  const qsizetype paragraph = QStringView(Text).mid(from - reach, reach).lastIndexOf(QLatin1Char('\n'));
  if (paragraph >= 0)
    from += paragraph + 1 - reach;
  else if (from > 0 && Text[from].isLowSurrogate())
    --from;
  if (end < n && Text[end].isLowSurrogate()) ++end;
  return {from, end - from};
}

} // namespace

namespace {

// A document of no more characters than this is laid out whole: it fills a few lines of a label.
constexpr int ShortDocumentChars = 4096;

// The smallest font a document writes in, on the layout device: its lines are the lowest, and so
// the most of them fit in what the painter shows.
QFont SmallestFont(const QTextDocument& Doc) {
  QFont font = Doc.defaultFont();
  double smallest = font.pointSizeF() > 0 ? font.pointSizeF() : 12;
  for (const QTextFormat& f : Doc.allFormats())
    if (f.isCharFormat() && f.hasProperty(QTextFormat::FontPointSize) && f.toCharFormat().fontPointSize() > 0)
      smallest = std::min(smallest, f.toCharFormat().fontPointSize());
  font.setPointSizeF(std::max(1.0, smallest));
  return QFont(font, LayoutDevice());
}

// Copies the characters [From, From + Length) of Doc with their formats into Part, laid out at
// Width; a part that starts inside a paragraph keeps that paragraph's alignment and format.
void CopyDocumentPart(const QTextDocument& Doc, qsizetype From, qsizetype Length, QTextDocument& Part,
                      double Width) {
  Part.clear();
  Part.setDefaultFont(Doc.defaultFont());
  Part.setDefaultTextOption(Doc.defaultTextOption());
  Part.setUndoRedoEnabled(false);
  // Laid out once, as it is filled, at the box's width.
  Part.documentLayout()->setPaintDevice(LayoutDevice());
  Part.setDocumentMargin(0);
  Part.setTextWidth(Width);
  QTextCursor shown(const_cast<QTextDocument*>(&Doc));
  shown.setPosition(int(From));
  shown.setPosition(int(From + Length), QTextCursor::KeepAnchor);
  QTextCursor into(&Part);
  into.beginEditBlock();
  into.setBlockFormat(Doc.findBlock(int(From)).blockFormat());
  into.setBlockCharFormat(Doc.findBlock(int(From)).charFormat());
  into.insertFragment(QTextDocumentFragment(shown));
  into.endEditBlock();
}

// The part of a long document whose lines can reach what the painter shows, copied with its
// formats into Part and laid out there; false when the whole document is shown. Qt lays a document
// out whole, and a paragraph of a million letters in the lines of a label took half a minute, again
// at every paint. The count of characters that can reach the painter (ShownPart) assumes the
// narrowest letters, and one paragraph of that many still costs seconds: a text on top is laid out
// from a small part, doubled until its lines pass what is shown, since the lines of a paragraph
// before its last one stand as the whole paragraph would break them.
bool ShownDocumentPart(const QTextDocument& Doc, QTextDocument& Part, QPainter& Painter, const TRect& D,
                       double Angle, TRichVertPlace Place, double LayoutWidth, double LayoutHeight,
                       double HorzScale) {
  if (Doc.characterCount() <= ShortDocumentChars) return false;
  // Paragraph ends become line feeds, one character for one, so positions stay the document's.
  const QString text = Doc.toPlainText();
  const auto [from, length] =
      ShownPart(text, SmallestFont(Doc), Painter, D, Angle, Place, LayoutWidth, LayoutHeight, HorzScale);
  if (from == 0 && length >= text.size()) return false;
  const double width = LayoutWidth / HorzScale;
  if (Place != rvpTop) {
    CopyDocumentPart(Doc, from, length, Part, width);
    return true;
  }
  const double seenBottom = SeenBand(Painter, D, Angle, LayoutWidth, LayoutHeight, HorzScale).second;
  for (qsizetype part = std::min<qsizetype>(length, ShortDocumentChars);; part = std::min(length, 2 * part)) {
    if (part < length && text[part].isLowSurrogate()) ++part;
    CopyDocumentPart(Doc, 0, part, Part, width);
    if (part >= length) break;
    // Glyphs reach out of their lines a little: the last line, which may break otherwise than in
    // the whole text, starts well below what is shown.
    const QTextBlock last = Part.lastBlock();
    const QTextLayout* layout = last.layout();
    if (!layout || layout->lineCount() == 0) continue;
    const QTextLine line = layout->lineAt(layout->lineCount() - 1);
    const double lineTop = Part.documentLayout()->blockBoundingRect(last).top() + line.y();
    if (lineTop >= seenBottom + 2 * line.height()) break;
  }
  return true;
}

} // namespace

void DrawTextDocument(TCanvas& Canvas, QTextDocument& Doc, const TRect& D, double Angle, TRichVertPlace Place,
                      double LayoutWidth, double LayoutHeight, double HorzScale) {
  if (NothingToLayOut(D, LayoutWidth, LayoutHeight)) return;
  if (!std::isfinite(HorzScale) || HorzScale <= 0) HorzScale = 1;
  if (!Canvas.Painter()) return;

  QTextDocument part;
  QTextDocument& shown =
      ShownDocumentPart(Doc, part, *Canvas.Painter(), D, Angle, Place, LayoutWidth, LayoutHeight, HorzScale)
          ? part
          : Doc;
  // Narrowed characters are laid out in a box widened by as much and drawn squeezed back into it.
  // A document kept between paints is laid out again only for another width.
  shown.documentLayout()->setPaintDevice(LayoutDevice());
  shown.setDocumentMargin(0);
  if (shown.textWidth() != LayoutWidth / HorzScale) shown.setTextWidth(LayoutWidth / HorzScale);
  QPainter* painter =
      BeginLaidOutText(Canvas, D, Angle, Place, LayoutWidth, LayoutHeight, HorzScale, ContentHeight(shown));
  if (WritesPdfText(painter)) {
    DrawDocumentWithoutSpaces(*painter, shown);
  } else {
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    shown.documentLayout()->draw(painter, context);
  }
  painter->restore();
}

void TPlainTextLayout::Draw(TCanvas& Canvas, const TRect& D, double Angle, TRichVertPlace Place,
                            double LayoutWidth, double LayoutHeight, double HorzScale) {
  if (NothingToLayOut(D, LayoutWidth, LayoutHeight)) return;
  if (!std::isfinite(HorzScale) || HorzScale <= 0) HorzScale = 1;
  QPainter* painter = Canvas.TextPainter();
  if (!painter) return;
  const double width = LayoutWidth / HorzScale;
  const auto [from, length] =
      ShownPart(FText, FFont, *painter, D, Angle, Place, LayoutWidth, LayoutHeight, HorzScale);
  // Lines already laid out from the text's start serve any box that shows fewer of them on top.
  const bool laidOut = FWidth == width && FFrom == 0 &&
                       (FLength == FText.size() || (Place == rvpTop && from == 0 && FLength >= length));
  if (!laidOut) LayOut(width, from, length);
  // A save and restore around every text makes a PDF writer write out its whole graphics state
  // again; what is changed here is put back by hand. A text that is only moved, the usual one, is
  // drawn at its place under the painter's own transform: setting a transform twice per text was
  // a fair share of a sheet's paint.
  const QTransform place =
      LaidOutTextTransform(D, Angle, Place, LayoutWidth, LayoutHeight, HorzScale, FHeight);
  const bool moveOnly = place.type() <= QTransform::TxTranslate;
  const QPointF at = moveOnly ? QPointF(place.dx(), place.dy()) : QPointF();
  const QTransform world = moveOnly ? QTransform() : painter->worldTransform();
  if (!moveOnly) painter->setWorldTransform(place, true);
  // Glyphs take only the pen's colour. The pen is left as the text's (see TextPainter): texts of
  // one colour then set no pen between them.
  const QPen& pen = painter->pen();
  if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern || pen.color() != FColor)
    painter->setPen(FColor);
  const bool smooth = painter->testRenderHint(QPainter::TextAntialiasing);
  if (!smooth) painter->setRenderHint(QPainter::TextAntialiasing, true);
  const bool pdf = WritesPdfText(painter);
  for (const auto& layout : FParagraphs) {
    if (!pdf) {
      layout->draw(painter, at);
      continue;
    }
    for (int i = 0; i < layout->lineCount(); ++i)
      DrawGlyphsWithoutSpaces(*painter, at + layout->position(), layout->lineAt(i).glyphRuns());
  }
  if (!moveOnly) painter->setWorldTransform(world);
  if (!smooth) painter->setRenderHint(QPainter::TextAntialiasing, false);
}

// ---------------------------------------------------------------- the box

TRichEdit::TRichEdit() : FDoc(std::make_unique<QTextDocument>()) {
  FDoc->setUndoRedoEnabled(false);
}

TRichEdit::~TRichEdit() = default;

void TRichEdit::SetPlainText(const QString& Text) {
  QString t = Text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  FDoc->setPlainText(t);
}

void TRichEdit::SetRtf(const QString& Rtf) {
  RtfToDocument(Rtf, *FDoc);
}

QString TRichEdit::PlainText() const {
  return FDoc->toPlainText();
}

int TRichEdit::TextLength() const {
  return std::max(0, FDoc->characterCount() - 1);
}

void TRichEdit::FormatRange(int Start, int Length, const TFont& Font) {
  QTextCursor c(FDoc.get());
  const int end = TextLength();
  Start = std::clamp(Start, 0, end);
  const int stop = Length < 0 ? end : std::clamp(Start + Length, Start, end);
  c.setPosition(Start);
  c.setPosition(stop, QTextCursor::KeepAnchor);
  const QTextCharFormat f = FontToCharFormat(Font);
  c.mergeCharFormat(f);
  if (Start == 0 && stop == end) {
    // An empty text keeps the format for what is typed or appended later.
    c.mergeBlockCharFormat(f);
  }
}

void TRichEdit::Append(const QString& Text) {
  QTextCursor c(FDoc.get());
  c.movePosition(QTextCursor::End);
  c.insertText(Text);
}

void TRichEdit::SetAlignment(Qt::Alignment Align) {
  QTextCursor c(FDoc.get());
  c.select(QTextCursor::Document);
  QTextBlockFormat bf;
  bf.setAlignment(Align);
  c.mergeBlockFormat(bf);
}
