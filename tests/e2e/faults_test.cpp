// Broken runs look broken: a tool that fails, is missing, is killed or
// runs out of the CPU budget, and a full /tmp, at every stage. Each run ends
// with a non-zero status, the message of what failed, no "True"/"False"
// line, no temporary file and no process of its own left.
//
// Where a private mount namespace can be made, each run has a /tmp of its
// own, so that what it leaves there is exactly its own, whatever other runs
// do on the machine meanwhile; elsewhere the files that appear and stay in
// /tmp are counted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

using testing::HasSubstr;
using ztest::q;

namespace {

const char* const PLAIN = "{a}.\nb :- a.\n";
const char* const CONSTRAINT = "{a}.\ncspdomain(fd).\ncspvar(x,1,3).\nrequired(x > 1).\n";

// A folder of fake tools: tiny scripts that note their process id, then fail
// in the way asked for. Those named tarnex or pelvane stand in for ours when
// the folder comes first on PATH.
class fake_tools {
 public:
  // how: "fail" (exit 3), "segv" or "kill" (killed by the signal), "burn"
  // (uses CPU for ever), "timeout" (a Prolog run that reports its time-out),
  // "answer" (a solver that prints an answer set, then fails); solvers that
  // read their input and print what contradicts their status or itself:
  // "exit10" (nothing, status 10), "satline" (SATISFIABLE, no answer set),
  // "cut" (an answer-set line that ends inside an atom), "cuteof" (output
  // that ends inside an answer-set line), "unsat" (an answer set, then
  // UNSATISFIABLE), "exit20" (an answer set, status 20).
  std::string make(const std::string& name, const std::string& how) {
    static const char* const endings[][2] = {
        {"fail", "exit 3"},
        {"segv", "kill -SEGV $$"},
        {"kill", "kill -KILL $$"},
        {"burn", "while :; do :; done"},
        {"timeout", "echo '++failed (TIMEOUT)'"},
        {"answer", "echo 'Answer: 1'; echo 'a b'; exit 3"},
        {"exit10", "cat > /dev/null; exit 10"},
        {"satline", "cat > /dev/null; echo SATISFIABLE"},
        {"cut", "cat > /dev/null; echo 'Answer: 1'; echo 'a(1) a(2) p('; echo SATISFIABLE; exit 10"},
        {"cuteof", "cat > /dev/null; echo 'Answer: 1'; printf 'a b'; exit 10"},
        {"unsat", "cat > /dev/null; echo 'Answer: 1'; echo a; echo UNSATISFIABLE"},
        {"exit20", "cat > /dev/null; echo 'Answer: 1'; echo a; exit 20"},
    };
    std::string ending;
    for (const auto& e : endings)
      if (how == e[0]) ending = e[1];
    return make_script(name, ending);
  }
  // A fake tool that notes its process id and runs the shell text body.
  std::string make_script(const std::string& name, const std::string& body) {
    std::string path = dir_ + "/" + name;
    ztest::run("printf '%s' " + q("#!/bin/sh\necho $$ >> " + q(pids_) + "\n" + body + "\n") +
               " > " + q(path) + " && chmod +x " + q(path));
    return path;
  }
  // PATH with this folder first, for the commands zivor runs.
  std::string path_first() const { return "PATH=" + q(dir_) + ":\"$PATH\" "; }
  std::vector<std::string> pids() const { return ztest::lines(ztest::read_file(pids_)); }

  // The folder is made in the working folder, which a run with a /tmp of
  // its own still sees.
  fake_tools() {
    char tmpl[] = "fake-tools-XXXXXX";
    const char* made = mkdtemp(tmpl);
    char* cwd = getcwd(nullptr, 0);
    dir_ = std::string(cwd ? cwd : ".") + "/" + (made ? made : "");
    free(cwd);
    pids_ = dir_ + "/pids";
  }
  ~fake_tools() { ztest::run("rm -rf " + q(dir_)); }
  fake_tools(const fake_tools&) = delete;
  fake_tools& operator=(const fake_tools&) = delete;

 private:
  std::string dir_;
  std::string pids_;
};

bool private_tmp_possible() {
  static const bool possible = ztest::run(q(ztest::private_tmp_command()) + " true").status == 0;
  return possible;
}

// Runs the shell command with program on standard input, in a private /tmp
// mounted with tmp_options (default: none, "size=16k" for a small one) when
// that is possible; *left receives what the run left in /tmp.
ztest::result run_isolated(const std::string& command, const std::string& program,
                           std::set<std::string>* left, const std::string& tmp_options = "") {
  if (!private_tmp_possible()) {
    e2e::new_temp_files tmp;
    auto r = ztest::run(command, program);
    *left = tmp.now();
    return r;
  }
  std::string options = tmp_options.empty() ? "" : "-o " + q(tmp_options) + " ";
  auto r = ztest::run(q(ztest::private_tmp_command()) + " " + options + "--list-left sh -c " +
                          q(command),
                      program);
  left->clear();
  std::string kept;
  for (const auto& line : ztest::lines(r.err)) {
    if (line.rfind("left in tmp: ", 0) == 0)
      left->insert(line.substr(13));
    else
      kept += line + "\n";
  }
  r.err = kept;
  return r;
}

bool has_verdict_line(const std::string& out) {
  for (const auto& l : ztest::lines(out))
    if (l == "True" || l == "False") return true;
  return false;
}

struct fault_case {
  std::string what;      // the stage and the fault
  std::string tool;      // fake tool: its name ("" for none)
  std::string how;       // how it fails (fake_tools::make)
  std::string args;      // zivor's arguments; TOOL stands for the fake tool's path
  const char* program;   // the input, on standard input
  int status;            // 1, or 2 for the budget
  std::string message;   // on standard output (status 1) or error (status 2);
                         // TOOL stands for the fake tool's path
};

std::string with_tool(std::string args, const std::string& tool) {
  for (size_t at; (at = args.find("TOOL")) != std::string::npos;) args.replace(at, 4, q(tool));
  return args;
}

// Runs one case and checks everything a broken run must show.
void check_fault(const fault_case& c) {
  SCOPED_TRACE(c.what);
  fake_tools fakes;
  std::string tool = c.tool.empty() ? "" : fakes.make(c.tool, c.how);
  std::string budget = c.status == 2 ? "--noerror-on-timeout --cputime 1 " : "";
  std::set<std::string> left;
  auto r = run_isolated(fakes.path_first() + e2e::zivor() + " -q " + budget +
                            with_tool(c.args, tool),
                        c.program, &left);
  EXPECT_EQ(r.status, c.status) << r.out << r.err;
  std::string message = c.message;
  if (size_t at = message.find("TOOL"); at != std::string::npos) message.replace(at, 4, tool);
  EXPECT_THAT(c.status == 2 ? r.err : r.out, HasSubstr(message)) << r.out << r.err;
  EXPECT_FALSE(has_verdict_line(r.out)) << r.out;
  if (!c.tool.empty()) {
    EXPECT_FALSE(fakes.pids().empty()) << "the fake tool never ran";
  }
  for (const auto& pid : fakes.pids()) EXPECT_TRUE(e2e::ended_within(pid, 2)) << "left running";
  EXPECT_THAT(left, testing::IsEmpty());
}

const std::string GROUNDER_ERROR = "*** Error during execution of the grounder:";
const std::string SHORTCUT_GROUNDER = "***Error while executing the grounder (";
const std::string SOLVER_ERROR = "***Error while executing the answer-set solver (";
const std::string PELVANE_ERROR = "***Error while executing pelvane! (code=";
const std::string TRANSLATOR_ERROR = "***Error while executing the Prolog translator (";
const std::string PROLOG_ERROR = "***Error while executing the Prolog";

// Failing, crashing, killed and missing tools at every stage and road.
TEST(RunFaults, FailingAndMissingTools) {
  std::vector<fault_case> cases;
  for (const char* how : {"fail", "segv", "kill"}) {
    std::string h = how;
    cases.insert(cases.end(), {
        {"grounder, constraint road, " + h, "g", h, "-n 0 --grounder TOOL", CONSTRAINT, 1, GROUNDER_ERROR},
        {"grounder, plain road, " + h, "g", h, "--pure -n 0 --grounder TOOL", PLAIN, 1, GROUNDER_ERROR},
        {"grounder, shortcut, " + h, "g", h, "--pure --grounder TOOL", PLAIN, 1, SHORTCUT_GROUNDER},
        {"solver, constraint road, " + h, "s", h, "-n 0 --solver TOOL", CONSTRAINT, 1, SOLVER_ERROR},
        {"solver, plain road, " + h, "s", h, "--pure -n 0 --solver TOOL", PLAIN, 1, SOLVER_ERROR},
        {"solver, shortcut, " + h, "s", h, "--pure --solver TOOL", PLAIN, 1, SOLVER_ERROR},
        {"solver, monolithic, " + h, "s", h, "--pure-monolithic --solver TOOL", PLAIN, 1, SOLVER_ERROR},
        {"streaming solver, constraint road, " + h, "clasp", h, "-n 0 --solver TOOL", CONSTRAINT, 1, SOLVER_ERROR},
        {"streaming solver, plain road, " + h, "clasp", h, "--pure -n 0 --solver TOOL", PLAIN, 1, SOLVER_ERROR},
        {"pelvane, " + h, "pelvane", h, "-n 0 --prolog-run-per-solution", CONSTRAINT, 1, PELVANE_ERROR},
        {"Prolog translator, " + h, "p", h, "--no-quick-trans --cpsolver TOOL", CONSTRAINT, 1, TRANSLATOR_ERROR},
        {"Prolog run, " + h, "p", h, "--cpsolver TOOL", CONSTRAINT, 1, PROLOG_ERROR},
        {"Prolog run, combined mode, " + h, "p", h, "--no-separate-translation-step --cpsolver TOOL", CONSTRAINT, 1, PROLOG_ERROR},
    });
  }
  const std::string missing = "--solver /nonexistent/solver ";
  cases.insert(cases.end(), {
      {"missing grounder", "", "", "-n 0 --grounder /nonexistent/g", CONSTRAINT, 1, GROUNDER_ERROR},
      {"missing grounder, shortcut", "", "", "--pure --grounder /nonexistent/g", PLAIN, 1, SHORTCUT_GROUNDER + "/nonexistent/g): command not found"},
      {"missing solver", "", "", missing + "-n 0", CONSTRAINT, 1, SOLVER_ERROR + "/nonexistent/solver): command not found"},
      {"missing solver, shortcut", "", "", missing + "--pure", PLAIN, 1, SOLVER_ERROR},
      {"missing solver, pre-grounded", "", "", missing + "--pre-grounded -n 0", "0\n0\nB+\n0\nB-\n1\n0\n1\n", 1, SOLVER_ERROR},
      {"missing Prolog system", "", "", "--cpsolver /nonexistent/prolog", CONSTRAINT, 1, PROLOG_ERROR},
      {"missing Prolog translator", "", "", "--no-quick-trans --cpsolver /nonexistent/prolog", CONSTRAINT, 1, TRANSLATOR_ERROR},
  });
  for (const auto& c : cases) check_fault(c);
}

// The CPU budget runs out in every stage: status 2 and the message naming
// the command, recognised by how the command ended.
TEST(RunFaults, ExhaustedBudgetAtEveryStage) {
  const std::vector<fault_case> cases = {
      {"grounding", "g", "burn", "-n 0 --grounder TOOL", CONSTRAINT, 2, "timeout while executing"},
      {"grounding, shortcut", "g", "burn", "--pure --grounder TOOL", PLAIN, 2, "timeout while executing"},
      {"solving", "s", "burn", "-n 0 --solver TOOL", CONSTRAINT, 2, "timeout while executing"},
      {"streaming solver", "clasp", "burn", "-n 0 --solver TOOL", CONSTRAINT, 2, "timeout while executing"},
      {"quick translation", "pelvane", "burn", "-n 0 --prolog-run-per-solution", CONSTRAINT, 2,
       "timeout while executing pelvane"},
      {"Prolog translation", "p", "burn", "--no-quick-trans --cpsolver TOOL", CONSTRAINT, 2, "timeout while executing"},
      {"Prolog run", "p", "burn", "--cpsolver TOOL", CONSTRAINT, 2, "timeout while executing"},
      {"Prolog run's own time-out", "p", "timeout", "--cpsolver TOOL", CONSTRAINT, 2, "timeout while executing"},
  };
  for (const auto& c : cases) check_fault(c);
}

// A constraint problem whose search takes far longer than the budget: the
// real Prolog run stops at its time-out, and the run ends with status 2,
// not with "no solution".
TEST(RunFaults, RealPrologRunOutOfTimeIsNoFalseVerdict) {
  std::string pigeons = "cspdomain(fd).\npigeon(1..13).\ncspvar(p(I), 1, 12) :- pigeon(I).\n"
                        "required(p(I) != p(J)) :- pigeon(I), pigeon(J), I < J.\n";
  for (const char* config : {"", "--no-separate-translation-step "}) {
    std::set<std::string> left;
    auto r = run_isolated(e2e::zivor() + " -q --cputime 3 " + config, pigeons, &left);
    EXPECT_EQ(r.status, 2) << config << r.out << r.err;
    EXPECT_EQ(r.out, "") << config;
    EXPECT_THAT(left, testing::IsEmpty());
  }
}

std::string atoms_program(int n) { return "p(1.." + std::to_string(n) + ").\n"; }

std::string constraint_program(int n) {
  return "cspdomain(fd).\ni(1.." + std::to_string(n) + ").\ncspvar(v(I),1,9) :- i(I).\n"
         "required(v(I) != v(I+1)) :- i(I), i(I+1).\n";
}

// zivor reads answer sets itself: a tarnex on the PATH that fails changes
// nothing, on any road.
TEST(RunFaults, TarnexOnThePathIsNotRun) {
  for (const char* args : {"-n 0", "--pure -n 0", "--cmodels -n 0", "--tarnex -n 0"}) {
    SCOPED_TRACE(args);
    fake_tools fakes;
    fakes.make("tarnex", "fail");
    bool pure = std::string(args).find("--pure") != std::string::npos;
    auto r = ztest::run(fakes.path_first() + e2e::zivor() + " -q " + args, pure ? PLAIN : CONSTRAINT);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr(std::string(args) == "--tarnex -n 0" ? "::endmodel" : "Stable Model: "));
    EXPECT_TRUE(fakes.pids().empty()) << "tarnex ran";
  }
}

// A streaming solver that fails after some answer sets were printed: the run
// ends with its error, not with a verdict.
TEST(RunFaults, StreamingSolverFailingAfterAnAnswerSet) {
  fake_tools fakes;
  std::string clasp = fakes.make("clasp", "answer");
  std::set<std::string> left;
  auto r = run_isolated(e2e::zivor() + " -q --pure -n 0 --solver " + q(clasp), PLAIN, &left);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("Stable Model: a b \n"));
  EXPECT_THAT(r.out, HasSubstr(SOLVER_ERROR + clasp + "): exit status 3"));
  EXPECT_FALSE(has_verdict_line(r.out)) << r.out;
  EXPECT_THAT(left, testing::IsEmpty());
}

// A solver whose output contradicts its exit status or itself, or holds an
// answer set cut short, has not said which answer sets there are: on every
// road the run ends with its error instead of a verdict or a cut answer set.
TEST(RunFaults, SolverOutputAtOddsWithItselfIsNoVerdict) {
  const char* const optimizing = "{a}.\nb :- a.\n#minimize{1:a}.\n";
  const struct {
    std::string what, tool, args;
    const char* program;
  } roads[] = {
      {"streaming solver, constraint road", "clasp", "-n 0 --solver TOOL", CONSTRAINT},
      {"streaming solver, plain road", "clasp", "--pure -n 0 --solver TOOL", PLAIN},
      {"solver per step, constraint road", "s", "-n 0 --solver TOOL", CONSTRAINT},
      {"solver per step, plain road", "s", "--pure -n 0 --solver TOOL", PLAIN},
      {"clasp per step, optimization", "clasp", "-n 0 --solver TOOL", optimizing},
      {"shortcut", "clasp", "--pure -n 1 --solver TOOL", PLAIN},
      {"monolithic", "s", "--pure-monolithic --solver TOOL", PLAIN},
  };
  const struct {
    std::string how, why;
  } outputs[] = {
      {"exit10", "it reported an answer set (exit status 10) but printed none"},
      {"satline", "it reported an answer set (SATISFIABLE) but printed none"},
      {"cut", "an answer set in its output is cut short (it ends in \"p(\")"},
      {"cuteof", "an answer set in its output is cut short (it ends in \"b\")"},
      {"unsat", "it reported that there is no answer set (UNSATISFIABLE) but printed 1 answer set"},
      {"exit20", "it reported that there is no answer set (exit status 20) but printed 1 answer set"},
  };
  for (const auto& road : roads)
    for (const auto& o : outputs)
      check_fault({road.what + ", " + o.how, road.tool, o.how, road.args, road.program, 1,
                   SOLVER_ERROR + "TOOL): " + o.why});
}

// A Prolog system that fails after it gave its answers: the long-lived
// session when the run ends it, or a process per answer set after it was
// told to stop. Its answers are no ground for a verdict.
TEST(RunFaults, PrologSystemFailingAfterItsAnswers) {
  std::string swipl = ztest::lines(ztest::run("command -v swipl").out).at(0);
  std::string sicstus = ztest::q(ztest::helpers_dir() + "/sicstus");
  const struct {
    std::string what, tool, body, args, message;
  } cases[] = {
      {"session, exit status", "swipl", q(swipl) + " \"$@\"; exit 3", "-n 0",
       "***Error while executing the Prolog session ('swipl' "},
      {"session, killed", "swipl", q(swipl) + " \"$@\"; kill -SEGV $$", "-n 0",
       "--session'): killed by signal 11"},
      {"session, limit reached", "swipl", q(swipl) + " \"$@\"; exit 3", "-n 1",
       "--session'): exit status 3"},
      {"process per answer set, told to stop", "p", sicstus + " \"$@\"; exit 3",
       "-n 1 --cpsolver TOOL", "***The Prolog system ended with exit status 3."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_tools fakes;
    std::string tool = fakes.make_script(c.tool, c.body);
    std::set<std::string> left;
    auto r = run_isolated(fakes.path_first() + e2e::zivor() + " -q " + with_tool(c.args, tool),
                          CONSTRAINT, &left);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("x=")) << "no answer given before the failure";
    EXPECT_THAT(r.out, HasSubstr(c.message)) << r.out << r.err;
    EXPECT_FALSE(has_verdict_line(r.out)) << r.out;
    EXPECT_FALSE(fakes.pids().empty()) << "the fake tool never ran";
    for (const auto& pid : fakes.pids()) EXPECT_TRUE(e2e::ended_within(pid, 2)) << "left running";
    EXPECT_THAT(left, testing::IsEmpty());
  }
}

// A Prolog session that ends with a run that had no solution, after the
// next answer set's program was sent to it: that program goes to a new
// session, as it would have gone had it not been sent ahead.
TEST(RunFaults, SessionEndingWithARunLosesNoProgramSentAhead) {
  fake_tools fakes;
  // Keeps the execution program, then ends each run with "++failed" and
  // ends itself.
  std::string tool = fakes.make_script(
      "swipl", "while IFS= read -r line; do case \"$line\" in\n"
               "keep*) echo '++end_run.' >&2; echo '++end_run(0).';;\n"
               "run_text*) echo '++failed'; exit 0;;\n"
               "esac; done");
  std::set<std::string> left;
  auto r = run_isolated(fakes.path_first() + e2e::zivor() + " -q -n 0 --debug-exec", CONSTRAINT,
                        &left);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_THAT(r.err, HasSubstr("Plan: runs per session: 2"));
  EXPECT_EQ(r.out, "False\n");
  // One session for each of the two answer sets.
  EXPECT_EQ(fakes.pids().size(), 2u) << r.err;
  EXPECT_THAT(left, testing::IsEmpty());
}

// sorvane, to which CR-Prolog programs are handed, ends badly: its status is
// kept where it ended by itself, 1 where it was killed, always with a
// message that names it, and never with its verdict after it failed.
TEST(RunFaults, FailingSorvaneGivesNoVerdict) {
  const char* const cr_program = "r1: a +- .\n:- not a.\n";
  const std::string answer = "echo 'Answer: 1'; echo 'Stable Model: a '; echo note >&2; ";
  const struct {
    std::string what, body, args;
    int status;
    std::string message, not_shown;
  } cases[] = {
      {"fails after its verdict", answer + "echo True; exit 3", "-n 1", 3,
       "***Error while executing sorvane: exit status 3. Aborting.", "True"},
      {"fails after its no-models line", "echo '*** no models found.'; exit 4", "--tarnex -n 0", 4,
       "***Error while executing sorvane: exit status 4. Aborting.", "no models found"},
      {"killed", answer + "kill -KILL $$", "-n 0", 1,
       "***Error while executing sorvane: killed by signal 9 (Killed). Aborting.", "False"},
      {"crashes", answer + "kill -SEGV $$", "-n 0", 1,
       "***Error while executing sorvane: killed by signal 11", "False"},
      {"JSON document", answer + "exit 3", "--outf=2 -n 0", 3,
       "Error while executing sorvane: exit status 3", "UNSATISFIABLE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_tools fakes;
    fakes.make_script("sorvane", c.body);
    std::set<std::string> left;
    auto r = run_isolated(fakes.path_first() + e2e::zivor() + " -q " + c.args, cr_program, &left);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr(c.message)) << r.out;
    EXPECT_THAT(r.out, testing::Not(HasSubstr(c.not_shown))) << r.out;
    if (c.body.rfind(answer, 0) == 0) {
      EXPECT_THAT(r.out, HasSubstr("Stable Model: a")) << r.out;
      EXPECT_THAT(r.err, HasSubstr("note")) << "its standard error is passed on";
    }
    EXPECT_FALSE(fakes.pids().empty()) << "the fake sorvane never ran";
    EXPECT_THAT(left, testing::IsEmpty());
  }
}

// sorvane's budget ran out (its status 2): the run ends as an exhausted
// budget ends it, silently or with the time-out message.
TEST(RunFaults, SorvaneOutOfBudget) {
  fake_tools fakes;
  fakes.make_script("sorvane", "exit 2");
  for (bool message : {false, true}) {
    auto r = ztest::run(fakes.path_first() + e2e::zivor() + " -q --cputime 30 -n 0 " +
                            (message ? "--noerror-on-timeout" : ""),
                        "r1: a +- .\n");
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, message ? "***zivor: timeout while executing sorvane\n" : "");
  }
}

// A zivor whose helpers folder lacks sorvane, with none on the PATH.
TEST(RunFaults, MissingSorvane) {
  ztest::scratch_dir d;
  std::string helpers = d.path() + "/libexec/zivor";
  ASSERT_EQ(ztest::run("mkdir -p " + q(d.path() + "/bin") + " " + q(helpers) + " && cp " +
                       e2e::zivor() + " " + q(d.path() + "/bin/zivor") + " && for f in " +
                       q(ztest::helpers_dir()) + "/*; do [ \"${f##*/}\" = sorvane ] || ln -s \"$f\" " +
                       q(helpers) + "/; done")
                .status,
            0);
  for (const char* args : {"-n 0", "--outf=2"}) {
    auto r = ztest::run("PATH=/usr/bin:/bin " + q(d.path() + "/bin/zivor") + " -q " + args,
                        "r1: a +- .\n");
    EXPECT_EQ(r.status, 1) << args << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("Error while executing sorvane: command not found")) << args;
    EXPECT_THAT(r.out, testing::Not(HasSubstr("True"))) << args;
  }
}

// Every file that a run writes may meet a full disk: the run ends with the
// write error naming the file, never with a verdict drawn from a file cut
// short, and leaves nothing in /tmp.
TEST(RunFaults, FullTmpAtEveryStage) {
  struct {
    std::string what, args, program;
  } cases[] = {
      {"shortcut: the solver's output", "--pure", atoms_program(3000)},
      {"plain road: the ground program", "--pure -n 0", atoms_program(3000)},
      {"constraint road: the pre-parsed program", "-n 0", atoms_program(3000)},
      {"linked solver", "--cmodels --pure -n 0", atoms_program(3000)},
      {"pre-grounded: the copied input", "--pre-grounded -n 0",
       "0\n" + [] {
         std::string names;
         for (int i = 2; i < 3000; ++i) names += std::to_string(i) + " p" + std::to_string(i) + "\n";
         return names;
       }() + "0\nB+\n0\nB-\n1\n0\n1\n"},
      {"the translation", "-n 0", constraint_program(300)},
      {"the translation, Prolog translator", "--no-quick-trans -n 0", constraint_program(300)},
      {"the combined program", "--no-separate-translation-step -n 0", constraint_program(300)},
  };
  if (!private_tmp_possible())
    GTEST_SKIP() << "no private mount namespace with a small /tmp can be made here";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The program comes on standard input: the rest of /tmp is out of sight.
    std::set<std::string> left;
    auto r = run_isolated(e2e::zivor() + " -q " + c.args, c.program, &left, "size=16k");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("***Unable to write file /tmp/")) << r.out;
    EXPECT_THAT(r.out, HasSubstr("(No space left on device)")) << r.out;
    EXPECT_FALSE(has_verdict_line(r.out)) << r.out;
    EXPECT_THAT(left, testing::IsEmpty());
  }
}

// A /tmp with no file left to make: whichever temporary file cannot be
// made, of the run or of a translation, the run ends with the message and
// leaves none of those it made behind.
TEST(RunFaults, NoInodeLeftInTmp) {
  if (!private_tmp_possible())
    GTEST_SKIP() << "no private mount namespace with a small /tmp can be made here";
  std::set<std::string> failed_templates;
  // The run makes 8 files of its own, then 3 for each translation by the
  // Prolog translator (the quick translator runs in zivor's own process);
  // the root of the file system takes one.
  for (int inodes = 2; inodes <= 11; ++inodes) {
    for (const std::string args : {"-n 0", "--no-quick-trans -n 0"}) {
      SCOPED_TRACE(std::to_string(inodes) + " inodes, " + args);
      std::set<std::string> left;
      auto r = run_isolated(e2e::zivor() + " -q " + args, CONSTRAINT, &left,
                            "nr_inodes=" + std::to_string(inodes));
      if (args == "-n 0" && inodes > 8) {
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(has_verdict_line(r.out)) << r.out;
        EXPECT_THAT(left, testing::IsEmpty());
        continue;
      }
      EXPECT_EQ(r.status, 1) << r.out << r.err;
      const std::string message = "Unable to create temporary file from template \"/tmp/";
      EXPECT_THAT(r.err, HasSubstr(message)) << r.err;
      if (size_t at = r.err.find(message); at != std::string::npos)
        failed_templates.insert(r.err.substr(at + message.size(), 5));
      EXPECT_FALSE(has_verdict_line(r.out)) << r.out;
      EXPECT_THAT(left, testing::IsEmpty());
    }
  }
  // Each of the translation's files was the one that could not be made.
  for (const char* t : {"trn-1", "trn-2", "trn-4"}) EXPECT_EQ(failed_templates.count(t), 1u) << t;
}

}  // namespace

namespace {

// Answers that cannot be printed are no success: with standard output on a
// full device, each road ends with status 1 and says so on standard error.
TEST(RunFaults, FullStandardOutput) {
  ztest::scratch_dir dir;
  std::string plain = dir.write("plain.lp", PLAIN);
  std::string csp = dir.write("csp.lp", CONSTRAINT);
  for (const std::string& args : {"--pure " + q(plain), "--pure -n 0 " + q(plain),
                                  "-n 0 " + q(csp), "--tarnex -n 0 " + q(csp)}) {
    auto r = ztest::run(e2e::zivor() + " -q " + args + " > /dev/full");
    EXPECT_EQ(r.status, 1) << args << r.err;
    EXPECT_THAT(r.err, HasSubstr("***Unable to write the standard output"))
        << args;
  }
}

}  // namespace
