// Prints parse trees back as rule-language text in canonical form, and
// dumps their structure for debugging.
#include <cstdlib>

#include "ruleparser/parser.h"

// An argument written inside redundant brackets, f(((X))), is printed as its content.
static const item* without_parentheses(const item* a) {
  while (!a->relation.empty() && a->relation[0] == '(' && a->arity() == 1) a = a->args[0].get();
  return a;
}

void sprintf_atom(std::string& buff, const item* a) {
  if (a->default_negation) buff += "not ";
  if (a->strong_negation) buff += "-";
  if (a->is_infix && a->arity() == 2) {
    sprintf_atom(buff, a->args[0].get());
    buff += " ";
    buff += a->relation;
    buff += " ";
    sprintf_atom(buff, a->args[1].get());
    return;
  }
  buff += a->relation;
  const bool parenthesised = a->arity() > 0 && !a->is_parenthesis && !a->skip_parentheses;
  if (parenthesised) buff += "(";
  for (int k = 0; k < a->arity(); ++k) {
    if (k > 0) buff += ", ";
    sprintf_atom(buff, without_parentheses(a->args[k].get()));
  }
  if (a->is_parenthesis) buff += a->arglist_end;
  else if (parenthesised) buff += ")";
}

void output_atom_to_file(const item* a, FILE* fp) {
  std::string text;
  sprintf_atom(text, a);
  fputs(text.c_str(), fp);
}

void output_atom(const item* a) { output_atom_to_file(a, stdout); }

const char* rule_connective(const rule* r) {
  for (int idx = 0; rule_connectives[idx]; ++idx)
    if (rule_types[idx] == r->type) return rule_connectives[idx];
  fprintf(stderr, "***INTERNAL ERROR: unexpected rule type %d\n", r->type);
  exit(1);
}

static void append_literals(std::string& text, const std::vector<item_ptr>& lits, const char* sep) {
  for (size_t k = 0; k < lits.size(); ++k) {
    if (k > 0) text += sep;
    sprintf_atom(text, lits[k].get());
  }
}

// Head literals are joined by "|", the disjunction that the grounder reads.
static std::string rule_text(const rule* r) {
  if (r->type == RULE_DIRECTIVE) return r->system_directive + "\n\n";
  std::string text;
  if (r->name) {
    sprintf_atom(text, r->name.get());
    text += ": ";
  }
  append_literals(text, r->head, " | ");
  if (!r->body.empty() || r->type != RULE_ORDINARY || !r->domain_decl.empty()) {
    text += " ";
    text += rule_connective(r);
    text += "\n  ";
    if (!r->domain_decl.empty()) {
      text += r->domain_decl;
      if (!r->body.empty()) text += ",\n  ";
    }
    append_literals(text, r->body, ", ");
  }
  text += ".";
  if (!r->weight.empty()) text += " " + r->weight;
  text += "\n\n";
  return text;
}

void output_rule_to_file(const rule* r, FILE* fp) { fputs(rule_text(r).c_str(), fp); }

void output_rule(const rule* r) { output_rule_to_file(r, stdout); }

void output_program_to_file(const node* program, FILE* fp) {
  for (const node* n = program->next.get(); n; n = n->next.get()) output_rule_to_file(n->data.get(), fp);
}

void output_program(const node* program) { output_program_to_file(program, stdout); }

static const char* yes_no(int flag) { return flag ? "yes" : "no"; }

void debug_show_tree(int indent, const item* a) {
  fprintf(stderr, "%*s", indent, "");
  if (a->is_term)
    fprintf(stderr, "    TERM: FUNCTOR: '%s'  INFIX: %s  VARIABLE: %s\n", a->relation.c_str(),
            yes_no(a->is_infix), yes_no(a->is_variable));
  else
    fprintf(stderr, "    ATOM: RELATION: '%s'  INFIX: %s  NOT: %s  NEG: %s\n", a->relation.c_str(),
            yes_no(a->is_infix), yes_no(a->default_negation), yes_no(a->strong_negation));
  for (const item_ptr& arg : a->args) debug_show_tree(indent + 2, arg.get());
}

void debug_show_rule(const rule* r) {
  if (r->type == RULE_DIRECTIVE) {
    fprintf(stderr, "DIRECTIVE: %s\n", r->system_directive.c_str());
    return;
  }
  fprintf(stderr, "RULE\n");
  fprintf(stderr, "TYPE: %s\n", rule_connective(r));
  if (r->name) {
    fprintf(stderr, "  NAME:\n");
    debug_show_tree(4, r->name.get());
  }
  fprintf(stderr, "  HEAD:\n");
  for (const item_ptr& lit : r->head) debug_show_tree(4, lit.get());
  fprintf(stderr, "  BODY:\n");
  for (const item_ptr& lit : r->body) debug_show_tree(4, lit.get());
}

void debug_show_program(const node* program) {
  for (const node* n = program->next.get(); n; n = n->next.get()) debug_show_rule(n->data.get());
}
