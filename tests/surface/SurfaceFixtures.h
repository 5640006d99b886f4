#pragma once
// The design surface under test: a widget with stand-ins for the main window, a named test
// object kind, and a 3 x 7 label sheet with framed texts, a line and a barcode.
#include "SheetStocks.h"
#include "TestSurface.h"
#include "document/Document.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/LabelJob.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "surface/SurfaceUtils.h"

#include <QString>
#include <map>
#include <memory>
#include <set>
#include <vector>

// A surface that counts whole-window repaint requests.
// A surface counting its whole repaints, over a document of its own.
class TCountingReport : public TTestSurface {
public:
  int Invalidates = 0;
  void Invalidate() override {
    ++Invalidates;
    TTestSurface::Invalidate();
  }
};

// A minimal named object kind.
class TSurfaceTestObject : public TPqControl {
  TW_DCONTROL_CLASS(TSurfaceTestObject)
public:
  explicit TSurfaceTestObject(TPqPage* AOwner) : TPqControl(AOwner) {}
  QString GetName() const override { return Name; }
  void SetName(const QString& Value) override { Name = Value; }
  TRect DisplayRect() override { return Box; }
  void Click() override { Calls.push_back(QStringLiteral("Click")); }
  void MouseUp(TMouseButton, TShiftState, const TPoint& P) override {
    Calls.push_back(QStringLiteral("MouseUp %1,%2").arg(P.X).arg(P.Y));
  }
  void KeyDown(Word& Key, TShiftState) override { Calls.push_back(QStringLiteral("KeyDown %1").arg(Key)); }
  void SetInnerText(const QString& Value) override { InnerText = Value; }
  void SetText(const QString& Value) override { Text = Value; }
  TRect Box;
  std::vector<QString> Calls;
};

// A table as the surface recognises it: by its class name (the C++ name stays clear of the real
// table class, which the surface library links).
class TFakeDrawGrid : public TSurfaceTestObject {
public:
  using TSurfaceTestObject::TSurfaceTestObject;
  QString ClassName() const override { return QStringLiteral("TDrawGrid"); }
};

// A command the surface asks the main window to run, with the box tool it is for.
enum class TMainCall {
  StartTool,
  StartLineTool,
  ChooseSelectionTool,
  FillNewBox,
  EditSelectedText,
  InsertAddressSample,
  DeleteSelection,
  RichTextSelectionChanged
};
struct TMainCommand {
  TMainCall Call;
  TBoxTool Tool = TBoxTool::CircleText;
  auto operator<=>(const TMainCommand&) const = default;
};

// A label job that records the changes the surface hands to the linked copies instead of
// carrying them.
class TRecordingSurfaceJob : public TLabelJob {
public:
  std::vector<std::pair<int, TChange>> Applied;
  void CarryObject(TPqControl& Object, TChange Change) override {
    TPqPage* page = Shown() ? Shown()->GetSelectedPage() : nullptr;
    int at = -1;
    for (int i = 0; page && i < page->SelectedCount(); ++i)
      if (page->GetSelectedObject(i) == &Object) at = i;
    Applied.emplace_back(at, Change);
  }
  // Restores stay with the object restored: these tests look at one document at a time.
  void MoveAllVisibleFrame(const QString&, TChange, int, int) override {}
  void MoveAllVisibleDLine(const QString&, TChange, const std::vector<TPointX>&) override {}
  void MoveAllVisiblePolygon(const QString&, TChange, int, int, const std::vector<TPoint>&) override {}
  void MoveAllVisibleGrid(const QString&, TChange, int, int) override {}
};

// The main window seen from both sides, recording what the surface asks of it, with the label
// job of the surface it shows. A test hands it to each surface that reports to it (Serve).
class TFakeSurfaceMain : public TPlainFormLink, public TPlainSurfaceMainLink {
public:
  // Report reports here, to both sides.
  void Serve(TPqReportPmm& Report) {
    Report.SetMainLink(this);
    Report.Document().SetFormLink(this);
    // The first surface served is the one shown.
    if (!Job.Shown()) Job.SetDocuments(&Report.Document(), Job.Template());
  }
  TRecordingSurfaceJob Job;
  std::vector<int> PageTabs;
  std::vector<QString> Calls;
  void SelectPageTab(int PageIndex) override { PageTabs.push_back(PageIndex); }
  void ShowProperty() override { Calls.push_back(QStringLiteral("ShowProperty")); }
  void UpdatePopupMenu(int Kind) override { Calls.push_back(QStringLiteral("UpdatePopupMenu %1").arg(Kind)); }

  // The tool bar as a test presses it.
  std::set<TBoxTool> ToolsDown;
  bool ShapeToolDown = false;
  bool KeepToolDown = false;
  void PressTool(TBoxTool Tool, bool Down) {
    if (Down)
      ToolsDown.insert(Tool);
    else
      ToolsDown.erase(Tool);
  }
  bool IsToolDown(TBoxTool Tool) const override { return ToolsDown.count(Tool) > 0; }
  bool IsShapeToolDown() const override { return ShapeToolDown; }
  bool IsKeepToolDown() const override { return KeepToolDown; }

  // What the surface showed of the selection.
  bool SelectionToolShown = false;
  bool Locked = false;
  bool SelectionCleared = false;
  TGridFrameChecks GridChecks{};
  void ShowSelectionTool() override { SelectionToolShown = true; }
  void ShowLocked(bool Value) override { Locked = Value; }
  void ShowSelectionCleared() override { SelectionCleared = true; }
  void ShowGridFrameChecks(const TGridFrameChecks& C) override { GridChecks = C; }
  // The commands the surface runs: tests hook and read them.
  virtual void Run(const TMainCommand& /*Command*/) {}
  void StartTool(TBoxTool Tool) override { Run({TMainCall::StartTool, Tool}); }
  void StartLineTool() override { Run({TMainCall::StartLineTool}); }
  void ChooseSelectionTool() override { Run({TMainCall::ChooseSelectionTool}); }
  void FillNewBox(TBoxTool Tool) override { Run({TMainCall::FillNewBox, Tool}); }
  void EditSelectedText() override { Run({TMainCall::EditSelectedText}); }
  void InsertAddressSample() override { Run({TMainCall::InsertAddressSample}); }
  void DeleteSelection() override { Run({TMainCall::DeleteSelection}); }
  void RichTextSelectionChanged() override { Run({TMainCall::RichTextSelectionChanged}); }
};

// Adds a named test object to a page.
template <class T = TSurfaceTestObject>
T* AddTestObject(TPqPage& Page, const QString& Name, const TRect& Box = {}) {
  auto* obj = new T(&Page);
  Page.AddObject(obj);
  obj->SetDiagram(&Page);
  obj->Name = Name;
  obj->Box = Box;
  return obj;
}

// The common 3 x 7 sheet, drawn as white rectangles.
inline std::shared_ptr<TIndexLabelSize> SheetStock() {
  auto ls = DesignStock3x7(QStringLiteral("TW-3107 (3 x 7칸)"));
  ls->fShape = stRectangle;
  ls->fColor = clWhite;
  return ls;
}
