#pragma once
// The Korean input switch of a window. Linux input methods keep their own Hangul/Latin state; where
// the running one offers a switch over D-Bus (fcitx5's controller on the session bus, IBus's
// global engine on its own bus), a window's wish is asked of it whenever that window becomes the
// active one, and at once when it already is. No call is waited for beyond a bound. The
// window's input method hints say the same for input methods that read them (Latin preferred for
// Latin input); where no input method answers, the hints are all there is and nothing fails.
#include <QDBusConnection>
#include <QString>
#include <optional>

class QWidget;

// Remembers the window's wish (Hangul or Latin input) and asks the input method for it.
void FollowHangulWish(QWidget* Form, bool Hangul);
// The wish last given for the window; false when none was given.
bool HangulWished(const QWidget* Form);

// The bus the input method is asked on; the session bus unless a test hands in its own (an empty
// optional goes back to the session bus).
void SetInputMethodBus(std::optional<QDBusConnection> Bus);

// fcitx5's controller on the session bus.
inline const QString FcitxService = QStringLiteral("org.fcitx.Fcitx5");
inline const QString FcitxPath = QStringLiteral("/controller");
inline const QString FcitxInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");
