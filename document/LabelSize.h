#pragma once
// The geometry of one sheet of label stock: paper, label size, rows and columns, margins, gaps,
// shape and colour. Lengths are inches held in single precision. A page record carries the
// geometry as 16 text lines (the label-stock info lines) rather than as a binary block.
#include "document/Collections.h"
#include "platform/Classes.h"
#include "platform/Graphics.h"

#include <QString>
#include <array>

enum TOrient : Byte { pPortrait = 0, pLandscape = 1 };
enum TMeasureUnit : Byte { muInches = 0, muMillimeters = 1 };
enum TShapeType : Byte {
  stLine,
  stDLine,
  stVLine,
  stSquare,
  stRoundRect,
  stRoundSquare,
  stRectangle,
  stEllipse,
  stCircle,
  stTriAngle,
  stStar,
  stLove
};

// Number of label-stock info lines.
constexpr int LabelInfoLineCount = 16;

class TIndexLabelSize : public TPersistent {
public:
  TIndexLabelSize() = default;
  QString ClassName() const override { return QStringLiteral("TIndexLabelSize"); }

  float GetHeight() const { return FHeight; }
  float GetWidth() const { return FWidth; }
  void SetHeight(float Value) { SetLabelDim(0, Value); }
  void SetWidth(float Value) { SetLabelDim(1, Value); }
  // Index 0 Height, 1 Width; fires Changed only for a new value.
  void SetLabelDim(int Index, float Value);
  float GetPageWidth() const { return fPageWidth; }
  float GetPageHeight() const { return fPageHeight; }
  void SetPageWidth(float Value) { SetPageDim(0, Value); }
  void SetPageHeight(float Value) { SetPageDim(1, Value); }
  // Index 0 PageWidth, 1 PageHeight; fires Changed only for a new value.
  void SetPageDim(int Index, float Value);
  TOrient GetOrientation() const { return fOrientation; }
  void SetOrientation(TOrient Value) { fOrientation = Value; }
  TMeasureUnit GetMeasureUnit() const { return fMeasureUnit; }
  void SetMeasureUnit(TMeasureUnit Value) { fMeasureUnit = Value; }

  // Copies only the label size into another geometry, then fires that one's Changed.
  void AssignTo(TPersistent* Dest) const;
  void Assign(const TPersistent* Source) override;

  // The product code: the label code before its first "(", trimmed.
  QString ProductCode() const;

  // The 16 info lines in their stored order (a stock of another shape than the three named is
  // written with "stRectangle", so that no later line moves).
  void GetInfoLines(TStrings& Lines) const;
  // Parses info lines into the geometry. A 15-line list (written for a shape without a name)
  // is read with the shape line missing. Raises EConvertError for fewer lines or a number
  // line that is not a number.
  void SetInfoLines(const TStrings& Lines);

  // Cell (Row, Column), 0-based, in inches from the paper's top-left corner.
  double CellLeft(int Column) const { return fLeftMargin + Column * (double(FWidth) + fHorizSpace); }
  double CellTop(int Row) const { return fTopMargin + Row * (double(FHeight) + fVertSpace); }
  // Labels are numbered row by row from 1 over the whole document.
  int LabelNumber(int Page, int Row, int Column) const {
    return Page * fColumns * fRows + Row * fColumns + Column + 1;
  }

  TNotifyEvent OnChange;

  // Fields written directly (only the sizes, orientation and unit have setters).
  QString fLabelCode;
  Byte fLabelsPerSheet = 0;
  Byte fColumns = 0;
  Byte fRows = 0;
  float fLeftMargin = 0;
  float fTopMargin = 0;
  float fHorizSpace = 0;
  float fVertSpace = 0;
  float fRectangleRadius = 0;
  TShapeType fShape = stLine;
  TColor fColor = 0;
  QString fLabelKindType;

protected:
  virtual void Changed();

private:
  // Each length line as it was read, with the value it gave: a length still holding that value is
  // written back as the same text ("0.0", "8.267716"), so that saving an unchanged document does
  // not rewrite its stock. The texts belong to the stock that read them: a copy, or a stock
  // assigned another's values, writes its own texts as a stock made in the program does.
  struct TAsRead {
    float Value = 0;
    QString Text;
  };
  struct TAsReadLines {
    std::array<TAsRead, LabelInfoLineCount> Lines;
    TAsReadLines() = default;
    TAsReadLines(const TAsReadLines&) {}
    TAsReadLines& operator=(const TAsReadLines&) { return *this; }
  };
  TAsReadLines FAsRead;
  // A length line: as read while the length is unchanged, else the writer's own text.
  QString LengthLine(int Line, float Value) const;

  float FHeight = 0;
  float FWidth = 0;
  TOrient fOrientation = pPortrait;
  TMeasureUnit fMeasureUnit = muInches;
  float fPageWidth = 0;
  float fPageHeight = 0;
};

// A label-stock length as an info line: the shortest plain decimal ("." as the point, never an
// exponent) that reads back as the same Single.
QString SingleToText(float Value);
