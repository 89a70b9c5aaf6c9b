// Places in the user's files: the map from the program handed to the
// grounder back to the files, the grounder's messages rewritten with it,
// and the origins of the constraint atoms.
#include <gtest/gtest.h>

#include <algorithm>

#include "preparse/constraint_origin.h"
#include "preparse/source_map.h"
#include "preparse_helpers.h"
#include "ruleparser/parser.h"
#include "support/run.h"

namespace {

// Pre-parses the files (in dir) and returns the program written.
std::string preparse_files(const std::vector<std::string>& files) {
  // Only the output goes in this scratch directory; the input files stay in the caller's.
  ztest::scratch_dir out_dir;
  const std::string out = out_dir.path() + "/out.lp";
  reset_signatures();
  // Every file is flagged for parsing; none is copied.
  zivor_preparse(files, std::vector<bool>(files.size(), true), out, "-");
  return ztest::read_file(out);
}

// Line and column (1-based) of the first occurrence of needle in text.
std::pair<int, int> place_of(const std::string& text, const std::string& needle) {
  const size_t at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle << " in\n" << text;
  int line = 1, col = 1;
  for (size_t k = 0; k < at; ++k) {
    if (text[k] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return {line, col};
}

TEST(SourceMap, TokensOfThePrintedProgramMapBackToTheirFilesLinesAndColumns) {
  ztest::scratch_dir dir;
  const std::string a = dir.write("a.lp", "% first\n  p(1).   q(X) :-\n      p(X),\n   not r(X).\n");
  const std::string b = dir.write("b.lp", "s :- t ; u.\n\n{ v(X) : p(X) } = 1. w :- required(x > 1).\n");
  const std::string program = preparse_files({a, b});
  // Each case holds the first printed occurrence of a token and the file, line and column where
  // the user wrote it. The inserted zivor__gt maps to column 36 of b.lp's third line, where x > 1
  // begins; not r(X) and r(X) map to the columns of not and of r.
  struct {
    std::string printed;  // a token as printed
    std::string file;
    int line, col;        // where the user wrote it
  } cases[] = {
      {"p(1)", a, 2, 3}, {"q(X)", a, 2, 11}, {"p(X),", a, 3, 7}, {"not r(X)", a, 4, 4}, {"r(X)", a, 4, 8},
      {"s :- t", b, 1, 1}, {"u.", b, 1, 10}, {"{ v(X)", b, 3, 1}, {"w :-", b, 3, 22},
      {"required(", b, 3, 27}, {"zivor__gt", b, 3, 36},
  };
  for (const auto& c : cases) {
    const auto [line, col] = place_of(program, c.printed);
    // Takes 1-based positions in the printed program; ASSERT stops at the first token with no
    // mapping.
    const auto origin = grounder_input_origin(line, col);
    ASSERT_TRUE(origin) << c.printed;
    EXPECT_EQ(origin->file, c.file) << c.printed;
    EXPECT_EQ(origin->line, c.line) << c.printed;
    EXPECT_EQ(origin->col, c.col) << c.printed;
  }
}

TEST(SourceMap, GrounderMessagesNameTheUsersPlaces) {
  ztest::scratch_dir dir;
  const std::string a = dir.write("a.lp", "a.\n\n  b :- c(X).\nd :- e ; f(\n Y).\n");
  const std::string program = preparse_files({a});
  const auto [b_line, b_col] = place_of(program, "b :-");
  const auto [x_line, x_col] = place_of(program, "X)");
  const auto [y_line, y_col] = place_of(program, "Y)");
  const int added = static_cast<int>(std::count(program.begin(), program.end(), '\n')) + 1;
  const std::string messages =
      "-:" + std::to_string(b_line) + ":" + std::to_string(b_col) + "-" + std::to_string(b_line + 1) +
      ":7: error: unsafe variables in:\n"
      "  b:-[#inc_base];c(X).\n"
      "-:" + std::to_string(x_line) + ":" + std::to_string(x_col) + "-" + std::to_string(x_col + 1) +
      ": note: 'X' is unsafe\n"
      "  -:" + std::to_string(y_line) + ":" + std::to_string(y_col) + ": note: indented\n"
      "-:" + std::to_string(added + 1) + ":4: info: a line zivor added\n"
      "*** ERROR: (gringo): grounding stopped because of errors\n"
      "x-:1:1: not a position\n";
  EXPECT_EQ(with_user_positions(messages),
            a + ":3:3-12: error: unsafe variables in:\n"
            "  b:-[#inc_base];c(X).\n" +
            a + ":3:10-11: note: 'X' is unsafe\n  " + a + ":5:2: note: indented\n" +
            "<added by zivor>:2:4: info: a line zivor added\n"
            "*** ERROR: (gringo): grounding stopped because of errors\n"
            "x-:1:1: not a position\n");
}

TEST(SourceMap, ConcatenatedInputsMapLineByLine) {
  ztest::scratch_dir dir;
  const std::string a = dir.write("a.lp", "a.\nb.\n");
  const std::string b = dir.write("b.lp", "c.\nd :- e(.\n");
  map_concatenated_inputs({a, b});
  EXPECT_EQ(with_user_positions("-:4:8-9: error: syntax error\n-:1:1: x\n"),
            b + ":2:8-9: error: syntax error\n" + a + ":1:1: x\n");
}

TEST(SourceMap, CopiedFilesFollowTheProgram) {
  ztest::scratch_dir dir;
  const std::string a = dir.write("a.lp", "a :- b.\n");
  const std::string raw = dir.write("raw.lp", "x.\ny :- z(.\n");
  const std::string out = dir.path() + "/out.lp";
  // raw.lp is copied, not parsed, and follows the parsed a.lp in the output; its lines map back to
  // raw.lp with their columns unchanged.
  zivor_preparse({a, raw}, {true, false}, out, "-");
  const auto [line, col] = place_of(ztest::read_file(out), "y :-");
  EXPECT_EQ(with_user_positions("-:" + std::to_string(line) + ":8: error\n"), raw + ":2:8: error\n");
}

// A ground atom must be an instance of a recorded constraint atom for an origin to be found;
// #const n = 3 lets required(t(0) >= n) match zivor__geq(t(0),3).
TEST(ConstraintOrigin, GroundAtomsFindTheConstraintTheyCameFrom) {
  ztest::scratch_dir dir;
  const std::string a = dir.write("a.lp",
                                  "#const n = 3.\n"
                                  "step(0..n).\n"
                                  "required(t(N+1) - t(N) >= 3) :- step(N), step(N+1).\n"
                                  "  required(t(0) >= n).\n"
                                  "{ required(x > Y) : val(Y) ; required(\"s\" != 1) }.\n"
                                  "required(sum([t/1], <=, 20)).\n"
                                  "label_option(minimize(t(n) * 2)).\n"
                                  "required(y(K) < 1 ; y(K) > 2) :- K = 1..2.\n"
                                  "required(x * 2.5 <= -5000000000) :- step(3).\n");
  // Only the side effect is needed: the pre-parse records the origins that find_constraint_origin
  // looks up.
  preparse_files({a});
  struct {
    std::string ground;
    int line, col;
    std::string text;
  } cases[] = {
      {"required(zivor__geq(zivor__mn(t(1),t(0)),3))", 3, 1, "required(t(N+1) - t(N) >= 3)"},
      {"required(zivor__geq(t(0),3))", 4, 3, "required(t(0) >= n)"},
      {"required(zivor__gt(x,7))", 5, 3, "required(x > Y)"},
      {"required(zivor__neq(\"s\",1))", 5, 30, "required(\"s\" != 1)"},
      {"required(zivor__sum(list(t,1),zivor__leq,20))", 6, 1, "required(sum([t/1], <=, 20))"},
      {"label_option(minimize(zivor__tm(t(3),2)))", 7, 1, "label_option(minimize(t(n) * 2))"},
      {"required(zivor__gt(y(2),2))", 8, 1, "required(y(K) < 1 ; y(K) > 2)"},
      {"required(zivor__leq(zivor__tm(x,zivor__num(\"2.5\")),zivor__num(\"-5000000000\")))", 9, 1,
       "required(x * 2.5 <= -5000000000)"},
  };
  for (const auto& c : cases) {
    const auto origin = find_constraint_origin(c.ground);
    ASSERT_TRUE(origin) << c.ground;
    EXPECT_EQ(origin->file, a);
    EXPECT_EQ(origin->line, c.line) << c.ground;
    EXPECT_EQ(origin->column, c.col) << c.ground;
    EXPECT_EQ(origin->text, c.text) << c.ground;
  }
  // the variable N is the same term in both places: t(2) - t(0) is no instance
  EXPECT_EQ(find_constraint_origin("required(zivor__geq(zivor__mn(t(2),t(0)),3))")->line, 3);
  EXPECT_FALSE(find_constraint_origin("required(zivor__lt(x,7))"));
  EXPECT_FALSE(find_constraint_origin("cspvar(x,0,3)"));
  // Atoms that are no constraint, and text that does not parse, give no origin.
  EXPECT_FALSE(find_constraint_origin("not an atom("));
}

TEST(ConstraintOrigin, SharedVariablesMustMatchTheSameTerm) {
  ztest::scratch_dir dir;
  const std::string a = dir.write("a.lp", "required(v(X) = w(X)) :- p(X).\nrequired(v(X) = w(Y)) :- p(X), p(Y).\n");
  preparse_files({a});
  EXPECT_EQ(find_constraint_origin("required(zivor__eq(v(1),w(1)))")->line, 1);
  EXPECT_EQ(find_constraint_origin("required(zivor__eq(v(1),w(2)))")->line, 2);
}

}  // namespace
