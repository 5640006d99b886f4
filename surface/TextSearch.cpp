#include "surface/TextSearch.h"

#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "platform/RichText.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceUtils.h"
#include "tables/DrawGrid.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

QString UpperAscii(const QString& S) {
  QString r = S;
  for (QChar& c : r)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return r;
}

QString TrimRight(QString Text) {
  while (!Text.isEmpty() && Text.back().isSpace())
    Text.chop(1);
  return Text;
}

// The searched text of a box: its first text cell. Lines and tables have none here.
TTextCell* SearchedCell(TPqControl* Obj) {
  auto* frame = dynamic_cast<TdCustomFrame*>(Obj);
  return frame && frame->HasTextCells() ? frame->FirstTextCell() : nullptr;
}

// What a person reads in a box: a rich text is searched by its words, never by its source, where
// a search for "fs" or "Arial" found every rich box and a replacement broke it.
QString ShownText(const TTextCell& Cell) {
  const QString text = Cell.GetText();
  return IsRtfText(text) ? ReadableText(text) : text;
}

bool CellMatches(const TTextCell* Cell, const QString& FindText, bool CaseSensitive, bool WholeText) {
  return Cell && TextMatches(ShownText(*Cell), FindText, CaseSensitive, WholeText);
}

// The replacement put into the words of a box; a rich text keeps the look of each place replaced.
QString ReplacedText(const TTextCell& Cell, const QString& FindText, const QString& ReplaceText,
                     bool CaseSensitive, bool WholeText) {
  const QString text = Cell.GetText();
  if (!IsRtfText(text)) return ReplaceMatches(text, FindText, ReplaceText, CaseSensitive, WholeText);
  QTextDocument doc;
  RtfToDocument(text, doc);
  if (WholeText) {
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    all.insertText(ReplaceText);
    return DocumentToRtf(doc);
  }
  // The places are those the plain search finds, taken from the end so that earlier ones keep
  // their positions.
  const QString shown = doc.toPlainText();
  const QString folded = CaseSensitive ? shown : UpperAscii(shown);
  const QString find = CaseSensitive ? FindText : UpperAscii(FindText);
  std::vector<qsizetype> places;
  for (qsizetype at = folded.indexOf(find); at >= 0 && !find.isEmpty();
       at = folded.indexOf(find, at + find.size()))
    places.push_back(at);
  for (auto it = places.rbegin(); it != places.rend(); ++it) {
    QTextCursor c(&doc);
    c.setPosition(int(*it));
    c.setPosition(int(*it + find.size()), QTextCursor::KeepAnchor);
    c.insertText(ReplaceText);
  }
  return DocumentToRtf(doc);
}

template <class F> void ForEachCell(TDrawGrid& Grid, F&& Visit) {
  for (int r = 0; r < Grid.Count(); ++r)
    if (TDrawGridRow* row = Grid.GetRow(r))
      for (int c = 0; c < row->GetCount(); ++c)
        if (TDrawGridCell* cell = row->GetCell(c)) Visit(cell);
}

} // namespace

bool TextMatches(const QString& Text, const QString& FindText, bool CaseSensitive, bool WholeText) {
  if (WholeText) return CaseSensitive ? Text == FindText : UpperAscii(Text) == UpperAscii(FindText);
  // An empty text occurs nowhere: otherwise every box would match and a replacement never end.
  if (FindText.isEmpty()) return false;
  return CaseSensitive ? Text.contains(FindText, Qt::CaseSensitive)
                       : UpperAscii(Text).contains(UpperAscii(FindText), Qt::CaseSensitive);
}

QString ReplaceMatches(const QString& Text, const QString& FindText, const QString& ReplaceText,
                       bool CaseSensitive, bool WholeText) {
  if (WholeText) return ReplaceText;
  if (FindText.isEmpty()) return Text;
  // Folding keeps every position, so the places found in the folded text are those of Text.
  const QString text = CaseSensitive ? Text : UpperAscii(Text);
  const QString find = CaseSensitive ? FindText : UpperAscii(FindText);
  QString result;
  qsizetype from = 0;
  for (qsizetype at = text.indexOf(find, 0); at >= 0; at = text.indexOf(find, from)) {
    result += QStringView(Text).mid(from, at - from);
    result += ReplaceText;
    from = at + find.size();
  }
  result += QStringView(Text).mid(from);
  return result;
}

bool FindTextInObject(TPqReportPmm& Report, TPqControl* Obj, const QString& FindText, bool CaseSensitive,
                      bool WholeText) {
  TPqPage* page = Report.Document().GetSelectedPage();
  if (!page || !Obj) return false;
  if (auto* grid = dynamic_cast<TDrawGrid*>(Obj)) {
    bool any = false;
    ForEachCell(*grid, [&](TDrawGridCell* Cell) {
      if (!TextMatches(Cell->Text, FindText, CaseSensitive, WholeText)) return;
      if (!any) {
        Report.UnselectAll();
        page->ClearSelecteds();
        // The cells found are the selection, not added to what was selected before.
        grid->ClearSelection(nullptr);
        grid->SetSelected(true);
      }
      any = true;
      Cell->SetSelected(true);
    });
    if (any) {
      grid->Invalidate();
      Report.ShowSelectionCommands();
    }
    return any;
  }
  TTextCell* cell = SearchedCell(Obj);
  if (!CellMatches(cell, FindText, CaseSensitive, WholeText)) return false;
  page->ClearSelecteds();
  page->AddSelected(Obj);
  Report.UpdateSelection();
  Report.ShowSelectionCommands();
  return true;
}

bool FindTextInObjects(TPqReportPmm& Report, const QString& FindText, const QString& ReplaceText,
                       bool CaseSensitive, Byte Mode, bool AllPages, bool Backward, bool Forward,
                       bool WholeText) {
  TPqPage* page = Report.Document().GetSelectedPage();
  if (!page) return false;
  const QString replacement = ReplaceText.isEmpty() ? ReplaceText : TrimRight(ReplaceText);
  const bool whole = !Forward && !Backward;
  const bool back = Backward && !whole;
  const int current = Report.Document().GetPageIndex();
  const int pageCount = Report.Document().GetPages()->Count();
  const int n = page->Count();

  int s = -1;
  for (int i = 0; i < n && s < 0; ++i)
    if (page->GetObj(i)->GetSelected()) s = i;

  if (Mode == 2 && s >= 0) {
    TPqControl* start = page->GetObj(s);
    if (auto* grid = dynamic_cast<TDrawGrid*>(start)) {
      ForEachCell(*grid, [&](TDrawGridCell* Cell) {
        if (TextMatches(Cell->Text, FindText, CaseSensitive, WholeText))
          Cell->SetText(ReplaceMatches(Cell->Text, FindText, replacement, CaseSensitive, WholeText));
      });
      grid->Invalidate();
    } else if (TTextCell* cell = SearchedCell(start); CellMatches(cell, FindText, CaseSensitive, WholeText)) {
      cell->SetText(ReplacedText(*cell, FindText, replacement, CaseSensitive, WholeText));
      return true;
    }
    // A box that does not hold the text is no reason to stop: the next match is looked for.
  }

  // With nothing selected a backward search starts at the last object, as a forward one starts
  // at the first.
  const int p = back ? (s < 0 ? n - 1 : s - 1) : s + 1;
  if (!AllPages && !whole && (p < 0 || p >= n)) return false;

  // Objects From to To of a page, down or up, the page made current while it is searched. A range
  // that runs the other way is empty.
  auto scan = [&](int PageIndex, int From, int To, bool Down) {
    TPqPage* pg = Report.Document().GetPages()->GetPage(PageIndex);
    if (!pg) return false;
    Report.SetPageIndex(PageIndex);
    const int last = pg->Count() - 1;
    const int step = Down ? -1 : 1;
    for (int i = From; Down ? i >= To : i <= To; i += step)
      if (i >= 0 && i <= last && FindTextInObject(Report, pg->GetObj(i), FindText, CaseSensitive, WholeText))
        return true;
    return false;
  };
  auto wholePage = [&](int PageIndex, bool Down) {
    TPqPage* pg = Report.Document().GetPages()->GetPage(PageIndex);
    const int last = pg ? pg->Count() - 1 : -1;
    return Down ? scan(PageIndex, last, 0, true) : scan(PageIndex, 0, last, false);
  };

  bool found = false;
  if (whole && !AllPages) {
    found = scan(current, p, n - 1, false) || scan(current, 0, s - 1, false);
  } else if (!back) {
    found = scan(current, p, n - 1, false);
    for (int pg = current + 1; !found && AllPages && pg < pageCount; ++pg)
      found = wholePage(pg, false);
    for (int pg = 0; !found && AllPages && pg < current; ++pg)
      found = wholePage(pg, false);
    if (!found && AllPages) found = scan(current, 0, p - 1, false);
  } else {
    found = scan(current, p, 0, true);
    for (int pg = current - 1; !found && AllPages && pg >= 0; --pg)
      found = wholePage(pg, true);
    for (int pg = pageCount - 1; !found && AllPages && pg > current; --pg)
      found = wholePage(pg, true);
    if (!found && AllPages) found = scan(current, n - 1, std::max(p, 0), true);
  }
  if (!found) Report.SetPageIndex(current);
  return found;
}
