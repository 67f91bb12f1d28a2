#pragma once
// libcdio reports trouble through a process-wide log handler that prints on standard error by
// default. Ours keeps the last warning or error of the calling thread instead, so that a failed
// open can tell the user why, and prints nothing.
#include <string>

namespace sorvo::drives {

// Installs the handler; safe to call any number of times from any thread.
void InstallCdioLogHandler();

// The last warning or error libcdio reported on this thread since ClearCdioMessage, or empty.
std::string LastCdioMessage();
void ClearCdioMessage();

}  // namespace sorvo::drives
