#include "base/LostPictures.h"

namespace {
thread_local TLostPictures* GScope = nullptr;
thread_local int GDropped = 0;
QStringList GLastDocument;
} // namespace

TLostPictures::TLostPictures() : FOuter(GScope) {
  GScope = this;
}
TLostPictures::~TLostPictures() {
  GScope = FOuter;
}

void TLostPictures::Drop() {
  ++GDropped;
}
int TLostPictures::Dropped() {
  return GDropped;
}
void TLostPictures::Note(const QString& Object) {
  if (GScope) GScope->FObjects.append(Object);
}

const QStringList& TLostPictures::LastDocument() {
  return GLastDocument;
}
void TLostPictures::SetLastDocument(const QStringList& Objects) {
  GLastDocument = Objects;
}
