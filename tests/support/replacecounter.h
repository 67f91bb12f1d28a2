#pragma once
#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QString>

namespace sorvo::test {

// How often a file of the folder was replaced: every safe write makes a temporary file of its
// own name first (the kernel merges repeated events of one name, so the renames cannot count).
class ReplaceCounter {
 public:
  explicit ReplaceCounter(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK)) {
    ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE);
  }
  ~ReplaceCounter() { ::close(fd_); }
  ReplaceCounter(const ReplaceCounter&) = delete;
  ReplaceCounter& operator=(const ReplaceCounter&) = delete;
  int Replaces() {
    alignas(inotify_event) char buffer[65536];
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && event->name[0] == '.') ++replaces_;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return replaces_;
  }

 private:
  int fd_;
  int replaces_ = 0;
};

}  // namespace sorvo::test
