#include "platform/InputMethod.h"

#include "platform/BusProbe.h"
#include "platform/RegularFiles.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QWidget>

namespace {

const char* const HangulProperty = "twImeHangul";

// IBus's address file and the machine's id are a few lines; a larger file is no such file.
constexpr int64_t SideFileBytes = 65536;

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
void AskFcitx(bool Hangul) {
  QDBusConnection bus = Bus();
  if (!bus.isConnected()) return;
  QDBusMessage m =
      QDBusMessage::createMethodCall(FcitxService, FcitxPath, FcitxInterface,
                                     Hangul ? QStringLiteral("Activate") : QStringLiteral("Deactivate"));
  // Not started on demand: an input method that does not run is not wanted.
  m.setAutoStartService(false);
  bus.send(m);
}

// IBus keeps a bus of its own, whose address its daemon writes into a file named after the
// machine and the display (or IBUS_ADDRESS names it).
QString IBusAddress() {
  const QString named = qEnvironmentVariable("IBUS_ADDRESS");
  if (!named.isEmpty()) return named;
  QString file = qEnvironmentVariable("IBUS_ADDRESS_FILE");
  if (file.isEmpty()) {
    QString machine;
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
      QByteArray bytes;
      ReadRegularFile(QString::fromLatin1(path), SideFileBytes, bytes);
      machine = QString::fromLatin1(bytes.left(64)).section(QLatin1Char('\n'), 0, 0).trimmed();
      if (!machine.isEmpty()) break;
    }
    QString host, display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) {
      // host:display.screen
      const QString x = qEnvironmentVariable("DISPLAY");
      host = x.section(QLatin1Char(':'), 0, 0);
      display = x.section(QLatin1Char(':'), 1).section(QLatin1Char('.'), 0, 0);
    }
    if (machine.isEmpty() || display.isEmpty()) return {};
    if (host.isEmpty()) host = QStringLiteral("unix");
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    file = config + QStringLiteral("/ibus/bus/") + machine + QLatin1Char('-') + host + QLatin1Char('-') +
           display;
  }
  // Read on the window's thread each time it is activated: a named pipe or a device named here
  // would hold the window for good, so only a small regular file is read.
  QByteArray bytes;
  if (ReadRegularFile(file, SideFileBytes, bytes).Refusal != TFileRefusal::None) return {};
  for (const QByteArray& line : bytes.split('\n')) {
    const QByteArray l = line.trimmed();
    if (l.startsWith("IBUS_ADDRESS=")) return QString::fromUtf8(l.mid(13));
  }
  return {};
}

// The connection to IBus's bus, made once for each address that answers. The address is asked
// first within a bound: connecting to a bus that never answers would hold the window for ever.
// An address that did not answer is not asked again, since each asking holds the window for the
// bound; one where nothing listened costs nothing and is asked again, as the daemon may have
// started since.
QDBusConnection IBusBus() {
  static QString connected, silent;
  const QString address = IBusAddress();
  const QString name = QStringLiteral("tw-ibus");
  if (address.isEmpty() || address == silent) return QDBusConnection(QString());
  if (address != connected) {
    QDBusConnection::disconnectFromBus(name);
    connected.clear();
    const TBusAnswer answer = ProbeBus(address, 500);
    if (answer != TBusAnswer::Answers) {
      if (answer != TBusAnswer::Absent) silent = address;
      return QDBusConnection(QString());
    }
    connected = address;
  }
  QDBusConnection bus = QDBusConnection::connectToBus(address, name);
  return bus;
}

const QString IBusService = QStringLiteral("org.freedesktop.IBus");
const QString IBusPath = QStringLiteral("/org/freedesktop/IBus");
const QString IBusHangul = QStringLiteral("hangul");

// The engine the person typed with before Hangul was asked for, to go back to.
QString& IBusLayoutEngine() {
  static QString engine = QStringLiteral("xkb:us::eng");
  return engine;
}

// The engine's name inside IBus's description of it: its type name, its attachments, its name.
// The property's value is itself a variant around the description: each wrapping is taken off.
QString EngineName(const QDBusVariant& Description) {
  const QVariant v = Description.variant();
  if (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
    return EngineName(v.value<QDBusVariant>());
  const QDBusArgument arg = v.value<QDBusArgument>();
  if (arg.currentType() == QDBusArgument::VariantType) {
    QDBusVariant inner;
    arg >> inner;
    return EngineName(inner);
  }
  if (arg.currentType() != QDBusArgument::StructureType) return {};
  QString type, name;
  arg.beginStructure();
  arg >> type;
  arg.beginMap();
  while (!arg.atEnd()) {
    arg.beginMapEntry();
    QString key;
    QDBusVariant value;
    arg >> key >> value;
    arg.endMapEntry();
  }
  arg.endMap();
  arg >> name;
  // The rest of the description is not read; ending the structure frees what reading it took.
  arg.endStructure();
  return name;
}

// IBus switches engines for everything the person types: Hangul puts its Hangul engine in, Latin
// puts back the engine it replaced. The current engine is asked for first; neither call is waited
// for, and each ends within its bound when IBus does not answer.
void AskIBus(bool Hangul) {
  QDBusConnection bus = IBusBus();
  if (!bus.isConnected()) return;
  QDBusMessage get = QDBusMessage::createMethodCall(
      IBusService, IBusPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << IBusService << QStringLiteral("GlobalEngine");
  auto* watch = new QDBusPendingCallWatcher(bus.asyncCall(get, 2000), qApp);
  QObject::connect(watch, &QDBusPendingCallWatcher::finished, qApp,
                   [bus, Hangul](QDBusPendingCallWatcher* W) mutable {
                     W->deleteLater();
                     const QDBusPendingReply<QDBusVariant> reply = *W;
                     // Without an engine yet (a fresh daemon) the call fails: there is nothing to go back to.
                     const QString current = reply.isError() ? QString() : EngineName(reply.value());
                     QString wanted;
                     if (Hangul && current != IBusHangul) {
                       if (!current.isEmpty()) IBusLayoutEngine() = current;
                       wanted = IBusHangul;
                     } else if (!Hangul && current == IBusHangul) {
                       wanted = IBusLayoutEngine();
                     }
                     if (wanted.isEmpty()) return;
                     QDBusMessage set = QDBusMessage::createMethodCall(IBusService, IBusPath, IBusService,
                                                                       QStringLiteral("SetGlobalEngine"));
                     set << wanted;
                     bus.asyncCall(set, 2000);
                   });
}

void AskInputMethod(bool Hangul) {
  AskFcitx(Hangul);
  AskIBus(Hangul);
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
