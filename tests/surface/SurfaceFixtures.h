#pragma once
// The design surface under test: a widget with stand-ins for the main window, a named test
// object kind, and a 3 x 7 label sheet with framed texts, a line and a barcode.
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "surface/SurfaceUtils.h"

#include <QString>
#include <memory>
#include <vector>

// A surface that counts whole-window repaint requests.
class TCountingReport : public TPqReportPmm {
public:
  int Invalidates = 0;
  void Invalidate() override {
    ++Invalidates;
    TPqReportPmm::Invalidate();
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

// The main window seen from both sides, recording what the surface asks of it.
class TFakeSurfaceMain : public TMainFormLink, public TSurfaceMainLink {
public:
  TFakeSurfaceMain() {
    FPrevious = SetMainFormLink(this);
    FPreviousSurface = SetSurfaceMainLink(this);
  }
  ~TFakeSurfaceMain() override {
    SetMainFormLink(FPrevious);
    SetSurfaceMainLink(FPreviousSurface);
  }
  std::vector<int> PageTabs;
  std::vector<std::pair<int, int>> Applied;
  std::vector<QString> Calls;
  void SelectPageTab(int PageIndex) override { PageTabs.push_back(PageIndex); }
  // The change last carried to linked copies.
  int ChangeNum = 0;
  void LinkSelObjApply(int SelIndex, int Change) override {
    ChangeNum = Change;
    Applied.emplace_back(SelIndex, Change);
  }
  void ShowProperty() override { Calls.push_back(QStringLiteral("ShowProperty")); }
  void UpdatePopupMenu(int Kind) override { Calls.push_back(QStringLiteral("UpdatePopupMenu %1").arg(Kind)); }

  // The surface's calls, kept as the window's buttons and commands by their names, so a test
  // presses a tool with SetButtonDown and reads what the surface showed with GetButtonDown,
  // GetActionChecked and GetActionImageIndex; commands run go to Run.
  virtual void Run(const QString& /*Handler*/) {}
  bool IsToolDown(TBoxTool Tool) const override { return GetButtonDown(ToolButton(Tool)); }
  bool IsShapeToolDown() const override { return GetButtonDown(QStringLiteral("btnSelectShape")); }
  bool IsKeepToolDown() const override { return GetButtonDown(QStringLiteral("btnOn")); }
  void StartTool(TBoxTool Tool) override {
    static const char* const Names[] = {"ActInsert_LabelExecute", "ActInsert_RTFExecute",
                                        "ActInsert_ImageExecute", "ActInsert_BarcodeExecute",
                                        "ActInsert_SerialExecute"};
    Run(QString::fromLatin1(Names[int(Tool)]));
  }
  void StartLineTool() override { Run(QStringLiteral("ActInsert_LineExecute")); }
  void ChooseSelectionTool() override { Run(QStringLiteral("ActTool_NoneExecute")); }
  void ShowSelectionTool() override { SetButtonDown(QStringLiteral("btnNone"), true); }
  void CheckSelectionCommand() override { SetActionChecked(QStringLiteral("ActTool_None"), true); }
  void FillNewBox(TBoxTool Tool) override {
    static const char* const Names[] = {"ActInsert_insTextExecute", "ActInsert_InsRTFExecute",
                                        "ActInsert_insImageExecute", "ActInsert_insBarcodeExecute",
                                        "ActInsert_InsSerialExecute"};
    Run(QString::fromLatin1(Names[int(Tool)]));
  }
  void EditSelectedText() override { Run(QStringLiteral("ActInsert_insTextExecute")); }
  void InsertAddressSample() override { Run(QStringLiteral("ActInsert_ZipcodeExecute")); }
  void DeleteSelection() override { Run(QStringLiteral("ActEdit_DeleteExecute")); }
  void RichTextSelectionChanged() override { Run(QStringLiteral("OnRTFSelectionChanged")); }
  void ShowLocked(bool Locked) override {
    if (Locked) SetActionEnabled(QStringLiteral("btnLock"), true);
    SetButtonDown(QStringLiteral("btnLock"), Locked);
  }
  void ShowSelectionCleared() override {
    for (auto [name, image] : {std::pair{"ActInsert_insImage", 111},
                               {"ActInsert_insText", 56},
                               {"ActInsert_insShadow", 112},
                               {"ActInsert_insGradient", 113},
                               {"ActInsert_insBarcode", 114}})
      SetActionImageIndex(QString::fromLatin1(name), image);
  }
  void ShowGridFrameChecks(const TGridFrameChecks& C) override {
    const std::pair<const char*, bool> actions[] = {
        {"ActFrame_Left", C.Left},
        {"ActFrame_Right", C.Right},
        {"ActFrame_Top", C.Top},
        {"ActFrame_Bottom", C.Bottom},
        {"ActFrame_HorzCenter", C.HorzCenter},
        {"ActFrame_VertCenter", C.VertCenter},
        {"ActFrame_Cross", C.Cross},
        {"ActFrame_ToLeftTop", C.ToLeftTop},
        {"ActFrame_ToRightTop", C.ToRightTop},
        {"ActFrame_Outer", C.Outer},
        {"ActFrame_AllFrame", C.AllFrame},
        {"ActFrame_AllNull", C.AllNull},
    };
    for (const auto& [name, checked] : actions)
      SetActionChecked(QString::fromLatin1(name), checked);
  }

private:
  static QString ToolButton(TBoxTool Tool) {
    static const char* const Names[] = {"btnLabel", "btnRTF", "btnImage", "btnBarcode", "btnSerial"};
    return QString::fromLatin1(Names[int(Tool)]);
  }
  TMainFormLink* FPrevious = nullptr;
  TSurfaceMainLink* FPreviousSurface = nullptr;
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

// A 3 x 7 sheet of 2.5 x 1.4 inch labels on A4, a third of an inch from the corner.
inline std::shared_ptr<TIndexLabelSize> SheetStock() {
  auto ls = std::make_shared<TIndexLabelSize>();
  ls->fLabelCode = QStringLiteral("TW-3107 (3 x 7칸)");
  ls->SetPageWidth(8.27f);
  ls->SetPageHeight(11.69f);
  ls->fRows = 7;
  ls->fColumns = 3;
  ls->SetWidth(2.5f);
  ls->SetHeight(1.4f);
  ls->fLeftMargin = 0.3f;
  ls->fTopMargin = 0.6f;
  ls->fHorizSpace = 0.1f;
  ls->fVertSpace = 0.15f;
  ls->fShape = stRectangle;
  ls->fColor = clWhite;
  return ls;
}
