// The position slider of the main window: the drag text, a click that seeks, the popup menu.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "controls/sliderthumb.h"
#include "disc/timetext.h"
#include "transportfixture.h"

using namespace sorvo;
using namespace sorvo::platform;
using namespace sorvo::drives;

namespace {

// Adds nothing to the fixture; it names the suite and serves as the base of HeldThumbTest. The
// slider's value counts whole seconds into the current track, so tests turn a value into a disc
// position as TrackStart + value × 1000.
class PositionSliderTest : public test::TransportFixture {};

// The share is value × 1000 / length in per cent. 1 of 8 s is 12.5 %, shown as 12, and 3 of 8 s is
// 37.5 %, shown as 38. Only the two halves together pin the rule: rounding half up would give 13
// for the first, and cutting off would give 37 for the second.
TEST_F(PositionSliderTest, TheDragTextRoundsTheShareHalfToEven) {
  struct Case {
    std::uint32_t length;
    int value;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{250000, 65, "1:05/4:10 (26%)"},
                                         {8000, 1, "0:01/0:08 (12%)"},
                                         {8000, 3, "0:03/0:08 (38%)"},
                                         {8000, 8, "0:08/0:08 (100%)"},
                                         {8000, 0, "0:00/0:08 (0%)"}}) {
    SCOPED_TRACE(c.text);
    StartOn({c.length});
    player->Slider->SetValue(c.value);
    // Called directly as the handler, so the text is tested without a mouse or a visible window.
    player->SliderTracking();
    EXPECT_EQ(QString::fromUtf8(c.text), State());
    player.reset();
  }
}

TEST_F(PositionSliderTest, ALeftClickSeeksToTheClickedShare) {
  StartOn({250000, 60000});
  player->Slider->resize(200, 24);
  // Puts a known state word in place, which the seek below has to show again.
  player->ShowPlayState(player::PlayState::Stopped);
  player->SliderMouseDown(Qt::LeftButton, 101, 5);
  EXPECT_EQ(126, player->Slider->Value()) << "101 × 250 / 200, rounded down";
  EXPECT_EQ(TrackStart(1) + 126000, drive->CurrentPositionMs());
  EXPECT_EQ(QStringLiteral("стоп"), State()) << "the state word is put back after the seek";
  EXPECT_EQ(QStringLiteral("2:06"), player->Label1->text());

  // The log starts empty here, so a single command caused by the other buttons would show. A click
  // at 20 would stand for 20 × 250 / 200 = 25 s, well away from the 126 that must stay.
  drive->ClearLog();
  for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    player->SliderMouseDown(button, 20, 5);
  }
  EXPECT_TRUE(drive->Log().empty()) << "only the left button seeks";
  EXPECT_EQ(126, player->Slider->Value());
}

TEST_F(PositionSliderTest, ARightReleaseOpensTheSlidersMenu) {
  StartOn({60000});
  // The left release comes first, while the menu is still closed, so a menu opened by the wrong
  // button cannot hide behind the right one.
  player->SliderMouseUp(Qt::LeftButton, 10, 5);
  EXPECT_FALSE(player->SliderPopupMenu->isVisible());
  player->SliderMouseUp(Qt::RightButton, 10, 5);
  EXPECT_TRUE(player->SliderPopupMenu->isVisible());
  EXPECT_EQ(player->Slider->mapToGlobal(QPoint(10, 5)), player->SliderPopupMenu->pos())
      << "the menu opens at the release point";
  player->SliderPopupMenu->hide();
}

TEST_F(PositionSliderTest, FiveSecondsForwardToTheVeryEndOfTheDisc) {
  // The last track ends on a whole second, so the seek lands on the end of the disc itself.
  for (const bool repeat : {false, true}) {
    SCOPED_TRACE(repeat ? "continuous play" : "once");
    StartOn({60000, 20000});
    // The same seek has two outcomes: with continuous play the run goes on from the first track,
    // without it the run ends and stands at the first position.
    player->RepeatOn = repeat;
    player->GoToPosition(2);
    player->PlayExecute();
    // 17 s into a track of 20 s, five seconds forward would reach 22 s, which is past the end.
    Tick(17000);
    player->Fwd5SecExecute();
    EXPECT_TRUE(messages.empty()) << "the end of the disc is no error";
    if (repeat) {
      EXPECT_EQ(1, player->CurrentIndex);
      EXPECT_TRUE(drive->Playing());
      EXPECT_EQ(TrackStart(1), drive->CurrentPositionMs());
      EXPECT_EQ(QStringLiteral("воспр."), State());
    } else {
      EXPECT_EQ(1, player->CurrentIndex);
      EXPECT_FALSE(drive->Playing());
      EXPECT_FALSE(player->Timer1->isActive());
      EXPECT_EQ(QStringLiteral("готов"), State());
    }
    player.reset();
  }
}

TEST_F(PositionSliderTest, APlayThatFailsAfterASeekNeverLeavesPlayingShown) {
  StartOn({60000, 60000});
  player->PlayExecute();
  Tick(10000);
  // Set only once the player is running, so the first play succeeds and the one after the seek is
  // refused.
  drive->FailCommand(MCI_PLAY);
  player->Fwd5SecExecute();
  EXPECT_FALSE(player->Timer1->isActive());
  EXPECT_FALSE(drive->Playing());
  EXPECT_EQ(QStringLiteral("стоп"), State());
  EXPECT_EQ(1u, messages.size()) << "the device's own text";
}

class HeldThumbTest : public PositionSliderTest {
 protected:
  // Plays a track of 100 s for 10 s, then holds the thumb dragged to about its middle.
  void HoldThumbAtTheMiddle() {
    StartOn({100000, 60000});
    player->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(player.get()));
    player->PlayExecute();
    Tick(10000);
    // Mouse positions are relative to the thumb. It is gripped at its centre and moved by half the
    // slider's span, which on a track of 100 s gives a value of about 50.
    thumb = player->Slider->Thumb();
    grab = QPoint(thumb->width() / 2, thumb->height() / 2);
    QTest::mousePress(thumb, Qt::LeftButton, {}, grab);
    QTest::mouseMove(thumb, grab + QPoint(player->Slider->TrackSpan() / 2, 0));
    held = player->Slider->Value();
    // The polls that follow bring the device to 12 s at most. A held value above 20 can therefore
    // not be mistaken for a played time.
    ASSERT_GT(held, 20);
    dragText = State();
  }

  controls::TSliderThumb* thumb = nullptr;
  QPoint grab;
  // The slider's value at the held point, in seconds; the release is expected to seek there.
  int held = 0;
  QString dragText;
};

TEST_F(HeldThumbTest, ThePollLeavesTheThumbWhereTheUserHoldsIt) {
  HoldThumbAtTheMiddle();
  const QString time = player->Label1->text();
  // Two polls take the device from 10 s to 12 s. A poll that wrote to the slider, the time label
  // or the state text would change what was noted before.
  Tick();
  Tick();
  EXPECT_EQ(held, player->Slider->Value());
  EXPECT_EQ(time, player->Label1->text());
  EXPECT_EQ(dragText, State());
  QTest::mouseRelease(thumb, Qt::LeftButton, {}, grab + QPoint(player->Slider->TrackSpan() / 2, 0));
  EXPECT_EQ(TrackStart(1) + static_cast<std::uint32_t>(held) * 1000, drive->CurrentPositionMs())
      << "the release seeks to where the thumb was held";
}

TEST_F(HeldThumbTest, DisablingOrHidingTheSliderEndsTheDragWithoutASeek) {
  for (const bool hide : {false, true}) {
    SCOPED_TRACE(hide ? "hidden" : "disabled");
    HoldThumbAtTheMiddle();
    // From here the log holds only what the end of the drag causes, so the count of seeks below is
    // not mixed with commands from starting to play.
    drive->ClearLog();
    if (hide) {
      player->Slider->hide();
    } else {
      player->Slider->setEnabled(false);
    }
    // Both the slider and its thumb keep a state of the drag, and each has to let go. If one still
    // thought itself held, the move further down would drag again.
    EXPECT_FALSE(player->Slider->Tracking());
    EXPECT_FALSE(player->Slider->ThumbHeld());
    EXPECT_FALSE(thumb->Pressed());
    EXPECT_EQ(QStringLiteral("воспр."), State()) << "the drag text goes";
    EXPECT_EQ(0, drive->CountOf(MCI_SEEK));
    // Back again, hovering over the thumb moves nothing.
    player->Slider->setEnabled(true);
    player->Slider->show();
    const int value = player->Slider->Value();
    QTest::mouseMove(thumb, grab + QPoint(20, 0));
    EXPECT_EQ(value, player->Slider->Value());
    EXPECT_EQ(QStringLiteral("воспр."), State());
    player.reset();
  }
}

TEST_F(PositionSliderTest, DraggingTheThumbShowsTheDragTextAndSeeksAtTheRelease) {
  StartOn({100000, 60000});
  player->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(player.get()));
  player->PlayExecute();
  QWidget* thumb = player->Slider->Thumb();
  const QPoint grab(thumb->width() / 2, thumb->height() / 2);
  QTest::mousePress(thumb, Qt::LeftButton, {}, grab);
  // The press saves the state word before the drag text replaces it; the release takes it back
  // from there.
  EXPECT_EQ(QStringLiteral("воспр."), player->SavedStatusText);
  QTest::mouseMove(thumb, grab + QPoint(player->Slider->TrackSpan() / 2, 0));
  const int value = player->Slider->Value();
  // No tick has passed since play began, so a value above 0 can come only from the drag.
  EXPECT_GT(value, 0);
  // A track of 100 s: the share in per cent is the value in seconds.
  EXPECT_EQ(disc::MsToText(static_cast<std::uint32_t>(value) * 1000) +
                QStringLiteral("/1:40 (%1%)").arg(value),
            State());
  QTest::mouseRelease(thumb, Qt::LeftButton, {}, grab + QPoint(player->Slider->TrackSpan() / 2, 0));
  EXPECT_EQ(QStringLiteral("воспр."), State());
  EXPECT_TRUE(drive->Playing());
  EXPECT_EQ(TrackStart(1) + static_cast<std::uint32_t>(value) * 1000, drive->CurrentPositionMs());
}

}  // namespace
