/*
 * Writes text to standard output, and the clear sequence only when that is a terminal.
 */
#include "run/console.hpp"

#include <signal.h>
#include <unistd.h>

#include "common/standard_output.hpp"

namespace zenota {

// A write to a closed pipe then fails with EPIPE instead of killing the process.
void prepare_console() noexcept { ::signal(SIGPIPE, SIG_IGN); }

void write_console(std::string_view text) noexcept { write_standard_output(text); }

void clear_console() noexcept {
  if (::isatty(STDOUT_FILENO) == 1) write_console(kClearScreen);
}

}  // namespace zenota
