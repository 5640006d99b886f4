/*
 * Draws a map from polygons, one per region, with one region or the whole country filled in a
 * second colour. A region number becomes a section name, the section's points are read from the
 * map file into a cache shared by all maps, and a drawer then places and turns them. Two islands
 * come from tables in the code and pass through the same scaling, so they appear even when the
 * file gives nothing. A region without points is skipped at the moment of drawing.
 */
#include "shapes/MapShape.h"
#include "document/Render.h"

#include "base/PqIni.h"
#include "base/ValueStream.h"
#include "platform/Canvas.h"

#include <QHash>
#include <mutex>

namespace {

// Indexed by the region number that is also stored with the shape, so the order must stay that of
// the region constants. Entry 0 doubles as the fallback of DoSection.
const char* const Sections[DoCount] = {"Nonedo", "KNdo", "KSdo", "KGdo", "KWdo", "CNdo",
                                       "CSdo",   "JJdo", "JNdo", "JSdo", "BSsi", "SUsi",
                                       "ICsi",   "DJsi", "KJsi", "USsi", "DKsi"};
const QString MapFile = QStringLiteral("Do.map");
// Map units to the design square: 670 map units are 100 design units.
constexpr float MapFactor = 10.0f / 67.0f;

// Points are in map units like those in the file and need ToDesign before use: x 454 comes to
// about 67.8 design units.
const TPoint IncheonIsland[] = {{17, 185}, {18, 180}, {21, 179}, {21, 176}, {27, 176}, {30, 172}, {38, 174},
                                {40, 176}, {45, 176}, {46, 172}, {56, 172}, {61, 176}, {64, 178}, {66, 172},
                                {78, 172}, {80, 176}, {80, 180}, {77, 183}, {68, 184}, {66, 187}, {60, 187},
                                {60, 191}, {54, 198}, {40, 200}, {38, 193}, {23, 195}, {23, 190}};
const TPoint UlleungIsland[] = {{454, 135}, {461, 136}, {464, 134}, {472, 130}, {484, 130},
                                {483, 137}, {486, 137}, {486, 150}, {476, 158}, {467, 155},
                                {460, 154}, {458, 148}, {459, 144}};

// Coordinates are cut to 16 unsigned bits before scaling: 670 gives 100, while -1 would count as
// 65535 and land far outside the square.
TPointX ToDesign(int X, int Y) {
  return TPointX(double(float(uint16_t(X)) * MapFactor), double(float(uint16_t(Y)) * MapFactor));
}

// One region of the file as written: "count" is the number with one trailing character, each
// point "x,y;". Anything else leaves the region empty.
std::vector<TPointX> ParseRegion(const QString& Section) {
  QString count = ReadIniValue(MapFile, Section, QStringLiteral("count"));
  if (count.isEmpty()) return {};
  // The last character goes unseen, whatever it is: "12;" leaves 12, but a bare "12" would leave
  // 1.
  count.chop(1);
  bool ok = false;
  // Only the low byte of the count is used, so 300 reads 44 points and 256 counts as none.
  const int n = count.toInt(&ok) & 0xFF;
  if (!ok || n == 0) return {};
  std::vector<TPointX> pts;
  for (int i = 0; i < n; ++i) {
    const QString v = ReadIniValue(MapFile, Section, QString::number(i));
    // In "17,185;" the comma is at 2 and the semicolon at 6, which leaves "17" and the three
    // characters from 3 on, "185".
    const int comma = v.indexOf(QLatin1Char(',')), semi = v.indexOf(QLatin1Char(';'), comma + 1);
    if (comma < 0 || semi < 0) return {};
    bool okx = false, oky = false;
    const int x = v.left(comma).toInt(&okx), y = v.mid(comma + 1, semi - comma - 1).toInt(&oky);
    // One unreadable point gives up the whole region, so a polygon with a missing corner is never
    // drawn.
    if (!okx || !oky) return {};
    pts.push_back(ToDesign(x, y));
  }
  return pts;
}

} // namespace

// Region numbers reach this unchecked from the setter and from stored data; the range test keeps
// them from indexing past the table.
QString DoSection(int ADo) {
  return QString::fromLatin1(ADo >= 1 && ADo < DoCount ? Sections[ADo] : Sections[0]);
}

std::vector<TPointX> ReadDoRegion(const QString& Section) {
  static std::mutex lock;
  static quint64 generation = 0;
  static QHash<QString, std::vector<TPointX>> cache;
  // A new generation number means that the file's content may differ, so every cached region is
  // dropped below and parsed again on demand.
  const quint64 now = IniFileGeneration(MapFile);
  std::lock_guard<std::mutex> guard(lock);
  if (now != generation) {
    cache.clear();
    generation = now;
  }
  auto it = cache.find(Section);
  // An empty result is cached too, so a missing region is not looked up again at every paint. The
  // parsing runs under the lock, and other callers wait for it.
  if (it == cache.end()) it = cache.insert(Section, ParseRegion(Section));
  // The vector is returned by value, so the caller's points outlive a later clearing of the cache.
  return *it;
}

TMap::TMap(TPqPage* AOwner) : TFlowBlock(AOwner) {
  MakeDefaultName();
}

TPointArray TMap::RegionPolygon(const TBlockDrawer& Drawer, const QString& Section) const {
  TPointArray pts;
  for (const TPointX& p : ReadDoRegion(Section))
    pts.push_back(Drawer.PP(p.X, p.Y));
  return Drawer.RotPoly(pts);
}

TPointArray TMap::IslandPolygon(const TBlockDrawer& Drawer, bool Incheon) const {
  TPointArray pts;
  if (Incheon) {
    for (const TPoint& p : IncheonIsland) {
      const TPointX d = ToDesign(p.X, p.Y);
      pts.push_back(Drawer.PP(d.X, d.Y));
    }
  } else {
    for (const TPoint& p : UlleungIsland) {
      const TPointX d = ToDesign(p.X, p.Y);
      pts.push_back(Drawer.PP(d.X, d.Y));
    }
  }
  return Drawer.RotPoly(pts);
}

// The block's outline is the mainland whichever region is selected; only the painting below
// follows SDo.
void TMap::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = RegionPolygon(Drawer, DoSection(Nonedo));
}

void TMap::DrawOutline(TCanvas& Canvas, const TPointArray& Pts) const {
  if (!Pts.empty()) Canvas.Polygon(Pts);
}

// The coat and angle are ignored: each pass draws the same lines, and the turning is already in
// Drawer.
void TMap::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat, double) {
  const TPointArray outline = RegionPolygon(Drawer, DoSection(Nonedo));
  if (SDo == Nonedo) DrawOutline(Canvas, outline);
  if (Whole) {
    // Counting from 0 includes the mainland, so the country's border is drawn along with the inner
    // boundaries.
    for (int i = 0; i < DoCount; ++i)
      DrawOutline(Canvas, RegionPolygon(Drawer, DoSection(i)));
  } else {
    DrawOutline(Canvas, outline);
    DrawOutline(Canvas, RegionPolygon(Drawer, DoSection(SDo)));
  }
  DrawOutline(Canvas, IslandPolygon(Drawer, true));
  DrawOutline(Canvas, IslandPolygon(Drawer, false));
}

void TMap::PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) {
  TFlowBlock::PaintBody(Canvas, R, Context);
  const TBlockDrawer Drawer = AimDrawer(R, Angle, &Canvas);
  TCanvasObjectsSaver saver(Canvas);
  Canvas.Pen.Width = Frame->GetWidth();
  Canvas.Pen.Color = Frame->GetColor();
  // For a transparent map the brush stays as the base painting left it.
  if (!Transparent) {
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = BackColor;
  }
  const bool none = SDo == Nonedo;
  // With nothing selected DoSection yields the mainland, so this one call covers both cases. The
  // islands that belong to the selection are separate polygons and follow it.
  DrawOutline(Canvas, RegionPolygon(Drawer, DoSection(SDo)));
  if (SDo == ICsi || none)
    DrawOutline(Canvas, IslandPolygon(Drawer, true));
  else if (SDo == KNdo)
    DrawOutline(Canvas, IslandPolygon(Drawer, false));
  if (none) {
    DrawOutline(Canvas, RegionPolygon(Drawer, DoSection(ICsi)));
    DrawOutline(Canvas, RegionPolygon(Drawer, DoSection(JJdo)));
    DrawOutline(Canvas, IslandPolygon(Drawer, true));
    DrawOutline(Canvas, IslandPolygon(Drawer, false));
  }
}

void TMap::SetSDo(Byte Value) {
  if (Value == SDo) return;
  RecordChange(TChange::Whole, [this, Value] { SDo = Value; });
  Redraw();
}

void TMap::SetWhole(bool Value) {
  if (Value == Whole) return;
  RecordChange(TChange::Whole, [this, Value] { Whole = Value; });
  Redraw();
}

void TMap::SetUp(bool Value) {
  if (Value == Up) return;
  RecordChange(TChange::Whole, [this, Value] { Up = Value; });
  Redraw();
}

void TMap::SetBackColor(TColor Value) {
  if (Value == BackColor) return;
  RecordChange(TChange::Whole, [this, Value] { BackColor = Value; });
  Redraw();
}

// The values carry no names, so ReadExtras must take them in this same order.
void TMap::WriteExtras(TPqWriterStream& Writer) {
  Writer.WriteInteger(SDo);
  Writer.WriteBoolean(Up);
  Writer.WriteBoolean(Whole);
  Writer.WriteInteger(BackColor);
}

void TMap::ReadExtras(TPqReaderStream& Reader) {
  // The number is narrowed to a byte and not checked further; DoSection turns one outside the
  // table into the mainland.
  SDo = static_cast<Byte>(Reader.ReadInteger());
  Up = Reader.ReadBoolean();
  Whole = Reader.ReadBoolean();
  BackColor = Reader.ReadInteger();
}
