/*
 * Lays out a form that collects a column, a search text, a condition and the choice between a new
 * selection and adding to the current one. It does no searching itself: OK and Cancel only end the
 * dialog, and the values stay in its controls. FindOptMatches tests a single value, and its Opt
 * numbers follow the order of the entries in cmbOpt, so the two have to be changed together.
 */
#include "datawindow/FindOptDialog.h"
#include "base/Localization.h"
#include "datawindow/DataControls.h"
#include "platform/Application.h"
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A group heading: caption and a line to its right.
QWidget* Heading(QWidget* Parent, const char* Name, QLabel*& Caption) {
  // Parent owns w, and w owns the caption and the line, so nothing has to be freed by hand.
  auto* w = new QWidget(Parent);
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 4, 0, 0);
  Caption = new QLabel(w);
  Caption->setObjectName(QString::fromLatin1(Name));
  auto* line = new QFrame(w);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  row->addWidget(Caption);
  row->addWidget(line, 1);
  return w;
}

} // namespace

// Case counts in all three conditions. With Value "A-10" and Text "A", Opt 0 gives true while 1
// and 2 give false. An empty Text is contained in any value, so 0 then matches everything and 2
// nothing. An Opt of -1, a combo box without a choice, matches nothing.
bool FindOptMatches(int Opt, const QString& Value, const QString& Text) {
  switch (Opt) {
  case 0:
    return Value.contains(Text);
  case 1:
    return Value == Text;
  case 2:
    return !Value.contains(Text);
  default:
    return false;
  }
}

TfrmFindOpt::TfrmFindOpt(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("TfrmFindOpt"));
  const bool en = Application.IsEnglish();
  auto* layout = new QVBoxLayout(this);
  QLabel* heading = nullptr;
  auto* grid = new QGridLayout;
  int row = 0;
  // Shares row with the headings, which advance it themselves: headings land on grid rows 0, 2 and
  // 5, fields on 1, 3, 4 and 6.
  auto field = [&](const char* LabelName, QWidget* Control) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(LabelName));
    grid->addWidget(l, row, 0);
    grid->addWidget(Control, row, 1);
    ++row;
  };
  grid->addWidget(Heading(this, "cxLB", heading), row++, 0, 1, 2);
  cbCol = new QComboBox(this);
  cbCol->setObjectName(QStringLiteral("cbCol"));
  field("lblCo", cbCol);
  grid->addWidget(Heading(this, "cxL", heading), row++, 0, 1, 2);
  txtFind = new QLineEdit(this);
  txtFind->setObjectName(QStringLiteral("txtFind"));
  field("lblText", txtFind);
  cmbOpt = new QComboBox(this);
  cmbOpt->setObjectName(QStringLiteral("cmbOpt"));
  if (en)
    cmbOpt->addItems({QStringLiteral("Include search strings"), QStringLiteral("Equal to search strings"),
                      QStringLiteral("Not Include search strings")});
  else
    cmbOpt->addItems({QStringLiteral("찾을 문자(열)을 포함"), QStringLiteral("찾을 문자(열)과 일치"),
                      QStringLiteral("찾을 문자(열)이 없음")});
  field("lblOpt", cmbOpt);
  grid->addWidget(Heading(this, "cxAdd", heading), row++, 0, 1, 2);
  cbAdd = new QComboBox(this);
  cbAdd->setObjectName(QStringLiteral("cbAdd"));
  if (en)
    cbAdd->addItems({QStringLiteral("New selection"), QStringLiteral("Add")});
  else
    cbAdd->addItems({QStringLiteral("새로 선택"), QStringLiteral("현재 선택된 행에 추가")});
  field("lblAdd", cbAdd);
  layout->addLayout(grid);
  layout->addStretch();
  auto* buttons = new QHBoxLayout;
  btnOk = new QPushButton(this);
  btnOk->setObjectName(NameOf(TDataControl::btnOk));
  btnOk->setDefault(true);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName(NameOf(TDataControl::btnCancel));
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  cmbOpt->setCurrentIndex(0);
  cbAdd->setCurrentIndex(0);
  // Has to come before the resize, since the size hint depends on the texts.
  GetResources().LocalizeForm(this);
  // A hint of 300 by 250 gives 300 by 273.
  resize(std::max(277, sizeHint().width()), std::max(273, sizeHint().height()));
}

// The data window hands its own face over after the form is built; a larger face must not cut the
// condition texts short.
void TfrmFindOpt::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Takes the larger value in each direction, so the window never shrinks here: 277 by 273 with a
  // hint of 320 by 260 becomes 320 by 273.
  resize(size().expandedTo(sizeHint()));
}
