#include "mpris/mprisservice.h"

#include <QAction>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "mpris/mprisplayer.h"
#include "mpris/mprisroot.h"
#include "player/mainf.h"

namespace sorvo::mpris {

namespace {

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// The longest a change of the player's own waits to be told when none of its timers ticks.
constexpr int kQuietLookMs = 1500;

}  // namespace

MprisService::MprisService(player::TMainF& player, QDBusConnection bus)
    : player_(player), bus_(std::move(bus)) {
  if (!bus_.isConnected()) return;
  object_ = new QObject(this);
  new MprisRoot(object_, player_);
  playerInterface_ = new MprisPlayer(object_, player_);
  if (!bus_.registerObject(kObjectPath, object_, QDBusConnection::ExportAdaptors)) return;

  // A second player of ours (another user's session shares no bus, so this is rare) takes a
  // name of its own, as the desktop's convention allows.
  QString name = kServiceName;
  if (!bus_.registerService(name)) {
    name = kServiceName + QStringLiteral(".instance") +
           QString::number(QCoreApplication::applicationPid());
    if (!bus_.registerService(name)) {
      bus_.unregisterObject(kObjectPath);
      return;
    }
  }
  serviceName_ = name;
  facts_ = PlayerFacts(player_);
  connect(playerInterface_, &MprisPlayer::CommandDone, this, &MprisService::AnnounceChanges);
  // The player's own changes are looked for right after each of its commands, and after every
  // tick of its position poll, pause blink, track end and disc check: they wake the program
  // anyway. The service's own timer only covers the quiet times between (a description edited
  // with no tick running): every tick puts it off, so while the player plays it never wakes the
  // program by itself.
  for (QAction* action : player_.actions()) {
    connect(action, &QAction::triggered, this, &MprisService::Look);
  }
  for (QTimer* timer : {player_.Timer1, player_.Timer2, player_.Timer4, player_.TrackEndTimer}) {
    connect(timer, &QTimer::timeout, this, &MprisService::Look);
  }
  watch_.setInterval(kQuietLookMs);
  connect(&watch_, &QTimer::timeout, this, &MprisService::Look);
  watch_.start();
}

MprisService::~MprisService() {
  if (!Registered()) return;
  bus_.unregisterService(serviceName_);
  bus_.unregisterObject(kObjectPath);
}

void MprisService::Look() {
  watch_.start();
  AnnounceChanges();
}

void MprisService::AnnounceChanges() {
  if (!Registered()) return;
  // Most looks find nothing changed, which the plain facts tell before any property is built.
  TPlayerFacts facts = PlayerFacts(player_);
  if (facts == facts_) return;
  const QVariantMap before = WatchedProperties(facts_);
  const QVariantMap now = WatchedProperties(facts);
  facts_ = std::move(facts);
  QVariantMap changed;
  for (auto it = now.cbegin(); it != now.cend(); ++it) {
    if (before.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
  }
  if (changed.isEmpty()) return;
  QDBusMessage signal =
      QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"));
  signal << kPlayerInterface << changed << QStringList();
  bus_.send(signal);
}

}  // namespace sorvo::mpris
