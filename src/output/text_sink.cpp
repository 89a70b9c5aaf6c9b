#include "output/text_sink.h"

void text_sink::verdict(bool found, int models) {
  if (tarnex_) {
    // tarnex reads a listing without answer sets from this line.
    if (models == 0) std::fputs(a_flag_ ? "%*** no models found.\n" : "*** no models found.\n", out_);
  } else if (shows_verdict_) {
    std::fputs(found ? "True\n" : "False\n", out_);
  }
}
