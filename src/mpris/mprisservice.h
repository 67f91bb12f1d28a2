#pragma once
// The player on the session bus as "org.mpris.MediaPlayer2.sorvocdplayer" (MPRIS 2), so that
// the desktop's media keys and sound applet control it. Without a bus the player runs without it
// and nothing is said.
#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include "mpris/mprisstate.h"

namespace sorvo::player {
class TMainF;
}

namespace sorvo::mpris {

class MprisPlayer;

inline const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.sorvocdplayer");
inline const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

class MprisService : public QObject {
  Q_OBJECT

 public:
  explicit MprisService(player::TMainF& player,
                        QDBusConnection bus = QDBusConnection::sessionBus());
  ~MprisService() override;

  // Whether the player is on the bus, and under which name.
  bool Registered() const { return !serviceName_.isEmpty(); }
  QString ServiceName() const { return serviceName_; }

  // Announces the properties that changed since the last announcement (PropertiesChanged). Runs
  // at every change the player announces, whoever caused it.
  void AnnounceChanges();

 private:
  // Tells the stream's new volume (a sound applet changed it).
  void AnnounceVolume();

  player::TMainF& player_;
  QDBusConnection bus_;
  QObject* object_ = nullptr;  // the object on the bus, parent of the two interfaces
  MprisPlayer* playerInterface_ = nullptr;
  QString serviceName_;
  PlayerFacts facts_;
};

}  // namespace sorvo::mpris
