#pragma once
// The process-wide tables behind window messages: registered names and live message windows.
#include "platform/winmsg.h"

#include <optional>
#include <string>

namespace sorvo::platform::winmsg {

// The number registered for name, without registering it.
std::optional<UINT> FindRegisteredMessage(const std::string& name);
// The name registered under msg.
std::optional<std::string> RegisteredMessageName(UINT msg);

// Live MessageWindows of this process, by their local id.
std::uint64_t AddWindow(MessageWindow* window);
void RemoveWindow(std::uint64_t localId);
// Runs action on the window with that id while it cannot be destroyed; false when it is gone.
bool WithWindow(std::uint64_t localId, const std::function<void(MessageWindow&)>& action);
// The id of a live window of that class and caption, 0 when there is none.
std::uint64_t FindLocalWindow(const std::string& className, const std::string& caption);

}  // namespace sorvo::platform::winmsg
