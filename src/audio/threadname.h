#pragma once
// Names the calling thread as tools show it (top -H, gdb, /proc/<pid>/task/*/comm), so that a
// look at a running player tells its threads apart. Names are cut to 15 bytes.
namespace sorvo::audio {

void NameThisThread(const char* name);

}  // namespace sorvo::audio
