// The tick list behind a string-list face.
#include "sheet/TickStrings.h"

// Blanks around the number are allowed: " 12 " gives 12, while "-1" and "" are refused. N is
// meaningful only when this returns true.
bool TTickStrings::ParseIndex(const QString& S, int& N) {
  bool ok = false;
  N = S.trimmed().toInt(&ok);
  return ok && N >= 0;
}

// FList is asked anew in each method, so the result follows whichever list it returns now; null
// counts as empty.
int TTickStrings::Count() const {
  const TTickList* l = FList();
  return l ? l->Count() : 0;
}

QString TTickStrings::Get(int Index) const {
  const TTickList* l = FList();
  // Reading a bad index throws, unlike the writing methods, which quietly ignore a missing list.
  if (!l || Index < 0 || Index >= l->Count())
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return l->Text(Index);
}

void TTickStrings::Put(int Index, const QString& S) {
  int n = 0;
  if (TTickList* l = FList(); l && ParseIndex(S, n)) l->SetAt(Index, n);
}

int TTickStrings::AddObject(const QString& S, TObject*) {
  int n = 0;
  TTickList* l = FList();
  if (!l || !ParseIndex(S, n)) return -1;
  l->Append(n);
  // Looked up after appending, because an index already listed keeps its old position.
  return l->IndexOf(n);
}

void TTickStrings::Insert(int Index, const QString& S) {
  int n = 0;
  if (TTickList* l = FList(); l && ParseIndex(S, n)) l->InsertAt(Index, n);
}

void TTickStrings::Delete(int Index) {
  if (TTickList* l = FList()) l->RemoveAt(Index);
}

void TTickStrings::Clear() {
  if (TTickList* l = FList()) l->Clear();
}

int TTickStrings::IndexOf(const QString& S) const {
  int n = 0;
  const TTickList* l = FList();
  return l && ParseIndex(S, n) ? l->IndexOf(n) : -1;
}
