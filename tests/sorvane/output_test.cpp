// Reading the solver's answers and printing answers in the three styles.
#include <gtest/gtest.h>

#include "sorvane/answer_printer.h"
#include "sorvane/solver_output.h"

namespace sorvane {
namespace {

// An answer ends at its %%endmodel line. sorvane__appl atoms go into the applied set, other lines
// become items without their full stop, and lines starting with *** become messages. Trailing
// lines with no %%endmodel after them are dropped.
TEST(SorvaneSolverOutput, SplitsAnswersAndSetsAsideBookkeeping) {
  solver_output out = read_solver_output(
      "q.\nsorvane__appl(1,t(2)).\np(\"a b\").\nsorvane__appl(0,t).\ncspeq(x,3).\n%%endmodel\n"
      "%%endmodel\n"
      "***zivor: a message\n"
      "r.\n"  // an answer cut short: not complete, not taken
  );
  ASSERT_EQ(out.answers.size(), 2u);
  EXPECT_EQ(out.answers[0].items, (std::vector<std::string>{"q", "p(\"a b\")", "cspeq(x,3)"}));
  EXPECT_EQ(out.answers[0].applied,
            (applied_set{"sorvane__appl(0,t)", "sorvane__appl(1,t(2))"}));
  EXPECT_TRUE(out.answers[1].items.empty());
  EXPECT_TRUE(out.answers[1].applied.empty());
  EXPECT_EQ(out.messages, std::vector<std::string>{"***zivor: a message"});
}

// The no-models line gives neither an answer nor a message.
TEST(SorvaneSolverOutput, NoModelsLineIsNoAnswer) {
  solver_output out = read_solver_output("%*** no models found.\n");
  EXPECT_TRUE(out.answers.empty());
  EXPECT_TRUE(out.messages.empty());
  EXPECT_FALSE(out.encodings);
}

// Lines of an encoding dump set encodings and give no answers.
TEST(SorvaneSolverOutput, NoticesEncodingsInsteadOfAnswers) {
  solver_output out = read_solver_output("% Encoding: 1\n% Program: \n:- use_module(library(clpfd)).\n");
  EXPECT_TRUE(out.encodings);
  EXPECT_TRUE(out.answers.empty());
}

// With the second flag off, cspeq(a,b) prints as a=b and cspineq(c) as c, dropping the space
// before a negative number. With it on, items stay as written. When both flags are on, a full stop
// is added.
TEST(SorvaneStyledItem, ValuesAndAtomsPerStyle) {
  const output_style numbered{false, false}, numbered_a{false, true}, lines{true, false},
      facts{true, true};
  const struct {
    output_style style;
    const char* item;
    const char* expected;
  } cases[] = {
      {numbered, "p(1)", "p(1)"},
      {numbered, "cspeq(x,3)", "x=3"},
      {numbered, "cspeq(v(1,2),rat(1,3))", "v(1,2)=rat(1,3)"},
      {numbered, "cspeq(\"Y\",10)", "\"Y\"=10"},
      {numbered, "cspineq(w=-4)", "w=-4"},
      {numbered_a, "cspeq(x,3)", "cspeq(x,3)"},
      {lines, "cspineq(z>=2)", "z>=2"},
      // A constraint left over as zivor's text shows it, not as Prolog reads it.
      {lines, "cspineq(y=< -1)", "y=<-1"},
      {numbered, "cspineq(\"It's\">=rat(-1,3))", "\"It's\">=rat(-1,3)"},
      {numbered_a, "cspineq(y=< -1)", "cspineq(y=< -1)"},
      {facts, "cspineq(y=< -1)", "cspineq(y=< -1)."},
      {lines, "q", "q"},
      {facts, "q", "q."},
      {facts, "cspeq(x,3)", "cspeq(x,3)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(styled_item(c.style, c.item), c.expected);
  }
}


// The numbered style prints 'Answer: n', then the items on one line, each followed by a space. The
// line styles give each item its own line and close with ::endmodel, or %%endmodel when both flags
// are on.
TEST(SorvanePrintAnswer, ThreeStyles) {
  const std::vector<std::string> items = {"p", "q(1)", "cspeq(x,3)"};
  auto answer = [&](const output_style& s) {
    testing::internal::CaptureStdout();
    print_answer(s, items, 4);
    return testing::internal::GetCapturedStdout();
  };
  EXPECT_EQ(answer({false, false}), "Answer: 4\nStable Model: p q(1) x=3 \n");
  EXPECT_EQ(answer({true, false}), "p\nq(1)\nx=3\n::endmodel\n");
  EXPECT_EQ(answer({true, true}), "p.\nq(1).\ncspeq(x,3).\n%%endmodel\n");
}

// The numbered style prints True when models were found (2 here) and False for 0. The line styles
// print a no-models line only for 0, with a leading % when both flags are on, and nothing
// otherwise.
TEST(SorvaneEndOfRun, TrueFalseOrNoModelsLine) {
  auto end = [](const output_style& s, int n, bool limit) {
    testing::internal::CaptureStdout();
    print_end_of_run(s, n, limit);
    return testing::internal::GetCapturedStdout();
  };
  EXPECT_EQ(end({false, false}, 2, true), "True\n");
  EXPECT_EQ(end({false, true}, 0, false), "False\n");
  EXPECT_EQ(end({true, false}, 0, false), "*** no models found.\n");
  EXPECT_EQ(end({true, true}, 0, false), "%*** no models found.\n");
  EXPECT_EQ(end({true, true}, 3, false), "");
}

}  // namespace
}  // namespace sorvane
