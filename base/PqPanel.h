#pragma once
// Drawing panels: a plain panel with an optional dotted grid that its owner paints on, and the
// interactive preview of a table cell's borders, where a click near a line switches it.
#include "base/PqControls.h"
#include "platform/Canvas.h"

#include <QFrame>
#include <QImage>
#include <memory>

// The gradient directions a stored form names (ordinals 0 to 10).
enum TGrDirection : Byte {
  LtoRwL,
  TtoBwL,
  LTtoRBwL,
  RTtoLBwL,
  MtoRwL,
  MtoTwL,
  LTtoRBwN,
  RTtoLBwN,
  LBtoRTwG,
  RBtoLTwG,
  MwRect
};

enum TBevelCut : Byte { bvNone, bvLowered, bvRaised, bvSpace };

class TPqDrawPanel : public QFrame, public TObject {
  Q_OBJECT
public:
  explicit TPqDrawPanel(QWidget* Parent = nullptr);
  ~TPqDrawPanel() override;

  TColor GetGriddingColor() const { return FGriddingColor; }
  void SetGriddingColor(TColor Value);
  int GetGriddingSize() const { return FGriddingSize; }
  void SetGriddingSize(int Value);
  bool GetShowGridding() const { return FShowGridding; }
  void SetShowGridding(bool Value);

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TBevelCut GetBevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  // A single border is the sunken two-pixel edge around the client area.
  bool GetSingleBorder() const { return FSingleBorder; }
  void SetSingleBorder(bool Value);
  QString GetCaption() const { return FCaption; }
  void SetCaption(const QString& Value);

  TNotifyEvent OnMouseLeave, OnMouseEnter, OnPaint;

  // The canvas of the client area while OnPaint runs (null otherwise).
  TCanvas* Canvas() const { return FCanvas; }
  // Marks the whole panel for painting again.
  void Repaint();
  // The client area as painted last, without the border.
  QImage ClientImage();
  // Width of the border on each side (2 with a single border, else 0).
  int BorderWidth() const { return FSingleBorder ? 2 : 0; }

protected:
  // Paints the client area; the frame panel adds its corner marks and lines.
  virtual void Paint(TCanvas& Canvas);
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void RenderClient();

private:
  TColor FGriddingColor = 0xC0C0C0;
  int FGriddingSize = 20;
  bool FShowGridding = false;
  TColor FColor = clBtnFace;
  TBevelCut FBevelOuter = bvRaised;
  bool FSingleBorder = false;
  QString FCaption;
  QImage FBuffer;
  bool FDirty = true;
  TCanvas* FCanvas = nullptr;
};

class TPqDrawFramePanel : public TPqDrawPanel {
  Q_OBJECT
public:
  explicit TPqDrawFramePanel(QWidget* Parent = nullptr);
  ~TPqDrawFramePanel() override;

  // The eight lines.
  bool GetTopFrame() const { return FTopFrame; }
  void SetTopFrame(bool Value);
  bool GetLeftFrame() const { return FLeftFrame; }
  void SetLeftFrame(bool Value);
  bool GetBottomFrame() const { return FBottomFrame; }
  void SetBottomFrame(bool Value);
  bool GetRightFrame() const { return FRightFrame; }
  void SetRightFrame(bool Value);
  bool GetHCenter() const { return FHCenter; }
  void SetHCenter(bool Value);
  bool GetVCenter() const { return FVCenter; }
  void SetVCenter(bool Value);
  bool GetLeftDiagonal() const { return FLeftDiagonal; }
  void SetLeftDiagonal(bool Value);
  bool GetRightDiagonal() const { return FRightDiagonal; }
  void SetRightDiagonal(bool Value);

  // Line style numbers 0 to 9 of each line.
  Byte GetTopS() const { return FTopS; }
  void SetTopS(Byte Value);
  Byte GetLeftS() const { return FLeftS; }
  void SetLeftS(Byte Value);
  Byte GetBottomS() const { return FBottomS; }
  void SetBottomS(Byte Value);
  Byte GetRightS() const { return FRightS; }
  void SetRightS(Byte Value);
  Byte GetHCenterS() const { return FHCenterS; }
  void SetHCenterS(Byte Value);
  Byte GetVCenterS() const { return FVCenterS; }
  void SetVCenterS(Byte Value);
  Byte GetLeftDiagonalS() const { return FDiagonalLeftS; }
  void SetLeftDiagonalS(Byte Value);
  Byte GetRightDiagonalS() const { return FDiagonalRightS; }
  void SetRightDiagonalS(Byte Value);

  const TPen& GetTopPen() const { return FTopPen; }
  void SetTopPen(const TPen& Value);
  const TPen& GetLeftPen() const { return FLeftPen; }
  void SetLeftPen(const TPen& Value);
  const TPen& GetBottomPen() const { return FBottomPen; }
  void SetBottomPen(const TPen& Value);
  const TPen& GetRightPen() const { return FRightPen; }
  void SetRightPen(const TPen& Value);
  const TPen& GetHCenterPen() const { return FHCenterPen; }
  void SetHCenterPen(const TPen& Value);
  const TPen& GetVCenterPen() const { return FVCenterPen; }
  void SetVCenterPen(const TPen& Value);
  const TPen& GetLeftDiagonalPen() const { return FDiagonalLeftPen; }
  void SetLeftDiagonalPen(const TPen& Value);
  const TPen& GetRightDiagonalPen() const { return FDiagonalRightPen; }
  void SetRightDiagonalPen(const TPen& Value);
  const TPen& GetPen() const { return FPen; }
  void SetPen(const TPen& Value);

  TColor GetBkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  TColor GetBkEColor() const { return FBkEColor; }
  void SetBkEColor(TColor Value);
  bool GetGradiIs() const { return FGradiIs; }
  void SetGradiIs(bool Value);
  Byte GetGDirection() const { return FGDirection; }
  void SetGDirection(Byte Value);
  TColor GetCornerColor() const { return FCornerColor; }
  void SetCornerColor(TColor Value);

  bool GetCanHCenter() const { return FCanHCenter; }
  void SetCanHCenter(bool Value);
  bool GetCanVCenter() const { return FCanVCenter; }
  void SetCanVCenter(bool Value);
  bool GetCanDiagonal() const { return FCanDiagonal; }
  void SetCanDiagonal(bool Value);

  // Switches every line off; pens, styles and colours stay.
  void ClearAll();
  void PaintCorner(TCanvas& Canvas);
  void PaintLine(TCanvas& Canvas);

  TNotifyEvent OnMouseDown;

protected:
  void Paint(TCanvas& Canvas) override;
  void mousePressEvent(QMouseEvent* Event) override;

private:
  void SetFlag(bool& Field, bool Value);
  void SetStyleByte(Byte& Field, Byte Value);
  void SetOwnedPen(TPen& Field, const TPen& Value);
  void SetColorField(TColor& Field, TColor Value);
  // A side line in its style: one line, or two or three solid sub-lines across it.
  void DrawSide(TCanvas& Canvas, const TPoint& P1, const TPoint& P2, const TPen& SidePen, Byte Style,
                bool Horizontal);
  void ToggleAt(int X, int Y);

  bool FTopFrame = false, FLeftFrame = false, FBottomFrame = false, FRightFrame = false;
  bool FHCenter = false, FVCenter = false, FLeftDiagonal = false, FRightDiagonal = false;
  Byte FTopS = 0, FLeftS = 0, FBottomS = 0, FRightS = 0, FHCenterS = 0, FVCenterS = 0, FDiagonalLeftS = 0,
       FDiagonalRightS = 0;
  TPen FTopPen, FLeftPen, FBottomPen, FRightPen, FHCenterPen, FVCenterPen, FDiagonalLeftPen,
      FDiagonalRightPen;
  TColor FBkColor = clWhite;
  TColor FBkEColor = 0;
  bool FGradiIs = false;
  Byte FGDirection = 0;
  TPen FPen;
  TColor FCornerColor = 0xC0C0C0;
  bool FCanHCenter = true, FCanVCenter = true, FCanDiagonal = true;
};
