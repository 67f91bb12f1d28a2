#include "mpris/mprisservice.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "audio/streamcontrols.h"
#include "mpris/mprisplayer.h"
#include "mpris/mprisroot.h"
#include "player/mainf.h"

namespace sorvo::mpris {

namespace {

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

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
  facts_ = FactsOf(*player_.Status);
  // The status tells every change of what the properties say, whoever caused it. Nothing is
  // polled.
  const player::PlayerStatus* status = player_.Status;
  connect(status, &player::PlayerStatus::Changed, this, &MprisService::AnnounceChanges);
  // Every jump of the position, whoever made it, so that the desktop's position bar follows.
  connect(status, &player::PlayerStatus::PositionJumped, this,
          [this] { emit playerInterface_->Seeked(PositionUs(*player_.Status)); });
  // Told on the sound output's thread; announced on this one.
  audio::SetStreamVolumeListener([this] {
    QMetaObject::invokeMethod(this, &MprisService::AnnounceVolume, Qt::QueuedConnection);
  });
}

MprisService::~MprisService() {
  if (!Registered()) return;
  audio::SetStreamVolumeListener({});
  bus_.unregisterService(serviceName_);
  bus_.unregisterObject(kObjectPath);
}

void MprisService::AnnounceVolume() {
  if (!Registered()) return;
  QDBusMessage signal =
      QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"));
  signal << kPlayerInterface << QVariantMap{{QStringLiteral("Volume"), playerInterface_->Volume()}}
         << QStringList();
  bus_.send(signal);
}

void MprisService::AnnounceChanges() {
  if (!Registered()) return;
  // Most looks find nothing changed, which the plain facts tell before any property is built.
  PlayerFacts facts = FactsOf(*player_.Status);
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
