#include "job/DataColumns.h"

#include "document/Document.h"
#include "document/EditScope.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/LabelJob.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Last page and last object first, so that an index still names what it named when the walk began.
template <class Match> void RemoveFrom(TPqCustomReportPmm& Document, bool FirstPageOnly, const Match& Picks) {
  TEditScope quiet(Document, TEditMode::Quiet);
  const int pages = FirstPageOnly ? std::min(1, Document.GetPages()->Count()) : Document.GetPages()->Count();
  for (int p = pages - 1; p >= 0; --p) {
    TPqPage* page = Document.GetPages()->GetPage(p);
    for (int i = page->Count() - 1; i >= 0; --i)
      if (i < page->Count() && Picks(page->GetObj(i))) page->DeletePage(i);
  }
}

} // namespace

bool ShowsDataColumn(const TPqControl& Object, int Column, bool ZipBar) {
  return Object.LinkDB && Object.DBCol == Column && (!ZipBar || Object.IsZipBar);
}

void RemoveDataColumn(TLabelJob& Job, int Column, bool ZipBar) {
  TPqCustomReportPmm* shown = Job.Shown();
  if (!shown) return;
  auto picks = [Column, ZipBar](const TPqControl* X) { return ShowsDataColumn(*X, Column, ZipBar); };
  if (!ZipBar) std::erase(shown->SelCol, int16_t(Column));
  RemoveFrom(*shown, false, picks);
  // The template's label is its first page.
  if (TPqCustomReportPmm* t = Job.Template(); t && t != shown) RemoveFrom(*t, true, picks);
}
