#pragma once
// The question asked before a table is made on the labels: columns and rows, the text alignment,
// the size (fixed cells centred in the label, or the label less a margin) and the labels that get
// a copy. Lengths are in tenths of a millimetre.
#include "base/DialogForm.h"
#include "base/PqObjList.h"
#include "platform/Canvas.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

struct TDrawReportDesignAddGridParam {
  int PageWidth = 0;
  int PageHeight = 0;
  int CellSpace = 100;
  int Cols = 1;
  int Rows = 1;
  TPqAlignment HAlign = tpqCenter;
  TTextLayout VAlign = tlCenter;
  bool IsFixCellSize = false;
  int ColWidth = 0;
  int RowHeight = 0;
  int LabelGab = 40;
  int Labels = 1;
  int SLabelNo = 1;
  int ELabelNo = 1;
  int SheetIndex = 0;
  int LabelsPerSheet = 1;
};

class TfrmDrawReportDesignAddGrid : public TFormDlg {
  Q_OBJECT
public:
  explicit TfrmDrawReportDesignAddGrid(QWidget* Parent = nullptr);

  void SetParam(const TDrawReportDesignAddGridParam& AParam) { FParam = AParam; }
  void InitControls();
  // Keeps Cols x width and Rows x height inside the label.
  void LimitCellSize();
  TDrawReportDesignAddGridParam GetParam() const;

  QSpinBox *udCols, *udRows;
  QComboBox *cboHAlign, *cboVAlign;
  QRadioButton *rbFixCellSize, *rbPageCellSize;
  QDoubleSpinBox *spnColWidth, *spnRowHeight, *spnTStart;
  QRadioButton *AllCaption, *SelPageAll, *SheetCaption, *RangeCaption;
  QSpinBox *SheetEdit, *RangeEdit1, *RangeEdit2, *RangeEdit3;
  QLabel *SheetText, *RangeText1, *RangeText2, *Label9, *Label10;
  QPushButton *btnOk, *btnCancel;

private:
  void RangeEdit1Change();
  void RangeEdit2Change();
  void RangeEdit3Change();
  void RangeRadioClick();
  TDrawReportDesignAddGridParam FParam;
  bool FSetting = false;
};

// True when the user chose to make the table; AParam then holds the choices.
bool ShowDrawReportDesignAddGrid(TDrawReportDesignAddGridParam& AParam);
