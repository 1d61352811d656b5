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
    if (n < 0 && errno == EINTR) continue;
    // Ready, or an error (POLLERR, POLLHUP, poll itself failing) that the
    // write then meets and reports without waiting.
    if (n != 0) return wanted < PIPE_BUF ? wanted : PIPE_BUF;
  }
}

}  // namespace zenota::platform
