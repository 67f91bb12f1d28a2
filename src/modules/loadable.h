#pragma once
// Where the running code lies, and loading the entry of a module beside it: the one way the
// program's entry, the image probe's starter, the sound server's output and the disc lookup find
// and load their files. No Qt: the program's entry uses it before any library is loaded.
#include <string>

namespace sorvo::modules {

// The folder of the running program (/proc/self/exe); "." when it cannot be told.
std::string ProgramFolder();

// The folder of the file that holds the code at `address`: the loaded module (the window
// program, a test program) that the function belongs to; the running program's folder when the
// loader names no full path.
std::string FolderOf(const void* address);

// The function named `symbol` in the module at `path`, loaded once and never unloaded (what it
// starts lives as long as the process). Null with the reason in `error`, in one form for every
// module: "<path> does not exist", "<path> cannot be loaded: <the loader's reason>" or "<path>
// has no <symbol>". `shareSymbols` makes the module's symbols serve the modules it loads later.
void* LoadEntry(const std::string& path, const char* symbol, std::string& error,
                bool shareSymbols = false);

}  // namespace sorvo::modules
