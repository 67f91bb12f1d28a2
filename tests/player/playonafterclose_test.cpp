// Closing the window while a disc plays, with "stop at exit" off: the run plays on without a
// window until it ends, and the program then ends through its event loop as at any exit. A later
// start brings the window back; a stop, a pause or a quit ends the program at once.
#include <QApplication>
#include <QTimer>
#include <functional>

#include "transportfixture.h"

namespace sorvo::test {
namespace {

class PlayOnAfterCloseTest : public TransportFixture {
 protected:
  // A disc of one 5-second track that plays, with the play list window open and the now-playing
  // line written to a file of the test.
  void StartPlaying(bool stopOnExit) {
    StartOn({5000});
    player->StopOnExit = stopOnExit;
    player->UseNp = true;
    player->NpFileName = catalogue.file(QStringLiteral("np.txt"));
    player->SetNowPlayingEncoding(player::NpEncoding::Utf8);
    player->show();
    // The stored settings of an earlier exit may have opened it already.
    if (!player->PlayListExists()) player->ShowPlayList->trigger();
    ASSERT_TRUE(player->PlayListExists());
    player->PlayExecute();
    ASSERT_TRUE(drive->Playing());
  }

  // Runs the program's event loop, with `steps` run at the given milliseconds after its start;
  // true when the loop ended by itself rather than at the limit.
  bool RunLoop(const std::vector<std::pair<int, std::function<void()>>>& steps) {
    bool timedOut = false;
    for (const auto& step : steps) QTimer::singleShot(step.first, player.get(), step.second);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&timedOut] {
      timedOut = true;
      QCoreApplication::quit();
    });
    limit.start(8000);
    QApplication::exec();
    return !timedOut;
  }

  QString NowPlaying() const { return QString::fromUtf8(FileBytes(player->NpFileName)); }
};

TEST_F(PlayOnAfterCloseTest, ClosingWhilePlayingPlaysOnOnlyWithStopAtExitOff) {
  struct Case {
    const char* name;
    bool stopOnExit;
    std::function<void(player::TMainF&)> close;
  };
  const std::vector<Case> cases{
      {"close box, stop at exit", true, [](player::TMainF& f) { f.close(); }},
      {"close box, play on", false, [](player::TMainF& f) { f.close(); }},
      {"Выход, play on", false, [](player::TMainF& f) { f.N8->trigger(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartPlaying(c.stopOnExit);
    bool playedOnHidden = false;
    bool playListHidden = false;
    const bool ended = RunLoop({
        {0, [&] { c.close(*player); }},
        {300,
         [&] {
           playedOnHidden = !player->isVisible() && player->PlaysWithoutWindow() &&
                            drive->Playing() && player->Timer1->isActive();
           playListHidden = player->PlayListExists() && !player->PlayListF->isVisible();
           // The rest of the track plays out; the next tick finds the run's end.
           clock->Advance(6000);
         }},
    });
    EXPECT_TRUE(ended) << "the program ended by itself";
    EXPECT_EQ(!c.stopOnExit, playedOnHidden);
    EXPECT_EQ(!c.stopOnExit, playListHidden);
    EXPECT_FALSE(drive->Playing());
    EXPECT_FALSE(player->isVisible());
    EXPECT_FALSE(player->PlaysWithoutWindow());
    // The exit as at any other, once the run has ended: the exit line written, the play list
    // open for the next start.
    if (!c.stopOnExit) {
      EXPECT_EQ(QStringLiteral(" np: тишина"), NowPlaying());
    }
    EXPECT_TRUE(player->PlayListOpenForNextStart());
    player.reset();
  }
}

TEST_F(PlayOnAfterCloseTest, WhatEndsAWindowlessRun) {
  struct Case {
    const char* name;
    std::function<void(player::TMainF&)> act;
    bool ends;
  };
  const std::vector<Case> cases{
      {"stop", [](player::TMainF& f) { f.Stop->trigger(); }, true},
      {"pause", [](player::TMainF& f) { f.Pause->trigger(); }, true},
      // A stop request of the session or the media controls' Quit.
      {"quit", [](player::TMainF& f) { f.Quit(); }, true},
      {"next", [](player::TMainF& f) { f.Next->trigger(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOn({5000, 5000});
    player->StopOnExit = false;
    player->show();
    player->PlayExecute();
    bool stillPlaying = false;
    const bool ended = RunLoop({
        {0, [&] { player->close(); }},
        {100, [&] { c.act(*player); }},
        {400,
         [&] {
           stillPlaying = player->PlaysWithoutWindow() && drive->Playing();
           player->Quit();
         }},
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(!c.ends, stillPlaying);
    player.reset();
  }
}

TEST_F(PlayOnAfterCloseTest, ALaterStartBringsTheWindowBackAndTheRunsEndNoLongerEndsTheProgram) {
  StartPlaying(false);
  bool back = false;
  bool stayed = false;
  RunLoop({
      {0, [&] { player->close(); }},
      {100,
       [&] {
         // What the hand-over of a later start runs.
         player->MessageWindow()->OnBringToFront({});
         back = player->isVisible() && player->PlayListF->isVisible() &&
                !player->PlaysWithoutWindow() && drive->Playing();
         clock->Advance(6000);
       }},
      {1600,
       [&] {
         stayed = player->isVisible() && !player->Timer1->isActive();
         player->close();
       }},
  });
  EXPECT_TRUE(back);
  EXPECT_TRUE(stayed) << "the run ended and the window stayed";
}

}  // namespace
}  // namespace sorvo::test
