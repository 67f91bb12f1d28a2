#pragma once
// The real program with a disc image as its drive E:, playing through a private sound server and
// keeping its runtime files and settings in folders of its own.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>

#include "support/image_testdisc.h"
#include "support/onscreen.h"
#include "support/privatepulse.h"
#include "support/tempdir.h"

namespace sorvo::test {

struct ImageProgram {
  ImageProgram(const PrivatePulse& pulse, const TestImage& disc)
      : image(WriteTestImage(work.path().toStdString(), disc)) {
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("PULSE_SERVER"), pulse.Server());
    environment.insert(QStringLiteral("SORVOCDPLAYER_OUTPUT"), QStringLiteral("pulse"));
    environment.insert(QStringLiteral("SORVOCDPLAYER_DRIVES"),
                       QStringLiteral("E:=") + QString::fromStdString(image));
  }

  // Starts the program in the image's folder with `environment`.
  void Start(QProcess& program, const QStringList& arguments) const {
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(work.path());
    program.start(ProgramPath(), arguments);
  }

  const TempDir work;
  const TempDir runtime;
  const TempDir config;
  const std::string image;  // the CUE sheet's path
  // What each start is given; a test may change it before a start.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

}  // namespace sorvo::test
