/*
 * Builds the search form in code and runs its buttons against whichever sheet is active at the
 * moment of the click. Find next and Replace both end in FindReplace, which reads the controls
 * into a TFindOptions, lets FindCell pick a cell, writes the new text if asked, and makes that
 * cell current, so the current cell carries one step on to the next. Replace all goes through
 * ReplaceAll instead, without looking at the current cell. After a change the view is synced from
 * the sheet before Edited is called.
 */
#include "datawindow/FindDialog.h"
#include "base/Localization.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataControls.h"
#include "datawindow/SheetCommands.h"
#include "datawindow/SpreadSheet.h"
#include "platform/Application.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Sheets is held by reference, so it has to outlive the dialog.
TfrmFind::TfrmFind(TSpreadSheet& Sheets, QWidget* Parent) : QDialog(Parent), FSheets(Sheets) {
  setObjectName(QStringLiteral("TfrmFind"));
  // Closing frees the dialog, so it has to be created with new, and a plain pointer kept to it
  // dangles afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  auto label = [this](const char* Name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(Name));
    return l;
  };
  auto* grid = new QGridLayout;
  lblFind = label("lblFind");
  txtFind = new QLineEdit(this);
  txtFind->setObjectName(QStringLiteral("txtFind"));
  lblReplace = label("lblReplace");
  txtReplace = new QLineEdit(this);
  txtReplace->setObjectName(QStringLiteral("txtReplace"));
  grid->addWidget(lblFind, 0, 0);
  grid->addWidget(txtFind, 0, 1, 1, 3);
  grid->addWidget(lblReplace, 1, 0);
  grid->addWidget(txtReplace, 1, 1, 1, 3);
  auto* heading = new QHBoxLayout;
  cxOpt = label("cxOpt");
  auto* bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  heading->addWidget(cxOpt);
  heading->addWidget(bevel, 1);
  grid->addLayout(heading, 2, 0, 1, 4);
  lblOpt = label("lblOpt");
  cmbOpt = new QComboBox(this);
  cmbOpt->setObjectName(QStringLiteral("cmbOpt"));
  lblCol = label("lblCol");
  cbCol = new QComboBox(this);
  cbCol->setObjectName(QStringLiteral("cbCol"));
  grid->addWidget(lblOpt, 3, 0);
  grid->addWidget(cmbOpt, 3, 1);
  grid->addWidget(lblCol, 3, 2);
  grid->addWidget(cbCol, 3, 3);
  chkOpt = new QCheckBox(this);
  chkOpt->setObjectName(QStringLiteral("chkOpt"));
  grid->addWidget(chkOpt, 4, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  auto* buttons = new QVBoxLayout;
  btnNext = new QPushButton(this);
  btnNext->setObjectName(NameOf(TDataControl::btnNext));
  btnNext->setDefault(true);
  btnReplace = new QPushButton(this);
  btnReplace->setObjectName(NameOf(TDataControl::btnReplace));
  btnReplaceAll = new QPushButton(this);
  btnReplaceAll->setObjectName(NameOf(TDataControl::btnReplaceAll));
  buttons->addWidget(btnNext);
  buttons->addWidget(btnReplace);
  buttons->addWidget(btnReplaceAll);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addLayout(buttons);

  const bool en = Application.IsEnglish();
  cmbOpt->addItems(en ? QStringList{QStringLiteral("Up"), QStringLiteral("Down")}
                      : QStringList{QStringLiteral("위로"), QStringLiteral("아래로")});
  // Index 1 is the downward entry in both languages. FindReplace tests for that index, so the
  // order of the two items must not change.
  cmbOpt->setCurrentIndex(1);
  // Entry 0 means no particular column: the searches subtract 1 from the index, so this entry
  // gives column -1 and the one after it column 0. Column names have to be appended behind it.
  cbCol->addItem(en ? QStringLiteral("All fields") : QStringLiteral("전체 열"));
  // The labels and buttons were created without text, so this comes after the last of them has its
  // object name.
  GetResources().LocalizeForm(this);
  // An explicit hide survives the dialog's own show, so these three stay away until
  // SetReplaceMode. btnReplace remains visible because it is the way into that mode.
  lblReplace->hide();
  txtReplace->hide();
  btnReplaceAll->hide();
  resize(516, 199);
  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnReplace, &QPushButton::clicked, this, [this] { btnReplaceClick(); });
  connect(btnReplaceAll, &QPushButton::clicked, this, [this] { btnReplaceAllClick(); });
}

bool TfrmFind::ReplaceMode() const {
  return FReplaceMode;
}

void TfrmFind::SetReplaceMode() {
  FReplaceMode = true;
  setWindowTitle(Application.IsEnglish() ? QStringLiteral("Replace") : QStringLiteral("바꾸기"));
  lblReplace->show();
  txtReplace->show();
  btnReplaceAll->show();
}

void TfrmFind::FindReplace(bool ABool) {
  TSheetTableView* view = FSheets.ActiveView();
  TSheet* sheet = FSheets.ActiveSheet();
  if (!view || !sheet) return;
  TFindOptions o;
  // Trimmed like the replacement below, so blanks at either end can neither be searched for nor
  // put in.
  o.Text = txtFind->text().trimmed();
  o.WholeCell = chkOpt->isChecked();
  o.Column = cbCol->currentIndex() - 1;
  o.Down = cmbOpt->currentIndex() == 1;
  const QModelIndex at = view->currentIndex();
  // Without a current cell the step starts from row 0, column 0.
  const int y = at.isValid() ? at.row() : 0, x = at.isValid() ? at.column() : 0;
  const auto found = FindCell(FSheets.Book(), *sheet, o, y, x, ABool);
  if (!found) {
    const bool en = Application.IsEnglish();
    MessageBoxW(nullptr,
                en ? QStringLiteral("No more matches were found.")
                   : QStringLiteral("더 이상 일치하는 값을 찾을 수 없습니다"),
                en ? QStringLiteral("Find") : QStringLiteral("찾기 완료"), MB_OK);
    return;
  }
  const auto [r, c] = *found;
  if (ABool) {
    // A missing or empty cell counts as empty text. The replacement works on the displayed text,
    // which is taken out before SetCellText, so the cell pointer is not used after the sheet has
    // changed.
    const TCell* cell = sheet->Find(r, c);
    const QString text =
        cell && cell->Kind != TCellKind::Empty ? FSheets.Book().DisplayText(*cell) : QString();
    SetCellText(*sheet, r, c, ReplacedText(text, o, txtReplace->text().trimmed()));
    view->SyncFromSheet();
    FSheets.Edited();
  }
  // Made only after SyncFromSheet, because a plain model index must not be kept across a change of
  // the model.
  const QModelIndex index = view->model()->index(r, c);
  view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  view->scrollTo(index);
}

void TfrmFind::btnNextClick() {
  if (txtFind->text().trimmed().isEmpty()) {
    MessageBoxW(nullptr, QStringLiteral("찾을 내용을 입력해주십시오"), QStringLiteral("찾을 내용 없음"),
                MB_OK | MB_ICONERROR);
    return;
  }
  FindReplace(false);
}

void TfrmFind::btnReplaceClick() {
  // The first click only opens the replacement row; cells are changed from the next click on.
  if (!FReplaceMode) {
    SetReplaceMode();
    return;
  }
  FindReplace(true);
}

void TfrmFind::btnReplaceAllClick() {
  TSheet* sheet = FSheets.ActiveSheet();
  if (!sheet) return;
  TFindOptions o;
  o.Text = txtFind->text().trimmed();
  o.WholeCell = chkOpt->isChecked();
  o.Column = cbCol->currentIndex() - 1;
  const int n = ReplaceAll(FSheets.Book(), *sheet, o, txtReplace->text().trimmed());
  // Synced before the message, so the view is up to date while the count is shown. The view may be
  // null here even though a sheet exists.
  if (TSheetTableView* view = FSheets.ActiveView()) view->SyncFromSheet();
  if (n > 0) FSheets.Edited();
  const bool en = Application.IsEnglish();
  MessageBoxW(nullptr,
              en ? QStringLiteral("%1 replaced.").arg(n) : QStringLiteral("모두 %1개를 바꾸었습니다").arg(n),
              en ? QStringLiteral("Replace") : QStringLiteral("바꾸기 완료"), MB_OK);
  // Called for a count of 0 as well; an unset function is skipped.
  if (OnReplacedAll) OnReplacedAll();
}
