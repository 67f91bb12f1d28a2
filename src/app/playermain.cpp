// The window program: one running instance, its main window, its message loop. The program's
// entry loads it for a first start, and for a later start whose command line it leaves to it.
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <unistd.h>

#include <iostream>
#include <stdexcept>
#include <string>

#include "app/launch.h"
#include "diag/diagnostics.h"
#include "drives/drivetable.h"
#include "handover/client.h"
#include "handover/commandline.h"
#include "handover/socketfolder.h"
#include "mpris/mprisservice.h"
#include "platform/application.h"
#include "platform/fontwarmup.h"
#include "platform/programfiles.h"
#include "platform/quitsignals.h"
#include "platform/toolkittexts.h"
#include "player/desktopstart.h"
#include "player/mainf.h"
#include "player/skippeddrives.h"
#include "player/streamname.h"
#include "ui/deferredicons.h"
#include "ui/pictures.h"

namespace {

// The command line after the program's name, as the running instance gets it.
QStringList CommandLine(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// A claim on the main window's name that the entry took stays held until the window listens.
// False when there is none to keep.
bool AdoptNameClaim(int descriptor) {
  if (descriptor < 0) return false;
  const std::string path =
      sorvo::handover::SocketPath(std::string(sorvo::handover::kPlayerWindowClass),
                                  std::string(sorvo::handover::kPlayerWindowCaption), true);
  if (path.empty()) {
    ::close(descriptor);
    return false;
  }
  sorvo::handover::AdoptWindowNameClaim(path, descriptor);
  return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int SorvoPlayerMain(int argc, char** argv,
                                                                      const SorvoLaunch* launch) {
  using namespace sorvo;
  // Without a shared-memory image the toolkit sends each repaint to the X server with the
  // request itself, instead of asking the server, before every repaint, whether it is done with
  // the shared image: a round trip a second while the time runs. A repaint here is small.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  if (launch != nullptr && launch->startError != nullptr) {
    // The entry reported it already; only the box is left to show.
    const platform::Application application(argc, argv);
    platform::HandleException(std::runtime_error(launch->startError));
    return 1;
  }
  // The entry that holds the claim already found no running window, and none can start
  // listening while the claim is held.
  const bool claimed = launch != nullptr && AdoptNameClaim(launch->nameClaim);
  // The two messages are known before anything else runs.
  player::RegisterPlayerMessages();
  // What the desktop passes for an audio CD (a cdda:// address, a device path) names a drive.
  const QStringList arguments = player::DesktopStartArguments(CommandLine(argc, argv));

  // A later start hands its command line over before it builds anything that needs a display,
  // so that scripts, remote sessions and device rules can use it too.
  bool first = true;
  try {
    if (!claimed) first = player::IsFirstInstance(arguments);
  } catch (const std::exception& error) {
    diag::Report(diag::Severity::Error, diag::Layer::App, error.what());
    if (HasDisplay()) {
      const platform::Application application(argc, argv);
      platform::HandleException(error);
    }
    return 1;
  }
  if (!first) return 0;
  // A disc image to open is a drive of its own before the window lists the drives.
  QStringList startArguments = arguments;
  QString imageError;
  if (const std::optional<std::string> image = player::ImageOfArguments(arguments)) {
    startArguments = player::ImageStartArguments(*image, imageError);
  }

  platform::FontConfigWarmUp fontConfig;
  platform::Application application(argc, argv);
  fontConfig.Wait();
  platform::UseRussianToolkitTexts();
  // An installed player offers its demo disc on a machine without a CD drive, as ./run.sh does,
  // when the disc is installed (a package of its own).
  const QString demoDisc = platform::ProgramFile(QStringLiteral("demodisc.cue"));
  if (platform::IsInstalledProgram() && QFile::exists(demoDisc)) {
    drives::DriveTable::Instance().SetDiscWithoutDrives(QFile::encodeName(demoDisc).toStdString());
  }
  platform::SetApplicationTitle(player::kApplicationTitle);
  platform::SetProgramName(player::kApplicationTitle);
  // A box shown while the main window is being built comes before the windows' icon below.
  platform::SetProgramIcon(ui::ProgramPicture());
  ui::UseDeferredStandardIcons();

  // A stop request from the session ends the program at once, also one that plays on without its
  // window: the now-playing file is finished and the settings written. An open message box (also
  // one shown while the window is still being built) is closed first, and nothing waits for a
  // user any more; the window closes once the command that showed the box has ended.
  QPointer<player::TMainF> window;
  bool quitRequested = false;
  platform::OnQuitSignal([&window, &quitRequested] {
    quitRequested = true;
    platform::SuppressMessageBoxes(true);
    platform::CloseMessageBoxes();
    if (window) QMetaObject::invokeMethod(window, &player::TMainF::Quit, Qt::QueuedConnection);
  });
  player::TMainF mainF(startArguments);
  window = &mainF;
  player::NameStreamAfterTrack(*mainF.Status);
  if (quitRequested) {
    mainF.Quit();
    return 0;
  }
  player::TellSkippedDrivesOnceShown(mainF);
  mainF.show();
  if (!imageError.isEmpty()) {
    QTimer::singleShot(0, &mainF, [imageError] { platform::ShowErrorMessage(imageError); });
  }
  // Every window's icon, the program's own picture (also when it runs from a build folder, where
  // no icon theme knows it). Drawn once the main window is up, since nothing in it waits for it.
  QTimer::singleShot(0, [] { QApplication::setWindowIcon(ui::ProgramPicture()); });
  const mpris::MprisService mediaControls(mainF);
  return application.exec();
}
