// File copying, concatenation, line searches and small text conversions.
#include "util/files.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "util/phpemu.h"

namespace {

constexpr size_t CHUNK = 100000;

// Copies everything readable from in to out, in chunks.
void copy_stream(FILE* in, FILE* out) {
  std::vector<char> buf(CHUNK);
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0) std::fwrite(buf.data(), 1, n, out);
}

FILE* open_or_fail(const std::string& file, const char* mode) {
  FILE* fp = std::fopen(file.c_str(), mode);
  if (!fp) open_err(file);
  return fp;
}

// Opens file to be written anew. An existing file is overwritten in place and
// cut to length by close_rewritten(): emptying it first would make the file
// system flush it to disk at every close, which the solve loop does per step.
FILE* open_for_rewrite(const std::string& file) {
  FILE* fp = std::fopen(file.c_str(), "r+b");
  if (!fp) fp = std::fopen(file.c_str(), "wb");
  if (!fp) open_err(file);
  return fp;
}

// Cuts the file at the current write position and closes it; false when
// writing or cutting failed.
bool close_rewritten(FILE* fp) {
  bool ok = std::fflush(fp) == 0 && !std::ferror(fp);
  ok = ftruncate(fileno(fp), ftello(fp)) == 0 && ok;
  return std::fclose(fp) == 0 && ok;
}

}  // namespace

void open_err(std::string file) {
  throw std::runtime_error("***Unable to open file " + file + ". Aborting.");
}

namespace phpemu {
void readfile(std::string file) {
  FILE* fp = open_or_fail(file, "rb");
  std::fflush(stdout);
  copy_stream(fp, stdout);
  std::fclose(fp);
}
}  // namespace phpemu

void myreadfile(std::string file, FILE* fpo) {
  if (file.empty()) {
    copy_stream(stdin, fpo);
    return;
  }
  FILE* fp = open_or_fail(file, "rb");
  copy_stream(fp, fpo);
  std::fclose(fp);
}

void merge_files(std::string file1, std::string file2, std::string ofile) {
  FILE* out = open_for_rewrite(ofile);
  for (const std::string& f : {file1, file2}) {
    FILE* in = std::fopen(f.c_str(), "rb");
    if (!in) {
      close_rewritten(out);
      open_err(f);
    }
    copy_stream(in, out);
    std::fclose(in);
  }
  close_rewritten(out);
}

void rewrite_file(std::string file, std::string text) {
  FILE* out = open_for_rewrite(file);
  std::fwrite(text.data(), 1, text.size(), out);
  if (!close_rewritten(out))
    throw std::runtime_error("***Unable to write file " + file + ". Aborting.");
}

void rm_all_files(std::vector<std::string> all_files) {
  for (const auto& f : all_files) unlink(f.c_str());
}

bool read_whole_file(std::string file, std::string& text) {
  FILE* fp = std::fopen(file.c_str(), "rb");
  if (!fp) return false;
  std::vector<char> buf(CHUNK);
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), fp)) > 0) text.append(buf.data(), n);
  bool ok = !std::ferror(fp);
  std::fclose(fp);
  return ok;
}

bool read_line(FILE* fp, std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(fp)) != EOF) {
    any = true;
    if (c == '\n') return true;
    line += static_cast<char>(c);
  }
  return any;
}

namespace {

// Shared loop of the line searches: test each line, print hits on request,
// stop after max_occurrences hits when that is positive.
template <typename Test>
bool grep_lines(const std::string& file, Test test, int max_occurrences, bool invert_match,
                bool display, bool first_line_only) {
  FILE* fp = open_or_fail(file, "rb");
  bool found = false;
  std::string line;
  while (read_line(fp, line)) {
    if (test(line) != invert_match) {
      found = true;
      if (display) std::printf("%s\n", line.c_str());
      if (max_occurrences > 0 && --max_occurrences == 0) break;
    }
    if (first_line_only) break;
  }
  std::fclose(fp);
  return found;
}

}  // namespace

bool my_grep_startsWith_firstLine(std::string prefix, std::string file, bool invert_match,
                                  bool display) {
  return grep_lines(
      file, [&](const std::string& l) { return startsWith(l, prefix); }, 0, invert_match,
      display, true);
}

bool my_grep_startsWith(std::string prefix, std::string file, int max_occurrences,
                        bool invert_match, bool display) {
  return grep_lines(
      file, [&](const std::string& l) { return startsWith(l, prefix); }, max_occurrences,
      invert_match, display, false);
}

bool my_egrep(std::string exp, std::string file, bool invert_match, bool display) {
  return grep_lines(
      file, [&](const std::string& l) { return phpemu::preg_match(exp, l); }, 0, invert_match,
      display, false);
}

bool startsWith(std::string s, std::string prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

std::string toString(int i) { return std::to_string(i); }

std::string toString(std::vector<std::string> arr) {
  std::string out;
  for (const auto& s : arr) out += s + " ";
  return out;
}

std::string date() {
  std::time_t now = std::time(nullptr);
  return phpemu::trim(std::ctime(&now));
}
