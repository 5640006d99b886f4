#pragma once
// The arrow heads at the two ends of a line: a shape, a size in design units and a brush, stored
// as a 9-byte block and the brush inside the line record.
#include "document/Collections.h"
#include "platform/Graphics.h"

#include <QString>
#include <memory>

struct TRenderContext;
class TCanvas;
class TCustomDiagramLine;
class TObjectPage;
class TDocumentServices;
class TPqStoreMgr;
class TPqWriterStream;
class TPqReaderStream;

enum TArrowShape : Byte { asNone, asSolidArrow, asLineArrow, asDiamond, asRectangle, asEllipse };

// Size of the packed block before the brush.
constexpr int LineArrowBlockSize = 9;

class TLineArrow : public TPersistent {
public:
  explicit TLineArrow(TCustomDiagramLine* ADiagramLine);
  ~TLineArrow() override;
  TLineArrow(const TLineArrow&) = delete;
  TLineArrow& operator=(const TLineArrow&) = delete;
  QString ClassName() const override { return QStringLiteral("TLineArrow"); }

  TArrowShape GetShape() const { return FShape; }
  void SetShape(TArrowShape Value);
  int GetHeight() const { return FHeight; }
  void SetHeight(int Value);
  int GetWidth() const { return FWidth; }
  void SetWidth(int Value);
  const TBrush& GetBrush() const { return *FBrush; }
  TBrush& Brush() { return *FBrush; }
  void SetBrush(const TBrush& Value) { FBrush->Assign(Value); }
  TCustomDiagramLine* DiagramLine() const { return FDiagramLine; }
  // The design surface of the owning line's page.
  TDocumentServices* ReportPmm() const;

  // From another arrow: shape, size and brush. On a surface that records steps the change is one
  // undo step holding the owning line's whole record before and after; otherwise (or when the
  // store is stopped) only the copy is made.
  void Assign(const TPersistent* Source) override;
  // Fills one block of an undo entry with the owning line's record (the arrow lives inside it).
  virtual void StoreData(TPqStoreMgr& AStore, const QString& AScript, bool AIsUndoData, bool ASaveStream);

  void WriteData(TPqWriterStream& Writer) const;
  // Stores the block directly, without the setters.
  void ReadData(TPqReaderStream& Reader);

  // Draws the head at Tip, pointing away from Base (both canvas pixels); its size follows the
  // mapping of what Context draws for.
  void Draw(TCanvas& Canvas, const TPoint& Base, const TPoint& Tip, const TRenderContext& Context) const;

private:
  // The arrow does not redraw its line; callers do.
  void Change() {}
  TArrowShape FShape = asNone;
  int FHeight = 10;
  int FWidth = 10;
  std::unique_ptr<TBrush> FBrush;
  TCustomDiagramLine* FDiagramLine;
};
