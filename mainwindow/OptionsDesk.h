#pragma once
// The options as the person sets them in the options dialog, and what the window shows of them at
// once: the dialog font, the font box's look, the tool panel's widths, the message switch and the
// autosave interval.
#include <QFont>
#include <memory>

class TMainForm;

class TOptionsDesk {
public:
  explicit TOptionsDesk(TMainForm& Form) : F(Form) {}
  TOptionsDesk(const TOptionsDesk&) = delete;
  TOptionsDesk& operator=(const TOptionsDesk&) = delete;

  // The options dialog filled from User.ini; after Apply the window follows it.
  void Run();
  // The font box lists each face in its own look, or all in the box's font.
  void ShowFontPreviews(bool On);
  // The dialog font of the options: the window, and every window, menu and message box the
  // program opens while the window lives, take it.
  void ApplyDialogFont(const QFont& Font);
  // The application's font as it was before the window lent it the dialog font.
  void GiveFontBack();

private:
  TMainForm& F;
  std::unique_ptr<QFont> FFontBefore;
};
