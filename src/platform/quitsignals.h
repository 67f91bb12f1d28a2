#pragma once
// Ends the program in order when the session or a user asks it to stop with SIGTERM, SIGINT or
// SIGHUP: the handler runs on the window thread, like closing the main window would.
#include <functional>

namespace sorvo::platform {

// Installs the handler once; later calls replace the function it runs.
void OnQuitSignal(std::function<void()> handler);

}  // namespace sorvo::platform
