// The helpers folder lies next to the executable's folder and goes to the
// end of PATH.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "driver/helpers_path.h"

TEST(HelpersPath, RelativeToTheRunningExecutable) {
  std::string dir = helpers_dir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.substr(dir.size() - 17), "/../libexec/zivor");
  EXPECT_EQ(dir.rfind("/", 0), 0u);
}

TEST(HelpersPath, AppendedAtTheEnd) {
  EXPECT_EXIT(
      {
        setenv("PATH", "/usr/bin:/bin", 1);
        append_helpers_dir_to_path();
        std::exit(std::string(getenv("PATH")) == "/usr/bin:/bin:" + helpers_dir() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        unsetenv("PATH");
        append_helpers_dir_to_path();
        std::string path = getenv("PATH");
        // The shell's default search path is kept in front.
        std::exit(path.find("/bin") == 0 || path.find("/usr/bin") == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
