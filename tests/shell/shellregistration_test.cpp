// The shell buttons against a private registry store, checked byte for byte after every step.
#include "shell/shellregistration.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <string>

#include "platform/registry.h"
#include "support/filesizelimit.h"
#include "support/replacecounter.h"
#include "support/tempdir.h"

namespace sorvo::shell {
namespace {

using platform::HKEY_CLASSES_ROOT;
using platform::Registry;
using platform::RegistryError;

// A program folder with a space, so that the quoting of the command lines shows.
constexpr const char* kExe = "/opt/Sorvo CD/sorvocdplayer";

// The store after the nine entries of a registration, in the order they are written.
const std::string kRegistered =
    "[HKEY_CLASSES_ROOT\\AudioCD\\shell\\PlayInSorvoCDPlayer]\n"
    "@=\"Воспроизвести в &SorvoCDPlayer\"\n\n"
    "[HKEY_CLASSES_ROOT\\AudioCD\\shell\\PlayInSorvoCDPlayer\\command]\n"
    "@=\"\\\"/opt/Sorvo CD/sorvocdplayer\\\" /DRIVE \\\"%1\\\"\"\n\n"
    "[HKEY_CLASSES_ROOT\\SorvoCDPlayer.CDTrack]\n"
    "@=\"Аудио-дорожка на компакт-диске\"\n\n"
    "[HKEY_CLASSES_ROOT\\SorvoCDPlayer.CDTrack\\DefaultIcon]\n"
    "@=\"/opt/Sorvo CD/sorvocdplayer,0\"\n\n"
    "[HKEY_CLASSES_ROOT\\SorvoCDPlayer.CDTrack\\shell]\n"
    "@=\"play\"\n\n"
    "[HKEY_CLASSES_ROOT\\SorvoCDPlayer.CDTrack\\shell\\Play]\n"
    "@=\"&Воспроизвести в SorvoCDPlayer\"\n\n"
    "[HKEY_CLASSES_ROOT\\SorvoCDPlayer.CDTrack\\shell\\Play\\command]\n"
    "@=\"\\\"/opt/Sorvo CD/sorvocdplayer\\\" /play \\\"%1\\\"\"\n\n"
    "[HKEY_CLASSES_ROOT\\SorvoCDPlayer.CDTrack\\shell\\open]\n"
    "@=\"&Открыть в SorvoCDPlayer\"\n\n"
    "[HKEY_CLASSES_ROOT\\SorvoCDPlayer.CDTrack\\shell\\open\\command]\n"
    "@=\"\\\"/opt/Sorvo CD/sorvocdplayer\\\" /goto \\\"%1\\\"\"\n\n";

// Builds one key as the store writes it: header, value lines, blank line. The lines have to bring
// their own line ends; with none given, the result is a key that exists but holds no value.
std::string Section(const std::string& key, const std::string& lines) {
  return "[HKEY_CLASSES_ROOT\\" + key + "]\n" + lines + "\n";
}

class ShellRegistrationTest : public testing::Test {
 protected:
  // Gives each command the example program and a store in the scratch folder, in place of the
  // running program and the user's store.
  ShellTarget Target() const { return {kExe, StorePath()}; }
  std::filesystem::path StorePath() const { return dir_.file("registry.reg").toStdString(); }

  // Returns the bytes as they are, or "<no store>" if the file cannot be opened, so a store that
  // was never written differs from an empty one.
  std::string Store() const {
    QFile file(dir_.file("registry.reg"));
    if (!file.open(QIODevice::ReadOnly)) return "<no store>";
    return file.readAll().toStdString();
  }
  // Replaces the whole store and puts the format's first line in front, so the tests pass only the
  // sections.
  void WriteStore(const std::string& body) const {
    QFile file(dir_.file("registry.reg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("REGEDIT4\n\n" + body).c_str());
  }

  test::TempDir dir_;
};

TEST_F(ShellRegistrationTest, NeverRegisteredDisablesBothButtonsAndCreatesTheTwoKeysEmpty) {
  const ShellButtonStates states = RefreshShellButtonStates(Target());
  EXPECT_FALSE(states.makeDefaultEnabled);
  EXPECT_FALSE(states.restoreEnabled);
  // The refresh is not purely a read: it creates the two keys that it looks into if they are
  // absent.
  EXPECT_EQ(Store(), "REGEDIT4\n\n" + Section("AudioCD\\shell", "") + Section(".cda", ""));
}

// The whole life of the buttons on a system whose AutoPlay and track files had other handlers.
TEST_F(ShellRegistrationTest, RegisterMakeDefaultTwiceUndoAndReopen) {
  // The cdafile section is the class that .cda pointed to. It has to come through every step
  // unchanged, since undo makes .cda point to it again.
  const std::string before = Section("AudioCD\\shell", "@=\"play\"\n") +
                             Section(".cda", "@=\"cdafile\"\n") +
                             Section("cdafile", "@=\"CD Audio Track\"\n");
  WriteStore(before);
  EXPECT_FALSE(RefreshShellButtonStates(Target()).makeDefaultEnabled);
  EXPECT_EQ(Store(), "REGEDIT4\n\n" + before) << "the refresh finds both keys and writes nothing";

  RegisterInShell(Target());
  EXPECT_EQ(Store(), "REGEDIT4\n\n" + before + kRegistered)
      << "register touches neither the AutoPlay default nor .cda";
  ShellButtonStates states = RefreshShellButtonStates(Target());
  EXPECT_TRUE(states.makeDefaultEnabled);
  EXPECT_FALSE(states.restoreEnabled);

  // A value that exists is replaced in its place and a new one goes to the end of its key, so the
  // default stays first here and the backup follows it.
  const std::string madeDefault =
      "REGEDIT4\n\n" +
      Section("AudioCD\\shell", "@=\"PlayInSorvoCDPlayer\"\n\"SorvoCDPlayerUndo\"=\"play\"\n") +
      Section(".cda", "@=\"SorvoCDPlayer.CDTrack\"\n\"SorvoCDPlayerUndo\"=\"cdafile\"\n") +
      Section("cdafile", "@=\"CD Audio Track\"\n") + kRegistered;
  MakeDefaultForAudioCD(Target());
  EXPECT_EQ(Store(), madeDefault);
  MakeDefaultForAudioCD(Target());
  EXPECT_EQ(Store(), madeDefault) << "the second press keeps the first backup";

  // Undo copies the backup into the default value and leaves the backup where it is, so both names
  // now hold the same data.
  const std::string undone =
      "REGEDIT4\n\n" + Section("AudioCD\\shell", "@=\"play\"\n\"SorvoCDPlayerUndo\"=\"play\"\n") +
      Section(".cda", "@=\"cdafile\"\n\"SorvoCDPlayerUndo\"=\"cdafile\"\n") +
      Section("cdafile", "@=\"CD Audio Track\"\n") + kRegistered;
  RestoreOriginalState(Target());
  EXPECT_EQ(Store(), undone) << "undo deletes neither the backups nor the verb and the class";

  states = RefreshShellButtonStates(Target());
  EXPECT_TRUE(states.makeDefaultEnabled);
  EXPECT_TRUE(states.restoreEnabled) << "the backups are still there when the dialog reopens";
  // As the backup survives the first undo, a second one writes the same values again and the store
  // does not change.
  RestoreOriginalState(Target());
  EXPECT_EQ(Store(), undone);

  RegisterInShell(Target());
  EXPECT_EQ(Store(), undone) << "registering again rewrites the same data";
}

TEST_F(ShellRegistrationTest, EmptyPreviousDefaultsAreKeptAndRestoredAsEmptyValues) {
  RefreshShellButtonStates(Target());  // the dialog opened once: both keys exist, empty
  RegisterInShell(Target());
  MakeDefaultForAudioCD(Target());
  // The keys had no default value, so the backup is their first value.
  EXPECT_EQ(
      Store(),
      "REGEDIT4\n\n" +
          Section("AudioCD\\shell", "\"SorvoCDPlayerUndo\"=\"\"\n@=\"PlayInSorvoCDPlayer\"\n") +
          Section(".cda", "\"SorvoCDPlayerUndo\"=\"\"\n@=\"SorvoCDPlayer.CDTrack\"\n") +
          kRegistered);
  // What counts is that the backup exists, not that it has a text: an empty one enables the undo
  // button as well.
  EXPECT_TRUE(RefreshShellButtonStates(Target()).restoreEnabled);

  RestoreOriginalState(Target());
  EXPECT_EQ(Store(), "REGEDIT4\n\n" +
                         Section("AudioCD\\shell", "\"SorvoCDPlayerUndo\"=\"\"\n@=\"\"\n") +
                         Section(".cda", "\"SorvoCDPlayerUndo\"=\"\"\n@=\"\"\n") + kRegistered);
  Registry registry(HKEY_CLASSES_ROOT, StorePath());
  ASSERT_TRUE(registry.OpenKey(".cda", false));
  // An absent value would come back as an empty optional, so this tells an empty default from a
  // missing one, which the comparison of texts shows only by its "@" line.
  EXPECT_EQ(registry.ReadString(""), std::optional<std::string>(""))
      << "present but empty, not absent";
}

// What the make-default press does with the .cda key it finds.
TEST_F(ShellRegistrationTest, MakeDefaultKeepsTheFormerTrackTypeOnlyWhenItWasNotOurs) {
  struct Case {
    const char* name;
    std::string cdaBefore;  // the lines of the .cda key before the press
    std::string cdaAfter;   // after it
    bool undoEnabledAfter;
  };
  // The former type is compared exactly, letter case included. So "sorvocdplayer.cdtrack" counts
  // as another handler and is backed up, while the exact name makes no backup and leaves an older
  // one alone.
  const Case cases[] = {
      {"other handler", "@=\"cdafile\"\n",
       "@=\"SorvoCDPlayer.CDTrack\"\n\"SorvoCDPlayerUndo\"=\"cdafile\"\n", true},
      {"no default value", "", "\"SorvoCDPlayerUndo\"=\"\"\n@=\"SorvoCDPlayer.CDTrack\"\n", true},
      {"ours already, no backup", "@=\"SorvoCDPlayer.CDTrack\"\n", "@=\"SorvoCDPlayer.CDTrack\"\n",
       false},
      {"ours already, older backup kept",
       "@=\"SorvoCDPlayer.CDTrack\"\n\"SorvoCDPlayerUndo\"=\"wmplayer.cda\"\n",
       "@=\"SorvoCDPlayer.CDTrack\"\n\"SorvoCDPlayerUndo\"=\"wmplayer.cda\"\n", true},
      {"differs only in letter case", "@=\"sorvocdplayer.cdtrack\"\n",
       "@=\"SorvoCDPlayer.CDTrack\"\n\"SorvoCDPlayerUndo\"=\"sorvocdplayer.cdtrack\"\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writes the whole store anew for each case, so no backup from the case before can enable the
    // undo button.
    WriteStore(Section("AudioCD\\shell", "@=\"play\"\n") + Section(".cda", c.cdaBefore));
    MakeDefaultForAudioCD(Target());
    EXPECT_EQ(Store(), "REGEDIT4\n\n" +
                           Section("AudioCD\\shell",
                                   "@=\"PlayInSorvoCDPlayer\"\n\"SorvoCDPlayerUndo\"=\"play\"\n") +
                           Section(".cda", c.cdaAfter));
    // The AutoPlay key has a backup in every case, yet the button stays disabled in the third,
    // where .cda has none. The AutoPlay backup alone is therefore not enough to enable it.
    EXPECT_EQ(RefreshShellButtonStates(Target()).restoreEnabled, c.undoEnabledAfter);
  }
}

TEST_F(ShellRegistrationTest, DefaultThatIsNotTextEndsTheCommandWithTheRegistryError) {
  // The track key holds a number where the command expects text. The AutoPlay key is handled
  // first, so the error comes when half of the work is done, and the last check pins down that
  // this half is not taken back.
  const std::string before =
      Section("AudioCD\\shell", "@=\"play\"\n") + Section(".cda", "@=dword:00000001\n");
  WriteStore(before);
  try {
    MakeDefaultForAudioCD(Target());
    FAIL() << "no error";
  } catch (const RegistryError& error) {
    EXPECT_NE(std::string(error.what()).find("HKEY_CLASSES_ROOT\\.cda"), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(Store(), "REGEDIT4\n\n" +
                         Section("AudioCD\\shell",
                                 "@=\"PlayInSorvoCDPlayer\"\n\"SorvoCDPlayerUndo\"=\"play\"\n") +
                         Section(".cda", "@=dword:00000001\n"))
      << "the AutoPlay key written before the failure stays written";
}

TEST_F(ShellRegistrationTest, CommandLinesSplitIntoProgramSwitchAndPathDespiteSpaces) {
  RegisterInShell(Target());
  Registry registry(HKEY_CLASSES_ROOT, StorePath());
  // Pairs each command key with the switch its line has to carry: /DRIVE for a whole disc, /play
  // and /goto for a track.
  const std::pair<const char*, const char*> verbs[] = {
      {"AudioCD\\shell\\PlayInSorvoCDPlayer\\command", "/DRIVE"},
      {"SorvoCDPlayer.CDTrack\\shell\\Play\\command", "/play"},
      {"SorvoCDPlayer.CDTrack\\shell\\open\\command", "/goto"},
  };
  for (const auto& [key, switchText] : verbs) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(registry.OpenKey(key, false));
    // A missing command becomes an empty text, which splits into no arguments and so fails the
    // comparison below.
    const QString command = QString::fromStdString(registry.ReadString("").value_or(""));
    // The shell puts the drive's root or the track file's path in place of %1.
    const QStringList arguments =
        QProcess::splitCommand(QString(command).replace("%1", "/media/cdrom/Track 01.cda"));
    EXPECT_EQ(arguments, QStringList({kExe, switchText, "/media/cdrom/Track 01.cda"}));
  }
}

// A folder that cannot be made: the store's folder is a plain file, which stops root as well.
TEST_F(ShellRegistrationTest, StoreThatCannotBeWrittenRaisesTheRegistryError) {
  QFile blocker(dir_.file("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const ShellTarget target{kExe, dir_.file("not-a-folder/registry.reg").toStdString()};

  EXPECT_THROW(RegisterInShell(target), RegistryError);
  EXPECT_THROW(MakeDefaultForAudioCD(target), RegistryError);
  // Undo finds no backup in a key it could not open, so it has nothing to write.
  EXPECT_NO_THROW(RestoreOriginalState(target));
  // The refresh would normally create the two keys. Where it cannot, it has to report both buttons
  // as disabled instead of throwing.
  const ShellButtonStates states = RefreshShellButtonStates(target);
  EXPECT_FALSE(states.makeDefaultEnabled);
  EXPECT_FALSE(states.restoreEnabled);
}

// A registration is one replace of the store: a crash or a full disc in the middle leaves it
// whole or absent, never half written.
TEST_F(ShellRegistrationTest, ARegistrationIsOneReplaceOfTheStoreAndAFullDiscLeavesItAsItWas) {
  WriteStore(Section("Other", "@=\"kept\"\n"));
  const std::string before = Store();
  {
    // Room for part of the registration only.
    const test::FileSizeLimit limit(before.size() + kRegistered.size() / 2);
    try {
      RegisterInShell(Target());
      FAIL() << "no error";
    } catch (const RegistryError& error) {
      // The text sought is also the start of the path of the verb's command key, so an error that
      // names either key passes.
      EXPECT_NE(std::string(error.what()).find("AudioCD\\shell\\PlayInSorvoCDPlayer"),
                std::string::npos)
          << error.what();
    }
  }
  EXPECT_EQ(Store(), before) << "nothing of the registration, the rest untouched";

  // Created after the failed attempt, so it counts only the registration that follows: nine
  // entries, but one replace.
  test::ReplaceCounter counter(dir_.path());
  RegisterInShell(Target());
  EXPECT_EQ(counter.Replaces(), 1);
  EXPECT_EQ(Store(), before + kRegistered);

  const std::string registered = Store();
  {
    // The limit is exactly the present size. Making the program the default adds values to the
    // store, so the larger file no longer fits.
    const test::FileSizeLimit limit(registered.size());
    EXPECT_THROW(MakeDefaultForAudioCD(Target()), RegistryError);
  }
  EXPECT_EQ(Store(), registered) << "the AutoPlay default failed, so .cda was never touched";
}

TEST_F(ShellRegistrationTest, ButtonsWithoutArgumentsUseTheRunningProgramAndTheUsersStore) {
  const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
  RegisterInShell();
  // The variable is put back before the ASSERT below, which on failure would leave the function
  // and with it a changed environment for later tests.
  if (savedConfig.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", savedConfig);
  }

  // With no target given, the store lies in the program's folder under the user's configuration
  // folder, which the variable had moved into the scratch folder.
  Registry registry(HKEY_CLASSES_ROOT, dir_.file("sorvocdplayer/registry.reg").toStdString());
  ASSERT_TRUE(registry.OpenKey("SorvoCDPlayer.CDTrack\\DefaultIcon", false));
  // The icon entry is made of the program's path and ",0", so it shows which program was
  // registered: here the test program itself.
  EXPECT_EQ(registry.ReadString(""),
            std::optional(QCoreApplication::applicationFilePath().toStdString() + ",0"));
}

}  // namespace
}  // namespace sorvo::shell
