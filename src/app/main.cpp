// The program entry: one running instance, its main window, its message loop.
#include "mpris/mprisservice.h"
#include "platform/application.h"
#include "platform/quitsignals.h"
#include "player/desktopstart.h"
#include "player/mainf.h"

int main(int argc, char** argv) {
  using namespace sorvo;
  // The two messages are known before anything else runs.
  player::RegisterPlayerMessages();
  platform::Application application(argc, argv);
  const QStringList arguments = player::DesktopStartArguments(application.arguments().mid(1));

  bool first = true;
  try {
    first = player::IsFirstInstance(arguments);
  } catch (const std::exception& error) {
    platform::HandleException(error);
    return 1;
  }
  if (!first) return 0;

  platform::SetApplicationTitle(player::kApplicationTitle);
  player::TMainF mainF(arguments);
  mainF.show();
  const mpris::MprisService mediaControls(mainF);
  // A stop request from the session ends the program as closing the window does: the device is
  // stopped, the now-playing file finished and the settings written.
  platform::OnQuitSignal([&mainF] { mainF.close(); });
  return application.exec();
}
