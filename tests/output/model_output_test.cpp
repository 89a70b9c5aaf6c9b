// Answer sets and constraint values in both output styles, byte for byte.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "asp/helpers_on_path.h"
#include "output/csp_output.h"
#include "output/model_output.h"
#include "output/sink.h"
#include "support/run.h"

namespace {

// Each test gets a fresh scratch directory holding asp_mod, a solver listing with the answer set
// "p q(1)", and csp_mod, a banner and the one value x=3.
class ModelOutput : public testing::Test {
 protected:
  void SetUp() override { asptest::put_helpers_on_path(); }

  // The text sink of the numbered listing or of tarnex's, with or without -a.
  output_sink& style(bool tarnex, const std::string& aflag) {
    // Each call replaces the stored sink and destroys the previous one, so the returned reference
    // is valid only until the next call.
    cmdline_params p;
    p.AFLAG = aflag;
    sink = make_output_sink(tarnex ? output_style::tarnex : output_style::text, p);
    return *sink;
  }
  template <typename F>
  std::string printed(F f) {
    testing::internal::CaptureStdout();
    try {
      f();
    } catch (...) {
      std::fflush(stdout);
      testing::internal::GetCapturedStdout();
      throw;
    }
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }

  // dir is declared before asp_mod and csp_mod because members are initialized in declaration
  // order, and write needs the directory.
  ztest::scratch_dir dir;
  std::string asp_mod = dir.write("asp_mod", "clasp version 3.3.5\nAnswer: 1\np q(1)\nSATISFIABLE\n");
  std::string csp_mod = dir.write("csp_mod", "% banner\n++x=3\n");
  std::unique_ptr<output_sink> sink;
};

TEST_F(ModelOutput, ExtendedAnswerSetInEachStyle) {
  struct c {
    bool tarnex;
    std::string aflag;
    std::string expected;
  };
  for (const auto& s : std::vector<c>{
           {false, "", "Answer: 1\nStable Model: p q(1) x=3 \n"},
           {false, "-a", "Answer: 1\nStable Model: p q(1) cspeq(x,3) \n"},
           {true, "", "p\nq(1)\nx=3\n::endmodel\n"},
           {true, "-a", "p.\nq(1).\ncspeq(x,3).\n%%endmodel\n"},
       }) {
    // The printed answer number is the last argument plus one: 0 gives "Answer: 1". The atoms of
    // asp_mod come first, then the values of csp_mod.
    EXPECT_EQ(printed([&] { output_extended_aset(style(s.tarnex, s.aflag), asp_mod, csp_mod, 0);
            }),
              s.expected)
        << s.tarnex << s.aflag;
  }
}

// An answer set whose constraint part is left unsolved.
TEST_F(ModelOutput, AnswerSetOnly) {
  // Only the answer set is printed, with no values; the argument 6 gives "Answer: 7".
  EXPECT_EQ(printed([&] { output_aset(style(false, ""), asp_mod, 6); }),
            "Answer: 7\nStable Model: p q(1) \n");
  EXPECT_EQ(printed([&] { output_aset(style(true, "-a"), asp_mod, 6); }), "p.\nq(1).\n%%endmodel\n");
}

TEST_F(ModelOutput, PureAnswerSets) {
  struct c {
    bool tarnex;
    std::string aflag;
    std::string expected;
  };
  for (const auto& s : std::vector<c>{
           {false, "", "Answer: 3\nStable Model: p q(1) \n"},
           {false, "-a", "Answer: 3\nStable Model: p q(1) \n"},  // -a leaves the atoms alone
           {true, "", "p\nq(1)\n::endmodel\n"},
           {true, "-a", "p.\nq(1).\n%%endmodel\n"},
       }) {
    bool found = false;
    // output_pure_aset returns whether the listing held an answer set.
    EXPECT_EQ(printed([&] { found = output_pure_aset(style(s.tarnex, s.aflag), asp_mod, 2); }),
              s.expected);
    EXPECT_TRUE(found);
  }
}

TEST_F(ModelOutput, PureEdgeCases) {
  // An empty atom line still prints the full frame with an empty model.
  auto empty = dir.write("empty", "Answer: 1\n\nSATISFIABLE\n");
  EXPECT_EQ(printed([&] { output_pure_aset(style(false, ""), empty, 0); }),
            "Answer: 1\nStable Model: \n");
  // A listing with no "Answer:" line prints nothing, and the call returns false.
  auto none = dir.write("none", "UNSATISFIABLE\n");
  bool found = true;
  EXPECT_EQ(printed([&] { found = output_pure_aset(style(true, ""), none, 0); }), "");
  EXPECT_FALSE(found);
}

// A solver that optimizes prints every improving answer set; the last one,
// the best, is the answer set, printed once and with its line ended.
TEST_F(ModelOutput, OnlyTheLastOfSeveralAnswerSets) {
  auto two = dir.write("two", "Answer: 1\na\nOptimization: 5\nAnswer: 2\nb c\nOptimization: 3\n"
                              "OPTIMUM FOUND\n");
  bool found = false;
  // Only "b c", the last answer set, is printed. Its number comes from the argument, so 2 gives 3
  // and not the listing's "Answer: 2".
  EXPECT_EQ(printed([&] { found = output_pure_aset(style(false, ""), two, 2); }),
            "Answer: 3\nStable Model: b c \n");
  EXPECT_TRUE(found);
  EXPECT_EQ(printed([&] { output_pure_aset(style(true, "-a"), two, 2); }),
            "b.\nc.\n%%endmodel\n");
  EXPECT_EQ(printed([&] { output_extended_aset(style(true, ""), two, csp_mod, 0); }),
            "b\nc\nx=3\n::endmodel\n");
}

// The user's #show choice, carried by marker atoms, and the grounder's own
// atoms decide what is printed, in every style; the values always are.
TEST_F(ModelOutput, ShownItemsOnly) {
  // zivor__hide with zivor__show(p,1) keeps p(1) and hides q and cspvar. zivor__term prints its
  // argument, the tuple, and _heuristic is never printed. x=3 from csp_mod is added in every
  // style.
  auto shown = dir.write("shown", "Answer: 1\nzivor__hide p(1) zivor__show(p,1) q cspvar(x,0,3) "
                                  "zivor__term((1,\"a b\")) _heuristic(q,true,1,0)\n");
  struct c {
    bool tarnex;
    std::string aflag;
    std::string pure, extended;
  };
  for (const auto& s : std::vector<c>{
           {false, "", "Answer: 1\nStable Model: p(1) (1,\"a b\") \n",
            "Answer: 1\nStable Model: p(1) (1,\"a b\") x=3 \n"},
           {false, "-a", "Answer: 1\nStable Model: p(1) (1,\"a b\") \n",
            "Answer: 1\nStable Model: p(1) (1,\"a b\") cspeq(x,3) \n"},
           {true, "", "p(1)\n(1,\"a b\")\n::endmodel\n", "p(1)\n(1,\"a b\")\nx=3\n::endmodel\n"},
           {true, "-a", "p(1).\n(1,\"a b\").\n%%endmodel\n",
            "p(1).\n(1,\"a b\").\ncspeq(x,3).\n%%endmodel\n"},
       }) {
    EXPECT_EQ(printed([&] { output_pure_aset(style(s.tarnex, s.aflag), shown, 0); }),
              s.pure);
    EXPECT_EQ(printed([&] { output_extended_aset(style(s.tarnex, s.aflag), shown, csp_mod, 0); }),
              s.extended);
  }
}

TEST_F(ModelOutput, UnreadableFilesRaiseTheOpenError) {
  auto missing = dir.path() + "/missing";
  // An answer-set file that cannot be opened throws std::runtime_error; the same holds for a
  // values file.
  EXPECT_THROW(output_pure_aset(style(false, ""), missing, 0), std::runtime_error);
  EXPECT_THROW(read_csp_solution(missing), std::runtime_error);
  std::string out;
  // The throw passes through printed, whose catch closes the capture.
  EXPECT_THROW(out = printed([&] { output_aset(style(true, ""), missing, 0); }),
               std::runtime_error);
  // Nothing of a solution whose values cannot be read is printed.
  EXPECT_EQ(printed([&] {
              // The values file is read before any atom is printed, so the failed call leaves the
              // capture empty.
              EXPECT_THROW(output_extended_aset(style(false, ""), asp_mod, missing, 0),
                           std::runtime_error);
            }),
            "");
}

}  // namespace
