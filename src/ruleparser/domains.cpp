// Domain atoms generated from "#sig" signatures: for p(X, f(Y)) and the
// signatures p(person, thing), f(city) the atoms person(X), thing(f(Y)), city(Y).
#include "ruleparser/parser.h"

// The first signature with the relation and arity of `atom`, or null.
static const item* signature_of(const item* atom) {
  for (const item_ptr& sig : rsigs)
    if (sig->relation == atom->relation && sig->arity() == atom->arity()) return sig.get();
  return nullptr;
}

void add_domains(std::string& buff, const item* atom) {
  const item* sig = signature_of(atom);
  if (!sig) return;
  for (int j = 0; j < atom->arity(); ++j) {
    if (!buff.empty()) buff += ", ";
    buff += sig->args[j]->relation;
    buff += "(";
    sprintf_atom(buff, atom->args[j].get());
    buff += ")";
    if (atom->args[j]->arity() > 0) add_domains(buff, atom->args[j].get());
  }
}

void add_domains_to_rule(rule* r) {
  if (r->type == RULE_DIRECTIVE) return;
  std::string buff;  // grows as needed, however many domain atoms a rule gets
  for (const item_ptr& lit : r->head) add_domains(buff, lit.get());
  for (const item_ptr& lit : r->body) add_domains(buff, lit.get());
  r->domain_decl = buff;
}

void add_domains_to_program(node* program) {
  for (node* n = program->next.get(); n; n = n->next.get()) add_domains_to_rule(n->data.get());
}
