/*
 * Turns the states the model reports into settings of single controls, and supplies the link that
 * keeps those settings in memory. The TMainFormLink methods reach the controls through virtual
 * getters and setters, so every derived link gets the same settings in the same order.
 * TPlainFormLink keeps them in maps that start empty, so its getters supply a default for a
 * control nobody has set, and it answers questions without a person.
 */
#include "document/MainFormLink.h"

#include "document/DataWindowLink.h"
#include "platform/Application.h"

TMainFormLink::TMainFormLink() = default;
TMainFormLink::~TMainFormLink() = default;

// Defined here because the header only declares TDataWindowLink, and the unique_ptr member needs
// the full type to delete it.
TPlainFormLink::TPlainFormLink() = default;
TPlainFormLink::~TPlainFormLink() = default;

TDataWindowLink& TPlainFormLink::DataWindow() const {
  // Made on first use: most documents never merge.
  if (!FPlainDataWindow) FPlainDataWindow = std::make_unique<TPlainDataWindow>();
  return *FPlainDataWindow;
}

QString TPlainFormLink::GetStatusText(int Panel) const {
  auto it = FStatus.find(Panel);
  return it == FStatus.end() ? QString() : it->second;
}
void TPlainFormLink::SetStatusText(int Panel, const QString& Text) {
  FStatus[Panel] = Text;
}

bool TPlainFormLink::GetChecked(TMainControl Control) const {
  auto it = FChecked.find(Control);
  // A control never set reads as unchecked, and asking adds no entry to the map.
  return it != FChecked.end() && it->second;
}
void TPlainFormLink::SetChecked(TMainControl Control, bool Value) {
  FChecked[Control] = Value;
}
bool TPlainFormLink::GetEnabled(TMainControl Control) const {
  auto it = FEnabled.find(Control);
  // A control never set reads as enabled, the opposite of the default in GetChecked; GetVisible
  // does the same.
  return it == FEnabled.end() || it->second;
}
void TPlainFormLink::SetEnabled(TMainControl Control, bool Value) {
  FEnabled[Control] = Value;
}
bool TPlainFormLink::GetVisible(TMainControl Control) const {
  auto it = FVisible.find(Control);
  return it == FVisible.end() || it->second;
}
void TPlainFormLink::SetVisible(TMainControl Control, bool Value) {
  FVisible[Control] = Value;
}

void TMainFormLink::DataLinkPanelChanged(TDataLinkPanel State) {
  switch (State) {
  case TDataLinkPanel::Unavailable:
    SetEnabled(TMainControl::btnDBProp, false);
    SetVisible(TMainControl::DBPanel, false);
    break;
  case TDataLinkPanel::Available:
    // Only the button changes: whether the panel is visible stays as it was.
    SetEnabled(TMainControl::btnDBProp, true);
    break;
  case TDataLinkPanel::Shown:
  case TDataLinkPanel::Empty: {
    // The two states are opposites on the same five settings, so one flag drives them all.
    const bool shown = State == TDataLinkPanel::Shown;
    SetVisible(TMainControl::DBPanel, shown);
    SetEnabled(TMainControl::btnDBProp, shown);
    SetChecked(TMainControl::btnDBProp, shown);
    SetEnabled(TMainControl::mnuDBProp, shown);
    SetChecked(TMainControl::mnuDBProp, shown);
    break;
  }
  case TDataLinkPanel::Closed:
    SetVisible(TMainControl::DBPanel, false);
    SetChecked(TMainControl::btnDBProp, false);
    SetChecked(TMainControl::mnuDBProp, false);
    break;
  case TDataLinkPanel::SetAside:
    // mnuDBProp is left alone on purpose of the state: its tick stays, which is the difference
    // from Closed.
    SetChecked(TMainControl::btnDBProp, false);
    SetVisible(TMainControl::DBPanel, false);
    break;
  }
}

void TMainFormLink::DataLinkedChanged(bool Linked) {
  SetChecked(TMainControl::ActDB_Link, Linked);
}

void TMainFormLink::OrientationShown(bool Portrait) {
  FShownPortrait = Portrait;
  // Both controls of each pair are set, since a link that stores plain values does not clear one
  // when the other is checked.
  SetChecked(TMainControl::mnuPortrait, Portrait);
  SetChecked(TMainControl::mnuLandscape, !Portrait);
  SetChecked(TMainControl::btnPortrait, Portrait);
  SetChecked(TMainControl::btnLandscape, !Portrait);
}

void TMainFormLink::BackgroundPictureShown(bool HasPicture) {
  SetEnabled(TMainControl::pmBackImage, !HasPicture);
  SetEnabled(TMainControl::pmDelBackImage, HasPicture);
}

void TMainFormLink::DataWindowShown() {
  SetChecked(TMainControl::mnuData, true);
  for (TMainControl other : {TMainControl::mnuProperty, TMainControl::mnuClip, TMainControl::mnuSample,
                             TMainControl::btnClip, TMainControl::btnSample})
    SetChecked(other, false);
}

bool TMainFormLink::LabelRulerShown() const {
  return GetChecked(TMainControl::mnuGrid);
}

bool TMainFormLink::PaperGridShown() const {
  return GetChecked(TMainControl::G2);
}

TImage& TPlainFormLink::imgL(int Number) {
  return FImgL[Number >= 1 && Number <= 4 ? Number - 1 : 0];
}

int TPlainFormLink::MessageBox(const QString&, const QString&, unsigned Flags) {
  // The low four bits hold the button set; icon and default-button bits are masked off. MB_YESNO
  // with MB_ICONQUESTION is 0x24, which leaves 4 and answers IDYES, while MB_OKCANCEL answers
  // IDOK.
  const unsigned buttons = Flags & 0x0F;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

QString TPlainFormLink::AskSaveFileName(const QString&, const QString&) {
  return QString();
}

void TPlainFormLink::CopyPictureToClipboard(const QByteArray&, const QImage&) {}

void TPlainFormLink::PictureNotRead(const QString& Text) {
  FPicturesNotRead << Text;
}
