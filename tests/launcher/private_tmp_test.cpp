// private_tmp gives a command a /tmp of its own in which the trees it needs
// stay in sight, and tells what the command left there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/run.h"

namespace {

using ztest::q;

std::string private_tmp(const std::string& args) {
  return q(ztest::private_tmp_command()) + " " + args;
}

class PrivateTmp : public testing::Test {
 protected:
  void SetUp() override {
    if (ztest::run(private_tmp("true")).status != 0)
      GTEST_SKIP() << "no private mount namespace can be made here";
  }
};

// The command's /tmp is new and empty but for the folders that keep the
// trees in sight; what it writes there stays there. A working folder under
// /tmp (like a clone there) stays in sight at its own path.
TEST_F(PrivateTmp, NewTmpWithTheTreesInSight) {
  ztest::scratch_dir outside;
  outside.write("mine", "outer file\n");
  auto r = ztest::run("cd " + q(outside.path()) + " && " +
                      private_tmp("sh -c " + q("cat mine; pwd; test -x " + q(ztest::zivor()) +
                                               " && echo zivor in sight; echo $ZIVOR_PRIVATE_TMP; "
                                               "echo inner > /tmp/made-inside")));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "outer file\n" + outside.path() + "\nzivor in sight\n1\n");
  EXPECT_EQ(ztest::read_file("/tmp/made-inside"), "");
  // Nothing of the outer /tmp is there but the top folders of the kept paths.
  std::set<std::string> tops;
  for (const std::string& kept : {outside.path(), ztest::source_dir(), ztest::zivor()})
    if (kept.rfind("/tmp/", 0) == 0) tops.insert(kept.substr(5, kept.find('/', 5) - 5));
  auto listing = ztest::run("cd " + q(outside.path()) + " && " + private_tmp("ls -A /tmp"));
  auto listed = ztest::lines(listing.out);
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), tops) << listing.out;
}

// --list-left names what the command left, and its status comes back, a
// signal as 128 + its number.
TEST_F(PrivateTmp, ListsWhatIsLeftAndKeepsTheStatus) {
  auto r = ztest::run(private_tmp("--list-left sh -c " +
                                  q("touch /tmp/tzivor-1-x /tmp/.hidden; mkdir /tmp/d; exit 3")));
  EXPECT_EQ(r.status, 3);
  std::set<std::string> left;
  for (const auto& l : ztest::lines(r.err))
    if (l.rfind("left in tmp: ", 0) == 0) left.insert(l.substr(13));
  EXPECT_EQ(left, (std::set<std::string>{"tzivor-1-x", ".hidden", "d"})) << r.err;
  auto killed = ztest::run(private_tmp("--list-left sh -c " + q("kill -TERM $$")));
  EXPECT_EQ(killed.status, 128 + 15);
  EXPECT_EQ(killed.err, "");
}

// nr_inodes counts the inodes of the command (the root of the tmpfs is one
// of them); the folders that keep the trees in sight take theirs on top.
TEST_F(PrivateTmp, InodesAndSizeAsAsked) {
  auto r = ztest::run(private_tmp("-o nr_inodes=3 sh -c " +
                                  q("touch /tmp/a && touch /tmp/b && echo two; touch /tmp/c")));
  EXPECT_EQ(r.out, "two\n");
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  auto small = ztest::run(private_tmp("-o size=16k sh -c " +
                                      q("head -c 65536 /dev/zero > /tmp/big")));
  EXPECT_NE(small.status, 0);
  EXPECT_NE(small.err.find("No space left on device"), std::string::npos) << small.err;
}

TEST_F(PrivateTmp, BadUsage) {
  for (const char* args : {"", "-x true", "-o", "-o nr_inodes=3k true"}) {
    auto r = ztest::run(private_tmp(args));
    EXPECT_EQ(r.status, 125) << args;
    EXPECT_NE(r.err.find("private_tmp"), std::string::npos) << args << r.err;
  }
}

}  // namespace
