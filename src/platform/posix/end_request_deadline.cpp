#include "platform/posix/end_request_deadline.hpp"

#include <limits.h>
#include <time.h>

// macOS's poll does not support terminal devices (its poll(2), BUGS): a
// stopped terminal could look writable there, and the write then wait. The
// wait is select's there, and in the build of ZENOTA_SELECT_WAIT (CMake's
// ZENOTA_TEST_SELECT_WAIT), which tests it on Linux.
#if defined(__APPLE__) || defined(ZENOTA_SELECT_WAIT)
#define ZENOTA_WAIT_BY_SELECT 1
#include <sys/select.h>
#else
#include <poll.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace zenota::platform {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;

// CLOCK_MONOTONIC in nanoseconds; 0 while no request has come.
std::atomic<std::int64_t> deadline{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "a signal handler sets the deadline");

std::int64_t now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t{t.tv_sec} * kNanosecondsPerSecond + t.tv_nsec;
}

// What one wait for the descriptor to take data tells, from the wait's
// result (poll's or select's: the descriptors ready, 0 when the time ran
// out, -1 with `error` when it failed).
enum class WaitOutcome {
  ready,    // it takes data now, or it has an error that the write reports at once
  unknown,  // interrupted, or the time ran out: the deadline tells
  no_room,  // the wait itself failed: taken as "the output cannot take data"
};

// Only an interruption is waited out again. Any other failure of the wait
// (EINVAL when the open-file limit is below the descriptor, ENOMEM) counts
// as an output that cannot take data: the write that would follow could
// block for ever with the other requests held off.
WaitOutcome wait_outcome(int result, int error) noexcept {
  if (result > 0) return WaitOutcome::ready;
  if (result == 0 || error == EINTR) return WaitOutcome::unknown;
  return WaitOutcome::no_room;
}

// Waits at most `milliseconds` for fd to take data; the wait's result, as
// wait_outcome reads it.
int wait_until_writable(int fd, int milliseconds) noexcept {
#if defined(ZENOTA_WAIT_BY_SELECT)
  // A descriptor beyond the set's size cannot be waited for: a failed wait.
  if (fd < 0 || fd >= FD_SETSIZE) {
    errno = EINVAL;
    return -1;
  }
  fd_set writable;
  FD_ZERO(&writable);
  FD_SET(fd, &writable);
  timeval timeout{};
  timeout.tv_sec = milliseconds / 1000;
  timeout.tv_usec = static_cast<decltype(timeout.tv_usec)>(milliseconds % 1000) * 1000;
  return ::select(fd + 1, nullptr, &writable, nullptr, &timeout);
#else
  pollfd ready{fd, POLLOUT, 0};
  return ::poll(&ready, 1, milliseconds);
#endif
}

}  // namespace

void start_end_request_deadline() noexcept {
  std::int64_t none = 0;
  deadline.compare_exchange_strong(
      none, now() + kEndRequestBoundMilliseconds * kNanosecondsPerMillisecond);
}

std::size_t writable_before_deadline(int fd, std::size_t wanted) noexcept {
  const std::int64_t until = deadline.load();
  if (until == 0) return wanted;
  for (;;) {
    const std::int64_t left = until - now();
    if (left <= 0) return 0;
    // Rounded up, so that the wait does not end just before the deadline.
    const auto milliseconds =
        static_cast<int>((left + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond);
    const int n = wait_until_writable(fd, milliseconds);
    switch (wait_outcome(n, errno)) {
      // POLLERR and POLLHUP included, and select's writable for a pipe
      // without a reader: the write fails at once.
      case WaitOutcome::ready:
        return wanted < PIPE_BUF ? wanted : PIPE_BUF;
      case WaitOutcome::no_room:
        return 0;
      case WaitOutcome::unknown:
        break;
    }
  }
}

}  // namespace zenota::platform
