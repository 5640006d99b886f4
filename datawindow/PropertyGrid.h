#pragma once
// The data window's property grid: the object list and the property lists of the selection, kept
// in step by the main window and the design surface. The grid has no rows to show (its rows would
// be the event properties, and no object here has one), so it is state without a view: the
// object list, the selection and the lists built for it.
#include "datawindow/DesignIntf.h"
#include "document/Change.h"
#include "platform/Graphics.h"

#include <functional>
#include <memory>
#include <vector>

class TPqCustomReportPmm;

// One entry of the object list: its text and the object it stands for.
struct TfrxObjectsCBItem {
  QString Text;
  TObject* Object = nullptr;
};

class TfrxObjectInspectorGrid {
public:
  using TNotifyEvent = std::function<void(TObject* Sender)>;
  // An edit of the grid changed property group Kind of the selected objects, which their linked
  // copies take.
  using TModifyEvent = std::function<void(TObject* Sender, TChange Kind)>;

  TfrxObjectInspectorGrid();
  virtual ~TfrxObjectInspectorGrid();
  TfrxObjectInspectorGrid(const TfrxObjectInspectorGrid&) = delete;
  TfrxObjectInspectorGrid& operator=(const TfrxObjectInspectorGrid&) = delete;

  // One entry per object: "name: class" for page objects, an empty text for anything else;
  // the entries are kept sorted by text.
  void SetObjects(const std::vector<TObject*>& Value);
  const std::vector<TfrxObjectsCBItem>& ObjectsCB() const { return FObjectsCB; }
  // The selected entry of the object list, -1 for none.
  int ObjectsCBIndex() const {
    DescribeLeftSelection();
    return FObjectsCBIndex;
  }

  // Records the selection; while the grid is showing also builds its property lists and selects
  // the one selected object in the object list.
  void SetSelectedObjects(const std::vector<TObject*>& Value);
  const std::vector<TObject*>& SelectedObjects() const { return FSelectedObjects; }
  // The properties of the selection without the event properties, and the event properties (the
  // grid's rows); nullptr until a selection was described.
  TfrxPropertyList* PropertyList() const {
    DescribeLeftSelection();
    return FPropertyList.get();
  }
  TfrxPropertyList* EventList() const {
    DescribeLeftSelection();
    return FEventList.get();
  }

  int GetItemIndex() const { return FItemIndex; }
  // Clears the hint texts and hides the in-place editor; there is no row to select.
  void SetItemIndex(int Value);
  // An object left its page (deleted, or taken by an undo step): it leaves the object list and the
  // selection, and lists that describe it are dropped at once, never kept pointing at it, and built
  // again for what is left when they are next asked for.
  void ObjectRemoved(TObject* Object);
  // Describes these objects alone: the object list and the selection become a list of its own.
  void Inspect(const std::vector<TObject*>& AObjects);
  void DisableUpdate() { FDisableUpdate = true; }
  void EnableUpdate() { FDisableUpdate = false; }
  bool UpdateDisabled() const { return FDisableUpdate; }
  void SetColor(TColor Value) { FColor = Value; }
  TColor GetColor() const { return FColor; }
  int Splitter1Pos() const { return FHintHeight; }
  // Places the in-place editor and its buttons at the selected row; with no rows nothing moves.
  void AdjustControls() {}

  // The hint panel's property name and description, and whether the in-place editor shows.
  QString PropL;
  QString DescrL;
  bool Edit1Visible = false;
  int FRowHeight = 0;
  int FSplitterPos = 0;

  // The visible design surface: the designer of the property lists, and whose selected page
  // decides whether there is a selection to describe.
  TPqCustomReportPmm* FDesigner = nullptr;
  // Set by the main window; the grid has no edit that would raise them.
  TModifyEvent FOnModify;
  TNotifyEvent FOnSelectionChanged;

protected:
  // The data window is visible and shows its first tab.
  virtual bool GridShowing() const = 0;

private:
  // The lists of what is left of the selection after objects left it, built once when asked for: a
  // delete of many selected objects would otherwise build them again as each one goes.
  void DescribeLeftSelection() const;
  bool FSelectionLeft = false;
  std::vector<TObject*> FSelectedObjects;
  std::vector<TObject*> FInspected;
  std::unique_ptr<TfrxPropertyList> FPropertyList;
  std::unique_ptr<TfrxPropertyList> FEventList;
  std::vector<TfrxObjectsCBItem> FObjectsCB;
  int FObjectsCBIndex = -1;
  int FItemIndex = -1;
  bool FDisableUpdate = false;
  TColor FColor = clWindow;
  int FHintHeight = 0;
};

// The object list's text for an object.
QString ObjectsCBText(const TObject* Object);
