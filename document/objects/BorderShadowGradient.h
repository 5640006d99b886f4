#pragma once
// The simple settings groups of frames and lines: the border (also a line's pen), the drop shadow
// and the gradient fill, with their packed records.
#include "base/PqGraphicFun_Lib.h"
#include "document/objects/DiagramPersistent.h"
#include "platform/Graphics.h"

#include <memory>

class TCanvas;
class TPqWriterStream;
class TPqReaderStream;

// The border of a frame, and the pen of a line.
class TfrxFrame : public TDiagramPersistent {
public:
  explicit TfrxFrame(TPqControl* AOwner) : TDiagramPersistent(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrxFrame"); }
  // Copies colour, style, width and visibility (not Milli) from another border.
  void Assign(const TPersistent* Source) override;
  void StoreData(TPqStoreMgr& AStore, bool AIsUndoData) override;

  // The 11-byte record; the reader stores the values without redrawing.
  void WriteData(TPqWriterStream& Writer) const;
  void ReadData(TPqReaderStream& Reader);

  TPqControl* OwnerCompo() const { return FDControl; }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TfrxFrameStyle GetStyle() const { return FStyle; }
  void SetStyle(TfrxFrameStyle Value);
  Word GetWidth() const { return FWidth; }
  void SetWidth(Word Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  // Print-width mode of lines: 0 thin, 1 thick, else Width times the print scale.
  Byte GetMilli() const { return FMilli; }
  void SetMilli(Byte Value) { FMilli = Value; }

private:
  template <class T> void SetValue(T& Field, T Value);

  TColor FColor = 0;
  TfrxFrameStyle FStyle = ffsSolid;
  Word FWidth = 1;
  Byte FMilli = 0;
  bool FVisible = true;
};

// The drop shadow of a frame; the frame paints it from these settings.
class TBlockShadow : public TDiagramPersistent {
public:
  explicit TBlockShadow(TPqControl* AOwner) : TDiagramPersistent(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TBlockShadow"); }
  void Assign(const TPersistent* Source) override;
  void StoreData(TPqStoreMgr& AStore, bool AIsUndoData) override;

  // The 13-byte record.
  void WriteData(TPqWriterStream& Writer) const;
  void ReadData(TPqReaderStream& Reader);
  // Inside the owner's record: a Boolean equal to Visible, then the record only when it is set.
  // A false flag only switches the shadow off and keeps its other settings.
  void WriteFlagged(TPqWriterStream& Writer) const;
  void ReadFlagged(TPqReaderStream& Reader);

  TPqControl* OwnerCompo() const { return FDControl; }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  int GetHOffset() const { return FHOffset; }
  void SetHOffset(int Value);
  int GetVerOffset() const { return FVerOffset; }
  void SetVerOffset(int Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);

private:
  bool FVisible = false;
  int FHOffset = 4;
  int FVerOffset = 4;
  TColor FColor = 0x808080;
};

// The two-colour gradient fill of a frame, painted after the background and before picture,
// barcode and border.
class TDiagramGradient : public TDiagramPersistent {
public:
  explicit TDiagramGradient(TPqControl* AOwner);
  ~TDiagramGradient() override;
  QString ClassName() const override { return QStringLiteral("TDiagramGradient"); }
  // From another gradient through the setters; any other source is ignored.
  void Assign(const TPersistent* Source) override;
  void StoreData(TPqStoreMgr& AStore, bool AIsUndoData) override;

  // The 10-byte record.
  void WriteData(TPqWriterStream& Writer) const;
  void ReadData(TPqReaderStream& Reader);
  // As the shadow: a Boolean equal to Visible, then the record only when it is set.
  void WriteFlagged(TPqWriterStream& Writer) const;
  void ReadFlagged(TPqReaderStream& Reader);

  // Paints the gradient into R, turned by Angle degrees about R's centre.
  void DrawGradient(TCanvas& Canvas, const TRect& R, double Angle) const;

  TPqControl* OwnerCompo() const { return FDControl; }
  TGDirection GetGDirection() const { return FGDirection; }
  void SetGDirection(TGDirection Value);
  TColor GetBeginColor() const { return FBeginColor; }
  void SetBeginColor(TColor Value);
  TColor GetEndColor() const { return FEndColor; }
  void SetEndColor(TColor Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);

private:
  TGDirection FGDirection = grTopBottom;
  TColor FBeginColor = 0xFFFFFF;
  TColor FEndColor = 0x00FFFF;
  bool FVisible = false;
};
