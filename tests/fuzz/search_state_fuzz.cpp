// Feeds arbitrary bytes to the check of a search-state file, as the file's
// text. It either accepts the text or refuses it with a message.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "asp/search_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    check_search_state_csp(text);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
