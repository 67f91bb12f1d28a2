// AutoPlay on the desktop: the entry and icon of a copy that runs from its own folder, an
// installed program's entry left alone, the default for audio CDs in mimeapps.list and its undo,
// checked byte for byte and by the desktop's own tools.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <functional>

#include "diag/diagnostics.h"
#include "platform/programfiles.h"
#include "shell/desktop.h"
#include "shell/desktopentry.h"
#include "shell/desktopfile.h"
#include "support/tempdir.h"

using namespace sorvo;

namespace {

// A file that can't be opened reads as "<missing>", so a comparison tells an absent file from an
// empty one; the undo cases further down compare against that very text.
QString ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                        : QStringLiteral("<missing>");
}

// Creates the parent folders and replaces whatever the file held. A failing ASSERT only leaves
// this helper: the test is marked as failed, but its body goes on.
void WriteAll(const QString& path, const QString& text) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
}

// The owner's execute bit is what makes the file count as a program, for TryExec and for a search
// of PATH. It is set after the text because the file has to exist first.
void WriteProgram(const QString& path, const QString& script = QStringLiteral("#!/bin/sh\n")) {
  WriteAll(path, script);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Sets an environment variable while it lives.
class ScopedEnv {
 public:
  // Keeps the pointer and not a copy of the name, so the name must outlive the object; the callers
  // here pass literals. Several objects may hold one variable: each puts back the value it found,
  // which works because they are destroyed in reverse order.
  ScopedEnv(const char* name, const QString& value) : name_(name), saved_(qgetenv(name)) {
    qputenv(name, value.toUtf8());
  }
  ~ScopedEnv() {
    // Null means the variable was not set at all, which is different from set but empty, so it is
    // removed again instead of being given an empty value.
    if (saved_.isNull()) {
      qunsetenv(name_);
    } else {
      qputenv(name_, saved_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  QByteArray saved_;
};

// An exitCode of -1 stands for a tool that did not start, did not end in time or crashed.
struct ToolRun {
  int exitCode = -1;
  QString output;
};

// The default environment is evaluated at each call, so the tool sees the variables that the
// ScopedEnv objects hold at that moment.
ToolRun RunTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  ToolRun run;
  // A tool that hangs costs 30 seconds at most: the early return gives -1 with empty output, and
  // destroying the process object kills what still runs.
  if (!process.waitForStarted(10000) || !process.waitForFinished(30000)) return run;
  run.output = QString::fromUtf8(process.readAll());
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return run;
}

// Looks in the PATH of the moment. Checks that need a desktop tool are skipped where it is not
// installed, so the rest of the test still counts there.
bool HaveTool(const char* name) {
  return !QStandardPaths::findExecutable(QString::fromUtf8(name)).isEmpty();
}

// Points the XDG folder variables at scratch folders for the length of a test, so that registering
// and undoing work on those and not on the settings of whoever runs it. Tests that need another
// layout put a further ScopedEnv on top.
class DesktopTest : public ::testing::Test {
 protected:
  // A copy of the player in a folder of its own, with characters the entry has to escape.
  QString BuildCopy() const {
    const QString exe = home.file(QStringLiteral("my programs/sorvo \"cd\" $player"));
    WriteProgram(exe);
    return exe;
  }
  // A program installed under prefix as `cmake --install` puts it, with its menu entry.
  static QString InstallCopy(const QString& prefix) {
    const QString exe = QDir(prefix).filePath(QStringLiteral("bin/sorvocdplayer"));
    WriteProgram(exe);
    // The module's place is asked of the program's own function instead of being spelled out, so
    // this layout follows that function if the place changes.
    WriteAll(platform::InstalledWindowModule(QFileInfo(exe).absolutePath()), QStringLiteral("x"));
    WriteAll(InstalledEntry(prefix), InstalledEntryText(prefix));
    return exe;
  }
  static QString InstalledEntry(const QString& prefix) {
    return QDir(prefix).filePath(QStringLiteral("share/applications/sorvocdplayer.desktop"));
  }
  // What the desktop (GIO) lists for audio CDs; the test's environment points it at the scratch
  // folders only.
  static QString DesktopHandlers() {
    return RunTool(QStringLiteral("gio"), {QStringLiteral("mime"), shell::kAudioCdType}).output;
  }
  // Lists what lies in the data folder, one level deep, as "folder/name". An empty folder adds
  // nothing, so a leftover "applications" folder does not count as a leftover file, while hidden
  // files do show up.
  QStringList DataFiles() const {
    QStringList files;
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QFileInfo& info : QDir(data.path()).entryInfoList(filters | QDir::Dirs)) {
      if (info.isDir()) {
        for (const QString& name : QDir(info.filePath()).entryList(filters)) {
          files << info.fileName() + u'/' + name;
        }
      } else {
        files << info.fileName();
      }
    }
    return files;
  }

  // Used both to write the entry and to compare it afterwards, so an unchanged file matches
  // exactly. arg() replaces only %1; the %u is no numbered place marker and stays as the field
  // code.
  static QString InstalledEntryText(const QString& prefix) {
    return QStringLiteral(
               "[Desktop Entry]\nType=Application\nName=installed\nExec=%1/bin/sorvocdplayer %u\n"
               "MimeType=x-content/audio-cdda;\n")
        .arg(prefix);
  }

  // The folders are declared before the ScopedEnv members, whose initializers need their paths.
  // Destruction runs the other way round, so the variables are put back before the folder objects
  // go.
  test::TempDir config;
  test::TempDir data;
  test::TempDir home;
  test::TempDir systemData;
  ScopedEnv configHome{"XDG_CONFIG_HOME", config.path()};
  ScopedEnv dataHome{"XDG_DATA_HOME", data.path()};
  // An empty folder takes the place of the system's data folders, so entries installed on the
  // machine can't turn up in the results.
  ScopedEnv dataDirs{"XDG_DATA_DIRS", systemData.path()};
  ScopedEnv configDirs{"XDG_CONFIG_DIRS", systemData.path()};
  // Only the path: the file does not exist until a test or the code under test writes it.
  QString mimeapps = config.file(QStringLiteral("mimeapps.list"));
};

TEST_F(DesktopTest, ACopyFromItsOwnFolderGetsACompleteEntryThatTheDesktopListsUntilUndone) {
  const QString exe = BuildCopy();
  shell::RegisterOnDesktop(exe);

  const QString icon = data.file(QStringLiteral("sorvocdplayer/sorvocdplayer-portable.svg"));
  // Exec quotes the path and escapes '"' and '$' inside the quotes; the value's own escaping then
  // doubles those backslashes. TryExec is the plain path.
  EXPECT_EQ(QStringLiteral("[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=Sorvo CD-Player\n"
                           "Name[ru]=Проигрыватель компакт-дисков\n"
                           "GenericName=Audio CD Player\n"
                           "GenericName[ru]=Проигрыватель аудио-CD\n"
                           "Comment=Play audio CDs and disc images\n"
                           "Comment[ru]=Воспроизведение звуковых компакт-дисков и образов дисков\n"
                           "Icon=") +
                icon + QStringLiteral("\nExec=\"") + home.path() +
                QStringLiteral("/my programs/sorvo \\\\\"cd\\\\\" \\\\$player\" %u\n"
                               "TryExec=") +
                exe +
                QStringLiteral(
                    "\nTerminal=false\n"
                    "Categories=AudioVideo;Audio;Player;\n"
                    "MimeType=x-content/audio-cdda;application/x-cue;application/x-cdrdao-toc;\n"
                    "Keywords=CD;audio;music;player;\n"
                    "Keywords[ru]=CD;компакт-диск;аудио;музыка;проигрыватель;\n"
                    "StartupNotify=true\n"),
            ReadAll(data.file(QStringLiteral("applications/sorvocdplayer-portable.desktop"))));
  EXPECT_TRUE(ReadAll(icon).contains(QStringLiteral("<svg"))) << "the icon the entry names";

  // The validator must exit with 0 and also print nothing, because it can report hints and
  // warnings about a file it still accepts.
  if (HaveTool("desktop-file-validate")) {
    const ToolRun validate =
        RunTool(QStringLiteral("desktop-file-validate"), {shell::OwnDesktopEntryPath()});
    EXPECT_EQ(0, validate.exitCode) << validate.output.toStdString();
    EXPECT_TRUE(validate.output.trimmed().isEmpty()) << validate.output.toStdString();
  }
  // GIO takes an entry only when its TryExec names a program that is there, and reads the types
  // from the cache that registering brought up to date.
  if (HaveTool("gio") && HaveTool("update-desktop-database")) {
    // The tab matches a line of gio's list of handlers, not the line that names the default, since
    // only registering has happened so far.
    EXPECT_TRUE(DesktopHandlers().contains(QStringLiteral("\tsorvocdplayer-portable.desktop")))
        << DesktopHandlers().toStdString();
  }

  shell::UndoDesktopRegistration();
  EXPECT_FALSE(QFileInfo::exists(shell::OwnDesktopEntryPath()));
  EXPECT_FALSE(QFileInfo::exists(icon));
  if (HaveTool("gio") && HaveTool("update-desktop-database")) {
    // Searches for the shorter name, so that neither the portable entry nor one under the
    // installed name may be left in the list.
    EXPECT_FALSE(DesktopHandlers().contains(QStringLiteral("sorvocdplayer")))
        << DesktopHandlers().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(mimeapps)) << "no default was made, so the list was not touched";
}

TEST_F(DesktopTest, MakeDefaultAndUndoGiveBackMimeappsListByteForByte) {
  const QString exe = BuildCopy();
  // The mix is deliberate input: one CRLF line among LF lines, blanks around one "=", a default to
  // be replaced, and groups before and after it that must come through untouched.
  const QString original = QStringLiteral(
      "# my associations\r\n"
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

  shell::MakeDesktopDefaultForAudioCD(exe);
  QString afterDefault = original;
  // Writing the list turns CRLF into LF, so the carriage return of the first line is gone from the
  // expected text.
  afterDefault.replace(QStringLiteral("# my associations\r"), QStringLiteral("# my associations"));
  // Only the value changes; the blanks on both sides of "=" stay as the user typed them.
  afterDefault.replace(QStringLiteral("= rhythmbox.desktop"),
                       QStringLiteral("= sorvocdplayer-portable.desktop"));
  // The former default is kept in a group of the program's own at the end of the same file, which
  // is where undo gets rhythmbox.desktop back from.
  afterDefault += QStringLiteral(
      "[X-SorvoCDPlayer Undo]\n"
      "x-content/audio-cdda=rhythmbox.desktop\n");
  EXPECT_EQ(afterDefault, ReadAll(mimeapps));
  EXPECT_TRUE(shell::DesktopDefaultKept());
  EXPECT_TRUE(QFileInfo::exists(shell::OwnDesktopEntryPath()))
      << "the default names an entry that is there";

  // At the second press the current default is already the program's own entry. Were that saved as
  // the former one, undo would put the program back instead of rhythmbox.desktop.
  shell::MakeDesktopDefaultForAudioCD(exe);
  EXPECT_EQ(afterDefault, ReadAll(mimeapps)) << "a second press keeps the first backup";

  shell::UndoDesktopRegistration();
  // Apart from the carriage return, which does not come back, undo restores the original text, and
  // the backup group is gone.
  QString afterUndo = original;
  afterUndo.replace(QStringLiteral("\r"), QString());
  EXPECT_EQ(afterUndo, ReadAll(mimeapps));
  EXPECT_FALSE(shell::DesktopDefaultKept());
  // The cache file is written by update-desktop-database and not by the program, so it is expected
  // only where that tool is installed.
  const QStringList left = HaveTool("update-desktop-database")
                               ? QStringList{QStringLiteral("applications/mimeinfo.cache")}
                               : QStringList{};
  EXPECT_EQ(left, DataFiles()) << "entry and icon gone; only the desktop's refreshed cache stays";
}

// What undo does with mimeapps.list in the states the make-default press and the user leave.
TEST_F(DesktopTest, UndoTakesAwayOnlyWhatMakeDefaultAdded) {
  const QString exe = BuildCopy();
  // One row is one pass of press, between, undo. A before without a value starts with no list; an
  // after without a value means that undo must leave no file behind.
  struct Case {
    const char* name;
    std::optional<QString> before;  // none: no mimeapps.list
    std::function<void()> between;  // what happens after the press
    std::optional<QString> after;   // after undo
  };
  // Spelled without blanks around "=", which is how the line reads in these cases: it is either
  // newly added or replaces one that had none.
  const QString ownDefault = QStringLiteral("x-content/audio-cdda=sorvocdplayer-portable.desktop");
  const Case cases[] = {
      {"no file before: none after", std::nullopt, [] {}, std::nullopt},
      {"no group of defaults before", QStringLiteral("[Added Associations]\na/b=c.desktop;\n"),
       [] {}, QStringLiteral("[Added Associations]\na/b=c.desktop;\n")},
      {"a group without the type keeps its header",
       QStringLiteral("[Default Applications]\n\n[Other]\n"), [] {},
       QStringLiteral("[Default Applications]\n\n[Other]\n")},
      {"a default the user chose since stays",
       QStringLiteral("[Default Applications]\nx-content/audio-cdda=rhythmbox.desktop\n"),
       [&] {
         // Edits the list as it stands after the press, so the backup group with rhythmbox.desktop
         // is still there. Undo then has to drop that group without restoring from it, because the
         // default is no longer the program's own.
         shell::DesktopFileText list(ReadAll(mimeapps));
         list.SetValue("Default Applications", shell::kAudioCdType, "vlc.desktop");
         WriteAll(mimeapps, list.Text());
       },
       QStringLiteral("[Default Applications]\nx-content/audio-cdda=vlc.desktop\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the list left by one case would be the starting state of the next, and the case
    // without a file would not start without one.
    QFile::remove(mimeapps);
    if (c.before) WriteAll(mimeapps, *c.before);
    shell::MakeDesktopDefaultForAudioCD(exe);
    EXPECT_TRUE(ReadAll(mimeapps).contains(ownDefault)) << ReadAll(mimeapps).toStdString();
    c.between();
    shell::UndoDesktopRegistration();
    // A missing after value becomes "<missing>", the text ReadAll gives for an absent file, so
    // both kinds of outcome go through one comparison.
    EXPECT_EQ(c.after.value_or(QStringLiteral("<missing>")), ReadAll(mimeapps));
  }
}

TEST_F(DesktopTest, AnInstalledProgramsEntryIsNeverRewrittenOrShadowed) {
  // Installed in ~/.local: its entry lies in the folder where the own entries go.
  const QString prefix = data.file(QStringLiteral("prefix"));
  // Covers the fixture's value until the test ends. The installed entry now lies in the user's own
  // applications folder, the place where a careless registration would overwrite it.
  ScopedEnv userData("XDG_DATA_HOME", QDir(prefix).filePath(QStringLiteral("share")));
  const QString exe = InstallCopy(prefix);
  // The rest only means something if the installed entry is recognised, so the test stops here
  // when it is not.
  ASSERT_EQ(InstalledEntry(prefix), shell::InstalledDesktopEntry(exe));

  shell::RegisterOnDesktop(exe);
  shell::MakeDesktopDefaultForAudioCD(exe);
  EXPECT_EQ(InstalledEntryText(prefix), ReadAll(InstalledEntry(prefix)));
  EXPECT_FALSE(QFileInfo::exists(shell::OwnDesktopEntryPath()));
  EXPECT_FALSE(QFileInfo::exists(shell::OwnDesktopIconPath()));
  // The default names the installed entry, although no entry or icon of the program's own was
  // written.
  EXPECT_EQ(shell::DesktopFileText(ReadAll(mimeapps))
                .Value(QStringLiteral("Default Applications"), shell::kAudioCdType),
            shell::kDesktopEntryName);
  if (HaveTool("gio") && HaveTool("update-desktop-database")) {
    // The colon and blank match gio's line naming the default application; the handlers listed
    // below it are indented with a tab.
    EXPECT_TRUE(DesktopHandlers().contains(QStringLiteral(": sorvocdplayer.desktop")))
        << DesktopHandlers().toStdString();
  }

  shell::UndoDesktopRegistration();
  EXPECT_EQ(InstalledEntryText(prefix), ReadAll(InstalledEntry(prefix)));
  // The press had created the list and nothing else was in it, so undo removes the whole file
  // rather than leaving an empty one.
  EXPECT_FALSE(QFileInfo::exists(mimeapps));
}

TEST_F(DesktopTest, WhereTheInstalledEntryIsNotReadTheProgramGetsItsOwn) {
  // Installed under a prefix whose share folder the desktop does not read (like /opt/sorvo).
  const QString prefix = home.file(QStringLiteral("opt"));
  const QString exe = InstallCopy(prefix);
  EXPECT_TRUE(shell::InstalledDesktopEntry(exe).isEmpty());
  EXPECT_EQ(shell::kOwnDesktopEntryName, shell::DesktopEntryNameFor(exe));
  {
    // For this block the prefix's share folder is one of two in the list, written with a slash at
    // the end, and must still be matched with the entry's folder. The name is worked out anew from
    // the environment at each call, so the same program gets another answer here than above.
    ScopedEnv systemDirs("XDG_DATA_DIRS", systemData.path() + u':' + prefix + "/share/");
    EXPECT_EQ(shell::kDesktopEntryName, shell::DesktopEntryNameFor(exe));
  }
  shell::RegisterOnDesktop(exe);
  // The leading line break ties the match to the start of a line, so a path inside Exec can't
  // satisfy it.
  EXPECT_TRUE(ReadAll(shell::OwnDesktopEntryPath()).contains(QStringLiteral("\nTryExec=") + exe));
  EXPECT_EQ(InstalledEntryText(prefix), ReadAll(InstalledEntry(prefix)));
}

TEST_F(DesktopTest, TheEntryOfEarlierVersionsThatHidesTheInstalledOneGoes) {
  // The installed entry lies in a system folder; earlier buttons wrote one of the same name
  // into the user's folder, which the desktop reads first.
  const QString prefix = home.file(QStringLiteral("usr"));
  const QString exe = InstallCopy(prefix);
  ScopedEnv systemDirs("XDG_DATA_DIRS", prefix + QStringLiteral("/share"));
  ASSERT_FALSE(shell::InstalledDesktopEntry(exe).isEmpty());
  const QString earlier = data.file(QStringLiteral("applications/sorvocdplayer.desktop"));
  // The text matters: it has the form that registering takes for an earlier entry of the program.
  // The counterpart below differs from it by a single added line.
  const QString earlierText = QStringLiteral(
      "[Desktop Entry]\nType=Application\nName=Проигрыватель компакт-дисков\n"
      "Comment=Воспроизвести в SorvoCDPlayer\nExec=\"/old/sorvocdplayer\" %u\n");
  WriteAll(earlier, earlierText);
  shell::RegisterOnDesktop(exe);
  EXPECT_FALSE(QFileInfo::exists(earlier));

  // A user's own entry of that name (here: one with TryExec) is not ours to remove.
  const QString own = earlierText + QStringLiteral("TryExec=/old/sorvocdplayer\n");
  WriteAll(earlier, own);
  // Both calls could remove the file, so both run before the comparison.
  shell::RegisterOnDesktop(exe);
  shell::UndoDesktopRegistration();
  EXPECT_EQ(own, ReadAll(earlier));
}

TEST_F(DesktopTest, TheCacheToolRunsWithoutAShellAndIsStoppedWhenItHangs) {
  const QString exe = BuildCopy();
  const QString tools = home.file(QStringLiteral("tools"));
  const QString tool = QDir(tools).filePath(QStringLiteral("update-desktop-database"));
  const QString record = home.file(QStringLiteral("record"));
  // PATH holds nothing but this folder, which does not exist yet, so the tool can't be found at
  // first. For the same reason the scripts below name /bin/sh and /bin/sleep by their full paths.
  ScopedEnv path("PATH", tools);

  // No tool: nothing to do, no complaint.
  {
    // The block ends this capture before the later part starts one of its own and counts its
    // entries.
    diag::Capture notes;
    shell::RegisterOnDesktop(exe);
    EXPECT_TRUE(notes.Entries().empty());
  }

  // The arguments arrive as they are, a folder with a blank and a quote included.
  const QString folder = home.file(QStringLiteral("data 'x'"));
  ScopedEnv userData("XDG_DATA_HOME", folder);
  // The script appends each argument in brackets on a line of its own. Had a shell split "data
  // 'x'/applications" at the blank, there would be three lines for a run instead of two.
  WriteProgram(
      tool,
      QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done >> '%1'\n").arg(record));
  shell::RegisterOnDesktop(exe);
  shell::UndoDesktopRegistration();
  // The record holds two equal runs: registering refreshes the cache once, and so does undoing.
  EXPECT_EQ(QStringLiteral("[-q]\n[%1/applications]\n").arg(folder).repeated(2), ReadAll(record));

  // A tool that never ends is stopped, and noted.
  WriteProgram(tool,
               QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec /bin/sleep 600\n").arg(record));
  diag::Capture notes;
  shell::RegisterOnDesktop(exe);
  const pid_t pid = ReadAll(record).trimmed().toInt();
  ASSERT_GT(pid, 0);
  // Signal 0 delivers nothing and only asks whether the process exists. ESRCH means it is gone;
  // one that was killed but not yet waited for would still be found.
  EXPECT_TRUE(::kill(pid, 0) != 0 && errno == ESRCH) << "the hanging tool still runs";
  // Stops the test when there is no note, since the next line reads the first one.
  ASSERT_EQ(1u, notes.Entries().size());
  EXPECT_NE(std::string::npos, notes.Entries()[0].text.find("was stopped"))
      << notes.Entries()[0].text;
  EXPECT_TRUE(QFileInfo::exists(shell::OwnDesktopEntryPath())) << "the entry itself is in place";
}

TEST_F(DesktopTest, AFolderThatCannotBeWrittenGivesAnErrorNamingTheFile) {
  // A plain file stands where a folder would be needed, so "plain/sub" can't be created, not even
  // by root, to whom folder permissions do not apply.
  WriteAll(config.file(QStringLiteral("plain")), QStringLiteral("x"));
  ScopedEnv blocked("XDG_CONFIG_HOME", config.file(QStringLiteral("plain/sub")));
  try {
    shell::MakeDesktopDefaultForAudioCD(BuildCopy());
    FAIL() << "the write should fail";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string::npos, std::string(error.what()).find("mimeapps.list")) << error.what();
  }
  // Asked while the blocked folder is still in force: a failed press must not count as a default
  // that was made.
  EXPECT_FALSE(shell::DesktopDefaultKept());
}

TEST(DesktopFileTextTest, EditsTouchOnlyTheirLine) {
  // Each row is one edit on a fresh text, with the complete text expected afterwards, so a change
  // to any other line shows up too.
  struct Case {
    const char* name;
    QString before;
    std::function<void(shell::DesktopFileText&)> edit;
    QString after;
  };
  // Two rules are easy to miss here. Line ends come out as LF, and a missing last one is added,
  // even on lines the edit does not touch: "z=2" becomes "z=2\n". And RemoveGroup takes everything
  // up to the next header, comments and blank lines included.
  const std::vector<Case> cases = {
      {"empty file gets the group", "", [](auto& f) { f.SetValue("G", "k", "v"); }, "[G]\nk=v\n"},
      {"key added after the group's last entry, before blank lines", "[G]\na=1\n\n[H]\nk=x\n",
       [](auto& f) { f.SetValue("G", "k", "v"); }, "[G]\na=1\nk=v\n\n[H]\nk=x\n"},
      {"keys are case-sensitive; localised keys are other keys", "[G]\nK=1\nk[ru]=2\n",
       [](auto& f) { f.SetValue("G", "k", "v"); }, "[G]\nK=1\nk[ru]=2\nk=v\n"},
      {"CRLF line ends and no final line end", "[G]\r\nk=1\r\n# c\r\nz=2",
       [](auto& f) { f.SetValue("G", "k", "v"); }, "[G]\nk=v\n# c\nz=2\n"},
      {"the blanks around a replaced value stay", "[G]\n k =  old value \t\n",
       [](auto& f) { f.SetValue("G", "k", "new"); }, "[G]\n k =  new \t\n"},
      {"an empty value gets one", "[G]\nk=\n", [](auto& f) { f.SetValue("G", "k", "v"); },
       "[G]\nk=v\n"},
      {"removal leaves the rest", "[G]\na=1\nk=2\nb=3\n", [](auto& f) { f.RemoveKey("G", "k"); },
       "[G]\na=1\nb=3\n"},
      {"removing a missing key changes nothing", "[G]\na=1\n",
       [](auto& f) { f.RemoveKey("H", "a"); }, "[G]\na=1\n"},
      {"a group goes up to the next one", "[G]\na=1\n[H]\n# c\nb=2\n\n[I]\n",
       [](auto& f) { f.RemoveGroup("H"); }, "[G]\na=1\n[I]\n"},
  };
  for (const Case& c : cases) {
    shell::DesktopFileText file(c.before);
    c.edit(file);
    EXPECT_EQ(c.after, file.Text()) << c.name;
  }
}

TEST(DesktopFileTextTest, ValuesAndExecLinesEscapeWhatTheFormatReserves) {
  // A blank is escaped as \s only at the start of a value, where a reader would skip it; the one
  // inside "/a b/c" stays.
  const std::pair<QString, QString> values[] = {
      {"/a b/c", "/a b/c"},
      {"a\\b\tc\nd\re", "a\\\\b\\tc\\nd\\re"},
      {" lead", "\\slead"},
  };
  for (const auto& value : values) EXPECT_EQ(value.second, shell::DesktopValue(value.first));
  // Two layers are at work. For Exec, "%" becomes "%%", and the backslash and the backtick each
  // get a backslash in front; the value's escaping then doubles the backslashes. So one backslash
  // in the path ends up as four, and the backtick has two before it. The %u stays single and
  // outside the quotes.
  EXPECT_EQ(QStringLiteral("\"/x/100%%/a\\\\\\\\b\\\\`\" %u"),
            shell::DesktopExecLine(QStringLiteral("/x/100%/a\\b`")));
}

}  // namespace
