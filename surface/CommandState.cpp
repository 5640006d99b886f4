/*
 * Picks the context menu for the current selection and reports the selection's state to the main
 * window. UpdatePopupMenu gathers that state from the page, the in-place editors and the copy
 * buffer file, then hands it over before the property display is refreshed. ShowSelectionCommands
 * is a way in that takes this path only when the first selected object is a grid.
 */
#include "surface/CommandState.h"

#include "base/PqEdit.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "surface/CopyBuffer.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "tables/DrawGrid.h"

#include <QFileInfo>

TSurfaceMenu PopupMenuForKind(int Kind) {
  switch (Kind) {
  case 0:
  case 5:
    return TSurfaceMenu::Page;
  case 3:
    return TSurfaceMenu::Line;
  case 1:
  case 2:
  case 4:
  case 6:
  case 7:
    return TSurfaceMenu::Report;
  }
  return TSurfaceMenu::None;
}

void TPqReportPmm::UpdatePopupMenu(int APopup) {
  TSurfaceMainLink& main = MainLink();
  TSelectionState state;
  state.Kind = APopup;
  state.CopyBufferFilled = QFileInfo::exists(CopyBufferFileName());
  TPqPage* page = Document().GetSelectedPage();
  if (!page || page->GetName() == QLatin1String("@")) {
    // Without a page, or on the page named "@", the kind asked for does not choose the menu, and
    // the selection state is not sent.
    PopupMenuKind = PopupMenuForKind(0);
    main.ShowPageMenu(true);
    main.UpdatePopupMenu(APopup);
    return;
  }
  main.ShowPageMenu(false);
  // A kind outside 0 to 7 keeps the menu chosen before.
  if (const TSurfaceMenu menu = PopupMenuForKind(APopup); menu != TSurfaceMenu::None) PopupMenuKind = menu;
  state.MemoCreated = FInplaceMemo != nullptr;
  state.MemoShowing = FInplaceMemo && FInplaceMemo->isVisible();
  state.EditBoxShowing = FEditor && FEditor->isVisible();
  state.PageHasObjects = page->Count() > 0;
  // A frame whose picture part was never made has no picture; asking must not make it.
  auto* frame = page->SelectedCount() ? dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(0)) : nullptr;
  // Made() has to come first, as GetPicture is not to be reached for a picture that was never
  // made.
  state.PictureInFirstFrame = frame && frame->Image.Made() && !frame->GetPicture()->Empty();
  main.ShowSelectionState(state);
  main.UpdatePopupMenu(APopup);
  main.ShowProperty();
}

void TPqReportPmm::ShowSelectionCommands() {
  TPqPage* page = Document().GetSelectedPage();
  if (page && page->SelectedCount() > 0 && dynamic_cast<TDrawGrid*>(page->GetSelectedObject(0)))
    UpdatePopupMenu(4);
  else
    UpdateCommandStateAfterPress(true);
}
