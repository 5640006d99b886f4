/*
 * Builds the dialog that asks for the left and top print offsets in millimetres, with a picture
 * and explanations beside them. The constructor only lays out the widgets and wires the two
 * buttons to accept and reject. Texts and picture come from the caller:
 * TPrintDesk::AdjustAfterTestPrint localizes the form, sets Image1, and reads the two spin boxes
 * after an OK.
 */
#include "mainwindow/PrinterSpaceForm.h"

#include "mainwindow/Commands.h"
#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

TPrinterSpaceForm::TPrinterSpaceForm(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("PrinterSpaceForm"));
  auto* main = new QVBoxLayout(this);
  auto* top = new QFrame(this);
  top->setObjectName(QStringLiteral("Panel2"));
  // Without this the frame would not paint its own background and the white palette below would
  // not show.
  top->setAutoFillBackground(true);
  QPalette white = top->palette();
  white.setColor(QPalette::Window, Qt::white);
  top->setPalette(white);
  auto* topRow = new QHBoxLayout(top);
  lbTitle = new QLabel(top);
  lbTitle->setObjectName(QStringLiteral("lbTitle"));
  lbTitle->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  Image1 = new QLabel(top);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(220, 110);
  // The picture is stretched to the fixed 220 by 110, whatever its own size.
  Image1->setScaledContents(true);
  topRow->addWidget(lbTitle, 1);
  topRow->addWidget(Image1);
  main->addWidget(top);
  auto* bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::HLine);
  main->addWidget(bevel);
  lbExplain = new QLabel(this);
  lbExplain->setObjectName(QStringLiteral("lbExplain"));
  lbExplain->setWordWrap(true);
  main->addWidget(lbExplain);
  gbxGab = new QGroupBox(this);
  gbxGab->setObjectName(QStringLiteral("gbxGab"));
  auto* grid = new QGridLayout(gbxGab);
  auto spin = [this](const char* Name) {
    auto* s = new QSpinBox(gbxGab);
    s->setObjectName(QString::fromLatin1(Name));
    // Whole millimetres in either direction. A spin box starts at 0, so an OK without any entry
    // gives offsets of 0.
    s->setRange(-100, 100);
    return s;
  };
  LeftMargin = new QLabel(gbxGab);
  LeftMargin->setObjectName(QStringLiteral("LeftMargin"));
  TopMargin = new QLabel(gbxGab);
  TopMargin->setObjectName(QStringLiteral("TopMargin"));
  spnLeft = spin("spnLeft");
  spnTop = spin("spnTop");
  lbLeft = new QLabel(gbxGab);
  lbLeft->setObjectName(QStringLiteral("lbLeft"));
  lbLeft->setWordWrap(true);
  lbTop = new QLabel(gbxGab);
  lbTop->setObjectName(QStringLiteral("lbTop"));
  lbTop->setWordWrap(true);
  grid->addWidget(LeftMargin, 0, 0);
  grid->addWidget(spnLeft, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("mm"), gbxGab), 0, 2);
  // Spans all three columns, so the wrapped explanation runs under the label, the number and its
  // unit.
  grid->addWidget(lbLeft, 1, 0, 1, 3);
  grid->addWidget(TopMargin, 2, 0);
  grid->addWidget(spnTop, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("mm"), gbxGab), 2, 2);
  grid->addWidget(lbTop, 3, 0, 1, 3);
  grid->setColumnStretch(0, 1);
  main->addWidget(gbxGab);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(this);
  btnOK->setObjectName(NameOf(TCommand::btnOK));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName(NameOf(TCommand::btnCancel));
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  main->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Only the width is fixed; the height stays free for wrapped texts that need more lines.
  setFixedWidth(480);
}
