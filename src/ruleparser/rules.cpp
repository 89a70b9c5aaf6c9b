// Rules, directives, signatures and whole programs.
#include <pthread.h>

#include <cstring>
#include <exception>
#include <functional>

#include "ruleparser/parser.h"
#include "ruleparser/recognizers.h"

const char* parser_version() { return "1.8.4"; }

int which_rule_connective(char* str) {
  for (int idx = 0; rule_connectives[idx]; ++idx) {
    const char* conn = rule_connectives[idx];
    bool match = true;
    for (int k = 0; match && conn[k]; ++k) {
      make_char_available(str, k);
      match = str[k] == conn[k];
    }
    if (match) return idx;
  }
  return -1;
}

int allows_empty_body(int idx) { return empty_body_ok[idx]; }

void display_rule_connectives() {
  for (int idx = 0; rule_connectives[idx]; ++idx) printf(",'%s'", rule_connectives[idx]);
}

// Parses one literal at str into `lit`; prints the syntax error message when
// there is none, with the position where the literal should begin.
static char* literal_or_message(char* str, item_ptr& lit) {
  str = skipBlanks(str);
  char* s = recognizeExtLit(str, lit);
  if (!s) printf("%s: SYNTAX ERROR AT: '%s'\n", error_position(str), str);
  return s;
}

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
      if (r->head_size() >= MAX_HEAD_SIZE) {
        printf("ERROR: MAX HEAD SIZE OF %d EXCEEDED!\n", MAX_HEAD_SIZE);
        parser_exit(1);
      }
      item_ptr lit;
      if (!(s = literal_or_message(s, lit))) return nullptr;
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
        printf("%s: SYNTAX ERROR: EXPECTED ONE OF 'v', a cr-rule name, '.'", error_position(s));
        display_rule_connectives();
        printf(" AT '%s'\n", s);
        parser_exit(1);
      }
    }
  }

  if (*s == '.') {
    *ptr_next = s + 1;
    return r;
  }
  const int idx = which_rule_connective(s);
  if (idx < 0) {
    printf("%s: SYNTAX ERROR: one of '.'", error_position(s));
    display_rule_connectives();
    printf(" EXPECTED AT '%s'\n", s);
    parser_exit(1);
  }
  r->type = rule_types[idx];
  s = skipBlanks(s + strlen(rule_connectives[idx]));

  if (allows_empty_body(idx) && *s == '.') {
    *ptr_next = s + 1;
    return r;
  }
  for (;;) {
    if (r->body_size() >= MAX_BODY_SIZE) {
      printf("ERROR: MAX BODY SIZE OF %d EXCEEDED!\n", MAX_BODY_SIZE);
      parser_exit(1);
    }
    item_ptr lit;
    if (!(s = literal_or_message(s, lit))) return nullptr;
    r->body.push_back(std::move(lit));
    s = skipBlanks(s);
    if (*s == ',') {
      ++s;
    } else if (*s == '.') {
      ++s;
      break;
    } else {
      printf("%s: SYNTAX ERROR: EXPECTED ',' OR '.' AT '%s'\n", error_position(s), s);
      parser_exit(1);
    }
  }
  if (r->type == RULE_WEAK) s = weak_constraint_weight(s, r.get());
  *ptr_next = s;
  return r;
}

// "#sig p(a, b), q(c)." : the atoms go to the signature table.
static void get_signatures(char* s, char** ptr_next) {
  for (;;) {
    if (static_cast<int>(rsigs.size()) >= MAX_RSIGS) {
      printf("ERROR: MAX RSIGS OF %d EXCEEDED!\n", MAX_RSIGS);
      parser_exit(1);
    }
    item_ptr sig;
    if (!(s = recognizeAtom(s, sig))) {
      *ptr_next = nullptr;
      return;
    }
    rsigs.push_back(std::move(sig));
    s = skipBlanks(s);
    if (*s == ',') {
      ++s;
    } else if (*s == '.') {
      *ptr_next = s + 1;
      return;
    } else {
      printf("%s: SYNTAX ERROR: EXPECTED ',' OR '.' AT '%s'\n", error_position(s), s);
      parser_exit(1);
    }
  }
}

std::unique_ptr<rule> get_directive(char* str, char** ptr_next) {
  char* s = skipBlanks(str);
  make_char_available(s, 4);
  if (strncmp(s + 1, "sig", 3) == 0 && is_blank(s[4])) {
    s += 4;
    make_char_available(s, 0);
    while (is_blank(*s)) make_char_available(++s, 0);
    get_signatures(s, ptr_next);
    return nullptr;
  }
  char* end = s;
  for (make_char_available(end, 0); *end && *end != '\n' && *end != '\r'; make_char_available(end, 0))
    ++end;
  auto r = std::make_unique<rule>();
  r->type = RULE_DIRECTIVE;
  r->system_directive.assign(s, end);
  *ptr_next = end;
  return r;
}

// Skips the blanks and comments between two statements, dropping them from
// the buffer as it goes, so that they never count towards the length of a
// statement however long they are.
static char* skip_between_statements(char* s) {
  enum { BLANKS, LINE_COMMENT, BLOCK_COMMENT } state = BLANKS;
  for (;;) {
    drop_consumed(s);
    s = buff_start;
    make_char_available(s, 1);
    if (*s == '\0') return s;
    if (state == LINE_COMMENT) {
      if (*s == '\n' || *s == '\r') state = BLANKS;
      ++s;
    } else if (state == BLOCK_COMMENT) {
      if (s[0] == '*' && s[1] == '/') {
        state = BLANKS;
        ++s;
      }
      ++s;
    } else if (is_blank(*s)) {
      ++s;
    } else if (*s == '%') {
      state = LINE_COMMENT;
      ++s;
    } else if (s[0] == '/' && s[1] == '*') {
      state = BLOCK_COMMENT;
      s += 2;
    } else {
      return s;
    }
  }
}

// Reads the statements of the input set up by begin_input into the list
// whose last cell is *tail.
static void parse_input(node** tail) {
  char* s = buff_start;
  for (;;) {
    s = skip_between_statements(s);
    if (*s == '\0') return;
    char* next = nullptr;
    std::unique_ptr<rule> r;
    if (*s == '#') {
      r = get_directive(s, &next);
      if (!r && !next) return;  // a signature atom did not parse
    } else {
      r = get_rule(s, &next);
      if (!r) return;  // syntax error: the rest of this input is skipped
    }
    if (r) {
      (*tail)->next = std::make_unique<node>();
      *tail = (*tail)->next.get();
      (*tail)->data = std::move(r);
    }
    drop_consumed(next);
    s = buff_start;
  }
}

// A statement of 10240 characters can nest terms 10240 levels deep, each
// level a few recursive calls; parsing therefore runs on a stack of its own,
// far larger than the usual default (only the pages used are touched).
constexpr size_t PARSER_STACK_BYTES = size_t{512} << 20;

namespace {

struct parser_job {
  std::function<void()> work;
  std::exception_ptr failure;
};

void* run_job(void* arg) {
  auto* job = static_cast<parser_job*>(arg);
  try {
    job->work();
  } catch (...) {
    job->failure = std::current_exception();
  }
  return nullptr;
}

// Runs work on the large stack and passes on what it throws.
void on_parser_stack(std::function<void()> work) {
  parser_job job{std::move(work), nullptr};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, PARSER_STACK_BYTES);
  pthread_t thread;
  if (pthread_create(&thread, &attr, run_job, &job) == 0)
    pthread_join(thread, nullptr);
  else
    run_job(&job);  // no thread to be had: parse on the caller's stack
  pthread_attr_destroy(&attr);
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace

std::unique_ptr<node> parse_stream(FILE* fp, const char* name) {
  auto program = std::make_unique<node>();
  node* tail = program.get();
  on_parser_stack([&] {
    statement_buffer buffer;
    begin_input(fp, name);
    parse_input(&tail);
  });
  return program;
}

std::unique_ptr<node> parse_program(int n_files, const char* const* files) {
  auto program = std::make_unique<node>();
  node* tail = program.get();
  on_parser_stack([&] {
    statement_buffer buffer;
    for (int k = 0; k < n_files; ++k) {
      if (!files) {
        begin_input(stdin, "<standard input>");
        parse_input(&tail);
        continue;
      }
      std::unique_ptr<FILE, int (*)(FILE*)> fp(fopen(files[k], "r"), fclose);
      if (!fp) {
        printf("Error: unable to open '%s'\n", files[k]);
        parser_exit(1);
      }
      begin_input(fp.get(), files[k]);
      parse_input(&tail);
    }
  });
  return program;
}
