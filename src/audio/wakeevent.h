#pragma once
// The event that Interrupt() raises for an output thread asleep in poll(): an eventfd, owned and
// closed with the object.
#include <poll.h>

namespace sorvo::audio {

class WakeEvent {
 public:
  // Check Valid(): the system may have no event left to give.
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  bool Valid() const { return fd_ >= 0; }
  // What poll() waits on for this event.
  pollfd PollEntry() const { return pollfd{fd_, POLLIN, 0}; }
  void Raise() const;
  // Lowers a raised event.
  void Clear() const;
  // Sleeps until the event is raised or timeoutMs passes.
  void Wait(int timeoutMs) const;

 private:
  int fd_;
};

}  // namespace sorvo::audio
