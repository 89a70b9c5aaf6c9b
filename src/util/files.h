// File and text helpers shared by every stage.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Raises std::runtime_error("***Unable to open file " + file + ". Aborting.").
[[noreturn]] void open_err(std::string file);
// Raises std::runtime_error("***Unable to write file " + file + " (" + the
// reason for err + "). Aborting."): a full disk, a quota, ...
[[noreturn]] void write_err(std::string file, int err);
// The same for a file that was opened but cannot be read (a directory, ...).
[[noreturn]] void read_err(std::string file, int err);

// A file being written whose every write is checked. It is opened at once
// (the open error when that fails); close() raises the write error when
// something could not be written (a full disk, a quota). A file replaced
// anew is overwritten in place and cut to length at the close: emptying it
// first would make the file system flush it to disk at every close, which
// the solve loop would pay at every step.
class output_file {
 public:
  enum mode { replace, append };
  output_file(std::string path, mode m);
  ~output_file();  // closes without checking: an error is on its way already
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  void put(const std::string& text);
  // Adds the bytes of file ("" = standard input). A file that cannot be
  // read raises the open or read error.
  void copy(const std::string& file);
  void close();
  bool is_open() const { return fp_ != nullptr; }

 private:
  void write(const char* data, size_t n);

  std::string path_;
  FILE* fp_;
  bool cut_at_close_;
  int error_ = 0;  // what made the first failed write fail
};

// Copies file ("" = standard input) to fpo. A file that cannot be read
// raises the read error; writing errors are left to the one who closes fpo.
void myreadfile(std::string file, FILE* fpo);
// The whole of file ("" = standard input); a file that cannot be opened or
// read raises the open or read error.
std::string file_text(const std::string& file);
void merge_files(std::string file1, std::string file2, std::string ofile);
// Replaces the contents of file with text (overwriting in place, then cutting).
void rewrite_file(std::string file, std::string text);
void rm_all_files(std::vector<std::string> all_files);

// Whether a line of file (one that does not, with invert_match) starts
// with prefix or matches the extended regular expression exp; the first
// line only, or up to max_occurrences hits when that is positive.
bool my_grep_startsWith_firstLine(std::string prefix, std::string file, bool invert_match);
bool my_grep_startsWith(std::string prefix, std::string file, int max_occurrences,
                        bool invert_match);
bool my_egrep(std::string exp, std::string file, bool invert_match);

bool startsWith(std::string s, std::string prefix);

// The file that the shell would run for the command word name: the first
// executable name/<dir> along PATH; empty when there is none.
std::string path_lookup(const std::string& name);
std::string toString(int i);
std::string toString(std::vector<std::string> arr);
std::string date();

// Reads the whole of file into text; false when it cannot be read.
bool read_whole_file(std::string file, std::string& text);

// Reads the next line of fp (without its line feed) into line; false at end of file.
bool read_line(FILE* fp, std::string& line);
