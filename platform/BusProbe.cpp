#include "platform/BusProbe.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

// What a connection to an address of the Unix kind needs: the socket's name and whether it lies
// in the abstract namespace.
struct TUnixAddress {
  QByteArray Name;
  bool Abstract = false;
  bool Valid = false;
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

TUnixAddress FirstUnixAddress(const QString& Address) {
  for (const QString& entry : Address.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    if (!entry.startsWith(QLatin1String("unix:"))) continue;
    TUnixAddress a;
    for (const QString& pair : entry.mid(5).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      const QByteArray key = pair.section(QLatin1Char('='), 0, 0).toUtf8();
      const QByteArray value = Unescape(pair.section(QLatin1Char('='), 1).toUtf8());
      if (key == "path" || key == "abstract") {
        a.Name = value;
        a.Abstract = key == "abstract";
        a.Valid = !value.isEmpty();
      }
    }
    return a;
  }
  return {};
}

// A socket closed whatever ends the probe.
class TSocket {
public:
  TSocket() : FFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
  ~TSocket() {
    if (FFd >= 0) close(FFd);
  }
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  int Fd() const { return FFd; }

private:
  int FFd;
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
    if (In.size() > 4096) return false;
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

// The bus's Hello, the first call every client makes, as a little-endian message.
QByteArray HelloMessage() {
  QByteArray m("l\x01\x00\x01", 4);
  PutU32(m, 0); // no body
  PutU32(m, 1); // serial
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
  field(1, 'o', "/org/freedesktop/DBus");
  field(6, 's', "org.freedesktop.DBus");
  field(2, 's', "org.freedesktop.DBus");
  field(3, 's', "Hello");
  const uint32_t fields = uint32_t(m.size() - 16);
  for (int i = 0; i < 4; ++i)
    m[12 + i] = char((fields >> (8 * i)) & 0xFF);
  Align(m, 8);
  return m;
}

} // namespace

TBusAnswer ProbeBus(const QString& Address, int TimeoutMs) {
  const TUnixAddress address = FirstUnixAddress(Address);
  if (!address.Valid) return TBusAnswer::Unknown;
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  const qsizetype room = qsizetype(sizeof(sa.sun_path)) - 1;
  if (address.Name.size() > room) return TBusAnswer::Unknown;
  std::memcpy(sa.sun_path + (address.Abstract ? 1 : 0), address.Name.constData(),
              size_t(address.Name.size()));
  const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + (address.Abstract ? 1 : 0) +
                                     address.Name.size() + (address.Abstract ? 0 : 1));
  const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(TimeoutMs);
  TSocket s;
  if (s.Fd() < 0) return TBusAnswer::Unknown;
  if (connect(s.Fd(), reinterpret_cast<const sockaddr*>(&sa), length) != 0) {
    if (errno != EINPROGRESS && errno != EAGAIN) return TBusAnswer::Absent;
    // A full backlog: the server does not take its connections.
    if (!WaitFor(s.Fd(), POLLOUT, deadline)) return TBusAnswer::Silent;
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(s.Fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return TBusAnswer::Absent;
  }
  // The credentials the server reads from the socket are this process's; the name is the uid in
  // hexadecimal digits of its decimal text.
  const QByteArray uid = QByteArray::number(qulonglong(getuid())).toHex();
  if (!SendAll(s.Fd(), QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n", deadline))
    return TBusAnswer::Silent;
  QByteArray in;
  if (!ReadUntil(
          s.Fd(), in, [](const QByteArray& B) { return B.contains("\r\n"); }, deadline))
    return TBusAnswer::Silent;
  if (!in.startsWith("OK ")) return TBusAnswer::Silent;
  if (!SendAll(s.Fd(), QByteArray("BEGIN\r\n") + HelloMessage(), deadline)) return TBusAnswer::Silent;
  in = in.mid(in.indexOf("\r\n") + 2);
  // The first message a bus sends is the answer to Hello: a return, or an error.
  if (!ReadUntil(
          s.Fd(), in, [](const QByteArray& B) { return B.size() >= 16; }, deadline))
    return TBusAnswer::Silent;
  const bool sensible = (in[0] == 'l' || in[0] == 'B') && (in[1] == 2 || in[1] == 3);
  return sensible ? TBusAnswer::Answers : TBusAnswer::Silent;
}

void SetAsideSilentSessionBus() {
  QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (address.isEmpty()) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))) return;
    address = QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
  }
  // A bus that answers at all answers a greeting within milliseconds; the bound allows for a
  // loaded machine and stays within what a start may take.
  if (ProbeBus(address, 1500) != TBusAnswer::Silent) return;
  // An address of no known kind: every connection fails at once, and none is started in its
  // place as an unset one would be.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  std::fprintf(stderr, "The session bus at %s does not answer; the program runs without it.\n",
               qPrintable(address));
}
