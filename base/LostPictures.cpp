/*
 * Keeps a per-thread chain of open scopes: Drop() remembers a reason, Note() files it with a name
 * in the innermost scope, and closing a scope makes the one outside it current again.
 */
#include "base/LostPictures.h"

namespace {
thread_local TLostPictures* GScope = nullptr;
thread_local int GDropped = 0;
thread_local QString GReason;
QStringList GLastDocument;
QStringList GLastReasons;
} // namespace

TLostPictures::TLostPictures() : FOuter(GScope) {
  GScope = this;
}
TLostPictures::~TLostPictures() {
  GScope = FOuter;
}

void TLostPictures::Drop(const QString& Reason) {
  ++GDropped;
  GReason = Reason;
}
int TLostPictures::Dropped() {
  return GDropped;
}
void TLostPictures::Note(const QString& Object) {
  if (!GScope) return;
  GScope->FObjects.append(Object);
  GScope->FReasons.append(GReason);
}

const QStringList& TLostPictures::LastDocument() {
  return GLastDocument;
}
const QStringList& TLostPictures::LastDocumentReasons() {
  return GLastReasons;
}
void TLostPictures::SetLastDocument(const QStringList& Objects, const QStringList& Reasons) {
  GLastDocument = Objects;
  GLastReasons = Reasons;
  // Pads the reasons so that they pair with the names by index: 3 names and 1 reason gain 2 empty
  // strings.
  while (GLastReasons.size() < GLastDocument.size())
    GLastReasons.append(QString());
}
