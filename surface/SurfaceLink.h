#pragma once
// What the design surface reads and runs of the main window beyond the document model's link
// (document/MainFormLink.h): the list of objects a change was applied to, what the selection is
// and the property display. The surface reports states and asks for commands by typed calls; the
// main window hands its own link to each surface it makes and decides what its buttons and menus
// show. A surface without one keeps a plain instance (TPlainSurfaceMainLink), which answers "up"
// and runs nothing.
#include "platform/Graphics.h"
#include "platform/Types.h"

#include <QString>
#include <vector>

class QMenu;
class TPqControl;
class TPqPage;
class TDocumentServices;
struct TGridFrameChecks;

// What the surface reports of its selection whenever it changes.
struct TSelectionState {
  // 0 nothing, 1 plain frame, 2 data-linked frame, 3 line, 4 table or edit box, 5 text editor just
  // opened, 6 rich text being edited, 7 rich text not being edited.
  int Kind = 0;
  // The plain-text memo was made once / is showing; the one-line edit box is showing.
  bool MemoCreated = false;
  bool MemoShowing = false;
  bool EditBoxShowing = false;
  // The first selected object is a frame holding a picture.
  bool PictureInFirstFrame = false;
  // The copy buffer file holds objects to paste.
  bool CopyBufferFilled = false;
  // The shown page holds objects: selecting all of an empty page would select nothing.
  bool PageHasObjects = true;
};

// The context menus the surface opens, by what is selected: the page's (nothing, or text being
// edited), the objects' and the lines'.
enum class TSurfaceMenu { None, Page, Report, Line };

// The tool-bar buttons that place a box on the label.
enum class TBoxTool { CircleText, RichText, Picture, Barcode, Serial };

class TSurfaceMainLink {
public:
  TSurfaceMainLink() = default;
  virtual ~TSurfaceMainLink() = default;
  TSurfaceMainLink(const TSurfaceMainLink&) = delete;
  TSurfaceMainLink& operator=(const TSurfaceMainLink&) = delete;

  // Fills the property toolbar and the status bar from the selection.
  virtual void ShowProperty() = 0;
  // The kind of selection just shown (0 nothing .. 7 rich text not being edited).
  virtual void UpdatePopupMenu(int Kind) = 0;
  // The surface shows a sample preview page, where only the sample itself can be deleted, or a
  // page of the document.
  virtual void ShowPageMenu(bool OnSamplePage) = 0;
  // What is selected and being edited: the main window switches its commands to fit.
  virtual void ShowSelectionState(const TSelectionState& State) = 0;
  // The window's context menu of that kind; nullptr when it has none, and the surface opens its own.
  virtual QMenu* ContextMenu(TSurfaceMenu Menu) const = 0;

  // ---- what the mouse and keyboard handling of the surface reads and runs ----
  // A box tool of the tool bar is pressed.
  virtual bool IsToolDown(TBoxTool Tool) const = 0;
  // The shape tool is pressed; its hint names the chosen kind in brackets: "선 (BeeLine)".
  virtual bool IsShapeToolDown() const = 0;
  virtual QString ShapeToolHint() const = 0;
  // The tool stays on after one object is placed.
  virtual bool IsKeepToolDown() const = 0;
  // Starts a box tool again, or the line tool of a shape button that has no kind yet.
  virtual void StartTool(TBoxTool Tool) = 0;
  virtual void StartLineTool() = 0;
  // Back to the selection tool: the command runs, the button shows it, the menu item is ticked.
  virtual void ChooseSelectionTool() = 0;
  virtual void ShowSelectionTool() = 0;
  virtual void CheckSelectionCommand() = 0;
  // A box just placed with Tool gets its content (text, picture, code, number).
  virtual void FillNewBox(TBoxTool Tool) = 0;
  // The selected text boxes are edited.
  virtual void EditSelectedText() = 0;
  // An address sample dropped on the surface becomes an address label.
  virtual void InsertAddressSample() = 0;
  // The selection is deleted as the edit menu's delete does.
  virtual void DeleteSelection() = 0;
  // The selection in the rich-text editor changed: the property bar follows it.
  virtual void RichTextSelectionChanged() = 0;
  // What the tool bar and the menus show of the selection.
  virtual void ReleaseShapeTextButton() = 0;
  virtual void Enable3D(bool Value) = 0;
  virtual void ShowLeftAligned() = 0;
  virtual void EnableCharacterMap(bool Value) = 0;
  virtual void EnablePaste() = 0;
  // Locked: the lock button is enabled and down; otherwise it is up.
  virtual void ShowLocked(bool Locked) = 0;
  virtual void ShowTextOptions(bool WordWrap, bool SameText, bool Outlined) = 0;
  // The selected frame holds a picture: its editing is offered and the insert command removes it.
  virtual void ShowPictureState(bool HasPicture) = 0;
  // Nothing is selected: the insert commands show their plain pictures.
  virtual void ShowSelectionCleared() = 0;
  // A dragged rectangle selected objects: the commands that work on a group.
  virtual void ShowGroupSelected() = 0;
  // The border commands of the selected table cells.
  virtual void ShowGridFrameChecks(const TGridFrameChecks& Checks) = 0;
  // A drag from a sample strip is under way.
  virtual bool GetClipDrag() const = 0;
  virtual void SetClipDrag(bool Value) = 0;
  // A mouse button is held on the design surface.
  virtual void SetMouseDown(bool Value) = 0;
  virtual bool GetMouseDown() const = 0;
  // The angle box of the property bar shows a new angle.
  virtual void ShowAngle(double Angle) = 0;
  // Number of the chosen consecutive-numbering layout; 0 when none.
  virtual int SeriesLabNum() const = 0;
  // The property bar's font settings (name, size, styles, colour) applied to Font.
  virtual void ToolbarFont(TFont& Font) const = 0;
  // The character map's choice; empty when it was cancelled or there is none.
  virtual QString AskCharacter() = 0;
  // ---- what the copy buffer reads of the main window ----
  // A user sample is being saved or dragged: the buffer is the sample file.
  virtual bool GetSampling() const = 0;
  // A drag comes from a sample strip: its drop snaps to a label.
  virtual bool GetIsSample() const = 0;
  // The selected page of the strip surface a drag comes from; nullptr when no strip shows one.
  virtual TPqPage* StripPage() const = 0;
};

// The link of a surface no main window shows: it answers "up" to every question, runs nothing and
// leaves a font as it is.
class TPlainSurfaceMainLink : public TSurfaceMainLink {
public:
  void ShowProperty() override {}
  void UpdatePopupMenu(int /*Kind*/) override {}
  void ShowPageMenu(bool /*OnSamplePage*/) override {}
  void ShowSelectionState(const TSelectionState& /*State*/) override {}
  QMenu* ContextMenu(TSurfaceMenu /*Menu*/) const override { return nullptr; }
  bool IsToolDown(TBoxTool /*Tool*/) const override { return false; }
  bool IsShapeToolDown() const override { return false; }
  QString ShapeToolHint() const override { return QString(); }
  bool IsKeepToolDown() const override { return false; }
  void StartTool(TBoxTool /*Tool*/) override {}
  void StartLineTool() override {}
  void ChooseSelectionTool() override {}
  void ShowSelectionTool() override {}
  void CheckSelectionCommand() override {}
  void FillNewBox(TBoxTool /*Tool*/) override {}
  void EditSelectedText() override {}
  void InsertAddressSample() override {}
  void DeleteSelection() override {}
  void RichTextSelectionChanged() override {}
  void ReleaseShapeTextButton() override {}
  void Enable3D(bool /*Value*/) override {}
  void ShowLeftAligned() override {}
  void EnableCharacterMap(bool /*Value*/) override {}
  void EnablePaste() override {}
  void ShowLocked(bool /*Locked*/) override {}
  void ShowTextOptions(bool /*WordWrap*/, bool /*SameText*/, bool /*Outlined*/) override {}
  void ShowPictureState(bool /*HasPicture*/) override {}
  void ShowSelectionCleared() override {}
  void ShowGroupSelected() override {}
  void ShowGridFrameChecks(const TGridFrameChecks& /*Checks*/) override {}
  bool GetClipDrag() const override { return FClipDrag; }
  void SetClipDrag(bool Value) override { FClipDrag = Value; }
  void SetMouseDown(bool Value) override { FMouseDown = Value; }
  bool GetMouseDown() const override { return FMouseDown; }
  void ShowAngle(double /*Angle*/) override {}
  int SeriesLabNum() const override { return 0; }
  void ToolbarFont(TFont& /*Font*/) const override {}
  QString AskCharacter() override { return QString(); }
  bool GetSampling() const override { return false; }
  bool GetIsSample() const override { return false; }
  TPqPage* StripPage() const override { return nullptr; }

private:
  bool FClipDrag = false;
  bool FMouseDown = false;
};
