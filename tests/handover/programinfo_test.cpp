// What the entry answers by itself for --help and --version, and the command lines it leaves.
#include "handover/programinfo.h"

#include <gtest/gtest.h>

namespace sorvo::handover {
namespace {

// Help wins over version even when its option comes second, and an option still counts after a
// command such as /PLAY. Near spellings (-help, --helpme, a path that ends in --help.cue) get no
// answer, so they stay ordinary arguments.
TEST(ProgramInfo, TheUsageOrTheVersionForTheirOptionsAndNothingForACommandLine) {
  const struct {
    std::vector<std::string_view> arguments;
    const char* begins;  // null: no answer
  } cases[] = {
      {{"--help"}, "Использование: sorvocdplayer"},
      {{"-h"}, "Использование: sorvocdplayer"},
      {{"--version", "--help"}, "Использование: sorvocdplayer"},
      {{"--version"}, "Sorvo CD-Player 9.8\nЛицензия GPLv3+"},
      {{"/PLAY", "--version"}, "Sorvo CD-Player 9.8\n"},
      {{}, nullptr},
      {{"/PLAY", "D:\\Track05.cda"}, nullptr},
      {{"--helpme"}, nullptr},
      {{"-help"}, nullptr},
      {{"/home/me/--help.cue"}, nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> answer = ProgramInfoAnswer(c.arguments, "9.8");
    ASSERT_EQ(answer.has_value(), c.begins != nullptr)
        << (c.arguments.empty() ? "" : c.arguments[0]);
    if (answer) {
      // rfind with position 0 can match only at the start, so this is a prefix test; the rest of
      // the usage text is left free.
      EXPECT_EQ(answer->rfind(c.begins, 0), 0u) << *answer;
      EXPECT_EQ(answer->back(), '\n');
    }
  }
}

}  // namespace
}  // namespace sorvo::handover
