// Table of ground atom names from the symbol table of an lparse/smodels file:
// number to name through a vector, name to number through a byte-sum hash.
#include "asp/atom_names.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "util/files.h"
#include "util/phpemu.h"

namespace {

constexpr size_t BLOCK_SIZE = 102400;
constexpr int HASH_BUCKETS = 1000;

std::deque<lpatom> atoms;  // owns every entry; deque keeps their addresses
std::vector<lpatom*> names;
std::vector<std::vector<lpatom*>> names_hash;
std::string loaded_from;  // the file the table was read from, once read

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

int compute_hash_value(std::string name) {
  int hash = 0;
  for (unsigned char c : name) hash = (hash + c) % HASH_BUCKETS;
  return hash;
}

int lpatom::compute_hash_value() const { return ::compute_hash_value(name); }

void add_name(std::string line) {
  size_t blank = line.find(' ');
  if (blank == std::string::npos) return;
  // Read like atoi, but a number too large for an int (which atoi would
  // wrap around) is ignored like a negative one.
  errno = 0;
  long number = std::strtol(phpemu::trim(line.substr(0, blank)).c_str(), nullptr, 10);
  if (errno == ERANGE || number < 0 || number > INT_MAX) return;
  int index = static_cast<int>(number);
  atoms.push_back(lpatom{index, phpemu::trim(line.substr(blank + 1))});
  lpatom* a = &atoms.back();
  if (names.size() < static_cast<size_t>(index) + 1) names.resize(index + 1, nullptr);
  names[index] = a;
  size_t hash = static_cast<size_t>(a->compute_hash_value());
  if (names_hash.size() < hash + 1) names_hash.resize(hash + 1);
  names_hash[hash].push_back(a);
}

// The table is read once: the ground program does not change during a run
// (a program without symbol table is not read again at every call either).
void ensure_names_loaded(std::string PARSED) {
  if (!names.empty() || !loaded_from.empty()) return;
  FILE* fp = std::fopen(PARSED.c_str(), "rb");
  if (!fp) open_err(PARSED);
  block_line_reader reader(fp);
  std::string_view line;
  bool in_symbol_table = false;
  while (reader.next(&line)) {
    if (line == "0") {
      if (in_symbol_table) break;
      in_symbol_table = true;
    } else if (in_symbol_table) {
      add_name(std::string(line));
    }
  }
  std::fclose(fp);
  loaded_from = PARSED;
}

std::string retrieve_name(std::string PARSED, int id) {
  ensure_names_loaded(PARSED);
  if (id < 0 || static_cast<size_t>(id) >= names.size() || !names[id]) return "";
  return names[id]->name;
}

int retrieve_id(std::string PARSED, std::string atom) {
  ensure_names_loaded(PARSED);
  size_t hash = static_cast<size_t>(compute_hash_value(atom));
  if (hash >= names_hash.size()) return -1;
  for (const lpatom* a : names_hash[hash])
    if (a && a->name == atom) return a->index;
  return -1;
}

int names_table_size() { return static_cast<int>(names.size()); }

void clear_names_table() {
  names.clear();
  names_hash.clear();
  atoms.clear();
  loaded_from.clear();
}
