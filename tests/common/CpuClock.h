#pragma once
// The processor time the test process has used since start(): what a step costs, whatever else
// the machine runs beside it. A wall clock would charge a bound on the step with other programs'
// builds; this one counts every thread of the process and nothing outside it.
#include <QtGlobal>
#include <ctime>

class TCpuClock {
public:
  TCpuClock() { start(); }
  void start() { FStart = Now(); }
  qint64 elapsed() const { return (Now() - FStart) / 1000000; } // milliseconds

private:
  static qint64 Now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
  }
  qint64 FStart = 0;
};
