#pragma once
// Linked copies: the objects one change reaches on every label, every sheet and the label template.
// This is the one rule of what makes two objects copies of one another; the recording, the carry
// and the tables' own moves all ask it.
#include "document/objects/Control.h"

// Copy is a linked copy of Object: another object of Object's kind bearing its link name. An
// object without a link name has no copies.
inline bool IsLinkedCopy(const TPqControl& Copy, const TPqControl& Object) {
  return &Copy != &Object && !Object.OnlyName.isEmpty() && Copy.OnlyName == Object.OnlyName &&
         Copy.ClassName() == Object.ClassName();
}

// Page (the label template, for one) holds a linked copy of Object. A page type of any layer that
// counts its objects and hands them out.
template <class TPage> bool HoldsCopyOf(const TPage* Page, const TPqControl& Object) {
  for (int i = 0; Page && i < Page->Count(); ++i)
    if (IsLinkedCopy(*Page->GetObj(i), Object)) return true;
  return false;
}
