// The output sinks: what each style prints as the verdict of a run, its
// messages and its encodings.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "output/sink.h"
#include "support/run.h"

namespace {

// What the sink of this style writes when write is called on it.
template <typename Write>
std::string written(output_style style, const cmdline_params& p, Write write) {
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::tmpfile(), std::fclose);
  EXPECT_TRUE(out);
  write(*make_output_sink(style, p, out.get()));
  std::string text(4096, '\0');
  std::rewind(out.get());
  text.resize(std::fread(&text[0], 1, text.size(), out.get()));
  return text;
}

std::string verdict_text(output_style style, const cmdline_params& p, bool found, int models) {
  return written(style, p, [&](output_sink& s) { s.verdict(found, models); });
}

TEST(OutputSink, TextVerdicts) {
  struct {
    output_style style;
    const char* aflag;
    bool encodings_only;
    bool found;
    int models;
    const char* printed;
  } cases[] = {
      {output_style::text, "", false, true, 3, "True\n"},
      {output_style::text, "", false, false, 0, "False\n"},
      {output_style::text, "-a", false, false, 2, "False\n"},
      // The encodings alone end without a verdict.
      {output_style::text, "", true, true, 1, ""},
      {output_style::text, "", true, false, 0, ""},
      // tarnex reads a listing without answer sets from one line, and no
      // verdict after answer sets.
      {output_style::tarnex, "", false, false, 0, "*** no models found.\n"},
      {output_style::tarnex, "-a", false, false, 0, "%*** no models found.\n"},
      {output_style::tarnex, "", false, true, 0, "*** no models found.\n"},
      {output_style::tarnex, "", false, false, 2, ""},
      {output_style::tarnex, "-a", true, true, 1, ""},
  };
  for (const auto& c : cases) {
    cmdline_params p;
    p.AFLAG = c.aflag;
    p.show_encoding_only = c.encodings_only;
    EXPECT_EQ(verdict_text(c.style, p, c.found, c.models), c.printed)
        << static_cast<int>(c.style) << " " << c.aflag << " " << c.encodings_only << " "
        << c.found << " " << c.models;
  }
}

// Messages pass through as they are, and the Prolog program of an answer
// set stands under its heading, in both text styles; a program that cannot
// be read raises the open error.
TEST(OutputSink, MessagesAndEncodings) {
  ztest::scratch_dir d;
  std::string program = d.write("p.pl", ":- X = 1.\nrun :- true.\n");
  for (output_style style : {output_style::text, output_style::tarnex}) {
    EXPECT_EQ(written(style, cmdline_params(), [&](output_sink& s) {
                s.message("first\n");
                s.message("second, cut");
                s.message(" short\n");
              }),
              "first\nsecond, cut short\n");
    EXPECT_EQ(written(style, cmdline_params(), [&](output_sink& s) { s.encoding(3, program); }),
              "% Encoding: 3\n% Program: \n:- X = 1.\nrun :- true.\n");
  }
  EXPECT_THROW(written(output_style::text, cmdline_params(),
                       [&](output_sink& s) { s.encoding(1, d.path() + "/missing"); }),
               std::runtime_error);
}

}  // namespace

namespace {

std::string written(FILE* out) {
  std::string text(1024, '\0');
  std::rewind(out);
  text.resize(std::fread(&text[0], 1, text.size(), out));
  return text;
}

// Costs follow the answer set as clingo's "Optimization:" line, the optimum
// is clingo's "OPTIMUM FOUND"; the tarnex listing has neither.
TEST(OutputSink, CostLinesAndOptimum) {
  for (output_style style : {output_style::text, output_style::tarnex}) {
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::tmpfile(), std::fclose);
    cmdline_params p;
    auto sink = make_output_sink(style, p, out.get());
    sink->set_costs({3, 0, -2}, true);
    sink->solution(1, {"a"}, nullptr);
    sink->set_costs({}, false);
    sink->solution(2, {"b"}, nullptr);
    sink->optimum(1, {3, 0, -2});
    sink->verdict(false, 2);
    EXPECT_EQ(written(out.get()),
              style == output_style::text
                  ? "Answer: 1\nStable Model: a \nOptimization: 3 0 -2\nAnswer: 2\nStable Model: b "
                    "\nOPTIMUM FOUND\nFalse\n"
                  : "a\n::endmodel\nb\n::endmodel\n");
  }
}

TEST(OutputSink, StatisticsAfterTheVerdict) {
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::tmpfile(), std::fclose);
  cmdline_params p;
  run_statistics st;
  st.answer_sets = 4;
  st.constraint_problems = 3;
  st.infeasible = 1;
  st.cores = 1;
  st.processes = {{"gringo", 1}, {"clasp", 2}};
  st.grounding = 0.25;
  st.search = 1.5;
  st.translation = 0.125;
  st.constraint_solving = 2;
  st.total = 4;
  st.cpu = 3.5;
  make_output_sink(output_style::text, p, out.get())->statistics(st);
  EXPECT_EQ(written(out.get()),
            "\nAnswer sets  : 4\nConstraint problems : 3 (infeasible: 1, cores: 1)\n"
            "Processes    : 3 (gringo 1, clasp 2)\n"
            "Time         : 4.000s (Grounding: 0.250s Answer-set search: 1.500s Translation: "
            "0.125s Constraint solving: 2.000s)\nCPU Time     : 3.500s\n");
}

}  // namespace
