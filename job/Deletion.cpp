// The person's delete command carried out as answered: data columns and a data record taken off,
// then the objects, as one undo step.
#include "job/Deletion.h"

#include "document/Document.h"
#include "document/LabelRows.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/DataColumns.h"
#include "job/Gesture.h"
#include "job/LabelJob.h"

namespace {

int ObjectCount(const TPqCustomReportPmm& Document) {
  int n = 0;
  for (int i = 0; i < Document.GetPages()->Count(); ++i)
    n += Document.GetPages()->GetPage(i)->Count();
  return n;
}

} // namespace

int TLabelJob::Delete(const TDeletion& What) {
  if (!FShown) return 0;
  const int objectsBefore = ObjectCount(*FShown);
  const size_t rowsBefore = FShown->SelRow.size(), columnsBefore = FShown->SelCol.size();
  TGesture gesture(*this);
  // The data columns and the record are not recorded (the data window's choice of columns does
  // not come back with an undo); the objects taken away, with their linked copies, are the step.
  for (const TDeletion::TColumn& c : What.Columns)
    RemoveDataColumn(*this, c.Column, c.ZipBar);
  if (What.Record >= 0) RemoveLabelRecord(*FShown, What.Record);
  const int removed = DeleteObjects(What.Alone, What.Everywhere);
  if (ObjectCount(*FShown) != objectsBefore || FShown->SelRow.size() != rowsBefore ||
      FShown->SelCol.size() != columnsBefore)
    gesture.Changed();
  return removed;
}
