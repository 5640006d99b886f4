#pragma once
// What one delete command of the person's takes away, decided before anything goes: the person is
// asked about data-linked objects and linked copies first, and the job then carries out the answers
// as one step.
#include <QStringList>
#include <vector>

class TPqControl;

struct TDeletion {
  // A data column taken off with every object that shows it (RemoveDataColumn); ZipBar: only the
  // column's address barcodes go and the column stays linked.
  struct TColumn {
    int Column = 0;
    bool ZipBar = false;
  };
  // In the order asked.
  std::vector<TColumn> Columns;
  // The data row whose labels go (RemoveLabelRecord); -1 for none.
  int Record = -1;
  // The objects taken away as DeleteObjects takes them: Alone on the shown sheet's selected page,
  // every object bearing a link name of Everywhere on every sheet and on the template.
  std::vector<TPqControl*> Alone;
  QStringList Everywhere;
};
