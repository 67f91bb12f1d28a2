// The image probe: opens the one disc image it is given with libcdio and lets it go again, so
// that the player learns in this short-lived process of its own whether the image can serve as a
// disc, and a damaged image that crashes or hangs libcdio's readers costs only this process.
//   sorvocdplayer-probe IMAGE
// Ends with 0 when the image opened; with kProbeRefused after writing on standard output why it
// cannot serve (the player shows that reason), with 2 for a wrong command line, with
// kProbeOrphaned when the player that started it is gone. It ends with its player, and after
// kProbeCpuSeconds of CPU time.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "drives/imageprobe.h"
#include "drives/imagesource.h"

namespace {

// The most memory the readers may take: a damaged image can make them ask for any amount.
constexpr rlim_t kProbeMemoryBytes = rlim_t{2} << 30;
// AddressSanitizer reserves terabytes of address space for its shadow memory, so a probe built
// with it cannot run under the address-space limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // A player that is gone waits for no verdict.
  if (!sorvo::drives::TieProbeToParent(std::getenv(sorvo::drives::kProbeParentVariable))) {
    ::_exit(sorvo::drives::kProbeOrphaned);
  }
  if (!kAddressSanitizer) {
    const rlimit memory{kProbeMemoryBytes, kProbeMemoryBytes};
    ::setrlimit(RLIMIT_AS, &memory);
  }
  std::string reason;
  const bool opened = sorvo::drives::OpenImageWithoutProbe(argv[1], reason) != nullptr;
  for (std::size_t written = 0; written < reason.size() && !opened;) {
    const ssize_t got = ::write(STDOUT_FILENO, reason.data() + written, reason.size() - written);
    if (got <= 0) break;
    written += static_cast<std::size_t>(got);
  }
  // The verdict is the exit code alone: in a checked build the leak check at a normal end would
  // replace it for what libcdio leaves behind after a malformed file.
  ::_exit(opened ? 0 : sorvo::drives::kProbeRefused);
}
