// Recursive-descent recognizers of terms, arithmetic, comparisons, logical
// connections, aggregates and literals, with backtracking.
#include "ruleparser/parser_state.h"
#include "ruleparser/recognizers.h"

namespace {

// The recognizers that nest go through at most this many guards per level
// of brackets (E, BigE, BiggerE, P, U).
constexpr int GUARDS_PER_LEVEL = 5;

int nesting_depth = 0;
bool nesting_exceeded = false;

// Counts the recursion of the recognizers that nest; past what MAX_NESTING
// levels of brackets take, the recognizer fails (and says so through
// nesting_too_deep), so that no text can exhaust the parser's stack.
class nesting_guard {
 public:
  nesting_guard() {
    if (++nesting_depth > GUARDS_PER_LEVEL * MAX_NESTING) nesting_exceeded = true;
  }
  ~nesting_guard() { --nesting_depth; }
  nesting_guard(const nesting_guard&) = delete;
  nesting_guard& operator=(const nesting_guard&) = delete;
  bool too_deep() const { return nesting_depth > GUARDS_PER_LEVEL * MAX_NESTING; }
};

int offset_of(const char* str) { return static_cast<int>(str - buff_start); }

// An infix node of arity 2 holding left and right; its text starts with
// the left operand's.
item_ptr infix_node(item_ptr op, item_ptr left, item_ptr right) {
  op->is_infix = 1;
  if (left->offset >= 0) op->offset = left->offset;
  op->args.clear();
  op->args.push_back(std::move(left));
  op->args.push_back(std::move(right));
  return op;
}

item_ptr symbol_term(const std::string& text, const char* at) {
  item_ptr t = maketerm(0);
  t->relation = text;
  t->offset = offset_of(at);
  return t;
}

// An arithmetic sign at str that is not the beginning of a comparison or a
// logical connection ("/\" is a conjunction, "->" an implication) nor of "**".
char* arithmetic_sign(char* str, char sign) {
  char* p = skipBlanks(str);
  if (*p != sign || table_operator_starts(p)) return nullptr;
  if (sign == '*' && p[1] == '*') return nullptr;
  return recognizeSingleChar(p, sign);
}

// Operators of one arithmetic level; each returns the position after the
// operator and its text, or null.
char* multiplicative_operator(char* str, std::string& op) {
  char* s;
  if ((s = arithmetic_sign(str, '*'))) op = "*";
  else if ((s = arithmetic_sign(str, '/'))) op = "/";
  else if ((s = recognizeWord(str, "mod"))) op = "mod";
  else if ((s = recognizeWord(str, "#mod"))) op = "#mod";
  return s;
}

char* additive_operator(char* str, std::string& op) {
  char* s;
  if ((s = arithmetic_sign(str, '+'))) op = "+";
  else if ((s = arithmetic_sign(str, '-'))) op = "-";
  return s;
}

using operand_parser = char* (*)(char*, item_ptr&);
using operator_parser = char* (*)(char*, std::string&);

// operand {operator operand}, nested to the left: a - b + c is (a - b) + c.
// An operator whose right operand does not parse is left unread.
char* left_associative(char* str, item_ptr& i, operand_parser operand, operator_parser op_parser) {
  char* s = operand(str, i);
  if (!s) return nullptr;
  for (;;) {
    std::string op;
    item_ptr right;
    char* op_at = skipBlanks(s);
    char* after = operand(op_parser(s, op), right);
    if (!after) return s;
    i = infix_node(symbol_term(op, op_at), std::move(i), std::move(right));
    s = after;
  }
}

// Several alternatives of the grammar begin with the same expression
// (E HighOp BigE or E; [E] {...} [E]; BiggerE .. BiggerE or BiggerE ; ...).
// The common beginning is parsed once and the alternatives go on from its
// end: parsing it again for each alternative would double the work at every
// level of brackets.

// After the expression `left` ending at s: HighOp BigE.
char* infix_atom_after(item_ptr& left, char* s, item_ptr& i) {
  item_ptr op, right;
  s = recognizeBigE(recognizeOP_highPrec(s, op), right);
  if (s) i = infix_node(std::move(op), std::move(left), std::move(right));
  return s;
}

// After the lower bound `lower` ending at s (null, and s the start, when
// there is none): {...} [E].
char* constraint_literal_after(item_ptr& lower, char* s, item_ptr& i) {
  item_ptr braces, upper;
  s = recognizeDelimitedString(s, '{', '}', true, braces);
  if (!s) return nullptr;
  if (!lower) lower = maketerm(0);
  char* t = recognizeE(s, upper);
  if (!t) {
    t = s;
    upper = maketerm(0);
  }
  i = infix_node(std::move(braces), std::move(lower), std::move(upper));
  return t;
}

// After the first element `first` ending at s: {";" BiggerE}, nested to the
// right (a ; b ; c is a ; (b ; c)) but read with a loop, however long.
char* semicolon_list_after(item_ptr& first, char* s, item_ptr& i) {
  std::vector<item_ptr> elements;
  std::vector<char*> separators;
  elements.push_back(std::move(first));
  for (;;) {
    char* sep = skipBlanks(s);
    item_ptr next;
    char* t = recognizeBiggerE(recognizeSingleChar(s, ';'), next);
    if (!t) break;
    elements.push_back(std::move(next));
    separators.push_back(sep);
    s = t;
  }
  i = std::move(elements.back());
  for (size_t k = elements.size() - 1; k-- > 0;) {
    item_ptr pool = symbol_term(";", separators[k]);
    pool->skip_parentheses = 1;
    i = infix_node(std::move(pool), std::move(elements[k]), std::move(i));
  }
  return s;
}

// A bracket node: "(" or "[" or "|", closed by `end`.
item_ptr bracket_node(const char* open, char end, const char* at) {
  item_ptr b = symbol_term(open, at);
  b->is_parenthesis = 1;
  b->arglist_end = end;
  return b;
}

// "-" U | F: a minus that is neither part of a number nor of an operator
// ("->") makes the negation of what follows; on a number it gives the
// negative number.
char* recognizeU(char* str, item_ptr& i) {
  if (!str) return nullptr;
  nesting_guard guard;
  if (guard.too_deep()) return nullptr;
  char* p = skipBlanks(str);
  if (*p == '-' && !table_operator_starts(p)) {
    item_ptr operand;
    if (char* s = recognizeU(p + 1, operand)) {
      if (operand->arity() == 0 && !operand->relation.empty() && operand->relation[0] >= '0' &&
          operand->relation[0] <= '9') {
        operand->relation = "-" + operand->relation;
        operand->offset = offset_of(p);
        i = std::move(operand);
      } else {
        i = symbol_term("-", p);
        i->skip_parentheses = 1;
        i->args.push_back(std::move(operand));
      }
      return s;
    }
  }
  return recognizeF(str, i);
}

// U ["**" P], nested to the right: 2 ** 3 ** 2 is 2 ** (3 ** 2).
char* recognizeP(char* str, item_ptr& i) {
  if (!str) return nullptr;
  nesting_guard guard;
  if (guard.too_deep()) return nullptr;
  char* s = recognizeU(str, i);
  if (!s) return nullptr;
  char* p = skipBlanks(s);
  if (p[0] != '*' || p[1] != '*') return s;
  item_ptr right;
  char* t = recognizeP(p + 2, right);
  if (!t) return s;
  i = infix_node(symbol_term("**", p), std::move(i), std::move(right));
  return t;
}

}  // namespace

bool nesting_too_deep() { return nesting_exceeded; }
void reset_nesting_too_deep() { nesting_exceeded = false; }

char* recognizeTerm(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeTerm(%s)\n", str);
  char* s = recognizeVariable(str, i);
  if (!s) s = recognizeNumber(str, i);
  if (s) {
    OUT("SUCCESS\n");
    return s;
  }
  char* open = skipBlanks(str);
  if ((s = recognizeSingleChar(str, '['))) {
    i = bracket_node("[", ']', open);
    s = recognizeSingleChar(recognizeAndFillCommaList(s, i.get()), ']');
    OUT(s ? "SUCCESS\n" : "FAIL\n");
    return s;
  }
  if ((s = recognizeSingleChar(str, '|'))) {  // |E|, the absolute value
    item_ptr inner;
    s = recognizeSingleChar(recognizeE(s, inner), '|');
    if (s) {
      i = bracket_node("|", '|', open);
      i->args.push_back(std::move(inner));
    }
    OUT(s ? "SUCCESS\n" : "FAIL\n");
    return s;
  }
  if (!(s = recognizeFunctionSymbol(str, i))) {
    OUT("FAIL\n");
    return nullptr;
  }
  char* t = recognizeSingleChar(recognizeAndFillCommaList(recognizeSingleChar(s, '('), i.get()), ')');
  if (!t) {
    i->args.clear();
    item_ptr brace;
    if ((t = recognizeDelimitedString(s, '{', '}', true, brace))) {
      i->args.push_back(std::move(brace));
      i->skip_parentheses = 1;
    }
  }
  OUT("SUCCESS\n");
  return t ? t : s;
}

// "(" BiggerE {"," BiggerE} ")" | Term: one element in brackets, or a tuple.
char* recognizeF(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeF(%s)\n", str);
  char* open = skipBlanks(str);
  item_ptr inner;
  char* s = recognizeBiggerE(recognizeSingleChar(str, '('), inner);
  if (s) {
    item_ptr bracket = bracket_node("(", ')', open);
    bracket->args.push_back(std::move(inner));
    char* next;
    while ((next = recognizeSingleChar(s, ',')) && (next = recognizeBiggerE(next, inner))) {
      bracket->args.push_back(std::move(inner));
      s = next;
    }
    if ((s = recognizeSingleChar(s, ')'))) {
      i = std::move(bracket);
      OUT("SUCCESS\n");
      return s;
    }
  }
  s = recognizeTerm(str, i);
  OUT("whatever recognizeTerm returned\n");
  return s;
}

char* recognizeT(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeT(%s)\n", str);
  char* s = left_associative(str, i, recognizeP, multiplicative_operator);
  OUT(s ? "SUCCESS\n" : "FAIL\n");
  return s;
}

char* recognizeE(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeE(%s)\n", str);
  nesting_guard guard;
  char* s = guard.too_deep() ? nullptr : left_associative(str, i, recognizeT, additive_operator);
  OUT(s ? "SUCCESS\n" : "FAIL\n");
  return s;
}

// InfixAtom | E, sharing the leading expression.
char* recognizeBigE(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeBigE(%s)\n", str);
  nesting_guard guard;
  char* s = guard.too_deep() ? nullptr : recognizeE(str, i);
  if (s) {
    item_ptr infix;
    if (char* t = infix_atom_after(i, s, infix)) {
      i = std::move(infix);
      OUT("SUCCESS\n");
      return t;
    }
  }
  OUT("whatever recognizeE returned\n");
  return s;
}

char* recognizeBiggerE(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeBiggerE(%s)\n", str);
  nesting_guard guard;
  char* s = guard.too_deep() ? nullptr : recognizeBigE(str, i);
  if (!s) {
    OUT("FAIL\n");
    return nullptr;
  }
  item_ptr op, right;
  char* t = recognizeBiggerE(recognizeOP_lowPrec(s, op), right);
  if (t) {
    i = infix_node(std::move(op), std::move(i), std::move(right));
    s = t;
  }
  OUT("SUCCESS\n");
  return s;
}

char* recognizeSemicolonList(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeSemicolonList(%s)\n", str);
  item_ptr first;
  char* s = recognizeBiggerE(str, first);
  if (s) s = semicolon_list_after(first, s, i);
  OUT(s ? "SUCCESS\n" : "FAIL\n");
  return s;
}

// BiggerE ".." BiggerE | SemicolonList, sharing the first BiggerE.
char* recognizeExprList(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeExprList(%s)\n", str);
  item_ptr left, right;
  char* s = recognizeBiggerE(str, left);
  if (!s) {
    OUT("FAIL\n");
    return nullptr;
  }
  char* dots = skipBlanks(s);
  char* t = recognizeBiggerE(recognizeSingleChar(recognizeSingleChar(s, '.'), '.'), right);
  if (t) {
    // The interval binds tighter than a comparison or connection before it:
    // x > 1..3 compares x with each of 1, 2, 3.
    item_ptr* bound = &left;
    while ((*bound)->is_infix && (*bound)->arity() == 2 && is_table_operator((*bound)->relation))
      bound = &(*bound)->args[1];
    item_ptr interval = symbol_term("..", dots);
    interval->skip_parentheses = 1;
    *bound = infix_node(std::move(interval), std::move(*bound), std::move(right));
    i = std::move(left);
  } else {
    t = semicolon_list_after(left, s, i);
  }
  OUT("SUCCESS\n");
  return t;
}

char* recognizeAndFillCommaList(char* str, item* i) {
  if (!str) return nullptr;
  IN("recognizeAndFillCommaList(%s)\n", str);
  for (;;) {
    item_ptr element;
    str = recognizeExprList(str, element);
    if (!str) {
      OUT("FAIL\n");
      return nullptr;
    }
    i->args.push_back(std::move(element));
    char* next = recognizeSingleChar(str, ',');
    if (!next) break;
    str = next;
  }
  OUT("SUCCESS\n");
  return str;
}

char* recognizeInfixAtom(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeInfixAtom(%s)\n", str);
  item_ptr left;
  char* s = infix_atom_after(left, recognizeE(str, left), i);
  OUT(s ? "SUCCESS\n" : "FAIL\n");
  return s;
}

char* recognizeConstraintLiteral(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeConstraintLiteral(%s)\n", str);
  item_ptr lower;
  char* s = recognizeE(str, lower);
  if (!s) lower.reset();
  s = constraint_literal_after(lower, s ? s : str, i);
  OUT(s ? "SUCCESS\n" : "FAIL\n");
  return s;
}

char* recognizeAtom(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeAtom(%s)\n", str);
  char* s = recognizeRelationSymbol(str, i);
  if (!s) {
    OUT("FAIL\n");
    return nullptr;
  }
  char* t = recognizeSingleChar(recognizeAndFillCommaList(recognizeSingleChar(s, '('), i.get()), ')');
  OUT("whatever recognizeCloseParen(recognizeAndFillCommaList(recognizeOpenParen())) returned\n");
  if (t) return t;
  i->args.clear();
  return s;
}

char* recognizeBasicLit(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeBasicLit(%s)\n", str);
  char* sign = skipBlanks(str);
  char* after_sign = recognizeSingleChar(str, '-');
  char* s = recognizeAtom(after_sign ? after_sign : str, i);
  if (s && after_sign) {
    i->strong_negation = 1;
    i->offset = offset_of(sign);
  }
  OUT("whatever recognizeAtom returned\n");
  return s;
}

// InfixAtom | ConstraintLiteral | BasicLit, the first two sharing their
// leading expression.
char* recognizeLit(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeLit(%s)\n", str);
  item_ptr left;
  char* e = recognizeE(str, left);
  if (!e) left.reset();
  char* s = e ? infix_atom_after(left, e, i) : nullptr;
  if (!s) s = constraint_literal_after(left, e ? e : str, i);
  if (s) {
    OUT("SUCCESS\n");
    return s;
  }
  s = recognizeBasicLit(str, i);
  OUT("whatever recognizeBasicLit returned\n");
  return s;
}

char* recognizeExtLit(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeExtLit(%s)\n", str);
  char* start = skipBlanks(str);
  char* s = recognizeLit(recognizeWord(str, "not"), i);
  if (s) i->default_negation = 1;
  else s = recognizeLit(str, i);
  if (s) {
    i->offset = offset_of(start);
    i->length = static_cast<int>(s - start);
  }
  OUT(s ? "SUCCESS\n" : "FAIL\n");
  return s;
}
