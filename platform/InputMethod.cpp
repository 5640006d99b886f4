#include "platform/InputMethod.h"

#include <QApplication>
#include <QDBusMessage>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

const char* const HangulProperty = "twImeHangul";

std::optional<QDBusConnection>& BusOverride() {
  static std::optional<QDBusConnection> bus;
  return bus;
}

QDBusConnection Bus() {
  return BusOverride() ? *BusOverride() : QDBusConnection::sessionBus();
}

// fcitx5 turns its active (Hangul) input method on or off for the input context that has the
// focus. The call is not waited for: without fcitx5 on the bus the error that comes back is
// dropped and the window's hints stand alone.
void AskInputMethod(bool Hangul) {
  QDBusConnection bus = Bus();
  if (!bus.isConnected()) return;
  QDBusMessage m =
      QDBusMessage::createMethodCall(FcitxService, FcitxPath, FcitxInterface,
                                     Hangul ? QStringLiteral("Activate") : QStringLiteral("Deactivate"));
  // Not started on demand: an input method that does not run is not wanted.
  m.setAutoStartService(false);
  bus.send(m);
}

// Asks again each time the window becomes the active one: the input method keeps a state for each
// window and the wish belongs to this one.
class TActivationWatch : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::WindowActivate) AskInputMethod(Watched->property(HangulProperty).toBool());
    return false;
  }
};

} // namespace

void FollowHangulWish(QWidget* Form, bool Hangul) {
  if (!Form) return;
  Form->setAttribute(Qt::WA_InputMethodEnabled, true);
  Form->setProperty(HangulProperty, Hangul);
  Qt::InputMethodHints hints = Form->inputMethodHints() & ~(Qt::ImhPreferLatin | Qt::ImhLatinOnly);
  if (!Hangul) hints |= Qt::ImhPreferLatin;
  Form->setInputMethodHints(hints);
  // Found by its name: without a meta-object of its own a cast would take any child for it.
  static const QString watchName = QStringLiteral("HangulActivationWatch");
  if (!Form->findChild<QObject*>(watchName, Qt::FindDirectChildrenOnly)) {
    auto* watch = new TActivationWatch(Form);
    watch->setObjectName(watchName);
    Form->installEventFilter(watch);
  }
  if (Form->isActiveWindow()) AskInputMethod(Hangul);
}

bool HangulWished(const QWidget* Form) {
  return Form && Form->property(HangulProperty).toBool();
}

void SetInputMethodBus(std::optional<QDBusConnection> Bus) {
  BusOverride() = std::move(Bus);
}
