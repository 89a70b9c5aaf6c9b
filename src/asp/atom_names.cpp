// Table of ground atom names from the symbol table of an lparse/smodels file:
// number to name and name to number through hash maps.
#include "asp/atom_names.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asp/lparse_program.h"
#include "util/files.h"
#include "util/phpemu.h"

namespace {

constexpr size_t BLOCK_SIZE = 102400;

std::deque<lpatom> atoms;  // owns every entry; deque keeps their addresses
// Number to entry. Atom numbers need not be dense, so nothing is sized by
// the highest one.
std::unordered_map<int, lpatom*> names;
std::vector<int> named_numbers;  // the keys of names, increasing
// Name to number. A name entered twice keeps its first number, and a number
// entered again under another name is still found under the first one too.
std::unordered_map<std::string, int> numbers;
std::string loaded_from;  // the file the table was read from, once read
unsigned generation = 0;

// Splits a file into lines, reading it in large blocks. A line that does not
// fit into one block is gathered in a string of its own.
class block_line_reader {
 public:
  explicit block_line_reader(FILE* fp) : fp_(fp), buf_(BLOCK_SIZE + 1) {}

  // Next line without its line feed; false at end of file.
  bool next(std::string_view* line) {
    long_line_.clear();
    for (;;) {
      const char* from = buf_.data() + pos_;
      if (const void* lf = std::memchr(from, '\n', len_ - pos_)) {
        size_t n = static_cast<size_t>(static_cast<const char*>(lf) - from);
        pos_ += n + 1;
        return deliver(from, n, line);
      }
      if (eof_) {
        if (pos_ == len_ && long_line_.empty()) return false;
        size_t n = len_ - pos_;
        pos_ = len_;
        return deliver(from, n, line);
      }
      refill();
    }
  }

 private:
  bool deliver(const char* text, size_t n, std::string_view* line) {
    if (long_line_.empty()) {
      *line = std::string_view(text, n);
    } else {
      long_line_.append(text, n);
      *line = long_line_;
    }
    return true;
  }

  // Keeps the unfinished line at the front of the buffer and reads behind it.
  void refill() {
    size_t rest = len_ - pos_;
    if (rest == BLOCK_SIZE) {
      long_line_.append(buf_.data(), rest);
      rest = 0;
    } else {
      std::memmove(buf_.data(), buf_.data() + pos_, rest);
    }
    pos_ = 0;
    size_t n = std::fread(buf_.data() + rest, 1, BLOCK_SIZE - rest, fp_);
    len_ = rest + n;
    if (n == 0) eof_ = true;
  }

  FILE* fp_;
  std::vector<char> buf_;
  size_t pos_ = 0;
  size_t len_ = 0;
  bool eof_ = false;
  std::string long_line_;
};

}  // namespace

namespace {

void enter(int index, const std::string& name) {
  atoms.push_back(lpatom{index, name});
  lpatom* a = &atoms.back();
  names[index] = a;
  numbers.emplace(name, index);
}

void list_named_numbers() {
  for (const auto& entry : names) named_numbers.push_back(entry.first);
  std::sort(named_numbers.begin(), named_numbers.end());
  ++generation;
}

}  // namespace

bool add_name(std::string line) {
  size_t blank = line.find(' ');
  if (blank == std::string::npos) return false;
  std::string number_text = phpemu::trim(line.substr(0, blank));
  std::string name = phpemu::trim(line.substr(blank + 1));
  char* end = nullptr;
  errno = 0;
  long number = std::strtol(number_text.c_str(), &end, 10);
  if (number_text.empty() || *end != '\0' || errno == ERANGE || number < 1 ||
      number > LPARSE_MAX_ATOM || name.empty())
    return false;
  enter(static_cast<int>(number), name);
  return true;
}

void use_symbol_table(const std::vector<std::pair<int, std::string>>& table) {
  clear_names_table();
  for (const auto& [number, text] : table) {
    std::string name = phpemu::trim(text);
    if (!name.empty()) enter(number, name);
  }
  list_named_numbers();
  loaded_from = "the symbol table read by the linked solver";
}

// The table is read once: the ground program does not change during a run
// (a program without symbol table is not read again at every call either).
// A line of the symbol table that is not "number name" ends the run: taken
// for something else, it would give answer sets names they do not have.
void ensure_names_loaded(std::string PARSED) {
  if (!names.empty() || !loaded_from.empty()) return;
  FILE* fp = std::fopen(PARSED.c_str(), "rb");
  if (!fp) open_err(PARSED);
  std::unique_ptr<FILE, int (*)(FILE*)> closer(fp, std::fclose);
  block_line_reader reader(fp);
  std::string_view line;
  bool in_symbol_table = false;
  for (long number = 1; reader.next(&line); ++number) {
    if (line == "0") {
      if (in_symbol_table) break;
      in_symbol_table = true;
    } else if (in_symbol_table && !add_name(std::string(line))) {
      std::string shown(line.substr(0, 80));
      if (line.size() > 80) shown += "...";
      clear_names_table();
      throw std::runtime_error("***Line " + std::to_string(number) +
                               " of the ground program is not a symbol-table line: \"" + shown +
                               "\" (an atom number from 1 to " + std::to_string(LPARSE_MAX_ATOM) +
                               ", a blank and the atom's name are expected). Aborting.");
    }
  }
  list_named_numbers();
  loaded_from = PARSED;
}

std::string retrieve_name(std::string PARSED, int id) {
  ensure_names_loaded(PARSED);
  auto it = names.find(id);
  return it == names.end() ? "" : it->second->name;
}

int retrieve_id(std::string PARSED, std::string atom) {
  ensure_names_loaded(PARSED);
  auto it = numbers.find(atom);
  return it == numbers.end() ? -1 : it->second;
}

const std::vector<int>& named_atom_numbers() { return named_numbers; }

unsigned names_table_generation() { return generation; }

std::vector<std::string> named_atom_names(std::string PARSED) {
  ensure_names_loaded(PARSED);
  std::vector<std::string> out;
  out.reserve(named_numbers.size());
  for (int a : named_numbers) out.push_back(names.at(a)->name);
  return out;
}

void clear_names_table() {
  ++generation;
  names.clear();
  named_numbers.clear();
  numbers.clear();
  atoms.clear();
  loaded_from.clear();
}
