// A program that keeps running for several conversations: the commands of
// the next one sent while one goes on, and each run's standard error kept
// apart by the line that ends it there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "util/phpemu.h"

using namespace phpemu;

namespace {

// Answers each line "run N" with "err N" on standard error and "out N" on
// standard output, and ends the run on both.
const char* const RUNS =
    "while read -r word n; do echo \"err $n\" >&2; echo '++end_run.' >&2; echo \"out $n\"; "
    "echo '++end_run(0).'; done";

// Gathers a run_lines_seen's lines, done at the run's end on standard output.
struct run_lines_seen {
  std::vector<std::string> out, err;
  line_handler on_line = [this](const std::string& line, bool from_error) {
    exchange_reply reply;
    if (line == "++end_run(0).") {
      reply.done = true;
      return reply;
    }
    (from_error ? err : out).push_back(line);
    return reply;
  };
};

void talk_through(session& s) {
  while (!s.step()) session::wait_for_any({&s});
  ASSERT_TRUE(s.finish());
}

}  // namespace

// The second run has written its standard error by the time the first
// run_lines_seen ends: it waits for the second.
TEST(Session, RunSentAheadKeepsItsStandardError) {
  session s(command::shell(RUNS), "++end_run.");
  run_lines_seen first, second;
  s.begin("run 1\n", "run 1", first.on_line);
  s.send_ahead("run 2\n");
  usleep(300000);
  talk_through(s);
  s.begin("", "run 2", second.on_line);
  talk_through(s);
  EXPECT_EQ(first.out, std::vector<std::string>{"out 1"});
  EXPECT_EQ(first.err, std::vector<std::string>{"err 1"});
  EXPECT_EQ(second.out, std::vector<std::string>{"out 2"});
  EXPECT_EQ(second.err, std::vector<std::string>{"err 2"});
  EXPECT_EQ(s.end(run_lines_seen().on_line), 0);
}

// A run_lines_seen of two runs reads to the end of the second's standard
// error; without an end line the standard error passes unchanged.
TEST(Session, ConversationOfSeveralRunsAndNoEndLine) {
  session s(command::shell(RUNS), "++end_run.");
  run_lines_seen both;
  s.begin("run 1\nrun 2\n", "runs", both.on_line, 2);
  while (!s.step()) session::wait_for_any({&s});
  // Done at the first run's end on standard output; the second follows.
  ASSERT_TRUE(s.finish());
  s.begin("", "run 2", both.on_line);
  talk_through(s);
  EXPECT_EQ(both.err, (std::vector<std::string>{"err 1", "err 2"}));
  session plain(command::shell(RUNS));
  run_lines_seen c;
  plain.begin("run 1\n", "run 1", c.on_line);
  usleep(100000);
  talk_through(plain);
  EXPECT_EQ(c.err, (std::vector<std::string>{"err 1", "++end_run."}));
}
