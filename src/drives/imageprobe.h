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

// The probe program's own side. The player names itself, as a decimal process id, in this
// variable of the probe's environment, so that a probe whose player ended (killed, or ending
// without waiting) ends too instead of reading on.
inline constexpr char kProbeParentVariable[] = "SORVOCDPLAYER_PROBE_PARENT";
// The exit code of a probe that found its player gone before it began.
inline constexpr int kProbeOrphaned = 4;
// The most CPU time a probe may take, in seconds: its player waits no longer than that anyway.
inline constexpr long kProbeCpuSeconds = 10;

// Makes this process end when the thread that started it ends (a parent-death signal) and
// limits its CPU time to kProbeCpuSeconds. False when `parent` (a decimal process id; null for a
// probe started by hand) names no process that is still this one's parent: it ended before the
// signal was armed, which would then never come.
bool TieProbeToParent(const char* parent);

// The probe program: beside the file that holds this code (the window program's module, which
// lies in <libdir>/sorvocdplayer once installed, or a test program), unless a test names another.
std::string ImageProbeProgram();
// An empty program name restores the one beside the code.
void SetImageProbeProgramForTests(std::string program);

}  // namespace sorvo::drives
