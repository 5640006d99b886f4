#pragma once
#include "document/Store.h"

// The steps undo can take back in Store: the entries of one group count once.
inline int UndoStepsDone(TPqStore& Store) {
  int steps = 0;
  for (int i = 0; i <= Store.GetPointer(); ++i) {
    const int group = Store.GetEntry(i)->Group;
    if (i == 0 || group == 0 || group != Store.GetEntry(i - 1)->Group) ++steps;
  }
  return steps;
}
