#include "e2e/random_casp.h"

#include <vector>

namespace e2e {

namespace {

// The rules of one part P. Every rule holds only in the answer sets of the
// part (body part(P)); most also hold only for some choices of c(P, I).
class part_writer {
 public:
  // The choices c(P, 1..CHOICES): four answer sets per part.
  static constexpr int CHOICES = 2;

  part_writer(std::mt19937& rng, int part) : rng_(rng), p_(std::to_string(part)) {}

  std::string text() {
    out_ = "{ c(" + p_ + ",1.." + num(CHOICES) + ") } :- part(" + p_ + ").\n";
    linear_ = chance(35);
    domain();
    variables();
    pattern_family();
    looked_up_items();
    int n = pick(1, 2);
    for (int i = 0; i < n; ++i) rule("required(" + constraint() + ")", chance(50) ? condition() : "");
    // Facts with equal values where no variable matches, variables elsewhere.
    if (family_ && !linear_ && chance(80)) rule("required(all_different(" + pattern_ + "))", "");
    if (!linear_ && chance(20))
      rule(chance(50) ? "label_option(discrepancy(0))" : "label_option(ff)", condition());
    return out_;
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  template <class T>
  const T& one_of(const std::vector<T>& v) {
    return v[pick(0, static_cast<int>(v.size()) - 1)];
  }
  std::string num(int n) { return std::to_string(n); }
  std::string choice(int i) { return "c(" + p_ + "," + num(i) + ")"; }

  // Nothing, or one choice of the part, true or false.
  std::string condition() {
    int c = pick(0, 2 * CHOICES);
    if (c == 0) return "";
    return (c % 2 ? "" : "not ") + choice((c + 1) / 2);
  }
  void rule(const std::string& head, const std::string& cond) {
    out_ += head + " :- part(" + p_ + ")" + (cond.empty() ? "" : ", " + cond) + ".\n";
  }

  // fd problems: no cspdomain atom, or cspdomain(fd) in some answer sets.
  // Linear problems: one domain when c(P, 1) holds, maybe another (or fd
  // written out) in some answer sets without it, fd implicitly elsewhere.
  void domain() {
    if (!linear_) {
      if (chance(40)) rule("cspdomain(fd)", condition());
      return;
    }
    std::string first = chance(50) ? "q" : "r";
    rule("cspdomain(" + first + ")", choice(1));
    if (chance(60)) {
      std::string second = one_of<std::string>({"fd", first == "q" ? "r" : "q"});
      rule("cspdomain(" + second + ")", "not " + choice(1) + ", " + choice(2));
    }
  }

  // Declares a variable where cond holds, often with a value: few solutions
  // to list. Over q and r every variable gets one, 2*V == C, which over fd
  // has a solution only for an even C; a variable without a value would be
  // printed as constraints, in a form that depends on the order in which
  // they were posted.
  void declare(const std::string& v, int lo, int hi, const std::string& cond) {
    rule("cspvar(" + v + "," + num(lo) + "," + num(hi) + ")", cond);
    if (linear_)
      rule("required(2*" + v + " == " + num(pick(2 * lo, 2 * hi)) + ")", cond);
    else if (chance(50))
      rule("required(" + v + " == " + num(pick(lo, hi)) + ")", cond);
  }

  // x(P, J) declared in every answer set of the part, some of them a second
  // time with other bounds in some answer sets; now and then a number that
  // the constraints use is declared a variable in some answer sets.
  void variables() {
    xs_ = pick(1, 2);
    for (int j = 1; j <= xs_; ++j) {
      std::string x = "x(" + p_ + "," + num(j) + ")";
      int lo = pick(0, 1);
      declare(x, lo, lo + 1, "");
      if (chance(40))
        rule("cspvar(" + x + "," + num(pick(0, 2)) + "," + num(pick(1, 3)) + ")", condition());
    }
    // Over q and r, 2 as a variable would make every 2*V a product of two
    // variables.
    if (chance(15)) declare(num(linear_ ? 2 * pick(0, 1) + 1 : pick(1, 3)), 0, 1, condition());
  }

  // A list pattern F/N whose names are declared variables in some answer
  // sets and whose facts (last argument: the value) hold in others or in
  // the same ones: w(P)/3 or wP/2.
  void pattern_family() {
    family_ = chance(70);
    if (!family_) return;
    bool compound = chance(50);
    pattern_ = compound ? "[w(" + p_ + ")/3]" : "[w" + p_ + "/2]";
    auto name = [&](int i, const std::string& last) {
      return compound ? "w(" + p_ + "," + num(i) + "," + last + ")"
                      : "w" + p_ + "(" + num(i) + "," + last + ")";
    };
    int facts = pick(1, 3);
    for (int f = 0; f < facts; ++f)
      rule(name(pick(1, 2), num(pick(0, 1))), chance(70) ? "" : condition());
    // The variables come and go together, so that the pattern reads facts in
    // some answer sets and variables in others.
    int vars = pick(1, 2);
    std::string where = choice(pick(1, CHOICES));
    if (chance(50)) where = "not " + where;
    for (int v = 1; v <= vars; ++v) declare(name(v, "b"), 0, 1, where);
  }

  // Items k(P, I) of explicit lists: a declared variable in some answer
  // sets, elsewhere the value I of the fact k(P, I), which always holds.
  void looked_up_items() {
    items_ = chance(50);
    if (!items_) return;
    for (int i = 1; i <= 2; ++i) {
      std::string k = "k(" + p_ + "," + num(i) + ")";
      rule(k, "");
      declare(k, 0, 1, condition());
    }
  }

  std::string x() { return "x(" + p_ + "," + num(pick(1, xs_)) + ")"; }
  std::string operand() { return chance(65) ? x() : num(pick(0, 3)); }
  std::string expression() {
    switch (pick(0, 3)) {
      case 0: return operand() + " + " + operand();
      case 1: return "2*" + x();
      default: return operand();
    }
  }
  std::string relation() { return one_of<std::string>({"==", "!=", "<=", ">=", "<", ">"}); }
  std::string ext_list() {
    std::string l = "[";
    int n = pick(1, 3);
    for (int i = 0; i < n; ++i) {
      if (i) l += ", ";
      int w = pick(0, 2);
      l += w == 0 ? x() : w == 1 ? "k(" + p_ + "," + num(pick(1, 2)) + ")" : num(pick(0, 2));
    }
    return l + "]";
  }
  std::string list() { return family_ && (!items_ || chance(60)) ? pattern_ : ext_list(); }

  std::string constraint() {
    bool lists = family_ || items_;
    int kind = lists ? pick(0, 5) : 0;
    std::string rhs = num(pick(0, 3));
    if (kind <= 1) return expression() + " " + relation() + " " + (chance(50) ? x() : rhs);
    if (linear_ || kind == 2)
      return "sum(" + list() + ", " + one_of<std::string>({"==", "<=", "<=", ">="}) + ", " + rhs + ")";
    if (kind == 3) return "all_different(" + list() + ")";
    if (kind == 4) return "count(" + num(pick(0, 2)) + ", " + list() + ", ==, " + rhs + ")";
    return "element(" + x() + ", " + list() + ", " + x() + ")";
  }

  std::mt19937& rng_;
  std::string p_;
  std::string out_;
  bool linear_ = false;
  int xs_ = 1;
  bool family_ = false, items_ = false;
  std::string pattern_;
};

}  // namespace

std::string random_casp_program(std::mt19937& rng, int parts) {
  std::string text = "1 { part(1.." + std::to_string(parts) + ") } 1.\n";
  for (int p = 1; p <= parts; ++p) text += part_writer(rng, p).text();
  return text + "#show part/1.\n#show c/2.\n";
}

}  // namespace e2e
