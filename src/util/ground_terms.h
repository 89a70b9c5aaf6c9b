// Ground atoms and terms as the grounder prints them in its symbol table.
#pragma once

#include <string>
#include <vector>

// "p(a,f(1,2))": name "p", arguments "a" and "f(1,2)"; "-p(1)": name "-p";
// a tuple "(a,b)" has the empty name, "(a,)" one argument. A constant, a
// number and a string have no arguments: the name is the whole text.
struct term_parts {
  std::string name;
  std::vector<std::string> args;
};

term_parts split_term(const std::string& text);

// "p/2" for p(a,b), "-q/0" for -q: the signature that #show directives name.
std::string signature_of(const term_parts& atom);
