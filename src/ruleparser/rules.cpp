// Rules, directives, signatures and whole programs.
#include <limits.h>
#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

#include "ruleparser/parser.h"
#include "ruleparser/recognizers.h"
#include "ruleparser/spans.h"
#include "ruleparser/statement_reader.h"
#include "util/run_error.h"

const char* parser_version() { return "1.8.4"; }

int which_rule_connective(char* str) {
  for (int idx = 0; rule_connectives[idx]; ++idx) {
    const char* conn = rule_connectives[idx];
    if (strncmp(str, conn, strlen(conn)) == 0) return idx;
  }
  return -1;
}

int allows_empty_body(int idx) { return empty_body_ok[idx]; }

// The "[weight@level, terms]" written after the "." of a weak constraint,
// kept as written.
static char* weak_constraint_weight(char* str, rule* r) {
  char* p = skipBlanks(str);
  if (*p != '[') return str;
  item_ptr weight;
  char* s = recognizeDelimitedString(p, '[', ']', true, weight);
  if (!s) return str;
  r->weight = weight->relation;
  return s;
}

std::unique_ptr<rule> get_rule(char* str, char** ptr_next) {
  char* s = skipBlanks(str);
  auto r = std::make_unique<rule>();

  if (which_rule_connective(s) < 0) {
    for (;;) {
      item_ptr lit;
      if (!(s = recognizeExtLit(s, lit))) return nullptr;
      r->head.push_back(std::move(lit));
      s = skipBlanks(s);
      if (*s == ':' && which_rule_connective(s) < 0 && r->head_size() == 1) {
        r->name = std::move(r->head.back());  // "name: head +- body."
        r->head.clear();
        ++s;
      } else if (*s == 'v' || *s == '|') {
        ++s;  // disjunction
      } else if (*s == '.' || which_rule_connective(s) >= 0) {
        break;
      } else {
        return nullptr;
      }
    }
  }

  if (*s == '.') {
    *ptr_next = skipBlanks(s + 1);
    return r;
  }
  const int idx = which_rule_connective(s);
  if (idx < 0) return nullptr;
  r->type = rule_types[idx];
  s = skipBlanks(s + strlen(rule_connectives[idx]));

  if (allows_empty_body(idx) && *s == '.') {
    *ptr_next = skipBlanks(s + 1);
    return r;
  }
  for (;;) {
    item_ptr lit;
    if (!(s = recognizeExtLit(s, lit))) return nullptr;
    r->body.push_back(std::move(lit));
    s = skipBlanks(s);
    if (*s == ',') {
      ++s;
    } else if (*s == '.') {
      ++s;
      break;
    } else {
      return nullptr;
    }
  }
  if (r->type == RULE_WEAK) s = weak_constraint_weight(s, r.get());
  *ptr_next = skipBlanks(s);
  return r;
}

// "#sig p(a, b), q(c)." : the atoms go to the signature table; false when
// one does not parse or the list is not ended by ".".
static bool get_signatures(char* s) {
  for (;;) {
    item_ptr sig;
    if (!(s = recognizeAtom(s, sig))) return false;
    rsigs.push_back(std::move(sig));
    s = skipBlanks(s);
    if (*s == ',')
      ++s;
    else
      return *s == '.';
  }
}

static bool is_signature_directive(const char* s) { return strncmp(s + 1, "sig", 3) == 0 && is_blank(s[4]); }

std::unique_ptr<rule> get_directive(char* str, char** ptr_next) {
  char* s = skipBlanks(str);
  *ptr_next = buff_start + to_read;
  if (is_signature_directive(s)) {
    if (!get_signatures(s + 4)) {
      report_syntax_error(s, "cannot read the signatures");
      *ptr_next = nullptr;
    }
    return nullptr;
  }
  auto r = std::make_unique<rule>();
  r->type = RULE_DIRECTIVE;
  r->system_directive.assign(s, buff_start + to_read);
  return r;
}

namespace {

bool within_nesting_limit(const rule* r) {
  if (r->name && tree_depth(r->name.get()) > MAX_NESTING) return false;
  for (const auto* lits : {&r->head, &r->body})
    for (const item_ptr& lit : *lits)
      if (tree_depth(lit.get()) > MAX_NESTING) return false;
  return true;
}

bool starts_with_word(const char* s, const char* word) {
  const size_t n = strlen(word);
  return strncmp(s, word, n) == 0 && !is_alnum(s[n]) && s[n] != '_';
}

// A statement that is a rule: the modelled rule when the rule parser reads
// it whole and nothing in it needs more than the tree, otherwise the
// statement as written with its spans. Null when a span does not parse.
std::unique_ptr<rule> rule_statement(char* s, int end_dot) {
  reset_nesting_too_deep();
  char* next = nullptr;
  std::unique_ptr<rule> r = get_rule(s, &next);
  const bool read_whole = r && next == buff_start + to_read && !nesting_too_deep() && within_nesting_limit(r.get());
  reset_nesting_too_deep();
  statement_spans found = find_spans(end_dot);
  if (found.failed) return nullptr;
  if (read_whole && !found.beyond_tree) return r;
  r = std::make_unique<rule>();
  r->type = RULE_VERBATIM;
  r->spans = std::move(found.spans);
  return r;
}

// The file named by "#include "file".", none when the statement is something else.
std::optional<std::string> included_file(const char* s) {
  if (!starts_with_word(s, "#include")) return std::nullopt;
  const char* p = s + strlen("#include");
  while (is_blank(*p)) ++p;
  if (*p != '"') return std::nullopt;
  std::string name;
  for (++p; *p && *p != '"'; ++p) {
    if (*p == '\\' && p[1]) ++p;
    name += *p;
  }
  return name;
}

struct program_builder {
  node* tail;
  std::set<std::string> files_read;  // real paths, so that a file is read once
  bool program_parts = false;        // a "#program" directive was read
};

void append(program_builder& b, std::unique_ptr<rule> r) {
  b.tail->next = std::make_unique<node>();
  b.tail = b.tail->next.get();
  b.tail->data = std::move(r);
}

void parse_input(FILE* fp, int file, program_builder& b);

// A file named by #include: found as named (from the working folder), or
// else next to the file that includes it; read once however often included.
void include(const std::string& name, int from_file, text_position at, program_builder& b) {
  std::string path = name;
  const std::string& from = source_files[from_file];
  const size_t slash = from.rfind('/');
  if (access(path.c_str(), R_OK) != 0 && name[0] != '/' && slash != std::string::npos &&
      access((from.substr(0, slash + 1) + name).c_str(), R_OK) == 0)
    path = from.substr(0, slash + 1) + name;
  std::unique_ptr<FILE, int (*)(FILE*)> fp(fopen(path.c_str(), "r"), fclose);
  if (!fp) {
    report_error(from_file, at, "cannot open the included file \"" + name + "\"");
    return;
  }
  char real[PATH_MAX];
  if (realpath(path.c_str(), real) && !b.files_read.insert(real).second) return;
  parse_input(fp.get(), add_source_file(path), b);
  // The grounder reads an included file in the program part where the
  // #include stands, and the including file on in the base part.
  if (b.program_parts) {
    auto back = std::make_unique<rule>();
    back->type = RULE_DIRECTIVE;
    back->system_directive = back->source = "#program base.";
    back->file = from_file;
    back->line = at.line;
    back->col = at.col;
    append(b, std::move(back));
  }
}

// One statement of the input, held in the statement buffer.
void parse_statement(const statement_text& st, int file, program_builder& b) {
  char* s = buff_start;
  std::unique_ptr<rule> r;
  if (*s == '#') {
    if (auto name = included_file(s)) {
      include(*name, file, st.start, b);
      return;
    }
    char* next = nullptr;
    r = get_directive(s, &next);
    if (!r) return;  // signatures
    b.program_parts = b.program_parts || starts_with_word(s, "#program");
    const bool raw = starts_with_word(s, "#script") || starts_with_word(s, "#theory");
    if (!raw) {
      statement_spans found = find_spans(st.end_dot);
      if (found.failed) return;
      r->spans = std::move(found.spans);
    }
  } else {
    r = rule_statement(s, st.end_dot);
    if (!r) return;
  }
  r->file = file;
  r->line = st.start.line;
  r->col = st.start.col;
  r->source = st.text;
  append(b, std::move(r));
}

void parse_input(FILE* fp, int file, program_builder& b) {
  statement_reader reader(fp, file);
  statement_text st;
  while (reader.next(st)) {
    if (!st.complete) continue;
    statement_buffer buffer;
    buffer.load(st.text, file, st.start.line, st.start.col);
    parse_statement(st, file, b);
  }
}

// A statement can nest terms thousands of levels deep, each level a few
// recursive calls; parsing therefore runs on a stack of its own, far larger
// than the usual default (only the pages used are touched). One thread with
// that stack runs every parse, one at a time, and waits for the next the
// rest of the time; every signal is blocked in it, so that signals reach the
// program's own thread as they would without it.
constexpr size_t PARSER_STACK_BYTES = size_t{512} << 20;

class parser_thread {
 public:
  // The thread, started on first use; null when none can be started. A
  // child process made by fork() starts its own when it needs one.
  static parser_thread* get() {
    static const bool forget_in_children = pthread_atfork(nullptr, nullptr, [] { the_thread = nullptr; }) == 0;
    (void)forget_in_children;
    if (!the_thread) the_thread = start();
    return the_thread;
  }

  // Runs work on the thread and waits for it to end (at once when called
  // on the thread itself).
  void run(const std::function<void()>& work) {
    if (on_this_thread) return work();
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = &work;
    changed_.notify_all();
    changed_.wait(lock, [this] { return job_ == nullptr; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  const std::function<void()>* job_ = nullptr;
  static thread_local bool on_this_thread;
  static parser_thread* the_thread;

  static parser_thread* start() {
    auto* t = new parser_thread;  // lives as long as the process
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);  // the thread starts with every signal blocked
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, PARSER_STACK_BYTES);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attr, loop, t) == 0;
    pthread_attr_destroy(&attr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!started) {
      delete t;
      return nullptr;
    }
    pthread_detach(thread);
    return t;
  }

  static void* loop(void* arg) {
    auto* t = static_cast<parser_thread*>(arg);
    on_this_thread = true;
    std::unique_lock<std::mutex> lock(t->mutex_);
    for (;;) {
      t->changed_.wait(lock, [t] { return t->job_ != nullptr; });
      (*t->job_)();
      t->job_ = nullptr;
      t->changed_.notify_all();
    }
  }
};

thread_local bool parser_thread::on_this_thread = false;
parser_thread* parser_thread::the_thread = nullptr;

// Runs work on the parser's stack and passes on what it throws.
void on_parser_stack(const std::function<void()>& work) {
  std::exception_ptr failure;
  const std::function<void()> guarded = [&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  };
  if (parser_thread* t = parser_thread::get())
    t->run(guarded);
  else
    guarded();  // no thread to be had: parse on the caller's stack
  if (failure) std::rethrow_exception(failure);
}

// A new program: no inputs, no errors yet.
std::unique_ptr<node> start_program() {
  source_files.clear();
  reset_parse_errors();
  return std::make_unique<node>();
}

void note_read(program_builder& b, const char* name) {
  char real[PATH_MAX];
  if (realpath(name, real)) b.files_read.insert(real);
}

}  // namespace

std::unique_ptr<node> parse_stream(FILE* fp, const char* name) {
  auto program = start_program();
  program_builder b{program.get(), {}};
  on_parser_stack([&] { parse_input(fp, add_source_file(name), b); });
  return program;
}

std::unique_ptr<node> parse_program(int n_files, const char* const* files) {
  auto program = start_program();
  program_builder b{program.get(), {}};
  on_parser_stack([&] {
    for (int k = 0; k < n_files; ++k) {
      if (!files) {
        parse_input(stdin, add_source_file("<standard input>"), b);
        continue;
      }
      std::unique_ptr<FILE, int (*)(FILE*)> fp(fopen(files[k], "r"), fclose);
      if (!fp)
        throw run_error(run_error_kind::failure,
                        std::string("Error: unable to open '") + files[k] + "'", 1);
      note_read(b, files[k]);
      parse_input(fp.get(), add_source_file(files[k]), b);
    }
  });
  return program;
}
