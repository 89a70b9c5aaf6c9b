// Search-state files: store, load, the CSP section.
#include <string>

#include <gtest/gtest.h>

#include "asp/search_state.h"
#include "support/run.h"

namespace {

class SearchState : public testing::Test {
 protected:
  ztest::scratch_dir dir;
  std::string state = dir.path() + "/state";
  std::string denials = dir.write("denials", "1 1 2 1 3 4\n1 1 0 0\n");
  std::string cp_sols = dir.write("cp_sols", "");
};

TEST_F(SearchState, StoreWithoutCspState) {
  store_search_state(state, denials, cp_sols, false);
  EXPECT_EQ(ztest::read_file(state), "1 1 2 1 3 4\n1 1 0 0\n+-+-+-+-\n");
  auto empty = dir.write("empty", "");
  store_search_state(state, empty, cp_sols, false);
  EXPECT_EQ(ztest::read_file(state), "+-+-+-+-\n");
}

TEST_F(SearchState, StoreKeepsSkipSolutionsFromTheFirstOne) {
  cp_sols = dir.write("cp_sols", ":- dynamic skip_solution/1.\nskip_solution([1,2]).\nother.\n"
                                 "skip_solution([3])");
  store_search_state(state, denials, cp_sols, true);
  EXPECT_EQ(ztest::read_file(state), "1 1 2 1 3 4\n1 1 0 0\n+-+-+-+-\nskip_solution([1,2]).\n"
                                     "other.\nskip_solution([3])\n");
}

TEST_F(SearchState, SaveThenLoadGivesTheDenialsBack) {
  cp_sols = dir.write("cp_sols", "skip_solution([1]).\n");
  store_search_state(state, denials, cp_sols, true);
  auto loaded = dir.write("loaded", "old content\n");
  load_search_state_asp(state, loaded);
  EXPECT_EQ(ztest::read_file(loaded), ztest::read_file(denials));
  auto sols = dir.write("sols", "kept.\n");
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
  dir.write("state", "1 1 0 0\n+-+-+-+- \n+-+-+-+-\nskip_solution([2]).\n+-+-+-+-\nlast");
  auto loaded = dir.write("loaded", "");
  load_search_state_asp(state, loaded);
  EXPECT_EQ(ztest::read_file(loaded), "1 1 0 0\n+-+-+-+- \n");
  auto sols = dir.write("sols", "");
  append_search_state_csp(state, sols);
  EXPECT_EQ(ztest::read_file(sols), "skip_solution([2]).\n+-+-+-+-\nlast\n");
}

TEST_F(SearchState, FileWithoutDelimiterIsAllDenials) {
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
