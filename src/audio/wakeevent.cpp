/*
 * Carries the event in a non-blocking eventfd: raising adds to its counter, which ends a poll(),
 * and only clearing resets it, so waiting leaves it raised.
 */
#include "audio/wakeevent.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace sorvo::audio {

WakeEvent::WakeEvent() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeEvent::~WakeEvent() {
  if (fd_ >= 0) close(fd_);
}

void WakeEvent::Raise() const {
  const eventfd_t one = 1;
  [[maybe_unused]] const auto ignored = write(fd_, &one, sizeof one);
}

// One read takes several raises together.
void WakeEvent::Clear() const {
  eventfd_t pending = 0;
  [[maybe_unused]] const auto ignored = read(fd_, &pending, sizeof pending);
}

void WakeEvent::Wait(int timeoutMs) const {
  pollfd entry = PollEntry();
  poll(&entry, 1, timeoutMs);
}

}  // namespace sorvo::audio
