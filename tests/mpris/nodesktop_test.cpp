// The tests' private servers started from a terminal of a desktop session: a session bus whose
// sound server owns org.PulseAudio1 and a display, as a desktop gives them. The private PulseAudio
// still comes up, and neither it nor the private bus sees the session.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>

#include <cstdlib>

#include "mpris/mprisbus.h"
#include "support/privatepulse.h"

namespace sorvo::test {
namespace {

// The environment of a running process, one "NAME=value" per entry.
QStringList EnvironmentOf(qint64 process) {
  QFile file(QStringLiteral("/proc/%1/environ").arg(process));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList entries;
  for (const QByteArray& entry : file.readAll().split('\0')) {
    if (!entry.isEmpty()) entries << QString::fromUtf8(entry);
  }
  return entries;
}

class DesktopSession {
 public:
  explicit DesktopSession(const QString& busAddress) {
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8().constData(), 1);
    ::setenv("DISPLAY", ":4711", 1);
    ::setenv("WAYLAND_DISPLAY", "wayland-4711", 1);
  }
  ~DesktopSession() {
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"}) {
      ::unsetenv(name);
    }
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST(NoDesktopSession, APrivateSoundServerComesUpBesideTheSessionsOwnAndSeesNoSession) {
  const PrivateBus session;
  ASSERT_FALSE(session.Address().isEmpty());
  QDBusConnection user = QDBusConnection::connectToBus(session.Address(), QStringLiteral("user"));
  ASSERT_TRUE(user.isConnected());
  ASSERT_TRUE(user.registerService(QStringLiteral("org.PulseAudio1")))
      << "the user's sound server owns its name";

  {
    const DesktopSession desktop(session.Address());
    const PrivatePulse pulse;
    ASSERT_TRUE(pulse.Error().isEmpty()) << pulse.Error().toStdString();
    const QStringList environment = EnvironmentOf(pulse.ProcessId());
    ASSERT_FALSE(environment.isEmpty());
    for (const QString& entry : environment) {
      EXPECT_FALSE(entry.startsWith(QStringLiteral("DISPLAY=")) ||
                   entry.startsWith(QStringLiteral("WAYLAND_DISPLAY=")))
          << entry.toStdString();
      if (entry.startsWith(QStringLiteral("DBUS_SESSION_BUS_ADDRESS="))) {
        EXPECT_FALSE(entry.contains(session.Address())) << entry.toStdString();
      }
    }
    // The private bus lets the services it starts see no session either.
    const PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    EXPECT_FALSE(EnvironmentOf(bus.ProcessId()).contains(QStringLiteral("DISPLAY=:4711")));
  }
  EXPECT_TRUE(user.interface()->isServiceRegistered(QStringLiteral("org.PulseAudio1")));
  QDBusConnection::disconnectFromBus(QStringLiteral("user"));
}

}  // namespace
}  // namespace sorvo::test
