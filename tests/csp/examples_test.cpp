// The constraint examples end to end: every solution that zivor prints
// equals one found by a brute-force enumeration here, on a few examples in
// every translation configuration and for every kind of Prolog system;
// choice stacks and search states inside a constraint problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "csp_runs.h"

namespace {

using ctest::each_tuple;
using ctest::enumerate;
using ctest::example;
using ctest::printed;
using ctest::solution_set;
using ctest::zivor;
using ctest::CONFIGURATIONS;

// One example run: the file under the examples directory, a function that computes the expected
// solutions only when that case is tested, and the atoms without '=', '<' or '>' that printed()
// should still compare.
struct example_case {
  std::string file;
  std::function<solution_set()> expected;
  std::set<std::string> keep;
};

// keep defaults to empty, so by default only the items that carry values are compared.
void add(std::vector<example_case>& c, std::string file, std::function<solution_set()> expected,
         std::set<std::string> keep = {}) {
  c.push_back(example_case{std::move(file), std::move(expected), std::move(keep)});
}

// Item name of queen variable i, e.g. q(3) gives "q(3)", matched against the printed "q(3)=..."
// items.
std::string q(int i) { return "q(" + std::to_string(i) + ")"; }

// Builds every case afresh on each call; the parameterized test calls it once per parameter and
// uses only the case whose file matches.
std::vector<example_case> cases() {
  std::vector<example_case> c;
  // Six queens, one per column, each with a row 1..6. A tuple fails if two columns share a row or
  // lie on a diagonal: t[0]=1 and t[1]=2 differ by 1 across a column distance of 1, so they are
  // rejected.
  add(c, "queens.lp", [] {
                 std::vector<std::string> n;
                 for (int i = 1; i <= 6; ++i) n.push_back(q(i));
                 return enumerate(n, std::vector<std::pair<int, int>>(6, {1, 6}),
                                  [](const std::vector<int>& t) {
                                    for (int i = 0; i < 6; ++i)
                                      for (int j = i + 1; j < 6; ++j)
                                        if (t[i] == t[j] || std::abs(t[i] - t[j]) == j - i)
                                          return false;
                                    return true;
                                  });
               });
  // Three jobs with start times 0..3, durations 2, 3, 2 and resource use 1, 2, 1; each must finish
  // by time 5, and the load of the jobs running at any instant may not exceed 2.
  add(c, "jobshop.lp", [] {
                 const int dur[] = {2, 3, 2}, use[] = {1, 2, 1};
                 return enumerate({"st(1)", "st(2)", "st(3)"}, {{0, 3}, {0, 3}, {0, 3}},
                                  [&](const std::vector<int>& s) {
                                    for (int k = 0; k < 3; ++k)
                                      if (s[k] + dur[k] > 5) return false;
                                    // Job k occupies the instants s..s+dur-1, and s+dur <= 5 keeps
                                    // them at or below 4, so instants 0..5 cover every one.
                                    for (int time = 0; time < 6; ++time) {
                                      int load = 0;
                                      for (int k = 0; k < 3; ++k)
                                        if (s[k] <= time && time < s[k] + dur[k]) load += use[k];
                                      if (load > 2) return false;
                                    }
                                    return true;
                                  });
               });
  // Strictly increasing digits 1..6 with sum 10: 1,3,6 and 1,4,5 and 2,3,5 pass.
  add(c, "puzzle.lp", [] {
                 return enumerate({"d(1)", "d(2)", "d(3)"}, {{1, 6}, {1, 6}, {1, 6}},
                                  [](const std::vector<int>& d) {
                                    return d[0] < d[1] && d[1] < d[2] && d[0] + d[1] + d[2] == 10;
                                  });
               });
  // b must be the truth value of x > 2 and n the number of x, y above 2, with x + y = 5; x=3, y=2
  // gives b=1, n=1.
  add(c, "reified.lp", [] {
                 return enumerate({"x", "y", "b", "n"}, {{0, 4}, {0, 4}, {0, 1}, {0, 2}},
                                  [](const std::vector<int>& v) {
                                    return (v[2] == 1) == (v[0] > 2) &&
                                           v[3] == (v[0] > 2) + (v[1] > 2) && v[0] + v[1] == 5;
                                  });
               });
  // i is a 1-based index into the list and v its element; j indexes the items a, b, c and w is
  // their price; both values must exceed 2, so i=3 with v=4 and j=3 with w=9 pass.
  add(c, "element.lp", [] {
                 const int list[] = {3, 1, 4, 1, 5};
                 const int price_by_item[] = {6, 2, 9};  // price(a,6), price(b,2), price(c,9)
                 return enumerate({"i", "v", "j", "w"}, {{1, 5}, {0, 9}, {1, 3}, {0, 9}},
                                  [&](const std::vector<int>& t) {
                                    return t[1] == list[t[0] - 1] &&
                                           t[3] == price_by_item[t[2] - 1] && t[1] > 2 && t[3] > 2;
                                  });
               });
  // Exactly two of the three variables in 0..2 equal 1.
  add(c, "count.lp", [] {
                 return enumerate({"x(1)", "x(2)", "x(3)"}, {{0, 2}, {0, 2}, {0, 2}},
                                  [](const std::vector<int>& x) {
                                    return std::count(x.begin(), x.end(), 1) == 2;
                                  });
               });
  // 2a + 3b = 10 over 0..5 has the two solutions (5,0) and (2,2).
  add(c, "scalar.lp", [] {
                 return enumerate({"n(1)", "n(2)"}, {{0, 5}, {0, 5}},
                                  [](const std::vector<int>& n) { return 2 * n[0] + 3 * n[1] == 10; });
               });
  // A single solution with no brute force: x = 2/3 and y = x + 1 = (2+3)/3 = 5/3, both already
  // reduced.
  add(c, "rational.lp", [] {
                 // 3x = 2, y = x + 1, as reduced fractions.
                 int xn = 2, xd = 3, yn = xn + xd, yd = xd;
                 auto rat = [](int n, int d) {
                   return "rat(" + std::to_string(n) + "," + std::to_string(d) + ")";
                 };
                 return solution_set{{"x=" + rat(xn, xd), "y=" + rat(yn, yd)}};
               });
  // x = 2.5 and the remaining bound on y is 4 - 2.5 = 1.5; y keeps its bounds instead of a value,
  // so the solution holds three items.
  add(c, "real.lp", [] {
                 // 2x = 5 fixes x; x + y >= 4 and y =< 10 remain on y.
                 double x = 5.0 / 2, low = 4 - x;
                 // std::to_string gives six decimals; trailing zeros are cut, and a bare point
                 // gets one zero back: "2.500000" becomes "2.5", "10.000000" becomes "10." and
                 // then "10.0".
                 auto num = [](double v) {
                   std::string s = std::to_string(v);
                   s.erase(s.find_last_not_of('0') + 1);
                   return s.back() == '.' ? s + "0" : s;
                 };
                 return solution_set{{"x=" + num(x), "y>=" + num(low), "y=<" + num(10)}};
               });
  // x + y = 3 over 0..3 has four solutions.
  add(c, "labeling.lp", [] {
                 return enumerate({"x", "y"}, {{0, 3}, {0, 3}},
                                  [](const std::vector<int>& v) { return v[0] + v[1] == 3; });
               });
  // Only the answer set with q contributes solutions, x in 2..3, each carrying q; p and q are kept
  // so that a printed p would make the sets differ.
  add(c, "nosolution.lp",
               [] {
                 // Answer set {p}: x > 5 has no solution; answer set {q}: x >= 2.
                 return enumerate({"x"}, {{0, 3}}, [](const std::vector<int>& x) { return x[0] >= 2; },
                                  {"q"});
               },
               {"p", "q"});
  // Every pair of dishes but soup with salad, each solution carrying the two buy atoms. For pasta
  // and cake, 1 and 2 packs cost 5 + 12 = 17 <= 20 and serve 4 + 10 = 14 >= 12.
  add(c, "catering.lp",
      [] {
        // Two dishes, not soup and salad; 1..4 packs each; bill <= 20, guests >= 12.
        const std::vector<std::string> dish = {"soup", "salad", "pasta", "cake"};
        const int price[] = {3, 4, 5, 6}, serves[] = {2, 3, 4, 5};
        solution_set all;
        for (int i = 0; i < 4; ++i)
          for (int j = i + 1; j < 4; ++j) {
            // i=0, j=1 is the soup and salad pair, which the example forbids.
            if (i == 0 && j == 1) continue;
            auto some = enumerate(
                {"packs(" + dish[i] + ")", "packs(" + dish[j] + ")"}, {{1, 4}, {1, 4}},
                [&](const std::vector<int>& n) {
                  return price[i] * n[0] + price[j] * n[1] <= 20 &&
                         serves[i] * n[0] + serves[j] * n[1] >= 12;
                },
                {"buy(" + dish[i] + ")", "buy(" + dish[j] + ")"});
            // The solutions of different pairs differ in their buy atoms, so merging them into one
            // multiset adds no duplicates.
            all.insert(some.begin(), some.end());
          }
        return all;
      },
      {"buy(soup)", "buy(salad)", "buy(pasta)", "buy(cake)"});
  // Variable names that are strings, one with a space; they must print with their quotes.
  add(c, "strings.lp", [] {
                 return enumerate({"\"my var\"", "v(\"a b\")"}, {{0, 2}, {0, 2}},
                                  [](const std::vector<int>& v) { return v[0] + v[1] == 3; });
               });
  // Bit n of pick chooses pickup n, so pick runs over the seven nonempty subsets of three stops.
  // Each leg needs its drive time, plus 2 hours if that stop is picked up: pick=1 needs 4+3+1=8 <=
  // 9 and is feasible, while pick=5 needs 4+3+3=10 and has no solution.
  add(c, "planning.lp",
      [] {
        // Every nonempty set of pickups, and departure times t(1..3) after
        // t(0) = 0 that leave each stop no earlier than the drive (and the
        // loading) allows, ending by hour 9.
        const int drive[] = {2, 3, 1};
        solution_set out;
        for (int pick = 1; pick < 8; ++pick) {
          std::set<std::string> atoms;
          for (int n = 0; n < 3; ++n)
            if (pick & (1 << n)) atoms.insert("pickup(" + std::to_string(n) + ")");
          for (const auto& s : enumerate({"t(0)", "t(1)", "t(2)", "t(3)"},
                                         {{0, 0}, {0, 12}, {0, 12}, {0, 12}},
                                         [&](const std::vector<int>& t) {
                                           for (int n = 0; n < 3; ++n) {
                                             int need = drive[n] + ((pick >> n) & 1) * 2;
                                             if (t[n + 1] - t[n] < need) return false;
                                           }
                                           return t[3] <= 9;
                                         },
                                         atoms))
            out.insert(s);
        }
        return out;
      },
      {"pickup(0)", "pickup(1)", "pickup(2)"});
  return c;
}


// Parameterized by example file name; each instance checks one file in its configurations.
class Examples : public ::testing::TestWithParam<std::string> {};

// The examples that run in every configuration: finite domains with one and
// with several answer sets, the rationals, the reals and names that are
// strings. The others run in the default configuration and the combined
// program; the translator tests cover every operator and refusal in every
// translation.
const std::set<std::string> IN_EVERY_CONFIGURATION = {"queens.lp", "catering.lp", "rational.lp",
                                                      "real.lp", "strings.lp"};

// Each case runs with -n 0 and --tarnex, so every solution is printed in the one-per-line form
// that printed() reads, and the result must equal the brute-force multiset exactly.
TEST_P(Examples, PrintedSolutionsEqualBruteForce) {
  for (const auto& c : cases()) {
    if (c.file != GetParam()) continue;
    solution_set want = c.expected();
    // An empty expectation would also match a run that printed nothing, hiding a failure.
    ASSERT_FALSE(want.empty()) << c.file;
    // config is a std::string so that the != comparisons below compare text, not pointers to
    // string literals.
    for (const std::string config : CONFIGURATIONS) {
      // Examples outside IN_EVERY_CONFIGURATION run only in the default configuration and with
      // --no-separate-translation-step.
      if (!IN_EVERY_CONFIGURATION.count(c.file) && config != "" &&
          config != "--no-separate-translation-step")
        continue;
      auto r = zivor("-n 0 --tarnex " + config + " " + ztest::q(example(c.file)));
      EXPECT_EQ(r.status, 0) << c.file << " " << config << "\n" << r.out << r.err;
      EXPECT_EQ(printed(r.out, c.keep), want) << c.file << " " << config << "\n" << r.out;
    }
  }
}

// gtest test names may not contain '.', so the name generator cuts the extension: "queens.lp"
// becomes "queens".
INSTANTIATE_TEST_SUITE_P(All, Examples,
                         ::testing::Values("queens.lp", "jobshop.lp", "puzzle.lp", "reified.lp",
                                           "element.lp", "count.lp", "scalar.lp", "rational.lp",
                                           "real.lp", "labeling.lp", "nosolution.lp",
                                           "strings.lp", "catering.lp", "planning.lp"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

// The labeling order and option decide which solution comes first: y is
// labeled first, from its largest value down.
TEST(ExampleEffects, LabelingOrderAndOptionChooseTheFirstSolution) {
  // Pairs are stored as (y, x) so that max_element, comparing lexicographically, picks the largest
  // y and then the largest x; with x + y = 3 that is y=3, x=0, the first solution expected with -n
  // 1 in every configuration.
  std::vector<std::pair<int, int>> sols;  // (y, x)
  each_tuple({{0, 3}, {0, 3}}, [&](const std::vector<int>& v) {
    if (v[0] + v[1] == 3) sols.emplace_back(v[1], v[0]);
  });
  auto first = *std::max_element(sols.begin(), sols.end());
  solution_set want{{"x=" + std::to_string(first.second), "y=" + std::to_string(first.first)}};
  for (const char* config : CONFIGURATIONS) {
    auto r = zivor("-n 1 --tarnex " + std::string(config) + " " + ztest::q(example("labeling.lp")));
    EXPECT_EQ(printed(r.out), want) << config << "\n" << r.out;
  }
}

// The catering example hides the facts its lists read: nothing but the
// dishes bought and the numbers of packs is printed, in either style.
TEST(ExampleEffects, CateringPrintsOnlyWhatItsShowSelects) {
  // "--tarnex" prints one solution per line and is read by one_per_line; the default style is a
  // numbered listing. Both must give 15 solutions, each of two buy atoms and two packs atoms.
  for (const char* style : {"--tarnex", ""}) {
    auto r = zivor("-n 0 " + std::string(style) + " " + ztest::q(example("catering.lp")));
    auto sets = *style ? ztest::one_per_line(r.out) : ztest::numbered_listing(r.out);
    EXPECT_EQ(sets.size(), 15u) << r.out;
    for (const auto& set : sets) {
      EXPECT_EQ(set.size(), 4u) << r.out;
      for (const auto& item : set)
        EXPECT_TRUE(item.rfind("buy(", 0) == 0 || item.rfind("packs(", 0) == 0) << item;
    }
  }
}

// The message names the constraint; the report is a few lines, not the
// facts or the program.
TEST(ExampleEffects, ErrorsInTheConstraintPartAreReported) {
  ztest::scratch_dir dir;
  std::string bad = dir.write("bad.lp", "cspvar(x,0,3).\nrequired(x > foo).\n");
  std::string opt = dir.write("opt.lp", "cspvar(x,0,3).\n  label_option(fastest).\n");
  // Found by the Prolog run, not by the translation: the objective has no
  // least value over the rationals.
  std::string noopt = dir.write(
      "noopt.lp", "cspdomain(q).\ncspvar(x,0,10).\nrequired(x > 1).\n{ a }.\n"
                  "label_option(minimize(x)) :- not a.\n");
  // Each error must exit with status 1, show the message, the constraint in its translated form
  // and the source location, and stay within 5 lines.
  for (const char* config : {"", "--no-quick-trans", "--no-separate-translation-step"}) {
    auto r = zivor(std::string(config) + " " + ztest::q(bad));
    EXPECT_EQ(r.status, 1) << config;
    EXPECT_NE(r.out.find("***undeclared constraint variable foo: no cspvar/3 atom of the answer "
                         "set declares it\n***in constraint: required(zivor__gt(x,foo))\n"
                         "***written at " + bad + ":2:1: required(x > foo)\n"),
              std::string::npos)
        << config << r.out;
    EXPECT_LE(ztest::lines(r.out).size(), 5u) << config << r.out;
    auto o = zivor(std::string(config) + " " + ztest::q(opt));
    EXPECT_EQ(o.status, 1) << config;
    EXPECT_NE(o.out.find("***unknown labeling option fastest\n"
                         "***in constraint: label_option(fastest)\n"
                         "***written at " + opt + ":2:3: label_option(fastest)\n"),
              std::string::npos)
        << o.out;
    EXPECT_LE(ztest::lines(o.out).size(), 5u) << config << o.out;
    auto n = zivor(std::string(config) + " -n 0 " + ztest::q(noopt));
    EXPECT_EQ(n.status, 1) << config;
    EXPECT_NE(n.out.find("***in constraint: label_option(minimize(x))\n"
                         "***written at " + noopt + ":5:1: label_option(minimize(x))\n"),
              std::string::npos)
        << config << n.out;
    EXPECT_EQ(n.out.find("True"), std::string::npos) << config << n.out;
  }
}

// A run cut short inside the solutions of an answer set resumes where it
// stopped: together the two runs print every solution exactly once.
TEST(ExampleEffects, SearchStateResumesInsideTheConstraintProblem) {
  // The first run stops after 2 solutions and saves its state; the second loads it and prints the
  // rest. In both configurations, together they must hold no duplicate and equal a full run in the
  // default configuration.
  ztest::scratch_dir dir;
  std::string state = dir.path() + "/state";
  for (const char* config : {"", "--no-separate-translation-step"}) {
    auto first = zivor("-n 2 --tarnex " + std::string(config) + " --save-search-state " +
                       ztest::q(state) + " " + ztest::q(example("queens.lp")));
    auto rest = zivor("-n 0 --tarnex " + std::string(config) + " --load-search-state " +
                      ztest::q(state) + " " + ztest::q(example("queens.lp")));
    solution_set all = printed(first.out);
    EXPECT_EQ(all.size(), 2u) << first.out;
    for (const auto& s : printed(rest.out)) all.insert(s);
    // Converting the multiset to a set drops repeats, so differing sizes mean some solution was
    // printed twice.
    std::set<std::set<std::string>> distinct(all.begin(), all.end());
    EXPECT_EQ(all.size(), distinct.size()) << rest.out;
    auto everything = printed(zivor("-n 0 --tarnex " + ztest::q(example("queens.lp"))).out);
    EXPECT_EQ(all, everything) << config;
  }
}

// --save-csp-choices rewrites its file on each run, so after three runs it has one line;
// --append-csp-choices adds a line per run, giving three. Replaying the saved choices, or a
// hand-written merged choice list, must print the same solutions as a plain run.
TEST(ExampleEffects, ChoiceStacksAreSavedAppendedAndReplayed) {
  ztest::scratch_dir dir;
  std::string saved = dir.path() + "/it's saved.txt";  // quoted for Prolog too
  std::string appended = dir.path() + "/appended.txt";
  const std::string combined = "--no-separate-translation-step --tarnex ";
  // Decisions are recorded for labeling by bisection.
  std::string prog = ztest::q(dir.write(
      "puzzle.lp", ztest::read_file(example("puzzle.lp")) + "label_option(bisect).\n"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(zivor(combined + "--save-csp-choices " + ztest::q(saved) + " " + prog).status, 0);
    EXPECT_EQ(zivor(combined + "--append-csp-choices " + ztest::q(appended) + " " + prog).status, 0);
  }
  EXPECT_EQ(ztest::lines(ztest::read_file(saved)).size(), 1u);
  auto lines = ztest::lines(ztest::read_file(appended));
  EXPECT_EQ(lines.size(), 3u);
  // The recorded decisions of the appended bisect labeling start each line with "[bisect(".
  EXPECT_EQ(lines.at(0).rfind("[bisect(", 0), 0u) << lines.at(0);
  auto all = printed(zivor("-n 0 --tarnex " + prog).out);
  auto replayed = zivor(combined + "-n 0 --load-csp-choices " + ztest::q(saved) + " " + prog);
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_EQ(printed(replayed.out), all);
  // A choice list written by hand in the merged form, read with --merged-csp-choices.
  std::string merged = dir.write("merged.txt", "[[(bisect(d(3),>,5),4),(bisect2(d(1),<),1)]].\n");
  auto m = zivor(combined + "-n 0 --merged-csp-choices --load-csp-choices " + ztest::q(merged) +
                 " " + prog);
  EXPECT_EQ(m.status, 0) << m.out;
  EXPECT_EQ(printed(m.out), all);
}

}  // namespace
