/*
 * Handles requests to end the run: end_early, installed as the platform's handler, puts out
 * pending output before the process ends. An InterruptEcho sets the shared atomic flag that
 * end_early reads to decide whether to write the echo first.
 */
#include "run/interrupt.hpp"

#include <atomic>
#include <optional>

#include "common/early_end.hpp"
#include "common/line_end.hpp"
#include "common/run_failure.hpp"
#include "platform/platform.hpp"

namespace zenota {
namespace {

std::atomic<bool> echo_on_interrupt{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the interrupt handler reads the flag");

// Only async-signal-safe work: plain writes and the exit. Returning leaves
// the end to the request's own way (platform::EndRequestAction).
void end_early(platform::EndRequest request) noexcept {
  const bool interrupt = request == platform::EndRequest::interrupt;
  if (interrupt && echo_on_interrupt.load(std::memory_order_acquire)) {
    platform::write_standard_output(kInterruptEcho);
    platform::write_standard_output(kLineEnd);
  }
  if (const std::optional<RunFailure> failure = write_pending_output()) {
    // This call ends the process with the failure's number, so kInterruptedStatus is not used
    // then.
    report_run_failure(failure->number, failure->where);
  }
  if (interrupt) platform::end_process(kInterruptedStatus);
}

}  // namespace

void install_early_end_handler() noexcept {
  platform::install_end_request_handler(end_early, kInterruptedStatus);
}

InterruptEcho::InterruptEcho() noexcept {
  echo_on_interrupt.store(true, std::memory_order_release);
}

// Clears the flag outright, with no count, so an inner object's end would switch off the echo of
// an outer one.
InterruptEcho::~InterruptEcho() { echo_on_interrupt.store(false, std::memory_order_release); }

}  // namespace zenota
