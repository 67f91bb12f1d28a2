#pragma once
// The tests run beside no desktop session, also when started from a terminal of one: what they
// start (the program, its private sound server, bus and X server) must not reach the user's
// display, session bus, accessibility bus, sound server or session manager. A session bus would
// let a private PulseAudio find the user's server owning its name and end; a display without a
// bus would make libdbus start a bus daemon that outlives the tests.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <cstdlib>
#include <string_view>

namespace sorvo::test {

// How a program finds the desktop session it runs in and reaches its services: the display, the
// session and accessibility buses, the sound server, the session manager, the launch feedback,
// and the desktop whose settings a platform theme would read. Qt's own choices of scale, style
// and fonts stay: tests set them on purpose (the scale-factor runs).
inline constexpr const char* kDesktopSessionVariables[] = {"DISPLAY",
                                                           "WAYLAND_DISPLAY",
                                                           "WAYLAND_SOCKET",
                                                           "XAUTHORITY",
                                                           "SESSION_MANAGER",
                                                           "DBUS_STARTER_ADDRESS",
                                                           "DBUS_STARTER_BUS_TYPE",
                                                           "AT_SPI_BUS_ADDRESS",
                                                           "PULSE_SERVER",
                                                           "PULSE_SINK",
                                                           "PULSE_SOURCE",
                                                           "PULSE_COOKIE",
                                                           "PIPEWIRE_REMOTE",
                                                           "PIPEWIRE_RUNTIME_DIR",
                                                           "DESKTOP_STARTUP_ID",
                                                           "XDG_ACTIVATION_TOKEN",
                                                           "XDG_CURRENT_DESKTOP",
                                                           "XDG_SESSION_DESKTOP",
                                                           "XDG_SESSION_TYPE",
                                                           "DESKTOP_SESSION",
                                                           "GTK_MODULES",
                                                           "QT_QPA_PLATFORMTHEME"};

// A session bus address that leads nowhere: set, libdbus starts no bus of its own, and a
// connection fails at once.
inline QString NoSessionBus(const QString& folder) {
  return QStringLiteral("unix:path=") + folder + QStringLiteral("/no-session-bus");
}

// libpulse's client settings for the tests: a client that finds no server starts none.
inline QByteArray NoAutospawnClientConfig() {
  return "autospawn = no\n";
}

// The environment of a server a test starts, without the desktop session; `folder` is the
// server's private folder.
inline QProcessEnvironment WithoutDesktopSession(QProcessEnvironment environment,
                                                 const QString& folder) {
  for (const char* name : kDesktopSessionVariables) environment.remove(QString::fromLatin1(name));
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), NoSessionBus(folder));
  return environment;
}

// The same for this test program and everything it starts that names no environment of its own.
// A developer who runs a test on a display of the platform named keeps that display.
inline void LeaveDesktopSession(const QString& folder, bool keepDisplay) {
  for (const char* name : kDesktopSessionVariables) {
    const std::string_view variable(name);
    const bool display =
        variable == "DISPLAY" || variable == "WAYLAND_DISPLAY" || variable == "XAUTHORITY";
    if (!(keepDisplay && display)) ::unsetenv(name);
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", NoSessionBus(folder).toUtf8().constData(), 1);
}

}  // namespace sorvo::test
