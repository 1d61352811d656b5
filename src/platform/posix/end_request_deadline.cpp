#include "platform/posix/end_request_deadline.hpp"

#include <limits.h>
#include <poll.h>
#include <time.h>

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
    pollfd ready{fd, POLLOUT, 0};
    // Rounded up, so that the wait does not end just before the deadline.
    const auto milliseconds =
        static_cast<int>((left + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond);
    const int n = ::poll(&ready, 1, milliseconds);
    switch (wait_outcome(n, errno)) {
      case WaitOutcome::ready:  // POLLERR and POLLHUP included: the write fails at once
        return wanted < PIPE_BUF ? wanted : PIPE_BUF;
      case WaitOutcome::no_room:
        return 0;
      case WaitOutcome::unknown:
        break;
    }
  }
}

}  // namespace zenota::platform
