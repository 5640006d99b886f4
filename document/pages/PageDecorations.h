#pragma once
// The four settings objects with which a design surface decorates every page it shows: page
// colours, margins, corner marks and the design grid. Each is stored in the document as a small
// fixed block; the grid's block also carries the version of the program that wrote the document.
#include "document/AboutSettings.h"
#include "document/Collections.h"
#include "platform/Graphics.h"

struct TRenderContext;
class TDocumentServices;
class TIndexLabelSize;
class TPqWriterStream;
class TPqReaderStream;

// Sizes of the stored blocks.
constexpr int PageInfoRecordSize = 8;
constexpr int MarginSizeRecordSize = 8;
constexpr int FourCornerRecordSize = 5;
constexpr int GriddingRecordSize = 9;

class TPqPageInfo : public TPersistent {
public:
  explicit TPqPageInfo(TDocumentServices* AOwner) : FOwner(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TPqPageInfo"); }
  void Assign(const TPersistent* Source) override;

  TColor GetColor() const { return FColor; }
  // Repaints the selected page; records no undo step.
  void SetColor(TColor Value);
  TColor GetFrameColor() const { return FFrameColor; }
  // Frames the surface's client area with the colour at once.
  void SetFrameColor(TColor Value);
  TIndexLabelSize* GetLabelSize() const { return FLabelSize; }
  void SetLabelSize(TIndexLabelSize* Value) { FLabelSize = Value; }

  void WriteData(TPqWriterStream& Writer) const;
  void ReadData(TPqReaderStream& Reader);

private:
  TDocumentServices* FOwner;
  TColor FColor = clWhite;
  TColor FFrameColor = clBlack;
  TIndexLabelSize* FLabelSize = nullptr;
};

class TPqMarginSize : public TPersistent {
public:
  explicit TPqMarginSize(TDocumentServices* AOwner) : FOwner(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TPqMarginSize"); }
  int GetLeftRight() const { return FLeftRight; }
  void SetLeftRight(int Value);
  int GetTopBottom() const { return FTopBottom; }
  void SetTopBottom(int Value);

  void WriteData(TPqWriterStream& Writer) const;
  void ReadData(TPqReaderStream& Reader);

private:
  TDocumentServices* FOwner;
  int FLeftRight = 20;
  int FTopBottom = 20;
};

class TPqFourCorner : public TPersistent {
public:
  explicit TPqFourCorner(TDocumentServices* AOwner) : FOwner(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TPqFourCorner"); }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);

  // Sets Canvas's pen for the marks (design state only).
  virtual void Paint(TCanvas& Canvas);
  // Invalidates the four L-shaped mark areas at the client corners (design state only).
  virtual void Invalidate();

  void WriteData(TPqWriterStream& Writer) const;
  void ReadData(TPqReaderStream& Reader);

private:
  TDocumentServices* FOwner;
  TColor FColor = clSilver;
  bool FVisible = true;
};

class TPqGridding : public TPersistent {
public:
  explicit TPqGridding(TDocumentServices* AOwner);
  QString ClassName() const override { return QStringLiteral("TPqGridding"); }
  void Assign(const TPersistent* Source) override;

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  // Holds a program version, not a spacing: while a document is read, the version that wrote it.
  int GetSpaceSize() const { return FSpaceSize; }
  void SetSpaceSize(int Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);

  // Draws the paper grid, one line per centimetre, when the main window's paper-grid switch is on.
  virtual void Paint(TCanvas& Canvas, const TRenderContext& Context);
  virtual void Invalidate();

  // Sets SpaceSize to the running program's version first, then writes the block.
  void WriteData(TPqWriterStream& Writer);
  void ReadData(TPqReaderStream& Reader);

private:
  TDocumentServices* FOwner;
  TColor FColor = clSilver;
  int FSpaceSize = 0;
  bool FVisible = false;
};
