/*
 * Cuts a stream's bytes into lines for a handler and writes each reply to the command's input
 * socket, reached through a shared descriptor pointer so that closing it stops replies from every
 * reader holding it.
 */
#include "util/line_reader.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace phpemu {

void send_quietly(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t w = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
}

void line_reader::take(const char* p, size_t n) {
  pending_.append(p, n);
  size_t begin = 0;
  // Stops at the first reply marked done: "a\nb\nc" with no done reply hands over "a" and "b" and
  // keeps "c".
  for (size_t nl; !done_ && (nl = pending_.find('\n', begin)) != std::string::npos;
       begin = nl + 1)
    hand_over(pending_.substr(begin, nl - begin));
  pending_.erase(0, begin);
}

void line_reader::finish() {
  if (!pending_.empty()) hand_over(pending_);
  pending_.clear();
}

void line_reader::hand_over(const std::string& line) {
  exchange_reply r = (*handler_)(line, from_error_);
  done_ = r.done;
  // Once input is closed, replies are dropped but done_ still follows each one.
  if (*input_fd_ < 0) return;
  send_quietly(*input_fd_, r.send);
  if (r.end_input) {
    close(*input_fd_);
    *input_fd_ = -1;
  }
}

}  // namespace phpemu
