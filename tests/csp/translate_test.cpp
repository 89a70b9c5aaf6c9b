// The translation step: command texts, the tail of the program file, the
// Prolog and quick translation paths and their failure reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "asp/search_state.h"
#include "csp/translate.h"
#include "driver/run_plan.h"
#include "prolog/prolog_texts.h"
#include "support/run.h"
#include "support/run_errors.h"
#include "util/phpemu.h"

namespace {

void put_helpers_on_path() {
  static bool done = false;
  if (done) return;
  const char* path = std::getenv("PATH");
  std::string p = std::string(path ? path : "/usr/bin:/bin") + ":" + ztest::helpers_dir();
  setenv("PATH", p.c_str(), 1);
  done = true;
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool starts_with(const std::string& s, const std::string& head) {
  return s.compare(0, head.size(), head) == 0;
}

class TranslateStep : public ::testing::Test {
 protected:
  ztest::scratch_dir dir;
  std::string facts = dir.write("facts", "cspvar(x,0,3).\ncspvar(y,0,3).\nrequired(zivor__lt(x,y)).\n");
  std::string cp_sols = dir.write("cp_sols", "");
  std::string pl_trans = dir.path() + "/pl_trans";
  ztest::new_temp_files temp_files;

  void SetUp() override { put_helpers_on_path(); }

  // A stand-in for the Prolog system: keeps a copy of the file it is given
  // and prints out_text on standard output and err_text on standard error.
  std::string fake_prolog(const std::string& out_text, const std::string& err_text = "") {
    std::string script = dir.write("fake.sh",
                                   "cp \"$2\" " + ztest::q(dir.path() + "/given") + "\n" +
                                       "printf '%s' " + ztest::q(out_text) + "\n" +
                                       "printf '%s' " + ztest::q(err_text) + " >&2\n");
    return "sh " + ztest::q(script);
  }

  std::set<std::string> new_temp_files() const { return temp_files.now(); }
};

std::string tail_of(const std::string& text, size_t lines) {
  auto all = ztest::lines(text);
  std::string out;
  for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
    out += all[i] + "\n";
  return out;
}

TEST_F(TranslateStep, DefaultOptionsUseQuickTranslatorAndPlainTail) {
  cmdline_params p;
  p.CPSOLVER = "sicstus";
  ASSERT_NO_THROW(translate_to_csp(p, make_run_plan(p).solutions(), facts, cp_sols, pl_trans));
  std::string prog = ztest::read_file(pl_trans);
  EXPECT_NE(prog.find("solve(R)"), std::string::npos) << prog;
  EXPECT_NE(prog.find(exec_pl), std::string::npos);
  EXPECT_EQ(tail_of(prog, 5),
            "lorv_prolog_stack_load(no).\n"
            "lorv_prolog_stack_save(no).\n"
            "lorv_prolog_stack_type(single).\n"
            ":- load_recorded_solutions('" + cp_sols + "').\n"
            "?- batch_all(sicstus, core).\n");
  EXPECT_TRUE(new_temp_files().empty());
}

// Goal and choice lines for the option combinations that change them.
TEST_F(TranslateStep, TailFollowsOptions) {
  struct row {
    const char* what;
    void (*set)(cmdline_params&);
    std::vector<std::string> lines;  // expected, in order, somewhere in the tail
  };
  const row rows[] = {
      {"bprolog", [](cmdline_params& p) { p.CPSOLVER_TYPE = 2; },
       {"?- batch_all(bprolog, core)."}},
      {"sicstus3", [](cmdline_params& p) { p.CPSOLVER_TYPE = 1; },
       {"?- batch_all(sicstus, core)."}},
      {"unknown kind", [](cmdline_params& p) { p.CPSOLVER_TYPE = 7; }, {"?- batch_all(, core)."}},
      {"run per solution", [](cmdline_params& p) { p.prolog_run_per_solution = true; },
       {"?- batch(sicstus)."}},
      {"load choices",
       [](cmdline_params& p) {
         p.separate_translation = false;
         p.load_csp_choices = true;
         p.CSP_CHOICES_IN = "c.txt";
       },
       {"lorv_prolog_stack_load(yes).", "lorv_prolog_stack_load(file('c.txt')).",
        "lorv_prolog_stack_save(no).", "lorv_prolog_stack_type(single).",
        "?- batch_all(sicstus)."}},
      {"append choices",
       [](cmdline_params& p) {
         p.separate_translation = false;
         p.append_csp_choices = true;
         p.CSP_CHOICES_OUT = "out.txt";
       },
       {"lorv_prolog_stack_load(no).", "lorv_prolog_stack_save(yes).",
        "lorv_prolog_stack_save(file('out.txt')).", "lorv_prolog_stack_save_append(yes).",
        ":- fdbg_on([no_constraint_hook,labeling_hook(my_fdbg_label_show)]).",
        "?- batch(sicstus)."}},
      {"save merged",
       [](cmdline_params& p) {
         p.separate_translation = false;
         p.save_csp_choices = true;
         p.merged_csp_choices = true;
         p.CSP_CHOICES_OUT = "s.txt";
       },
       {"lorv_prolog_stack_save(yes).", "lorv_prolog_stack_save_append(no).",
        "lorv_prolog_stack_type(merged).", "?- batch_all(sicstus)."}},
  };
  for (const auto& r : rows) {
    cmdline_params p;
    p.CPSOLVER = "sicstus";
    r.set(p);
    // A choices file to load must exist and fit the answer set.
    std::string choices = dir.write("c.txt", "[bisect(y,=<,1),bisect(x,>,0)].\n");
    if (p.load_csp_choices) p.CSP_CHOICES_IN = choices;
    ASSERT_NO_THROW(translate_to_csp(p, make_run_plan(p).solutions(), facts, cp_sols, pl_trans)) << r.what;
    auto tail = ztest::lines(tail_of(ztest::read_file(pl_trans), 12));
    size_t at = 0;
    for (std::string want : r.lines) {
      size_t name = want.find("'c.txt'");
      if (name != std::string::npos) want.replace(name + 1, 5, choices);
      while (at < tail.size() && tail[at] != want) ++at;
      EXPECT_LT(at, tail.size()) << r.what << ": missing or out of order: " << want;
    }
  }
}

// A quote in a choices file name stays inside the quoted atom.
TEST_F(TranslateStep, ChoicesFileNamesAreQuotedAtoms) {
  cmdline_params p;
  p.separate_translation = false;
  p.load_csp_choices = true;
  p.CSP_CHOICES_IN = dir.write("it's\\in.txt", "[].\n");
  p.save_csp_choices = true;
  p.CSP_CHOICES_OUT = "x')). :- halt.";
  ASSERT_NO_THROW(translate_to_csp(p, make_run_plan(p).solutions(), facts, cp_sols, pl_trans));
  std::string prog = ztest::read_file(pl_trans);
  EXPECT_NE(prog.find("lorv_prolog_stack_load(file('" + dir.path() + "/it\\'s\\\\in.txt')).\n"),
            std::string::npos);
  EXPECT_NE(prog.find("lorv_prolog_stack_save(file('x\\')). :- halt.')).\n"), std::string::npos);
}

TEST_F(TranslateStep, BudgetGivesTimedGoal) {
  for (bool per_solution : {false, true}) {
    cmdline_params p;
    p.CPSOLVER = "sicstus";
    p.cputime_limit = 60;
    p.prolog_run_per_solution = per_solution;
    phpemu::set_cputime_limit(60);
    ASSERT_NO_THROW(translate_to_csp(p, make_run_plan(p).solutions(), facts, cp_sols, pl_trans));
    phpemu::set_cputime_limit(0);
    std::smatch m;
    std::string last = tail_of(ztest::read_file(pl_trans), 1);
    std::string goal = per_solution ? "batch_to\\(sicstus, " : "batch_all_to\\(sicstus, core, ";
    ASSERT_TRUE(std::regex_match(last, m, std::regex("\\?- " + goal + "([0-9]+)000\\)\\.\n")))
        << last;
    int seconds = std::stoi(m[1]);
    EXPECT_LE(seconds, 60);
    EXPECT_GE(seconds, 50);
  }
}

TEST_F(TranslateStep, CombinedModeConcatenatesFactsAndPrograms) {
  std::string quoted = dir.write("quoted", "cspvar(\"a b\",0,3).\n");
  cmdline_params p;
  p.separate_translation = false;
  ASSERT_NO_THROW(translate_to_csp(p, make_run_plan(p).solutions(), quoted, cp_sols, pl_trans));
  std::string prog = ztest::read_file(pl_trans);
  std::string head =
      std::string("zivor__fact(cspvar(zivor__str('a b'),0,3)).\n") + trans_pl + exec_pl + lorv_pl;
  EXPECT_TRUE(starts_with(prog, head));
  EXPECT_TRUE(ends_with(prog, "?- batch_all(sicstus, core).\n"));
}

TEST_F(TranslateStep, PrologTranslatorOutputAfterMarkerIsKept) {
  std::string quoted = dir.write("quoted", "cspvar(\"a b\",0,3).\n");
  std::string solver = fake_prolog("Welcome banner\nmore banner\n  =-=-=-=-=  \nsolve([]).\n");
  EXPECT_EQ(translate(solver, 0, quoted, false, pl_trans), std::nullopt);
  EXPECT_EQ(ztest::read_file(pl_trans), "solve([]).\n");
  std::string given = ztest::read_file(dir.path() + "/given");
  EXPECT_EQ(given, std::string("zivor__fact(cspvar(zivor__str('a b'),0,3)).\n") + trans_pl +
                       exec_pl + lorv_pl + "?- translate_batch.\n");
  EXPECT_TRUE(new_temp_files().empty());
}

// A Prolog system that did not print the translation (no marker line) or
// failed has not translated anything: an empty program would later read as
// a problem without solution.
TEST_F(TranslateStep, BrokenPrologTranslatorFailsTheSubStep) {
  struct {
    const char* output;  // of the stand-in; none: no Prolog system at all
    const char* then;    // shell text after it
    std::string message;
  } cases[] = {
      {"no marker here\nsolve([]).\n", "", "no translation printed"},
      {"=-=-=-=-=\nsolve([]).\n", "; exit 3", "exit status 3"},
      {nullptr, "", "command not found (exit status 127)"},
  };
  for (const auto& c : cases) {
    std::string solver = c.output ? fake_prolog(c.output) + c.then : "no-such-prolog-zivor";
    std::string out = translate(solver, 0, facts, false, pl_trans).value_or("(translated)");
    EXPECT_NE(out.find("***Error while executing the Prolog translator (" + solver + "): " +
                       c.message + ". Aborting.\n"),
              std::string::npos)
        << out;
  }
  EXPECT_TRUE(new_temp_files().empty());
}

TEST(PrologTranslation, Classification) {
  ztest::scratch_dir dir;
  struct {
    int status;
    std::string output;
    prolog_translation result;
  } rows[] = {
      {0, "banner\n=-=-=-=-=\nsolve([]).\n", prolog_translation::translated},
      {0, "  =-=-=-=-=  \n", prolog_translation::translated},
      {0, "=-=-=-=-=\n***unhandled expression foo\n++failed\n", prolog_translation::failed},
      {0, "solve([]).\n", prolog_translation::broken},
      {0, "", prolog_translation::broken},
      {1, "=-=-=-=-=\nsolve([]).\n", prolog_translation::broken},
      {137, "=-=-=-=-=\n", prolog_translation::broken},
  };
  for (const auto& r : rows)
    EXPECT_EQ(classify_prolog_translation(r.status, dir.write("out", r.output)), r.result)
        << r.status << " " << r.output;
}

TEST_F(TranslateStep, PrologTranslatorFailureIsReported) {
  std::string solver =
      fake_prolog("=-=-=-=-=\n***unhandled expression foo\n++failed\n", "some error text\n");
  cmdline_params p;
  p.CPSOLVER = solver;
  p.quick_translation = false;
  auto e = ztest::raised(
      [&] { translate_to_csp(p, make_run_plan(p).solutions(), facts, cp_sols, pl_trans); });
  ASSERT_TRUE(e) << "the run was not ended";
  EXPECT_EQ(e->kind(), run_error_kind::failure);
  EXPECT_EQ(e->status(), 1);
  std::string program = ztest::read_file(pl_trans);
  EXPECT_EQ(program,
            "=-=-=-=-=\n***unhandled expression foo\n++failed\nsome error text\n");
  // The translator's error output and its messages, then the verdict; not
  // the facts or the translator program.
  EXPECT_EQ(std::string(e->what()), "some error text\n***unhandled expression foo\n"
                                    "***Error while translating the CSP definition");
  EXPECT_TRUE(new_temp_files().empty());
}

TEST_F(TranslateStep, UnreadableFactFileFailsTheSubStep) {
  EXPECT_EQ(translate("sicstus", 0, dir.path() + "/missing", true, pl_trans),
            "***Unable to open file " + dir.path() + "/missing. Aborting.\n");
  EXPECT_TRUE(new_temp_files().empty());
}

TEST_F(TranslateStep, SeveralFactFilesAreJoined) {
  std::string second = dir.write("second", "label_order(y,1).\n");
  std::string solver = fake_prolog("=-=-=-=-=\n");
  EXPECT_EQ(translate(solver, 0, std::vector<std::string>{facts, second}, false, pl_trans), std::nullopt);
  std::string given = ztest::read_file(dir.path() + "/given");
  EXPECT_TRUE(starts_with(given,
                          "zivor__fact(cspvar(x,0,3)).\nzivor__fact(cspvar(y,0,3)).\n"
                          "zivor__fact(required(zivor__lt(x,y))).\nzivor__fact(label_order(y,1)).\n"))
      << given;
}

TEST_F(TranslateStep, QuickTranslatorFailureEndsTheRun) {
  std::string bad = dir.write("bad", "cspvar(x,0,3).\nrequired(zivor__gt(x,foo)).\n");
  auto e = ztest::raised([&] { translate("sicstus", 0, bad, true, pl_trans); });
  const std::string messages =
      "***undeclared constraint variable foo: no cspvar/3 atom of the answer set declares it\n"
      "***in constraint: required(zivor__gt(x,foo))\n";
  ASSERT_TRUE(e) << "the run was not ended";
  EXPECT_EQ(std::string(e->what()), messages + "***Error while executing pelvane! (code=1)");
  EXPECT_EQ(e->status(), 1);
  auto r = ztest::run("cd " + ztest::q(dir.path()) + " && " +
                      ztest::q(ztest::helpers_dir() + "/pelvane") + " -4 bad");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, messages);
  EXPECT_TRUE(new_temp_files().empty());
}

TEST_F(TranslateStep, LoadedSearchStateIsAppendedOnce) {
  std::string state = dir.write("state", "denial line\n+-+-+-+-\nskip_solution([\n ( x, 1 )\n]).\n");
  cmdline_params p;
  p.load_search_state = true;
  p.SEARCH_STATE_IN = state;
  ASSERT_NO_THROW(translate_to_csp(p, make_run_plan(p).solutions(), facts, cp_sols, pl_trans));
  ASSERT_NO_THROW(translate_to_csp(p, make_run_plan(p).solutions(), facts, cp_sols, pl_trans));
  EXPECT_EQ(ztest::read_file(cp_sols), "skip_solution([\n ( x, 1 )\n]).\n");
}

// Whole runs, successful or not, leave no file of their own behind.
TEST(WholeRuns, NoTemporaryFilesAreLeft) {
  ztest::new_temp_files tmp;
  std::string zivor = ztest::q(ztest::zivor()) + " ";
  std::string puzzle = ztest::q(ztest::source_dir() + "/examples/puzzle.lp");
  ztest::scratch_dir dir;
  std::string bad = ztest::q(dir.write("bad.lp", "cspvar(x,0,3).\nrequired(x > foo).\n"));
  for (const char* config : {"", "--no-quick-trans ", "--no-separate-translation-step "}) {
    EXPECT_EQ(ztest::run(zivor + "-n 0 " + config + puzzle).status, 0) << config;
    EXPECT_EQ(ztest::run(zivor + config + bad).status, 1) << config;
  }
  auto added = tmp.now();
  EXPECT_TRUE(added.empty()) << *added.begin();
}

}  // namespace
