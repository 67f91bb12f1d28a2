// A second process for the quit signal tests: installs the quit signal handler, prints "ready"
// and then either freezes its window thread (never returns to the event loop) or answers the
// quit and takes a while to end in order.
//
//   quitsignal (frozen | slow-quit)
//
// Exit code: 0 ended in order, 1 bad arguments.
#include "platform/quitsignals.h"

#include <unistd.h>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace sp = sorvo::platform;

int main(int argc, char** argv) {
  const QCoreApplication app(argc, argv);
  if (argc != 2) return 1;
  const bool frozen = std::strcmp(argv[1], "frozen") == 0;
  sp::OnQuitSignal([] {
    // Ending in order may take longer than the time to take the request up.
    ::sleep(sp::kQuitTakeUpSeconds + 1);
    QCoreApplication::quit();
  });
  std::puts("ready");
  std::fflush(stdout);
  if (frozen) {
    for (;;) ::pause();
  }
  return QCoreApplication::exec();
}
