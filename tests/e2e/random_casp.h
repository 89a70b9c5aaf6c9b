// Random constraint answer-set programs whose constraint problems differ
// between answer sets in everything that gives a constraint its meaning:
// the domain (also the implicit one), which terms are declared variables,
// the bounds of a variable declared more than once, the facts and the
// variables that a list pattern reads, the items of an explicit list, and
// the labeling options. Many of the problems have no solution, so that the
// infeasible parts that a run finds are tried against the answer sets that
// differ from theirs in just these ways.
#pragma once

#include <random>
#include <string>

namespace e2e {

// A program of `parts` independent parts: each answer set holds one atom
// part(P) and the choice atoms c(P, I) of that part, which decide its
// constraint problem. Only part/1 and c/2 are shown. Every answer set's
// problem is well formed on every road: the global constraints other than
// sum stand only where the domain is fd.
std::string random_casp_program(std::mt19937& rng, int parts);

}  // namespace e2e
