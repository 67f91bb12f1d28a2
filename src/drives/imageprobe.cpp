#include "drives/imageprobe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "diag/diagnostics.h"
#include "modules/loadable.h"

extern char** environ;

namespace sorvo::drives {
namespace {

// How long the probe may read an image.
constexpr int kProbeTimeoutMs = 10000;
// The exit code of a program that was started but could not run (its libraries are missing).
constexpr int kCannotRun = 127;
// The most of the probe's reason that is kept.
constexpr std::size_t kMaxReason = 4096;

std::mutex& ProgramMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& ProgramForTests() {
  static std::string program;
  return program;
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// What the probe needs of the player's environment: the folders for its private copies, where
// its libraries are when they are not in the system's places, and the sanitizers' options in a
// checked build. Nothing else reaches it.
std::vector<std::string> ProbeEnvironment() {
  static constexpr std::string_view kKept[] = {
      "HOME=",         "XDG_RUNTIME_DIR=", "XDG_CACHE_HOME=", "LD_LIBRARY_PATH=",
      "ASAN_OPTIONS=", "UBSAN_OPTIONS=",   "LSAN_OPTIONS="};
  std::vector<std::string> kept;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    for (const std::string_view name : kKept) {
      if (text.starts_with(name)) kept.emplace_back(text);
    }
  }
  kept.push_back(std::string(kProbeParentVariable) + "=" + std::to_string(::getpid()));
  return kept;
}

// Attributes that give the probe every signal as a fresh program has them, whatever this
// process blocks or ignores.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    ::posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    ::posix_spawnattr_setsigdefault(&attributes_, &all);
    ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* Get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
};

// Its standard input reads nothing, its standard output is the pipe's writing end; its standard
// error is the player's, where a sanitizer in a checked build reports.
class SpawnFiles {
 public:
  explicit SpawnFiles(int output) {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions_, output, STDOUT_FILENO);
  }
  ~SpawnFiles() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnFiles(const SpawnFiles&) = delete;
  SpawnFiles& operator=(const SpawnFiles&) = delete;
  const posix_spawn_file_actions_t* Get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

// Starts the probe on an image, its standard output into `output`; the process, or -1 with the
// reason in `why`.
pid_t StartProbe(const std::string& program, const std::string& path, int output,
                 std::string& why) {
  std::vector<std::string> environment = ProbeEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string name = program;
  std::string image = path;
  char* const argv[] = {name.data(), image.data(), nullptr};
  const SpawnAttributes attributes;
  const SpawnFiles files(output);
  pid_t child = -1;
  const int error =
      ::posix_spawn(&child, program.c_str(), files.Get(), attributes.Get(), argv, envp.data());
  if (error != 0) {
    why = std::strerror(error);
    return -1;
  }
  return child;
}

// Reads what the probe says until it closes its output or the time is up; false when it is up.
bool ReadReason(int input, std::string& reason) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeTimeoutMs);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd entry{input, POLLIN, 0};
    const int ready = left <= 0 ? 0 : ::poll(&entry, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[512];
    const ssize_t got = ::read(input, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    if (reason.size() < kMaxReason) reason.append(buffer, static_cast<std::size_t>(got));
  }
}

int WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

std::string ImageProbeProgram() {
  {
    const std::lock_guard lock(ProgramMutex());
    if (!ProgramForTests().empty()) return ProgramForTests();
  }
  // Beside the file that holds this code: the window program's module, or a test program.
  return modules::FolderOf(reinterpret_cast<const void*>(&ImageProbeProgram)) +
         "/" SORVO_IMAGE_PROBE;
}

void SetImageProbeProgramForTests(std::string program) {
  const std::lock_guard lock(ProgramMutex());
  ProgramForTests() = std::move(program);
}

ProbeVerdict ProbeImage(const std::string& path, std::string& error) {
  const std::string program = ImageProbeProgram();
  const auto notProbed = [&](const std::string& why) {
    diag::Report(diag::Severity::Warning, diag::Layer::Drives,
                 "the image probe " + program + " cannot be started (" + why +
                     "); the disc image " + path + " is read without it");
    return ProbeVerdict::NotProbed;
  };
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return notProbed(std::strerror(errno));
  Descriptor input(ends[0]);
  Descriptor output(ends[1]);
  std::string why;
  const pid_t child = StartProbe(program, path, output.Get(), why);
  if (child < 0) return notProbed(why);
  output.Close();

  std::string reason;
  const bool finished = ReadReason(input.Get(), reason);
  if (!finished) ::kill(child, SIGKILL);
  input.Close();
  const int status = WaitFor(child);
  if (!finished) {
    error = "образ диска " + path + " повреждён: его чтение не закончилось";
    return ProbeVerdict::Refused;
  }
  if (WIFSIGNALED(status)) {
    error = "образ диска " + path + " повреждён: его чтение прервалось (сигнал " +
            std::to_string(WTERMSIG(status)) + ")";
    return ProbeVerdict::Refused;
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 0) return ProbeVerdict::Opened;
  if (code == kCannotRun) return notProbed("it ended with " + std::to_string(code));
  // This process is alive, so the probe was started through something that stood between.
  if (code == kProbeOrphaned) return notProbed("it did not find this process as its parent");
  if (code == kProbeRefused && !reason.empty()) {
    error = reason;
  } else {
    // Ended otherwise, as a sanitizer ends a program it found at fault.
    error = "образ диска " + path + " повреждён: его чтение прервалось (код выхода " +
            std::to_string(code) + ")";
  }
  return ProbeVerdict::Refused;
}

bool TieProbeToParent(const char* parent) {
  // SIGKILL: a probe stuck in a reader may block every other signal's handling.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return false;
  const rlimit cpu{static_cast<rlim_t>(kProbeCpuSeconds), static_cast<rlim_t>(kProbeCpuSeconds)};
  ::setrlimit(RLIMIT_CPU, &cpu);
  // Started by hand, with no player named: its starter is whoever started it.
  if (parent == nullptr) return true;
  const std::string_view text(parent);
  pid_t expected = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
  // Checked after arming: a parent that ends from here on sends the signal.
  return ec == std::errc{} && end == text.data() + text.size() && expected > 1 &&
         ::getppid() == expected;
}

}  // namespace sorvo::drives
