#include "platform/quitsignals.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace sorvo::platform {
namespace {

int signalPipe[2] = {-1, -1};
// The quit signal that waits for the window thread, 0 when none does.
volatile sig_atomic_t waitingSignal = 0;

std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}

// Only async-signal-safe work here: one byte into the pipe; the window thread does the rest. The
// first signal that waits arms the alarm; later ones do not put the deadline off.
void OnSignal(int signal) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
  if (waitingSignal == 0) {
    waitingSignal = signal;
    ::alarm(kQuitTakeUpSeconds);
  }
}

// The window thread did not take the quit up in time: end by the signal that was sent, with its
// default action, so that whoever sent it sees the program ended by it.
void OnTakeUpMissed(int) {
  static constexpr char kNote[] =
      "sorvocdplayer: the window did not answer the quit request; ending without saving the "
      "settings\n";
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, kNote, sizeof kNote - 1);
  const int signal = waitingSignal != 0 ? waitingSignal : SIGTERM;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

}  // namespace

void OnQuitSignal(std::function<void()> handler) {
  Handler() = std::move(handler);
  if (signalPipe[0] != -1) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  // Owned by the application, so that it goes with it at the end rather than being left over.
  auto* notifier =
      new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
    ::alarm(0);
    waitingSignal = 0;
    if (Handler()) Handler()();
  });
  struct sigaction missed {};
  missed.sa_handler = OnTakeUpMissed;
  sigemptyset(&missed.sa_mask);
  ::sigaction(SIGALRM, &missed, nullptr);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace sorvo::platform
