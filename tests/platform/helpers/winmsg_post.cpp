// A second process for the window message tests: finds a window by class name and caption and
// posts to it, the way a later start of the player hands over its command line.
//
//   winmsg_post CLASS CAPTION (post NAME WPARAM LPARAM | send NAME WPARAM LPARAM | front)...
//
// Before anything else it registers a few names of its own, so that its message numbers differ
// from the receiver's and only the name can carry a message across. For every posted message it
// prints "NAME=NUMBER" with its own number. Exit code: 0 all posted, 1 bad arguments, 2 no such
// window, 3 a post failed, 4 a sent message was not taken in (send waits for the answer).
#include "platform/winmsg.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace sp = sorvo::platform;

int main(int argc, char** argv) {
  const QCoreApplication app(argc, argv);
  for (const char* padding : {"WinMsgHelper_Padding_1", "WinMsgHelper_Padding_2"}) {
    sp::RegisterWindowMessage(padding);
  }
  if (argc < 4) return 1;
  const sp::WindowHandle window = sp::FindWindow(argv[1], argv[2]);
  if (!window) return 2;
  for (int i = 3; i < argc;) {
    const std::string command = argv[i];
    if (command == "front") {
      if (!sp::SetForegroundWindow(window)) return 3;
      i += 1;
    } else if ((command == "post" || command == "send") && i + 3 < argc) {
      const sp::UINT msg = sp::RegisterWindowMessage(argv[i + 1]);
      const auto wParam = static_cast<sp::WPARAM>(std::strtoull(argv[i + 2], nullptr, 10));
      const auto lParam = static_cast<sp::LPARAM>(std::strtoll(argv[i + 3], nullptr, 10));
      std::printf("%s=%u\n", argv[i + 1], static_cast<unsigned>(msg));
      if (command == "send") {
        if (!sp::SendMessageTimeout(window, msg, wParam, lParam, 3000)) return 4;
      } else if (!sp::PostMessage(window, msg, wParam, lParam)) {
        return 3;
      }
      i += 4;
    } else {
      return 1;
    }
  }
  return 0;
}
