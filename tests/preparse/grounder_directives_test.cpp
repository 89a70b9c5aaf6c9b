// Directives the grounder's lparse/smodels output cannot carry: #project as
// marker terms, #edge and #theory refused, in pre-parsed and plain programs.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "preparse/grounder_directives.h"
#include "preparse/plain_program.h"
#include "preparse/source_map.h"
#include "support/run.h"

namespace {

const std::string markers_of_a =
    "#show zivor__project(a) : a. #show zivor__holds(a) : a.";

TEST(GrounderDirectives, ProjectStatementsBecomeMarkers) {
  struct {
    std::string statement, expected;
  } cases[] = {
      {"#project a/0.", markers_of_a},
      {"#project a.", "#show zivor__project(a). #show zivor__holds(a) : a."},
      {"#project p/2.",
       "#show zivor__project(p(V1,V2)) : p(V1,V2). "
       "#show zivor__holds(p(V1,V2)) : p(V1,V2)."},
      {"#project - q / 1 .",
       "#show zivor__project(-q(V1)) : -q(V1). "
       "#show zivor__holds(-q(V1)) : -q(V1)."},
      // a condition, over lines, with comments, a range and a string
      {"#project a(X, \"s:t.\") % the atom\n  : dom(X), X = 1..3 %* c *%.",
       "#show zivor__project(a(X, \"s:t.\")) : dom(X), X = 1..3. "
       "#show zivor__holds(a(X, \"s:t.\")) : a(X, \"s:t.\").\n"},
      // what cannot be read is left to the grounder
      {"#project.", "#project."},
      {"#project : a.", "#project : a."},
  };
  for (const auto& c : cases) {
    auto got = projection_markers(c.statement);
    ASSERT_TRUE(got) << c.statement;
    EXPECT_EQ(*got, c.expected) << c.statement;
  }
  for (const char* other : {"#show a/0.", "#projection a.", "#const n = 1.", "a :- b."})
    EXPECT_FALSE(projection_markers(other)) << other;
}

TEST(GrounderDirectives, EdgeTheoryAndScriptsWithMainAreRefused) {
  EXPECT_NE(unsupported_directive("#edge (X,Y) : a(X,Y).").find("#edge is not supported"), std::string::npos);
  EXPECT_NE(unsupported_directive("  #edge(1,2).").find("#edge is not supported"), std::string::npos);
  EXPECT_NE(unsupported_directive("#theory t { }.").find("#theory is not supported"), std::string::npos);
  for (const char* script : {"#script (python)\ndef main(prg):\n    prg.ground([(\"base\", [])])\n#end.",
                             "#script (lua)\nfunction main (prg) end\n#end."})
    EXPECT_NE(unsupported_directive(script).find("a #script with a main function is not supported"),
              std::string::npos)
        << script;
  for (const char* other : {"#edges.", "#show edge/2.", "#project a.", "#heuristic a. [1,true]", "#external e.",
                            "#script (python)\ndef f(x): return main(x)\n#end."})
    EXPECT_EQ(unsupported_directive(other), "") << other;
}

// A plain program keeps every byte but its #project statements, whose
// markers keep the lines after them where they were; text that only looks
// like such a directive (in a string, a comment, a script) is left alone.
TEST(GrounderDirectives, PlainProgramRewrittenInPlace) {
  ztest::scratch_dir d;
  const std::string text =
      "a /* #edge */ :- b. % #theory\n"
      "#project a/0.   #project\n  b : c.\n"
      "s(\"#edge (1,2).\").\n"
      "#script (python)\n# #edge (x,y).\n#end.\n"
      "#heuristic a. [1,true]\n";
  const std::string expected =
      "a /* #edge */ :- b. % #theory\n" + markers_of_a +
      "   #show zivor__project(b) : c. #show zivor__holds(b) : b.\n\n"
      "s(\"#edge (1,2).\").\n"
      "#script (python)\n# #edge (x,y).\n#end.\n"
      "#heuristic a. [1,true]\n";
  auto f = d.write("p.lp", text);
  prepare_plain_program(f);
  EXPECT_EQ(ztest::read_file(f), expected);
  auto g = d.write("q.lp", "a.\n");
  prepare_plain_program(g);
  EXPECT_EQ(ztest::read_file(g), "a.\n");
  EXPECT_FALSE(may_hold_grounder_directives("a :- b.\n#show a/0.\n"));
  EXPECT_TRUE(may_hold_grounder_directives("% #edge\n"));
}

// Every refused directive is reported with its place in the user's files,
// then the program is not run.
TEST(GrounderDirectives, PlainProgramRefusalsNameTheUsersFiles) {
  ztest::scratch_dir d;
  auto first = d.write("first.lp", "a.\nb.\n");
  auto second = d.write("second.lp", "c.\n  #edge (1,2).\n#theory t {\n}.\n");
  auto joined = d.write("joined.lp", ztest::read_file(first) + ztest::read_file(second));
  map_concatenated_inputs({first, second});
  std::string out;
  try {
    prepare_plain_program(joined);
    ADD_FAILURE() << "not refused";
  } catch (const std::runtime_error& e) {
    out = e.what();
  }
  EXPECT_EQ(out.find(second + ":2:3: error: #edge is not supported"), 0u) << out;
  EXPECT_NE(out.find("\n" + second + ":3:1: error: #theory is not supported"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.rfind('\n') + 1), "*** 2 errors in the program: it was not run.") << out;
}

}  // namespace
