#pragma once
// The main window's side of what the document model asks of the person: message boxes through the
// program's one box hook, the file dialog, and the system clipboard. What the model keeps on the
// window without a widget of its own (the stock's info lines, the label pictures, the line colour,
// the controls' states as last told) is kept in memory as a window-less document's link keeps it;
// the window turns its own controls on top (TMainForm).
#include "document/MainFormLink.h"

class TMainWindowLink : public TMainFormLink {
public:
  int MessageBox(const QString& Text, const QString& Caption, unsigned Flags) override;
  QString AskSaveFileName(const QString& Filter, const QString& Extension) override;
  void CopyPictureToClipboard(const QByteArray& Emf, const QImage& Pixels) override;
  void PictureNotRead(const QString& Text) override;

  TDataWindowLink& DataWindow() const override { return FKept.DataWindow(); }
  TStrings& lstLabelInfo() override { return FKept.lstLabelInfo(); }
  QString GetStatusText(int Panel) const override { return FKept.GetStatusText(Panel); }
  void SetStatusText(int Panel, const QString& Text) override { FKept.SetStatusText(Panel, Text); }
  bool GetChecked(TMainControl Control) const override { return FKept.GetChecked(Control); }
  void SetChecked(TMainControl Control, bool Value) override { FKept.SetChecked(Control, Value); }
  bool GetEnabled(TMainControl Control) const override { return FKept.GetEnabled(Control); }
  void SetEnabled(TMainControl Control, bool Value) override { FKept.SetEnabled(Control, Value); }
  bool GetVisible(TMainControl Control) const override { return FKept.GetVisible(Control); }
  void SetVisible(TMainControl Control, bool Value) override { FKept.SetVisible(Control, Value); }
  TImage& imgLabel() override { return FKept.imgLabel(); }
  TImage& imgL(int Number) override { return FKept.imgL(Number); }
  TColor LineColor() const override { return FKept.LineColor(); }
  void SetLineColor(TColor Value) override { FKept.SetLineColor(Value); }

private:
  TPlainFormLink FKept;
  // What was told during the paint under way, shown together in one box after it.
  QStringList FNotRead;
};
