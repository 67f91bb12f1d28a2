// The go-to-position command: the dialog's range and length label, the jump within the current
// track, the position bar's limit, and a cancel.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "modaldialog.h"
#include "transportfixture.h"
#include "ui/seek.h"
#include "ui/seekspinedit.h"

using namespace sorvo;
using namespace sorvo::drives;

namespace {

using ui::TSeekF;

// Drives the go-to-position command against a simulated drive. Each test queues an answer for the
// modal dialog before it issues the command; the answer fills the fields and then confirms or
// cancels. The jump is judged from three sides: the position bar, the number of seek commands in
// the drive's log, and the drive's absolute position. That log is cleared right before the part
// under test, so earlier track changes don't count.
class SeekCommandTest : public test::TransportFixture {
 protected:
  // Tracks of 4:05, 0:40 and 1:00.
  void SetUp() override {
    TransportFixture::SetUp();
    StartOn({245000, 40000, 60000});
  }

  test::ModalAnswers modal;
};

TEST_F(SeekCommandTest, TheDialogShowsTheTrackLengthAndLimitsTheMinutesToIt) {
  struct Case {
    std::uint8_t position;
    const char* label;
    int minutesMax;
  };
  // Minutes and seconds are a plain division without padding: 245 s gives 4 and 5, so the label
  // reads 4:5, and 60 s gives 1:0. The minutes field's upper limit is the same quotient.
  for (const Case& c : {Case{1, "Композиция 4:5 мин:сек", 4}, Case{2, "Композиция 0:40 мин:сек", 0},
                        Case{3, "Композиция 1:0 мин:сек", 1}}) {
    SCOPED_TRACE(c.label);
    player->GoToPosition(c.position);
    modal.Answer<TSeekF>([&](TSeekF& dialog) {
      EXPECT_EQ(QStringLiteral("Переход к позиции"), dialog.windowTitle());
      EXPECT_EQ(QString::fromUtf8(c.label), dialog.LenST->text());
      EXPECT_EQ(0, dialog.MinSE->MinValue());
      EXPECT_EQ(c.minutesMax, dialog.MinSE->MaxValue());
      EXPECT_EQ(60, dialog.SecSE->MaxValue());
      EXPECT_EQ(QStringLiteral("0"), dialog.MinSE->lineEdit()->text());
      EXPECT_EQ(QStringLiteral("0"), dialog.SecSE->lineEdit()->text());
      dialog.reject();
    });
    player->SetPosition->trigger();
  }
}

TEST_F(SeekCommandTest, ConfirmedMinutesAndSecondsJumpWithinTheCurrentTrack) {
  struct Case {
    std::uint8_t position;
    const char* minutes;
    const char* seconds;
    int jumpSeconds;  // within the track, as the position bar limits it
  };
  // In the second row 4 * 60 + 60 = 300 s is cut to the track's 245 s. In the fourth 3 * 60 + 10 =
  // 190 s is cut to 40; had the minutes been held at 0, the result would be 10.
  const Case cases[] = {
      {1, "2", "30", 150},  // 4:05 track
      {1, "4", "60", 245},  // asks for 300 s: the end of the track
      {1, "9", "x", 240},   // minutes brought into range (4), no number of seconds reads as 0
      {2, "3", "10", 40},   // a 0:40 track: the minutes have no limit, the position bar has
      {3, "", "45", 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.minutes) + ":" + c.seconds);
    player->GoToPosition(c.position);
    const QString state = State();
    drive->ClearLog();
    modal.Answer<TSeekF>([&](TSeekF& dialog) {
      dialog.MinSE->lineEdit()->setText(QString::fromUtf8(c.minutes));
      dialog.SecSE->lineEdit()->setText(QString::fromUtf8(c.seconds));
      QTest::keyClick(dialog.SecSE, Qt::Key_Return);  // Enter confirms from the field
    });
    player->SetPosMIClick();
    EXPECT_EQ(c.jumpSeconds, player->Slider->Value());
    EXPECT_EQ(1, drive->CountOf(MCI_SEEK));
    // The drive counts from the start of the disc, the position bar in seconds from the start of
    // the track, hence the sum.
    EXPECT_EQ(TrackStart(c.position) + static_cast<std::uint32_t>(c.jumpSeconds) * 1000,
              drive->CurrentPositionMs());
    EXPECT_EQ(state, State()) << "the state text is put back";
  }
}

TEST_F(SeekCommandTest, AJumpWhilePlayingPlaysOn) {
  player->PlayExecute();
  modal.Answer<TSeekF>([](TSeekF& dialog) {
    // The seconds field keeps its initial 0, so the target is 60 s into the track.
    dialog.MinSE->lineEdit()->setText(QStringLiteral("1"));
    dialog.Button1->click();
  });
  player->SetPosMIClick();
  EXPECT_TRUE(drive->Playing());
  EXPECT_EQ(TrackStart(1) + 60000, drive->CurrentPositionMs());
  EXPECT_EQ(QStringLiteral("воспр."), State());
}

TEST_F(SeekCommandTest, CancelSeeksNothing) {
  clock->Advance(0);
  const int before = player->Slider->Value();
  // Both fields hold a valid time before each way of cancelling, so a dialog wrongly taken as
  // confirmed would seek to 150 s and show up in the log.
  for (const auto& cancel : std::vector<std::function<void(TSeekF&)>>{
           [](TSeekF& dialog) { dialog.Button2->click(); },
           [](TSeekF& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
           [](TSeekF& dialog) { dialog.close(); }}) {
    drive->ClearLog();
    modal.Answer<TSeekF>([&](TSeekF& dialog) {
      dialog.MinSE->lineEdit()->setText(QStringLiteral("2"));
      dialog.SecSE->lineEdit()->setText(QStringLiteral("30"));
      cancel(dialog);
    });
    player->SetPosMIClick();
    EXPECT_EQ(0, drive->CountOf(MCI_SEEK));
    EXPECT_EQ(before, player->Slider->Value());
  }
}

TEST_F(SeekCommandTest, ADiscThatGoesAwayWhileTheDialogIsOpenGetsNoJump) {
  modal.Answer<TSeekF>([this](TSeekF& dialog) {
    drive->RemoveDisc();
    player->Timer4Timer();
    dialog.SecSE->lineEdit()->setText(QStringLiteral("30"));
    // Cleared after the removal has been noticed, so that the count covers just the confirmation
    // that follows.
    drive->ClearLog();
    dialog.Button1->click();
  });
  player->SetPosMIClick();
  EXPECT_FALSE(player->CD);
  EXPECT_EQ(0, drive->CountOf(MCI_SEEK));
}

}  // namespace
