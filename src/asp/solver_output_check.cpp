/*
 * Decides whether a solver's output can be believed: check_solver_output first rejects any answer
 * set cut short through check_answer_sets_whole, then splits on whether any answer set was
 * printed. With none printed, it rejects an exit status or status line that claims one, and an
 * UNKNOWN. With some printed, it rejects exit status 20 and an UNSATISFIABLE line. Every rejection
 * goes through refuse, so all messages share one form.
 */
#include "asp/solver_output_check.h"

#include <stdexcept>
#include <string>

namespace {

// Gives messages such as "***Error while executing the answer-set solver (clasp): <why>.
// Aborting.", so why must not end with its own full stop.
[[noreturn]] void refuse(const std::string& solver, const std::string& why) {
  throw std::runtime_error("***Error while executing " + solver + ": " + why + ". Aborting.");
}

// For example, 1 gives "1 answer set" and 3 gives "3 answer sets".
std::string answer_sets(int n) {
  return std::to_string(n) + (n == 1 ? " answer set" : " answer sets");
}

}  // namespace

void check_answer_sets_whole(const std::string& solver, const solver_output_summary& said) {
  if (!said.cut) return;
  // An empty cut_at has no text to show, so the quoted ending is left out.
  std::string where = said.cut_at.empty() ? "" : " (it ends in \"" + said.cut_at + "\")";
  refuse(solver, "an answer set in its output is cut short" + where);
}

void check_solver_output(const std::string& solver, int status, const solver_output_summary& said) {
  check_answer_sets_whole(solver, said);
  std::string status_text = "exit status " + std::to_string(status);
  if (said.answer_sets == 0) {
    // The clasp family's exit statuses: 10 an answer set found, 30 all of
    // them (or the optimum) found.
    if (status == 10 || status == 30)
      refuse(solver, "it reported an answer set (" + status_text + ") but printed none");
    // satisfiable holds the status line itself, for example "OPTIMUM FOUND", so the message quotes
    // it.
    if (!said.satisfiable.empty())
      refuse(solver, "it reported an answer set (" + said.satisfiable + ") but printed none");
    if (said.unknown) refuse(solver, "its search did not finish (UNKNOWN) and found no answer set");
    return;
  }
  // Status 20 is only a contradiction once answer sets were printed; with none printed it passed
  // the checks above.
  if (status == 20)
    refuse(solver, "it reported that there is no answer set (" + status_text + ") but printed " +
                       answer_sets(said.answer_sets));
  if (said.unsatisfiable)
    refuse(solver, "it reported that there is no answer set (UNSATISFIABLE) but printed " +
                       answer_sets(said.answer_sets));
}
