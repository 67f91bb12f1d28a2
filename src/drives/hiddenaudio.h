#pragma once
// Audio hidden before the first track of a disc in a drive: a drive's table of contents tells no
// pregap, only that the first track starts past the usual 2 s, so a bounded sample of the sectors
// before it is read, once, after the disc is shown, to learn whether they hold sound.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "drives/cdiosource.h"

namespace sorvo::drives {

// Where audio hidden before the first track would begin: its pregap's start when the layout knows
// it, else the end of the lead-in; -1 when the first track starts there (or is no audio).
std::int32_t HiddenAudioCandidate(const DiscLayout& layout);

enum class HiddenAudio { Silent, Sound, Unreadable };

// Reads up to 16 spots of 4 sectors, spread evenly over [from, to), and stops at the first one
// that holds sound; a spot the reader cannot read exactly ends the search as unreadable, with
// the reason in `error`. A stop request ends it as silent.
HiddenAudio SampleHiddenAudio(AudioSectorReader& reader, std::int32_t from, std::int32_t to,
                              const std::stop_token& stop, std::string& error);

// The one note, in the player's words, that the drive does not read the audio before the first
// track and a play goes on from the first track.
void ReportHiddenAudioUnreadable(const std::string& error);

// Looks for the hidden audio of one medium on a thread of its own; `found` is called there with
// the sector it begins at when it holds sound. Ends (and waits for the spot being read) when
// destroyed.
class HiddenAudioFinder {
 public:
  using ReaderFactory = std::function<std::unique_ptr<AudioSectorReader>(std::string& error)>;
  HiddenAudioFinder(const DiscLayout& layout, ReaderFactory newReader,
                    std::function<void(std::int32_t lba)> found);
  // Waits until the search has ended by itself.
  void Finish() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::jthread thread_;
};

}  // namespace sorvo::drives
