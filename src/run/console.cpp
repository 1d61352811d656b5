#include "run/console.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace zenota {

void prepare_console() noexcept { ::signal(SIGPIPE, SIG_IGN); }

void write_console(std::string_view text) noexcept {
  const char* data = text.data();
  std::size_t size = text.size();
  while (size > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the console does not fail the program
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void clear_console() noexcept {
  if (::isatty(STDOUT_FILENO) == 1) write_console(kClearScreen);
}

}  // namespace zenota
