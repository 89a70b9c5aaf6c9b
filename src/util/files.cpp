// File copying, concatenation, line searches and small text conversions.
#include "util/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "util/phpemu.h"

namespace {

// Bytes read per step by copy_stream and read_whole_file.
constexpr size_t CHUNK = 100000;

// Copies everything from in to sink(data, size), in chunks; false when in
// could not be read to its end (errno then tells why).
template <typename Sink>
bool copy_stream(FILE* in, Sink sink) {
  std::vector<char> buf(CHUNK);
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0) sink(buf.data(), n);
  return !std::ferror(in);
}

// Never returns null: a failed open raises open_err.
FILE* open_or_fail(const std::string& file, const char* mode) {
  FILE* fp = std::fopen(file.c_str(), mode);
  if (!fp) open_err(file);
  return fp;
}

// Copies file ("" = standard input) to sink; the read error names the file.
template <typename Sink>
void copy_file(const std::string& file, Sink sink) {
  // Standard input is read but never closed.
  if (file.empty()) {
    if (!copy_stream(stdin, sink)) read_err("<standard input>", errno);
    return;
  }
  FILE* fp = open_or_fail(file, "rb");
  bool ok = copy_stream(fp, sink);
  // errno is saved before fclose, which could change it.
  int err = errno;
  std::fclose(fp);
  if (!ok) read_err(file, err);
}

void copy_file(const std::string& file, FILE* out) {
  copy_file(file, [out](const char* data, size_t n) { std::fwrite(data, 1, n, out); });
}

[[noreturn]] void file_error(const char* what, const std::string& file, int err) {
  throw std::runtime_error(std::string("***Unable to ") + what + " file " + file + " (" +
                           std::strerror(err) + "). Aborting.");
}

// Pipes, terminals and devices give false, as does a failed fstat.
bool is_regular_file(FILE* fp) {
  struct stat st;
  return fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void open_err(std::string file) {
  throw std::runtime_error("***Unable to open file " + file + ". Aborting.");
}

void write_err(std::string file, int err) { file_error("write", file, err); }

void read_err(std::string file, int err) { file_error("read", file, err); }

output_file::output_file(std::string path, mode m) : path_(std::move(path)) {
  // For replace, "r+b" opens an existing file without emptying it. "wb" is tried only when that
  // fails, for example because the file does not exist yet.
  fp_ = m == append ? std::fopen(path_.c_str(), "ab") : std::fopen(path_.c_str(), "r+b");
  if (!fp_ && m == replace) fp_ = std::fopen(path_.c_str(), "wb");
  if (!fp_) open_err(path_);
  // Only a regular file can be cut; anything else is written from its start.
  cut_at_close_ = m == replace && is_regular_file(fp_);
}

output_file::~output_file() {
  if (fp_) std::fclose(fp_);
}

void output_file::write(const char* data, size_t n) {
  // Only the first failure is kept, and close reports it. EIO stands in when fwrite did not set
  // errno.
  if (std::fwrite(data, 1, n, fp_) != n && !error_) error_ = errno ? errno : EIO;
}

void output_file::put(const std::string& text) { write(text.data(), text.size()); }

void output_file::copy(const std::string& file) {
  copy_file(file, [this](const char* data, size_t n) { write(data, n); });
}

// fp_ is cleared first, so the destructor cannot close the stream again even when this raises.
// close must therefore run once, on an open file.
void output_file::close() {
  FILE* fp = fp_;
  fp_ = nullptr;
  int err = error_;
  // errno is cleared so that a flush failure that sets no errno is reported as EIO.
  errno = 0;
  if ((std::fflush(fp) != 0 || std::ferror(fp)) && !err) err = errno ? errno : EIO;
  // ftello after the flush is the end of what was written. An old file of 100 bytes overwritten
  // with 40 is cut to 40.
  if (!err && cut_at_close_ && ftruncate(fileno(fp), ftello(fp)) != 0) err = errno;
  if (std::fclose(fp) != 0 && !err) err = errno;
  if (err) write_err(path_, err);
}

void myreadfile(std::string file, FILE* fpo) { copy_file(file, fpo); }

std::string file_text(const std::string& file) {
  std::string text;
  copy_file(file, [&text](const char* data, size_t n) { text.append(data, n); });
  return text;
}

// If a read fails partway, close keeps and cuts what was copied so far, and then the read error is
// raised again. If close itself fails, its write error is raised instead.
void merge_files(std::string file1, std::string file2, std::string ofile) {
  output_file out(ofile, output_file::replace);
  try {
    for (const std::string& f : {file1, file2}) out.copy(f);
  } catch (const std::runtime_error&) {
    out.close();  // ofile holds what was copied before
    throw;
  }
  out.close();
}

void rewrite_file(std::string file, std::string text) {
  output_file out(file, output_file::replace);
  out.put(text);
  out.close();
}

// Files that cannot be removed are skipped silently.
void rm_all_files(std::vector<std::string> all_files) {
  for (const auto& f : all_files) unlink(f.c_str());
}

// Appends to text without clearing it. An open or read failure gives false, and text may then hold
// part of the file.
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

// A last line without a line feed is still returned. "a\nb" yields "a", then "b", then false. A
// blank line gives true with an empty line.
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

// Shared loop of the line searches: test each line, stop after
// max_occurrences hits when that is positive.
template <typename Test>
bool grep_lines(const std::string& file, Test test, int max_occurrences, bool invert_match,
                bool first_line_only) {
  FILE* fp = open_or_fail(file, "rb");
  bool found = false;
  std::string line;
  while (read_line(fp, line)) {
    // An inequality used as an exclusive or: with invert_match set, a line counts as a hit when
    // the test is false.
    if (test(line) != invert_match) {
      found = true;
      // A limit of 0 or less means every line is read. A limit of 2 stops right after the second
      // hit.
      if (max_occurrences > 0 && --max_occurrences == 0) break;
    }
    // Only one line is read, whether it was a hit or not.
    if (first_line_only) break;
  }
  std::fclose(fp);
  return found;
}

}  // namespace

bool my_grep_startsWith_firstLine(std::string prefix, std::string file, bool invert_match) {
  return grep_lines(
      file, [&](const std::string& l) { return startsWith(l, prefix); }, 0, invert_match, true);
}

bool my_grep_startsWith(std::string prefix, std::string file, int max_occurrences,
                        bool invert_match) {
  return grep_lines(
      file, [&](const std::string& l) { return startsWith(l, prefix); }, max_occurrences,
      invert_match, false);
}

bool my_egrep(std::string exp, std::string file, bool invert_match) {
  return grep_lines(
      file, [&](const std::string& l) { return phpemu::preg_match(exp, l); }, 0, invert_match,
      false);
}

// An empty prefix matches every string.
bool startsWith(std::string s, std::string prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

std::string toString(int i) { return std::to_string(i); }

// Each element is followed by one space, trailing one included. {"a","b"} gives "a b ", and an
// empty vector gives "".
std::string toString(std::vector<std::string> arr) {
  std::string out;
  for (const auto& s : arr) out += s + " ";
  return out;
}

// ctime's text ends with a line feed, and the result goes through phpemu::trim.
std::string date() {
  std::time_t now = std::time(nullptr);
  return phpemu::trim(std::ctime(&now));
}

std::string path_lookup(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t begin = 0;
  // Using <= gives a final pass for an empty last entry. "/bin:" tries "/bin", then ".". An unset
  // or empty PATH tries only ".".
  while (begin <= dirs.size()) {
    size_t end = dirs.find(':', begin);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(begin, end - begin);
    std::string file = (dir.empty() ? "." : dir) + "/" + name;
    struct stat st;
    // A match must be a regular file that the process may execute, so a directory with the same
    // name is skipped.
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0)
      return file;
    begin = end + 1;
  }
  return "";
}
