// Running the translators on fact files in the tests: the separate
// translation (quick or by the Prolog system, for each kind of Prolog
// system) and the combined program, each program listing all its solutions
// on the Prolog front end.
//
// A translation is made at once; the program it gives is queued and runs
// later, with the other queued programs of the test, in one Prolog session
// of the front end (each program in a module of its own, ending with the
// status a process of its own would end with). A test checks the solutions
// after run_queued(), or in a check handed to later(), made when the test
// ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "csp/translate.h"
#include "prolog/prolog_texts.h"
#include "prolog_facts.h"
#include "support/run.h"

namespace ttest {

const char* const LIST_ALL =
    "?- forall(solve(S), (msort(S, T), writeq(T), nl)), halt.\n";

struct solutions {
  bool ok = false;              // the program was made and ran to its end
  std::set<std::string> found;  // each solution as its sorted list
  std::string out;              // everything the run wrote on standard output
  std::string shown;            // what a failed translation showed on standard output
};

// The solutions of a program, there once the queued programs have run.
using pending = std::shared_ptr<const solutions>;

// The command lines of the Prolog front ends (on the PATH).
enum class front_end { sicstus, bprolog };

// Programs queued to run in one session per front end.
class program_batch {
 public:
  explicit program_batch(const ztest::scratch_dir& dir) : dir_(dir) {}

  // Queues program, followed by the query that lists all its solutions.
  pending add(const std::string& program, front_end f) {
    std::string file =
        dir_.write("run-" + std::to_string(queued_.size() + done_) + ".pl", program + LIST_ALL);
    queued_.push_back({file, f, std::make_shared<solutions>()});
    return queued_.back().result;
  }

  void run() {
    for (front_end f : {front_end::sicstus, front_end::bprolog}) run_session(f);
    done_ += queued_.size();
    queued_.clear();
  }

 private:
  struct entry {
    std::string file;
    front_end f;
    std::shared_ptr<solutions> result;
  };

  static std::string quoted_atom(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' || c == '\\' ? std::string(1, '\\') + c : std::string(1, c);
    return out + "'";
  }

  // The session's output is each run's output ended by "++end_run(S).", S
  // its status; a session that ends early leaves the runs after it failed.
  void run_session(front_end f) {
    std::vector<entry*> runs;
    std::string commands;
    for (entry& e : queued_) {
      if (e.f != f) continue;
      runs.push_back(&e);
      commands += "run(" + quoted_atom(e.file) + ").\n";
    }
    if (runs.empty()) return;
    auto r = ztest::run(f == front_end::sicstus ? "sicstus --session" : "bp --session", commands);
    size_t next = 0;
    std::string out;
    for (const std::string& line : ztest::lines(r.out)) {
      size_t end = line.find("++end_run(");
      if (end == std::string::npos) {
        out += line + "\n";
        continue;
      }
      out += line.substr(0, end);
      if (next == runs.size()) break;
      solutions& s = *runs[next++]->result;
      s.ok = line.compare(end, std::string::npos, "++end_run(0).") == 0;
      s.out = out;
      for (const auto& l : ztest::lines(out))
        if (!l.empty() && l[0] == '[') s.found.insert(l);
      out.clear();
    }
    for (; next < runs.size(); ++next)
      runs[next]->result->out = out + "\n(the session ended before this run: status " +
                                std::to_string(r.status) + ")\n" + r.err;
  }

  const ztest::scratch_dir& dir_;
  std::vector<entry> queued_;
  size_t done_ = 0;
};

class Translators : public ::testing::Test {
 protected:
  ztest::scratch_dir dir;
  program_batch batch{dir};

  void SetUp() override {
    const char* path = std::getenv("PATH");
    std::string p = std::string(path ? path : "/usr/bin:/bin") + ":" + ztest::helpers_dir();
    setenv("PATH", p.c_str(), 1);
  }

  // The checks handed to later() that are still to be made.
  void TearDown() override { run_queued(); }

  // Runs the queued programs, then makes the checks that waited for them.
  void run_queued() {
    batch.run();
    auto waiting = std::move(checks_);
    checks_.clear();
    for (const auto& check : waiting) check();
  }

  // A check to make once the queued programs have run.
  void later(std::function<void()> check) { checks_.push_back(std::move(check)); }

  // Separate translation (quick or by the Prolog system), then a run of the
  // translated program with the execution program behind it; a translation
  // that fails gives solutions at once, with what it showed.
  pending separate(const std::string& facts, bool quick, int kind = 0) {
    std::string f = dir.write("facts", facts);
    std::string out = dir.path() + "/translated.pl";
    std::optional<std::string> report = translate("sicstus", kind, f, quick, out);
    if (report)
      return std::make_shared<const solutions>(solutions{false, {}, ztest::read_file(out), *report});
    return batch.add(ztest::read_file(out) + exec_pl,
                     kind == 2 ? front_end::bprolog : front_end::sicstus);
  }

  // The combined program: facts (as the translation step writes them),
  // translator, execution and choice-stack programs, control facts.
  pending combined(const std::string& facts) {
    return batch.add(ctest::as_prolog_facts(facts) + trans_pl + exec_pl + lorv_pl +
                         "lorv_prolog_stack_load(no).\nlorv_prolog_stack_save(no).\n"
                         "lorv_prolog_stack_type(single).\n",
                     front_end::sicstus);
  }

 private:
  std::vector<std::function<void()>> checks_;
};

}  // namespace ttest
