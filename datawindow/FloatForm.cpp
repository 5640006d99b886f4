// The explanation window: a small yellow tool window with a title line, the explanation text and
// page buttons, made hidden and never shown.
#include "datawindow/FloatForm.h"
#include "base/Localization.h"
#include "datawindow/DataControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Passing a null parent makes this a top-level window. Main is read only for its size and
// position, so it neither owns nor deletes this window.
TFloatForm::TFloatForm(QWidget* Main) : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Explain"));
  // Should the window be shown, the keyboard focus stays in the window the user is working in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QStringLiteral("설명창"));
  QPalette yellow = palette();
  yellow.setColor(QPalette::Window, QColor(255, 255, 225));
  yellow.setColor(QPalette::WindowText, Qt::black);
  setPalette(yellow);
  setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  auto* title = new QHBoxLayout;
  lbTitle = new QLabel(this);
  lbTitle->setObjectName(QStringLiteral("lbTitle"));
  lbTitle->setText(QStringLiteral("설명창"));
  QFont bold = lbTitle->font();
  bold.setBold(true);
  lbTitle->setFont(bold);
  title->addWidget(lbTitle, 1);
  // Each button goes to the end of the title row, so the order of the calls below is their order
  // from left to right, after the title that takes the spare width.
  auto button = [this, title](const char* Name, const char* Text) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(QString::fromLatin1(Text));
    b->setAutoRaise(true);
    title->addWidget(b);
    return b;
  };
  btnPrev = button(NameOf(TDataControl::btnPrev), "<");
  btnNext = button(NameOf(TDataControl::btnNext), ">");
  btnClose = button(NameOf(TDataControl::btnClose), "X");
  layout->addLayout(title);
  lbText = new QLabel(this);
  lbText->setObjectName(QStringLiteral("lbText"));
  lbText->setWordWrap(true);
  lbText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(lbText, 1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Closing only hides the window, so the object and its ExplainList stay usable.
  connect(btnClose, &QToolButton::clicked, this, &QWidget::hide);

  if (Main) {
    resize(Main->size());
    // With Main at (50, 80) this window lands at (150, 180).
    move(Main->geometry().topLeft() + QPoint(100, 100));
  }
  GetResources().LocalizeForm(this);
  hide();
}

TFloatForm::~TFloatForm() = default;
