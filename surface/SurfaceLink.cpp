#include "surface/SurfaceLink.h"

namespace {
TSurfaceMainLink* InstalledLink = nullptr;
} // namespace

int TSurfaceMainLink::GetActionImageIndex(const QString& Action) const {
  const auto it = FImageIndex.find(Action);
  return it == FImageIndex.end() ? -1 : it->second;
}

void TSurfaceMainLink::SetActionImageIndex(const QString& Action, int Index) {
  FImageIndex[Action] = Index;
}

bool TSurfaceMainLink::GetActionChecked(const QString& Action) const {
  const auto it = FChecked.find(Action);
  return it != FChecked.end() && it->second;
}

void TSurfaceMainLink::SetActionChecked(const QString& Action, bool Value) {
  FChecked[Action] = Value;
}

TSurfaceMainLink& SurfaceMainLink() {
  static TSurfaceMainLink plain;
  return InstalledLink ? *InstalledLink : plain;
}

TSurfaceMainLink* SetSurfaceMainLink(TSurfaceMainLink* Link) {
  TSurfaceMainLink* old = InstalledLink;
  InstalledLink = Link;
  return old;
}
