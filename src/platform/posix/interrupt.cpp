// The user's interrupt on POSIX systems: SIGINT.

#include <signal.h>

#include <atomic>

#include "common/run_failure.hpp"
#include "platform/platform.hpp"

namespace zenota::platform {
namespace {

std::atomic<InterruptAction> installed_action{nullptr};
static_assert(std::atomic<InterruptAction>::is_always_lock_free,
              "the signal handler reads the action");

extern "C" void on_sigint(int /*signal*/) {
  const InterruptAction action = installed_action.load(std::memory_order_acquire);
  if (action != nullptr) action();
  end_process(kInterruptedStatus);
}

}  // namespace

void install_interrupt_handler(InterruptAction action) noexcept {
  struct sigaction previous {};
  if (::sigaction(SIGINT, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
  installed_action.store(action, std::memory_order_release);
  struct sigaction handler {};
  handler.sa_handler = on_sigint;
  ::sigfillset(&handler.sa_mask);  // nothing else interrupts the handler
  ::sigaction(SIGINT, &handler, nullptr);
}

}  // namespace zenota::platform
