#include "platform/BusProbe.h"
#include "platform/RegularFiles.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using TClock = std::chrono::steady_clock;

// A nonce file holds 16 bytes; anything far larger is no nonce file.
constexpr int64_t NonceFileBytes = 4096;

// One entry of a bus address: its kind and its keys' values, unescaped.
struct TAddressEntry {
  QString Kind;
  QHash<QString, QByteArray> Keys;
};

// D-Bus escapes bytes of an address value as %hh.
QByteArray Unescape(const QByteArray& Value) {
  QByteArray out;
  for (qsizetype i = 0; i < Value.size(); ++i) {
    if (Value[i] == '%' && i + 2 < Value.size()) {
      bool ok = false;
      const int byte = Value.mid(i + 1, 2).toInt(&ok, 16);
      if (ok) {
        out.append(char(byte));
        i += 2;
        continue;
      }
    }
    out.append(Value[i]);
  }
  return out;
}

// The entries in the order the D-Bus library tries them: it takes the first one it can open.
QList<TAddressEntry> AddressEntries(const QString& Address) {
  QList<TAddressEntry> entries;
  for (const QString& entry : Address.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    if (colon <= 0) continue;
    TAddressEntry e;
    e.Kind = entry.left(colon);
    for (const QString& pair : entry.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
      e.Keys.insert(pair.section(QLatin1Char('='), 0, 0),
                    Unescape(pair.section(QLatin1Char('='), 1).toUtf8()));
    entries << e;
  }
  return entries;
}

// A socket closed whatever ends the probe.
class TSocket {
public:
  TSocket() = default;
  ~TSocket() {
    if (FFd >= 0) close(FFd);
  }
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  void Take(int Fd) {
    if (FFd >= 0) close(FFd);
    FFd = Fd;
  }
  int Fd() const { return FFd; }

private:
  int FFd = -1;
};

// Waits until the socket is ready for Events or the deadline passes.
bool WaitFor(int Fd, short Events, TClock::time_point Deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
    if (left <= 0) return false;
    pollfd p{Fd, Events, 0};
    const int n = poll(&p, 1, int(left));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

bool SendAll(int Fd, const QByteArray& Bytes, TClock::time_point Deadline) {
  qsizetype sent = 0;
  while (sent < Bytes.size()) {
    const ssize_t n = send(Fd, Bytes.constData() + sent, size_t(Bytes.size() - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (!WaitFor(Fd, POLLOUT, Deadline)) return false;
  }
  return true;
}

// Reads until Enough says the bytes read are a whole answer; false when the server closes, fails
// or takes longer than the deadline.
template <typename TEnough>
bool ReadUntil(int Fd, QByteArray& In, TEnough Enough, TClock::time_point Deadline) {
  char buf[512];
  while (!Enough(In)) {
    if (In.size() > 16384) return false;
    const ssize_t n = recv(Fd, buf, sizeof buf, 0);
    if (n > 0) {
      In.append(buf, n);
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) return false;
    if (!WaitFor(Fd, POLLIN, Deadline)) return false;
  }
  return true;
}

void Align(QByteArray& B, int To) {
  while (B.size() % To)
    B.append('\0');
}

void PutU32(QByteArray& B, uint32_t V) {
  for (int i = 0; i < 4; ++i)
    B.append(char((V >> (8 * i)) & 0xFF));
}

// A method call of no arguments, little-endian, that starts no service that does not run.
QByteArray MethodCall(uint32_t Serial, const char* Destination, const char* Path, const char* Interface,
                      const char* Member, bool AutoStart) {
  QByteArray m("l\x01\x00\x01", 4);
  if (!AutoStart) m[2] = '\x02';
  PutU32(m, 0); // no body
  PutU32(m, Serial);
  PutU32(m, 0); // header fields' length, set below
  const auto field = [&m](char Code, char Type, const char* Value) {
    Align(m, 8);
    m.append(Code);
    m.append('\x01');
    m.append(Type);
    m.append('\0');
    PutU32(m, uint32_t(std::strlen(Value)));
    m.append(Value);
    m.append('\0');
  };
  field(1, 'o', Path);
  field(6, 's', Destination);
  field(2, 's', Interface);
  field(3, 's', Member);
  const uint32_t fields = uint32_t(m.size() - 16);
  for (int i = 0; i < 4; ++i)
    m[12 + i] = char((fields >> (8 * i)) & 0xFF);
  Align(m, 8);
  return m;
}

uint32_t GetU32(const QByteArray& M, qsizetype Offset) {
  const bool little = M[0] == 'l';
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t b = uint8_t(M[Offset + i]);
    v |= little ? b << (8 * i) : b << (8 * (3 - i));
  }
  return v;
}

qsizetype Aligned(qsizetype Offset, int To) {
  return (Offset + To - 1) / To * To;
}

// The length of the whole message at the front of In; 0 while its fixed header is not all there,
// -1 when it is no message or larger than any answer asked for here.
qsizetype MessageLength(const QByteArray& In) {
  if (In.size() < 16) return 0;
  if ((In[0] != 'l' && In[0] != 'B') || In[3] != 1) return -1;
  const qint64 fields = GetU32(In, 12), body = GetU32(In, 4);
  if (fields > 4096 || body > 4096) return -1;
  return Aligned(16 + fields, 8) + body;
}

// A message's type, the serial it answers (0 for none) and its body's first string, where the
// body starts with one.
struct TMessage {
  int Type = 0;
  uint32_t ReplySerial = 0;
  QByteArray FirstString;
};

TMessage ReadMessage(const QByteArray& M) {
  TMessage out;
  out.Type = M[1];
  const qsizetype end = 16 + GetU32(M, 12);
  QByteArray signature;
  for (qsizetype at = 16; at < end;) {
    at = Aligned(at, 8);
    if (at + 4 > end) break;
    const char code = M[at];
    const int sigLength = uint8_t(M[at + 1]);
    if (sigLength != 1) break;
    const char type = M[at + 2];
    at += 4;
    if (type == 'u') {
      at = Aligned(at, 4);
      if (at + 4 > end) break;
      if (code == 5) out.ReplySerial = GetU32(M, at);
      at += 4;
    } else if (type == 's' || type == 'o') {
      at = Aligned(at, 4);
      if (at + 4 > end) break;
      at += 4 + GetU32(M, at) + 1;
    } else if (type == 'g') {
      if (at >= end) break;
      const int length = uint8_t(M[at]);
      if (code == 8) signature = M.mid(at + 1, length);
      at += 1 + length + 1;
    } else {
      break;
    }
  }
  const qsizetype body = Aligned(end, 8);
  if (signature.startsWith('s') && body + 4 <= M.size()) {
    const qsizetype length = GetU32(M, body);
    if (length <= M.size() - body - 4) out.FirstString = M.mid(body + 4, length);
  }
  return out;
}

enum class TOpened { Open, Absent, Silent };

// Completes a connection started without waiting: the server's backlog may be full, which a
// server that does not take its connections leaves so.
TOpened Connect(TSocket& S, const sockaddr* Address, socklen_t Length, TClock::time_point Deadline) {
  if (S.Fd() < 0) return TOpened::Absent;
  if (connect(S.Fd(), Address, Length) == 0) return TOpened::Open;
  if (errno != EINPROGRESS && errno != EAGAIN) return TOpened::Absent;
  if (!WaitFor(S.Fd(), POLLOUT, Deadline)) return TOpened::Silent;
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(S.Fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return TOpened::Absent;
  return TOpened::Open;
}

// A client connects to a path or an abstract name; the other keys of the kind are a server's.
TOpened OpenUnix(const TAddressEntry& Entry, TSocket& S, TClock::time_point Deadline) {
  const bool abstract = !Entry.Keys.contains(QStringLiteral("path"));
  const QByteArray name = Entry.Keys.value(abstract ? QStringLiteral("abstract") : QStringLiteral("path"));
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  const qsizetype room = qsizetype(sizeof(sa.sun_path)) - 1;
  if (name.isEmpty() || name.size() > room) return TOpened::Absent;
  std::memcpy(sa.sun_path + (abstract ? 1 : 0), name.constData(), size_t(name.size()));
  const socklen_t length =
      socklen_t(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + name.size() + (abstract ? 0 : 1));
  S.Take(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  return Connect(S, reinterpret_cast<const sockaddr*>(&sa), length, Deadline);
}

// Each address the host name stands for, in turn, as the D-Bus library tries them.
TOpened OpenTcp(const TAddressEntry& Entry, TSocket& S, TClock::time_point Deadline) {
  const QByteArray host = Entry.Keys.value(QStringLiteral("host"), "localhost");
  const QByteArray port = Entry.Keys.value(QStringLiteral("port"));
  const QByteArray family = Entry.Keys.value(QStringLiteral("family"));
  if (port.isEmpty()) return TOpened::Absent;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_family = family == "ipv4" ? AF_INET : family == "ipv6" ? AF_INET6 : AF_UNSPEC;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0) return TOpened::Absent;
  TOpened result = TOpened::Absent;
  for (addrinfo* a = found; a && result == TOpened::Absent; a = a->ai_next) {
    S.Take(socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    result = Connect(S, a->ai_addr, a->ai_addrlen, Deadline);
  }
  freeaddrinfo(found);
  return result;
}

// The greeting on an open connection: the nonce a nonce-tcp server asks first, authentication
// as this user, Hello and, where asked, the accessibility bus's address.
TBusAnswer Greet(int Fd, const QByteArray& Nonce, TClock::time_point Deadline, QByteArray* AccessibilityBus) {
  // The credentials a Unix server reads from the socket are this process's; the name is the uid
  // in hexadecimal digits of its decimal text.
  const QByteArray uid = QByteArray::number(qulonglong(getuid())).toHex();
  if (!SendAll(Fd, Nonce + QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n", Deadline))
    return TBusAnswer::Silent;
  QByteArray in;
  if (!ReadUntil(
          Fd, in, [](const QByteArray& B) { return B.contains("\r\n"); }, Deadline))
    return TBusAnswer::Silent;
  // A server that turns this way of authenticating down still speaks the protocol (a bus over
  // TCP mostly wants another); the client goes on with the next way.
  if (in.startsWith("REJECTED")) return TBusAnswer::Answers;
  if (!in.startsWith("OK ")) return TBusAnswer::Silent;
  // Besides Hello, a question the bus answers itself (its id): Qt asks the bus such questions on
  // the window's thread and waits for each up to its 25 seconds, so a bus that greets and then
  // falls silent is no better than one that never greets.
  QByteArray out =
      QByteArray("BEGIN\r\n") +
      MethodCall(1, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello", true) +
      MethodCall(2, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", true);
  if (AccessibilityBus)
    out += MethodCall(3, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", false);
  if (!SendAll(Fd, out, Deadline)) return TBusAnswer::Silent;
  in = in.mid(in.indexOf("\r\n") + 2);
  // The first message a bus sends is the answer to Hello: a return, or an error.
  bool greeted = false, answered = false, handedOut = !AccessibilityBus;
  for (;;) {
    if (!ReadUntil(
            Fd, in, [](const QByteArray& B) { return MessageLength(B) != 0 && MessageLength(B) <= B.size(); },
            Deadline))
      return answered ? TBusAnswer::Answers : TBusAnswer::Silent;
    const qsizetype length = MessageLength(in);
    if (length < 0) return answered ? TBusAnswer::Answers : TBusAnswer::Silent;
    const TMessage m = ReadMessage(in.left(length));
    in.remove(0, length);
    if (!greeted) {
      if (m.Type != 2 && m.Type != 3) return TBusAnswer::Silent;
      greeted = true;
    } else if (m.ReplySerial == 2 && (m.Type == 2 || m.Type == 3)) {
      answered = true;
    } else if (m.ReplySerial == 3 && AccessibilityBus) {
      // The accessibility service answers for itself; one that is slow to is only not asked.
      if (m.Type == 2) *AccessibilityBus = m.FirstString;
      handedOut = true;
    }
    if (answered && handedOut) return TBusAnswer::Answers;
  }
}

// The address the D-Bus library connects to for the session bus: the one named, or the user's
// bus in XDG_RUNTIME_DIR where none is named (empty when neither).
QString SessionBusAddress() {
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (!address.isEmpty()) return address;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))) return {};
  return QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
}

// The accessibility bus the desktop names on the X server's root window.
QString AccessibilityBusOfX() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11) return {};
  // A platform without a display of its own (offscreen with DISPLAY unset) still offers the X11
  // interface, with no connection behind it.
  xcb_connection_t* c = x11->connection();
  if (!c || xcb_connection_has_error(c)) return {};
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 1, uint16_t(std::strlen("AT_SPI_BUS")), "AT_SPI_BUS"), nullptr);
  if (!atom) return {};
  const xcb_atom_t name = atom->atom;
  std::free(atom);
  if (name == XCB_ATOM_NONE) return {};
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return {};
  xcb_get_property_reply_t* value = xcb_get_property_reply(
      c, xcb_get_property(c, 0, screen->root, name, XCB_ATOM_STRING, 0, 1024), nullptr);
  if (!value) return {};
  const QString address = QString::fromLatin1(static_cast<const char*>(xcb_get_property_value(value)),
                                              xcb_get_property_value_length(value));
  std::free(value);
  return address;
}

} // namespace

TBusAnswer ProbeBus(const QString& Address, int TimeoutMs, QByteArray* AccessibilityBus) {
  if (AccessibilityBus) AccessibilityBus->clear();
  const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(TimeoutMs);
  const QList<TAddressEntry> entries = AddressEntries(Address);
  if (entries.isEmpty()) return TBusAnswer::Unknown;
  for (const TAddressEntry& entry : entries) {
    TSocket s;
    QByteArray nonce;
    TOpened opened = TOpened::Absent;
    if (entry.Kind == QLatin1String("unix")) {
      opened = OpenUnix(entry, s, deadline);
    } else if (entry.Kind == QLatin1String("tcp") || entry.Kind == QLatin1String("nonce-tcp")) {
      if (entry.Kind == QLatin1String("nonce-tcp")) {
        // The file is named by whoever set the environment: a named pipe there would hold the
        // start for good, so only a small regular file is read.
        // The D-Bus library itself opens it as it stands, and would wait there: such a bus is set
        // aside as one that does not answer.
        const TFileCheck check = ReadRegularFile(
            QString::fromUtf8(entry.Keys.value(QStringLiteral("noncefile"))), NonceFileBytes, nonce);
        if (check.Refusal == TFileRefusal::NotRegular) return TBusAnswer::Silent;
        if (nonce.size() < 16) continue;
        nonce.truncate(16);
      }
      opened = OpenTcp(entry, s, deadline);
    } else if (entry.Kind == QLatin1String("unixexec") || entry.Kind == QLatin1String("autolaunch") ||
               entry.Kind == QLatin1String("launchd")) {
      // Opened by a program the library starts, or looked up elsewhere: not asked here.
      return TBusAnswer::Unknown;
    }
    // A kind the library does not know fails, and it tries the next entry.
    if (opened == TOpened::Absent) continue;
    if (opened == TOpened::Silent) return TBusAnswer::Silent;
    return Greet(s.Fd(), nonce, deadline, AccessibilityBus);
  }
  return TBusAnswer::Absent;
}

struct TStartBusProbes::TProbe {
  QString Address;
  bool Session = false;
  TBusAnswer Answer = TBusAnswer::Unknown;
  // The accessibility bus the session bus's service hands out, and its own answer.
  QString HandedOut;
  TBusAnswer HandedOutAnswer = TBusAnswer::Unknown;
  std::thread Thread;
};

TStartBusProbes::TStartBusProbes(int TimeoutMs) : FTimeoutMs(TimeoutMs) {
  const QString named = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
  FNamedAccessibilityBus = !named.isEmpty();
  const QString session = SessionBusAddress();
  if (!session.isEmpty()) Start(session, true);
  if (FNamedAccessibilityBus) Start(named, false);
}

TStartBusProbes::~TStartBusProbes() {
  for (const auto& p : FProbes)
    if (p->Thread.joinable()) p->Thread.join();
}

void TStartBusProbes::Start(const QString& Address, bool Session) {
  auto probe = std::make_unique<TProbe>();
  probe->Address = Address;
  probe->Session = Session;
  TProbe* p = probe.get();
  // Qt takes the bus named in the environment before any other: the session bus's service is
  // asked only without one.
  const bool askHandedOut = Session && !FNamedAccessibilityBus;
  const int timeout = FTimeoutMs;
  p->Thread = std::thread([p, askHandedOut, timeout] {
    QByteArray handedOut;
    p->Answer = ProbeBus(p->Address, timeout, askHandedOut ? &handedOut : nullptr);
    if (p->Answer != TBusAnswer::Answers || handedOut.isEmpty()) return;
    p->HandedOut = QString::fromUtf8(handedOut);
    p->HandedOutAnswer = ProbeBus(p->HandedOut, timeout);
  });
  FProbes.push_back(std::move(probe));
}

void TStartBusProbes::AskAccessibilityBusOfX() {
  if (FNamedAccessibilityBus) return;
  const QString address = AccessibilityBusOfX();
  if (!address.isEmpty()) Start(address, false);
}

void TStartBusProbes::SetAsideSilentBuses() {
  // A kind the probe cannot open itself (a program the library starts) is left to the library for
  // the session bus, but keeps the bridge off an accessibility bus.
  const auto silent = [](TBusAnswer A, bool Session) {
    return Session ? A == TBusAnswer::Silent : A != TBusAnswer::Answers && A != TBusAnswer::Absent;
  };
  QString silentSession, silentAccessibility;
  for (const auto& p : FProbes) {
    if (p->Thread.joinable()) p->Thread.join();
    if (p->Session && silent(p->Answer, true)) silentSession = p->Address;
    if (!p->Session && silent(p->Answer, false) && silentAccessibility.isEmpty())
      silentAccessibility = p->Address;
    if (!p->HandedOut.isEmpty() && silent(p->HandedOutAnswer, false) && silentAccessibility.isEmpty())
      silentAccessibility = p->HandedOut;
  }
  FProbes.clear();
  if (!silentSession.isEmpty()) {
    // An address of no known kind: every connection fails at once, and none is started in its
    // place as an unset one would be.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    std::fprintf(stderr, "The session bus at %s does not answer; the program runs without it.\n",
                 qPrintable(silentSession));
  }
  if (!silentAccessibility.isEmpty()) {
    // Qt connects to the bus named here and nowhere else, and to this one not at all.
    qputenv("AT_SPI_BUS_ADDRESS", "disabled:");
    std::fprintf(stderr, "The accessibility bus at %s does not answer; the program runs without it.\n",
                 qPrintable(silentAccessibility));
  }
}
