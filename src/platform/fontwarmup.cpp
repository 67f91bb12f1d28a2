#include "platform/fontwarmup.h"

#include <fontconfig/fontconfig.h>

namespace sorvo::platform {

// FcInit sets the process's current configuration once; a concurrent or later call by the
// toolkit finds it there.
FontConfigWarmUp::FontConfigWarmUp() : thread_([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() {
  Wait();
}

void FontConfigWarmUp::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace sorvo::platform
