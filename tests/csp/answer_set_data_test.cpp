// Terms of an answer set reach the Prolog system as data, in every
// translation configuration: strings that look like Prolog code run
// nothing, atoms named like Prolog predicates change nothing, and strings
// with quotes and backslashes give the solutions of their problem.
#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/run.h"

namespace {

const char* const CONFIGS[] = {"", "--no-quick-trans ", "--no-separate-translation-step "};

size_t answers(const std::string& out) {
  size_t n = 0;
  for (const auto& l : ztest::lines(out)) n += l.rfind("Answer: ", 0) == 0;
  return n;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class AnswerSetData : public ::testing::Test {
 protected:
  ztest::scratch_dir dir;

  ztest::result zivor(const std::string& config, const std::string& program,
                      const std::string& environment = "") {
    std::string file = dir.write("prog.lp", program);
    return ztest::run(environment + ztest::q(ztest::zivor()) + " -q -n 0 " + config + ztest::q(file));
  }
};

// Strings made to end a quoted atom early and run a directive.
TEST_F(AnswerSetData, StringsThatLookLikeCodeRunNothing) {
  std::string marker = dir.path() + "/ran";
  std::string shell = "shell('touch " + marker + "')";
  std::vector<std::string> programs = {
      "cspvar(\"a'). :- " + shell + ". x('\",0,2).\n",
      "cspvar(\"a'). :- " + shell + ". x('\",0,2).\nrequired(\"a'). :- " + shell +
          ". x('\" > 0).\n",
      "cspvar(x,0,1).\nnote(\"'). :- " + shell + ". :- halt. n('\").\n"
      "note(\"\\\"). :- " + shell + ". n(\\\"\").\n",
  };
  const size_t expected[] = {3, 2, 2};
  for (const char* config : CONFIGS) {
    for (size_t i = 0; i < programs.size(); ++i) {
      auto r = zivor(config, programs[i]);
      EXPECT_EQ(r.status, 0) << config << i << "\n" << r.out << r.err;
      EXPECT_EQ(answers(r.out), expected[i]) << config << i << "\n" << r.out;
      EXPECT_FALSE(exists(marker)) << config << i << ": the string ran as a command";
      if (i == 0) {
        for (const char* value : {"0 ", "1 ", "2 "})
          EXPECT_NE(r.out.find("\"a'). :- " + shell + ". x('\"=" + value), std::string::npos)
              << config << r.out;
      }
      unlink(marker.c_str());
    }
  }
}

// Atoms named like predicates of the carried programs or of the Prolog
// system are data of the answer set like any other atom, and a variable
// named like the failure line is a variable like any other.
TEST_F(AnswerSetData, AtomsNamedLikePredicatesChangeNothing) {
  std::string program =
      "cspvar(x,1,3).\nrequired(x > 1).\nwrite(hello).\nsolve(nothing).\nhalt.\n"
      "batch(sicstus).\nget_var(x,y,z).\nskip_solution(x).\ncspvar(failed,0,1).\n";
  for (const char* config : CONFIGS) {
    auto r = zivor(config, program);
    EXPECT_EQ(r.status, 0) << config << r.out << r.err;
    EXPECT_EQ(answers(r.out), 4u) << config << "\n" << r.out;
  }
}

// The printed values of each solution (items of the one-per-line style that
// are no atoms of the program), as a set per solution.
std::multiset<std::set<std::string>> printed_values(const std::string& out) {
  std::multiset<std::set<std::string>> all;
  for (const auto& answer : ztest::one_per_line(out)) {
    std::set<std::string> values;
    for (const auto& item : answer)
      if (item.rfind("cspvar(", 0) != 0 && item.rfind("required(", 0) != 0) values.insert(item);
    all.insert(values);
  }
  return all;
}

// it's > a"b >= back\slash, with back\slash fixed to 1: brute force over it's
// in 0..3 and a"b in 0..2. The names are printed as the program wrote them.
TEST_F(AnswerSetData, StringsWithQuotesAndBackslashesGetTheirSolutions) {
  std::string program =
      "cspvar(\"it's\",0,3).\ncspvar(\"a\\\"b\",0,2).\ncspvar(\"back\\\\slash\",1,1).\n"
      "required(\"it's\" > \"a\\\"b\").\nrequired(\"a\\\"b\" >= \"back\\\\slash\").\n";
  std::multiset<std::set<std::string>> items, facts;
  for (int its = 0; its <= 3; ++its)
    for (int ab = 0; ab <= 2; ++ab) {
      if (!(its > ab && ab >= 1)) continue;
      std::string i = std::to_string(its), a = std::to_string(ab);
      items.insert({"\"it's\"=" + i, "\"a\\\"b\"=" + a, "\"back\\\\slash\"=1"});
      facts.insert({"cspeq(\"it's\"," + i + ").", "cspeq(\"a\\\"b\"," + a + ").",
                    "cspeq(\"back\\\\slash\",1)."});
    }
  ASSERT_EQ(items.size(), 3u);
  for (const char* config : CONFIGS) {
    auto r = zivor(std::string("--tarnex ") + config, program);
    EXPECT_EQ(r.status, 0) << config << r.out << r.err;
    EXPECT_EQ(printed_values(r.out), items) << config << "\n" << r.out;
    r = zivor(std::string("--tarnex -a ") + config, program);
    EXPECT_EQ(r.status, 0) << config << r.out << r.err;
    EXPECT_EQ(printed_values(r.out), facts) << config << "\n" << r.out;
  }
}

// Names that hold ",", ")", "=" and quotes: every solution once with
// -n 0, and a saved search resumed inside the constraint problem neither
// loses nor repeats one. Brute force over the three variables.
TEST_F(AnswerSetData, RecordedSolutionsMatchWhateverTheNamesHold) {
  std::string program =
      "cspvar(\"a=b,c)\",0,2).\ncspvar(v(\"it's\",\"x\\\"y\\\\\"),0,1).\ncspvar(\"q')(\",0,2).\n"
      "required(\"a=b,c)\" + v(\"it's\",\"x\\\"y\\\\\") == \"q')(\").\n";
  std::multiset<std::set<std::string>> all;
  for (int a = 0; a <= 2; ++a)
    for (int v = 0; v <= 1; ++v)
      for (int q = 0; q <= 2; ++q)
        if (a + v == q)
          all.insert({"\"a=b,c)\"=" + std::to_string(a), "v(\"it's\",\"x\\\"y\\\\\")=" + std::to_string(v),
                      "\"q')(\"=" + std::to_string(q)});
  ASSERT_EQ(all.size(), 5u);
  std::string state = dir.path() + "/state";
  for (const char* config : CONFIGS) {
    // A solution recorded wrongly would come back again and again.
    auto every = zivor(std::string("--tarnex ") + config, program);
    EXPECT_EQ(every.status, 0) << config << every.out << every.err;
    EXPECT_EQ(printed_values(every.out), all) << config << "\n" << every.out;
    auto first = zivor(std::string("--tarnex -n 2 --save-search-state ") + ztest::q(state) + " " +
                           config, program);
    auto rest = zivor(std::string("--tarnex --load-search-state ") + ztest::q(state) + " " + config,
                      program);
    EXPECT_EQ(first.status, 0) << config << first.out << first.err;
    EXPECT_EQ(rest.status, 0) << config << rest.out << rest.err;
    auto both = printed_values(first.out);
    EXPECT_EQ(both.size(), 2u) << config << first.out;
    for (const auto& solution : printed_values(rest.out)) both.insert(solution);
    EXPECT_EQ(both, all) << config << "\n" << first.out << rest.out;
  }
}

// The constraint part of a saved search state is data: a directive in it
// does not run, and anything but recorded solutions is refused when the
// state is loaded, before any answer set is printed.
TEST_F(AnswerSetData, SearchStateIsReadAsData) {
  std::string marker = dir.path() + "/ran";
  std::string state = dir.path() + "/state";
  std::string program = "cspvar(x,0,2).\n";
  for (const std::string& section :
       {":- shell('touch " + marker + "').\n",
        "skip_solution([ ( x, 0 ) ]).\n:- shell('touch " + marker + "').\n",
        "skip_solution([ ( x, 0 ) ]). foo :- shell('touch " + marker + "').\n"}) {
    dir.write("state", "+-+-+-+-\n" + section);
    for (const char* config : CONFIGS) {
      auto r = zivor(std::string("--load-search-state ") + ztest::q(state) + " " + config, program);
      EXPECT_EQ(r.status, 1) << config << section << r.out;
      EXPECT_EQ(r.out.rfind("***The search state file " + state + " is malformed: line ", 0), 0u)
          << r.out;
      EXPECT_EQ(r.out.find("Answer"), std::string::npos) << r.out;
      EXPECT_FALSE(exists(marker)) << config << section;
    }
  }
  dir.write("state", "+-+-+-+-\nskip_solution([ ( x, 0 ) ]).\nskip_solution([\n ( x, 2 )\n]).\n");
  auto r = zivor("--load-search-state " + ztest::q(state) + " --tarnex ", program);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(printed_values(r.out), (std::multiset<std::set<std::string>>{{"x=1"}})) << r.out;
}

// An expression nested thousands of levels deep, built by the grounder:
// every stage reads, translates, solves and prints it. y = x + 3000 with
// x > 29999 has the one solution x=30000, y=33000. (The grounder names every
// intermediate t/2 atom, so the ground program grows with the square of the
// depth, and reading it costs the same in every configuration: the other
// configurations get the term written out, which the grounder prints alike.
// The translators' own test goes to 20,000 levels.)
TEST_F(AnswerSetData, DeepTermsBuiltByTheGrounderAreSolved) {
  const int depth = 3000;
  const std::string declarations = "cspvar(x,0,30000).\ncspvar(y,0,100000).\n"
                                   "required(x > 29999).\n#show cspvar/3.\n";
  std::string written;
  for (int i = 0; i < depth; ++i) written += "zivor__pl(";
  written += "x";
  for (int i = 0; i < depth; ++i) written += ", 1)";
  const std::pair<const char*, std::string> runs[] = {
      {"", declarations + "t(0, x).\nt(N+1, zivor__pl(T, 1)) :- t(N, T), N < " +
               std::to_string(depth) + ".\nrequired(zivor__eq(y, T)) :- t(" +
               std::to_string(depth) + ", T).\n"},
      {"--no-quick-trans ", declarations + "required(zivor__eq(y, " + written + ")).\n"},
      {"--no-separate-translation-step ", declarations + "required(zivor__eq(y, " + written + ")).\n"},
  };
  for (const auto& [config, program] : runs) {
    auto r = zivor(std::string("--tarnex ") + config, program);
    EXPECT_EQ(r.status, 0) << config << r.err << r.out.substr(0, 2000);
    EXPECT_EQ(printed_values(r.out), (std::multiset<std::set<std::string>>{{"x=30000", "y=33000"}}))
        << config << r.out.substr(0, 2000);
  }
}

// Names beyond ASCII come back as written whatever the locale, which
// decides how the Prolog system writes them (escapes or UTF-8).
TEST_F(AnswerSetData, NamesBeyondAsciiInAnyLocale) {
  std::string program = "cspvar(\"caf\xc3\xa9\",0,1).\ncspvar(v(\"\xf0\x9f\x98\x80\"),0,0).\n";
  std::multiset<std::set<std::string>> expected;
  for (const char* v : {"0", "1"})
    expected.insert({std::string("cspeq(\"caf\xc3\xa9\",") + v + ").", "cspeq(v(\"\xf0\x9f\x98\x80\"),0)."});
  for (const char* locale : {"LANG=C LC_ALL=C ", "LANG=C.UTF-8 LC_ALL=C.UTF-8 "})
    for (const char* config : CONFIGS) {
      auto r = zivor(std::string("--tarnex -a ") + config, program, locale);
      EXPECT_EQ(r.status, 0) << locale << config << r.out << r.err;
      EXPECT_EQ(printed_values(r.out), expected) << locale << config << "\n" << r.out;
    }
}

// Numbers carried past the grounder as zivor__num("<literal>") reach the
// constraint solver as the integers themselves, beyond 32 and 64 bits.
TEST_F(AnswerSetData, CarriedNumbersAreExactIntegers) {
  std::string program =
      "cspvar(x, 0, zivor__num(\"5000000000\")).\nrequired(x > zivor__num(\"4999999999\")).\n"
      "cspvar(y, zivor__num(\"-100000000000000000000\"), 0).\n"
      "required(y < zivor__num(\"-99999999999999999999\")).\n";
  for (const char* config : CONFIGS) {
    auto r = zivor(std::string("--tarnex ") + config, program);
    EXPECT_EQ(r.status, 0) << config << r.out << r.err;
    EXPECT_EQ(printed_values(r.out),
              (std::multiset<std::set<std::string>>{{"x=5000000000", "y=-100000000000000000000"}}))
        << config << "\n" << r.out;
  }
}

}  // namespace
