// Prints parse trees back as rule-language text: modelled rules in
// canonical form, directives and verbatim statements as written with their
// spans printed in place; and dumps tree structure for debugging.
#include <cstdlib>
#include <memory>

#include "ruleparser/parser.h"
#include "util/run_error.h"

namespace {

// A printed text under construction, with the anchors of where its parts
// came from when they are wanted.
class printing {
 public:
  printing(std::string& text, const rule* r, std::vector<print_anchor>* anchors)
      : text_(text), rule_(r), anchors_(anchors) {}

  std::string& text() { return text_; }

  // The text printed from here on came from `offset` of the rule's source.
  // Where the text since the last anchor was printed as it stands in the
  // source (same line, same length), that anchor tells already.
  void anchor(int offset) {
    if (!anchors_ || !rule_ || offset < 0 || rule_->file < 0) return;
    if (!lines_) lines_ = std::make_unique<text_lines>(rule_->source, text_position{rule_->line, rule_->col});
    const text_position at = lines_->at(offset);
    if (!anchors_->empty()) {
      const print_anchor& last = anchors_->back();
      const bool same_line = last.line == at.line && text_.find('\n', last.at) == std::string::npos;
      if (same_line && static_cast<int>(text_.size() - last.at) == at.col - last.col) return;
    }
    anchors_->push_back({text_.size(), rule_->file, at.line, at.col});
  }

  // The source text [from, to), anchored at each of its lines.
  void source_text(int from, int to) {
    for (int k = from; k < to;) {
      anchor(k);
      int end = k;
      while (end < to && rule_->source[end] != '\n') ++end;
      if (end < to) ++end;
      text_.append(rule_->source, static_cast<size_t>(k), static_cast<size_t>(end - k));
      k = end;
    }
  }

 private:
  std::string& text_;
  const rule* rule_;
  std::vector<print_anchor>* anchors_;
  std::unique_ptr<text_lines> lines_;
};

// An argument written inside redundant brackets, f(((X))), is printed as its
// content.
const item* without_parentheses(const item* a) {
  while (!a->relation.empty() && a->relation[0] == '(' && a->arity() == 1) a = a->args[0].get();
  return a;
}

bool is_unary_minus(const item* a) { return a->relation == "-" && a->arity() == 1; }

void print_item(printing& p, const item* a) {
  std::string& buff = p.text();
  p.anchor(a->offset);
  if (a->default_negation) buff += "not ";
  if (a->strong_negation) buff += "-";
  if (a->is_infix && a->arity() == 2) {
    print_item(p, a->args[0].get());
    buff += " ";
    buff += a->relation;
    buff += " ";
    print_item(p, a->args[1].get());
    return;
  }
  if (is_unary_minus(a)) {
    const item* operand = a->args[0].get();
    buff += "-";
    // "- -X" rather than "--X"
    if (operand->strong_negation || (!operand->relation.empty() && operand->relation[0] == '-')) buff += " ";
    print_item(p, operand);
    return;
  }
  buff += a->relation;
  const bool parenthesised = a->arity() > 0 && !a->is_parenthesis && !a->skip_parentheses;
  if (parenthesised) buff += "(";
  for (int k = 0; k < a->arity(); ++k) {
    if (k > 0) buff += ", ";
    print_item(p, without_parentheses(a->args[k].get()));
  }
  if (a->is_parenthesis) buff += a->arglist_end;
  else if (parenthesised) buff += ")";
}

void print_literals(printing& p, const std::vector<item_ptr>& lits, const char* sep) {
  for (size_t k = 0; k < lits.size(); ++k) {
    if (k > 0) p.text() += sep;
    print_item(p, lits[k].get());
  }
}

// A directive or verbatim statement: its source with each span printed in
// place of its text.
void print_spliced(printing& p, const rule* r) {
  int at = 0;
  for (const item_ptr& span : r->spans) {
    p.source_text(at, span->offset);
    print_item(p, span.get());
    at = span->offset + span->length;
  }
  p.source_text(at, static_cast<int>(r->source.size()));
}

// Head literals are joined by "|", the disjunction that the grounder reads.
void print_rule(printing& p, const rule* r) {
  std::string& text = p.text();
  if (r->type == RULE_DIRECTIVE || r->type == RULE_VERBATIM) {
    if (r->source.empty())
      text += r->system_directive;
    else
      print_spliced(p, r);
    text += "\n\n";
    return;
  }
  if (r->name) {
    print_item(p, r->name.get());
    text += ": ";
  }
  print_literals(p, r->head, " | ");
  if (!r->body.empty() || r->type != RULE_ORDINARY || !r->domain_decl.empty()) {
    text += " ";
    text += rule_connective(r);
    text += "\n  ";
    if (!r->domain_decl.empty()) {
      text += r->domain_decl;
      if (!r->body.empty()) text += ",\n  ";
    }
    print_literals(p, r->body, ", ");
  }
  text += ".";
  if (!r->weight.empty()) text += " " + r->weight;
  text += "\n\n";
}

}  // namespace

void sprintf_atom(std::string& buff, const item* a) {
  printing p(buff, nullptr, nullptr);
  print_item(p, a);
}

void output_atom_to_file(const item* a, FILE* fp) {
  std::string text;
  sprintf_atom(text, a);
  fputs(text.c_str(), fp);
}


const char* rule_connective(const rule* r) {
  for (int idx = 0; rule_connectives[idx]; ++idx)
    if (rule_types[idx] == r->type) return rule_connectives[idx];
  throw run_error(run_error_kind::internal,
                  "***INTERNAL ERROR: unexpected rule type " + std::to_string(r->type), 1);
}

std::string rule_text(const rule* r, std::vector<print_anchor>* anchors) {
  std::string text;
  printing p(text, r, anchors);
  print_rule(p, r);
  return text;
}

void output_rule_to_file(const rule* r, FILE* fp) {
  const std::string text = rule_text(r);
  fwrite(text.data(), 1, text.size(), fp);
}


void output_program_to_file(const node* program, FILE* fp) {
  for (const node* n = program->next.get(); n; n = n->next.get()) output_rule_to_file(n->data.get(), fp);
}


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
  if (r->type == RULE_DIRECTIVE || r->type == RULE_VERBATIM) {
    fprintf(stderr, "%s: %s\n", r->type == RULE_DIRECTIVE ? "DIRECTIVE" : "VERBATIM",
            r->type == RULE_DIRECTIVE ? r->system_directive.c_str() : r->source.c_str());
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
