// POSIX extended regular expressions with PHP-like helpers. regcomp/regexec
// give the leftmost-longest match that the result-line patterns rely on.
#include <regex.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "util/phpemu.h"
#include "util/run_error.h"

namespace phpemu {

namespace {

// One span per group; a group that took no part has rm_so == -1.
using spans = std::vector<regmatch_t>;

// Compiles preg anew on every call and matches only the tail from startindex, so "^" anchors
// there; group spans are shifted back to positions in the whole str.
std::optional<spans> do_regexec(const std::string& preg, const std::string& str,
                                int startindex) {
  regex_t re;
  int rc = regcomp(&re, preg.c_str(), REG_EXTENDED);
  if (rc != 0) {
    char msg[1024];
    regerror(rc, &re, msg, sizeof msg);
    // A pattern that does not compile is an internal error, not a failed match.
    throw run_error(run_error_kind::internal, std::string("regcomp error: ") + msg, 1);
  }
  // startindex equal to the size is allowed and matches against the empty tail; anything outside
  // gives no match, which ends the callers' loops.
  if (startindex < 0 || static_cast<size_t>(startindex) > str.size()) {
    regfree(&re);
    return std::nullopt;
  }
  spans m(re.re_nsub + 1);
  const char* subject = str.c_str() + startindex;
  rc = regexec(&re, subject, m.size(), m.data(), 0);
  regfree(&re);
  if (rc != 0) return std::nullopt;
  for (auto& s : m) {
    if (s.rm_so != -1) {
      s.rm_so += startindex;
      s.rm_eo += startindex;
    }
  }
  return m;
}

std::string span_text(const std::string& str, const regmatch_t& s) {
  return str.substr(s.rm_so, s.rm_eo - s.rm_so);
}

// Groups that took no part are skipped, so later groups move down: "(a)|(b)" on "b" gives
// {"b","b"}, not three entries.
void append_groups(const std::string& str, const spans& m, std::vector<std::string>& out) {
  for (const auto& s : m)
    if (s.rm_so != -1) out.push_back(span_text(str, s));
}

}  // namespace

bool preg_match(std::string preg, std::string str, int startindex,
                std::vector<std::string>& matches, int* endindex) {
  auto m = do_regexec(preg, str, startindex);
  if (!m) return false;
  // Appends to matches rather than replacing what the caller's vector already holds.
  append_groups(str, *m, matches);
  // The absolute end of the whole match, which preg_match_all uses as its next start.
  if (endindex) *endindex = static_cast<int>((*m)[0].rm_eo);
  return true;
}

bool preg_match(std::string preg, std::string str, int startindex,
                std::vector<std::string>& matches) {
  return preg_match(preg, str, startindex, matches, nullptr);
}

bool preg_match(std::string preg, std::string str, std::vector<std::string>& matches) {
  return preg_match(preg, str, 0, matches, nullptr);
}

bool preg_match(std::string preg, std::string str) {
  std::vector<std::string> scratch;
  return preg_match(preg, str, 0, scratch, nullptr);
}

bool preg_match_all(std::string preg, std::string str,
                    std::vector<std::vector<std::string>>& matches) {
  // Each search starts where the last match ended: "[0-9]+" on "12ab3" finds "12" (end 2), then
  // "3" (end 5), then nothing in the empty tail.
  int offset = 0;
  while (offset <= static_cast<int>(str.size())) {
    std::vector<std::string> one;
    int end = 0;
    if (!preg_match(preg, str, offset, one, &end)) break;
    matches.push_back(one);
    if (end == offset) break;  // an empty match would never advance
    offset = end;
  }
  return !matches.empty();
}

std::string preg_replace(std::string preg, std::string repl, std::string str) {
  size_t offset = 0;
  while (offset <= str.size()) {
    auto m = do_regexec(preg, str, static_cast<int>(offset));
    if (!m) break;
    std::string r = repl;
    // Group N is referred to by a backslash and the character '0' + N.
    for (size_t g = 1; g < m->size(); ++g) {
      if ((*m)[g].rm_so == -1) continue;
      std::string backref = std::string("\\") + static_cast<char>('0' + g);
      r = str_replace(backref, span_text(str, (*m)[g]), r);
    }
    size_t so = (*m)[0].rm_so, eo = (*m)[0].rm_eo;
    // str is edited in place and the search resumes after the inserted text, so a replacement is
    // never rescanned: "a" to "aa" on "aa" gives "aaaa".
    str.replace(so, eo - so, r);
    if (eo == so && r.empty()) break;  // an empty match would never advance
    offset = so + r.size();
  }
  return str;
}

std::string preg_quote(std::string str) {
  // The backslash comes first so that the backslashes added for later characters are not escaped
  // again.
  for (char c : std::string("\\.+*?[^]$(){}=!<>|:"))
    str = str_replace(std::string(1, c), std::string("\\") + c, str);
  return str;
}

}  // namespace phpemu
