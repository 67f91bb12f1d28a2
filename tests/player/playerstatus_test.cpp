// The player's announced status: the state words, and the signals its commands and its poll send.
#include <QSignalSpy>

#include "player/playstate.h"
#include "transportfixture.h"

namespace sorvo::test {
namespace {

using player::PlayState;

// Checks the mapping in both directions for the five states listed, so two states sharing a word,
// or a word changed on one side only, fails here.
TEST(PlayStateWords, EachStateHasItsWordAndBack) {
  const std::vector<std::pair<PlayState, const char*>> words{
      {PlayState::Ready, "готов"},
      {PlayState::Playing, "воспр."},
      {PlayState::PlayingThenStop, "воспр.*"},
      {PlayState::Paused, "пауза"},
      {PlayState::Stopped, "стоп"}};
  for (const auto& [state, word] : words) {
    EXPECT_EQ(QString::fromUtf8(word), player::StateWord(state));
    EXPECT_EQ(state, player::StateOfWord(QString::fromUtf8(word)));
  }
  // Text that is no state word has to give an empty result rather than some default state; the
  // empty string counts as such text too.
  EXPECT_FALSE(player::StateOfWord(QStringLiteral("1:05/4:10 (26%)"))) << "the drag text";
  EXPECT_FALSE(player::StateOfWord(QString()));
}

class PlayerStatusTest : public TransportFixture {
 protected:
  // Turns a spy's record into the plain sequence of states. Each entry holds the arguments of one
  // emission, so repeated announcements stay visible as repeated values.
  std::vector<PlayState> States(const QSignalSpy& spy) const {
    std::vector<PlayState> states;
    for (const QList<QVariant>& arguments : spy) states.push_back(arguments[0].value<PlayState>());
    return states;
  }
  std::vector<int> Tracks(const QSignalSpy& spy) const {
    std::vector<int> tracks;
    for (const QList<QVariant>& arguments : spy) tracks.push_back(arguments[0].toInt());
    return tracks;
  }
};

TEST_F(PlayerStatusTest, CommandsAnnounceEachChangeOfStateOnce) {
  StartOn({60000, 70000, 80000});
  // The starting values are checked before the spies attach, since a spy records only what is
  // emitted after its creation.
  const player::PlayerStatus& status = *player->Status;
  ASSERT_EQ(PlayState::Ready, status.State());
  ASSERT_EQ(1, status.CurrentTrack());
  QSignalSpy states(&status, &player::PlayerStatus::StateChanged);
  QSignalSpy tracks(&status, &player::PlayerStatus::CurrentTrackChanged);

  player->PlayExecute();
  player->StopAfterEndExecute();
  // The second call takes the first back: PlayingThenStop returns to Playing.
  player->StopAfterEndExecute();
  player->NextExecute();  // plays on in the next track
  player->PauseExecute();
  player->PauseExecute();
  player->Fwd5SecExecute();  // a seek leaves the state as it was
  player->StopExecute();
  player->SeekToStartExecute();

  // Nine commands give seven announcements, because the step to the next track and the seek both
  // leave the state at Playing.
  EXPECT_EQ((std::vector<PlayState>{PlayState::Playing, PlayState::PlayingThenStop,
                                    PlayState::Playing, PlayState::Paused, PlayState::Playing,
                                    PlayState::Stopped, PlayState::Ready}),
            States(states));
  // The step announces track 2, and by the end of the sequence the player is back on track 1;
  // nothing else may announce a track.
  EXPECT_EQ((std::vector<int>{2, 1}), Tracks(tracks));
  EXPECT_EQ(PlayState::Ready, status.State());
}

// The poll's own changes are announced as the commands' are: the device went on into the next
// track, and the run ended at the end of the disc.
TEST_F(PlayerStatusTest, ThePollAnnouncesTrackChangesAndTheEndOfTheRun) {
  StartOn({5000, 5000});
  QSignalSpy states(player->Status, &player::PlayerStatus::StateChanged);
  QSignalSpy tracks(player->Status, &player::PlayerStatus::CurrentTrackChanged);
  player->PlayExecute();
  TickUntilStopped(20);
  EXPECT_EQ((std::vector<int>{2, 1}), Tracks(tracks));
  // Moving into track 2 sends no second Playing, and a run that reaches the disc's end finishes as
  // Ready, not Stopped.
  EXPECT_EQ((std::vector<PlayState>{PlayState::Playing, PlayState::Ready}), States(states));
}

TEST_F(PlayerStatusTest, TheDiscIsAnnouncedWhenItGoesAndComes) {
  StartOn({60000, 70000});
  // Done before the spies exist, so it is not recorded. Starting from track 2 makes the later
  // return to track 1 a visible change.
  player->GoToPosition(2);
  QSignalSpy discs(player->Status, &player::PlayerStatus::DiscChanged);
  QSignalSpy tracks(player->Status, &player::PlayerStatus::CurrentTrackChanged);

  drive->RemoveDisc();
  // The timer's handler is called directly, so the test need not wait for the timer to notice the
  // drive.
  player->Timer4Timer();
  ASSERT_TRUE(player->NoDisc);
  EXPECT_EQ(1, discs.count());
  // Without a disc the current track is 0, and that is announced like any other track change.
  EXPECT_EQ(0, player->Status->CurrentTrack());

  drive->InsertDisc(drives::VirtualDisc::Audio({60000, 70000}));
  player->Timer4Timer();
  ASSERT_FALSE(player->NoDisc);
  EXPECT_EQ(2, discs.count());
  // The same track lengths come back, yet the player starts at track 1 instead of returning to
  // track 2.
  EXPECT_EQ((std::vector<int>{0, 1}), Tracks(tracks));
}

}  // namespace
}  // namespace sorvo::test
