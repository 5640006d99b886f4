#pragma once
// An object kind with a small record of its own (position, link name, merge cell, text), standing
// in for frames in the document tests and the document-reader fuzz target.
#include "base/ValueStream.h"
#include "document/objects/Control.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"

class TTestBox : public TPqControl, public TPqFrameOnPage {
  TW_DCONTROL_CLASS(TTestBox)
public:
  explicit TTestBox(TPqPage* AOwner) : TPqControl(AOwner) {}
  int Left = 0;
  int Top = 0;
  // Makes the next record writer fail halfway, as a damaged picture would.
  static inline bool FailNextSave = false;

  int FrameLeft() const override { return Left; }
  int FrameTop() const override { return Top; }
  QString GetName() const override { return Name; }
  void SetName(const QString& Value) override { Name = Value; }
  void LinkPointMoved(TLinkPoint*) override {}
  void LinkPointAnchorMoved(TLinkPoint*, TAnchorChange) override {}
  void SaveToStream(TPqWriterStream& W, int) override {
    W.WriteInteger(Left);
    W.WriteInteger(Top);
    if (FailNextSave) {
      FailNextSave = false;
      throw EWriteError(QStringLiteral("Stream write error"));
    }
    W.WriteStringW(OnlyName);
    W.WriteStringW(Name);
    W.WriteBoolean(LinkDB);
    W.WriteByte(DBCol);
    W.WriteWord(DBRow);
    W.WriteStringW(Text);
  }
  void LoadFromStream(TPqReaderStream& R, int) override {
    Left = R.ReadInteger();
    Top = R.ReadInteger();
    OnlyName = R.ReadStringW();
    Name = R.ReadStringW();
    LinkDB = R.ReadBoolean();
    DBCol = R.ReadByte();
    DBRow = R.ReadWord();
    Text = R.ReadStringW();
  }
};
