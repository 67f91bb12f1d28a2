// AutoPlay on the desktop: the desktop entry of this executable, the default for audio CDs in
// mimeapps.list and its undo, checked by the desktop's own tools.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "shell/desktop.h"
#include "shell/desktopfile.h"
#include "support/tempdir.h"

using namespace sorvo;

namespace {

QString ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                        : QStringLiteral("<missing>");
}

void WriteAll(const QString& path, const QString& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
}

struct ToolRun {
  int exitCode = -1;
  QString output;
};

ToolRun RunTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  ToolRun run;
  if (!process.waitForStarted(10000) || !process.waitForFinished(30000)) return run;
  run.output = QString::fromUtf8(process.readAll());
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return run;
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    mimeapps = config.file(QStringLiteral("mimeapps.list"));
  }
  // What the desktop (GIO) takes as the default for audio CDs.
  QString DesktopDefault() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), data.path());
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), config.path());
    return RunTool(QStringLiteral("gio"), {QStringLiteral("mime"), shell::kAudioCdType},
                   environment)
        .output;
  }

  test::TempDir config;
  test::TempDir data;
  QString mimeapps;
};

TEST_F(DesktopTest, MakeDefaultAndUndoKeepEveryOtherLineOfMimeappsList) {
  const QString original = QStringLiteral(
      "# my associations\n"
      "[Added Associations]\n"
      "audio/flac=vlc.desktop;\n"
      "\n"
      "[Default Applications]\n"
      "text/plain=gedit.desktop\n"
      "x-content/audio-cdda = rhythmbox.desktop\n"
      "image/png=eog.desktop\n"
      "\n"
      "[Removed Associations]\n"
      "video/mp4=totem.desktop;\n");
  WriteAll(mimeapps, original);

  shell::MakeDesktopDefaultForAudioCD();
  const QString afterDefault = QStringLiteral(
      "# my associations\n"
      "[Added Associations]\n"
      "audio/flac=vlc.desktop;\n"
      "\n"
      "[Default Applications]\n"
      "text/plain=gedit.desktop\n"
      "x-content/audio-cdda=sorvocdplayer.desktop\n"
      "image/png=eog.desktop\n"
      "\n"
      "[Removed Associations]\n"
      "video/mp4=totem.desktop;\n"
      "[X-SorvoCDPlayer Undo]\n"
      "x-content/audio-cdda=rhythmbox.desktop\n");
  EXPECT_EQ(afterDefault, ReadAll(mimeapps));
  EXPECT_TRUE(shell::DesktopDefaultKept());

  shell::MakeDesktopDefaultForAudioCD();
  EXPECT_EQ(afterDefault, ReadAll(mimeapps)) << "a second press keeps the first backup";

  shell::RestoreDesktopDefault();
  QString afterUndo = afterDefault;
  afterUndo.replace(QStringLiteral("x-content/audio-cdda=sorvocdplayer.desktop"),
                    QStringLiteral("x-content/audio-cdda=rhythmbox.desktop"));
  EXPECT_EQ(afterUndo, ReadAll(mimeapps));
  EXPECT_TRUE(shell::DesktopDefaultKept()) << "the backup stays for the next undo";
}

TEST_F(DesktopTest, TheDesktopSeesTheRegisteredEntryAsTheDefaultUntilUndone) {
  const QString exe = data.file(QStringLiteral("my programs/sorvo \"cd\" $player"));
  // The desktop offers only entries whose program exists.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(exe).absolutePath()));
  WriteAll(exe, QStringLiteral("#!/bin/sh\n"));
  QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_FALSE(shell::DesktopEntryRegistered());
  shell::RegisterOnDesktop(exe);
  ASSERT_TRUE(shell::DesktopEntryRegistered());

  const ToolRun validate =
      RunTool(QStringLiteral("desktop-file-validate"), {shell::UserDesktopEntryPath()},
              QProcessEnvironment::systemEnvironment());
  EXPECT_EQ(0, validate.exitCode) << validate.output.toStdString();
  EXPECT_TRUE(validate.output.trimmed().isEmpty()) << validate.output.toStdString();
  // The path with blanks, quotes and a dollar sign survives both levels of escaping.
  const auto exec = shell::DesktopFileText(ReadAll(shell::UserDesktopEntryPath()))
                        .Value(QStringLiteral("Desktop Entry"), QStringLiteral("Exec"));
  ASSERT_TRUE(exec.has_value());
  EXPECT_EQ(shell::DesktopExecLine(exe), *exec);
  EXPECT_EQ(QStringLiteral("\"") + data.path() +
                QStringLiteral("/my programs/sorvo \\\\\"cd\\\\\" \\\\$player\" %u"),
            *exec);

  // No mimeapps.list before: it is created; undo then leaves no default of ours.
  shell::MakeDesktopDefaultForAudioCD();
  EXPECT_TRUE(DesktopDefault().contains(QStringLiteral(": sorvocdplayer.desktop")))
      << DesktopDefault().toStdString();
  shell::RestoreDesktopDefault();
  EXPECT_FALSE(DesktopDefault().contains(QStringLiteral(": sorvocdplayer.desktop")))
      << DesktopDefault().toStdString();
  EXPECT_FALSE(shell::DesktopFileText(ReadAll(mimeapps))
                   .Value(QStringLiteral("Default Applications"), shell::kAudioCdType));
}

TEST_F(DesktopTest, AFolderThatCannotBeWrittenGivesAnErrorNamingTheFile) {
  WriteAll(config.file(QStringLiteral("plain")), QStringLiteral("x"));
  qputenv("XDG_CONFIG_HOME", config.file(QStringLiteral("plain/sub")).toUtf8());
  try {
    shell::MakeDesktopDefaultForAudioCD();
    FAIL() << "the write should fail";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string::npos, std::string(error.what()).find("mimeapps.list")) << error.what();
  }
  EXPECT_FALSE(shell::DesktopDefaultKept());
}

TEST(DesktopFileTextTest, EditsTouchOnlyTheirLine) {
  struct Case {
    const char* name;
    QString before;
    std::function<void(shell::DesktopFileText&)> edit;
    QString after;
  };
  const std::vector<Case> cases = {
      {"empty file gets the group", "", [](auto& f) { f.SetValue("G", "k", "v"); }, "[G]\nk=v\n"},
      {"key added after the group's last entry, before blank lines", "[G]\na=1\n\n[H]\nk=x\n",
       [](auto& f) { f.SetValue("G", "k", "v"); }, "[G]\na=1\nk=v\n\n[H]\nk=x\n"},
      {"keys are case-sensitive; localised keys are other keys", "[G]\nK=1\nk[ru]=2\n",
       [](auto& f) { f.SetValue("G", "k", "v"); }, "[G]\nK=1\nk[ru]=2\nk=v\n"},
      {"CRLF line ends and no final line end", "[G]\r\nk=1\r\n# c\r\nz=2",
       [](auto& f) { f.SetValue("G", "k", "v"); }, "[G]\nk=v\n# c\nz=2\n"},
      {"removal leaves the rest", "[G]\na=1\nk=2\nb=3\n", [](auto& f) { f.RemoveKey("G", "k"); },
       "[G]\na=1\nb=3\n"},
      {"removing a missing key changes nothing", "[G]\na=1\n",
       [](auto& f) { f.RemoveKey("H", "a"); }, "[G]\na=1\n"},
  };
  for (const Case& c : cases) {
    shell::DesktopFileText file(c.before);
    c.edit(file);
    EXPECT_EQ(c.after, file.Text()) << c.name;
  }
}

}  // namespace
