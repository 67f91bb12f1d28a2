// Disc changes and drive switching: the messages of a later start, the door commands, the
// re-read command, the periodic CD check and the drive box.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <limits>

#include "playerfixture.h"

using namespace sorvo;
using namespace sorvo::platform;
using namespace sorvo::drives;

namespace {

// Packs a drive letter and a track number into one decimal value: u'D' is 68, so track 3 gives
// 6803. The last two digits hold the track, so the highest one that fits is 99; 100 would carry
// into the letter.
constexpr LPARAM SetTrackParam(char16_t letter, int track) {
  return 100 * static_cast<LPARAM>(letter) + track;
}

// Adds to the player fixture what disc changes need: posted window messages, stored track orders,
// discs with a chosen identity and a record of the waits. Tests add their drives before
// StartPlayer, because the start already probes them. Most tests call the timer handlers directly,
// so that they do not depend on real time.
class DiscChangesTest : public test::PlayerFixture {
 protected:
  // Starts on the first drive, with the wait after closing the door recorded instead of slept.
  player::TMainF& StartPlayer() {
    // Sleep is replaced after Start, so sleeps holds waits made by later commands and nothing from
    // the start itself.
    Start();
    player->Sleep = [this](int milliseconds) { sleeps.push_back(milliseconds); };
    return *player;
  }

  // Posts a message to the player's window as another program would, and lets it arrive.
  void Post(UINT msg, WPARAM wParam, LPARAM lParam) {
    // PostMessage only queues the message; ProcessEvents then lets the window handle it, so
    // callers can check the result right after Post. A failed assertion here leaves this helper,
    // not the calling test.
    ASSERT_TRUE(PostMessage(player->MessageWindow()->Handle(), msg, wParam, lParam));
    ProcessEvents();
  }

  void StoreOrder(const char* identity, const char* playlist) {
    // Writes a catalogue file named after the disc's identity, which is how the player finds the
    // order for a disc. The playlist gives disc track numbers by position, and -1 stands for a
    // removed track: "3 1 -1" plays track 3, then track 1. Write it before the player reads the
    // disc.
    ASSERT_TRUE(test::WriteFileBytes(
        catalogue.file(QString::fromLatin1(identity)),
        std::string("[Disc]\r\nIdent=") + identity + "\r\nPlaylist=" + playlist + "\r\n"));
  }

  // The identity ties a disc to its stored order and lets the CD check tell two discs apart.
  static VirtualDisc DiscWithIdentity(std::vector<std::uint32_t> lengths, const char* identity) {
    VirtualDisc disc = VirtualDisc::Audio(lengths);
    disc.identity = identity;
    return disc;
  }

  // Takes the one-based track number on the disc, not a position in the playing order. It reads
  // the disc now loaded, so it must not be called while CD is null, and after a drive switch it
  // answers for the new drive.
  std::uint32_t TrackStart(int track) const {
    return player->CD->Tracks.Items(track - 1).StartPos();
  }

  // The requested waits in milliseconds, in call order; empty means that no command waited.
  std::vector<int> sleeps;
};

TEST_F(DiscChangesTest, SetTrackForTheCurrentDriveNeitherStopsNorRereads) {
  auto d = AddDrive('D', {180000, 200000, 240000});
  StartPlayer();
  d->ClearLog();
  // Posted without the helper, because the next check must run before the event loop delivers the
  // message.
  ASSERT_TRUE(PostMessage(player->MessageWindow()->Handle(), player::UM_SetTrack, 0,
                          SetTrackParam(u'D', 3)));
  EXPECT_EQ(1, player->CurrentIndex) << "the message is queued, not handled while posted";
  ProcessEvents();

  EXPECT_EQ(3, player->CurrentIndex);
  EXPECT_EQ(QStringLiteral("3/3"), player->StatusText(player::kTrackPanel));
  // The drive stands at the start of track 3 without playing, so the move was a seek.
  EXPECT_EQ(TrackStart(3), d->CurrentPositionMs());
  EXPECT_FALSE(d->Playing()) << "wParam 0 goes there without playing";
  EXPECT_EQ(0, d->CountOf(MCI_OPEN));
  EXPECT_EQ(0, d->CountOf(MCI_CLOSE));
  EXPECT_EQ(0, d->CountOf(MCI_STATUS, MCI_STATUS_NUMBER_OF_TRACKS)) << "no re-read";
  EXPECT_EQ(QStringLiteral("D:\\"), player->DefaultDrive);
}

TEST_F(DiscChangesTest, SetTrackForAnotherDriveStopsRereadsGoesAndPlays) {
  auto d = AddDrive('D', {180000, 200000});
  auto e = AddDrive('E', {100000, 110000, 120000, 130000});
  StartPlayer();
  player->PlayExecute();
  ASSERT_TRUE(d->Playing());
  e->ClearLog();  // the start probed every drive

  // wParam 1 asks for playing after the move; the tests with wParam 0 expect the drive to stand
  // still at the track.
  Post(player::UM_SetTrack, 1, SetTrackParam(u'E', 3));

  EXPECT_FALSE(d->Playing()) << "the old drive is stopped";
  EXPECT_EQ(QStringLiteral("E:\\"), player->DefaultDrive);
  EXPECT_EQ(QStringLiteral("E:\\"), player->cbxDrives->currentText());
  ASSERT_NE(nullptr, player->CD);
  EXPECT_EQ(4, player->CD->TrackCount);
  // Setting a combo box index from code does not emit activated in Qt. If the player took the new
  // entry for a user's choice, it would read the disc a second time and the count would be 2.
  EXPECT_EQ(1, e->CountOf(MCI_OPEN)) << "selecting the drive box entry is no user's choice";
  EXPECT_EQ(3, player->CurrentIndex);
  EXPECT_TRUE(e->Playing());
  // A range instead of an exact position, as the drive is already playing and may have moved on
  // within track 3.
  EXPECT_GE(e->CurrentPositionMs(), TrackStart(3));
  EXPECT_LT(e->CurrentPositionMs(), TrackStart(4));
  EXPECT_TRUE(player->Timer1->isActive());
  EXPECT_EQ(QStringLiteral("воспр."), State());
  EXPECT_TRUE(messages.empty());
}

TEST_F(DiscChangesTest, SetTrackSearchesTheStoredOrder) {
  AddDrive('D', DiscWithIdentity({100000, 100000, 100000}, "0A0B0C0D"));
  StoreOrder("0A0B0C0D", "3 1 2");
  StartPlayer();
  ASSERT_TRUE(player->CD->CustomOrder);
  // The message names a track of the disc, not a position. In the order "3 1 2" track 1 is at
  // position 2, so CurrentIndex becomes 2 while the panel shows track 1.
  Post(player::UM_SetTrack, 0, SetTrackParam(u'D', 1));
  EXPECT_EQ(2, player->CurrentIndex);
  EXPECT_EQ(QStringLiteral("1/3"), player->StatusText(player::kTrackPanel));
}

TEST_F(DiscChangesTest, SetTrackForARemovedTrackOnlySwitchesTheDrive) {
  auto d = AddDrive('D', {180000});
  auto e = AddDrive('E', DiscWithIdentity({100000, 100000, 100000}, "0A0B0C0D"));
  // Track 2 is missing from this order, so a message for it has no position to go to. The switch
  // to the drive still happens, and the player stays at position 1, which is track 3.
  StoreOrder("0A0B0C0D", "3 1 -1");
  StartPlayer();
  player->PlayExecute();

  Post(player::UM_SetTrack, 1, SetTrackParam(u'E', 2));

  EXPECT_FALSE(d->Playing());
  EXPECT_EQ(QStringLiteral("E:\\"), player->DefaultDrive);
  ASSERT_NE(nullptr, player->CD);
  EXPECT_EQ(1, player->CurrentIndex);
  EXPECT_FALSE(e->Playing()) << "a removed track is not played, also with wParam 1";
  EXPECT_EQ(0, e->CountOf(MCI_PLAY));
  EXPECT_EQ(TrackStart(3), e->CurrentPositionMs()) << "the disc stands at its first position";
}

TEST_F(DiscChangesTest, SetTrackUnderShuffleGoesToTheTracksShuffledPosition) {
  auto d = AddDrive('D', {100000, 100000, 100000, 100000});
  StartPlayer();
  player->ShuffleOn = true;
  // A fixed order instead of a random one makes the expected position known: track 4 is third in
  // {3, 1, 4, 2}.
  player->ShuffleOrder = {3, 1, 4, 2};
  d->ClearLog();
  Post(player::UM_SetTrack, 1, SetTrackParam(u'D', 4));
  EXPECT_EQ(3, player->CurrentIndex);
  EXPECT_EQ(QStringLiteral("4/4"), player->StatusText(player::kTrackPanel));
  EXPECT_TRUE(d->Playing());
  EXPECT_EQ(0, d->CountOf(MCI_OPEN));
}

TEST_F(DiscChangesTest, SetTrackUnderShuffleOnAnotherDriveUsesItsNewShuffledOrder) {
  AddDrive('D', {100000});
  AddDrive('E', {100000, 100000, 100000, 100000, 100000});
  StartPlayer();
  // Drive D has a single track, so an order kept from it would have one entry. The five entries
  // expected after the switch show that a new order was made for the disc in E.
  player->ShuffleExecute();
  ASSERT_TRUE(player->ShuffleOn);
  Post(player::UM_SetTrack, 0, SetTrackParam(u'E', 4));
  ASSERT_EQ(5u, player->ShuffleOrder.size()) << "the shuffled order belongs to the new disc";
  // Guards the lookup below, which subtracts 1 to get a vector index. The order is random, so the
  // test looks up which track is at the current position instead of expecting a fixed position.
  ASSERT_GE(player->CurrentIndex, 1);
  EXPECT_EQ(4, player->ShuffleOrder[player->CurrentIndex - 1]);
  EXPECT_EQ(QStringLiteral("4/5"), player->StatusText(player::kTrackPanel));
}

TEST_F(DiscChangesTest, LowerCaseLetterIsAnotherDrive) {
  auto d = AddDrive('D', {180000, 200000, 240000});
  AddDrive('E', {100000});
  StartPlayer();
  player->PlayExecute();
  d->ClearLog();

  // Drive letters are compared with their case: u'd' gives 10002 where u'D' would give 6802. The
  // player therefore treats this as a switch, although both letters reach the same device and the
  // drive box still shows D:\.
  Post(player::UM_SetTrack, 0, SetTrackParam(u'd', 2));

  EXPECT_EQ(QStringLiteral("d:\\"), player->DefaultDrive);
  EXPECT_EQ(QStringLiteral("D:\\"), player->cbxDrives->currentText());
  EXPECT_EQ(1, d->CountOf(MCI_CLOSE)) << "stopped and read again";
  EXPECT_EQ(1, d->CountOf(MCI_OPEN));
  EXPECT_EQ(2, player->CurrentIndex);
  EXPECT_FALSE(d->Playing());
  EXPECT_EQ(TrackStart(2), d->CurrentPositionMs());

  // Now d:\ is current: the same letter again is the current drive.
  d->ClearLog();
  Post(player::UM_SetTrack, 0, SetTrackParam(u'd', 3));
  EXPECT_EQ(0, d->CountOf(MCI_OPEN));
  EXPECT_EQ(3, player->CurrentIndex);
}

TEST_F(DiscChangesTest, PlayDriveForTheCurrentDrivePlaysWithoutRereading) {
  auto d = AddDrive('D', {180000, 200000, 240000});
  StartPlayer();
  player->GoToPosition(2);
  d->ClearLog();
  // The same packing with no track digits: 100 * 'D' is 6800. The player keeps its position, here
  // 2, and starts playing there.
  Post(player::UM_PlayDrive, 0, 100 * 'D');
  EXPECT_TRUE(d->Playing());
  EXPECT_EQ(2, player->CurrentIndex);
  EXPECT_EQ(0, d->CountOf(MCI_OPEN));
  EXPECT_EQ(QStringLiteral("воспр."), State());
}

TEST_F(DiscChangesTest, PlayDriveForAnotherDriveSwitchesAndPlays) {
  auto d = AddDrive('D', {180000});
  auto e = AddDrive('E', {100000, 100000});
  StartPlayer();
  Post(player::UM_PlayDrive, 0, 100 * 'E');
  EXPECT_EQ(QStringLiteral("E:\\"), player->DefaultDrive);
  EXPECT_EQ(QStringLiteral("E:\\"), player->cbxDrives->currentText());
  EXPECT_TRUE(e->Playing());
  EXPECT_FALSE(d->Playing());
}

TEST_F(DiscChangesTest, TrackNumbersWithoutAPositionLeaveOnlyTheSwitch) {
  auto d = AddDrive('D', {180000, 200000, 240000});
  StartPlayer();
  // Starting from position 2 makes a wrong fallback visible, since a jump to the first or last
  // track would change CurrentIndex.
  player->GoToPosition(2);
  // These pack to 6800, 6804 and 6899: all name drive D, but a disc of three tracks has no
  // position for 0, 4 or 99. No seek or play may reach the drive, even with wParam 1.
  for (const int track : {0, 4, 99}) {
    SCOPED_TRACE(track);
    d->ClearLog();
    Post(player::UM_SetTrack, 1, SetTrackParam(u'D', track));
    EXPECT_EQ(2, player->CurrentIndex);
    EXPECT_EQ(0, d->CountOf(MCI_SEEK));
    EXPECT_EQ(0, d->CountOf(MCI_PLAY));
  }
}

TEST_F(DiscChangesTest, MessagesForADriveWithoutAudioDiscOnlySwitch) {
  AddDrive('D', {180000, 200000});
  // E is an empty drive and F holds a disc whose single track is not audio. The player shows both
  // as having no audio disc, without a message box.
  auto e = AddDrive('E', std::nullopt);
  auto f = AddDrive('F', VirtualDisc{{{300000, false}}, std::nullopt, std::nullopt, {}});
  StartPlayer();
  for (const char16_t letter : {u'E', u'F'}) {
    Post(player::UM_SetTrack, 1, SetTrackParam(letter, 1));
    // The drive is already the current one by now, so this message covers playing the current
    // drive while it has no audio disc.
    Post(player::UM_PlayDrive, 0, 100 * static_cast<LPARAM>(letter));
    EXPECT_EQ(QString(QChar(letter)) + QStringLiteral(":\\"), player->DefaultDrive);
    EXPECT_TRUE(player->NoDisc);
    EXPECT_EQ(QStringLiteral("<отсутствует аудио компакт-диск>"), player->TitleST->toolTip());
  }
  EXPECT_EQ(0, e->CountOf(MCI_PLAY));
  EXPECT_EQ(0, f->CountOf(MCI_PLAY));
  EXPECT_TRUE(messages.empty());
}

TEST_F(DiscChangesTest, ALetterThatIsNoCdDriveFailsToOpen) {
  AddDrive('D', {180000});
  StartPlayer();
  // No drive Q was added, so the drive box has no entry to select and its index becomes -1. Unlike
  // an empty drive, a device that cannot be opened is reported in a message box.
  Post(player::UM_SetTrack, 1, SetTrackParam(u'Q', 1));
  EXPECT_EQ(QStringLiteral("Q:\\"), player->DefaultDrive);
  EXPECT_EQ(-1, player->cbxDrives->currentIndex());
  EXPECT_TRUE(player->NoDisc);
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(QStringLiteral("Не удалось открыть устройство"), messages[0].text);
}

TEST_F(DiscChangesTest, MessagesThatNameNoDriveLetterAreIgnored) {
  auto d = AddDrive('D', {180000, 200000});
  StartPlayer();
  player->Timer4->stop();  // only the messages may reach the drive
  // Values around the edges of the valid letters: '@' and '[' lie just outside A to Z, '`' and '{'
  // just outside a to z. 0x10000 would become 0 if the letter were cut to 16 bits, and the extreme
  // and negative values test the range check before the letter is taken apart.
  const LPARAM hostile[] = {0,
                            5,
                            -6805,
                            -100 * 'D',
                            100 * '@' + 1,
                            100 * '[' + 1,
                            100 * '`',
                            100 * '{' + 2,
                            100 * '0' + 1,
                            100 * 0x0416 + 1,  // a Cyrillic letter
                            100 * 0xD800,      // half of a surrogate pair
                            100 * 0x10000 + 1,
                            std::numeric_limits<LPARAM>::max(),
                            std::numeric_limits<LPARAM>::min(),
                            100 * static_cast<LPARAM>(std::numeric_limits<std::int32_t>::max())};
  // Cleared once before the loop, so the empty log checked at the end covers all the values
  // together.
  d->ClearLog();
  for (const LPARAM lParam : hostile) {
    SCOPED_TRACE(lParam);
    Post(player::UM_SetTrack, 1, lParam);
    Post(player::UM_PlayDrive, 0, lParam);
    EXPECT_EQ(QStringLiteral("D:\\"), player->DefaultDrive);
    EXPECT_EQ(1, player->CurrentIndex);
  }
  EXPECT_TRUE(d->Log().empty()) << "not a single request reached the drive";
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(player->NoDisc);
}

TEST_F(DiscChangesTest, MediumTakenOutWhilePlayingWithTheCheckOn) {
  auto d = AddDrive('D', {180000, 200000});
  StartPlayer();
  ASSERT_TRUE(player->Timer4->isActive());
  EXPECT_EQ(1000, player->Timer4->interval());
  player->PlayExecute();
  d->RemoveDisc();

  // Calls the check's handler directly instead of waiting for its interval of one second. Finding
  // the medium gone must also stop the poll, or it would go on asking about a disc that is no
  // longer loaded.
  player->Timer4Timer();

  EXPECT_TRUE(player->NoDisc);
  EXPECT_EQ(nullptr, player->CD);
  EXPECT_FALSE(player->Timer1->isActive());
  EXPECT_EQ(QStringLiteral("00000000"), player->LoadedIdent);
  EXPECT_EQ(QStringLiteral("готов"), State());
  EXPECT_EQ(QStringLiteral("<отсутствует аудио компакт-диск>"), player->TitleST->toolTip());

  // Nothing more happens while the drive stays empty.
  d->ClearLog();
  // The empty drive is already known, so another check must not open the device again.
  player->Timer4Timer();
  EXPECT_EQ(0, d->CountOf(MCI_OPEN));
  EXPECT_TRUE(player->NoDisc);
}

// Playing or paused, the window wakes once a second for its tick and the check together: the
// check's own timer fires only while neither the poll nor the blink ticks.
TEST_F(DiscChangesTest, TheCheckRidesOnThePollsAndTheBlinksTicks) {
  auto d = AddDrive('D', {180000, 200000});
  StartPlayer();
  QSignalSpy ownTicks(player->Timer4, &QTimer::timeout);
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "playing");
    // The second round starts from what the first one left, with the disc taken out. Playback is
    // stopped and a disc inserted and loaded again, so that the pause is tested from a fresh
    // start.
    if (d->Playing() || d->Paused()) {
      player->StopExecute();
    }
    if (player->NoDisc) {
      d->InsertDisc(VirtualDisc::Audio({180000, 200000}));
      player->Timer4Timer();
      ASSERT_FALSE(player->NoDisc);
    }
    player->PlayExecute();
    if (paused) player->PauseExecute();
    // Playing runs the poll on Timer1 and pausing runs the blink on Timer2, so one of them ticks
    // in each round and can carry the check.
    ASSERT_EQ(!paused, player->Timer1->isActive());
    ASSERT_EQ(paused, player->Timer2->isActive());
    // Until the first tick, the check keeps the phase it had.
    QSignalSpy ticks(paused ? player->Timer2 : player->Timer1, &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(2000));
    // Ticks of the check's own timer before this point are allowed and are dropped. The wait of
    // 1300 ms that follows is longer than the check's interval of 1000 ms, so a timer still
    // running by itself would show up in the count.
    ownTicks.clear();
    QTest::qWait(1300);
    d->RemoveDisc();
    // Seen at the next tick; a loaded machine may hold the tick back a while.
    EXPECT_TRUE(QTest::qWaitFor([this] { return player->NoDisc; }, 5000))
        << "the disc taken out was seen";
    EXPECT_EQ(0, ownTicks.count());
  }
  // Stopped, nothing else ticks: the check wakes by itself.
  ownTicks.clear();
  EXPECT_TRUE(ownTicks.wait(2000));
}

TEST_F(DiscChangesTest, TheCheckLoadsANewDiscAndAutoPlaysIt) {
  auto d = AddDrive('D', DiscWithIdentity({180000}, "11111111"));
  StartPlayer();
  player->AutoPlay = true;

  d->ClearLog();
  player->Timer4Timer();
  EXPECT_EQ(0, d->CountOf(MCI_OPEN)) << "the same disc is not read again";

  // A disc exchanged between two ticks is seen by its identity.
  d->InsertDisc(DiscWithIdentity({100000, 100000, 100000}, "22222222"));
  player->Timer4Timer();
  ASSERT_FALSE(player->NoDisc);
  EXPECT_EQ(3, player->CD->TrackCount);
  EXPECT_EQ(QStringLiteral("22222222"), player->LoadedIdent);
  EXPECT_TRUE(d->Playing());

  // The same disc taken out and put back is loaded again.
  d->RemoveDisc();
  // This check has to see the empty drive. Without it the identity would still match the loaded
  // one, and the returned disc would count as unchanged and not be read.
  player->Timer4Timer();
  ASSERT_TRUE(player->NoDisc);
  d->InsertDisc(DiscWithIdentity({100000, 100000, 100000}, "22222222"));
  player->Timer4Timer();
  EXPECT_FALSE(player->NoDisc);
}

TEST_F(DiscChangesTest, AutoPlayStartsAtTheFirstPositionOfTheActiveOrder) {
  // A stored order "3 1 2": the run starts with track 3, whatever track the device stood at.
  StoreOrder("22222222", "3 1 2");
  auto d = AddDrive('D', DiscWithIdentity({180000}, "11111111"));
  StartPlayer();
  player->AutoPlay = true;
  d->InsertDisc(DiscWithIdentity({100000, 100000, 100000}, "22222222"));
  player->Timer4Timer();
  ASSERT_FALSE(player->NoDisc);
  // Position and track differ here: CurrentIndex is the one-based position 1, while
  // CurrentTrackIndex is the zero-based track 2, which is track 3 of the disc.
  EXPECT_EQ(1, player->CurrentIndex);
  EXPECT_EQ(3, player->CurrentTrackIndex() + 1);
  EXPECT_TRUE(d->Playing());
  // The first track starts at 2000 ms, after the usual two seconds at the start of a CD, and two
  // tracks of 100000 ms come before track 3: 2000 + 200000 = 202000.
  EXPECT_EQ(202000u, d->CurrentPositionMs()) << "playing from the start of track 3";
  EXPECT_EQ(QStringLiteral("воспр."), player->StatusText(player::kStatePanel));

  // Shuffled: the first shuffled track sounds from its start, none is skipped.
  player->ShuffleExecute();
  d->RemoveDisc();
  player->Timer4Timer();
  d->InsertDisc(DiscWithIdentity({100000, 100000, 100000}, "22222222"));
  player->Timer4Timer();
  ASSERT_FALSE(player->NoDisc);
  EXPECT_EQ(1, player->CurrentIndex);
  // The shuffled order is random, so the expected start is looked up from its first entry. The
  // entries are one-based track numbers, hence the subtraction.
  EXPECT_EQ(player->CD->Tracks.Items(player->ShuffleOrder[0] - 1).StartPos(),
            d->CurrentPositionMs());
  EXPECT_TRUE(d->Playing());
}

TEST_F(DiscChangesTest, TheCheckDoesNothingWhileItsRequestsFail) {
  auto d = AddDrive('D', DiscWithIdentity({180000}, "11111111"));
  StartPlayer();
  d->InsertDisc(DiscWithIdentity({100000, 100000}, "22222222"));
  // With MCI_INFO failing, the check cannot learn the new disc's identity. It must keep the loaded
  // disc rather than treat an unknown identity as a change.
  d->FailWhen([](const test::VirtualRequest& r) { return r.command == MCI_INFO; });
  player->Timer4Timer();
  EXPECT_EQ(QStringLiteral("11111111"), player->LoadedIdent) << "an unreadable identity";

  // The first fault is lifted so that the medium request alone fails now. The disc is really gone,
  // but a failed answer must not be taken for an empty drive.
  d->ClearFaults();
  d->FailStatusItem(MCI_STATUS_MEDIA_PRESENT);
  d->RemoveDisc();
  player->Timer4Timer();
  EXPECT_FALSE(player->NoDisc) << "a failed medium request";
}

TEST_F(DiscChangesTest, TheCheckBeforeAnyDeviceDoesNothing) {
  AddDrive('D', {180000});
  // Started with a track file on the command line, the player has opened no device yet, which a
  // DeviceID of -1 shows. The check must neither open one nor report an error.
  Start({QStringLiteral("/OPEN"), QStringLiteral("D:\\Track01.cda")});
  ASSERT_EQ(-1, player->DeviceID);
  player->Timer4Timer();
  EXPECT_EQ(-1, player->DeviceID);
  EXPECT_TRUE(messages.empty());
}

TEST_F(DiscChangesTest, ADataDiscWithTheCheckOnIsOpenedAtEveryTick) {
  auto d = AddDrive('D', VirtualDisc{{{300000, false}}, std::nullopt, std::nullopt, {}});
  StartPlayer();
  ASSERT_TRUE(player->NoDisc);
  d->ClearLog();
  // The medium is present but no audio disc is loaded, so each check tries to open it again. Equal
  // counts of opens and closes show that no device is left open behind.
  player->Timer4Timer();
  player->Timer4Timer();
  EXPECT_EQ(2, d->CountOf(MCI_OPEN));
  EXPECT_EQ(2, d->CountOf(MCI_CLOSE)) << "each reopen closes the device before it";
  EXPECT_TRUE(player->NoDisc);
  EXPECT_TRUE(messages.empty());
}

TEST_F(DiscChangesTest, EjectTwiceAfterStartOpensThenClosesAndLoads) {
  auto d = AddDrive('D', {180000, 200000});
  StartPlayer();
  player->SetCdCheck(false, 1000);  // the check is off: closing waits and reads the disc itself
  player->Timer2->start();          // the time blinks as after a pause
  player->Label1->SetBlank(true);
  ASSERT_TRUE(player->TrayClosed);

  player->Eject->trigger();
  EXPECT_TRUE(d->DoorOpen());
  EXPECT_FALSE(player->TrayClosed);
  EXPECT_TRUE(player->NoDisc);
  EXPECT_FALSE(player->Timer2->isActive());
  EXPECT_TRUE(player->Label1->isVisibleTo(player.get()));
  EXPECT_FALSE(player->Label1->IsBlank());
  EXPECT_TRUE(sleeps.empty());

  // No count can be -1, so the comparison below also fails if Sleep was not called at all.
  int opensWhenSleeping = -1;
  // Replaces the recorder set by StartPlayer, so it must fill sleeps itself. It also notes how
  // many opens had been made when the wait began, which proves the order: close the door, wait,
  // then read the disc.
  player->Sleep = [&](int milliseconds) {
    sleeps.push_back(milliseconds);
    opensWhenSleeping = d->CountOf(MCI_OPEN);
  };
  const int opensBefore = d->CountOf(MCI_OPEN);
  player->Eject->trigger();
  EXPECT_FALSE(d->DoorOpen());
  EXPECT_TRUE(player->TrayClosed);
  EXPECT_EQ(std::vector<int>{2500}, sleeps);
  EXPECT_EQ(opensBefore, opensWhenSleeping) << "the wait comes before the disc is read";
  EXPECT_FALSE(player->NoDisc);
  EXPECT_EQ(2, player->CD->TrackCount);
}

TEST_F(DiscChangesTest, ClosingTheDoorWithTheCheckOnLeavesTheLoadToTheCheck) {
  auto d = AddDrive('D', {180000, 200000});
  StartPlayer();
  player->N6Click();
  ASSERT_TRUE(player->NoDisc);
  // With the check running, closing the door neither waits nor reads the disc. The player stays
  // without a disc until the next check finds it, in contrast to the test above, where the check
  // is off.
  player->N21Click();
  EXPECT_FALSE(d->DoorOpen());
  EXPECT_TRUE(player->TrayClosed);
  EXPECT_TRUE(sleeps.empty());
  EXPECT_TRUE(player->NoDisc);
  player->Timer4Timer();
  EXPECT_FALSE(player->NoDisc);
}

TEST_F(DiscChangesTest, EjectAfterStartWithAnEmptyDriveFirstClosesTheDoor) {
  auto d = AddDrive('D', std::nullopt);
  StartPlayer();
  // A start with no disc in the drive leaves TrayClosed false, so the first Eject closes the door
  // and the second one opens it.
  ASSERT_FALSE(player->TrayClosed);
  player->Timer2->start();
  player->Label1->SetBlank(true);
  player->EjectExecute();
  EXPECT_FALSE(player->Timer2->isActive()) << "Eject ends the blinking of the time";
  EXPECT_TRUE(player->Label1->isVisibleTo(player.get()));
  EXPECT_FALSE(player->Label1->IsBlank());
  EXPECT_TRUE(player->TrayClosed);
  EXPECT_FALSE(d->DoorOpen());
  player->EjectExecute();
  EXPECT_FALSE(player->TrayClosed);
  EXPECT_TRUE(d->DoorOpen());
}

TEST_F(DiscChangesTest, IntervalZeroNeverChecksSoOnlyCommandsSeeChanges) {
  auto d = AddDrive('D', {180000, 200000});
  StartPlayer();
  player->SetCdCheck(true, 0);  // "CD Check interval" 0: switched on, never firing
  d->RemoveDisc();
  ProcessEvents();
  // Even a direct call of the handler does nothing with interval 0, so the disc taken out goes
  // unnoticed until a command reads the drive.
  player->Timer4Timer();
  EXPECT_FALSE(player->NoDisc) << "the check never runs";

  player->RefreshCD->trigger();  // F5
  EXPECT_TRUE(player->NoDisc);

  d->InsertDisc(VirtualDisc::Audio({100000}));
  player->EjectExecute();  // opens
  ASSERT_TRUE(player->NoDisc);
  // The check is switched on but cannot fire, so nothing else would load the disc. Closing the
  // door therefore waits 2500 ms and reads the disc itself, as it does with the check off.
  player->EjectExecute();  // closes, waits, reads
  EXPECT_EQ(std::vector<int>{2500}, sleeps);
  ASSERT_FALSE(player->NoDisc);
  EXPECT_EQ(1, player->CD->TrackCount);
}

TEST_F(DiscChangesTest, TheCheckRunsOnItsTimer) {
  auto d = AddDrive('D', {180000});
  StartPlayer();
  // Here the real timer has to fire, so its interval is made short. The macro below runs the event
  // loop until the disc is seen as gone, or fails after five seconds.
  player->Timer4->setInterval(1);
  d->RemoveDisc();
  QTRY_VERIFY_WITH_TIMEOUT(player->NoDisc, 5000);
}

TEST_F(DiscChangesTest, RefreshReadsTheExchangedDisc) {
  auto d = AddDrive('D', {180000});
  StartPlayer();
  // Stops the periodic check, so that the new disc can be loaded by the command alone.
  player->Timer4->stop();
  d->InsertDisc(VirtualDisc::Audio({100000, 100000, 100000, 100000}));
  player->N5Click();
  ASSERT_FALSE(player->NoDisc);
  EXPECT_EQ(4, player->CD->TrackCount);
}

TEST_F(DiscChangesTest, TheUsersDriveChoiceStopsAndReads) {
  auto d = AddDrive('D', {180000});
  auto e = AddDrive('E', {100000, 100000});
  StartPlayer();
  player->PlayExecute();
  e->ClearLog();  // the start probed every drive
  player->cbxDrives->setCurrentIndex(1);
  // Changing the index from code does not emit activated, so the test emits it to act as the
  // user's choice.
  emit player->cbxDrives->activated(1);
  EXPECT_FALSE(d->Playing());
  EXPECT_EQ(QStringLiteral("E:\\"), player->DefaultDrive);
  ASSERT_FALSE(player->NoDisc);
  EXPECT_EQ(2, player->CD->TrackCount);
  EXPECT_EQ(1, e->CountOf(MCI_OPEN));
  EXPECT_FALSE(e->Playing());
}

// A person exchanges the disc of a drive that follows a disc file while the player runs.
TEST_F(DiscChangesTest, ADiscFileExchangesTheDiscForTheCheck) {
  const QString path = catalogue.file(QStringLiteral("disc.txt"));
  const auto write = [&](const char* text) { ASSERT_TRUE(test::WriteFileBytes(path, text)); };
  write("180000,200000\n");
  // The file is written first, and the drive is added before the start, so the player finds a disc
  // at once. AddFromDriveList returns the number of drives added, here 1.
  ASSERT_EQ(1, DriveTable::Instance().AddFromDriveList("D:=simfile:" + path.toStdString()));
  StartPlayer();
  ASSERT_FALSE(player->NoDisc);
  EXPECT_EQ(2, player->CD->TrackCount);

  // Rewriting the file is the whole exchange: the next check finds a different disc without a call
  // to InsertDisc. The entry with the prefix d also counts as a track, hence 3.
  write("100000,100000,d100000");
  player->Timer4Timer();
  ASSERT_FALSE(player->NoDisc);
  EXPECT_EQ(3, player->CD->TrackCount);

  write("");
  player->Timer4Timer();
  EXPECT_TRUE(player->NoDisc) << "an empty file is an empty drive";

  write("100000");
  player->Timer4Timer();
  ASSERT_FALSE(player->NoDisc);
  EXPECT_EQ(1, player->CD->TrackCount);

  // Unreadable text differs from an empty file: the drive keeps the disc of one track that it had
  // before.
  write("no disc at all");
  player->Timer4Timer();
  ASSERT_FALSE(player->NoDisc) << "a text that is no disc leaves the disc in the drive";
  EXPECT_EQ(1, player->CD->TrackCount);

  QFile::remove(path);
  player->Timer4Timer();
  EXPECT_TRUE(player->NoDisc) << "a missing file is an empty drive";
}

}  // namespace
