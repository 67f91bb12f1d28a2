#pragma once
// Keeps the player's sound output open between plays, so that Play starts sound at once instead
// of connecting to the sound system again (on a desktop that parses ALSA's configuration and
// opens a stream on the sound server, tens of milliseconds). An output is opened in the
// background as soon as a drive holds a disc. The drives that play through the default outputs
// share one (ForPlayer()): the player plays one stream at a time, and the desktop sees one.
//
// Never waits for the sound system on the caller's thread beyond a moment: opens run on a thread
// of their own, and a play whose output is still being opened waits for it on its own thread
// (Await). Thread-safe.
#include <chrono>
#include <memory>
#include <stop_token>
#include <string>

#include "audio/audiosink.h"

namespace sorvo::drives {

class ReadyOutput {
 public:
  // How long Take waits for an open under way before leaving it to the play.
  static constexpr std::chrono::milliseconds kTakeWaits{100};
  // How long a play waits for its output to open before it fails.
  static constexpr std::chrono::milliseconds kAwaitWaits{3000};

  explicit ReadyOutput(audio::AudioSinkFactory factory);
  // Closes the open output. An open still under way is waited for up to kAwaitWaits, then left
  // to end on its own thread, which closes what it opened.
  ~ReadyOutput();
  ReadyOutput(const ReadyOutput&) = delete;
  ReadyOutput& operator=(const ReadyOutput&) = delete;

  // The one output of the drives that play through audio::DefaultSinks(); never destroyed.
  static std::shared_ptr<ReadyOutput> ForPlayer();

  // `drive` holds a disc: starts opening an output unless one is open or being opened, or the
  // last attempt failed.
  void Prepare(const void* drive);
  // `drive` holds no disc any more. Once no drive holds one, the open output is closed, leaving
  // the sound device to others, and the next Prepare() tries again after a failure.
  void Release(const void* drive);
  // The open output for a play. When none is open, one is opened; if it is not there after
  // kTakeWaits, `pending` says so and the play gets it through Await(). Null without `pending`,
  // with a reason, when no output can be opened.
  std::unique_ptr<audio::AudioSink> Take(std::string& error, bool& pending);
  // On a play's own thread: the output being opened, once it is there; null when the open
  // failed, did not end within kAwaitWaits (with a reason) or `stop` was requested (without).
  std::unique_ptr<audio::AudioSink> Await(const std::stop_token& stop, std::string& error);
  // An output back from a play: kept for the next one when it can start again, else closed.
  void GiveBack(std::unique_ptr<audio::AudioSink> sink);

 private:
  struct State;
  // Starts an open on its own thread; with the state's lock held.
  void StartOpening();

  const audio::AudioSinkFactory factory_;
  const std::shared_ptr<State> state_;
};

}  // namespace sorvo::drives
