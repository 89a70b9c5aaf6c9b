// Search-state files: store, load, the CSP section.
#include <string>

#include <gtest/gtest.h>

#include "asp/search_state.h"
#include "support/run.h"

namespace {

// Each test gets a new scratch directory. denials holds two denial lines, cp_sols starts empty,
// and state is only a path until a test writes it.
class SearchState : public testing::Test {
 protected:
  ztest::scratch_dir dir;
  std::string state = dir.path() + "/state";
  std::string denials = dir.write("denials", "1 1 2 1 3 4\n1 1 0 0\n");
  std::string cp_sols = dir.write("cp_sols", "");
};

TEST_F(SearchState, StoreWithoutCspState) {
  // The denials are copied, then the delimiter line; with the flag false no constraint section
  // follows. The second store overwrites the file, so empty denials leave only the delimiter.
  store_search_state(state, denials, cp_sols, false);
  EXPECT_EQ(ztest::read_file(state), "1 1 2 1 3 4\n1 1 0 0\n+-+-+-+-\n");
  auto empty = dir.write("empty", "");
  store_search_state(state, empty, cp_sols, false);
  EXPECT_EQ(ztest::read_file(state), "+-+-+-+-\n");
}

TEST_F(SearchState, StoreKeepsSkipSolutionsFromTheFirstOne) {
  cp_sols = dir.write("cp_sols", ":- dynamic skip_solution/1.\nskip_solution([1,2]).\nother.\n"
                                 "skip_solution([3])");
  // The copy of cp_sols starts at its first skip_solution line, so the dynamic declaration before
  // it is dropped. Every later line is kept, even one that is no skip_solution, and the
  // unterminated last line gets a newline.
  store_search_state(state, denials, cp_sols, true);
  EXPECT_EQ(ztest::read_file(state), "1 1 2 1 3 4\n1 1 0 0\n+-+-+-+-\nskip_solution([1,2]).\n"
                                     "other.\nskip_solution([3])\n");
}

TEST_F(SearchState, SaveThenLoadGivesTheDenialsBack) {
  cp_sols = dir.write("cp_sols", "skip_solution([1]).\n");
  store_search_state(state, denials, cp_sols, true);
  auto loaded = dir.write("loaded", "old content\n");
  // Loading replaces the whole content of loaded with the part before the delimiter.
  load_search_state_asp(state, loaded);
  EXPECT_EQ(ztest::read_file(loaded), ztest::read_file(denials));
  auto sols = dir.write("sols", "kept.\n");
  // Appending keeps the existing content of sols and adds the part after the delimiter.
  append_search_state_csp(state, sols);
  EXPECT_EQ(ztest::read_file(sols), "kept.\nskip_solution([1]).\n");
}

TEST_F(SearchState, NoCspSectionAppendsNothing) {
  store_search_state(state, denials, cp_sols, false);
  auto sols = dir.write("sols", "kept.\n");
  append_search_state_csp(state, sols);
  EXPECT_EQ(ztest::read_file(sols), "kept.\n");
}

TEST_F(SearchState, DelimiterMustMatchExactly) {
  // The first line is "+-+-+-+-" with a trailing blank, which is not the delimiter, so it stays
  // with the denials. The exact line after it splits the file.
  dir.write("state", "1 1 0 0\n+-+-+-+- \n+-+-+-+-\nskip_solution([2]).\nskip_solution([3]).");
  auto loaded = dir.write("loaded", "");
  load_search_state_asp(state, loaded);
  EXPECT_EQ(ztest::read_file(loaded), "1 1 0 0\n+-+-+-+- \n");
  auto sols = dir.write("sols", "");
  append_search_state_csp(state, sols);
  EXPECT_EQ(ztest::read_file(sols), "skip_solution([2]).\nskip_solution([3]).\n");
}

// The constraint part is read as terms: anything but skip_solution/1 facts
// of lists without variables is refused when the state is loaded, with the
// file and the line, and nothing is loaded.
TEST_F(SearchState, MalformedConstraintPartIsRefused) {
  struct bad_case {
    const char* section;
    int line;
  };
  const bad_case cases[] = {
      {":- shell('touch x').\n", 4},
      {"skip_solution([\n ( x, 1 )\n]).\n:- halt.\n", 7},
      {"skip_solution([ ( x, 1 ) ).\n", 4},
      {"skip_solution([(x,1)]).\nskip_solution([(x,2)])\n", 5},
      {"skip_solution(x).\n", 4},
      {"skip_solution([(x,1)|T]).\n", 4},
      {"skip_solution([(x,Y)]).\n", 4},
      {"skip_solution([a], [b]).\n", 4},
      {"+-+-+-+-\n", 4},
      {"'unterminated\n", 4},
  };
  // The file loaded starts as "keep\n" and must keep it, so a refused section writes no denial
  // either.
  for (const auto& c : cases) {
    dir.write("state", std::string("1 1 0 0\n1 1 1 1 2\n+-+-+-+-\n") + c.section);
    auto loaded = dir.write("loaded", "keep\n");
    try {
      load_search_state_asp(state, loaded);
      ADD_FAILURE() << "accepted " << c.section;
    } catch (const std::runtime_error& e) {
      std::string want = "***The search state file " + state + " is malformed: line " +
                         std::to_string(c.line) + ": ";
      EXPECT_EQ(std::string(e.what()).rfind(want, 0), 0u) << e.what();
    }
    EXPECT_EQ(ztest::read_file(loaded), "keep\n");
  }
  // Accepted forms: a comment, an empty list, tuples holding a quoted string with commas and a
  // negative number, and a comparison term spread over two lines.
  dir.write("state", "+-+-+-+-\n% a comment\nskip_solution([]).\nskip_solution([ ( zivor__str('a=b,c)'), -4 ),\n"
                     "x>=rat(1,3) ]).\n");
  auto loaded = dir.write("loaded", "");
  EXPECT_NO_THROW(load_search_state_asp(state, loaded));
}

TEST_F(SearchState, FileWithoutDelimiterIsAllDenials) {
  // Without a delimiter every line is a denial, the last gets a newline, and there is no
  // constraint part to append.
  dir.write("state", "1 1 0 0\n1 1 1 1 2");
  auto loaded = dir.write("loaded", "");
  load_search_state_asp(state, loaded);
  EXPECT_EQ(ztest::read_file(loaded), "1 1 0 0\n1 1 1 1 2\n");
  auto sols = dir.write("sols", "");
  append_search_state_csp(state, sols);
  EXPECT_EQ(ztest::read_file(sols), "");
}

TEST_F(SearchState, OpenErrors) {
  auto missing = dir.path() + "/missing";
  auto loaded = dir.write("loaded", "keep\n");
  // Loading or appending from a missing state, storing into a directory that does not exist, and
  // storing with the flag set while cp_sols is missing must all throw with this prefix, leaving
  // loaded as it was.
  for (auto f : {std::function<void()>([&] { load_search_state_asp(missing, loaded); }),
                 std::function<void()>([&] { append_search_state_csp(missing, loaded); }),
                 std::function<void()>([&] { store_search_state(dir.path() + "/x/y", denials,
                                                                cp_sols, false); }),
                 std::function<void()>([&] { store_search_state(state, denials, missing, true); })}) {
    try {
      f();
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("***Unable to open file ", 0), 0u);
    }
  }
  EXPECT_EQ(ztest::read_file(loaded), "keep\n");
}

}  // namespace
