// File and text helpers shared by every stage.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Raises std::runtime_error("***Unable to open file " + file + ". Aborting.").
[[noreturn]] void open_err(std::string file);

// Copies file ("" = standard input) to fpo.
void myreadfile(std::string file, FILE* fpo);
void merge_files(std::string file1, std::string file2, std::string ofile);
// Replaces the contents of file with text (overwriting in place, then cutting).
void rewrite_file(std::string file, std::string text);
void rm_all_files(std::vector<std::string> all_files);

bool my_grep_startsWith_firstLine(std::string prefix, std::string file, bool invert_match,
                                  bool display);
bool my_grep_startsWith(std::string prefix, std::string file, int max_occurrences,
                        bool invert_match, bool display);
bool my_egrep(std::string exp, std::string file, bool invert_match, bool display);

bool startsWith(std::string s, std::string prefix);
std::string toString(int i);
std::string toString(std::vector<std::string> arr);
std::string date();

// Reads the whole of file into text; false when it cannot be read.
bool read_whole_file(std::string file, std::string& text);

// Reads the next line of fp (without its line feed) into line; false at end of file.
bool read_line(FILE* fp, std::string& line);
