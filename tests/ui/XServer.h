#pragma once
// The window tests' X server (XServer.cpp starts it before the application).
#include <string>

// Why there is no real X server for the tests; empty when there is one.
const std::string& XServerMissing();

// The window the X server sends the keys to, or 0.
unsigned long XFocusWindow();

// Takes the keyboard focus of the X server from every window, as a click on the desktop does.
void FocusNoWindow();

// Where the X server has Window's origin on the screen; false without an X server or window.
bool XWindowOrigin(unsigned long Window, int& X, int& Y);

// Posts a mark to the application through the X server, behind every event the server has queued
// for it so far, and returns the mark (0 without an X server).
unsigned PostMark();
// Whether the application's event loop has taken Mark, and with it every event queued before it.
bool MarkSeen(unsigned Mark);

// Skips the test when no real X server runs: the offscreen platform would hide what it checks.
#define REQUIRE_X_SERVER()                                                                                   \
  do {                                                                                                       \
    if (!XServerMissing().empty()) GTEST_SKIP() << "no X server for the window tests: " << XServerMissing(); \
  } while (0)
