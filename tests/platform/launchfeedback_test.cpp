// The launch feedback a later start hands to the running window, as the window reads it.
#include "platform/launchfeedback.h"

#include <gtest/gtest.h>

namespace sorvo::platform {
namespace {

TEST(LaunchFeedback, TheEndOfALaunchNamesItsIdQuotedWhereItMustBe) {
  EXPECT_EQ(StartupRemoveMessage("gnome-shell-1234-host-sorvocdplayer-1_TIME98765"),
            "remove: ID=gnome-shell-1234-host-sorvocdplayer-1_TIME98765");
  EXPECT_EQ(StartupRemoveMessage("a\"b\\c"), "remove: ID=\"a\\\"b\\\\c\"");
  EXPECT_EQ(StartupRemoveMessage("a b"), "remove: ID=\"a b\"");
}

TEST(LaunchFeedback, TheLaunchTimeIsTheNumberAfterTheLastTimeMark) {
  const struct {
    const char* id;
    std::uint32_t time;
  } cases[] = {
      {"xfce-1_TIME42", 42},
      {"a_TIME1_TIME4294967295", 4294967295u},
      {"a_TIME4294967296", 0},  // beyond an X time
      {"a_TIME", 0},
      {"a_TIME12x", 0},
      {"a_TIME-1", 0},
      {"no-time", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StartupIdTime(c.id), c.time) << c.id;
}

}  // namespace
}  // namespace sorvo::platform
