// The costs of answer sets and the optimum, as clingo prints them: each
// answer set of a program that optimizes has its "Optimization:" line (JSON
// "Costs"), "OPTIMUM FOUND" (JSON "Result", "Optimum") says that the best
// answer set printed is optimal, and --opt-mode=optN prints the optimal
// answer sets alone. The answers are clingo's own, on every road: for a
// program with a constraint part, clingo solves a plain program that
// computes the same in ASP.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_support.h"

using nlohmann::json;
using ztest::q;

namespace {

using costs = std::vector<long long>;
using costed_set = std::pair<ztest::answer_set, costs>;
using costed_sets = std::set<costed_set>;

// A value item "x=4" as the term x(4) that the plain programs show.
std::string as_term(const std::string& item) {
  size_t eq = item.find('=');
  return eq == std::string::npos ? item : item.substr(0, eq) + "(" + item.substr(eq + 1) + ")";
}

costs read_costs(const std::string& text) {
  costs c;
  std::istringstream in(text);
  for (long long v; in >> v;) c.push_back(v);
  return c;
}

// zivor's numbered listing, in order: each answer set with the costs of the
// "Optimization:" line after it (none when there is no such line).
struct listing {
  std::vector<costed_set> answers;
  bool optimum_found = false;
  std::string verdict;
};

listing read_listing(const std::string& out) {
  listing l;
  for (const std::string& line : ztest::lines(out)) {
    if (line.rfind("Stable Model: ", 0) == 0) {
      ztest::answer_set atoms;
      std::istringstream in(line.substr(14));
      for (std::string a; in >> a;) atoms.insert(as_term(a));
      l.answers.push_back({atoms, {}});
    } else if (line.rfind("Optimization:", 0) == 0) {
      EXPECT_FALSE(l.answers.empty()) << out;
      if (!l.answers.empty()) l.answers.back().second = read_costs(line.substr(13));
    } else if (line == "OPTIMUM FOUND") {
      l.optimum_found = true;
    } else if (line == "True" || line == "False") {
      l.verdict = line;
    }
  }
  return l;
}

costed_sets as_set(const std::vector<costed_set>& v) { return costed_sets(v.begin(), v.end()); }

// What clingo finds: every answer set with its costs (opt-mode enum) and the
// optimal ones (the last "Optimal" witnesses of opt-mode optN).
struct reference {
  costed_sets all, optimal;
  costs best;
};

std::vector<costed_set> clingo_witnesses(const std::string& file, const std::string& options,
                                         size_t* optimal = nullptr) {
  auto r = ztest::run("clingo --outf=2 -n 0 " + options + " " + q(file));
  json doc = json::parse(r.out);
  std::vector<costed_set> sets;
  for (const auto& w : doc["Call"][0]["Witnesses"]) {
    ztest::answer_set atoms;
    for (const auto& v : w["Value"]) atoms.insert(v.get<std::string>());
    sets.push_back({atoms, w.value("Costs", costs{})});
  }
  if (optimal) *optimal = doc["Models"].value("Optimal", 0);
  return sets;
}

reference clingo_reference(const std::string& file) {
  reference ref;
  ref.all = as_set(clingo_witnesses(file, "--opt-mode=enum,1000000"));
  size_t optimal = 0;
  auto optn = clingo_witnesses(file, "--opt-mode=optN", &optimal);
  EXPECT_GT(optimal, 0u);
  for (size_t i = optn.size() - optimal; i < optn.size(); ++i) ref.optimal.insert(optn[i]);
  ref.best = optn.back().second;
  return ref;
}

struct program {
  const char* name;
  const char* text;       // the program zivor runs
  const char* plain;      // the same in plain ASP for clingo ("" when text is plain)
  bool constraint_part;
  // Negative weights (#maximize): a ground program in the lparse/smodels
  // format cannot hold them, so given pre-grounded its costs are shifted by
  // a constant per level; the answer sets and their order are clingo's.
  bool negative_weights = false;
};

const program programs[] = {
    {"two_levels",
     "{a;b;c}.\n:- not a, not b.\n#minimize{1@2,a:a; 2@2,b:b}.\n#minimize{1@1,c:not c}.\n", "",
     false},
    {"weak_constraints",
     "item(1..4). w(1,3). w(2,2). w(3,4). w(4,1).\n{ in(I) : item(I) }.\n"
     ":- #sum{W,I : in(I), w(I,W)} > 5.\n:~ item(I), not in(I), w(I,W). [W@1,I]\n"
     "#show in/1.\n",
     "", false},
    {"maximize", "{p(1..3)}.\n:- p(1), p(2).\n#maximize{X : p(X)}.\n", "", false, true},
    {"shown_part",
     "{p(1..3)}.\nq(X) :- p(X).\n:- not p(2), not p(3).\n#minimize{X : p(X)}.\n#show q/1.\n",
     "", false},
    // The best answer set of the ASP part, {a, c}, has a constraint problem
    // without a solution: {a} is the optimum.
    {"constraint_part",
     "cspdomain(fd).\ncspvar(x, 1, 5).\n{a; b; c}.\n:- not a, not b.\n"
     "required(x > 3) :- a.\nrequired(x < 2) :- c.\n"
     "#minimize{1@2,a:a; 2@2,b:b; 1@1,c:not c}.\n#show a/0.\n#show b/0.\n#show c/0.\n",
     "{a; b; c}.\n:- not a, not b.\nv(1..5).\n1 { x(V) : v(V) } 1.\n"
     ":- a, x(V), V <= 3.\n:- c, x(V), V >= 2.\n"
     "#minimize{1@2,a:a; 2@2,b:b; 1@1,c:not c}.\n#show a/0.\n#show b/0.\n#show c/0.\n"
     "#show x/1.\n",
     true},
};

// The roads a program is run on: options, and whether the input is the
// ground program (pre-grounded) or standard input.
struct road {
  const char* options;
  bool pre_grounded;
  bool constraint_ok;  // runs programs with a constraint part
  bool one_answer;     // the road gives one answer set (-n 1)
};

const road roads[] = {
    {"--pure -n 0", false, false, false},
    {"--pure -n 1", false, false, true},
    {"--pure --cmodels -n 0", false, false, false},
    {"--pure-monolithic --solver clingo", false, false, true},
    {"-n 0", false, true, false},
    {"-n 1", false, true, true},
    {"--cmodels -n 0", false, true, false},
    {"--pre-grounded --pure -n 0", true, false, false},
    {"--pre-grounded -n 0", true, true, false},
    {"--pre-grounded --cmodels -n 1", true, true, true},
};

class Optimization : public testing::TestWithParam<program> {
 protected:
  void SetUp() override {
    const program& p = GetParam();
    file_ = dir_.write("p.lp", p.text);
    plain_ = *p.plain ? dir_.write("plain.lp", p.plain) : file_;
    ref_ = clingo_reference(plain_);
    // The ground program of the pre-grounded road: the rewritten program,
    // grounded.
    auto ground = ztest::run(e2e::zivor() + " -q --preparse-only " + q(file_) +
                             " | gringo --output=smodels > " + q(dir_.path() + "/p.sm"));
    ASSERT_EQ(ground.status, 0) << ground.err;
  }

  std::string input(const road& r) const {
    return r.pre_grounded ? q(dir_.path() + "/p.sm") : q(file_);
  }
  bool runs_on(const road& r) const { return r.constraint_ok || !GetParam().constraint_part; }
  // The costs read back, or none where the road cannot know clingo's.
  costed_sets comparable(const road& r, const costed_sets& sets) const {
    if (!r.pre_grounded || !GetParam().negative_weights) return sets;
    costed_sets atoms_only;
    for (const auto& s : sets) atoms_only.insert({s.first, {}});
    return atoms_only;
  }
  costed_set comparable(const road& r, const costed_set& s) const {
    return *comparable(r, costed_sets{s}).begin();
  }

  ztest::scratch_dir dir_;
  std::string file_, plain_;
  reference ref_;
};

// Every answer set with its costs, best first; the first is optimal.
TEST_P(Optimization, EveryAnswerSetWithItsCostsBestFirst) {
  for (const road& r : roads) {
    if (!runs_on(r)) continue;
    auto run = e2e::run_zivor(std::string("-q ") + r.options + " " + input(r));
    ASSERT_EQ(run.status, 0) << r.options << run.out << run.err;
    listing l = read_listing(run.out);
    ASSERT_FALSE(l.answers.empty()) << r.options << run.out;
    EXPECT_TRUE(l.optimum_found) << r.options << run.out;
    if (!r.pre_grounded || !GetParam().negative_weights) {
      EXPECT_EQ(l.answers.front().second, ref_.best) << r.options << run.out;
    }
    if (r.one_answer) {
      EXPECT_EQ(l.answers.size(), 1u) << r.options;
      EXPECT_EQ(comparable(r, ref_.optimal).count(comparable(r, l.answers.front())), 1u)
          << r.options << run.out;
      EXPECT_EQ(l.verdict, "True") << r.options;
      continue;
    }
    EXPECT_EQ(comparable(r, as_set(l.answers)), comparable(r, ref_.all)) << r.options << run.out;
    for (size_t i = 1; i < l.answers.size(); ++i)
      EXPECT_LE(l.answers[i - 1].second, l.answers[i].second) << r.options << run.out;
    EXPECT_EQ(l.verdict, "False") << r.options;
  }
}

// --opt-mode=optN: the optimal answer sets alone, as clingo finds them.
TEST_P(Optimization, OnlyTheOptimalAnswerSets) {
  for (const road& r : roads) {
    if (!runs_on(r)) continue;
    auto run = e2e::run_zivor(std::string("-q --opt-mode=optN ") + r.options + " " + input(r));
    ASSERT_EQ(run.status, 0) << r.options << run.out << run.err;
    listing l = read_listing(run.out);
    EXPECT_TRUE(l.optimum_found) << r.options << run.out;
    if (r.one_answer) {
      ASSERT_EQ(l.answers.size(), 1u) << r.options << run.out;
      EXPECT_EQ(comparable(r, ref_.optimal).count(comparable(r, l.answers.front())), 1u)
          << r.options << run.out;
    } else {
      EXPECT_EQ(comparable(r, as_set(l.answers)), comparable(r, ref_.optimal))
          << r.options << run.out;
      EXPECT_EQ(l.answers.size(), ref_.optimal.size()) << r.options << run.out;
    }
  }
}

// The JSON document: "Costs" in every witness, "OPTIMUM FOUND" and the
// optimum in "Models", as clingo writes them.
TEST_P(Optimization, JsonCostsAndOptimum) {
  for (const road& r : roads) {
    if (!runs_on(r)) continue;
    for (const char* mode : {"", "--opt-mode=optN "}) {
      auto run = e2e::run_zivor(std::string("-q --outf=2 ") + mode + r.options + " " + input(r));
      ASSERT_EQ(run.status, 0) << r.options << run.out << run.err;
      json doc = json::parse(run.out);
      std::vector<costed_set> got;
      for (const auto& w : doc["Call"][0]["Witnesses"]) {
        ztest::answer_set atoms;
        for (const auto& v : w["Value"]) atoms.insert(v.get<std::string>());
        const json assignment = w.value("Assignment", json::object());
        for (const auto& [name, value] : assignment.items())
          atoms.insert(name + "(" + value.dump() + ")");
        got.push_back({atoms, w.at("Costs").get<costs>()});
      }
      const costed_sets& expected = *mode || r.one_answer ? ref_.optimal : ref_.all;
      if (r.one_answer)
        EXPECT_EQ(got.size(), 1u) << mode << r.options;
      else
        EXPECT_EQ(comparable(r, as_set(got)), comparable(r, expected))
            << mode << r.options << run.out;
      // The optimal ones are those with the costs of the first.
      size_t optimal = 0;
      for (const auto& g : got) optimal += g.second == got.front().second;
      EXPECT_EQ(doc["Result"], "OPTIMUM FOUND") << mode << r.options;
      EXPECT_EQ(doc["Models"]["Optimum"], "yes") << mode << r.options;
      EXPECT_EQ(doc["Models"]["Optimal"], optimal) << mode << r.options;
      EXPECT_EQ(doc["Models"]["Costs"].get<costs>(), got.front().second) << mode << r.options;
      if (!r.pre_grounded || !GetParam().negative_weights) {
        EXPECT_EQ(got.front().second, ref_.best) << mode << r.options;
      }
    }
  }
}

std::string program_name(const testing::TestParamInfo<program>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Programs, Optimization, testing::ValuesIn(programs), program_name);

// A program that does not optimize prints no costs and no optimum, and
// --opt-mode=optN prints all of its answer sets.
TEST(OptimizationOutput, NoCostsWithoutOptimization) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "a ; b.\n");
  for (const char* options : {"--pure -n 0", "--pure -n 1", "-n 0", "--cmodels -n 0",
                              "--opt-mode=optN --pure -n 0", "--opt-mode=optN -n 0"}) {
    auto r = e2e::run_zivor(std::string("-q ") + options + " " + q(f));
    EXPECT_EQ(r.status, 0) << options;
    ztest::answer_sets all{{"a"}, {"b"}}, got = ztest::numbered_listing(r.out);
    if (std::string(options).find("-n 1") != std::string::npos)
      EXPECT_TRUE(got.size() == 1 && all.count(*got.begin())) << options << r.out;
    else
      EXPECT_EQ(got, all) << options;
    EXPECT_THAT(r.out, testing::Not(testing::HasSubstr("Optimization")));
    EXPECT_THAT(r.out, testing::Not(testing::HasSubstr("OPTIMUM")));
    auto j = e2e::run_zivor(std::string("-q --outf=2 ") + options + " " + q(f));
    json doc = json::parse(j.out);
    EXPECT_EQ(doc["Result"], "SATISFIABLE") << options;
    EXPECT_FALSE(doc["Models"].contains("Optimum")) << options;
    for (const auto& w : doc["Call"][0]["Witnesses"]) EXPECT_FALSE(w.contains("Costs"));
  }
}

// With --tarnex the listing keeps its own form: no cost lines in it.
TEST(OptimizationOutput, TarnexListingHasNoCostLines) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "{a;b}.\n:- not a, not b.\n#minimize{1:a; 2:b}.\n");
  auto r = e2e::run_zivor("-q --tarnex -n 0 " + q(f));
  EXPECT_EQ(r.out, "a\n::endmodel\nb\n::endmodel\na\nb\n::endmodel\n");
}

// An unsatisfiable program that optimizes has no optimum to claim.
TEST(OptimizationOutput, NoOptimumWithoutAnswerSets) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "{a}.\n:- a.\n:- not a.\n#minimize{1:a}.\n");
  for (const char* options : {"--pure -n 0", "--pure -n 1", "-n 0", "--opt-mode=optN -n 0"}) {
    auto r = e2e::run_zivor(std::string("-q ") + options + " " + q(f));
    EXPECT_EQ(r.out, "False\n") << options;
  }
}

}  // namespace

namespace {

// The optimal value of a constraint part's objective, on a line of its own
// after the answer set (in JSON "Constraint optimum"), worked out here by
// hand: the least 2x + y with x + y >= 4 over 1..5 is 5 (x = 1, y = 3).
TEST(OptimizationOutput, ConstraintObjectiveValue) {
  ztest::scratch_dir d;
  const struct {
    const char* domain;
    const char* objective;
    const char* value;
    const char* json;
  } cases[] = {
      {"fd", "minimize(2*x + y)", "5", "5"},
      {"fd", "maximize(x - 2*y)", "3", "3"},
      {"q", "minimize(2*x + y)", "5", "5"},
      {"q", "minimize(x/3 + 2*y/3)", "rat\\(5,3\\)", "\"rat(5,3)\""},
  };
  for (const auto& c : cases) {
    auto f = d.write("p.lp", std::string("cspdomain(") + c.domain +
                                 ").\ncspvar(x,1,5).\ncspvar(y,1,5).\nrequired(x + y >= 4).\n"
                                 "label_option(" + c.objective + ").\n#show a/0.\na.\n");
    for (const char* road : {"-n 1", "--cmodels -n 0"}) {
      auto r = e2e::run_zivor(std::string("-q ") + road + " " + q(f));
      ASSERT_EQ(r.status, 0) << c.objective << r.out;
      EXPECT_THAT(r.out, testing::ContainsRegex(std::string("\nStable Model: [^\n]*\nConstraint "
                                                            "optimum: ") +
                                                c.value + "\n"))
          << c.objective << " " << road << r.out;
      // clingo's line reader takes nothing of it for its own.
      EXPECT_EQ(ztest::numbered_listing(r.out).size(), 1u) << r.out;
    }
    auto j = e2e::run_zivor("-q --outf=2 -n 1 " + q(f));
    auto doc = json::parse(j.out);
    EXPECT_EQ(doc["Call"][0]["Witnesses"][0]["Constraint optimum"].dump(),
              std::string("[") + c.json + "]")
        << c.objective << j.out;
  }
  // An optimum on a whole face leaves constraints, not values: no value is
  // printed for it.
  auto face = d.write("face.lp",
                      "cspdomain(q).\ncspvar(x,1,5).\ncspvar(y,1,5).\nrequired(x + y >= 4).\n"
                      "label_option(minimize(x + y)).\n");
  auto r = e2e::run_zivor("-q -n 1 " + q(face));
  EXPECT_THAT(r.out, testing::HasSubstr("y=4-x"));
  EXPECT_THAT(r.out, testing::Not(testing::HasSubstr("Constraint optimum")));
  // Without an objective there is no such line.
  auto plain = d.write("plain.lp", "cspdomain(fd).\ncspvar(x,1,2).\n");
  EXPECT_THAT(e2e::run_zivor("-q -n 0 " + q(plain)).out,
              testing::Not(testing::HasSubstr("Constraint optimum")));
}

}  // namespace
