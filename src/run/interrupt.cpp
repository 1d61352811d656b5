#include "run/interrupt.hpp"

#include <atomic>
#include <optional>

#include "common/run_failure.hpp"
#include "platform/platform.hpp"

namespace zenota {
namespace {

std::atomic<bool> echo_on_interrupt{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the interrupt handler reads the flag");

// Only async-signal-safe work: plain writes and the exit.
void end_on_interrupt() noexcept {
  if (echo_on_interrupt.load(std::memory_order_acquire)) {
    platform::write_standard_output(kInterruptEcho);
  }
  if (const std::optional<RunFailure> failure = write_pending_output()) {
    report_run_failure(failure->number, failure->where);
  }
}

}  // namespace

void install_interrupt_handler() noexcept { platform::install_interrupt_handler(end_on_interrupt); }

InterruptEcho::InterruptEcho() noexcept {
  echo_on_interrupt.store(true, std::memory_order_release);
}

InterruptEcho::~InterruptEcho() { echo_on_interrupt.store(false, std::memory_order_release); }

}  // namespace zenota
