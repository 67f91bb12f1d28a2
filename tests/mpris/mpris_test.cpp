// The player on a private session bus, controlled over MPRIS as the desktop's media keys and
// sound applet do.
#include <gtest/gtest.h>

#include <limits>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>
#include <QUrl>

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "audio/audiosink.h"
#include "lookup/covers.h"
#include "mpris/mprisservice.h"
#include "mprisbus.h"
#include "platform/codepage.h"
#include "player/modaldialog.h"
#include "player/playerfixture.h"
#include "support/privatepulse.h"
#include "ui/discinfo.h"

using namespace sorvo;

namespace {

// The player interface is the default target of Call and Get. The properties interface carries
// Get, Set and PropertiesChanged for the other two, which go along as an argument.
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

}  // namespace

// Collects the PropertiesChanged signals of the player interface.
class ChangeRecorder : public QObject {
  Q_OBJECT

 public:
  // One entry for each signal, in the order of arrival. Nothing clears this list during a test, so
  // a search through it also finds values told much earlier.
  std::vector<QVariantMap> changes;
  // Positions in microseconds, the unit of MPRIS: 25 seconds is 25000000.
  std::vector<qlonglong> seeks;

 public slots:
  // Both slots are connected by the text of their signatures in StartPlayer, so a changed name or
  // parameter still compiles and fails only there, when the test runs.
  void Seeked(qlonglong position) { seeks.push_back(position); }
  // The third argument names properties that are invalidated without a value. It is ignored, so a
  // property told only that way counts as not announced.
  void Changed(const QString& interface, const QVariantMap& changed, const QStringList&) {
    if (interface == kPlayerInterface) changes.push_back(changed);
  }
};

namespace {

// The suite shares one bus daemon, while each test gets a player, a service and two connections of
// its own. A test calls StartPlayer first, drives the player through Call, Get and Set or through
// its own window actions, and then looks in the recorder for the signals that came back.
class MprisTest : public test::PlayerFixture {
 protected:
  static void SetUpTestSuite() { bus = std::make_unique<test::PrivateBus>(); }
  static void TearDownTestSuite() { bus.reset(); }

  void SetUp() override {
    PlayerFixture::SetUp();
    ASSERT_FALSE(bus->Address().isEmpty()) << "dbus-daemon gave no address";
    // Qt keeps connections by name, so each test takes fresh ones: player1 and client1, then
    // player2 and client2. The counter is static because gtest makes a new fixture object for
    // every test.
    static int connections = 0;
    serviceName = QStringLiteral("player%1").arg(++connections);
    clientName = QStringLiteral("client%1").arg(connections);
    // The player and the client each have a connection of their own, as two programs would.
    playerBus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(bus->Address(), serviceName));
    client = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(bus->Address(), clientName));
    ASSERT_TRUE(playerBus->isConnected() && client->isConnected());
  }
  void TearDown() override {
    // The service was built on the player and on its connection, so it goes first, before the
    // fixture is torn down and the connection is dropped.
    service.reset();
    PlayerFixture::TearDown();
    playerBus.reset();
    client.reset();
    // The QDBusConnection objects are only handles. Qt holds the named connection open until it is
    // told to disconnect, even after both pointers have been reset.
    QDBusConnection::disconnectFromBus(serviceName);
    QDBusConnection::disconnectFromBus(clientName);
  }

  // The player on drive D: with a disc of these lengths, on the bus.
  void StartPlayer(std::optional<drives::VirtualDisc> disc) {
    // The drive has to be in place before the player starts, and the service needs a started
    // player. An empty optional gives a drive with no disc in it.
    drive = AddDrive('D', std::move(disc));
    Start();
    service = std::make_unique<mpris::MprisService>(*player, *playerBus);
    ASSERT_TRUE(service->Registered());
    ASSERT_TRUE(client->connect(mpris::kServiceName, mpris::kObjectPath, kProperties,
                                QStringLiteral("PropertiesChanged"), &recorder,
                                SLOT(Changed(QString, QVariantMap, QStringList))));
    ASSERT_TRUE(client->connect(mpris::kServiceName, mpris::kObjectPath, kPlayerInterface,
                                QStringLiteral("Seeked"), &recorder, SLOT(Seeked(qlonglong))));
  }

  // Returns the reply or the error message as it came, so a test that depends on success checks
  // the type itself. Player and client share one thread: the service can answer only while events
  // are processed, and a plain blocking call would hold up the very reply it waits for.
  QDBusMessage Call(const QString& method, const QVariantList& arguments = {},
                    const QString& interface = kPlayerInterface) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(mpris::kServiceName, mpris::kObjectPath, interface, method);
    call.setArguments(arguments);
    return test::CallAndWait(*client, call);
  }
  // The value arrives wrapped in a D-Bus variant and is unwrapped here. A failed call gives an
  // invalid QVariant, which reads as false, 0 or an empty string.
  QVariant Get(const QString& name, const QString& interface = kPlayerInterface) {
    const QDBusMessage reply = Call(QStringLiteral("Get"), {interface, name}, kProperties);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().front().value<QDBusVariant>().variant();
  }
  // The D-Bus method takes its third argument as a variant. Without the QDBusVariant wrapper a
  // bool would travel as a plain bool and the call would not match the method's signature.
  QDBusMessage Set(const QString& name, const QVariant& value) {
    return Call(QStringLiteral("Set"),
                {kPlayerInterface, name, QVariant::fromValue(QDBusVariant(value))}, kProperties);
  }
  // The player counts tracks from 0, the bus and the tests from 1. This is the number on the disc,
  // not the place in the playing order.
  int CurrentTrack() const { return player->CurrentTrackIndex() + 1; }
  // Whether a PropertiesChanged signal has told this value of the property.
  bool Announced(const QString& name, const QVariant& value) const {
    // Searches everything recorded since StartPlayer, so true means that the value was told at
    // some time, not that it was the last one told.
    for (const QVariantMap& change : recorder.changes) {
      if (change.contains(name) && change.value(name) == value) return true;
    }
    return false;
  }

  static std::unique_ptr<test::PrivateBus> bus;
  QString serviceName;
  QString clientName;
  std::unique_ptr<QDBusConnection> playerBus;
  std::unique_ptr<QDBusConnection> client;
  std::unique_ptr<mpris::MprisService> service;
  std::shared_ptr<drives::VirtualDrive> drive;
  ChangeRecorder recorder;
};

std::unique_ptr<test::PrivateBus> MprisTest::bus;

TEST_F(MprisTest, MethodsRunThePlayersCommandsAndThePropertiesFollow) {
  StartPlayer(drives::VirtualDisc::Audio({60000, 70000, 80000}));
  EXPECT_EQ(QStringLiteral("Stopped"), Get(QStringLiteral("PlaybackStatus")).toString());

  struct Step {
    const char* method;
    const char* status;  // PlaybackStatus afterwards
    int track;           // the current track afterwards
    const char* panel;   // the state panel afterwards
  };
  // Each row starts from the state the row before it left, so the order matters. Next and Previous
  // keep the status: from Playing they play on, and after Stop the Next only moves to track 2. A
  // second Pause must leave the player paused, unlike PlayPause.
  const std::vector<Step> steps = {
      {"Play", "Playing", 1, "воспр."},      {"Next", "Playing", 2, "воспр."},
      {"PlayPause", "Paused", 2, "пауза"},   {"PlayPause", "Playing", 2, "воспр."},
      {"Pause", "Paused", 2, "пауза"},       {"Pause", "Paused", 2, "пауза"},
      {"Play", "Playing", 2, "воспр."},      {"Previous", "Playing", 1, "воспр."},
      {"Stop", "Stopped", 1, "стоп"},        {"Next", "Stopped", 2, "стоп"},
      {"PlayPause", "Playing", 2, "воспр."},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.method);
    const QDBusMessage reply = Call(QString::fromLatin1(step.method));
    ASSERT_EQ(QDBusMessage::ReplyMessage, reply.type()) << reply.errorMessage().toStdString();
    const QString status = QString::fromLatin1(step.status);
    EXPECT_EQ(status, Get(QStringLiteral("PlaybackStatus")).toString());
    EXPECT_EQ(step.track, CurrentTrack());
    EXPECT_EQ(QString::fromUtf8(step.panel), State());
    EXPECT_EQ(step.track,
              test::ToMap(Get(QStringLiteral("Metadata"))).value("xesam:trackNumber").toInt());
    // The drive itself is asked too, so a status that changed without the disc starting or
    // stopping would be noticed.
    EXPECT_EQ(status == QStringLiteral("Playing"), drive->Playing());
    // Signals may arrive after the reply, hence the wait. As the whole record is searched, a
    // status proves its announcement where it first appears: Playing in the first row, Paused in
    // the third, Stopped in the ninth.
    EXPECT_TRUE(test::WaitUntil([&] {
      return Announced(QStringLiteral("PlaybackStatus"), status);
    })) << "PropertiesChanged tells the status";
  }
}

TEST_F(MprisTest, ShuffleAndLoopStatusAreTheShuffleAndContinuousPlayCommands) {
  StartPlayer(drives::VirtualDisc::Audio({60000, 70000, 80000}));
  ASSERT_EQ(QDBusMessage::ReplyMessage, Set(QStringLiteral("Shuffle"), true).type());
  EXPECT_TRUE(player->ShuffleOn);
  EXPECT_TRUE(player->Shuffle->isChecked());
  EXPECT_TRUE(Get(QStringLiteral("Shuffle")).toBool());
  // The same value again: a setter that merely ran the toggling command would switch shuffle off
  // here.
  Set(QStringLiteral("Shuffle"), true);
  EXPECT_TRUE(player->ShuffleOn) << "setting the value it has changes nothing";
  Set(QStringLiteral("Shuffle"), false);
  EXPECT_FALSE(player->ShuffleOn);

  // Rows with "Playlist" in between switch continuous play on again, so that "Track" and "Bogus"
  // both meet it switched on. "Track" then reads back as "None", while the unknown "Bogus" is
  // ignored and leaves "Playlist".
  struct Loop {
    const char* set;
    bool repeat;
    const char* reads;
  };
  // There is no repeat of one track: "Track" switches continuous play off.
  for (const Loop& loop : std::vector<Loop>{{"Playlist", true, "Playlist"},
                                            {"None", false, "None"},
                                            {"Playlist", true, "Playlist"},
                                            {"Track", false, "None"},
                                            {"Playlist", true, "Playlist"},
                                            {"Bogus", true, "Playlist"},
                                            {"None", false, "None"}}) {
    Set(QStringLiteral("LoopStatus"), QString::fromLatin1(loop.set));
    EXPECT_EQ(loop.repeat, player->RepeatOn) << loop.set;
    EXPECT_EQ(loop.repeat, player->RepeatAction->isChecked()) << loop.set;
    EXPECT_EQ(QString::fromLatin1(loop.reads), Get(QStringLiteral("LoopStatus")).toString());
  }
  EXPECT_TRUE(test::WaitUntil([&] { return Announced(QStringLiteral("LoopStatus"), "Playlist"); }));
  EXPECT_TRUE(Announced(QStringLiteral("Shuffle"), true));
}

TEST_F(MprisTest, MetadataComesFromTheDiscsCatalogueFile) {
  drives::VirtualDisc disc = drives::VirtualDisc::Audio({60000, 70000});
  disc.identity = "2C1E0A03";
  // The file is named after the disc's identity and must be written before StartPlayer, so that
  // the description is there when the player meets the disc.
  QFile file(catalogue.file(QStringLiteral("2C1E0A03")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Catalogue files are in code page 1251, while the literals here are UTF-8. Without the
  // conversion the Cyrillic titles would come back garbled.
  file.write(QByteArray::fromStdString(platform::Utf8ToCp1251(
      "[Disc]\r\nIdent=2C1E0A03\r\nTitle=Альбом\r\nArtist=Исполнитель\r\nPlaylist=2 1\r\n"
      "[Track2]\r\nTitle=Вторая песня\r\n")));
  file.close();
  StartPlayer(disc);

  // The disc's own order starts with track 2.
  const QVariantMap metadata = test::ToMap(Get(QStringLiteral("Metadata")));
  EXPECT_EQ(QStringLiteral("Вторая песня"), metadata.value("xesam:title").toString());
  EXPECT_EQ(QStringList{QStringLiteral("Исполнитель")},
            metadata.value("xesam:artist").toStringList());
  EXPECT_EQ(QStringLiteral("Альбом"), metadata.value("xesam:album").toString());
  // The track's number on the disc, although it is first in the playing order.
  EXPECT_EQ(2, metadata.value("xesam:trackNumber").toInt());
  // The disc gives 70000 milliseconds and MPRIS wants microseconds, so the factor is 1000.
  EXPECT_EQ(70000000, metadata.value("mpris:length").toLongLong());
  // The path holds both the disc's identity and the track's number, so a request made for another
  // track can be told apart. It is used for SetPosition below.
  const QString id = metadata.value("mpris:trackid").value<QDBusObjectPath>().path();
  EXPECT_EQ(QStringLiteral("/ru/sorvosoftware/sorvocdplayer/disc_2C1E0A03/track2"), id);

  // A seek within the track, by offset and to a position; a position for another track or
  // outside this one is ignored.
  Call(QStringLiteral("Seek"), {qlonglong{10000000}});
  EXPECT_EQ(10000000, Get(QStringLiteral("Position")).toLongLong());
  Call(QStringLiteral("SetPosition"),
       {QVariant::fromValue(QDBusObjectPath(id)), qlonglong{30000000}});
  EXPECT_EQ(30000000, Get(QStringLiteral("Position")).toLongLong());
  // Waits for exactly two signals, one for each jump so far. The order of the positions is checked
  // next.
  EXPECT_TRUE(test::WaitUntil([&] { return recorder.seeks.size() == 2; }));
  EXPECT_EQ((std::vector<qlonglong>{10000000, 30000000}), recorder.seeks)
      << "Seeked tells each jump";
  Call(QStringLiteral("SetPosition"),
       {QVariant::fromValue(QDBusObjectPath(
            QStringLiteral("/ru/sorvosoftware/sorvocdplayer/disc_2C1E0A03/track1"))),
        qlonglong{5000000}});
  // The track lasts 70 seconds, so 90 seconds lies outside it and the position stays at 30.
  Call(QStringLiteral("SetPosition"),
       {QVariant::fromValue(QDBusObjectPath(id)), qlonglong{90000000}});
  EXPECT_EQ(30000000, Get(QStringLiteral("Position")).toLongLong());
  // From 30 seconds back by 60 would be -30, which is cut to 0.
  Call(QStringLiteral("Seek"), {qlonglong{-60000000}});
  EXPECT_EQ(0, Get(QStringLiteral("Position")).toLongLong()) << "before the start: the start";
  // From 0 on by 80 seconds passes the end at 70. The order is 2, 1, so the next track is number
  // 1.
  Call(QStringLiteral("Seek"), {qlonglong{80000000}});
  EXPECT_EQ(1, CurrentTrack()) << "past the end: the next position of the order";
}

TEST_F(MprisTest, ADiscsKeptCoverIsItsArt) {
  drives::VirtualDisc disc = drives::VirtualDisc::Audio({60000, 70000});
  disc.identity = "2C1E0A03";
  QImage picture(64, 64, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "PNG"));
  QString why;
  // The cover is kept under the disc's identity before the player starts. A PNG goes in, yet the
  // address expected below names a .jpg in the catalogue's covers folder.
  ASSERT_TRUE(lookup::KeepCover(QStringLiteral("2C1E0A03"), png, why)) << why.toStdString();
  StartPlayer(disc);
  EXPECT_EQ(test::ToMap(Get(QStringLiteral("Metadata"))).value("mpris:artUrl").toString(),
            QUrl::fromLocalFile(catalogue.file(QStringLiteral("covers/2C1E0A03.jpg"))).toString());
}

TEST_F(MprisTest, ADiscWithoutACoverHasNoArt) {
  StartPlayer(drives::VirtualDisc::Audio({60000}));
  // The key must be missing altogether; an empty address would fail this test.
  EXPECT_FALSE(test::ToMap(Get(QStringLiteral("Metadata"))).contains("mpris:artUrl"));
}

TEST_F(MprisTest, SeeksByTheLargestOffsetsStayInTheirDirection) {
  // The desktop's offset is any 64-bit number; added to the position it must not wrap around.
  StartPlayer(drives::VirtualDisc::Audio({60000, 70000, 80000}));
  Call(QStringLiteral("Seek"), {qlonglong{10000000}});
  // The smallest 64-bit number has no positive counterpart, so code that turned the offset round
  // to compare it would overflow.
  Call(QStringLiteral("Seek"), {std::numeric_limits<qlonglong>::min()});
  EXPECT_EQ(0, Get(QStringLiteral("Position")).toLongLong()) << "far before the start: the start";
  EXPECT_EQ(1, CurrentTrack());
  // Needed for the next check: from position 0 the largest offset could be added without overflow.
  Call(QStringLiteral("Seek"), {qlonglong{10000000}});
  // 9223372036854775807 plus 10000000 would wrap to a negative number, and the seek would end at
  // the start of track 1 instead of going on to track 2.
  Call(QStringLiteral("Seek"), {std::numeric_limits<qlonglong>::max()});
  EXPECT_EQ(2, CurrentTrack()) << "far past the end: the next track, not this one anew";
}

TEST_F(MprisTest, ThePlayersOwnChangesAreAnnouncedAsWell) {
  // Changes made in the window, not over the bus, are announced as the player makes them.
  StartPlayer(drives::VirtualDisc::Audio({60000, 70000, 80000}));
  // Metadata is announced as one whole map, so Announced, which compares complete values, cannot
  // look for a single key. This unpacks each map and compares one entry.
  const auto announcedMetadata = [&](const char* key, const QVariant& value) {
    for (const QVariantMap& change : recorder.changes) {
      if (change.contains(QStringLiteral("Metadata")) &&
          test::ToMap(change.value(QStringLiteral("Metadata"))).value(key) == value) {
        return true;
      }
    }
    return false;
  };

  player->Play->trigger();
  EXPECT_TRUE(
      test::WaitUntil([&] { return Announced(QStringLiteral("PlaybackStatus"), "Playing"); }));
  player->Next->trigger();
  EXPECT_TRUE(test::WaitUntil([&] { return announcedMetadata("xesam:trackNumber", 2); }));
  // The action toggles, so the expected text is taken from RepeatOn afterwards and does not depend
  // on the state before.
  player->RepeatAction->trigger();
  EXPECT_TRUE(test::WaitUntil([&] {
    return Announced(QStringLiteral("LoopStatus"),
                     QString::fromLatin1(player->RepeatOn ? "Playlist" : "None"));
  }));

  // A title edited in the disc's description is new metadata, though the track is the same.
  test::ModalAnswers modal;
  const int row = player->CurrentTrackIndex();
  // The answer is prepared before the action is triggered, because a modal dialog does not return
  // to its caller until it is closed. The row is taken from the current track, so the edited title
  // is the one the metadata shows.
  modal.Answer<ui::TDiscInfoF>([row](ui::TDiscInfoF& dialog) {
    dialog.TrackListLB->setCurrentRow(row);
    dialog.SongTitleED->selectAll();
    dialog.SongTitleED->insert(QStringLiteral("Новое имя"));
    dialog.BitBtn1->click();
  });
  player->DiscPropMI->trigger();
  EXPECT_TRUE(test::WaitUntil(
      [&] { return announcedMetadata("xesam:title", QStringLiteral("Новое имя")); }));

  // Nothing new, nothing said: no timer of the service's own looks again.
  QCoreApplication::processEvents();
  // Signals already on their way were let in by the line above; otherwise a late one would be
  // counted as something new.
  const std::size_t told = recorder.changes.size();
  const QDeadlineTimer quiet(600);
  while (!quiet.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(told, recorder.changes.size());
}

// A command that fails shows its message box, which waits for the user: the caller has its
// answer at once all the same, while the box is still open.
TEST_F(MprisTest, PlayIsAnsweredWhileTheErrorBoxItCausedIsOpen) {
  auto failing = AddDrive('D', {60000, 70000});
  // Set before the player starts, so its first play command already fails.
  failing->FailCommand(drives::MCI_PLAY, drives::MCIERR_HARDWARE);
  drive = failing;
  Start();
  service = std::make_unique<mpris::MprisService>(*player, *playerBus);
  ASSERT_TRUE(service->Registered());

  QDBusMessage call = QDBusMessage::createMethodCall(mpris::kServiceName, mpris::kObjectPath,
                                                     kPlayerInterface, QStringLiteral("Play"));
  // The call is only sent here; the service handles it when events are next processed, in
  // WaitUntil below. That leaves time to install the presenter, which also needs to watch the
  // pending call.
  QDBusPendingCall pending = client->asyncCall(call, 5000);
  bool answeredWhileOpen = false;
  int boxes = 0;
  platform::SetMessagePresenter([&](platform::MessageKind, const QString&) {
    ++boxes;
    // The box's own loop, as a modal box runs it, until the caller has its answer (or 3 s).
    const QDeadlineTimer open(3000);
    // The 3 seconds are shorter than the call's own limit of 5. A call that timed out would count
    // as finished too, so with a longer wait a missing answer could pass for one.
    while (!pending.isFinished() && !open.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    answeredWhileOpen = pending.isFinished();
  });
  EXPECT_TRUE(test::WaitUntil([&] { return boxes == 1; }));
  EXPECT_TRUE(answeredWhileOpen);
  EXPECT_EQ(QDBusMessage::ReplyMessage, pending.reply().type());
  EXPECT_EQ(QStringLiteral("Stopped"), Get(QStringLiteral("PlaybackStatus")).toString());
}

// Next and Previous are offered exactly where their keys act: at the ends of the order only
// continuous play goes on, and turning it on or off is told at once.
TEST_F(MprisTest, CanGoNextAndPreviousTellWhereTheStepsAct) {
  StartPlayer(drives::VirtualDisc::Audio({60000, 70000, 80000}));
  // The pair is previous first, then next, as in the table.
  const auto can = [&] {
    return std::pair{Get(QStringLiteral("CanGoPrevious")).toBool(),
                     Get(QStringLiteral("CanGoNext")).toBool()};
  };
  const struct {
    std::uint8_t position;
    bool repeat;
    std::pair<bool, bool> previousNext;
  } cases[] = {
      {1, false, {false, true}}, {2, false, {true, true}}, {3, false, {true, false}},
      {3, true, {true, true}},   {1, true, {true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << int{c.position} << " repeat " << c.repeat);
    // The action toggles, so it is triggered only where the state differs from the one the row
    // asks for.
    if (player->RepeatOn != c.repeat) player->RepeatAction->trigger();
    player->GoToPosition(c.position);
    EXPECT_EQ(c.previousNext, can());
  }
  EXPECT_TRUE(test::WaitUntil([&] { return Announced(QStringLiteral("CanGoNext"), false); }));
  EXPECT_TRUE(test::WaitUntil([&] { return Announced(QStringLiteral("CanGoPrevious"), true); }));

  // What is offered is what happens: Next on the last track without continuous play stays.
  player->RepeatAction->trigger();
  ASSERT_FALSE(player->RepeatOn);
  player->GoToPosition(3);
  ASSERT_FALSE(Get(QStringLiteral("CanGoNext")).toBool());
  Call(QStringLiteral("Next"));
  EXPECT_EQ(3, CurrentTrack());
}

// A cancelled edit stays in the disc's model (and shows at the next opening): what the bus
// returns follows it, and is announced, as a saved one is.
TEST_F(MprisTest, ACancelledEditOfTheDescriptionIsAnnounced) {
  StartPlayer(drives::VirtualDisc::Audio({60000, 70000}));
  test::ModalAnswers modal;
  modal.Answer<ui::TDiscInfoF>([](ui::TDiscInfoF& dialog) {
    dialog.ArtistED->selectAll();
    dialog.ArtistED->insert(QStringLiteral("Кино"));
    dialog.BitBtn2->click();
  });
  player->DiscPropMI->trigger();
  // The edit must have reached the model although the dialog was cancelled; otherwise the checks
  // on the bus would have nothing to show.
  ASSERT_EQ(QStringLiteral("Кино"), player->CD->Artist());
  EXPECT_EQ(QStringList{QStringLiteral("Кино")},
            test::ToMap(Get(QStringLiteral("Metadata"))).value("xesam:artist").toStringList());
  EXPECT_TRUE(test::WaitUntil([&] {
    for (const QVariantMap& change : recorder.changes) {
      if (test::ToMap(change.value(QStringLiteral("Metadata"))).value("xesam:artist") ==
          QStringList{QStringLiteral("Кино")}) {
        return true;
      }
    }
    return false;
  }));
}

// Every jump of the position made in the window is told, as the desktop's position bar needs;
// steady play is not.
TEST_F(MprisTest, JumpsMadeInTheWindowAreAnnouncedAndSteadyPlayIsNot) {
  StartPlayer(drives::VirtualDisc::Audio({60000, 70000, 80000}));
  player->Play->trigger();
  // The jumps below start from 20 seconds in track 1.
  player->Slider->SetValue(20);
  // Each jump starts where the last one ended: 20 and 5 give 25, back 5 gives 20, and the drag
  // ends at 40. A change of track and a stop both go to 0.
  const struct {
    const char* what;
    std::function<void()> jump;
    qlonglong position;
  } jumps[] = {
      {"five seconds on", [&] { player->Fwd5Sec->trigger(); }, 25000000},
      {"five seconds back", [&] { player->Rew5Sec->trigger(); }, 20000000},
      {"a drag of the position bar",
       [&] {
         player->SliderStartTracking();
         player->Slider->SetValue(40);
         player->SliderStopTracking();
       },
       40000000},
      {"the next track", [&] { player->Next->trigger(); }, 0},
      {"the previous track", [&] { player->Previous->trigger(); }, 0},
      {"stop", [&] { player->Stop->trigger(); }, 0},
  };
  for (const auto& j : jumps) {
    SCOPED_TRACE(j.what);
    recorder.seeks.clear();
    j.jump();
    EXPECT_TRUE(test::WaitUntil([&] { return !recorder.seeks.empty(); }));
    // The whole list is compared, so a jump told twice fails as well as one with a wrong position.
    EXPECT_EQ(std::vector<qlonglong>{j.position}, recorder.seeks);
  }

  player->Play->trigger();
  recorder.seeks.clear();
  for (int tick = 0; tick < 3; ++tick) {
    // The clock is moved by hand and the timer's handler called directly, so three seconds of play
    // pass at once and in equal steps.
    clock->Advance(1000);
    player->Timer1Timer();
  }
  // That a signal does not come can only be shown by waiting a while for it.
  const QDeadlineTimer quiet(300);
  while (!quiet.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(recorder.seeks.empty()) << "steady play is no jump";
}

// What the interface tells of itself: Position changes without a signal, and nothing of the
// player's own inner workings is on the bus.
TEST_F(MprisTest, TheInterfaceDescribesPositionAsUnannouncedAndHasNoInnerSignals) {
  StartPlayer(drives::VirtualDisc::Audio({60000}));
  const QDBusMessage reply =
      Call(QStringLiteral("Introspect"), {}, QStringLiteral("org.freedesktop.DBus.Introspectable"));
  ASSERT_EQ(QDBusMessage::ReplyMessage, reply.type());
  const QString xml = reply.arguments().value(0).toString();
  const qsizetype player = xml.indexOf(QStringLiteral("\"org.mpris.MediaPlayer2.Player\""));
  ASSERT_GE(player, 0) << xml.toStdString();
  // The search starts at the player interface, and the text is then cut at the property's closing
  // tag, so an annotation found in it belongs to Position and not to a neighbour.
  const qsizetype position = xml.indexOf(QStringLiteral("name=\"Position\""), player);
  ASSERT_GE(position, 0);
  const QString positionEntry =
      xml.mid(position, xml.indexOf(QStringLiteral("</property>"), position) - position);
  EXPECT_TRUE(positionEntry.contains(
      QStringLiteral("name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"false\"")))
      << positionEntry.toStdString();
  EXPECT_FALSE(xml.contains(QStringLiteral("CommandDone")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<signal name=\"Seeked\">")));
}

TEST_F(MprisTest, WithoutADiscNothingCanBeDoneAndRootInterfaceRaisesAndQuits) {
  StartPlayer(std::nullopt);
  EXPECT_FALSE(Get(QStringLiteral("CanPlay")).toBool());
  EXPECT_FALSE(Get(QStringLiteral("CanGoNext")).toBool());
  EXPECT_FALSE(Get(QStringLiteral("CanSeek")).toBool());
  EXPECT_TRUE(Get(QStringLiteral("CanControl")).toBool());
  EXPECT_EQ(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"),
            test::ToMap(Get(QStringLiteral("Metadata")))
                .value("mpris:trackid")
                .value<QDBusObjectPath>()
                .path());
  Call(QStringLiteral("Play"));
  EXPECT_EQ(QStringLiteral("Stopped"), Get(QStringLiteral("PlaybackStatus")).toString());

  // A disc goes in: the commands become available and the change is announced.
  drive->InsertDisc(drives::VirtualDisc::Audio({60000}));
  player->N5Click();
  EXPECT_TRUE(Get(QStringLiteral("CanPlay")).toBool());
  EXPECT_TRUE(test::WaitUntil([&] { return Announced(QStringLiteral("CanPlay"), true); }));

  EXPECT_EQ(QStringLiteral("sorvocdplayer"),
            Get(QStringLiteral("DesktopEntry"), kRootInterface).toString());
  // The window must be visible first, or the check after Quit would hold without Quit doing
  // anything.
  player->show();
  Call(QStringLiteral("Quit"), {}, kRootInterface);
  EXPECT_FALSE(player->isVisible()) << "Quit closes the player as its exit command does";
}

TEST(MprisNoBusTest, WithoutASessionBusThePlayerRunsAndNothingIsSaid) {
  // Qt takes a plain function as its message handler, so the lambda cannot capture, and the list
  // has to be static. It is cleared in case the test is repeated in one process.
  static QStringList said;
  said.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { said << text; });
  {
    // Nothing listens at this path, so the connection object exists but is not connected.
    const QDBusConnection none = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/sorvocdplayer-bus"), QStringLiteral("nobus"));
    drives::DriveTable::Instance().Clear();
    drives::DriveTable::Instance().Install(
        'D', std::make_shared<drives::VirtualDrive>(drives::VirtualDisc::Audio({60000}),
                                                    std::make_shared<drives::ManualClock>()));
    test::TempDir config;
    test::TempDir runtime;
    test::TempDir catalogue;
    // The folders are set before the player is made, and they outlive it: the inner block ends the
    // service and the player first, and only then are the catalogue and the drives reset.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    disc::TCD::SetCatalogueFolder(catalogue.path());
    {
      player::TMainF player({});
      const mpris::MprisService service(player, none);
      EXPECT_FALSE(service.Registered());
      player.Play->trigger();
      EXPECT_TRUE(player.Timer1->isActive()) << "the player plays without the bus";
      player.close();
    }
    disc::TCD::SetCatalogueFolder(QString());
    drives::DriveTable::Instance().Clear();
  }
  // Done while the handler is still installed, so a message caused by disconnecting is caught too.
  QDBusConnection::disconnectFromBus(QStringLiteral("nobus"));
  qInstallMessageHandler(previous);
  // Only messages that mention a bus count, in any case of letters; others do not fail the test.
  EXPECT_TRUE(said.filter(QStringLiteral("bus"), Qt::CaseInsensitive).isEmpty())
      << said.join(u'\n').toStdString();
}

TEST_F(MprisTest, VolumeIsTheSoundStreamsAndReadOnlyWhereTheOutputHasNone) {
  StartPlayer(drives::VirtualDisc::Audio({180000}));
  {
    // ALSA has no volume of its own: full, and a new one changes nothing.
    setenv("SORVOCDPLAYER_ALSA_DEVICE", "null", 1);
    std::string error;
    const auto alsa = audio::DefaultSinks()(error);
    // The variable is wanted only while this one sink is opened. It is removed before the
    // assertion, which could leave the test early, and before the sink of the sound server is
    // opened below.
    unsetenv("SORVOCDPLAYER_ALSA_DEVICE");
    ASSERT_TRUE(alsa) << error;
    Set(QStringLiteral("Volume"), 0.3);
    EXPECT_DOUBLE_EQ(Get(QStringLiteral("Volume")).toDouble(), 1.0);
  }

  const test::PrivatePulse pulse;
  ASSERT_TRUE(pulse.Error().isEmpty()) << pulse.Error().toStdString();
  std::string error;
  // The server must be running before this, and the stream is held to the end of the test because
  // the volume belongs to it.
  const auto stream = audio::DefaultSinks()(error);
  ASSERT_TRUE(stream) << error;
  Set(QStringLiteral("Volume"), 0.4);
  // The exact 0.4 is expected, though in the server's steps it would be 26214/65536, about
  // 0.39999.
  EXPECT_DOUBLE_EQ(Get(QStringLiteral("Volume")).toDouble(), 0.4);
  EXPECT_TRUE(test::WaitUntil([&] {
    return pulse.Pactl({"list", "sink-inputs"}).contains(" 40% ");
  }));

  // A sound applet's change is read and announced.
  const QString index = pulse.Pactl({"list", "short", "sink-inputs"}).section('\t', 0, 0);
  // The text up to the first tab is the index of the first stream listed. On a private server no
  // other program's stream gets in the way.
  pulse.Pactl({"set-sink-input-volume", index, "70%"});
  // (The server keeps volumes in steps of 1/65536.)
  const auto near = [](const QVariant& volume) { return std::abs(volume.toDouble() - 0.7) < 1e-3; };
  // 70% is 45875/65536, about 0.699997, hence a comparison with a tolerance. Any recorded change
  // may match, as the earlier 0.4 may have been announced too.
  EXPECT_TRUE(test::WaitUntil([&] {
    return std::any_of(recorder.changes.begin(), recorder.changes.end(),
                       [&](const QVariantMap& change) {
                         return change.contains(QStringLiteral("Volume")) &&
                                near(change.value(QStringLiteral("Volume")));
                       });
  }));
  EXPECT_TRUE(near(Get(QStringLiteral("Volume"))));
}

}  // namespace

#include "mpris_test.moc"
