// Writing terms as Prolog text or in the answer-set language, without
// recursion: the pieces still to write are kept on a stack.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "util/prolog_syntax.h"
#include "util/utf8.h"

namespace terms {

namespace {

// strchr also finds the terminating NUL, so '\0' is excluded first; otherwise a NUL byte would
// count as a symbol character.
bool is_symbol_char(char c) { return c != '\0' && std::strchr("#$&*+-./:<=>?@^~\\", c); }

// Bytes from 0x80 up count as letters, so the bytes of a UTF-8 name join an alphanumeric run when
// blanks between tokens are decided.
bool is_alnum_char(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || u >= 0x80;
}

bool is_lower_ascii(char c) { return c >= 'a' && c <= 'z'; }

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// An atom that needs no quotes: "fooBar_1" passes, while "Foo", "_x" and any name with a non-ASCII
// byte do not.
bool plain_atom(const std::string& s) {
  if (s.empty() || !is_lower_ascii(s[0])) return false;
  for (char c : s)
    if (!is_ascii_alnum(c)) return false;
  return true;
}

bool symbol_atom(const std::string& s) {
  if (s.empty() || s == "." || s.compare(0, 2, "/*") == 0) return false;
  for (char c : s)
    if (!is_symbol_char(c)) return false;
  return true;
}

// A constant of the answer-set language: _*[a-z][A-Za-z0-9_']*.
bool asp_identifier(const std::string& s) {
  // Leading underscores are skipped: "__a'" passes, while "_" alone or "_A" fails.
  size_t i = 0;
  while (i < s.size() && s[i] == '_') ++i;
  if (i >= s.size() || !is_lower_ascii(s[i])) return false;
  for (; i < s.size(); ++i)
    if (!is_ascii_alnum(s[i]) && s[i] != '\'') return false;
  return true;
}

std::string hex_escape(uint32_t cp) {
  char buf[16];
  // Code point 0xE9 gives \xE9\, the hexadecimal escape closed by a backslash.
  std::snprintf(buf, sizeof buf, "\\x%X\\", static_cast<unsigned>(cp));
  return buf;
}

// Characters between the quotes of a Prolog atom (quote ') or string (").
std::string prolog_quoted(const std::string& text, char quote) {
  std::string out(1, quote);
  for (size_t i = 0; i < text.size();) {
    // The loop has no step of its own; next_code_point advances i past each code point.
    uint32_t cp = utf8::next_code_point(text, i);
    if (cp == static_cast<unsigned char>(quote) || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\t') {
      out += "\\t";
    } else if (cp < 0x20 || cp >= 0x7F) {
      out += hex_escape(cp);
    } else {
      out += static_cast<char>(cp);
    }
  }
  return out + quote;
}

// A string of the answer-set language: escapes for ", \ and line feeds only.
std::string asp_string(const std::string& text) {
  std::string out = "\"";
  // Works byte by byte: tabs, other control bytes and non-ASCII bytes go through unchanged.
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool is_integer_text(const std::string& s) {
  // An empty text gives false, since s[0] is then the terminating NUL; a lone "-" also gives
  // false.
  size_t i = s[0] == '-' ? 1 : 0;
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// M / 10^E as a decimal literal: zivor__dec(-125, 3) is -0.125.
std::string decimal_text(const std::string& m, const std::string& e) {
  // Callers pass integer texts with a non-negative exponent of fewer than six digits, so stoul
  // stays small. Trace of "-125", "3": digits "125" are padded to "0125", the point goes at offset
  // 1, giving "-0.125"; "1234", "2" gives "12.34".
  bool negative = m[0] == '-';
  std::string digits = negative ? m.substr(1) : m;
  size_t places = std::stoul(e);
  if (digits.size() <= places) digits.insert(0, places - digits.size() + 1, '0');
  digits.insert(digits.size() - places, ".");
  return (negative ? "-" : "") + digits;
}

class writer {
 public:
  writer(const term_tree& tree, term_style style) : tree_(tree), style_(style) {}

  // A TERM task either writes its token at once or pushes further tasks; every other kind writes
  // text and sets or clears the two flags that the next token reads.
  std::string run(size_t root, int priority) {
    todo_.push_back(task::term(root, priority, false));
    while (!todo_.empty()) {
      task t = std::move(todo_.back());
      todo_.pop_back();
      switch (t.what) {
        case task::TOKEN: token(t.text); break;
        case task::RELATION:
          token(t.text);
          after_relation_ = true;
          break;
        case task::PREFIX_OP:
          token(t.text);
          after_prefix_op_ = true;
          break;
        case task::PUNCT: punct(t.text); break;
        case task::EMBRACE:
          // Prolog reads -(a) as a term in functional notation: the blank
          // keeps "- (a=b)" the operator form; users write -(y*x).
          if ((after_prefix_op_ && style_ != term_style::user_text) ||
              (!out_.empty() && is_alnum_char(out_.back())))
            out_ += ' ';
          punct("(");
          break;
        case task::TERM: write_node(t.node, t.priority, t.operand); break;
      }
    }
    return out_;
  }

 private:
  // One piece still to write: a subterm with its context priority, or fixed text of a given kind.
  struct task {
    enum kind_t { TERM, TOKEN, RELATION, PREFIX_OP, PUNCT, EMBRACE } what;
    size_t node = 0;
    int priority = 0;
    bool operand = false;  // operand of an operator (not an argument)
    std::string text;
    static task term(size_t n, int p, bool operand) { return {TERM, n, p, operand, {}}; }
    static task tok(std::string s) { return {TOKEN, 0, 0, false, std::move(s)}; }
    static task relation(std::string s) { return {RELATION, 0, 0, false, std::move(s)}; }
    static task prefix_op(std::string s) { return {PREFIX_OP, 0, 0, false, std::move(s)}; }
    static task punc(std::string s) { return {PUNCT, 0, 0, false, std::move(s)}; }
    static task embrace() { return {EMBRACE, 0, 0, false, {}}; }
  };

  const term_tree& tree_;
  term_style style_;
  std::vector<task> todo_;
  std::string out_;
  // Set by a prefix operator and cleared by the next token or punctuation; it makes the next digit
  // take a blank and "(" take one outside user_text.
  bool after_prefix_op_ = false;
  bool after_relation_ = false;  // the last token was an operator of priority 700

  bool answer_set_style() const {
    return style_ == term_style::answer_set || style_ == term_style::user_text;
  }

  // A token, with a blank before it where it would otherwise run into the
  // token before it and read differently; in the user's text, none between
  // a relation and the minus sign of its operand (y>=-2).
  void token(const std::string& s) {
    // A blank goes in where two tokens would otherwise fuse: "=" then "-" gives "= -", since "=-"
    // would read as one atom; in user_text a minus right after a relation needs none. A quote
    // after a quote needs one, as '' inside quotes is an escaped quote. A digit after a prefix
    // operator needs one, so that "- 1" stays the operator applied to 1 rather than the number -1.
    if (!out_.empty() && !s.empty()) {
      char last = out_.back(), first = s[0];
      bool negative_operand = style_ == term_style::user_text && after_relation_ && first == '-';
      bool glue = (is_symbol_char(last) && is_symbol_char(first) && !negative_operand) ||
                  (is_alnum_char(last) && is_alnum_char(first)) ||
                  (first == '\'' && (is_alnum_char(last) || last == '\'')) ||
                  (after_prefix_op_ && std::isdigit(static_cast<unsigned char>(first)));
      if (glue) out_ += ' ';
    }
    out_ += s;
    after_prefix_op_ = false;
    after_relation_ = false;
  }

  // Punctuation is appended with no blank, which keeps a functor next to its "(": "f (" would read
  // differently.
  void punct(const std::string& s) {
    out_ += s;
    after_prefix_op_ = false;
    after_relation_ = false;
  }

  // A number as read; in the answer-set styles a rational NrD as rat(N,D),
  // the form SICStus Prolog gives it, and the real -0.0 (which the solver
  // of the reals makes of a bound 0) as 0.0.
  std::string number_text(const std::string& text) const {
    if (!answer_set_style()) return text;
    if (text == "-0.0") return "0.0";
    // "3r4" has its r at offset 1 and gives "rat(3,4)"; texts with no r pass through.
    size_t r = text.find('r');
    if (r == std::string::npos) return text;
    return "rat(" + text.substr(0, r) + "," + text.substr(r + 1) + ")";
  }

  // In the answer-set styles identifiers, #sup, #inf and the empty list are written bare; any
  // other atom, such as Foo or "a b", becomes a string. The Prolog styles quote only where needed.
  std::string atom_text(const std::string& name) const {
    if (!answer_set_style()) return quoted_atom_text(name);
    if (asp_identifier(name) || name == "#sup" || name == "#inf" || name == EMPTY_LIST) return name;
    return asp_string(name);
  }

  // An operator as written between or before its operands.
  std::string op_text(const std::string& name) const {
    // In the answer-set styles operator names are never quoted.
    return answer_set_style() ? name : quoted_atom_text(name);
  }

  // Pushes the pieces of a sequence (arguments, list items) in reverse.
  void push_sequence(const std::vector<size_t>& items, const char* open, const char* close) {
    // Items a and b push ")" b "," a "(", which pops as "(a,b)". Each item gets priority 999, so a
    // comma operator inside an argument is put in parentheses.
    todo_.push_back(task::punc(close));
    for (size_t i = items.size(); i-- > 0;) {
      todo_.push_back(task::term(items[i], 999, false));
      if (i) todo_.push_back(task::punc(","));
    }
    todo_.push_back(task::punc(open));
  }

  void write_list(size_t n) {
    std::vector<size_t> items;
    size_t rest = n;
    // Follows the chain of cells, gathering each head, until something that is not a two-argument
    // cell is left as the tail.
    while (tree_.is(rest, LIST_CONS, 2)) {
      items.push_back(tree_[rest].args[0]);
      rest = tree_[rest].args[1];
    }
    const node& tail = tree_[rest];
    bool proper = tail.k == kind::atom && tail.text == EMPTY_LIST;
    todo_.push_back(task::punc("]"));
    // An improper tail is pushed before the items, so it comes out after them: a cell of a and a
    // variable T gives [a|T].
    if (!proper) todo_.push_back(task::term(rest, 999, false));
    if (!proper) todo_.push_back(task::punc("|"));
    for (size_t i = items.size(); i-- > 0;) {
      todo_.push_back(task::term(items[i], 999, false));
      if (i) todo_.push_back(task::punc(","));
    }
    todo_.push_back(task::punc("["));
  }

  // The forms in which answer-set terms are carried, written back as the
  // user wrote them; false for any other term.
  bool write_answer_set_form(size_t n) {
    const node& t = tree_[n];
    // The bare tuple atom is the empty tuple, written "()".
    if (t.k == kind::atom && t.text == ASP_TUPLE) {
      token("()");
      return true;
    }
    if (t.k != kind::compound) return false;
    // Only a string whose one argument is an atom is written as a string; any other argument falls
    // through to the general forms.
    if (tree_.is(n, ASP_STRING, 1) && tree_[t.args[0]].k == kind::atom) {
      token(asp_string(tree_[t.args[0]].text));
      return true;
    }
    if (tree_.is(n, ASP_DECIMAL, 2)) {
      const node& m = tree_[t.args[0]];
      const node& e = tree_[t.args[1]];
      if (m.k == kind::number && e.k == kind::number && is_integer_text(m.text) &&
          is_integer_text(e.text) && e.text[0] != '-' && e.text.size() < 6) {
        token(decimal_text(m.text, e.text));
        return true;
      }
      // A decimal form that fails these checks is written by write_node as an ordinary compound.
      return false;
    }
    // A one-element tuple is written "(a,)" so it does not read as a term in parentheses; a comma
    // term (a,(b,c)) gives "(a,(b,c))".
    if (t.text == ASP_TUPLE || tree_.is(n, ",", 2)) {
      if (t.args.size() == 1) {
        todo_.push_back(task::punc(",)"));
        todo_.push_back(task::term(t.args[0], 999, false));
        todo_.push_back(task::punc("("));
      } else {
        push_sequence(t.args, "(", ")");
      }
      return true;
    }
    return false;
  }

  // priority is what the context allows; operand marks an operand of an operator, as opposed to an
  // argument or list item.
  void write_node(size_t n, int priority, bool operand) {
    const node& t = tree_[n];
    if (answer_set_style() && write_answer_set_form(n)) return;
    switch (t.k) {
      case kind::number:
        token(number_text(t.text));
        return;
      case kind::variable:
        token(t.text.empty() ? "_" : t.text);
        return;
      case kind::string:
        token(answer_set_style() ? asp_string(t.text) : prolog_quoted(t.text, '"'));
        return;
      case kind::atom: {
        infix_operator in;
        prefix_operator pre;
        bool is_op = find_infix_operator(t.text, in) || find_prefix_operator(t.text, pre);
        // An operator atom standing as an operand is put in parentheses in the Prolog style:
        // =(+,a) is written "(+)=a".
        if (operand && is_op && style_ == term_style::prolog) {
          todo_.push_back(task::punc(")"));
          todo_.push_back(task::tok(atom_text(t.text)));
          todo_.push_back(task::embrace());
        } else {
          token(atom_text(t.text));
        }
        return;
      }
      case kind::compound:
        break;
    }
    if (tree_.is(n, LIST_CONS, 2)) return write_list(n);
    // The argument gets priority 1200, so any term fits between the braces without parentheses.
    if (tree_.is(n, CURLY, 1)) {
      todo_.push_back(task::punc("}"));
      todo_.push_back(task::term(t.args[0], 1200, false));
      todo_.push_back(task::punc("{"));
      return;
    }
    // The canonical style skips both operator forms and writes every compound in functional
    // notation.
    if (style_ != term_style::canonical) {
      infix_operator in;
      if (t.args.size() == 2 && find_infix_operator(t.text, in)) {
        // Parentheses are needed only when the operator binds more loosely than the context
        // allows: a term of priority 700 in a slot allowing 699 is enclosed, while at the default
        // 1200 nothing is.
        bool open = in.priority > priority;
        if (open) todo_.push_back(task::punc(")"));
        todo_.push_back(task::term(t.args[1], in.right_max, true));
        // A comma is punctuation, so "a,b" has no blank; operators of priority 700 are marked as
        // relations so that user_text can join a following minus (y>=-2).
        todo_.push_back(t.text == ","         ? task::punc(",")
                        : in.priority == 700 ? task::relation(op_text(t.text))
                                             : task::tok(op_text(t.text)));
        todo_.push_back(task::term(t.args[0], in.left_max, true));
        // The opening parenthesis is pushed last so that it comes out first.
        if (open) todo_.push_back(task::embrace());
        return;
      }
      prefix_operator pre;
      if (t.args.size() == 1 && find_prefix_operator(t.text, pre)) {
        bool open = pre.priority > priority;
        if (open) todo_.push_back(task::punc(")"));
        todo_.push_back(task::term(t.args[0], pre.arg_max, true));
        todo_.push_back(task::prefix_op(op_text(t.text)));
        if (open) todo_.push_back(task::embrace());
        return;
      }
    }
    // Functional notation: the name goes through atom_text, then the arguments follow at 999 each.
    token(atom_text(t.text));
    push_sequence(t.args, "(", ")");
  }
};

}  // namespace

std::string quoted_atom_text(const std::string& name) {
  // Plain names and symbol names stay bare; "Foo" becomes 'Foo' and "a b" becomes 'a b'.
  if (plain_atom(name) || symbol_atom(name)) return name;
  // The empty list, the curly atom, "!" and ";" also stay bare.
  if (name == EMPTY_LIST || name == CURLY || name == "!" || name == ";") return name;
  return prolog_quoted(name, '\'');
}

// Quotes even a name that needs none: a gives 'a'.
std::string quote_atom(const std::string& name) { return prolog_quoted(name, '\''); }

// Unlike prolog_quoted, this works on bytes: bytes from 0x80 up are kept, a tab becomes \x9\, and
// only a line feed has a short escape.
std::string quote_bytes(const std::string& text, char quote) {
  std::string out(1, quote);
  // The extra eighth is room for escapes, plus two places for the quotes.
  out.reserve(text.size() + text.size() / 8 + 2);
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == quote || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u == 0x7F) {
      out += hex_escape(u);
    } else {
      out += c;
    }
  }
  return out + quote;
}

std::string answer_set_text_as_user_text(const std::string& text) {
  term_tree tree;
  prolog_reader reader(text);
  try {
    size_t root = reader.read_term(tree, 1200);
    // The whole text has to be one term; anything after it, including a full stop, leaves the text
    // unchanged.
    if (!reader.at_end()) return text;
    return write_term_text(tree, root, term_style::user_text);
  } catch (const syntax_error&) {
    return text;
  }
}

std::string write_term_text(const term_tree& tree, size_t root, term_style style, int priority) {
  // Each call uses a new writer, so no flags or pending tasks carry over between calls.
  return writer(tree, style).run(root, priority);
}

}  // namespace terms
