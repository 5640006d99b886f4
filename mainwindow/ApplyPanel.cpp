/*
 * Lets the user pick the labels an object is repeated on: all, the shown sheet, one label, or a
 * run given by first label, last label and count. Prepare sets the limits and start values before
 * use, and Choice reads the answer back. The three run boxes are kept in step by their change
 * handlers, which set each other's values; this settles because a spin box sends no signal when
 * its value stays the same. Changing or clicking a number box also ticks the radio button it
 * belongs to.
 */
#include "mainwindow/ApplyPanel.h"

#include "base/Localization.h"
#include "base/Ordinals.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The branch is decided at compile time because QSpinBox has no setText, so a plain if would not
// compile for it.
template <class T> T* Named(QWidget* Parent, const char* Name, const char* Text = nullptr) {
  auto* w = new T(Parent);
  w->setObjectName(QString::fromLatin1(Name));
  if constexpr (!std::is_same_v<T, QSpinBox>)
    if (Text) w->setText(QString::fromUtf8(Text));
  return w;
}

} // namespace

TApplyPanel::TApplyPanel(QWidget* Parent) : QFrame(Parent) {
  setObjectName(QStringLiteral("pnApply"));
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  sPanel5 = Named<QLabel>(this, "sPanel5", "선택된 개체를 다른 라벨에도 \n같이 만들려면 선택하십시오");
  // Only the weight is its own: face and size follow the window's font.
  QFont bold;
  bold.setBold(true);
  sPanel5->setFont(bold);
  layout->addWidget(sPanel5);

  auto* grid = new QGridLayout;
  AllCaption = Named<QRadioButton>(this, "AllCaption", "전체 페이지");
  SelPageAll = Named<QRadioButton>(this, "SelPageAll", "선택된 페이지");
  SheetCaption = Named<QRadioButton>(this, "SheetCaption", "1장만:");
  RangeCaption = Named<QRadioButton>(this, "RangeCaption", "연속해서:");
  SheetEdit = Named<QSpinBox>(this, "SheetEdit");
  RangeEdit1 = Named<QSpinBox>(this, "RangeEdit1");
  RangeEdit3 = Named<QSpinBox>(this, "RangeEdit3");
  RangeEdit2 = Named<QSpinBox>(this, "RangeEdit2");
  for (QSpinBox* s : {SheetEdit, RangeEdit1, RangeEdit3, RangeEdit2}) {
    s->setRange(1, 1);
    s->setMinimumWidth(64);
    s->installEventFilter(this);
    // A press on the digits goes to the line edit inside the spin box, not to the box itself, so
    // both are watched.
    if (auto* edit = s->findChild<QLineEdit*>()) edit->installEventFilter(this);
  }
  SheetText = Named<QLabel>(this, "SheetText", "째 라벨");
  RangeText1 = Named<QLabel>(this, "RangeText1", "째 라벨부터");
  Label3 = Named<QLabel>(this, "Label3", "째 라벨까지");
  Label4 = Named<QLabel>(this, "Label4", "(모두");
  RangeText2 = Named<QLabel>(this, "RangeText2", "장)");
  grid->addWidget(AllCaption, 0, 0);
  grid->addWidget(SelPageAll, 0, 1, 1, 3);
  grid->addWidget(SheetCaption, 1, 0);
  grid->addWidget(SheetEdit, 1, 1);
  grid->addWidget(SheetText, 1, 2, 1, 3);
  grid->addWidget(RangeCaption, 2, 0);
  grid->addWidget(RangeEdit1, 2, 1);
  grid->addWidget(RangeText1, 2, 2);
  grid->addWidget(RangeEdit3, 2, 3);
  grid->addWidget(Label3, 2, 4);
  auto* count = new QHBoxLayout;
  count->addWidget(Label4);
  count->addWidget(RangeEdit2);
  count->addWidget(RangeText2);
  count->addStretch(1);
  grid->addLayout(count, 3, 1, 1, 4);
  layout->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  bynApplyOK = Named<QPushButton>(this, "bynApplyOK", "적용");
  buttons->addWidget(bynApplyOK);
  layout->addLayout(buttons);

  for (QRadioButton* r : {AllCaption, SelPageAll, SheetCaption, RangeCaption})
    connect(r, &QRadioButton::toggled, this, [this](bool On) {
      // A switch toggles two buttons, one off and one on; only the one going on updates the
      // captions.
      if (On) AllCaptionClick();
    });
  connect(SheetEdit, &QSpinBox::valueChanged, this, [this] { SheetEditChange(); });
  connect(RangeEdit1, &QSpinBox::valueChanged, this, [this] { RangeEdit1Change(); });
  connect(RangeEdit3, &QSpinBox::valueChanged, this, [this] { RangeEdit3Change(); });
  connect(RangeEdit2, &QSpinBox::valueChanged, this, [this] { RangeEdit2Change(); });
  // Done after the connections, so that AllCaptionClick runs and greys the captions of the other
  // choices.
  SelPageAll->setChecked(true);
  GetResources().LocalizeForm(this);
  FollowOrdinal(SheetEdit, SheetText);
  FollowOrdinal(RangeEdit1, RangeText1);
  FollowOrdinal(RangeEdit3, Label3);
  adjustSize();
  // An explicit hide keeps the panel from appearing together with its parent.
  hide();
}

void TApplyPanel::Prepare(int MaxLabel, int FirstOfSheet) {
  // At least 1, since the clamp below needs its upper bound not to be under its lower one.
  MaxLabel = std::max(1, MaxLabel);
  for (QSpinBox* s : {SheetEdit, RangeEdit1, RangeEdit3, RangeEdit2})
    s->setMaximum(MaxLabel);
  const int first = std::clamp(FirstOfSheet, 1, MaxLabel);
  SheetEdit->setValue(first);
  RangeEdit1->setValue(first);
  // Setting the value the box already holds sends no change; the others still follow it.
  RangeEdit1Change();
  // This has to follow the number changes, because their handlers tick the one-label or run
  // choice.
  SelPageAll->setChecked(true);
  AllCaptionClick();
}

// The numbers are filled in for every kind, so the caller must look at Kind to know which ones
// count.
TApplyChoice TApplyPanel::Choice() const {
  TApplyChoice c;
  if (AllCaption->isChecked())
    c.Kind = TApplyChoice::All;
  else if (SheetCaption->isChecked())
    c.Kind = TApplyChoice::OneLabel;
  else if (RangeCaption->isChecked())
    c.Kind = TApplyChoice::Run;
  else
    c.Kind = TApplyChoice::CurrentSheet;
  c.SheetLabel = SheetEdit->value();
  c.RunFirst = RangeEdit1->value();
  c.RunCount = RangeEdit2->value();
  return c;
}

// Only captions are greyed. The number boxes stay enabled, because a disabled box would get no
// click with which to pick its choice.
void TApplyPanel::AllCaptionClick() {
  const bool sheet = SheetCaption->isChecked(), run = RangeCaption->isChecked();
  if (sheet) SheetEdit->setEnabled(true);
  SheetText->setEnabled(sheet);
  for (QLabel* l : {RangeText1, Label3, Label4, RangeText2})
    l->setEnabled(run);
}

void TApplyPanel::SheetEditChange() {
  SheetCaption->setChecked(true);
}

void TApplyPanel::CheckRange() {
  RangeCaption->setChecked(true);
}

// The count may reach from the first label to the last one there is: with 40 labels and first 13
// that is 40 - 13 + 1 = 28.
void TApplyPanel::CountFollowsFirst() {
  RangeEdit2->setMaximum(std::max(1, RangeEdit1->maximum() - RangeEdit1->value() + 1));
}

void TApplyPanel::RangeEdit1Change() {
  CheckRange();
  if (RangeEdit3->value() < RangeEdit1->value()) RangeEdit3->setValue(RangeEdit1->value());
  RangeEdit3->setMinimum(RangeEdit1->value());
  // The limit must move before the count is set. When first goes from 13 to 1 with last at 40, the
  // count needs 40, but the old limit would hold it at 28.
  CountFollowsFirst();
  RangeEdit2->setValue(RangeEdit3->value() - RangeEdit1->value() + 1);
}

void TApplyPanel::RangeEdit1Click() {
  CheckRange();
}

// First 13 and last 20 give a count of 8. RangeEdit2Change then works out 20 again, which changes
// nothing and ends the exchange.
void TApplyPanel::RangeEdit3Change() {
  CheckRange();
  RangeEdit2->setValue(RangeEdit3->value() - RangeEdit1->value() + 1);
}

void TApplyPanel::RangeEdit3Click() {
  CheckRange();
  CountFollowsFirst();
}

// The reverse sum: first 13 and count 5 give 17 as the last label.
void TApplyPanel::RangeEdit2Change() {
  CheckRange();
  RangeEdit3->setValue(RangeEdit1->value() + RangeEdit2->value() - 1);
}

void TApplyPanel::RangeEdit2Click() {
  RangeEdit3Click();
}

bool TApplyPanel::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonPress) {
    // Matches the box itself or its inner line edit, whose parent is the box.
    auto in = [Watched](QSpinBox* S) { return Watched == S || Watched->parent() == S; };
    if (in(SheetEdit))
      SheetEditChange();
    else if (in(RangeEdit1))
      RangeEdit1Click();
    else if (in(RangeEdit3))
      RangeEdit3Click();
    else if (in(RangeEdit2))
      RangeEdit2Click();
  }
  // The press is passed on, so it still places the cursor or steps the number.
  return QFrame::eventFilter(Watched, Event);
}

void TApplyPanel::changeEvent(QEvent* Event) {
  QFrame::changeEvent(Event);
  if (Event->type() == QEvent::LanguageChange) {
    GetResources().LocalizeForm(this);
    for (auto [number, caption] :
         {std::pair{SheetEdit, SheetText}, {RangeEdit1, RangeText1}, {RangeEdit3, Label3}})
      FollowOrdinal(number, caption);
    // Captions in another language differ in length, so the panel is sized anew.
    adjustSize();
  }
}
