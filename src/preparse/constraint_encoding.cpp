// Rewrites the operators, functions, lists and numbers written inside
// required(...) and label_option(...) into plain function terms that the
// grounder accepts: X > Y + 1 becomes zivor__gt(X, zivor__pl(Y, 1)). Only
// arithmetic between constraint terms is rewritten: the arguments of a
// function term that names a variable, t(N + 1), are the grounder's to
// evaluate. Lists become list(...) or extlist(...) wherever they stand, and
// numbers beyond the grounder's 32 bits are carried exactly where the
// constraint solver reads them, or refused.
#include <cstring>
#include <memory>
#include <string>

#include "preparse/constraint_origin.h"
#include "preparse/preparse.h"
#include "ruleparser/parser.h"

namespace {

struct encoding {
  const char* source;
  const char* encoded;
};

// Operators, as infix nodes or written as constants (sum([x, y], >=, 3)).
const encoding operator_encodings[] = {
    {">", "zivor__gt"},       {"#>", "zivor__gt"},      {">=", "zivor__geq"},
    {"#>=", "zivor__geq"},    {"<", "zivor__lt"},       {"#<", "zivor__lt"},
    {"=<", "zivor__leq"},     {"#=<", "zivor__leq"},    {"<=", "zivor__leq"},
    {"#<=", "zivor__leq"},    {"=", "zivor__eq"},       {"#=", "zivor__eq"},
    {"==", "zivor__eq"},      {"#==", "zivor__eq"},     {"!=", "zivor__neq"},
    {"#!=", "zivor__neq"},    {"\\=", "zivor__neq"},    {"#\\=", "zivor__neq"},
    {"#->", "zivor__impl_r"}, {"->", "zivor__impl_r"},  {"#<-", "zivor__impl_l"},
    {"<-", "zivor__impl_l"},  {"#\\/", "zivor__or"},    {"\\/", "zivor__or"},
    {"#/\\", "zivor__and"},   {"/\\", "zivor__and"},    {"#\\", "zivor__xor"},
    {"\\", "zivor__xor"},     {"#<=>", "zivor__diff"},  {"<=>", "zivor__diff"},
    {"#!", "zivor__not"},     {"+", "zivor__pl"},       {"-", "zivor__mn"},
    {"*", "zivor__tm"},       {"/", "zivor__dv"},       {"mod", "zivor__mod"},
    {"**", "zivor__pow"},     {nullptr, nullptr}};

struct function {
  const char* name;
  int arity;
  const char* encoded;  // null: the name stays
};

// Functions of constraint terms and global constraints, known by name and
// arity: their arguments are constraint terms. Anything else applied to
// arguments names a variable (or a value), whatever its name.
const function constraint_functions[] = {
    {"max", 2, "zivor__max"}, {"min", 2, "zivor__min"},   {"abs", 1, "zivor__abs"},
    {"pow", 2, "zivor__pow"}, {"exp", 1, "zivor__exp"},   {"exp", 2, "zivor__exp"},
    {"sin", 1, "zivor__sin"}, {"cos", 1, "zivor__cos"},   {"tan", 1, "zivor__tan"},
    {"mod", 2, "zivor__mod"}, {"rem", 2, "zivor__rem"},   {"sum", 3, "zivor__sum"},
    {"minimum", 2, nullptr},  {"maximum", 2, nullptr},    {"scalar_product", 4, nullptr},
    {"serialized", 2, nullptr}, {"cumulative", 4, nullptr}, {"disjoint2", 4, nullptr},
    {"all_different", 1, nullptr}, {"all_distinct", 1, nullptr}, {"count", 4, nullptr},
    {"element", 3, nullptr},  {"assignment", 2, nullptr}, {"circuit", 1, nullptr},
    {"circuit", 2, nullptr},  {"minimize", 1, nullptr},   {"maximize", 1, nullptr},
    {nullptr, 0, nullptr}};

const char* encoded_operator(const std::string& symbol) {
  for (const encoding* e = operator_encodings; e->source; ++e)
    if (symbol == e->source) return e->encoded;
  return nullptr;
}

const function* constraint_function(const item* a) {
  for (const function* f = constraint_functions; f->name; ++f)
    if (a->relation == f->name && a->arity() == f->arity && !a->is_infix) return f;
  return nullptr;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_number(const item* a) {
  const std::string& t = a->relation;
  return a->arity() == 0 && !t.empty() && (is_digit(t[0]) || (t[0] == '-' && t.size() > 1 && is_digit(t[1])));
}

bool is_list(const item* a) { return a->relation == "[" && a->is_parenthesis && a->arity() >= 1; }

// [name/arity], a list of one name/arity pair.
bool is_signature_list(const item* a) {
  return is_list(a) && a->arity() == 1 && a->args[0]->relation == "/" && a->args[0]->arity() == 2 &&
         a->args[0]->is_infix;
}

bool is_unary_minus(const item* a) { return a->relation == "-" && a->arity() == 1 && !a->is_infix; }

// How a number literal stands to the grounder's 32-bit integers.
enum class number_kind { small_integer, large_integer, based_large, decimal };

number_kind kind_of_number(const std::string& text) {
  const bool negative = text[0] == '-';
  const std::string digits = text.substr(negative ? 1 : 0);
  if (digits.find('.') != std::string::npos) return number_kind::decimal;
  const bool based = digits.size() > 2 && digits[0] == '0' && !is_digit(digits[1]);
  const int base = !based ? 10 : (digits[1] == 'x' || digits[1] == 'X') ? 16 : (digits[1] == 'o' || digits[1] == 'O') ? 8 : 2;
  unsigned long long value = 0;
  for (size_t k = based ? 2 : 0; k < digits.size(); ++k) {
    const char c = static_cast<char>(digits[k] | 0x20);
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(is_digit(c) ? c - '0' : c - 'a' + 10);
    if (value > 2147483648ULL) return based ? number_kind::based_large : number_kind::large_integer;
  }
  if (value == 2147483648ULL && !negative) return based ? number_kind::based_large : number_kind::large_integer;
  return number_kind::small_integer;
}

// Walks one literal or span of a rule, rewriting in place and reporting
// what cannot be carried.
class encoder {
 public:
  explicit encoder(const rule* r) : rule_(r) {}

  // A constraint term: operators, constraint functions, lists and numbers
  // are encoded; the arguments of other function terms are ordinary terms.
  void constraint(item* a) {
    if (a->relation == "(" && a->arity() == 1) {
      constraint(a->args[0].get());
    } else if (is_list(a)) {
      list(a, true);
    } else if (a->relation == "|" && a->is_parenthesis) {
      become_function(a, "zivor__abs");
      constraint(a->args[0].get());
    } else if (is_unary_minus(a)) {
      become_function(a, "zivor__neg");
      constraint(a->args[0].get());
    } else if (is_number(a)) {
      if (kind_of_number(a->relation) == number_kind::based_large)
        error(a, "the number " + a->relation + " is too large to be written in base 16, 8 or 2; write it in decimal");
      else if (kind_of_number(a->relation) != number_kind::small_integer)
        carry_exactly(a);
    } else if (a->is_infix && (a->relation == ".." || a->relation == ";")) {
      // an interval is the grounder's; a pool gives one constraint per element
      for (item_ptr& arg : a->args) (a->relation == ".." ? term(arg.get()) : constraint(arg.get()));
    } else if (a->is_infix || (a->arity() == 0 && a->is_term && encoded_operator(a->relation))) {
      if (const char* name = encoded_operator(a->relation)) become_function(a, name);
      for (item_ptr& arg : a->args) constraint(arg.get());
    } else if (const function* f = constraint_function(a)) {
      if (f->encoded) a->relation = f->encoded;
      for (item_ptr& arg : a->args) constraint(arg.get());
    } else {
      term(a, true);
    }
  }

  // An ordinary term: numbers must suit the grounder, and lists are
  // rewritten, their elements constraint terms when the term stands in a
  // constraint.
  void term(item* a, bool in_constraint = false) {
    if (is_list(a)) {
      list(a, in_constraint);
      return;
    }
    if (is_number(a)) {
      if (carry_all_numbers_ && kind_of_number(a->relation) != number_kind::small_integer) {
        constraint(a);
        return;
      }
      switch (kind_of_number(a->relation)) {
        case number_kind::small_integer:
          break;
        case number_kind::decimal:
          error(a, "the decimal number " + a->relation +
                       " stands outside a constraint: the grounder computes with integers only");
          break;
        default:
          error(a, "the integer " + a->relation +
                       " is out of range: the grounder computes with 32-bit integers (-2147483648 to 2147483647)");
      }
      return;
    }
    for (item_ptr& arg : a->args) term(arg.get(), in_constraint);
  }

  // A bound of cspvar/3: a number is carried exactly, anything else is an
  // ordinary term for the grounder to evaluate.
  void bound(item* a) {
    if (is_number(a) && kind_of_number(a->relation) != number_kind::based_large)
      constraint(a);
    else
      term(a);
  }

  // A literal (or span) of the rule, by its relation.
  void literal(item* lit) {
    const bool constraint_atom =
        (lit->relation == "required" || lit->relation == "label_option") && lit->arity() == 1 && !lit->is_infix;
    if (constraint_atom) {
      const constraint_origin origin = origin_of(lit);
      // a labeling option is read by the solver alone: its numbers are
      // carried exactly wherever they stand, discrepancy(5000000000) too
      carry_all_numbers_ = lit->relation == "label_option";
      constraint(lit->args[0].get());
      carry_all_numbers_ = false;
      add_constraint_origin(lit, origin);
    } else if (lit->relation == "cspvar" && lit->arity() == 3 && !lit->is_infix) {
      term(lit->args[0].get());
      bound(lit->args[1].get());
      bound(lit->args[2].get());
    } else {
      term(lit);
      // Other labeling atoms are looked up too, for the warnings about
      // those that mean nothing.
      if ((lit->relation == "label_order" || lit->relation == "label_option") && !lit->is_infix)
        add_constraint_origin(lit, origin_of(lit));
    }
  }

 private:
  const rule* rule_;
  std::unique_ptr<text_lines> lines_;  // made when a position is first wanted
  bool carry_all_numbers_ = false;

  static void become_function(item* a, const char* name) {
    a->relation = name;
    a->is_infix = 0;
    a->is_parenthesis = 0;
    a->arglist_end = 0;
    a->skip_parentheses = 0;
  }

  // zivor__num("<the number as written>"): a string the grounder leaves
  // alone and the translation reads as an exact number.
  static void carry_exactly(item* a) {
    item_ptr text = maketerm(0);
    text->relation = "\"" + a->relation + "\"";
    text->offset = a->offset;
    a->relation = "zivor__num";
    a->args.clear();
    a->args.push_back(std::move(text));
  }

  void list(item* a, bool constraint_elements) {
    if (is_signature_list(a)) {
      item_ptr pair = std::move(a->args[0]);
      a->args = std::move(pair->args);
      become_function(a, "list");
      for (item_ptr& arg : a->args) term(arg.get());
      return;
    }
    become_function(a, "extlist");
    for (item_ptr& arg : a->args) (constraint_elements ? constraint(arg.get()) : term(arg.get()));
  }

  text_position position(const item* a) {
    if (!rule_) return {0, 0};
    if (!lines_) lines_ = std::make_unique<text_lines>(rule_->source, text_position{rule_->line, rule_->col});
    return lines_->at(a->offset);
  }

  void error(const item* a, const std::string& message) {
    report_error(rule_ ? rule_->file : -1, position(a), message);
  }

  constraint_origin origin_of(const item* lit) {
    constraint_origin origin{"", 0, 0, ""};
    if (!rule_) return origin;
    const text_position at = position(lit);
    if (rule_->file >= 0 && rule_->file < static_cast<int>(source_files.size())) origin.file = source_files[rule_->file];
    origin.line = at.line;
    origin.column = at.col;
    if (lit->offset >= 0 && lit->length > 0)
      origin.text = rule_->source.substr(static_cast<size_t>(lit->offset), static_cast<size_t>(lit->length));
    else
      sprintf_atom(origin.text, lit);
    return origin;
  }
};

}  // namespace

void process_constraints(item* a) { encoder(nullptr).constraint(a); }

void process_constraints_in_rule(rule* r, bool* is_crprolog) {
  if (r->type == RULE_CR) *is_crprolog = true;
  encoder e(r);
  if (r->name) e.term(r->name.get());
  for (item_ptr& lit : r->head) e.literal(lit.get());
  for (item_ptr& lit : r->body) e.literal(lit.get());
  for (item_ptr& span : r->spans) e.literal(span.get());
}
