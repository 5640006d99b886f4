#pragma once
// A forward-only scanner over XML bytes for the largest part of a workbook, its worksheets:
// start tags with their attributes, end tags, and the text of simple elements. It reads what a
// worksheet holds and no more; names are compared without their namespace prefix. Entities other
// than the five predefined ones and character references are never expanded.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class TXmlScanner {
public:
  enum TKind { xkStart, xkEnd, xkEof };
  explicit TXmlScanner(const QByteArray& Bytes) : FP(Bytes.constData()), FN(Bytes.size()) {}
  TXmlScanner(QByteArray&&) = delete; // the scanner keeps pointers into the bytes

  // The next start or end tag; text, comments, processing instructions and declarations are passed.
  TKind Next();
  QByteArrayView Name; // local name of the tag just read
  bool SelfClosing = false;
  // The raw value of an attribute of the start tag just read (no prefix compared); empty when absent.
  QByteArrayView Attr(QByteArrayView Local) const;
  bool HasAttr(QByteArrayView Local) const;
  // The raw text from here to the next tag, with CDATA sections taken as they stand.
  QByteArray Text();
  bool Damaged() const { return FDamaged; }

  static QString Decode(QByteArrayView Raw);
  // Decode's text appended to Out, without a string of its own where the text needs no decoding
  // beyond UTF-8: Out's room is used again item after item.
  static void DecodeAppend(QByteArrayView Raw, QString& Out);

private:
  const char* FP;
  qsizetype FN;
  qsizetype FPos = 0;
  bool FDamaged = false;
  struct TAttr {
    QByteArrayView Name, Value;
  };
  TAttr FAttrs[32];
  int FAttrCount = 0;
  static QByteArrayView Local(QByteArrayView Name);
};
