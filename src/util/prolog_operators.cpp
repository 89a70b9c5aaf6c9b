// The operators of the Prolog system in use (SWI-Prolog with the constraint
// libraries and the SICStus names of the reified connectives), for reading
// the terms that it writes and writing terms that it reads back.
#include <cstring>

#include "util/prolog_syntax.h"

namespace terms {

namespace {

// Standard Prolog operator types: f is the operator, x an argument whose priority must be below
// the operator's, and y one whose priority may equal it.
enum class op_type { xfx, xfy, yfx, fy, fx };

struct op_entry {
  int priority;
  op_type type;
  const char* names;  // separated by blanks
};

// Each lookup takes the first entry of the wanted kind that lists the name. A name may therefore
// have both an infix and a prefix entry, as ":-" and "#\\" do, and each is found by its own
// lookup.
const op_entry OPERATORS[] = {
    {1200, op_type::xfx, ":- -->"},
    {1200, op_type::fx, ":- ?-"},
    {1150, op_type::fx,
     "dynamic discontiguous initialization meta_predicate module_transparent multifile public "
     "thread_local table"},
    {1105, op_type::xfy, "|"},
    {1100, op_type::xfy, ";"},
    {1050, op_type::xfy, "-> *->"},
    {1000, op_type::xfy, ","},
    {990, op_type::xfx, ":="},
    {900, op_type::fy, "\\+"},
    {760, op_type::yfx, "#<==> #<=>"},
    {750, op_type::xfy, "#==> #=>"},
    {750, op_type::yfx, "#<== #<="},
    {740, op_type::yfx, "#\\/"},
    {730, op_type::yfx, "#\\"},
    {720, op_type::yfx, "#/\\"},
    {710, op_type::fy, "#\\"},
    {700, op_type::xfx,
     "= \\= == \\== @< @> @=< @>= =.. is =:= =\\= < > =< >= >:< :< as =@= \\=@= "
     "#= #\\= #< #> #=< #>= in ins"},
    {600, op_type::xfy, ":"},
    {500, op_type::yfx, "+ - /\\ \\/ xor"},
    {500, op_type::fx, "?"},
    {450, op_type::xfx, ".."},
    {400, op_type::yfx, "* / // mod rem << >> div rdiv divmod"},
    {200, op_type::xfx, "**"},
    {200, op_type::xfy, "^"},
    {200, op_type::fy, "- + \\"},
    {100, op_type::yfx, "."},
    {1, op_type::fx, "$"},
};

// Names are split at single blanks and compared whole, so "=" does not match the word "==" or
// "=..".
bool lists(const char* names, const std::string& name) {
  const char* p = names;
  while (*p) {
    const char* end = std::strchr(p, ' ');
    size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (len == name.size() && name.compare(0, len, p, len) == 0) return true;
    if (!end) break;
    p = end + 1;
  }
  return false;
}

}  // namespace

bool find_infix_operator(const std::string& name, infix_operator& op) {
  for (const auto& e : OPERATORS) {
    if (e.type != op_type::xfx && e.type != op_type::xfy && e.type != op_type::yfx) continue;
    if (!lists(e.names, name)) continue;
    int p = e.priority;
    // The argument maxima follow from the type. For yfx "-" at 500 this gives {500, 500, 499}, so
    // a-b-c groups to the left; for xfy "^" at 200 it gives {200, 199, 200}, so a^b^c groups to
    // the right.
    op = {p, e.type == op_type::yfx ? p : p - 1, e.type == op_type::xfy ? p : p - 1};
    return true;
  }
  return false;
}

bool find_prefix_operator(const std::string& name, prefix_operator& op) {
  for (const auto& e : OPERATORS) {
    if (e.type != op_type::fy && e.type != op_type::fx) continue;
    if (!lists(e.names, name)) continue;
    // fy "-" at 200 allows an argument of priority 200, so "- - a" nests. fx "?" at 500 allows
    // only 499.
    op = {e.priority, e.type == op_type::fy ? e.priority : e.priority - 1};
    return true;
  }
  return false;
}

}  // namespace terms
