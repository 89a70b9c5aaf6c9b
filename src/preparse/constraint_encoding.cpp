// Rewrites the operators, functions and lists written inside required(...)
// (and label_option(...) in heads) into plain function terms that the
// grounder accepts: X > Y + 1 becomes zivor__gt(X, zivor__pl(Y, 1)).
#include <cstring>

#include "preparse/preparse.h"
#include "ruleparser/parser.h"

namespace {

struct encoding {
  const char* source;
  const char* encoded;
};

// Searched in order; the first entry whose text equals a node's symbol applies.
const encoding encodings[] = {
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
    {"max", "zivor__max"},    {"min", "zivor__min"},    {"abs", "zivor__abs"},
    {"pow", "zivor__pow"},    {"exp", "zivor__exp"},    {"sin", "zivor__sin"},
    {"cos", "zivor__cos"},    {"tan", "zivor__tan"},    {"sum", "zivor__sum"},
    {nullptr, nullptr}};

const char* encoded_name(const std::string& symbol) {
  for (const encoding* e = encodings; e->source; ++e)
    if (symbol == e->source) return e->encoded;
  return nullptr;
}

bool is_list(const item* a) { return a->relation == "[" && a->arity() >= 1; }

// [name/arity], a list of one name/arity pair.
bool is_signature_list(const item* a) {
  return is_list(a) && a->arity() == 1 && a->args[0]->relation == "/" && a->args[0]->arity() == 2;
}

}  // namespace

void process_constraints(item* a) {
  if (const char* name = encoded_name(a->relation)) {
    a->relation = name;
    a->is_infix = 0;
  }
  if (is_signature_list(a)) {
    item_ptr pair = std::move(a->args[0]);
    a->relation = "list";
    a->args = std::move(pair->args);
    a->is_parenthesis = 0;
  } else if (is_list(a)) {
    a->relation = "extlist";
    a->is_parenthesis = 0;
  }
  for (item_ptr& arg : a->args) process_constraints(arg.get());
}

static bool is_relation(const item* lit, const char* relation) {
  return lit->relation == relation && lit->arity() == 1;
}

void process_constraints_in_rule(rule* r, bool* is_crprolog) {
  if (r->type == RULE_DIRECTIVE) return;
  if (r->type == RULE_CR) *is_crprolog = true;
  for (item_ptr& lit : r->head)
    if (is_relation(lit.get(), "required") || is_relation(lit.get(), "label_option"))
      process_constraints(lit->args[0].get());
  for (item_ptr& lit : r->body)
    if (is_relation(lit.get(), "required")) process_constraints(lit->args[0].get());
}
