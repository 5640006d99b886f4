#pragma once
// The coordinate mapper a paint or a hit test aims at the rectangle it works in: design
// coordinates inside OriginalRect map onto the device rectangle CurRect, then turn by Angle about
// a centre. A small value made where it is needed and handed down, never kept in an object.
#include "base/DiagramUtils.h"

enum TRotationType { rtCurRectCenter, rtRotationCenter };

class TBlockDrawer : public TObject {
public:
  TBlockDrawer() = default;

  const TRect& CurRect() const { return FRect; }
  void SetCurRect(const TRect& R) { FRect = R; }
  const TRect& OriginalRect() const { return FOrRect; }
  void SetOriginalRect(const TRect& R) { FOrRect = R; }
  double Angle() const { return FAngle; }
  void SetAngle(double Value);
  TCanvas* Canvas() const { return FCanvas; }
  void SetCanvas(TCanvas* Value) { FCanvas = Value; }
  TRotationType RotationType() const { return FRotationType; }
  void SetRotationType(TRotationType Value) { FRotationType = Value; }
  const TPoint& RotationCenter() const { return FRotationCenter; }
  void SetRotationCenter(const TPoint& Value) { FRotationCenter = Value; }

  // Design to device, without turning.
  int PX(double AX) const;
  int PY(double AY) const;
  TPoint PP(double AX, double AY) const { return {PX(AX), PY(AY)}; }
  TPoint PPD(double AX, double AY, double DX, double DY) const;
  // Device to design.
  int UnPx(double AX) const;
  int UnPY(double AY) const;
  TPoint UnPP(double AX, double AY) const { return {UnPx(AX), UnPY(AY)}; }

  // Turning by Angle about the centre (positive: clockwise on the screen).
  TPointX RotX(const TPointX& P) const;
  TPoint Rot(const TPoint& P) const;
  TPoint Rot(double AX, double AY) const;
  TPointX UnrotX(const TPointX& P) const;
  TPoint Unrot(const TPoint& P) const;
  TPointArray RotPoly(const TPointArray& Pts) const;
  TPointArray RotPoly(std::initializer_list<TPoint> Pts) const { return RotPoly(TPointArray(Pts)); }
  // R moved so its centre lands where the turn puts it; R itself stays upright.
  TRect RotByCenter(const TRect& R) const;

  // Drawing on Canvas (nothing without one); the corners are inclusive.
  void DrawRotRect(int X1, int Y1, int X2, int Y2) const;
  void DrawRotEllipse(int X1, int Y1, int X2, int Y2, int AAngle) const;
  void DrawRotPoly(const TPointArray& P) const;
  static void DrawRotatedEllipse(TCanvas& Canvas, const TRect& Rec, int Degrees);

private:
  TPointX Center() const;

  TRect FRect{0, 0, 100, 100};
  TRect FOrRect{0, 0, 100, 100};
  double FAngle = 0;
  double FRadAngle = 0;
  TCanvas* FCanvas = nullptr;
  double FSinAngle = 0;
  double FCosAngle = 1;
  TRotationType FRotationType = rtCurRectCenter;
  TPoint FRotationCenter;
};
