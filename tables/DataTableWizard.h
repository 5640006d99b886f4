#pragma once
// The two-step wizard that sets up a cell's data table: the column titles with their title and
// content formats, then the sizes, fill modes, lines and colours. Most settings go into the table
// as soon as a control changes; the column widths and strip heights when the wizard finishes.
#include "base/KeyPreviewDialogForm.h"
#include "tables/DrawGrid.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QToolButton;
class TPqButtonWizard;

struct TDrawGridStaticGridSetupParam {
  TPqReportStaticGrid* StaticGrid = nullptr;
};

class TfrmDrawGridStaticGridSetup : public TFormDlgEsc {
  Q_OBJECT
public:
  explicit TfrmDrawGridStaticGridSetup(QWidget* Parent = nullptr);

  void SetParam(const TDrawGridStaticGridSetupParam& AParam) { FParam = AParam; }
  TPqReportStaticGrid* StaticGrid() const { return FParam.StaticGrid; }
  // Page 1 filled from the data table, the first title selected.
  void LoadData();
  // The selected title's settings into the controls.
  void ShowTitle();
  // The size grid's widths and heights back into the data table.
  void StoreSizes();
  // Finishing: the sizes, the title colour and the title height.
  void WriteBack();

  void ActAddTitleExecute();
  void ActRenameTitleExecute();
  void ActDeleteTitleExecute();
  void ActUpMoveExecute();
  void ActDownMoveExecute();
  // Next is refused while there is no title.
  bool NextPage();
  void BackPage();

  QLabel *labTitle, *labExplain;
  QTabWidget* pcWizard;
  TPqButtonWizard* bwWizard;
  QListWidget* lbTitleList;
  QPushButton *btnUpMove, *btnDownMove, *btnAddTitle, *btnDeleteTitle, *btnRenameTitle;
  QTabWidget* pcTitle;
  QLabel* labTitleValue;
  QLineEdit* edtTitleValue;
  QToolButton* btnTitleValue;
  QComboBox *cboTitleHAlign, *cboTitleVAlign, *cboCellType;
  QPushButton* btnTitleFontSet;
  QLabel* labTitleSample;
  QLineEdit* edtDataFmt;
  QComboBox *cboDataHAlign, *cboDataVAlign;
  QCheckBox *chkDataWordWrap, *chkDataShowZeroValue;
  QPushButton* btnDataFontSet;
  QLabel* labDataSample;
  QRadioButton *rbWidthScale, *rbWidthAbs, *rbHeightAuto, *rbHeightFix, *rbHeightDynamic;
  QCheckBox *chkShowLine, *chkShowTitle;
  QPushButton *pnlTitleColor, *pnlLineColor;
  QSpinBox* speTitleHeight;
  QTableWidget* grdSizeSet;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  std::vector<int> SelectedIndexes() const;
  TPqReportStaticGridTitle* CurrentTitle() const;
  void ForSelected(const std::function<void(TPqReportStaticGridTitle&)>& Change);
  bool AskTitle(const QString& ACaption, const QString& APrompt, QString& AValue, int AExcept);
  void ChooseFont(bool ATitle);
  void ChooseColor(QPushButton* APanel, bool ATitle);
  void FillPage2();
  void UpdateStep();
  TDrawGridStaticGridSetupParam FParam;
  bool FLoading = false;
  TColor FTitleColor = clWhite, FLineColor = clBlack;
};

// True when the wizard finished with OK; AStaticGrid holds the changes either way.
bool ShowDrawGridStaticGridSetup(TPqReportStaticGrid& AStaticGrid);
