#include "platform/fontwarmup.h"

#include <fontconfig/fontconfig.h>

#include <locale.h>
#include <clocale>

namespace sorvo::platform {
namespace {

// Fontconfig reads the numbers in its files ("1.2") with the process's locale, and the
// application object sets that locale from the environment while this thread reads them: in
// between, a Russian locale's decimal comma makes a number invalid and its rule is lost for
// the run. The thread reads with a locale of its own, the "C" one the files are written in,
// which no change of the process's locale reaches.
void ReadConfigurationInTheCLocale() {
  const locale_t c = ::newlocale(LC_ALL_MASK, "C", nullptr);
  const locale_t previous = c != nullptr ? ::uselocale(c) : nullptr;
  FcInit();
  if (c != nullptr) {
    ::uselocale(previous);
    ::freelocale(c);
  }
}

}  // namespace

// FcInit sets the process's current configuration once; a concurrent or later call by the
// toolkit finds it there.
FontConfigWarmUp::FontConfigWarmUp() : thread_(ReadConfigurationInTheCLocale) {}

FontConfigWarmUp::~FontConfigWarmUp() {
  Wait();
}

void FontConfigWarmUp::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace sorvo::platform
