// Standard output and the screen on POSIX systems, and the signals that
// writes raise.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/platform.hpp"
#include "platform/posix/end_request_deadline.hpp"

namespace zenota::platform {
namespace {

// Cursor to the top-left corner, then erase the whole screen (ECMA-48 CUP
// and ED 2).
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";

// A terminal of this type moves no cursor and erases nothing.
constexpr std::string_view kDumbTerminal = "dumb";

}  // namespace

void prepare_writes() noexcept {
  // A write to a pipe whose reader has gone then fails, and is ignored,
  // instead of killing the program; a write beyond the file-size limit
  // (ulimit -f) fails with EFBIG, the disk-full failure, likewise.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

void write_standard_output(std::string_view text) noexcept {
  const char* data = text.data();
  std::size_t size = text.size();
  while (size > 0) {
    const std::size_t now = writable_before_deadline(STDOUT_FILENO, size);
    if (now == 0) return;  // a request's writes have run out of time
    const ssize_t n = ::write(STDOUT_FILENO, data, now);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void clear_screen() noexcept {
  if (::isatty(STDOUT_FILENO) == 0) return;
  const char* type = std::getenv("TERM");
  if (type != nullptr && std::string_view(type) == kDumbTerminal) return;
  write_standard_output(kClearScreen);
}

}  // namespace zenota::platform
