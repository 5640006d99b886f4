#include "surface/SurfaceLink.h"

#include "document/Document.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/pages/Page.h"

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

bool TSurfaceMainLink::GetButtonDown(const QString& Button) const {
  return FDown.count(Button) > 0;
}

void TSurfaceMainLink::SetButtonDown(const QString& Button, bool Down) {
  if (Down)
    FDown.insert(Button);
  else
    FDown.erase(Button);
}

bool TSurfaceMainLink::GetActionEnabled(const QString& Action) const {
  const auto it = FEnabled.find(Action);
  return it != FEnabled.end() && it->second;
}

void TSurfaceMainLink::SetActionEnabled(const QString& Action, bool Value) {
  FEnabled[Action] = Value;
}

TPointX TSurfaceMainLink::IndexlabelRealPosition(int Row, int Col) const {
  TPqCustomReportPmm* report = MainFormLink().drReport;
  TPqPage* page = report ? report->GetSelectedPage() : nullptr;
  TIndexLabelSize* ls = page ? page->GetLabelSize() : nullptr;
  if (!ls) return TPointX(0, 0);
  const double dpi = report->DesignPixelsPerInch();
  return TPointX(dpi * (ls->fLeftMargin + Col * (ls->GetWidth() + ls->fHorizSpace)),
                 dpi * (ls->fTopMargin + Row * (ls->GetHeight() + ls->fVertSpace)));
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
