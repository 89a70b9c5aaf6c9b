// Recursive-descent recognizers of terms, arithmetic, comparisons, logical
// connections, aggregates and literals, with backtracking.
#include "ruleparser/parser_state.h"
#include "ruleparser/recognizers.h"

namespace {

// An infix node of arity 2 holding left and right.
item_ptr infix_node(item_ptr op, item_ptr left, item_ptr right) {
  op->is_infix = 1;
  op->args.clear();
  op->args.push_back(std::move(left));
  op->args.push_back(std::move(right));
  return op;
}

item_ptr symbol_term(const std::string& text) {
  item_ptr t = maketerm(0);
  t->relation = text;
  return t;
}

// An arithmetic sign at str that is not the beginning of a comparison or a
// logical connection ("/\" is a conjunction, "->" an implication).
char* arithmetic_sign(char* str, char sign) {
  char* p = skipBlanks(str);
  if (*p != sign || table_operator_starts(p)) return nullptr;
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
    char* after = operand(op_parser(s, op), right);
    if (!after) return s;
    i = infix_node(symbol_term(op), std::move(i), std::move(right));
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

// After the first element `first` ending at s: [";" SemicolonList].
char* semicolon_list_after(item_ptr& first, char* s, item_ptr& i) {
  item_ptr rest;
  char* t = recognizeSemicolonList(recognizeSingleChar(s, ';'), rest);
  if (!t) {
    i = std::move(first);
    return s;
  }
  item_ptr pool = symbol_term(";");
  pool->skip_parentheses = 1;
  i = infix_node(std::move(pool), std::move(first), std::move(rest));
  return t;
}

}  // namespace

char* recognizeTerm(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeTerm(%s)\n", str);
  char* s = recognizeVariable(str, i);
  if (!s) s = recognizeNumber(str, i);
  if (s) {
    OUT("SUCCESS\n");
    return s;
  }
  if ((s = recognizeSingleChar(str, '['))) {
    i = symbol_term("[");
    i->is_parenthesis = 1;
    i->arglist_end = ']';
    s = recognizeSingleChar(recognizeAndFillCommaList(s, i.get()), ']');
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

char* recognizeF(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeF(%s)\n", str);
  item_ptr inner;
  char* s = recognizeSingleChar(recognizeBiggerE(recognizeSingleChar(str, '('), inner), ')');
  if (s) {
    i = symbol_term("(");
    i->is_parenthesis = 1;
    i->arglist_end = ')';
    i->args.push_back(std::move(inner));
    OUT("SUCCESS\n");
    return s;
  }
  s = recognizeTerm(str, i);
  OUT("whatever recognizeTerm returned\n");
  return s;
}

char* recognizeT(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeT(%s)\n", str);
  char* s = left_associative(str, i, recognizeF, multiplicative_operator);
  OUT(s ? "SUCCESS\n" : "FAIL\n");
  return s;
}

char* recognizeE(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeE(%s)\n", str);
  char* s = left_associative(str, i, recognizeT, additive_operator);
  OUT(s ? "SUCCESS\n" : "FAIL\n");
  return s;
}

// InfixAtom | E, sharing the leading expression.
char* recognizeBigE(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeBigE(%s)\n", str);
  char* s = recognizeE(str, i);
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
  char* s = recognizeBigE(str, i);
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
  char* t = recognizeBiggerE(recognizeSingleChar(recognizeSingleChar(s, '.'), '.'), right);
  if (t) {
    item_ptr interval = symbol_term("..");
    interval->skip_parentheses = 1;
    i = infix_node(std::move(interval), std::move(left), std::move(right));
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
    if (i->arity() >= MAX_ARITY) {
      printf("ERROR!! MAXIMUM ALLOWED ARITY OF %d EXCEEDED.\n", i->arity());
      parser_exit(1);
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
  char* after_sign = recognizeSingleChar(str, '-');
  char* s = recognizeAtom(after_sign ? after_sign : str, i);
  if (s && after_sign) i->strong_negation = 1;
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
  char* s = recognizeLit(recognizeWord(str, "not"), i);
  if (s) i->default_negation = 1;
  else s = recognizeLit(str, i);
  OUT(s ? "SUCCESS\n" : "FAIL\n");
  return s;
}
