#pragma once
// The list block: a tall box with a coloured caption band across its top, holding its own
// caption in its own font, a line under the band, and the ordinary text below. Its design
// rectangle is 100 x 200. The caption layout is shared with the buildings' sign bands.
#include "shapes/FlowBlock.h"

#include <QStringList>

class TTextCell;

// A shape with a caption band of its own: the caption text in the second text cell, its font,
// band colour and band height (in units of the 200-unit design height) stored after the record.
class TCaptionBlock : public TFlowBlock {
public:
  explicit TCaptionBlock(TPqPage* AOwner);

  TColor GetStrCaptionColor() const { return StrCaptionColor; }
  const TFont& GetStrCaptionFont() const { return StrCaptionFont; }
  Byte GetStrCaptionRatio() const { return StrCaptionRatio; }
  QString GetStrCaption();
  // Each is one undo step; nothing happens for the current value.
  void SetStrCaptionColor(TColor Value);
  void SetStrCaptionFont(const TFont& Value);
  // The band's height; the body cell moves below it.
  void SetStrCaptionRatio(Byte Value);
  void SetStrCaption(const QString& Value);

  // The caption text lives in the second text cell, made from the first when missing.
  TTextCell* CaptionCell();
  // Twice as tall as wide: the caption band's height is counted in 200ths of the block.
  TRect DesignRect() const override { return TRect(0, 0, 100, 200); }
  // The grips go round the whole block, its lower half too.
  TRect GripSpace() const override { return DesignRect(); }

protected:
  void WriteExtras(TPqWriterStream& Writer) override;
  void ReadExtras(TPqReaderStream& Reader) override;
  // The size, the caption and body cells, the alignments of a caption block.
  void SetUpCaption(int CaptionWidth);

  TColor StrCaptionColor = 0;
  TFont StrCaptionFont;
  Byte StrCaptionRatio = 20;
};

class TListBlock : public TCaptionBlock {
  TW_SHAPE_BODY(TListBlock)
public:
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  void PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) override;
};

// Wraps Lines in place to MaxWidth pixels: at the last space that makes a line fit, else inside a
// word; a piece of which not even one character fits ends the wrapping of the rest.
void WrapLines(QStringList& Lines, int MaxWidth, TCanvas& Canvas);

// Draws Cell's text as a caption in R with CaptionFont (zoomed with the owner's surface): lines
// split at breaks, wrapped when the owner wraps, placed by the owner's alignments and line gap,
// and turned by AAngle about C, its font at Zoom percent.
void DrawCaption(TCanvas& Canvas, TdCustomFrame& Owner, const TFont& CaptionFont, const TTextCell& Cell,
                 const TRect& R, double AAngle, const TPoint& C, int Zoom);
