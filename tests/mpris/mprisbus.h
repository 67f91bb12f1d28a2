#pragma once
// A private session bus for the tests of the player's D-Bus side, and a client that talks to the
// player over it without blocking the thread the player runs on.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QVariant>

#include "support/nodesktop.h"

namespace sorvo::test {

// dbus-daemon --session on an address of its own, for the lifetime of the object.
class PrivateBus {
 public:
  PrivateBus() {
    // Services it starts on demand find no desktop session either.
    daemon_.setProcessEnvironment(
        WithoutDesktopSession(QProcessEnvironment::systemEnvironment(), QDir::tempPath()));
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(10000)) return;
    const QDeadlineTimer deadline(10000);
    while (!daemon_.canReadLine() && !deadline.hasExpired()) daemon_.waitForReadyRead(100);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) daemon_.kill();
    daemon_.waitForFinished(5000);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  QString Address() const { return address_; }
  qint64 ProcessId() const { return daemon_.processId(); }

 private:
  QProcess daemon_;
  QString address_;
};

// Runs the event loop until the condition holds or five seconds pass.
template <typename Condition>
bool WaitUntil(Condition condition) {
  const QDeadlineTimer deadline(5000);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Sends a call and runs the event loop until the answer comes, so that a player on this thread
// can answer it.
inline QDBusMessage CallAndWait(QDBusConnection& bus, const QDBusMessage& call) {
  QDBusPendingCall pending = bus.asyncCall(call, 5000);
  WaitUntil([&] { return pending.isFinished(); });
  return pending.reply();
}

// A D-Bus variant's content as a plain value (maps arrive as QDBusArgument).
inline QVariantMap ToMap(const QVariant& value) {
  if (value.canConvert<QDBusArgument>())
    return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
  return value.toMap();
}

}  // namespace sorvo::test
