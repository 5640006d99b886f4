#pragma once
// Whether a D-Bus server answers at all, asked with a bound on the wait. The D-Bus library waits
// without end for a server that accepts a connection and never answers its greeting, and Qt
// connects on the window's thread (its accessibility bridge does so when the first window is
// shown): such a bus must be known before anyone connects to it.
#include <QString>

enum class TBusAnswer {
  Answers, // greeted and registered within the bound (or turned this way of authenticating down)
  Silent,  // accepted the connection, then said nothing (or nothing sensible) within the bound
  Absent,  // nothing listens at any of the addresses
  Unknown  // an address opened by a program the D-Bus library starts (unixexec, autolaunch)
};

// Connects to the first entry of Address (entries separated by ';') that the D-Bus library would
// open: a Unix socket (path or abstract name) or TCP (with its nonce where nonce-tcp), skipping
// those where nothing listens, as the library does. Authenticates as this user and says Hello,
// all within TimeoutMs. With AccessibilityBus, also asks the bus's accessibility service for its
// own bus's address (empty when it has none or gives none).
TBusAnswer ProbeBus(const QString& Address, int TimeoutMs, QByteArray* AccessibilityBus = nullptr);

// The session bus this program would connect to: DBUS_SESSION_BUS_ADDRESS, or the user's bus in
// XDG_RUNTIME_DIR where that is unset. When it is silent it is set aside for this run (every
// connection to it fails at once), so that the program starts without it. Call before the
// application object is made.
void SetAsideSilentSessionBus();

// The accessibility bus Qt's accessibility bridge would connect to when the first window shows
// (AT_SPI_BUS_ADDRESS, else the one the X server's root window names or the session bus's
// accessibility service hands out). When one of them does not answer, the bridge is kept off
// every accessibility bus for this run. Call after the application object is made and before any
// window shows.
void SetAsideSilentAccessibilityBus();
