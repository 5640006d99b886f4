/*
 * Builds two floating panels of sliders and colour buttons and joins them to F.Job. While a slider
 * moves, BarMoved leads to a live change with all the panel's values; when the change ends,
 * BarReleased hands over the one value with its old position. Opening a panel from its button's
 * menu first fills the controls from the selected frames with their signals blocked. Each slider
 * keeps its last position in a property, which gives the old value for changes made without a
 * drag. Colour choices go straight to the job.
 */
#include "mainwindow/EffectPanels.h"

#include "document/Document.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/ColorButton.h"
#include "mainwindow/Commands.h"
#include "mainwindow/Icons.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <memory>
#include <optional>

TEffectPanel::TEffectPanel(const QString& Name, QWidget* Parent) : QFrame(Parent) {
  setObjectName(Name);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  // A child widget paints no background of its own by default, and what lies under the floating
  // panel would show through.
  setAutoFillBackground(true);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setVerticalSpacing(2);
  // Hidden explicitly, since a child not hidden would appear together with the main window.
  hide();
}

QSlider* TEffectPanel::AddBar(const QString& Name, const QString& Caption, int Min, int Max, int Value) {
  auto* grid = static_cast<QGridLayout*>(layout());
  auto* caption = new QLabel(Caption, this);
  // For tbAlpha the caption label becomes lbltbAlpha and the value label lbAlpha; mid(2) counts on
  // a two-letter prefix.
  caption->setObjectName(QStringLiteral("lbl") + Name);
  auto* bar = new QSlider(Qt::Horizontal, this);
  bar->setObjectName(Name);
  bar->setRange(Min, Max);
  // Set before the signals are connected, so building the row reports no change.
  bar->setValue(Value);
  bar->setMinimumWidth(90);
  auto* value = new QLabel(this);
  value->setObjectName(QStringLiteral("lb") + Name.mid(2));
  value->setMinimumWidth(24);
  grid->addWidget(caption, FRows, 0);
  grid->addWidget(bar, FRows, 1);
  grid->addWidget(value, FRows, 2);
  ++FRows;
  FBars.emplace_back(bar, value);
  // One FOld serves all bars of the panel, as only one is dragged at a time; it holds the position
  // at the press until the release.
  connect(bar, &QSlider::sliderPressed, this, [this, bar] { FOld = bar->value(); });
  connect(bar, &QSlider::valueChanged, this, [this, bar](int) {
    ShowValues();
    if (bar->isSliderDown()) {
      emit BarMoved(bar);
    } else {
      // A key or a click on the groove is a whole change of its own.
      const int old = bar->property("Last").toInt();
      // Both signals go out in the order of a drag, so listeners apply the new value live before
      // they are given the old one.
      emit BarMoved(bar);
      emit BarReleased(bar, old);
    }
    // Kept during a drag too, so a key after it starts from the right value: after a drag from 70
    // to 50, a key step to 51 reports 50 as old.
    bar->setProperty("Last", bar->value());
  });
  connect(bar, &QSlider::sliderReleased, this, [this, bar] { emit BarReleased(bar, FOld); });
  bar->setProperty("Last", Value);
  ShowValues();
  return bar;
}

TColorButton* TEffectPanel::AddColor(const QString& Name, const QString& Caption, unsigned Color) {
  auto* grid = static_cast<QGridLayout*>(layout());
  auto* caption = new QLabel(Caption, this);
  caption->setObjectName(QStringLiteral("lbl") + Name);
  auto* box = new TColorButton(Name, QStringLiteral("■"), TColor(Color), this);
  box->setMinimumWidth(60);
  grid->addWidget(caption, FRows, 0);
  grid->addWidget(box, FRows, 1, 1, 2, Qt::AlignLeft);
  ++FRows;
  return box;
}

void TEffectPanel::AddClose(const QString& Name) {
  auto* grid = static_cast<QGridLayout*>(layout());
  auto* close = new QPushButton(QStringLiteral("닫기"), this);
  close->setObjectName(Name);
  grid->addWidget(close, FRows, 0, 1, 3, Qt::AlignRight);
  ++FRows;
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void TEffectPanel::ShowValues() {
  for (const auto& [bar, label] : FBars)
    label->setText(QString::number(bar->value()));
}

namespace {

// The selected frames with their selection index.
std::vector<std::pair<TdCustomFrame*, int>> SelectedFrames(TMainForm& F) {
  // Objects that are no frames are skipped but still counted: with a line and two frames selected
  // in that order, the frames get 1 and 2.
  std::vector<std::pair<TdCustomFrame*, int>> list;
  TPqReportPmm* surface = Surface(F);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page) return list;
  for (int i = 0; i < page->SelectedCount(); ++i)
    if (auto* frame = dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(i))) list.emplace_back(frame, i);
  return list;
}

// Whether the selected frames show their words' sides, as the last of them does: the 3D panel
// takes its values from it. True with none selected, as then there is nothing to hide.
bool SidesShown(TMainForm& F) {
  bool shown = true;
  for (auto [frame, index] : SelectedFrames(F))
    shown = frame->TextCells->GetTVisible();
  return shown;
}

bool HasPicture(TdCustomFrame* Frame) {
  return Frame->Image.Made() && !Frame->Image->Picture.Empty();
}

TAAShadow& TextShadow(TdCustomFrame* Frame) {
  return Frame->Art->Effect().FontEffect().Shadow();
}

void Invalidate(TMainForm& F) {
  if (TPqReportPmm* s = Surface(F)) s->Invalidate();
}

// Places a panel under its button on the property bar.
void ShowUnder(TMainForm& F, QWidget* Panel, TCommand Button) {
  QPoint at(3, 60);
  if (auto* b = FindControl<QWidget>(&F, Button); b && b->isVisible())
    at = b->mapTo(&F, QPoint(3, b->height()));
  Panel->adjustSize();
  Panel->move(at);
  Panel->show();
  Panel->raise();
}

// The menu gets exactly one item, which CreateEffectPanels finds as the first action; another put
// before it would take over the opening of the panel. The custom context menu policy makes a right
// click emit customContextMenuRequested, which the panels are opened by as well.
QToolButton* DropButton(TMainForm& F, TCommand Name, int Image, const QString& MenuItem,
                        const QString& MenuName) {
  auto* b = new QToolButton(F.tbProperty);
  b->setObjectName(QLatin1String(NameOf(Name)));
  b->setAutoRaise(true);
  b->setIcon(MainImage(Image));
  b->setPopupMode(QToolButton::MenuButtonPopup);
  b->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* menu = new QMenu(b);
  QAction* item = menu->addAction(MainImage(23), MenuItem);
  item->setObjectName(MenuName);
  b->setMenu(menu);
  F.tbProperty->addWidget(b);
  return b;
}

} // namespace

void CreateEffectPanels(TMainForm& F) {
  // ---- shadow ----
  auto* shadowButton = DropButton(F, TCommand::btnInsShadow, 112, QStringLiteral("그림자 조절"),
                                  NameOf(TCommand::mnuDoShadow));
  QAction* shadowAction = F.Action(TCommand::ActInsert_insShadow);
  auto* pnShadow = new TEffectPanel(QStringLiteral("pnShadow"), &F);
  QSlider* tbAlpha = pnShadow->AddBar(QStringLiteral("tbAlpha"), QStringLiteral("불투명"), 1, 100, 70);
  QSlider* tbBlur = pnShadow->AddBar(QStringLiteral("tbBlur"), QStringLiteral("흐림"), 0, 100, 80);
  QSlider* tbOffsetX = pnShadow->AddBar(QStringLiteral("tbOffsetX"), QStringLiteral("X간격"), -20, 20, 2);
  QSlider* tbOffsetY = pnShadow->AddBar(QStringLiteral("tbOffsetY"), QStringLiteral("Y간격"), -20, 20, 2);
  TColorButton* cbShadowColor =
      pnShadow->AddColor(QStringLiteral("cbShadowColor"), QStringLiteral("색상"), 0x808080);
  pnShadow->AddClose(QStringLiteral("sBitBtn1"));

  auto toggleShadow = [&F, shadowAction, shadowButton, pnShadow] {
    // The answer of ToggleShadow, not the icon shown before, picks the new icon: 165 for on, 112
    // for off.
    const bool on = F.Job.ToggleShadow(F.TextMode());
    const QIcon icon = MainImage(on ? 165 : 112);
    if (shadowAction) shadowAction->setIcon(icon);
    shadowButton->setIcon(icon);
    pnShadow->hide();
    Invalidate(F);
  };
  if (shadowAction) {
    // The drop-down button takes the place of the command's plain button on the bar.
    F.tbProperty->removeAction(shadowAction);
    // The button takes its enabled state from its default action, so a disabled action would leave
    // it dead.
    shadowAction->setEnabled(true);
    QMenu* menu = shadowButton->menu();
    shadowButton->setDefaultAction(shadowAction);
    shadowButton->setMenu(menu);
    // A click on the button triggers its default action, so the toggle hangs on the action alone;
    // connected to clicked as well, it would run twice and undo itself.
    QObject::connect(shadowAction, &QAction::triggered, &F, toggleShadow);
  } else {
    QObject::connect(shadowButton, &QToolButton::clicked, &F, toggleShadow);
  }
  // A right click opens the panel with the controls as they stand; only the menu item reads them
  // from the selection.
  QObject::connect(shadowButton, &QWidget::customContextMenuRequested, &F,
                   [&F, pnShadow] { ShowUnder(F, pnShadow, TCommand::btnInsShadow); });
  QObject::connect(shadowButton->menu()->actions().first(), &QAction::triggered, &F,
                   [&F, pnShadow, tbAlpha, tbBlur, tbOffsetX, tbOffsetY, cbShadowColor] {
                     if (pnShadow->isVisible()) return;
                     const bool text = F.TextMode();
                     // Filling the bars must not count as a change by the user: the BarReleased
                     // handler below does not test whether the panel is visible, so an unblocked
                     // setValue would write into the selected frames.
                     const QSignalBlocker b1(tbAlpha), b2(tbBlur), b3(tbOffsetX), b4(tbOffsetY);
                     const QSignalBlocker b5(cbShadowColor);
                     // Each frame overwrites the one before, so the last selected one decides;
                     // with none the controls keep their values. A slider clamps what it is given:
                     // an offset of 30 would show as 20.
                     for (auto [frame, index] : SelectedFrames(F)) {
                       const TAAShadow& s = TextShadow(frame);
                       if (text) {
                         tbAlpha->setValue(s.GetAlpha());
                         tbBlur->setValue(s.GetBlur());
                         tbOffsetX->setValue(s.GetOffsetX());
                         tbOffsetY->setValue(s.GetOffsetY());
                         cbShadowColor->SetColor(s.GetColor());
                       } else {
                         // Outside text mode the offsets and the colour come from the frame's own
                         // Shadow, while the opacity comes from the text effect's shadow, and only
                         // for a frame with a picture. The blur bar keeps its position.
                         if (HasPicture(frame)) tbAlpha->setValue(s.GetAlpha());
                         tbOffsetX->setValue(frame->Shadow->GetHOffset());
                         tbOffsetY->setValue(frame->Shadow->GetVerOffset());
                         cbShadowColor->SetColor(frame->Shadow->GetColor());
                       }
                     }
                     // With the signals blocked the bars' own handler did not run, so Last and the
                     // value labels are brought up to date by hand. A stale Last would give the
                     // next key step a wrong old value.
                     for (QSlider* bar : {tbAlpha, tbBlur, tbOffsetX, tbOffsetY})
                       bar->setProperty("Last", bar->value());
                     pnShadow->ShowValues();
                     ShowUnder(F, pnShadow, TCommand::btnInsShadow);
                   });
  QObject::connect(pnShadow, &TEffectPanel::BarMoved, &F,
                   [&F, pnShadow, tbAlpha, tbBlur, tbOffsetX, tbOffsetY, cbShadowColor](QSlider*) {
                     if (!pnShadow->isVisible()) return;
                     // All five values go along, whichever bar moved.
                     F.Job.MoveShadow({tbAlpha->value(), tbBlur->value(), tbOffsetX->value(),
                                       tbOffsetY->value(), cbShadowColor->Color()},
                                      F.TextMode());
                     Invalidate(F);
                   });
  QObject::connect(pnShadow, &TEffectPanel::BarReleased, &F, [&F](QSlider* Bar, int Old) {
    const QString name = Bar->objectName();
    // The bar is told by its object name, and a name not listed counts as OffsetY, so a further
    // bar needs its own case here.
    const TShadowValue which = name == QLatin1String("tbAlpha")     ? TShadowValue::Alpha
                               : name == QLatin1String("tbBlur")    ? TShadowValue::Blur
                               : name == QLatin1String("tbOffsetX") ? TShadowValue::OffsetX
                                                                    : TShadowValue::OffsetY;
    F.Job.SetShadowValue(which, Old, Bar->value(), F.TextMode());
    Invalidate(F);
  });
  QObject::connect(cbShadowColor, &TColorButton::Picked, &F, [&F, pnShadow, cbShadowColor] {
    if (!pnShadow->isVisible()) return;
    F.Job.SetShadowColor(cbShadowColor->Color(), F.TextMode());
    Invalidate(F);
  });

  // ---- 3D sides of the text ----
  auto* button3D =
      DropButton(F, TCommand::btn3D, 226, QStringLiteral("3D 조절"), QStringLiteral("MenuItem11"));
  button3D->setEnabled(false);
  auto* pn3D = new TEffectPanel(QStringLiteral("pn3D"), &F);
  QSlider* tbAngle2 = pn3D->AddBar(QStringLiteral("tbAngle2"), QStringLiteral("3D각"), 0, 365, 45);
  QSlider* tbDWidth = pn3D->AddBar(QStringLiteral("tbDWidth"), QStringLiteral("두께"), 0, 100, 10);
  TColorButton* cbTBColor = pn3D->AddColor(QStringLiteral("cbTBColor"), QStringLiteral("시작색"), 0x808080);
  TColorButton* cbTEColor = pn3D->AddColor(QStringLiteral("cbTEColor"), QStringLiteral("종료색"), 0xFFFFFF);
  pn3D->AddClose(QStringLiteral("sBitBtn2"));
  // The property holds the icon number and with it the state: 226 is off, 227 is on. The click
  // reads it to know which way to switch.
  button3D->setProperty("Image", 226);

  QObject::connect(button3D, &QToolButton::clicked, &F,
                   [&F, button3D, pn3D, tbAngle2, tbDWidth, cbTBColor, cbTEColor] {
                     if (!F.TextMode()) return;
                     const bool on = button3D->property("Image").toInt() == 226;
                     const bool now = F.Job.ToggleSides(
                         on, {tbAngle2->value(), tbDWidth->value(), cbTBColor->Color(), cbTEColor->Color()});
                     // What ToggleSides returns decides, not what was asked for, so the icon and
                     // the next click follow its answer.
                     button3D->setProperty("Image", now ? 227 : 226);
                     button3D->setIcon(MainImage(now ? 227 : 226));
                     pn3D->hide();
                     Invalidate(F);
                   });
  QObject::connect(button3D, &QWidget::customContextMenuRequested, &F,
                   [&F, pn3D] { ShowUnder(F, pn3D, TCommand::btn3D); });
  QObject::connect(button3D->menu()->actions().first(), &QAction::triggered, &F,
                   [&F, pn3D, tbAngle2, tbDWidth, cbTBColor, cbTEColor] {
                     if (pn3D->isVisible()) return;
                     const QSignalBlocker b1(tbAngle2), b2(tbDWidth), b3(cbTBColor), b4(cbTEColor);
                     for (auto [frame, index] : SelectedFrames(F)) {
                       // Fractions set elsewhere are shown rounded; the bars hold whole values.
                       tbAngle2->setValue(int(std::lround(frame->TextCells->GetAngle2())));
                       tbDWidth->setValue(int(std::lround(frame->TextCells->GetDWidth())));
                       cbTBColor->SetColor(frame->TextCells->GetTBColor());
                       cbTEColor->SetColor(frame->TextCells->GetTEColor());
                     }
                     for (QSlider* bar : {tbAngle2, tbDWidth})
                       bar->setProperty("Last", bar->value());
                     pn3D->ShowValues();
                     ShowUnder(F, pn3D, TCommand::btn3D);
                   });
  // A moving slider shows the sides; whether the boxes showed them before is taken at its first
  // move, from the boxes the panel takes its values from, and handed to the release.
  auto shownBefore = std::make_shared<std::optional<bool>>();
  QObject::connect(
      pn3D, &TEffectPanel::BarMoved, &F,
      [&F, pn3D, tbAngle2, tbDWidth, cbTBColor, cbTEColor, shownBefore](QSlider*) {
        if (!pn3D->isVisible() || !F.TextMode()) return;
        // The two handlers share the value through the pointer, which outlives this function;
        // empty means that no change is under way.
        if (!*shownBefore) *shownBefore = SidesShown(F);
        F.Job.MoveSides({tbAngle2->value(), tbDWidth->value(), cbTBColor->Color(), cbTEColor->Color()});
        Invalidate(F);
      });
  QObject::connect(pn3D, &TEffectPanel::BarReleased, &F, [&F, tbAngle2, shownBefore](QSlider* Bar, int Old) {
    // A bar let go without a move has nothing recorded, so the frames are asked now.
    const bool shown = shownBefore->value_or(SidesShown(F));
    // Cleared before the text mode test, so an early return leaves no old answer for the next
    // change.
    shownBefore->reset();
    if (!F.TextMode()) return;
    F.Job.SetSidesValue(Bar == tbAngle2, Old, Bar->value(), shown);
    Invalidate(F);
  });
  auto colours3D = [&F, pn3D, cbTBColor, cbTEColor] {
    if (!pn3D->isVisible() || !F.TextMode()) return;
    F.Job.SetSidesColors(cbTBColor->Color(), cbTEColor->Color());
    Invalidate(F);
  };
  QObject::connect(cbTBColor, &TColorButton::Picked, &F, colours3D);
  QObject::connect(cbTEColor, &TColorButton::Picked, &F, colours3D);
}
