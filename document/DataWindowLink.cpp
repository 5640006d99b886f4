#include "document/DataWindowLink.h"

namespace {
TDataWindowLink* Installed = nullptr;
}

TDataWindowLink& DataWindowLink() {
  static TDataWindowLink plain;
  return Installed ? *Installed : plain;
}

TDataWindowLink* SetDataWindowLink(TDataWindowLink* Link) {
  TDataWindowLink* previous = Installed;
  Installed = Link;
  return previous;
}
