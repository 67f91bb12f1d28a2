// Where the running code lies and loading a module's entry, with the reasons in one form.
#include "modules/loadable.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "audio/pulseoptions.h"
#include "support/tempdir.h"
#include "support/testfiles.h"

namespace sorvo::modules {
namespace {

TEST(Loadable, TheFoldersOfTheProgramAndOfTheCode) {
  const std::string tests = QCoreApplication::applicationDirPath().toStdString();
  EXPECT_EQ(tests, ProgramFolder());
  // This test's code lies in the test program itself.
  EXPECT_EQ(tests, FolderOf(reinterpret_cast<const void*>(&ProgramFolder)));
}

TEST(Loadable, AnEntryOrWhyThereIsNone) {
  const test::TempDir dir;
  const std::string text = dir.file(QStringLiteral("notes.so")).toStdString();
  ASSERT_TRUE(test::WriteFileBytes(text, "not a module"));
  const std::string pulse = ProgramFolder() + "/" + audio::kPulseModuleName;
  const struct {
    std::string path;
    const char* symbol;
    std::string reason;  // empty: the entry is found
  } cases[] = {
      {pulse, audio::kPulseSinkOpenSymbol, ""},
      {pulse, "NoSuchEntry", pulse + " has no NoSuchEntry"},
      {dir.path().toStdString() + "/absent.so", "X",
       dir.path().toStdString() + "/absent.so does not exist"},
      {text, "X", text + " cannot be loaded: "},
  };
  for (const auto& c : cases) {
    std::string error;
    void* entry = LoadEntry(c.path, c.symbol, error);
    EXPECT_EQ(entry == nullptr, !c.reason.empty()) << c.path << " " << c.symbol;
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    if (c.reason.empty()) {
      EXPECT_TRUE(error.empty()) << error;
    }
  }
}

}  // namespace
}  // namespace sorvo::modules
