#include "job/Sheets.h"

#include "document/Document.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "platform/Application.h"

#include <QSet>

QString NewSheetName(int N) {
  return Application.IsEnglish() ? QStringLiteral("Untitled %1").arg(N) : QStringLiteral("%1번").arg(N);
}

TPqPage* AppendSheet(TPqCustomReportPmm& Document, const QString& Name) {
  TPqPages& pages = *Document.GetPages();
  TPqPage* page = pages.Add(Name);
  if (TPqPage* first = pages.GetPage(0); first && first != page) {
    if (first->GetSharedLabelSize())
      page->SetLabelSize(first->GetSharedLabelSize());
    else
      page->SetLabelSizeDirect(first->GetLabelSize());
    page->LabelCodeNumber = first->LabelCodeNumber;
  }
  return page;
}

bool AddSheetsUpTo(TPqCustomReportPmm& Document, int Need, const TSheetsProgress& Progress) {
  TPqPages& pages = *Document.GetPages();
  const int had = pages.Count();
  if (Need <= had) return true;
  const auto told = [&](int Done, int Total) { return !Progress || Progress(Done, Total); };
  // Thousands of sheets for a large workbook: names are looked up in a set rather than among
  // all sheets for each one. The names are those the page-add command would give one by one.
  const int previous = Document.GetPageIndex();
  QSet<QString> taken;
  for (int i = 0; i < had; ++i)
    taken.insert(pages.GetPage(i)->GetName().toCaseFolded());
  int lowest = 1;
  bool whole = true;
  while (pages.Count() < Need) {
    if ((pages.Count() - had) % 64 == 0 && !told(pages.Count() - had, Need - had)) {
      whole = false;
      break;
    }
    int n = pages.Count() + 1;
    if (taken.contains(NewSheetName(n).toCaseFolded())) {
      while (taken.contains(NewSheetName(lowest).toCaseFolded()))
        ++lowest;
      n = lowest;
    }
    taken.insert(NewSheetName(n).toCaseFolded());
    AppendSheet(Document, NewSheetName(n));
  }
  // Stopped by the user: the document is left with the sheets it had.
  if (!whole)
    while (pages.Count() > had)
      pages.Delete(pages.Count() - 1);
  told(Need - had, Need - had);
  if (previous >= 0) Document.SetPageIndexField(previous);
  return whole;
}
