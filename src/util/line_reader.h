// The lines of a command's output stream as they come, and the replies
// written to its standard input.
#pragma once

#include <cstddef>
#include <string>

#include "util/phpemu.h"

namespace phpemu {

// Writes text to a command's standard input socket. The command may have
// ended meanwhile: a lost reader is no error here (what it printed says how
// it ended), and must not raise SIGPIPE in this process.
void send_quietly(int fd, const std::string& text);

// The lines of a conversation's output: the bytes of one stream are cut
// into lines (without their line feed) and handed to the handler; what it
// answers goes to the command's standard input.
class line_reader {
 public:
  line_reader(const line_handler& handler, bool from_error, int* input_fd)
      : handler_(&handler), from_error_(from_error), input_fd_(input_fd) {}
  // Hands the complete lines over; once a reply is done, the rest waits for
  // the next conversation.
  void take(const char* p, size_t n);
  // At the end of the stream: a last line without its line feed.
  void finish();
  // A new conversation, with its own handler (take() then hands over what
  // was kept).
  void restart(const line_handler& handler) {
    handler_ = &handler;
    done_ = false;
  }
  bool done() const { return done_; }

 private:
  void hand_over(const std::string& line);

  const line_handler* handler_;
  bool from_error_;
  int* input_fd_;
  std::string pending_;
  bool done_ = false;
};

}  // namespace phpemu
