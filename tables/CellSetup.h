#pragma once
// The "표 속성" dialog: type and content, date and number settings, alignment and flags, border
// lines and background of the selected cells of one table. Nothing reaches the cells before OK;
// OK applies only what the user touched, each property of each cell one undo step.
#include "base/KeyPreviewDialogForm.h"
#include "tables/DrawGrid.h"

#include <QFont>
#include <QFrame>
#include <QPushButton>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class TPqDrawFramePanel;

struct TDrawGridCellSetupParam {
  TPqInnerReportDrawGridCellList* Cells = nullptr;
  TDrawGrid* Grid = nullptr;
};

// The 181 x 109 preview of a cell picture in one of the picture alignments.
class TCellPicturePreview : public QFrame {
  Q_OBJECT
public:
  explicit TCellPicturePreview(QWidget* Parent = nullptr);
  TPicture Picture;
  TPqImageAlign Align = piaNone;
  // The button page scales every picture to the panel's width, then height.
  bool ButtonMode = false;
  QString EmptyText;
  // Where the picture is drawn inside the panel area.
  TRect PictureRect() const;
  std::function<void()> OnDblClick;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
};

// A colour chooser: the face shows the colour, a click opens the colour dialog.
class TCellColorBox : public QPushButton {
  Q_OBJECT
public:
  explicit TCellColorBox(QWidget* Parent = nullptr);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  std::function<void()> OnChange;

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  TColor FColor = clWhite;
};

class TfrmDrawGridCellSetup : public TFormDlgEsc {
  Q_OBJECT
public:
  explicit TfrmDrawGridCellSetup(QWidget* Parent = nullptr);
  ~TfrmDrawGridCellSetup() override;

  void SetParam(const TDrawGridCellSetupParam& AParam) { FParam = AParam; }
  // The first cell's values into the controls, the border preview from the selection.
  void LoadControls();
  // What OK does: every marked setting to every cell, then the preview's lines.
  void ApplyChanges();

  // A control's change mark.
  static bool Marked(const QWidget* Control);
  static void SetMark(QWidget* Control, bool Value);

  // The frame-style code of a style-list item, and back.
  static Byte StyleOfItem(int Item);
  static int ItemOfStyle(Byte Style);
  static TPenStyle PenStyleOfItem(int Item);

  QTabWidget* pcMain;
  QComboBox* cboCellType;
  QStackedWidget* pcType;
  QLineEdit *edtTextValue, *edtTextPrefix, *edtTextPostfix;
  QToolButton* btnTextValue;
  TCellPicturePreview* dpImagePic;
  QComboBox* cboImageAlign;
  QPushButton *btnImageOpen, *btnImageClear;
  QLineEdit* edtButtonValue;
  QToolButton* btnButtonValue;
  TCellPicturePreview* dpButtonPic;
  QPushButton *btnButtonOpen, *btnButtonClear;
  QComboBox* cboCheckValue;
  QComboBox* cboComboValue;
  QPushButton* btnComboEdit;
  QPushButton* btnTitleSet;
  QListWidget* lbStaticList;
  QComboBox* cboDateFmt;
  QDateEdit *dtpDateMax, *dtpDateMin;
  QSpinBox* edtDecimalLen;
  QLineEdit *edtNumMax, *edtNumMin;
  QCheckBox* chkNumFree;
  QComboBox *cboHAlign, *cboVAlign;
  QCheckBox *chkWordwrap, *chkReadOnly, *chkVisible;
  TPqDrawFramePanel* dfpFrame;
  QToolButton *btnFrameTop, *btnFrameBottom, *btnFrameLeft, *btnFrameRight, *btnFrameHorz, *btnFrameVert,
      *btnFrameInner, *btnFrameOuter, *btnFrameNone, *btnDiagonalLeft, *btnDiagonalRight;
  QComboBox *cmbLineStyle, *cmbLineWidth;
  TCellColorBox* cmbLineColor;
  TCellColorBox *cbBackColor, *cbBackEColor;
  QCheckBox* chkGradi;
  QToolButton* btnGradi[25];
  QPushButton *btnOk, *btnCancel;
  Byte GradiTag = 0;
  // The data table as the wizard left it; given to the cells on OK.

  void ActTitleSetExecute();
  void OpenPicture(TCellPicturePreview* APreview, QWidget* AMark);

private:
  void ShowTypePage(int AItem);
  void EditText(QLineEdit* ABox, const QString& ACaption);
  void EditComboList();
  void PressFrameButtons();
  void DrawGradientFaces();
  void ForEachShownSide(const std::function<void(TPen&, Byte&)>& Change);
  void FrameButtonClick(QToolButton* AButton);
  void ApplyBorders();
  TDrawGridCellSetupParam FParam;
  bool FLoading = false;
  bool FGradiPending = false;
};

// False at once for an empty cell list; otherwise true when the dialog closed with OK.
bool ShowDrawGridCellSetup(TDrawGridCellSetupParam& AParam, const QFont& AFont);
// The cell-property command's entry: the selected cells of Grid, the dialog in AFont. The caller
// repaints the table and brings the selected cells to the top on true.
bool ShowCellSetup(QWidget* Parent, TDrawGrid* Grid, const QFont& AFont);
