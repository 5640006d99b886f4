// The worksheet scanner on the XML forms other writers use.
#include "sheet/XmlScanner.h"
#include <gtest/gtest.h>

TEST(XmlScanner, PrefixesQuotesEntitiesAndCdata) {
  const QByteArray xml =
      "<?xml version='1.0'?><!-- a > comment --><x:row r='2' spans=\"1:2\"><x:c r=\"A2\" t='str'>"
      "<x:v>a &amp; b &lt;&bogus;&#54620;&#xD55C;</x:v></x:c><c "
      "r=\"B2\"><v><![CDATA[<&>]]></v></c><c/></x:row>";
  TXmlScanner x(xml);
  ASSERT_EQ(x.Next(), TXmlScanner::xkStart);
  EXPECT_EQ(x.Name, "row");
  EXPECT_EQ(x.Attr("r"), "2");
  EXPECT_EQ(x.Attr("spans"), "1:2");
  ASSERT_EQ(x.Next(), TXmlScanner::xkStart);
  EXPECT_EQ(x.Attr("t"), "str");
  ASSERT_EQ(x.Next(), TXmlScanner::xkStart);
  EXPECT_EQ(x.Name, "v");
  EXPECT_EQ(TXmlScanner::Decode(x.Text()), QStringLiteral("a & b <&bogus;한한"));
  ASSERT_EQ(x.Next(), TXmlScanner::xkEnd);
  ASSERT_EQ(x.Next(), TXmlScanner::xkEnd);
  x.Next();
  x.Next();
  EXPECT_EQ(TXmlScanner::Decode(x.Text()), QStringLiteral("<&>"));
  x.Next();
  x.Next();
  ASSERT_EQ(x.Next(), TXmlScanner::xkStart);
  EXPECT_TRUE(x.SelfClosing);
  EXPECT_EQ(x.Next(), TXmlScanner::xkEnd);
  EXPECT_EQ(x.Next(), TXmlScanner::xkEof);
  EXPECT_FALSE(x.Damaged());
}

TEST(XmlScanner, CutShortIsDamaged) {
  for (const char* bad : {"<c r=\"A1", "<c r=A1>", "<!-- open", "<"}) {
    const QByteArray bytes(bad);
    TXmlScanner x(bytes);
    while (x.Next() != TXmlScanner::xkEof) {
    }
    EXPECT_TRUE(x.Damaged()) << bad;
  }
}

// A text appended in place reads as its decoded copy does: line breaks, entities, a character cut
// short and one beyond the basic plane, after a text already there and after none.
TEST(XmlScanner, TextAppendedInPlaceReadsAsDecoded) {
  const QByteArray texts[] = {
      "",
      "plain",
      "서울특별시 종로구 693-76 ",
      "two\r\nlines\rand one",
      "a &amp; b &#xD55C;",
      "cut \xed\x95",
      "\xf0\x9f\x98\x80 beyond",
      "\xff\xfe not UTF-8",
  };
  for (const QString& before : {QString(), QStringLiteral("앞 ")}) {
    QString out = before;
    QString expected = before;
    for (const QByteArray& t : texts) {
      TXmlScanner::DecodeAppend(t, out);
      expected += TXmlScanner::Decode(t);
      EXPECT_EQ(out, expected) << t.toStdString();
    }
  }
}
