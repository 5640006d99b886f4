#pragma once
// Whether a D-Bus server answers at all, asked with a bound on the wait. The D-Bus library waits
// without end for a server that accepts a connection and never answers its greeting, and Qt
// connects on the window's thread (its accessibility bridge does so when the first window is
// shown): such a bus must be known before anyone connects to it.
#include <QString>

#include <memory>
#include <vector>

enum class TBusAnswer {
  Answers, // greeted, registered and answered a question within the bound (or turned this way of
           // authenticating down)
  Silent,  // accepted the connection, then said nothing (or nothing sensible) within the bound
  Absent,  // nothing listens at any of the addresses
  Unknown  // an address opened by a program the D-Bus library starts (unixexec, autolaunch)
};

// Connects to the first entry of Address (entries separated by ';') that the D-Bus library would
// open: a Unix socket (path or abstract name) or TCP (with its nonce where nonce-tcp), skipping
// those where nothing listens, as the library does. Authenticates as this user, says Hello and asks
// the bus for its id, all within TimeoutMs; a nonce file that is no regular file (the library would
// wait on it) makes the bus one that does not answer. With AccessibilityBus, also asks the bus's
// accessibility service for its own bus's address (empty when it has none or gives none).
TBusAnswer ProbeBus(const QString& Address, int TimeoutMs, QByteArray* AccessibilityBus = nullptr);

// A bus that answers at all answers its greeting within milliseconds; the bound allows for a
// loaded machine, and is what a silent bus may cost the start at most.
constexpr int StartBusProbeMs = 1000;

// The buses the start of this program would connect to, asked all at once, each on a thread of
// its own, while the start goes on: the start waits for the slowest answer only, and only for
// what is left of its bound once the application object is made. Qt connects to these buses on
// the window's thread (its accessibility bridge does so when the first window shows), and would
// wait for a silent one for ever.
class TStartBusProbes {
public:
  // Starts asking the session bus (DBUS_SESSION_BUS_ADDRESS, or the user's bus in XDG_RUNTIME_DIR
  // where that is unset), the accessibility bus its accessibility service hands out, and the one
  // AT_SPI_BUS_ADDRESS names, each within TimeoutMs. The environment is read here and nowhere
  // else: call before the application object is made.
  explicit TStartBusProbes(int TimeoutMs);
  ~TStartBusProbes();
  TStartBusProbes(const TStartBusProbes&) = delete;
  TStartBusProbes& operator=(const TStartBusProbes&) = delete;

  // Also asks the accessibility bus the X server's root window names, where no bus is named in
  // the environment. Call once the application object exists.
  void AskAccessibilityBusOfX();

  // Waits for every answer. A silent session bus is set aside for this run (every connection to
  // it fails at once, and none is started in its place); when an accessibility bus Qt's bridge
  // would connect to does not answer, the bridge is kept off every accessibility bus for this run.
  // Each is said on standard error. Call before any window shows.
  void SetAsideSilentBuses();

private:
  struct TProbe;
  void Start(const QString& Address, bool Session);
  int FTimeoutMs;
  bool FNamedAccessibilityBus = false;
  std::vector<std::unique_ptr<TProbe>> FProbes;
};
