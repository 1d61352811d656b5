#pragma once
// A bound on how long a request to end the process may spend writing.
//
// The handler of SIGINT, SIGTERM or SIGHUP writes to standard output (the
// echo of "^C", a failure message) with every other signal blocked. A pipe
// that nobody reads, or a terminal whose output is stopped, takes nothing
// more: such a write would wait for ever, and with it every later request,
// blocked meanwhile. From the first request on, each of those writes first
// waits for standard output to take data, but only until the deadline; a
// write that cannot be made by then is left out, and the handler goes on to
// end the process.

#include <cstddef>

namespace zenota::platform {

// How long the handler's writes may wait in all, from the request on, in
// milliseconds: the same bound as the interrupt has on Windows.
inline constexpr int kEndRequestBoundMilliseconds = 1000;

// From now on the writes of write_standard_output wait until
// kEndRequestBoundMilliseconds from now at the latest. The first call sets
// the deadline; later ones leave it. Async-signal-safe.
void start_end_request_deadline() noexcept;

// How many of `wanted` bytes the descriptor may be given in one write now:
// all of them while no deadline runs; otherwise, once the descriptor can
// take data before the deadline, as many as a pipe takes without waiting
// (PIPE_BUF at most), and 0 when the deadline has passed first or the wait
// itself fails (anything but an interruption): a write is never made
// without knowing that it cannot block. Async-signal-safe.
std::size_t writable_before_deadline(int fd, std::size_t wanted) noexcept;

}  // namespace zenota::platform
