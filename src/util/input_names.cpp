/*
 * Remembers the standard-input copy's path in a function-local static; shown_input_name maps
 * exactly that path to "-", never an empty one.
 */
#include "util/input_names.h"

namespace {

std::string& standard_input_copy() {
  static std::string path;
  return path;
}

}  // namespace

void set_standard_input_copy(const std::string& path) { standard_input_copy() = path; }

std::string shown_input_name(const std::string& path) {
  return !path.empty() && path == standard_input_copy() ? "-" : path;
}
