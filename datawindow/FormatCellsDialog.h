#pragma once
// The cell-format dialog of the data window: number format, alignment, font, border and fill of
// the selected cells, loaded from the first cell of the selection and written to all of them.
#include "sheet/Workbook.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QToolButton;

class TFormatCellsDialog : public QDialog {
  Q_OBJECT
public:
  // Page: 0 number, 1 alignment, 2 font, 3 border, 4 fill; -1 the first.
  TFormatCellsDialog(const TCellStyle& Style, int Page, QWidget* Parent = nullptr);
  // The style the controls describe, over Base.
  TCellStyle Result(const TCellStyle& Base) const;
  // Which parts the user changed: only those reach the cells.
  bool NumberChanged = false, AlignChanged = false, FontChanged = false, BorderChanged = false,
       FillChanged = false;

  QTabWidget* Pages;
  QComboBox* cbFormat;
  QComboBox *cbHAlign, *cbVAlign;
  QCheckBox* chkWrap;
  QComboBox* cbFontName;
  QDoubleSpinBox* spnFontSize;
  QCheckBox *chkBold, *chkItalic, *chkUnderline, *chkStrike;
  QComboBox* cbBorderLine;
  QCheckBox* chkBorder[4];
  QToolButton* btnFill;
  QCheckBox* chkNoFill;

private:
  QColor FFill;
};
