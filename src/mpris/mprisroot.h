/*
 * Exposes the properties and slots below on D-Bus as a Qt adaptor: fixed answers are given inline,
 * and the rest is forwarded to the player window.
 */
#pragma once
// The MPRIS root interface: the player's identity, Raise and Quit.
#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace sorvo::player {
class TMainF;
}

namespace sorvo::mpris {

class MprisRoot : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

 public:
  // The object becomes the Qt parent, which deletes this adaptor with itself; registering that
  // object with ExportAdaptors is what publishes the interface.
  MprisRoot(QObject* object, player::TMainF& player);

  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const;
  QString DesktopEntry() const { return QStringLiteral("sorvocdplayer"); }
  // Empty, in step with the player interface's OpenUri, which opens nothing.
  QStringList SupportedUriSchemes() const { return {}; }
  QStringList SupportedMimeTypes() const { return {}; }

 public slots:
  void Raise();
  // Ends the player as its "Выход" command does.
  void Quit();

 private:
  // Not owned: the player must outlive this adaptor.
  player::TMainF& player_;
};

}  // namespace sorvo::mpris
