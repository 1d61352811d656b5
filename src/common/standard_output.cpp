/*
 * Hands text straight to the descriptor, without stdio's buffer, moving past the bytes each call
 * took.
 */
#include "common/standard_output.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace zenota {

void write_standard_output(std::string_view text) noexcept {
  const char* data = text.data();
  std::size_t size = text.size();
  while (size > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    // Zero ends it too: retrying with nothing taken could loop for ever.
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace zenota
