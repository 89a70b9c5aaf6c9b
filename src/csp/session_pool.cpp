/*
 * Keeps, for each slot, a queue of runs: the front one is running in the slot's session and the
 * rest were sent ahead to wait behind it. start puts a run on the slot with room that holds the
 * fewest runs. wait_for_a_run steps the slots in turn until one's front run ends, then gathers its
 * solutions and core. It then begins the next queued run on the same session, or sends the waiting
 * runs again if that session ended. Each run's solution outputs reach its gathered list through
 * its line handler.
 */
#include "csp/session_pool.h"

#include "csp/prolog_command.h"
#include "util/phpemu.h"
#include "util/run_error.h"

struct session_pool::run {
  int ticket = 0;
  int wanted = 0;
  // The words sent with its program; the program itself while it waits,
  // sent ahead, to begin.
  std::string words, program;
  gathered_solutions gathered;
  solution_lines lines;
  phpemu::line_handler on_line;

  // The lambdas capture this, so a run must stay at one address; the queues hold runs through
  // unique_ptr for that reason. The callback returns whether more solutions are wanted: with
  // wanted 3, the third output makes the size 3, and 3 < 3 is false.
  run(int t, int w)
      : ticket(t), wanted(w), lines(true, [this](const std::string& output) {
          gathered.outputs.push_back(output);
          return wanted == 0 || static_cast<int>(gathered.outputs.size()) < wanted;
        }) {
    on_line = [this](const std::string& line, bool from_error) {
      return lines.take(line, from_error);
    };
  }
};

session_pool::session_pool(const cmdline_params& p, int size, int depth, std::string TFILE1,
                           std::string TFILE2, std::string CSP_MOD, message_out& out)
    : p_(p), TFILE1_(std::move(TFILE1)), TFILE2_(std::move(TFILE2)), CSP_MOD_(std::move(CSP_MOD)),
      out_(out), depth_(depth) {
  if (!prolog_session_command(p))
    throw run_error(run_error_kind::internal,
                    "***INTERNAL ERROR: no Prolog session can run " + p.CPSOLVER, 1);
  for (int i = 0; i < size; ++i) slots_.push_back(std::make_unique<prolog_session_slot>());
  runs_.resize(slots_.size());
}

session_pool::~session_pool() = default;

bool session_pool::room_in(size_t i) const {
  const auto& q = runs_[i];
  // A queued run may follow another only when the last queued run's lines are settled, and the
  // queue must hold fewer than depth runs.
  return q.empty() || (static_cast<int>(q.size()) < depth_ && q.back()->lines.settled());
}

bool session_pool::has_room() const {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (room_in(i)) return true;
  return false;
}

bool session_pool::running() const {
  for (const auto& q : runs_)
    if (!q.empty()) return true;
  return false;
}

void session_pool::start(int ticket, const std::string& program, int wanted) {
  size_t best = slots_.size();
  for (size_t i = 0; i < slots_.size(); ++i)
    if (room_in(i) && (best == slots_.size() || runs_[i].size() < runs_[best].size())) best = i;
  if (best == slots_.size())
    throw run_error(run_error_kind::internal, "***INTERNAL ERROR: no Prolog session is free", 1);
  auto r = std::make_unique<run>(ticket, wanted);
  // Asking for all solutions at once lets later runs queue behind this one. Otherwise it asks
  // SOLUTIONS_AHEAD ahead, up to wanted.
  r->words = depth_ > 1 && wanted == 0 ? r->lines.ask_for_all()
                                       : r->lines.ask_ahead(SOLUTIONS_AHEAD, wanted);
  if (runs_[best].empty()) {
    slots_[best]->begin_text(p_, program, r->on_line, true, r->words);
  } else {
    // The text is kept so that send_again can resend it if the session ends first.
    r->program = program;
    slots_[best]->send_text_ahead(program, r->words);
  }
  runs_[best].push_back(std::move(r));
}

void session_pool::send_again(size_t i) {
  auto& q = runs_[i];
  slots_[i]->begin_text(p_, q.front()->program, q.front()->on_line, true, q.front()->words);
  for (size_t k = 1; k < q.size(); ++k) slots_[i]->send_text_ahead(q[k]->program, q[k]->words);
  // Only the front run has begun; the others keep their text, so a later send_again can send them
  // again.
  q.front()->program.clear();
}

int session_pool::wait_for_a_run(gathered_solutions& result) {
  for (;;) {
    std::vector<phpemu::session*> talking;
    // The slots are looked at in turn, so that a busy one does not keep the
    // others' ends waiting.
    for (size_t k = 0; k < slots_.size(); ++k) {
      size_t i = (next_ + k) % slots_.size();
      auto& q = runs_[i];
      if (q.empty()) continue;
      // A false return means the run has not ended yet; its session joins those waited on below.
      if (!slots_[i]->step()) {
        talking.push_back(slots_[i]->session());
        continue;
      }
      // The next call begins its scan after this slot; the modulo wraps past the last slot.
      next_ = i + 1;
      std::unique_ptr<run> r = std::move(q.front());
      q.pop_front();
      int status = slots_[i]->finish_run();
      r->gathered.core = end_of_solutions(p_, status, *prolog_session_command(p_), r->lines,
                                          TFILE1_, TFILE2_, CSP_MOD_, out_);
      // The next run was sent ahead; a session that ended with this run
      // never read it.
      if (!q.empty()) {
        // A null session means the process ended with this run.
        if (slots_[i]->session()) {
          slots_[i]->begin_sent(p_, q.front()->on_line);
          q.front()->program.clear();
        } else {
          send_again(i);
        }
      }
      result = std::move(r->gathered);
      return r->ticket;
    }
    // No slot had a run queued, so waiting would never return.
    if (talking.empty())
      throw run_error(run_error_kind::internal, "***INTERNAL ERROR: no Prolog run to wait for", 1);
    phpemu::session::wait_for_any(talking);
    // The alarm interrupts the wait: a budget used up ends the run at once,
    // not when a run ends or at the next alarm, while every session burns.
    phpemu::act_on_budget_mark();
  }
}

void session_pool::discard_runs() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (runs_[i].empty()) continue;
    slots_[i]->drop();
    runs_[i].clear();
  }
}

void session_pool::end() {
  for (auto& slot : slots_) slot->end();
}
