// Substring replacement and trimming.
#include <string>

#include "util/phpemu.h"

namespace phpemu {

const char* const WHITESPACE = " \t\n\r\v";

// Searching resumes after the inserted text, so a replacement that contains search is not replaced
// again; an empty search would match everywhere, so subject is returned unchanged.
std::string str_replace(std::string search, std::string replace, std::string subject) {
  if (search.empty()) return subject;
  size_t pos = 0;
  while ((pos = subject.find(search, pos)) != std::string::npos) {
    subject.replace(pos, search.size(), replace);
    pos += replace.size();
  }
  return subject;
}

std::string ltrim(std::string str, std::string chars) {
  size_t start = str.find_first_not_of(chars);
  return start == std::string::npos ? std::string() : str.substr(start);
}

std::string rtrim(std::string str, std::string chars) {
  size_t end = str.find_last_not_of(chars);
  return end == std::string::npos ? std::string() : str.substr(0, end + 1);
}

// A string made only of chars trims to the empty string.
std::string trim(std::string str, std::string chars) { return rtrim(ltrim(str, chars), chars); }

}  // namespace phpemu
