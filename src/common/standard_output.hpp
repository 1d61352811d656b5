#pragma once
// Writing to standard output, which never fails the program.

#include <string_view>

namespace zenota {

// Writes all of text to standard output: a short write goes on with the
// rest, an interrupted one is retried, and an error (a closed pipe, a full
// disk behind a redirection) ends the attempt silently. Async-signal-safe.
void write_standard_output(std::string_view text) noexcept;

}  // namespace zenota
