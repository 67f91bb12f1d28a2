#pragma once
// Where the drivers keep private copies of the files they read (a disc image's sheet rewritten
// for libcdio): a folder of this user's own, never the shared temp directory, and one folder per
// copy named after the process that made it, so that the copies of a process that died (a
// crashed image probe, a killed player) are cleared by the next process that makes one.
#include <filesystem>
#include <string>

namespace sorvo::drives {

// A new empty folder for private copies, readable by this user only: in $XDG_RUNTIME_DIR, else
// in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), in "sorvocdplayer". The first
// call of a process for that folder first removes the copies of processes that no longer run. Empty
// with the reason in `error` when no such folder can be made.
std::filesystem::path MakePrivateCopyFolder(std::string& error);

}  // namespace sorvo::drives
