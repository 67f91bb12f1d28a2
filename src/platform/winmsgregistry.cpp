/*
 * Keeps two process-wide tables, each behind its own mutex: message names with their numbers, and
 * live windows by id. Registering hands out numbers in order of first use, and lookups work in
 * both directions but never register. Windows are held as plain pointers, so a window has to be
 * removed before it dies.
 */
#include "platform/winmsgregistry.h"

#include "handover/frame.h"

#include <map>
#include <mutex>
#include <vector>

namespace sorvo::platform {

namespace {

constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr UINT kLastRegisteredMessage = 0xFFFF;

struct MessageTable {
  std::mutex mutex;
  std::map<std::string, UINT> numbers;
  // Grows in step with numbers, so its size also gives the next free number.
  std::vector<std::string> names;  // names[msg - kFirstRegisteredMessage]
};

MessageTable& Messages() {
  static MessageTable table;
  return table;
}

struct WindowTable {
  std::mutex mutex;
  std::map<std::uint64_t, MessageWindow*> windows;
  std::uint64_t lastId = 0;
};

WindowTable& Windows() {
  static WindowTable table;
  return table;
}

}  // namespace

UINT RegisterWindowMessage(const std::string& name) {
  // Only names that can also cross to another process are taken.
  if (!handover::IsTransportableName(name)) return 0;
  MessageTable& table = Messages();
  const std::lock_guard lock(table.mutex);
  if (const auto found = table.numbers.find(name); found != table.numbers.end()) {
    return found->second;
  }
  const auto next = static_cast<UINT>(kFirstRegisteredMessage + table.names.size());
  // The range holds 16384 names; after that new names get 0, while known ones still return their
  // number above.
  if (next > kLastRegisteredMessage) return 0;
  table.numbers.emplace(name, next);
  table.names.push_back(name);
  return next;
}

namespace winmsg {

std::optional<UINT> FindRegisteredMessage(const std::string& name) {
  MessageTable& table = Messages();
  const std::lock_guard lock(table.mutex);
  if (const auto found = table.numbers.find(name); found != table.numbers.end()) {
    return found->second;
  }
  return std::nullopt;
}

std::optional<std::string> RegisteredMessageName(UINT msg) {
  MessageTable& table = Messages();
  const std::lock_guard lock(table.mutex);
  if (msg < kFirstRegisteredMessage || msg - kFirstRegisteredMessage >= table.names.size()) {
    return std::nullopt;
  }
  return table.names[msg - kFirstRegisteredMessage];
}

std::uint64_t AddWindow(MessageWindow* window) {
  WindowTable& table = Windows();
  const std::lock_guard lock(table.mutex);
  // Ids start at 1 and are not reused after removal, which leaves 0 free to mean no window.
  const std::uint64_t id = ++table.lastId;
  table.windows.emplace(id, window);
  return id;
}

void RemoveWindow(std::uint64_t localId) {
  WindowTable& table = Windows();
  const std::lock_guard lock(table.mutex);
  table.windows.erase(localId);
}

bool WithWindow(std::uint64_t localId, const std::function<void(MessageWindow&)>& action) {
  WindowTable& table = Windows();
  const std::lock_guard lock(table.mutex);
  const auto found = table.windows.find(localId);
  if (found == table.windows.end()) return false;
  // Runs under the lock, so RemoveWindow on another thread waits for it. The mutex is not
  // recursive: action must not create or destroy a MessageWindow or call these window functions.
  action(*found->second);
  return true;
}

std::uint64_t FindLocalWindow(const std::string& className, const std::string& caption) {
  WindowTable& table = Windows();
  const std::lock_guard lock(table.mutex);
  // Goes by ascending id, so of two matching windows the one added first wins.
  for (const auto& [id, window] : table.windows) {
    if (window->ClassName() == className && window->Caption() == caption) return id;
  }
  return 0;
}

}  // namespace winmsg

}  // namespace sorvo::platform
