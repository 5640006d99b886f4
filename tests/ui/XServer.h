#pragma once
// The window tests' X server (XServer.cpp starts it before the application).
#include <string>

// Why there is no real X server for the tests; empty when there is one.
const std::string& XServerMissing();

// Skips the test when no real X server runs: the offscreen platform would hide what it checks.
#define REQUIRE_X_SERVER()                                                                                   \
  do {                                                                                                       \
    if (!XServerMissing().empty()) GTEST_SKIP() << "no X server for the window tests: " << XServerMissing(); \
  } while (0)
