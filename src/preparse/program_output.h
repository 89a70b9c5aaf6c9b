// Writing the pre-parsed program for the grounder while mapping each of its
// lines back to the user's files (source_map.h).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct node;

// Writes the preamble (lines zivor adds in front) and then every rule of the
// program to fp, mapping the lines written; the map starts anew.
void write_mapped_program(const node* program, const std::string& preamble, FILE* fp);
// Maps the files, copied unchanged to the end of the written file ofile, to
// its lines; call before they are appended.
void map_copied_files(const std::string& ofile, const std::vector<std::string>& copied);
