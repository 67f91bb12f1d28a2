#include "drives/cdiolog.h"

#include <cdio/logging.h>

#include <mutex>

namespace sorvo::drives {
namespace {

thread_local std::string lastMessage;

void KeepMessage(cdio_log_level_t level, const char message[]) {
  // Debug and info chatter is of no use to the user; warnings often carry the reason an image
  // could not be read, and the first of several is usually the telling one.
  if (level < CDIO_LOG_WARN || message == nullptr) return;
  if (lastMessage.empty()) lastMessage = message;
}

}  // namespace

void InstallCdioLogHandler() {
  static std::once_flag once;
  std::call_once(once, [] { cdio_log_set_handler(KeepMessage); });
}

std::string LastCdioMessage() {
  return lastMessage;
}

void ClearCdioMessage() {
  lastMessage.clear();
}

}  // namespace sorvo::drives
