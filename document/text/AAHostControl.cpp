/*
 * Counts the changes that would repaint the control, passes a few properties through to it, and
 * works out label texts by style. A change of the font's effect, the end of an update block, a
 * resize and switching automatic updating on all end in Changed. It counts every call, but adds an
 * invalidation only when no flag holds it back. SetLoading(false) or Paint sets Inited, and until
 * then changes leave the invalidation count alone. The label texts stand apart from this and come
 * from the account data, the clock and the application title.
 */
#include "document/text/AAHostControl.h"

#include "platform/Application.h"

#include <QDate>
#include <QTime>
#include <pwd.h>
#include <unistd.h>

// ---------------------------------------------------------------- forwarding holders

TDragKind TDrag::GetDragKind() const {
  return FControl->DragKind;
}
void TDrag::SetDragKind(TDragKind Value) {
  FControl->DragKind = Value;
}
int TDrag::GetDragCursor() const {
  return FControl->DragCursor;
}
void TDrag::SetDragCursor(int Value) {
  FControl->DragCursor = Value;
}
TDragMode TDrag::GetDragMode() const {
  return FControl->DragMode;
}
void TDrag::SetDragMode(TDragMode Value) {
  FControl->DragMode = Value;
}

bool TParentEffect::GetParentColor() const {
  return FControl->ParentColor;
}
void TParentEffect::SetParentColor(bool Value) {
  FControl->ParentColor = Value;
}
bool TParentEffect::GetParentFont() const {
  return FControl->ParentFont;
}
void TParentEffect::SetParentFont(bool Value) {
  FControl->ParentFont = Value;
}
bool TParentEffect::GetParentShowHint() const {
  return FControl->ParentShowHint;
}
void TParentEffect::SetParentShowHint(bool Value) {
  FControl->ParentShowHint = Value;
}

// ---------------------------------------------------------------- TAAGraphicControl

TAAGraphicControl::TAAGraphicControl(TTextOwner* Owner)
    : FOwner(Owner), FAAFont(std::make_unique<TAAFontEx>(nullptr, Owner)),
      FDrag(std::make_unique<TDrag>(this)), FParentEffect(std::make_unique<TParentEffect>(this)) {
  FAAFont->Effect().SetOnChanged([this](TObject* Sender) { Changed(Sender); });
}

TAAGraphicControl::~TAAGraphicControl() {
  FDestroying = true;
  // The renderer's effect would call back into this half-destroyed control.
  FAAFont->Effect().SetOnChanged(nullptr);
}

void TAAGraphicControl::Changed(TObject*) {
  ++FChangeCount;
  if (Inited && FAutoUpdate && FUpdateCount == 0 && !FLoading && !FDestroying) ++FInvalidateCount;
}

void TAAGraphicControl::EndUpdate() {
  // Testing before the decrement keeps an unmatched EndUpdate from taking the count below zero.
  // After two BeginUpdate calls the first EndUpdate goes from 2 to 1 silently and the second
  // reaches 0 and reports once, even if nothing changed.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TAAGraphicControl::SetAutoUpdate(bool Value) {
  if (FAutoUpdate == Value) return;
  FAutoUpdate = Value;
  // Changes made while updating was off added no invalidation; this single call makes up for them.
  if (Value) Changed();
}

void TAAGraphicControl::SetBounds(int Width, int Height) {
  if (Width == AWidth && Height == AHeight) return;
  AWidth = Width;
  AHeight = Height;
  Changed();
}

void TAAGraphicControl::SetLoading(bool Value) {
  FLoading = Value;
  // Ending a load only marks the control ready. Changed is not called, so changes made while
  // loading bring no invalidation afterwards.
  if (!Value) Inited = true;
}

void TAAGraphicControl::Paint() {
  Inited = true;
  // A Paint reached from inside DrawHook returns here instead of recursing.
  if (Drawing) return;
  Drawing = true;
  try {
    DrawHook();
  } catch (...) {
    // Without this reset, one failed drawing would make every later Paint return at the guard
    // above.
    Drawing = false;
    throw;
  }
  Drawing = false;
}

// ---------------------------------------------------------------- labels

TFontLabel::TFontLabel(TObject*) : FEffect(std::make_unique<TAAEffect>(nullptr, nullptr)) {}

QString TUserLabel::GetText() const {
  QString text;
  switch (Style) {
  case lsLeftJustify:
  case lsCenter:
  case lsRightJustify:
    break;
  case lsRegOwner:
    text = RegisteredOwner();
    break;
  case lsRegOrganization:
    text = RegisteredOrganization();
    break;
  case lsAppTitle:
    text = Application.Title;
    break;
  case lsDate:
    text = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    break;
  case lsTime:
    text = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    break;
  default:
    text = Text;
    break;
  }
  // The handler gets the text by reference and may replace it, also for the justify styles, which
  // arrive here empty.
  if (OnGetText) OnGetText(const_cast<TUserLabel&>(*this), text);
  return text;
}

const QString& RegisteredOwner() {
  static const QString owner = [] {
    QString name;
    if (const passwd* pw = getpwuid(getuid())) {
      // The full name is the first comma-separated field of the account's comment.
      if (pw->pw_gecos) name = QString::fromLocal8Bit(pw->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
      if (name.isEmpty() && pw->pw_name) name = QString::fromLocal8Bit(pw->pw_name);
    }
    if (name.isEmpty()) name = qEnvironmentVariable("USER");
    return name.left(254);
  }();
  return owner;
}

const QString& RegisteredOrganization() {
  static const QString organisation;
  return organisation;
}
