#pragma once
// Keeps a drive's sound output open between plays, so that Play starts sound at once instead
// of connecting to the sound system again (on a desktop that parses ALSA's configuration and
// opens a stream on the sound server, tens of milliseconds). The first output is opened in the
// background as soon as a disc is in the drive. Not thread-safe: the drive calls it under its
// own lock.
#include <future>
#include <memory>
#include <string>

#include "audio/audiosink.h"

namespace sorvo::drives {

class ReadyOutput {
 public:
  explicit ReadyOutput(audio::AudioSinkFactory factory);
  // Waits for an open in progress.
  ~ReadyOutput();
  ReadyOutput(const ReadyOutput&) = delete;
  ReadyOutput& operator=(const ReadyOutput&) = delete;

  // Starts opening an output on another thread unless one is open or being opened.
  void Prepare();
  // The open output, waiting for one being opened; else a new one. Null with a reason when no
  // output can be opened.
  std::unique_ptr<audio::AudioSink> Take(std::string& error);
  // An output back from a play: kept for the next one when it can start again, else closed.
  void GiveBack(std::unique_ptr<audio::AudioSink> sink);
  // Closes the open output, leaving the sound device to others (no disc to play), and lets the
  // next Prepare() try again after a failure.
  void Release();

 private:
  struct Opened {
    std::unique_ptr<audio::AudioSink> sink;
    std::string error;
  };

  const audio::AudioSinkFactory factory_;
  std::unique_ptr<audio::AudioSink> ready_;
  std::future<Opened> opening_;
  bool failed_ = false;  // the last play found no output: open none in the background
};

}  // namespace sorvo::drives
