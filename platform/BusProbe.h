#pragma once
// Whether a D-Bus server answers at all, asked with a bound on the wait. The D-Bus library waits
// without end for a server that accepts a connection and never answers its greeting, and Qt
// connects on the window's thread (its accessibility bridge does so when the first window is
// shown): such a bus must be known before anyone connects to it.
#include <QString>

enum class TBusAnswer {
  Answers, // greeted and registered within the bound
  Silent,  // accepted the connection, then said nothing (or nothing sensible) within the bound
  Absent,  // nothing listens there
  Unknown  // an address of a kind not asked here (tcp, launchd, autolaunch)
};

// Connects to the first Unix socket address of Address ("unix:path=..." or "unix:abstract=...",
// several separated by ';'), authenticates as this user and says Hello, waiting at most
// TimeoutMs for each answer.
TBusAnswer ProbeBus(const QString& Address, int TimeoutMs);

// The session bus this program would connect to: DBUS_SESSION_BUS_ADDRESS, or the user's bus in
// XDG_RUNTIME_DIR where that is unset. When it is silent it is set aside for this run (every
// connection to it fails at once), so that the program starts without it. Call before the
// application object is made.
void SetAsideSilentSessionBus();
