#pragma once
// Waiting for what a queued call, a posted event or a timer of the program sets.
#include <QtCore/qtestsupport_core.h>

#include <functional>

// Long enough for a loaded two-core machine under the sanitizers; a condition that holds ends the
// wait at once, so only a fault costs the whole span.
constexpr int WaitPatience = 180000;

// Handles events until Condition holds (true) or Timeout milliseconds have passed (false). Check
// the state itself after it, so that a failure shows the values.
inline bool WaitUntil(const std::function<bool()>& Condition, int Timeout = WaitPatience) {
  return QTest::qWaitFor(Condition, Timeout);
}
