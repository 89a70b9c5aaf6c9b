/*
 * Holds the one place finder handed over at start-up; lookups answer none until it is set.
 */
#include "csp/constraint_places.h"

namespace {
constraint_place_finder place_finder = nullptr;
}  // namespace

void set_constraint_place_finder(constraint_place_finder finder) { place_finder = finder; }

std::optional<constraint_place> find_constraint_place(const std::string& ground_atom) {
  if (!place_finder) return std::nullopt;
  return place_finder(ground_atom);
}
