#pragma once
// The map of South Korea: the country's outline, one province or metropolitan city picked out in
// a second colour, or the boundaries of all of them. The points come from Do.map in the program
// folder; a missing or damaged file or region draws nothing for that region.
#include "shapes/FlowBlock.h"

#include <QString>

#include "base/PqObjList.h"

// The regions of TDo, in stored order; each one's name is its section in Do.map. Nonedo, no
// region selected, names the mainland.
constexpr int DoCount = DKsi + 1;
// The section of a region; values outside the regions name the mainland.
QString DoSection(int ADo);

// A region's points in the design square, read from Do.map once per version of the file; empty
// for a region the file does not hold in good order.
std::vector<TPointX> ReadDoRegion(const QString& Section);

class TMap : public TFlowBlock {
  TW_SHAPE_BODY(TMap)
public:
  Byte SDo = Nonedo;
  bool Whole = false;
  bool Up = false;
  TColor BackColor = 0xFFFFFF;
  // Each is one undo step; nothing happens for the current value.
  void SetSDo(Byte Value);
  void SetWhole(bool Value);
  void SetUp(bool Value);
  void SetBackColor(TColor Value);

  // The country and either the selected region or every region's boundary.
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  // The selected region (with nothing selected, the whole country) in BackColor.
  void PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) override;
  // A region's polygon on the drawer's rectangle, turned; islands by their section name.
  TPointArray RegionPolygon(const TBlockDrawer& Drawer, const QString& Section) const;
  // The fixed island of Incheon or of Gyeongbuk, turned like the regions.
  TPointArray IslandPolygon(const TBlockDrawer& Drawer, bool Incheon) const;

protected:
  void WriteExtras(TPqWriterStream& Writer) override;
  void ReadExtras(TPqReaderStream& Reader) override;

private:
  void DrawOutline(TCanvas& Canvas, const TPointArray& Pts) const;
};
