// The worksheet scanner: a plain byte walk with every index checked against the end.
#include "sheet/XmlScanner.h"
#include <QStringDecoder>
#include <cstring>

namespace {
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
} // namespace

// Cuts at the first colon, so "x:row" gives "row"; a name without a colon comes back as it stands.
QByteArrayView TXmlScanner::Local(QByteArrayView Name) {
  const qsizetype colon = Name.indexOf(':');
  return colon >= 0 ? Name.sliced(colon + 1) : Name;
}

// Each pass of the outer loop jumps to the next '<', so text in between is skipped unless Text()
// was called first. Name and the stored attributes are views into the scanned bytes: they are
// valid only while those bytes live, and the next tag replaces them.
TXmlScanner::TKind TXmlScanner::Next() {
  for (;;) {
    // Running out of '<' is the regular end and leaves FDamaged alone; only a construct cut off
    // midway sets it.
    const void* lt = FPos < FN ? std::memchr(FP + FPos, '<', static_cast<size_t>(FN - FPos)) : nullptr;
    if (!lt) {
      FPos = FN;
      return xkEof;
    }
    FPos = static_cast<const char*>(lt) - FP + 1;
    if (FPos >= FN) {
      FDamaged = true;
      return xkEof;
    }
    const char c = FP[FPos];
    if (c == '?' || c == '!') {
      // Comments, CDATA outside text, declarations and processing instructions.
      const QByteArrayView rest(FP + FPos, FN - FPos);
      QByteArrayView end = rest.startsWith("!--")        ? QByteArrayView("-->")
                           : rest.startsWith("![CDATA[") ? QByteArrayView("]]>")
                           : c == '?'                    ? QByteArrayView("?>")
                                                         : QByteArrayView(">");
      const qsizetype e = rest.indexOf(end);
      if (e < 0) {
        FDamaged = true;
        FPos = FN;
        return xkEof;
      }
      // The offset e counts from the character after '<': for "<?xml?>" it is 4, and adding the 2
      // of "?>" puts FPos just past the '>'.
      FPos += e + end.size();
      continue;
    }
    const bool closing = c == '/';
    if (closing) ++FPos;
    const qsizetype nameStart = FPos;
    while (FPos < FN && !IsSpace(FP[FPos]) && FP[FPos] != '>' && FP[FPos] != '/')
      ++FPos;
    Name = Local(QByteArrayView(FP + nameStart, FPos - nameStart));
    // Reset for end tags too, so Attr never answers with values of an earlier tag.
    FAttrCount = 0;
    SelfClosing = false;
    // Attributes up to the end of the tag; quoted values may hold '>'.
    for (;;) {
      while (FPos < FN && IsSpace(FP[FPos]))
        ++FPos;
      if (FPos >= FN) {
        FDamaged = true;
        return xkEof;
      }
      if (FP[FPos] == '>') {
        ++FPos;
        break;
      }
      if (FP[FPos] == '/') {
        // A tag such as <c/> is still returned as xkStart and no xkEnd follows it, so a caller
        // counting depth has to look at SelfClosing.
        SelfClosing = true;
        ++FPos;
        continue;
      }
      const qsizetype an = FPos;
      while (FPos < FN && FP[FPos] != '=' && FP[FPos] != '>' && !IsSpace(FP[FPos]))
        ++FPos;
      const QByteArrayView attrName(FP + an, FPos - an);
      while (FPos < FN && IsSpace(FP[FPos]))
        ++FPos;
      if (FPos >= FN || FP[FPos] != '=') {
        if (FPos < FN && FP[FPos] != '>') ++FPos;
        continue;
      }
      ++FPos;
      while (FPos < FN && IsSpace(FP[FPos]))
        ++FPos;
      if (FPos >= FN || (FP[FPos] != '"' && FP[FPos] != '\'')) {
        FDamaged = true;
        return xkEof;
      }
      const char q = FP[FPos++];
      // Only the quote that opened the value closes it; the other quote and '>' may stand inside.
      const void* qe = std::memchr(FP + FPos, q, static_cast<size_t>(FN - FPos));
      if (!qe) {
        FDamaged = true;
        return xkEof;
      }
      const qsizetype ve = static_cast<const char*>(qe) - FP;
      // Attributes past the 32nd are still walked over, so the tag's end is found, but Attr and
      // HasAttr do not see them.
      if (FAttrCount < 32) FAttrs[FAttrCount++] = {Local(attrName), QByteArrayView(FP + FPos, ve - FPos)};
      FPos = ve + 1;
    }
    return closing ? xkEnd : xkStart;
  }
}

// The first of duplicate names wins. The value is still escaped; Decode resolves it. HasAttr tells
// a missing attribute from an empty one.
QByteArrayView TXmlScanner::Attr(QByteArrayView L) const {
  for (int i = 0; i < FAttrCount; ++i)
    if (FAttrs[i].Name == L) return FAttrs[i].Value;
  return QByteArrayView();
}

bool TXmlScanner::HasAttr(QByteArrayView L) const {
  for (int i = 0; i < FAttrCount; ++i)
    if (FAttrs[i].Name == L) return true;
  return false;
}

// Stops on the first '<' that opens no CDATA section and leaves FPos there, so that Next reads
// that tag. A comment ends the text as well.
QByteArray TXmlScanner::Text() {
  QByteArray out;
  while (FPos < FN) {
    const QByteArrayView rest(FP + FPos, FN - FPos);
    if (rest.startsWith("<![CDATA[")) {
      // For "<![CDATA[a&b]]>" e is 12: the 3 characters after the 9 of the opening mark are taken,
      // and FPos moves on by 15.
      const qsizetype e = rest.indexOf("]]>");
      if (e < 0) {
        FDamaged = true;
        FPos = FN;
        break;
      }
      // Escaped so that Decode leaves it as it stands.
      out += QByteArray(FP + FPos + 9, e - 9).replace('&', "&amp;");
      FPos += e + 3;
      continue;
    }
    const qsizetype lt = rest.indexOf('<');
    const qsizetype n = lt < 0 ? rest.size() : lt;
    out.append(FP + FPos, n);
    FPos += n;
    if (lt >= 0) break;
  }
  return out;
}

QString TXmlScanner::Decode(QByteArrayView Raw) {
  // Nearly every text has no line break: replacing in it would still build a matcher each time.
  const bool returns = Raw.indexOf('\r') >= 0;
  // Without '&' one conversion is enough. Only the pair "\r\n" becomes "\n"; a lone '\r' stays.
  if (Raw.indexOf('&') < 0) {
    QString s = QString::fromUtf8(Raw);
    if (returns) s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
  }
  QString out;
  qsizetype i = 0;
  while (i < Raw.size()) {
    const qsizetype amp = Raw.indexOf('&', i);
    if (amp < 0) {
      out += QString::fromUtf8(Raw.sliced(i));
      break;
    }
    out += QString::fromUtf8(Raw.sliced(i, amp - i));
    const qsizetype semi = Raw.indexOf(';', amp);
    // A bare '&', or one whose ';' is more than 12 bytes off, is kept as a character and reading
    // resumes right after it. The longest usual form, "&#x10FFFF;", has its ';' 9 bytes on.
    if (semi < 0 || semi - amp > 12) {
      out += u'&';
      i = amp + 1;
      continue;
    }
    const QByteArrayView e = Raw.sliced(amp + 1, semi - amp - 1);
    char32_t code = 0;
    if (e == "lt")
      code = '<';
    else if (e == "gt")
      code = '>';
    else if (e == "amp")
      code = '&';
    else if (e == "quot")
      code = '"';
    else if (e == "apos")
      code = '\'';
    else if (e.startsWith("#x") || e.startsWith("#X"))
      code = static_cast<char32_t>(e.sliced(2).toByteArray().toUInt(nullptr, 16));
    else if (e.startsWith('#'))
      code = static_cast<char32_t>(e.sliced(1).toByteArray().toUInt());
    // Unknown names and unreadable numbers leave code at 0; these, surrogates and values beyond
    // Unicode stay in the text as written, so "&nbsp;" comes out unchanged.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      out += QString::fromUtf8(Raw.sliced(amp, semi - amp + 1));
    } else {
      out += QString::fromUcs4(&code, 1);
    }
    i = semi + 1;
  }
  // References can produce a '\r' that Raw did not hold: "&#13;&#10;" also ends as one "\n".
  if (returns || out.contains(u'\r')) out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return out;
}

void TXmlScanner::DecodeAppend(QByteArrayView Raw, QString& Out) {
  if (Raw.indexOf('&') >= 0 || Raw.indexOf('\r') >= 0) {
    Out += Decode(Raw);
    return;
  }
  // A UTF-8 text never takes more UTF-16 units than it has bytes.
  const qsizetype at = Out.size();
  // Grown to the worst case, then cut to what was written: a two-byte "é" adds 2 units here and
  // truncate takes 1 back.
  Out.resize(at + Raw.size());
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QChar* end = utf8.appendToBuffer(Out.data() + at, Raw);
  Out.truncate(end - Out.constData());
}
