#pragma once
// Ends the program in order when the session or a user asks it to stop with SIGTERM, SIGINT or
// SIGHUP: the handler runs on the window thread, like closing the main window would. A window
// thread that does not take the request up within kQuitTakeUpSeconds (it hangs in a call that
// never returns) cannot end in order; the program then ends at once by the signal it was sent,
// without writing its settings, rather than stay a process that only kill -9 can stop.
#include <functional>

namespace sorvo::platform {

inline constexpr unsigned kQuitTakeUpSeconds = 5;

// Installs the handler once; later calls replace the function it runs.
void OnQuitSignal(std::function<void()> handler);

}  // namespace sorvo::platform
