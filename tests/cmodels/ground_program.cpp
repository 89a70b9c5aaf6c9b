/*
 * Builds inputs for the solver tests. random_program composes random clingo-syntax programs from
 * the atom, literal, body, rule and aggregate helpers. ground runs gringo on a program to write an
 * lparse/smodels file beside it. symbol_table reads that file's atom-number-to-name section. Every
 * helper advances the same rng, so one seed always gives one program.
 */
#include "ground_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace cmtest {

std::string ground(const ztest::scratch_dir& dir, const std::string& name,
                   const std::string& program) {
  std::string src = dir.write(name + ".lp", program);
  std::string out = dir.path() + "/" + name + ".sm";
  ztest::result r = ztest::run("gringo --output=smodels " + ztest::q(src) + " > " + ztest::q(out));
  // A gringo failure only marks the test failed; the path is still returned.
  EXPECT_EQ(r.status, 0) << r.err;
  return out;
}

std::map<int, std::string> symbol_table(const std::string& path) {
  std::map<int, std::string> names;
  std::ifstream in(path);
  std::string line;
  // Skips the rules section, which ends at the first line reading "0".
  while (std::getline(in, line) && line != "0") {
  }
  while (std::getline(in, line) && line != "0") {
    size_t blank = line.find(' ');
    // Symbol lines are "number name", so "3 p1" maps 3 to "p1".
    names[std::stoi(line.substr(0, blank))] = line.substr(blank + 1);
  }
  return names;
}

namespace {

std::string atom(std::mt19937& rng, int n) {
  return "p" + std::to_string(std::uniform_int_distribution<int>(1, n)(rng));
}

std::string literal(std::mt19937& rng, int n) {
  // About one literal in three is negated.
  return (rng() % 3 == 0 ? "not " : "") + atom(rng, n);
}

std::string body(std::mt19937& rng, int n, int max_size) {
  std::string b;
  int size = std::uniform_int_distribution<int>(0, max_size)(rng);
  for (int i = 0; i < size; ++i) b += (i ? ", " : "") + literal(rng, n);
  return b;
}

std::string rule(const std::string& head, const std::string& b) {
  // An empty head gives a constraint ":- b." and an empty body a fact; rule("p1", "p2") gives "p1
  // :- p2.".
  return head + (b.empty() ? "" : (head.empty() ? ":- " : " :- ") + b) + ".\n";
}

// "k #sum{w1,1:l1; w2,2:l2; ...}" with weights 1..3 (all 1 for #count).
std::string aggregate(std::mt19937& rng, int n, bool weighted) {
  int size = std::uniform_int_distribution<int>(1, 4)(rng);
  std::string elems;
  int total = 0;
  for (int i = 0; i < size; ++i) {
    int w = weighted ? std::uniform_int_distribution<int>(1, 3)(rng) : 1;
    total += w;
    // The index i makes every tuple distinct, so equal weights on one literal are not merged.
    elems += (i ? "; " : "") + std::to_string(w) + "," + std::to_string(i) + ":" + literal(rng, n);
  }
  // The bound runs from 0 up to the total weight: with weights 2, 1 and 3 it is 0 to 6.
  int bound = std::uniform_int_distribution<int>(0, total)(rng);
  return std::to_string(bound) + " #sum{" + elems + "}";
}

}  // namespace

std::string random_program(std::mt19937& rng) {
  int n = std::uniform_int_distribution<int>(3, 9)(rng);
  int rules = std::uniform_int_distribution<int>(3, 12)(rng);
  std::ostringstream p;
  for (int i = 0; i < rules; ++i) {
    switch (rng() % 9) {
      case 7:  // a fact
        p << atom(rng, n) << ".\n";
        break;
      case 8:  // a chain through one positive atom: equivalent atoms
        p << rule(atom(rng, n), atom(rng, n));
        break;
      case 0:
      case 1:
        p << rule("{" + atom(rng, n) + "; " + atom(rng, n) + "}", body(rng, n, 2));
        break;
      case 2:
        p << rule(atom(rng, n), body(rng, n, 3));
        break;
      case 3:
        p << rule(atom(rng, n) + " ; " + atom(rng, n), body(rng, n, 2));
        break;
      case 4:
        p << rule(atom(rng, n), aggregate(rng, n, false));
        break;
      case 5:
        p << rule(atom(rng, n), aggregate(rng, n, true));
        break;
      default: {
        std::string b = body(rng, n, 2);
        // A constraint always gets at least one literal, since an empty body would make the bare
        // rule ".".
        p << rule("", b.empty() ? literal(rng, n) : b);
      }
    }
  }
  return p.str();
}

}  // namespace cmtest
