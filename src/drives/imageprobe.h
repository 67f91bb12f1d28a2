#pragma once
// libcdio's image readers can crash or hang on a damaged file. So an image is first opened by the
// image probe, a small program of its own (no Qt, only libcdio) started afresh for each image with
// the image's path as its one argument: a crash or a hang there costs only that process, which
// runs under a memory limit and is killed after a while. The probe is started directly, never
// through a shell, with a minimal environment.
#include <string>

namespace sorvo::drives {

// How the probe program ends: 0 when the image opened, kProbeRefused after writing on its standard
// output why the image cannot serve as a disc.
inline constexpr int kProbeRefused = 3;

enum class ProbeVerdict {
  Opened,     // the probe opened the image
  Refused,    // it did not, or it crashed or hung: the reason is in `error`
  NotProbed,  // the probe program could not be started (noted on standard error)
};

ProbeVerdict ProbeImage(const std::string& path, std::string& error);

// The probe program: beside the file that holds this code (the window program's module, which
// lies in <libdir>/sorvocdplayer once installed, or a test program), unless a test names another.
std::string ImageProbeProgram();
// An empty program name restores the one beside the code.
void SetImageProbeProgramForTests(std::string program);

}  // namespace sorvo::drives
