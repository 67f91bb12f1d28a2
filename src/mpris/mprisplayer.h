#pragma once
// The MPRIS player interface. Every method runs the player's own command, as its key would, so
// that the now-playing file, the title and the catalogue behave exactly as with the keys; a
// command the player has disabled does nothing. The call is answered first, the command runs
// right after.
#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>
#include <functional>

namespace sorvo::player {
class TMainF;
}

namespace sorvo::mpris {

class MprisPlayer : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  // Written out so that Position can say that it changes without a signal (jumps are told by
  // Seeked); the rest is what Qt would describe from the properties and slots below.
  Q_CLASSINFO("D-Bus Introspection",
              "  <interface name=\"org.mpris.MediaPlayer2.Player\">\n"
              "    <property name=\"PlaybackStatus\" type=\"s\" access=\"read\"/>\n"
              "    <property name=\"LoopStatus\" type=\"s\" access=\"readwrite\"/>\n"
              "    <property name=\"Rate\" type=\"d\" access=\"readwrite\"/>\n"
              "    <property name=\"Shuffle\" type=\"b\" access=\"readwrite\"/>\n"
              "    <property name=\"Metadata\" type=\"a{sv}\" access=\"read\">\n"
              "      <annotation name=\"org.qtproject.QtDBus.QtTypeName\" value=\"QVariantMap\"/>\n"
              "    </property>\n"
              "    <property name=\"Volume\" type=\"d\" access=\"readwrite\"/>\n"
              "    <property name=\"Position\" type=\"x\" access=\"read\">\n"
              "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" "
              "value=\"false\"/>\n"
              "    </property>\n"
              "    <property name=\"MinimumRate\" type=\"d\" access=\"read\"/>\n"
              "    <property name=\"MaximumRate\" type=\"d\" access=\"read\"/>\n"
              "    <property name=\"CanGoNext\" type=\"b\" access=\"read\"/>\n"
              "    <property name=\"CanGoPrevious\" type=\"b\" access=\"read\"/>\n"
              "    <property name=\"CanPlay\" type=\"b\" access=\"read\"/>\n"
              "    <property name=\"CanPause\" type=\"b\" access=\"read\"/>\n"
              "    <property name=\"CanSeek\" type=\"b\" access=\"read\"/>\n"
              "    <property name=\"CanControl\" type=\"b\" access=\"read\"/>\n"
              "    <signal name=\"Seeked\">\n"
              "      <arg name=\"position\" type=\"x\" direction=\"out\"/>\n"
              "    </signal>\n"
              "    <method name=\"Next\"/>\n"
              "    <method name=\"Previous\"/>\n"
              "    <method name=\"Pause\"/>\n"
              "    <method name=\"PlayPause\"/>\n"
              "    <method name=\"Stop\"/>\n"
              "    <method name=\"Play\"/>\n"
              "    <method name=\"Seek\">\n"
              "      <arg name=\"offset\" type=\"x\" direction=\"in\"/>\n"
              "    </method>\n"
              "    <method name=\"SetPosition\">\n"
              "      <arg name=\"trackId\" type=\"o\" direction=\"in\"/>\n"
              "      <arg name=\"position\" type=\"x\" direction=\"in\"/>\n"
              "    </method>\n"
              "    <method name=\"OpenUri\">\n"
              "      <arg name=\"uri\" type=\"s\" direction=\"in\"/>\n"
              "    </method>\n"
              "  </interface>\n")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPause)
  Q_PROPERTY(bool CanSeek READ CanSeek)
  Q_PROPERTY(bool CanControl READ CanControl)

 public:
  MprisPlayer(QObject* object, player::TMainF& player);

  QString PlaybackStatus() const;
  QString LoopStatus() const;
  // "Playlist" switches continuous play on. The player repeats the whole order only: "Track"
  // switches it off, as "None" does, so that a repeat button cycling through the three never
  // leaves it on.
  void SetLoopStatus(const QString& status);
  double Rate() const { return 1.0; }
  void SetRate(double) {}
  bool Shuffle() const;
  void SetShuffle(bool on);
  QVariantMap Metadata() const;
  // The volume of the player's sound stream. An output without a volume of its own (ALSA) reads
  // full and ignores a new one.
  double Volume() const;
  void SetVolume(double volume);
  qlonglong Position() const;
  bool CanGoNext() const;
  bool CanGoPrevious() const;
  bool CanPlay() const;
  bool CanPause() const;
  bool CanSeek() const;
  bool CanControl() const { return true; }

 public slots:
  void Next();
  void Previous();
  void Pause();
  void PlayPause();
  void Stop();
  void Play();
  void Seek(qlonglong offset);
  void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
  void OpenUri(const QString& uri);

 signals:
  // Sent by the service at every jump of the position (steady play is none).
  void Seeked(qlonglong position);

 private:
  // Moves to a position in the current track as the position bar does.
  void SeekWithinTrack(qlonglong positionUs);
  // Runs a command once the call has been answered: a command may show a message box, and the
  // caller must not wait for the user to close it.
  void Later(std::function<void()> command);

  player::TMainF& player_;
};

}  // namespace sorvo::mpris
