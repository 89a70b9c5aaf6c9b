// The adaptor between the solve loop and the linked solver. Its state lives
// for a whole run, so every case runs in a child process of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <stdexcept>

#include "asp/answer_set_files.h"
#include "asp/cmodels_adaptor.h"
#include "ground_program.h"

namespace {

// Runs the case in a child process and returns what it reported.
std::string isolated(const std::function<std::string()>& body) {
  // The pipe carries the child's report to the parent: the child writes to fds[1], the parent
  // reads fds[0].
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  // Flushing every output stream before fork keeps buffered output from being written twice, once
  // by each process.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string report;
    try {
      // An exception from the case becomes the report text "exception: " plus its message, so the
      // tests can compare error messages as strings.
      report = body();
    } catch (const std::exception& e) {
      report = std::string("exception: ") + e.what();
    }
    ssize_t ignored = write(fds[1], report.data(), report.size());
    (void)ignored;
    // _exit skips atexit handlers and stdio flushing, so the child ends without running the
    // parent's cleanup or writing its buffers again; the solver state it built goes away with it.
    _exit(0);
  }
  // The parent closes its write end so read returns 0 once the child has closed its own; with it
  // open the loop below would never end.
  close(fds[1]);
  std::string report;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that crashed or exited with a nonzero status fails here; its report is then whatever
  // reached the pipe before that.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child ended with " << status;
  return report;
}

struct step {
  bool found;
  bool pure;
  std::string asp_mod;  // the answer set in the smodels form, or "False"
};

// One step: whether an answer set was found, whether it is pure (as the
// solve loop decides it) and the answer set in the smodels form, or "False".
step call(const std::string& input, bool forced_pure, int model_num) {
  // call_cmodels fills atoms with the answer set's atoms; when it finds none the listing stays
  // "False\n".
  std::vector<std::string> atoms;
  bool found = call_cmodels(input, atoms);
  std::string listing = "False\n";
  if (found) {
    listing = "Answer: " + std::to_string(model_num) + "\nStable Model: ";
    // Each atom is followed by a blank, so the listing line ends "a b " with a trailing blank
    // before the line feed.
    for (const auto& a : atoms) listing += a + " ";
    listing += "\n";
  }
  return {found, forced_pure || !has_constraint_problem(atoms), listing};
}

TEST(CmodelsAdaptor, WritesTheAnswerSetNumberedAndEndsAfterAnEmptyDenial) {
  ztest::scratch_dir dir;
  std::string parsed = cmtest::ground(dir, "p", "a. b :- a. {c}. :- c.\n");
  std::string report = isolated([&] {
    // Program a. b :- a. {c}. :- c. has the single answer set {a, b}; numbered 7 it gives "Answer:
    // 7\nStable Model: a b \n", and after the denial neither later call finds one.
    step s1 = call(parsed, true, 7);
    // No relevant atom: the denial on relevant atoms has an empty body.
    append_denial_cmodels(parsed, false);
    step s2 = call(parsed, true, 8);
    step s3 = call(parsed, true, 8);
    return std::to_string(s1.found) + std::to_string(s1.pure) + "|" + s1.asp_mod + "|" +
           std::to_string(s2.found) + "|" + s2.asp_mod + "|" + s3.asp_mod;
  });
  EXPECT_EQ(report, "11|Answer: 7\nStable Model: a b \n|0|False\n|False\n");
}

// Denials on the relevant atoms: every answer set with the same constraint
// part is excluded, so each constraint part comes once.
TEST(CmodelsAdaptor, RelevantDenialsGiveEachConstraintPartOnce) {
  ztest::scratch_dir dir;
  std::string parsed = cmtest::ground(
      dir, "r", "cspdomain(fd). {cspvar(x,1,2); required(gt(x,1))}. {p; q}. :- p, q.\n");
  std::string report = isolated([&] {
    std::set<std::set<std::string>> parts;
    int count = 0;
    // Each step is numbered count + 1, and every answer set found is followed by a denial on its
    // relevant atoms, so the loop ends once no constraint part is left.
    for (step s; (s = call(parsed, true, count + 1)).found; ++count) {
      std::set<std::string> part;
      ztest::answer_sets listed = ztest::numbered_listing(s.asp_mod);
      // The listing of one step holds a single answer set, so its first element is that answer
      // set.
      for (const auto& a : *listed.begin())
        if (a.compare(0, 7, "cspvar(") == 0 || a.compare(0, 9, "required(") == 0) part.insert(a);
      parts.insert(part);
      append_denial_cmodels(parsed, false);
    }
    return std::to_string(count) + " " + std::to_string(parts.size());
  });
  // The choice over cspvar(x,1,2) and required(gt(x,1)) gives four constraint parts; with the p, q
  // choices each would occur three times, but the denials leave one step per part.
  EXPECT_EQ(report, "4 4");
}

TEST(CmodelsAdaptor, ConstraintAnswerSetIsNotPureAndGivesItsAtomsAsFacts) {
  ztest::scratch_dir dir;
  std::string parsed = cmtest::ground(dir, "c", "cspdomain(fd). cspvar(x,1,3). p.\n");
  std::string asp_mod = dir.path() + "/asp_mod";
  std::string facts_file = dir.path() + "/facts";
  std::string report = isolated([&] {
    std::vector<std::string> atoms;
    bool found = call_cmodels(parsed, atoms);
    write_answer_set_files(atoms, 1, asp_mod, facts_file);
    append_denial_cmodels(parsed, true);
    step none = call(parsed, false, 2);
    return std::to_string(found) + std::to_string(!has_constraint_problem(atoms)) + "|" +
           ztest::read_file(facts_file) + "|" + std::to_string(none.found);
  });
  // The fact order is the solver's; compare as lines.
  std::string facts = report.substr(3, report.find('|', 3) - 3);
  std::multiset<std::string> fact_lines;
  for (const auto& l : ztest::lines(facts)) fact_lines.insert(l);
  EXPECT_EQ(report.substr(0, 3), "10|");
  EXPECT_EQ(fact_lines, (std::multiset<std::string>{"cspdomain(fd).", "cspvar(x,1,3).", "p."}));
  EXPECT_EQ(report.substr(report.size() - 2), "|0");
}

TEST(CmodelsAdaptor, ConstraintWithoutDeclaredVariableIsNotPure) {
  ztest::scratch_dir dir;
  // required(x) with no cspvar declaration counts as a constraint problem; cspdomain(fd) without
  // any required atom does not.
  std::string with = cmtest::ground(dir, "r", "required(x). p.\n");
  std::string without = cmtest::ground(dir, "d", "cspdomain(fd). p.\n");
  auto pure_of = [&](const std::string& parsed) {
    return isolated([&] { return std::to_string(call(parsed, false, 1).pure); });
  };
  EXPECT_EQ(pure_of(with), "0");
  EXPECT_EQ(pure_of(without), "1");
}

TEST(CmodelsAdaptor, AtomsWithoutNamesAreLeftOut) {
  ztest::scratch_dir dir;
  // Ground program in the smodels form: atom 2 is a fact and atom 3 follows from it, but only atom
  // 3 has a name, b, so the listing shows b alone.
  std::string parsed = dir.write("unnamed", "1 2 0 0\n1 3 1 0 2\n0\n3 b\n0\nB+\n0\nB-\n0\n1\n");
  std::string only_unnamed = dir.write("none", "1 2 0 0\n0\n0\nB+\n0\nB-\n0\n1\n");
  EXPECT_EQ(isolated([&] { return call(parsed, true, 1).asp_mod; }),
            "Answer: 1\nStable Model: b \n");
  std::string report = isolated([&] {
    step s = call(only_unnamed, false, 1);
    return std::to_string(s.pure) + "|" + s.asp_mod;
  });
  // An answer set whose atoms all lack names is still found and pure, with nothing after "Stable
  // Model: ".
  EXPECT_EQ(report, "1|Answer: 1\nStable Model: \n");
}

TEST(CmodelsAdaptor, UnreadableInputUnwritableOutputAndMalformedProgramAreErrors) {
  ztest::scratch_dir dir;
  std::string missing = dir.path() + "/missing";
  EXPECT_EQ(isolated([&] { return std::to_string(call(missing, true, 1).found); }),
            "exception: ***Unable to open file " + missing + ". Aborting.");
  std::string good = cmtest::ground(dir, "g", "a.\n");
  // The directory "no" does not exist, so the asp_mod file cannot be opened for writing.
  std::string unwritable = dir.path() + "/no/asp_mod";
  EXPECT_EQ(isolated([&] {
              std::vector<std::string> atoms;
              call_cmodels(good, atoms);
              write_answer_set_files(atoms, 1, unwritable, dir.path() + "/facts");
              return std::string("written");
            }),
            "exception: ***Unable to open file " + unwritable + ". Aborting.");
  std::string bad = dir.write("bad", "1 2 0 0\n4 1 0\n0\n");
  EXPECT_EQ(isolated([&] { return std::to_string(call(bad, true, 1).found); }),
            "exception: ***The linked answer-set solver cannot read the ground program: line 2: "
            "unknown rule type 4 (1, 2, 3, 5, 6, 8, 91 and 92 are known). Aborting.");
}

}  // namespace
