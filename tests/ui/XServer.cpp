// The window tests run on a real X server: their own Xvfb on a free display with a window
// manager, and Qt's xcb platform, because the offscreen platform hides faults of focus and of
// where typed keys go. Without Xvfb every test skips and says why.
#include "XServer.h"
#include "XInput.h"

#include "platform/Application.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWindow>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string Missing;
pid_t ServerPid = 0;
pid_t ManagerPid = 0;

std::string Find(const char* Program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string file = (dir.empty() ? "." : dir) + "/" + Program;
    if (access(file.c_str(), X_OK) == 0) return file;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// A child of the test program keeps nothing of its output open (ctest waits for that to close)
// and ends with the test program, however it ends.
void DetachChild() {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO) close(null);
  }
}

// Starts Xvfb and returns its display number once it accepts clients (it tells us on a pipe).
int StartServer(const std::string& Xvfb) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  ServerPid = fork();
  if (ServerPid == 0) {
    close(fds[0]);
    DetachChild();
    const std::string fd = std::to_string(fds[1]);
    execl(Xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1366x768x24", "-nolisten", "tcp",
          "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(fds[0]);
  return number.empty() ? -1 : std::atoi(number.c_str());
}

// A window manager has taken the screen when the root window names its check window.
bool ManagerRunning(xcb_connection_t* C, xcb_window_t Root) {
  static const char name[] = "_NET_SUPPORTING_WM_CHECK";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, sizeof name - 1, name), nullptr);
  if (!atom) return false;
  xcb_get_property_reply_t* p =
      xcb_get_property_reply(C, xcb_get_property(C, 0, Root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
  const bool set = p && xcb_get_property_value_length(p) > 0;
  free(p);
  free(atom);
  return set;
}

bool StartManager(const std::string& Display) {
  const std::string openbox = Find("openbox");
  if (openbox.empty()) return false;
  ManagerPid = fork();
  if (ManagerPid == 0) {
    DetachChild();
    setenv("DISPLAY", Display.c_str(), 1);
    execl(openbox.c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  xcb_connection_t* c = xcb_connect(Display.c_str(), nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  // Wait for the manager's own sign, however long a loaded machine takes to start it.
  bool up = false;
  for (int i = 0; i < 6000 && !up; ++i) {
    up = ManagerRunning(c, root);
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  xcb_disconnect(c);
  return up;
}

void StopChildren() {
  for (pid_t* pid : {&ManagerPid, &ServerPid})
    if (*pid > 0) {
      kill(*pid, SIGTERM);
      waitpid(*pid, nullptr, 0);
      *pid = 0;
    }
}

// Every event goes through the input ledger, which tells what the X server brought from what
// came another way.
class TLedgerApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* O, QEvent* E) override {
    return xinput::Delivered(O, E, [&] { return QApplication::notify(O, E); });
  }
};

} // namespace

const std::string& XServerMissing() {
  return Missing;
}

namespace {

// The test's own connection beside Qt's, to ask the X server where the keys go and to post marks.
xcb_connection_t* Side() {
  static xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  return c;
}

xcb_atom_t MarkAtom() {
  static xcb_atom_t atom = [] {
    xcb_atom_t a = XCB_ATOM_NONE;
    static const char name[] = "TW_WALK_MARK";
    if (auto* r = xcb_intern_atom_reply(Side(), xcb_intern_atom(Side(), 0, sizeof name - 1, name), nullptr)) {
      a = r->atom;
      free(r);
    }
    return a;
  }();
  return atom;
}

// Takes the marks out of the application's stream of X events, noting the last one seen.
class TMarks : public QAbstractNativeEventFilter {
public:
  unsigned Seen = 0;
  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
    if (Type != "xcb_generic_event_t") return false;
    auto* e = static_cast<xcb_generic_event_t*>(Message);
    if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
    if (m->type != MarkAtom() || MarkAtom() == XCB_ATOM_NONE) return false;
    Seen = std::max(Seen, unsigned(m->data.data32[0]));
    return true;
  }
};

TMarks& Marks() {
  static TMarks marks;
  return marks;
}

} // namespace

unsigned long XFocusWindow() {
  unsigned long focus = 0;
  xcb_connection_t* c = Side();
  if (!xcb_connection_has_error(c))
    if (xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
      focus = r->focus;
      free(r);
    }
  return focus;
}

void FocusNoWindow() {
  xcb_connection_t* c = Side();
  if (xcb_connection_has_error(c)) return;
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
  // Done on the server once the round trip returns.
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

bool XWindowOrigin(unsigned long Window, int& X, int& Y) {
  xcb_connection_t* c = Side();
  if (xcb_connection_has_error(c)) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  auto* r = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, xcb_window_t(Window), root, 0, 0),
                                            nullptr);
  if (!r) return false;
  X = r->dst_x;
  Y = r->dst_y;
  free(r);
  return true;
}

unsigned PostMark() {
  static unsigned posted = 0;
  // A window of the application's own, never shown: a client message sent to it with no event mask
  // goes to the connection that made it, behind every event the server queued for it before.
  static QWindow* window = [] {
    auto* w = new QWindow;
    w->create();
    return w;
  }();
  static const bool filtering = [] {
    qApp->installNativeEventFilter(&Marks());
    return true;
  }();
  (void)filtering;
  xcb_connection_t* c = Side();
  if (xcb_connection_has_error(c) || MarkAtom() == XCB_ATOM_NONE) return 0;
  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = xcb_window_t(window->winId());
  m.type = MarkAtom();
  m.data.data32[0] = ++posted;
  xcb_send_event(c, 0, m.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  return posted;
}

bool MarkSeen(unsigned Mark) {
  return Marks().Seen >= Mark;
}

int main(int argc, char** argv) {
  const std::string xvfb = Find("Xvfb");
  int display = -1;
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  if (listing) {
    Missing = "only listing the tests";
  } else if (xvfb.empty()) {
    Missing = "Xvfb is not installed (scripts/setup installs it)";
  } else if ((display = StartServer(xvfb)) < 0) {
    Missing = "Xvfb did not start";
  } else {
    const std::string name = ":" + std::to_string(display);
    setenv("DISPLAY", name.c_str(), 1);
    if (!StartManager(name)) Missing = "the window manager (openbox) is not installed or did not start";
  }
  qputenv("QT_QPA_PLATFORM", Missing.empty() ? QByteArray("xcb") : QByteArray("offscreen"));
  // Tests pin the dialog font themselves; the desktop's scaling would shift the clicks.
  qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "0");
  int result = 0;
  {
    TLedgerApplication app(argc, argv);
    SetMessageBoxHook([](const TMessageBoxCall& c) {
      unsigned buttons = c.Flags & 0xF;
      return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? int(IDYES) : int(IDOK);
    });
    SetModalHook([](QDialog&) { return int(mrCancel); });
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  StopChildren();
  return result;
}
