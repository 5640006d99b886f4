#include "dialogs/LabelNumberSpin.h"

#include "platform/Application.h"

#include <QKeyEvent>
#include <QLineEdit>

QValidator::State TLabelNumberSpin::validate(QString& Text, int& Pos) const {
  const QValidator::State state = QSpinBox::validate(Text, Pos);
  return state == QValidator::Invalid && Typed(Text) ? QValidator::Intermediate : state;
}

void TLabelNumberSpin::keyPressEvent(QKeyEvent* Event) {
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && Refuse()) return;
  QSpinBox::keyPressEvent(Event);
}

void TLabelNumberSpin::focusOutEvent(QFocusEvent* Event) {
  const std::optional<long long> typed = OutOfRange();
  // Only the person moving on takes what was typed: a window closing or hiding the box takes the
  // focus too, when what the number would change may already be gone.
  const Qt::FocusReason reason = Event->reason();
  const bool moved = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                     reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
  if (typed || !moved) lineEdit()->setText(textFromValue(value()));
  QSpinBox::focusOutEvent(Event);
  // Told once the focus has settled where the person moved it.
  if (typed)
    QMetaObject::invokeMethod(
        this, [this] { Tell(); }, Qt::QueuedConnection);
}

// A whole number of a sensible length, whatever the range.
std::optional<long long> TLabelNumberSpin::Typed(const QString& Text) {
  const QString t = Text.trimmed();
  if (t.isEmpty() || t.size() > 12) return std::nullopt;
  bool ok = false;
  const long long n = t.toLongLong(&ok);
  return ok ? std::optional<long long>(n) : std::nullopt;
}

std::optional<long long> TLabelNumberSpin::OutOfRange() const {
  const std::optional<long long> n = Typed(cleanText());
  return n && (*n < minimum() || *n > maximum()) ? n : std::nullopt;
}

bool TLabelNumberSpin::Refuse() {
  if (!OutOfRange()) return false;
  lineEdit()->setText(textFromValue(value()));
  selectAll();
  Tell();
  return true;
}

void TLabelNumberSpin::Tell() {
  MessageBoxW(
      nullptr,
      Tr("시작 라벨은 1부터 %1까지의 라벨 번호입니다.", "The start label is a label number from 1 to %1.")
          .arg(maximum()),
      Tr("시작 라벨", "Start label"), MB_OK | MB_ICONWARNING);
}
