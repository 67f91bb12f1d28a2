#pragma once
// The player on the session bus as "org.mpris.MediaPlayer2.sorvocdplayer" (MPRIS 2), so that
// the desktop's media keys and sound applet control it. Without a bus the player runs as before
// and nothing is said.
#include <QDBusConnection>
#include <QObject>
#include <QTimer>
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

  // Announces the properties that changed since the last look (PropertiesChanged). Runs after
  // every command that came over the bus and at each look for the player's own changes.
  void AnnounceChanges();

 private:
  // A look for the player's own changes; puts the quiet-time look off.
  void Look();

  player::TMainF& player_;
  QDBusConnection bus_;
  QObject* object_ = nullptr;  // the object on the bus, parent of the two interfaces
  MprisPlayer* playerInterface_ = nullptr;
  QString serviceName_;
  TPlayerFacts facts_;
  QTimer watch_;
};

}  // namespace sorvo::mpris
