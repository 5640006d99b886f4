// Finding and replacing texts in boxes and table cells over the pages of a surface: scopes,
// directions, letter case, whole texts, and what ends up selected and current.
#include "surface/TextSearch.h"
#include "SurfaceFixtures.h"
#include "document/Store.h"
#include "platform/RichText.h"
#include "tables/DrawGrid.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Three pages:
//   page 0: box "apple", box "banana", table [xABCx | abc / (empty) | 사과]
//   page 1: box "Apple pie", box "사과나무"
//   page 2: box "ABC"
struct TSearchDocument : ::testing::Test {
  // Declared ahead of Report, so it is built before the surface it serves and is still there when
  // the surface goes.
  TFakeSurfaceMain Main;
  TTestSurface Report;
  TDrawGrid* Table = nullptr;

  TSearchDocument() {
    Main.Serve(Report);
    for (const char* name : {"1", "2", "3"})
      Report.Document().GetPages()->Add(QString::fromLatin1(name));
    Report.SetPageIndex(0);
    // Storing is stopped while the pages are filled and switched on again at the end, so that the
    // first step a test can undo is its own replace and not the making of a box.
    Report.Document().Store->StopStore = true;
    Box(0, QStringLiteral("apple"));
    Box(0, QStringLiteral("banana"));
    // Made after the two boxes, which gives the table index 2 on page 0; the expected "0:2" of the
    // tests below rests on this order. GetCell takes the row first, and cell (1, 0) is left empty.
    Table = TDrawGrid::CreateDrawGrid(Page(0), 300, 10, 100, 40, 2, 2, tpqCenter, tlCenter);
    Table->GetCell(0, 0)->Text = QStringLiteral("xABCx");
    Table->GetCell(0, 1)->Text = QStringLiteral("abc");
    Table->GetCell(1, 1)->Text = QStringLiteral("사과");
    Box(1, QStringLiteral("Apple pie"));
    Box(1, QStringLiteral("사과나무"));
    Box(2, QStringLiteral("ABC"));
    Report.Document().Store->StopStore = false;
  }
  TPqPage* Page(int I) const { return Report.Document().GetPages()->GetPage(I); }
  // The box is added before its bounds are worked out, so Count() - 1 is its own index: the first
  // object of a page lies at 10 + 60 * 0 = 10, the second at 70, and a width of 50 leaves a gap of
  // 10 between them.
  TdCustomFrame* Box(int P, const QString& Text) {
    auto* f = new TdCustomFrame(Page(P));
    Page(P)->AddObject(f);
    f->SetDiagram(Page(P));
    f->SetBounds(10 + 60 * (Page(P)->Count() - 1), 10, 50, 20);
    f->FirstTextCell()->SetText(Text);
    return f;
  }
  QString TextOf(int P, int I) const { return Page(P)->GetObj(I)->FirstTextCell()->GetText(); }
  // Selects object I of page P alone and makes P current; I = -1 selects nothing.
  void Start(int P, int I) {
    // An earlier search may have left its match selected on another page, so every page is visited
    // and cleared, not only the one the next search starts from.
    for (int p = 0; p < 3; ++p) {
      Report.SetPageIndex(p);
      Report.UnselectAll();
      Page(p)->ClearSelecteds();
    }
    // The cells of the table have a selection apart from that of the objects; left standing, it
    // would add to the count of selected cells that a later search is checked by.
    Table->ClearSelection(nullptr);
    Report.SetPageIndex(P);
    if (I >= 0) Page(P)->GetObj(I)->SetSelected(true);
  }
  // "page:index" of the one selected object of the current page, "-" when none.
  QString Selection() const {
    TPqPage* page = Report.Document().GetSelectedPage();
    // Several selected objects give "-" as well, so a search that selects its match without
    // letting go of the start object fails the comparison.
    if (page->SelectedCount() != 1) return QStringLiteral("-");
    return QStringLiteral("%1:%2")
        .arg(Report.Document().GetPageIndex())
        .arg(page->IndexOf(page->GetSelectedObject(0)));
  }
};

} // namespace

TEST(TextSearch, MatchingFoldsOnlyAsciiLetters) {
  // An empty search text matches only as a whole text against an empty text; inside "anything" it
  // finds nothing. Letter case is folded for ASCII alone: "ABC" meets "abc", but "ÄB" does not
  // meet "äb", while Hangul has no case and matches either way.
  const struct {
    const char* Text;
    const char* Find;
    bool Case, Whole, Match;
  } cases[] = {
      {"xABCx", "abc", false, false, true},    {"xABCx", "abc", true, false, false},
      {"ABC", "abc", false, true, true},       {"ABC", "abc", true, true, false},
      {"abcd", "abc", false, true, false},     {"사과나무", "사과", false, false, true},
      {"사과나무", "사과", true, false, true}, {"äb", "ÄB", false, false, false},
      {"anything", "", false, false, false},   {"", "", false, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextMatches(QString::fromUtf8(c.Text), QString::fromUtf8(c.Find), c.Case, c.Whole), c.Match)
        << c.Text << " / " << c.Find << " case " << c.Case << " whole " << c.Whole;
  EXPECT_EQ(ReplaceMatches(QStringLiteral("banana"), QStringLiteral("a"), QStringLiteral("o"), false, false),
            QStringLiteral("bonono"));
  EXPECT_EQ(
      ReplaceMatches(QStringLiteral("Abc abc"), QStringLiteral("abc"), QStringLiteral("x"), true, false),
      QStringLiteral("Abc x"));
  EXPECT_EQ(
      ReplaceMatches(QStringLiteral("Abc abc"), QStringLiteral("abc"), QStringLiteral("x"), false, false),
      QStringLiteral("x x"));
  // Text just put in is not searched again: each of the three letters becomes two, 3 * 2 = 6, and
  // the replace comes to an end although the new text holds the old one.
  EXPECT_EQ(ReplaceMatches(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa"), false, false),
            QStringLiteral("aaaaaa"));
}

TEST_F(TSearchDocument, ScopesAndDirectionsSelectTheNextMatch) {
  // The search takes its direction as two flags: Back sets the first, Fwd the second, and Whole
  // neither, which goes round the page from the selected object.
  enum TDir { Fwd, Back, Whole };
  // Tracing "whole text with case wraps to the exact cell": from 1:1 the search goes to page 2,
  // where "ABC" differs in case, wraps to page 0, passes "apple" and "banana", and stops at the
  // table, whose cell (0, 1) is exactly "abc". The result is 0:2.
  const struct {
    const char* What;
    int Page, Selected;
    const char* Find;
    bool Case, WholeText, AllPages;
    TDir Dir;
    const char* Expected; // selection afterwards, or "-" with the start page current
  } cases[] = {
      {"nothing selected starts at the first object", 0, -1, "a", false, false, false, Fwd, "0:0"},
      {"the last object selected finds nothing after it", 0, 2, "apple", false, false, false, Fwd, "-"},
      {"round the page finds what lies before", 0, 1, "apple", false, false, false, Whole, "0:0"},
      {"round the page does not take the start again", 0, 1, "banana", false, false, false, Whole, "-"},
      {"case-sensitive skips the other case", 0, -1, "Apple", true, false, true, Fwd, "1:0"},
      {"all pages wrap round to the first page", 2, 0, "banana", false, false, true, Fwd, "0:1"},
      {"whole text ignores case without the option", 1, 1, "abc", false, true, true, Fwd, "2:0"},
      {"whole text with case wraps to the exact cell", 1, 1, "abc", true, true, true, Fwd, "0:2"},
      {"Hangul matches with case", 0, 2, "사과", true, false, true, Fwd, "1:1"},
      {"backward on the page", 0, 2, "apple", false, false, false, Back, "0:0"},
      {"backward over the pages", 1, 0, "banana", false, false, true, Back, "0:1"},
      {"backward wraps to the last page", 0, 0, "ABC", true, true, true, Back, "2:0"},
      {"backward on the page finding nothing", 1, 1, "zzz", false, false, false, Back, "-"},
      {"backward with nothing selected starts at the last", 1, -1, "Apple", false, false, false, Back, "1:0"},
  };
  for (const auto& c : cases) {
    Start(c.Page, c.Selected);
    const bool found = FindTextInObjects(Report, QString::fromUtf8(c.Find), QString(), c.Case, 1, c.AllPages,
                                         c.Dir == Back, c.Dir == Fwd, c.WholeText);
    const QString expected = QString::fromLatin1(c.Expected);
    EXPECT_EQ(found, expected != QLatin1String("-")) << c.What;
    // A search that finds nothing must also come back to the page it started from, even after
    // looking through the others; what is selected then is not checked.
    if (found)
      EXPECT_EQ(Selection(), expected) << c.What;
    else
      EXPECT_EQ(Report.Document().GetPageIndex(), c.Page) << c.What;
  }
}

TEST_F(TSearchDocument, ATableSelectsEveryMatchingCell) {
  Start(0, 1);
  ASSERT_TRUE(
      FindTextInObjects(Report, QStringLiteral("abc"), QString(), false, 0, false, false, true, false));
  EXPECT_EQ(Selection(), QStringLiteral("0:2"));
  // Without letter case both "xABCx" and "abc" match, and "사과" does not: two cells inside one
  // selected object.
  ASSERT_EQ(Table->SelectedCells.Count(), 2);
  EXPECT_TRUE(Table->GetCell(0, 0)->GetSelected());
  EXPECT_TRUE(Table->GetCell(0, 1)->GetSelected());
  // Without several selected cells the last match stays selected.
  Table->Options &= ~OptionBit(prdoCanMultiSel);
  Start(0, 1);
  ASSERT_TRUE(
      FindTextInObjects(Report, QStringLiteral("abc"), QString(), false, 0, false, false, true, false));
  ASSERT_EQ(Table->SelectedCells.Count(), 1);
  EXPECT_TRUE(Table->GetCell(0, 1)->GetSelected());
}

TEST_F(TSearchDocument, ReplacingChangesTheSelectedBoxAndIsUndone) {
  Start(0, 1);
  // The search runs backward here. The blanks at the end of "o  " do not reach the box, as
  // "bonono" shows.
  EXPECT_TRUE(FindTextInObjects(Report, QStringLiteral("a"), QStringLiteral("o  "), false, 2, false, true,
                                false, false));
  EXPECT_EQ(TextOf(0, 1), QStringLiteral("bonono"));
  // The changed box stays the selected one, although "apple" before it holds an "a" too: a replace
  // in a box ends there, while one in a table goes on to the next match.
  EXPECT_EQ(Selection(), QStringLiteral("0:1"));
  ASSERT_TRUE(Report.Document().Store->CanUndo());
  // One step takes back all three replaced letters.
  Report.Document().Store->Undo();
  EXPECT_EQ(TextOf(0, 1), QStringLiteral("banana"));
}

TEST_F(TSearchDocument, ABoxWithoutTheTextDoesNotEndTheReplace) {
  Start(0, 0);
  // Only the object selected at the start is replaced in. "apple" does not match, so the search
  // moves on and selects "banana" unchanged; a further replace would be needed to change it.
  EXPECT_TRUE(FindTextInObjects(Report, QStringLiteral("banana"), QStringLiteral("x"), false, 2, false, false,
                                true, true));
  EXPECT_EQ(TextOf(0, 0), QStringLiteral("apple"));
  EXPECT_EQ(TextOf(0, 1), QStringLiteral("banana"));
  EXPECT_EQ(Selection(), QStringLiteral("0:1"));
}

TEST_F(TSearchDocument, ReplacingInATableChangesEveryMatchingCellAndGoesOn) {
  // The table is the last object of page 0. The first call therefore returns false although it
  // changed a cell: the result tells whether a next match was found, not whether anything was
  // replaced.
  Start(0, 2);
  // Case-sensitive: the cell xABCx stays.
  EXPECT_FALSE(FindTextInObjects(Report, QStringLiteral("abc"), QStringLiteral("Q"), true, 2, false, false,
                                 true, false));
  EXPECT_EQ(Table->GetCell(0, 0)->Text, QStringLiteral("xABCx"));
  EXPECT_EQ(Table->GetCell(0, 1)->Text, QStringLiteral("Q"));
  // There is no Start in between: this call relies on the table still being selected after the
  // first one. Without letter case "xABCx" becomes "xQx", and with all pages allowed the search
  // passes page 1 and reaches "ABC".
  EXPECT_TRUE(FindTextInObjects(Report, QStringLiteral("abc"), QStringLiteral("Q"), false, 2, true, false,
                                true, false));
  EXPECT_EQ(Table->GetCell(0, 0)->Text, QStringLiteral("xQx"));
  // The search went on to the next page's match.
  EXPECT_EQ(Selection(), QStringLiteral("2:0"));
}

// A rich text box is searched by the words it shows: its source's control words find nothing,
// and a replacement changes the words and keeps their face and size.
TEST_F(TSearchDocument, RichTextBoxesAreSearchedByTheirShownWords) {
  // RTF writes font sizes in half points, so 20 points stand in the source as fs40. That word,
  // "rtf" and the face name "Serif" occur in the source but not in the shown words, which makes
  // them good probes.
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextCharFormat f;
  f.setFontFamilies({QStringLiteral("Liberation Serif")});
  f.setFontPointSize(20);
  c.insertText(QStringLiteral("Hello 사과"), f);
  const QString rtf = DocumentToRtf(doc);
  ASSERT_TRUE(IsRtfText(rtf));
  Report.Document().Store->StopStore = true;
  Box(2, rtf);
  Report.Document().Store->StopStore = false;

  const struct {
    const char* Find;
    bool Whole;
    bool Found;
  } cases[] = {{"fs40", false, false}, {"rtf", false, false},  {"Serif", false, false},
               {"사과", false, true},  {"hello", false, true}, {"Hello 사과", true, true}};
  for (const auto& k : cases) {
    // Starting from "ABC" at 2:0 leaves the rich text box at 2:1 as the only object ahead on the
    // page.
    Start(2, 0);
    EXPECT_EQ(FindTextInObjects(Report, QString::fromUtf8(k.Find), QString(), false, 1, false, false, true,
                                k.Whole),
              k.Found)
        << k.Find;
    if (k.Found) {
      EXPECT_EQ(Selection(), QStringLiteral("2:1")) << k.Find;
    }
  }

  // The rich text box itself is selected this time, since a replace works on the selected object.
  Start(2, 1);
  EXPECT_TRUE(FindTextInObjects(Report, QStringLiteral("hello"), QStringLiteral("Bye"), false, 2, false,
                                false, true, false));
  const QString replaced = TextOf(2, 1);
  EXPECT_EQ(ReadableText(replaced).trimmed(), QStringLiteral("Bye 사과"));
  QTextDocument back;
  RtfToDocument(replaced, back);
  QTextCursor first(&back);
  // charFormat() describes the character before the cursor, so one step forward reads the format
  // of the "B" of "Bye", a letter the replacement brought in.
  first.movePosition(QTextCursor::NextCharacter);
  EXPECT_EQ(first.charFormat().fontPointSize(), 20);
  EXPECT_TRUE(first.charFormat().fontFamilies().toStringList().contains(QStringLiteral("Liberation Serif")));
}
