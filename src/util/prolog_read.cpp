// Reading Prolog terms: a tokenizer and an operator-precedence parser whose
// unfinished terms are kept on an explicit stack, so that nesting depth is
// bounded only by memory.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "util/prolog_syntax.h"
#include "util/utf8.h"

namespace terms {

namespace {

// end is a full stop that closes a clause and eof is the end of the text. Punctuation that can
// separate or close terms is punct.
enum class tok { name, var, number, string, punct, end, eof };

struct token {
  tok type = tok::eof;
  std::string text;
  bool quoted = false;         // a name written between quotes
  bool layout_before = false;  // layout between this token and the one before
  // Offsets into the text; end is where the following scan starts.
  size_t start = 0, end = 0;
};

// The NUL check is needed because strchr would otherwise match the string's own terminator.
bool is_symbol_char(char c) { return c != '\0' && std::strchr("#$&*+-./:<=>?@^~\\", c); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // Every byte of a multi-byte UTF-8 character counts, so such characters join names and variables
  // without being decoded.
  return std::isalnum(u) || c == '_' || u >= 0x80;
}
bool is_layout(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Holds no position of its own: scan takes one and returns the token there. Peeking is therefore a
// second scan from the same offset.
class tokenizer {
 public:
  explicit tokenizer(const std::string& text) : text_(text) {}

  // The token that starts at or after pos (layout and comments skipped).
  token scan(size_t pos) const {
    token t;
    size_t p = skip_layout(pos);
    // Lets the parser tell "f(a)" from "f (a)" and "-1" from "- 1".
    t.layout_before = p != pos;
    t.start = p;
    if (p >= text_.size()) {
      t.end = p;
      return t;
    }
    char c = text_[p];
    if (is_digit(c)) {
      p = scan_number(p, t.text);
      t.type = tok::number;
    } else if (c == '_' || (c >= 'A' && c <= 'Z')) {
      size_t b = p;
      while (p < text_.size() && is_alnum(text_[p])) ++p;
      t.type = tok::var;
      t.text = utf8::well_formed(text_.substr(b, p - b));
    } else if (is_alnum(c)) {
      size_t b = p;
      while (p < text_.size() && is_alnum(text_[p])) ++p;
      t.type = tok::name;
      t.text = utf8::well_formed(text_.substr(b, p - b));
    } else if (c == '\'' || c == '"') {
      p = scan_quoted(p, t.text);
      t.text = utf8::well_formed(t.text);
      // Single quotes give a name and double quotes give a string.
      t.type = c == '\'' ? tok::name : tok::string;
      t.quoted = true;
    } else if (std::strchr("()[]{},|", c)) {
      t.type = tok::punct;
      t.text = std::string(1, c);
      ++p;
    } else if (c == '!' || c == ';') {
      t.type = tok::name;
      t.text = std::string(1, c);
      ++p;
    } else if (c == '.' && ends_clause(p)) {
      t.type = tok::end;
      ++p;
    } else if (is_symbol_char(c)) {
      size_t b = p;
      while (p < text_.size() && is_symbol_char(text_[p])) ++p;
      t.type = tok::name;
      t.text = text_.substr(b, p - b);
    } else {
      fail(p, std::string("unexpected character '") + c + "'");
    }
    t.end = p;
    return t;
  }

  [[noreturn]] void fail(size_t at, const std::string& what) const {
    throw syntax_error("line " + std::to_string(line_of(at)) + ": " + what);
  }

  int line_of(size_t at) const {
    int line = 1;
    // Counts the newlines before at, scanning from the start of the text each time.
    for (size_t i = 0; i < at && i < text_.size(); ++i) line += text_[i] == '\n';
    return line;
  }

  size_t skip_layout(size_t p) const {
    while (p < text_.size()) {
      if (is_layout(text_[p])) {
        ++p;
      } else if (text_[p] == '%') {
        while (p < text_.size() && text_[p] != '\n') ++p;
      } else if (text_.compare(p, 2, "/*") == 0) {
        size_t e = text_.find("*/", p + 2);
        if (e == std::string::npos) fail(p, "unterminated comment");
        p = e + 2;
      } else {
        break;
      }
    }
    return p;
  }

 private:
  // A reference: the text must outlive the tokenizer and every token position refers into it.
  const std::string& text_;

  // A full stop that ends a clause: followed by layout, a comment or the end.
  bool ends_clause(size_t p) const {
    // The end of the text also counts, so a final "." with nothing after it ends the clause.
    return text_[p] == '.' && (p + 1 >= text_.size() || is_layout(text_[p + 1]) || text_[p + 1] == '%');
  }

  size_t digits(size_t p) const {
    // An underscore is taken only when a digit follows, so "1_000" is one number while in "1_" the
    // underscore starts a new token.
    while (p < text_.size() &&
           (is_digit(text_[p]) || (text_[p] == '_' && p + 1 < text_.size() && is_digit(text_[p + 1]))))
      ++p;
    return p;
  }

  // Integers (any size), floats (with exponent, 1.0Inf, 1.5NaN), rationals
  // (1r3) and character codes (0'c); integers are given in decimal without
  // leading zeros.
  size_t scan_number(size_t p, std::string& out) const {
    size_t b = p;
    // A character code needs at least one character after "0'". Otherwise only the "0" is read as
    // a number.
    if (text_.compare(p, 2, "0'") == 0 && p + 2 < text_.size()) {
      std::string ch;
      size_t q = p + 2;
      if (text_[q] == '\\') {
        q = escape(q, ch);
      } else if (text_.compare(q, 2, "''") == 0) {
        ch = "'";
        q += 2;
      } else {
        // An unescaped character is taken raw, up to the end of its code point.
        utf8::next_code_point(text_, q);
        ch = text_.substr(p + 2, q - p - 2);
      }
      size_t i = 0;
      // The result is the decimal code, e.g. "0'a" gives "97". An escape that appends nothing,
      // such as a continuation line, gives "0".
      out = ch.empty() ? "0" : std::to_string(utf8::next_code_point(ch, i));
      return q;
    }
    p = digits(p);
    bool is_float = false;
    // A fraction needs a digit right after the dot, so in "X = 1." the dot ends the clause.
    if (p + 1 < text_.size() && text_[p] == '.' && is_digit(text_[p + 1])) {
      p = digits(p + 1);
      is_float = true;
    }
    // An exponent is taken only when digits follow. "1e10" is a float without a dot, while in "2e"
    // the e starts a new name token.
    if (p < text_.size() && (text_[p] == 'e' || text_[p] == 'E')) {
      size_t q = p + 1;
      if (q < text_.size() && (text_[q] == '+' || text_[q] == '-')) ++q;
      if (q < text_.size() && is_digit(text_[q])) {
        p = digits(q);
        is_float = true;
      }
    }
    if (is_float && (text_.compare(p, 3, "Inf") == 0 || text_.compare(p, 3, "NaN") == 0)) p += 3;
    // A rational such as "1r3" is read only when no fraction or exponent was read.
    if (!is_float && p + 1 < text_.size() && text_[p] == 'r' && is_digit(text_[p + 1]))
      p = digits(p + 1);
    out.clear();
    // Underscores between digits are dropped: "1_000" gives "1000".
    for (size_t i = b; i < p; ++i)
      if (text_[i] != '_') out += text_[i];
    // Only integers lose their leading zeros: "007" gives "7" and "000" gives "0". Floats and
    // rationals keep their text.
    if (!is_float && out.find('r') == std::string::npos) {
      size_t nz = out.find_first_not_of('0');
      out = nz == std::string::npos ? "0" : out.substr(nz);
    }
    return p;
  }

  // The escape sequence at text_[p] ('\\'); appends its character.
  size_t escape(size_t p, std::string& out) const {
    // On entry p is at the backslash.
    ++p;
    if (p >= text_.size()) fail(p, "unterminated quoted text");
    char e = text_[p++];
    switch (e) {
      case 'n': out += '\n'; return p;
      case 't': out += '\t'; return p;
      case 'r': out += '\r'; return p;
      case 'a': out += '\a'; return p;
      case 'b': out += '\b'; return p;
      case 'f': out += '\f'; return p;
      case 'v': out += '\v'; return p;
      case 'e': out += '\x1b'; return p;
      case 's': out += ' '; return p;
      case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7':
      case 'x': {
        // For octal escapes the first digit is e itself. At most eight more digits are read, and
        // hex needs at least one. For example "\101\" yields cp 65, with the closing backslash
        // consumed.
        int base = e == 'x' ? 16 : 8;
        uint32_t cp = e == 'x' ? 0 : static_cast<uint32_t>(e - '0');
        size_t b = p;
        while (p < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[p])) &&
               (base == 16 || (text_[p] >= '0' && text_[p] <= '7')) && p - b < 8)
          cp = cp * base + static_cast<uint32_t>(std::stoi(std::string(1, text_[p++]), nullptr, 16));
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (e == 'x' && p == b))
          fail(p, "bad character escape");
        // The closing backslash is optional.
        if (p < text_.size() && text_[p] == '\\') ++p;
        utf8::append(out, cp);
        return p;
      }
      case 'u':
      case 'U': {  // exactly 4 or 8 hexadecimal digits
        size_t n = e == 'u' ? 4 : 8;
        uint32_t cp = 0;
        for (size_t k = 0; k < n; ++k, ++p) {
          if (p >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[p])))
            fail(p, "bad character escape");
          cp = cp * 16 + static_cast<uint32_t>(std::stoi(std::string(1, text_[p]), nullptr, 16));
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail(p, "bad character escape");
        utf8::append(out, cp);
        return p;
      }
      // Backslash-newline appends nothing, so a quoted text can continue on the next line.
      case '\n': return p;  // continuation line
      case '\\': case '\'': case '"': case '`':
        out += e;
        return p;
      default:
        // fail throws, so no return is needed after it.
        fail(p, std::string("unknown escape \\") + e);
    }
  }

  size_t scan_quoted(size_t p, std::string& out) const {
    char quote = text_[p++];
    while (true) {
      if (p >= text_.size()) fail(p, "unterminated quoted text");
      char c = text_[p];
      if (c == quote) {
        // A doubled quote stands for one: 'it''s' reads as it's.
        if (p + 1 < text_.size() && text_[p + 1] == quote) {
          out += quote;
          p += 2;
          continue;
        }
        return p + 1;
      }
      if (c == '\\') {
        p = escape(p, out);
        continue;
      }
      // A raw newline inside quotes is an error; only the backslash continuation may cross a line.
      if (c == '\n') fail(p, "line break in quoted text");
      out += c;
      ++p;
    }
  }
};

// The parser's unfinished terms.
struct frame {
  // Kinds: ROOT is the term asked for, PAREN is (…), ARGS the arguments of f(…), LIST is […],
  // CURLY is {…}, and PREFIX and INFIX an operator awaiting its right-hand operand.
  enum type_t { ROOT, PAREN, ARGS, LIST, CURLY, PREFIX, INFIX } type;
  int max;  // highest priority of the term that fills this frame's slot
  std::string name;
  int priority = 0;  // of the operator of a PREFIX or INFIX frame
  // A node index in the tree.
  size_t left = 0;   // left operand of an INFIX frame
  // The argument nodes of an ARGS frame or the element nodes of a LIST frame.
  std::vector<size_t> items;
  bool tail = false;  // a LIST frame reading its tail after '|'
};

// Tokens that cannot begin an operand. A prefix operator followed by one is read as an atom, as in
// f(-).
bool is_terminator(const token& t) {
  return t.type == tok::end || t.type == tok::eof ||
         (t.type == tok::punct && std::strchr(")]},|", t.text[0]));
}

// The infix operator that token t stands for, if any.
bool infix_of(const token& t, infix_operator& op, std::string& name) {
  // "," and "|" are punct tokens and never reach the table, so they get fixed xfy priorities here:
  // 1000 and 1100.
  if (t.type == tok::punct && t.text == ",") {
    name = ",";
    op = {1000, 999, 1000};
    return true;
  }
  if (t.type == tok::punct && t.text == "|") {
    name = "|";
    op = {1100, 1099, 1100};
    return true;
  }
  if (t.type != tok::name) return false;
  name = t.text;
  return find_infix_operator(t.text, op);
}

}  // namespace

// The parser proper: reads one term from pos, leaving pos before the first
// token that does not belong to it.
class term_parser {
 public:
  // pos is the caller's variable, and reading moves it forward.
  term_parser(const std::string& text, size_t& pos, term_tree& tree)
      : lex_(text), pos_(pos), tree_(tree) {}

  // Alternates two phases. start_term reads a primary or opens a frame; then, while a complete
  // term is in node at priority prio, an infix operator may extend it or finish_frame may close
  // the top frame.
  size_t read(int max_priority) {
    std::vector<frame> stack;
    stack.push_back(frame{frame::ROOT, max_priority, {}, 0, 0, {}, false});
    size_t node = 0;
    int prio = 0;
    while (true) {
      if (start_term(stack, node, prio)) continue;
      // A complete term fills the top frame's slot; operators may extend it.
      while (true) {
        frame& top = stack.back();
        infix_operator op;
        std::string name;
        token t = peek();
        // An operator is taken only if it fits the slot and the left term fits its left side. In
        // a-b-c, the frame for "-" has max 499, so the second "-" (500) does not fit it. That
        // frame closes as a-b at priority 500, and at ROOT it becomes the left operand, giving
        // (a-b)-c. Inside ARGS and LIST, max 999 makes "," (1000) a separator rather than an
        // operator.
        if (infix_of(t, op, name) && op.priority <= top.max && prio <= op.left_max) {
          next();
          // Breaks out so that start_term reads the right operand.
          stack.push_back(frame{frame::INFIX, op.right_max, name, op.priority, node, {}, false});
          break;
        }
        // pos is left at the first token that could not extend the term.
        if (top.type == frame::ROOT) return node;
        // True means the frame wants another term. False means it closed, and operators are tried
        // again at the outer frame.
        if (finish_frame(stack, node, prio)) break;
      }
    }
  }

 private:
  tokenizer lex_;
  size_t& pos_;
  term_tree& tree_;

  // Every peek rescans from pos_; nothing is cached.
  token peek() const { return lex_.scan(pos_); }
  token next() {
    token t = lex_.scan(pos_);
    pos_ = t.end;
    return t;
  }
  [[noreturn]] void unexpected(const token& t) const {
    if (t.type == tok::eof) lex_.fail(t.start, "unexpected end of text");
    if (t.type == tok::end) lex_.fail(t.start, "unexpected end of clause");
    lex_.fail(t.start, "unexpected \"" + t.text + "\"");
  }
  void expect(const char* punct) {
    token t = next();
    if (t.type != tok::punct || t.text != punct) unexpected(t);
  }

  // Reads the start of a term for the top frame's slot. Returns true when
  // it opened a new frame (the term goes on inside it); false when it read a
  // whole primary term into node (of priority prio).
  bool start_term(std::vector<frame>& stack, size_t& node, int& prio) {
    int max = stack.back().max;
    token t = next();
    // Primaries have priority 0; operator terms set prio in finish_frame.
    prio = 0;
    switch (t.type) {
      case tok::number:
        node = tree_.add_number(t.text);
        return false;
      case tok::var:
        node = tree_.add(kind::variable, t.text);
        return false;
      case tok::string:
        node = tree_.add(kind::string, t.text);
        return false;
      case tok::end:
      case tok::eof:
        // unexpected throws, so this case does not fall through.
        unexpected(t);
      case tok::punct:
        break;
      case tok::name:
        return start_name(stack, t, max, node);
    }
    char c = t.text[0];
    token after = peek();
    if (c == '(') {
      // Parentheses reset the slot to 1200 and yield priority 0, so (a :- b) can be an argument.
      stack.push_back(frame{frame::PAREN, 1200, {}, 0, 0, {}, false});
      return true;
    }
    if (c == '[' || c == '{') {
      const char* close = c == '[' ? "]" : "}";
      // "[]" and "{}" become names, so they may be atoms or functors, as in "{}(x)".
      if (after.type == tok::punct && after.text == close) {
        next();
        token t2{tok::name, c == '[' ? EMPTY_LIST : CURLY, false, false, t.start, after.end};
        return start_name(stack, t2, max, node);
      }
      if (c == '[')
        stack.push_back(frame{frame::LIST, 999, {}, 0, 0, {}, false});
      else
        stack.push_back(frame{frame::CURLY, 1200, {}, 0, 0, {}, false});
      return true;
    }
    unexpected(t);
  }

  bool start_name(std::vector<frame>& stack, const token& t, int max, size_t& node) {
    token after = peek();
    // A call needs "(" immediately after the name; "f (a)" is not read as a call.
    if (after.type == tok::punct && after.text == "(" && !after.layout_before) {
      next();
      stack.push_back(frame{frame::ARGS, 999, t.text, 0, 0, {}, false});
      return true;
    }
    // An unquoted "-" directly before a number gives a negative number; "- 1" with layout is -(1).
    // "-0" stays "0".
    if (!t.quoted && t.text == "-" && after.type == tok::number && !after.layout_before) {
      next();
      node = tree_.add_number(after.text == "0" ? after.text : "-" + after.text);
      return false;
    }
    prefix_operator pre;
    // A quoted name is never an operator here, and one followed by a terminator is an atom.
    if (!t.quoted && find_prefix_operator(t.text, pre) && !is_terminator(after)) {
      infix_operator in;
      std::string name;
      prefix_operator also_prefix;
      // An operator after a prefix operator makes the prefix operator an
      // atom (- = a), unless it starts a term itself: as a prefix operator
      // (- - a) or in functional notation (- xor(1)).
      token after_next = lex_.scan(after.end);
      bool functional = after.type == tok::name && after_next.type == tok::punct &&
                        after_next.text == "(" && !after_next.layout_before;
      bool infix_follows = infix_of(after, in, name) && !functional &&
                           !(after.type == tok::name && find_prefix_operator(after.text, also_prefix));
      if (!infix_follows) {
        // For example f(:- a) fails: ":-" is fx 1200 but an argument slot allows 999.
        if (pre.priority > max) lex_.fail(t.start, "operator priority clash at \"" + t.text + "\"");
        // The operand's maximum is arg_max. So "? ? a" fails, because the inner "?" (500) exceeds
        // 499.
        stack.push_back(frame{frame::PREFIX, pre.arg_max, t.text, pre.priority, 0, {}, false});
        return true;
      }
    }
    // Names that are not calls, negative numbers or prefix operators become atoms, including
    // operator names used as operands.
    node = tree_.add_atom(t.text);
    return false;
  }

  // The term node fills the top frame's slot: closes that frame if it is
  // done and makes node the term it built. Returns true when the frame
  // expects a further term (its next argument or item).
  bool finish_frame(std::vector<frame>& stack, size_t& node, int& prio) {
    // A reference into the stack, valid until the frame is popped at the end.
    frame& top = stack.back();
    switch (top.type) {
      case frame::ROOT:
        return false;
      case frame::PAREN:
        expect(")");
        // The parenthesised term keeps its node but counts as priority 0.
        prio = 0;
        break;
      case frame::CURLY:
        expect("}");
        node = tree_.add(kind::compound, CURLY, {node});
        prio = 0;
        break;
      case frame::PREFIX:
        node = tree_.add(kind::compound, top.name, {node});
        // The operator's priority becomes the term's, so enclosing operators check it.
        prio = top.priority;
        break;
      case frame::INFIX:
        node = tree_.add(kind::compound, top.name, {top.left, node});
        prio = top.priority;
        break;
      case frame::ARGS: {
        top.items.push_back(node);
        token t = next();
        if (t.type == tok::punct && t.text == ",") return true;
        if (t.type != tok::punct || t.text != ")") unexpected(t);
        node = tree_.add(kind::compound, top.name, std::move(top.items));
        prio = 0;
        break;
      }
      case frame::LIST: {
        size_t tail;
        if (top.tail) {
          expect("]");
          tail = node;
        } else {
          top.items.push_back(node);
          token t = next();
          if (t.type == tok::punct && t.text == ",") return true;
          // After "|" exactly one tail term is read, still at 999, and then "]" must follow.
          if (t.type == tok::punct && t.text == "|") {
            top.tail = true;
            return true;
          }
          if (t.type != tok::punct || t.text != "]") unexpected(t);
          tail = tree_.add_atom(EMPTY_LIST);
        }
        // The list is built from the last item back. [a,b|T] becomes cons(a, cons(b, T)), and
        // without a tail it ends in EMPTY_LIST.
        for (size_t i = top.items.size(); i-- > 0;)
          tail = tree_.add(kind::compound, LIST_CONS, {top.items[i], tail});
        node = tail;
        prio = 0;
        break;
      }
    }
    // Once the frame closes, node holds its term for the frame below.
    stack.pop_back();
    return false;
  }
};

size_t prolog_reader::read_term(term_tree& tree, int max_priority) {
  // Each term gets a fresh parser; the tree and the position are shared across calls.
  return term_parser(text_, pos_, tree).read(max_priority);
}

bool prolog_reader::next_clause(term_tree& tree, size_t& root) {
  tokenizer lex(text_);
  // Only layout and comments remain, so there is no clause.
  if (lex.skip_layout(pos_) >= text_.size()) return false;
  root = read_term(tree, 1200);
  token t = lex.scan(pos_);
  // A clause must end with a full stop; the error's line is taken at the token that stopped the
  // term.
  if (t.type != tok::end) lex.fail(pos_, "end of clause expected");
  pos_ = t.end;
  return true;
}

bool prolog_reader::at_end() const { return tokenizer(text_).skip_layout(pos_) >= text_.size(); }

int prolog_reader::line_of(size_t offset) const { return tokenizer(text_).line_of(offset); }

}  // namespace terms
