#pragma once
// The editors laid over an object while its text is typed on the label: a transparent memo for
// plain text cells and a transparent rich-text box for rich text. Both take the platform's input
// method (Hangul composition shows in place); the surface opens, closes and reads them.
#include "platform/Graphics.h"

#include <QPlainTextEdit>
#include <QTextEdit>
#include <optional>

class TPqReportPmm;
class TPqControl;
class TTextCell;

class TDiagramMemo : public QPlainTextEdit {
public:
  explicit TDiagramMemo(TPqReportPmm* Diagram);
  TPqReportPmm* FDiagram;
  TTextCell* FCell = nullptr;
  TPqControl* FDControl = nullptr;
  QString FName;
  bool FIgnoreChar = false;

  // The colour the text is typed in: its cell's, until the bar's colour button gives another.
  void SetTextColor(TColor Value);
  // The editor as it opens now: what changes from here on was chosen while typing. A text begun
  // now starts in BarFont, the format the bar showed, which its box takes when text is typed.
  void Opened(const std::optional<TFont>& BarFont = std::nullopt);
  // Gives F the format the typed text started in and the face, size, style and colour chosen
  // while typing; what was not touched stays F's.
  void GiveChosenFormat(TFont& F, int Zoom) const;
  // Something was typed or chosen since the editor opened.
  bool Changed() const;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  // Keys and compositions reach the box only while it still lies on its page.
  void inputMethodEvent(QInputMethodEvent* Event) override;
  // The window's box menu, whose commands know the open editor.
  void contextMenuEvent(QContextMenuEvent* Event) override;
  // Tab moves between the object's text cells, not between widgets.
  bool focusNextPrevChild(bool) override { return false; }

private:
  TColor FTextColor = clWindowText, FOpenColor = clWindowText;
  QFont FOpenFont;
  std::optional<TFont> FBarFont;
};

class TDiagramRTF : public QTextEdit {
public:
  explicit TDiagramRTF(TPqReportPmm* Diagram);
  TPqReportPmm* FDiagram;
  TTextCell* FCell = nullptr;
  TPqControl* FDControl = nullptr;
  QString FName;
  // The zoom the editor's character sizes are shown at, in percent.
  int Zoom = 100;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  bool focusNextPrevChild(bool) override { return false; }
};

// The prompt of an empty editor in the current language.
QString EditorPrompt();
// Prompts and empty markers of both languages count as empty text.
bool IsPromptOrMarker(const QString& Text);
