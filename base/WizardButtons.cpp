/*
 * Lays out, paints and runs a row of wizard buttons over the pages of a QTabWidget. A click on
 * back or next goes through MovePage, where a handler can veto or redirect the step before the
 * page changes; on the last page next raises OnFinishClick instead. Both paths end in
 * UpdateButtons, which derives the state of back and next afresh from the current page. Positions
 * are set apart from this, in PlaceButtons, whenever the bar's size or the help alignment changes.
 */
#include "base/WizardButtons.h"

#include "platform/Application.h"
#include "platform/Canvas.h"

#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

namespace {
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 22;
constexpr int DesignWidth = 383;
// Distance of the left edge of the right-anchored buttons from the right edge of the bar.
constexpr int BackFromRight = DesignWidth - 123;
// Back ends where next begins: at the design width back covers 123 to 198, and next starts at 383
// - 185 = 198.
constexpr int NextFromRight = DesignWidth - 198;
constexpr int CancelFromRight = DesignWidth - 291;
// The title stands off the left edge as the help button does from the bar's content.
constexpr int TitleLeft = 8;

} // namespace

TPqButtonWizard::TPqButtonWizard(QWidget* Parent)
    : QFrame(Parent), FFinishText(Tr("완료(&F)", "&Finish")), FNextText(Tr("다음(&N) >", "&Next >")),
      FTitleText(Application.Title) {
  setFrameShape(QFrame::NoFrame);
  // A hidden widget gets its resize event only before it is shown, so resizeEvent does not reach
  // PlaceButtons before the buttons below exist.
  resize(DesignWidth, 53);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto Make = [this](const char* Name, const QString& Caption) {
    auto* b = new QPushButton(Caption, this);
    b->setObjectName(QLatin1String(Name));
    // In a dialog an auto-default button takes over the Enter key when it gets the focus; only
    // SetNextDefault decides that here.
    b->setAutoDefault(false);
    return b;
  };
  FHelpButton = Make("HelpButton", Tr("도움말(&H)", "&Help"));
  FBackButton = Make("BackButton", Tr("< 이전(&B)", "< &Back"));
  FNextButton = Make("NextButton", FNextText);
  FCancelButton = Make("CancelButton", Tr("취소(&C)", "Cancel"));
  connect(FBackButton, &QPushButton::clicked, this, [this] { BackClick(); });
  connect(FNextButton, &QPushButton::clicked, this, [this] { NextClick(); });
  // The handler is looked up at the click, so it may be assigned or replaced after construction.
  connect(FHelpButton, &QPushButton::clicked, this, [this] {
    if (OnHelpClick) OnHelpClick(this);
  });
  connect(FCancelButton, &QPushButton::clicked, this, [this] {
    if (OnCancelClick) OnCancelClick(this);
  });
  PlaceButtons();
  UpdateButtons();
}

void TPqButtonWizard::PlaceButtons() {
  const int W = width();
  // Four tenths down but at least 10, which keeps the buttons below the etched line at 7 and 8; a
  // height of 53 gives 21.
  const int Top = std::max(10, static_cast<int>(0.4 * height()));
  FBackButton->setGeometry(W - BackFromRight, Top, ButtonWidth, ButtonHeight);
  FNextButton->setGeometry(W - NextFromRight, Top, ButtonWidth, ButtonHeight);
  FCancelButton->setGeometry(W - CancelFromRight, Top, ButtonWidth, ButtonHeight);
  // Needs back placed first, since help is measured from it: at width 383 that is 123 - 16 - 75 =
  // 32.
  const int HelpLeft = FHelpLeftAlign ? 16 : FBackButton->x() - 16 - ButtonWidth;
  FHelpButton->setGeometry(HelpLeft, Top, ButtonWidth, ButtonHeight);
}

void TPqButtonWizard::resizeEvent(QResizeEvent* Event) {
  QFrame::resizeEvent(Event);
  PlaceButtons();
}

void TPqButtonWizard::SetPageControl(QTabWidget* Value) {
  FPageControl = Value;
  UpdateButtons();
}

void TPqButtonWizard::SetHelpLeftAlign(bool Value) {
  if (Value == FHelpLeftAlign) return;
  FHelpLeftAlign = Value;
  PlaceButtons();
}

void TPqButtonWizard::SetFinishText(const QString& Value) {
  if (Value == FFinishText) return;
  FFinishText = Value;
  FNextButton->setText(Value);
}

void TPqButtonWizard::SetNextText(const QString& Value) {
  FNextText = Value;
  FNextButton->setText(Value);
}

void TPqButtonWizard::SetTitleText(const QString& Value) {
  if (Value == FTitleText) return;
  FTitleText = Value;
  // The title is painted, not held by a child widget, so it needs a repaint to show.
  update();
}

QString TPqButtonWizard::GetHelpText() const {
  return FHelpButton->text();
}
void TPqButtonWizard::SetHelpText(const QString& Value) {
  FHelpButton->setText(Value);
}
QString TPqButtonWizard::GetBackText() const {
  return FBackButton->text();
}
void TPqButtonWizard::SetBackText(const QString& Value) {
  FBackButton->setText(Value);
}
QString TPqButtonWizard::GetCancelText() const {
  return FCancelButton->text();
}
void TPqButtonWizard::SetCancelText(const QString& Value) {
  FCancelButton->setText(Value);
}
bool TPqButtonWizard::GetShowHelpButton() const {
  // Asks for the button's own hidden flag: isVisible would also be false while the bar's window is
  // not shown yet.
  return !FHelpButton->isHidden();
}
void TPqButtonWizard::SetShowHelpButton(bool Value) {
  FHelpButton->setVisible(Value);
}
bool TPqButtonWizard::GetNextDefault() const {
  return FNextButton->isDefault();
}
void TPqButtonWizard::SetNextDefault(bool Value) {
  FNextButton->setDefault(Value);
}

void TPqButtonWizard::UpdateButtons() {
  QTabWidget* Pages = FPageControl;
  // Pages without a current one would leave the wizard stuck, so the first is selected.
  if (Pages && Pages->count() > 0 && Pages->currentIndex() < 0) Pages->setCurrentIndex(0);
  if (!Pages || Pages->count() == 0 || Pages->currentIndex() < 0) {
    FBackButton->setEnabled(false);
    FNextButton->setEnabled(false);
    FNextButton->setText(FFinishText);
    return;
  }
  const int Index = Pages->currentIndex(), Last = Pages->count() - 1;
  FBackButton->setEnabled(Index > 0);
  FNextButton->setEnabled(true);
  // Of three pages, index 0 gives back disabled and the next text, index 2 back enabled and the
  // finish text. A single page is first and last at once.
  FNextButton->setText(Index == Last ? FFinishText : FNextText);
}

// Step is -1 or 1. The handler gets the target by reference: on page 1 a step forward proposes 2,
// and setting it to 3 skips a page. Without a current page no handler runs.
void TPqButtonWizard::MovePage(int Step, const TPqWizardBtnClickEvent& Handler) {
  QTabWidget* Pages = FPageControl;
  if (Pages && Pages->currentIndex() >= 0) {
    const int Current = Pages->currentIndex();
    int NewIndex = Current + Step;
    bool Allow = true;
    // The handler may delete the tab widget or change its pages, so the pointer and the count are
    // read again below.
    if (Handler) Handler(this, Current, NewIndex, Allow);
    // The handler may redirect the move; a page that does not exist is no move at all.
    if (Allow && NewIndex != Current && FPageControl && NewIndex >= 0 && NewIndex < FPageControl->count()) {
      FPageControl->setCurrentIndex(NewIndex);
      // Runs with the new page current but before back and next are brought up to date.
      if (OnPageChange) OnPageChange(this);
    }
  }
  UpdateButtons();
}

void TPqButtonWizard::BackClick() {
  MovePage(-1, OnBackClick);
}

void TPqButtonWizard::NextClick() {
  QTabWidget* Pages = FPageControl;
  // Finishing moves no page and does not call OnNextClick. The bar must still exist when the
  // handler returns, as UpdateButtons follows.
  if (Pages && Pages->count() > 0 && Pages->currentIndex() == Pages->count() - 1) {
    if (OnFinishClick) OnFinishClick(this);
    UpdateButtons();
    return;
  }
  MovePage(1, OnNextClick);
}

void TPqButtonWizard::paintEvent(QPaintEvent* Event) {
  QFrame::paintEvent(Event);
  TCanvas Canvas(this);
  Canvas.Font.Name = QString::fromUtf8("굴림체");
  Canvas.Font.SetSize(10);
  Canvas.Font.Charset = DEFAULT_CHARSET;
  Canvas.Brush.Style = bsClear;
  const TColor Highlight = ColorToRGB(clBtnHighlight), Shadow = ColorToRGB(clBtnShadow);
  // The light copy lies one pixel right and down and is drawn first, so that the shadow copy
  // covers it where they overlap.
  TRect R(TitleLeft + 1, 1, width() + 1, height() + 1);
  Canvas.Font.Color = Highlight;
  Canvas.DrawText(FTitleText, R, DT_EXPANDTABS | DT_NOPREFIX);
  R = TRect(TitleLeft, 0, width(), height());
  Canvas.Font.Color = Shadow;
  Canvas.DrawText(FTitleText, R, DT_EXPANDTABS | DT_NOPREFIX);
  // The line starts 2 pixels after the title: a text 100 wide gives 8 + 100 + 2 = 110. Without a
  // title it runs from the left edge.
  const int x = FTitleText.isEmpty() ? 0 : TitleLeft + Canvas.TextWidth(FTitleText) + 2;
  Canvas.Pen.Color = Shadow;
  Canvas.MoveTo(x, 7);
  Canvas.LineTo(width(), 7);
  Canvas.Pen.Color = Highlight;
  Canvas.MoveTo(x, 8);
  Canvas.LineTo(width(), 8);
}
