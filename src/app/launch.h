#pragma once
// Between the program's small entry (launcher.cpp) and the window program it loads only when it
// needs it (playermain.cpp), built as a loadable module beside the program.

#include <cstdlib>

// The entry of the window program, found in the module by this name.
#define SORVO_PLAYER_MAIN_SYMBOL "SorvoPlayerMain"

extern "C" {

struct SorvoLaunch {
  // The descriptor of the claim on the main window's name that the entry holds (see
  // handover::ClaimWindowName), or -1: the window program keeps it until its window listens.
  int nameClaim;
  // Not null: the start failed with this text (UTF-8), already reported on standard error;
  // the window program only shows it in a message box and ends with exit code 1.
  const char* startError;
};

using SorvoPlayerMainFunction = int (*)(int argc, char** argv, const SorvoLaunch* launch);
}

// Whether a failed start can show its error in a box: a display, or a Qt platform, is named.
inline bool HasDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}
