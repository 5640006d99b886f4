#pragma once
// What a document tells the window that shows it. The design surface is such a window: it
// registers itself with the document it holds (TDocumentServices::SetView). A document that no
// window shows (one read for a picture, the merge engine's, a test's) answers through
// TUnshownView, so it needs no widget.
#include "platform/Graphics.h"

#include <QString>
#include <QStringList>

class TPqBaseControl;
class TPqControl;
class TDocumentServices;
struct TPqEditorParam;
struct TPqReportPmmPreviewParam;

class TDocumentView {
public:
  virtual ~TDocumentView() = default;

  // Repaints the whole window.
  virtual void Invalidate() = 0;
  // Invalidates / validates a rectangle of the window (client pixels).
  virtual void InvalidateRect(const TRect& R, bool Erase) = 0;
  virtual void ValidateRect(const TRect& R) = 0;
  // Repaints now where the window is on screen.
  virtual void Repaint() = 0;
  // Back to the arrow: a drag cancelled from the keyboard leaves no drag cursor behind.
  virtual void ResetCursor() = 0;
  // The selection changed (after SelectDControl / UnselectDControl).
  virtual void SelectionEvent(TPqControl* ADControl, bool Selected) = 0;
  // Another page was selected: the window follows it (the page tab, the picture).
  virtual void PageIndexChanged(int Index) = 0;

  // ---- in-place editing ----
  // Opens the in-place text editor on the object's first text cell.
  virtual void EditControlText(TPqControl* ADControl) = 0;
  virtual void ShowEditor(const TPqEditorParam& Param) = 0;
  virtual void HideEditor() = 0;
  virtual void UpdateEditorValue(const QString& Value, int StartSel, int EndSel) = 0;
  virtual void ShowComboList(TPqBaseControl* EditObj, const TPoint& Origin, int SelectIndex,
                             const QStringList& ValueList, int Width) = 0;
  virtual void HideComboList() = 0;
  virtual bool EditorVisible() const = 0;
  virtual int GetComboListHeight() const = 0;
  // Writes back the text of an open in-place editor, so that what was typed is saved or printed.
  virtual void CommitEditors() = 0;

  // Shows the print preview with the first page rendered.
  virtual void ShowReportPmmPreview(TPqReportPmmPreviewParam& Param) = 0;
};

// The answers of a document that no window shows: nothing is drawn, edited or previewed, and a
// page change only moves the main window's page tab (not while an undo step is applied).
class TUnshownView : public TDocumentView {
public:
  explicit TUnshownView(TDocumentServices& Document) : FDocument(Document) {}

  void Invalidate() override {}
  void InvalidateRect(const TRect& /*R*/, bool /*Erase*/) override {}
  void ValidateRect(const TRect& /*R*/) override {}
  void Repaint() override { Invalidate(); }
  void ResetCursor() override {}
  void SelectionEvent(TPqControl* /*ADControl*/, bool /*Selected*/) override {}
  void PageIndexChanged(int Index) override;
  void EditControlText(TPqControl* /*ADControl*/) override {}
  void ShowEditor(const TPqEditorParam& /*Param*/) override {}
  void HideEditor() override {}
  void UpdateEditorValue(const QString& /*Value*/, int /*StartSel*/, int /*EndSel*/) override {}
  void ShowComboList(TPqBaseControl* /*EditObj*/, const TPoint& /*Origin*/, int /*SelectIndex*/,
                     const QStringList& /*ValueList*/, int /*Width*/) override {}
  void HideComboList() override {}
  bool EditorVisible() const override { return false; }
  int GetComboListHeight() const override { return 0; }
  void CommitEditors() override {}
  void ShowReportPmmPreview(TPqReportPmmPreviewParam& /*Param*/) override {}

private:
  TDocumentServices& FDocument;
};
