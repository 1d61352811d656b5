// Requests to end the process on POSIX systems: SIGINT, SIGTERM and SIGHUP.

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/platform.hpp"
#include "platform/posix/end_request_deadline.hpp"

namespace zenota::platform {
namespace {

std::atomic<EndRequestAction> installed_action{nullptr};
static_assert(std::atomic<EndRequestAction>::is_always_lock_free,
              "the signal handler reads the action");

struct HandledSignal {
  int number;
  EndRequest request;
};
constexpr HandledSignal kHandledSignals[] = {
    {SIGINT, EndRequest::interrupt},
    {SIGTERM, EndRequest::terminate},
    {SIGHUP, EndRequest::hang_up},
};

// Ends the process by `signal` itself, as if it had not been handled: its
// default action restored, then raised while blocked (the handler's mask
// blocks every signal) and unblocked, which delivers it.
[[noreturn]] void end_by_signal(int signal) {
  ::signal(signal, SIG_DFL);
  ::raise(signal);
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  // Not reached: the signal's default action ends the process.
  for (;;) ::pause();
}

extern "C" void on_end_signal(int signal) {
  start_end_request_deadline();
  const EndRequestAction action = installed_action.load(std::memory_order_acquire);
  for (const HandledSignal& handled : kHandledSignals) {
    if (handled.number == signal && action != nullptr) action(handled.request);
  }
  end_by_signal(signal);
}

}  // namespace

void install_end_request_handler(EndRequestAction action, int /*overdue_status*/) noexcept {
  installed_action.store(action, std::memory_order_release);
  struct sigaction handler {};
  handler.sa_handler = on_end_signal;
  ::sigfillset(&handler.sa_mask);  // nothing else interrupts the handler
  for (const HandledSignal& handled : kHandledSignals) {
    struct sigaction previous {};
    if (::sigaction(handled.number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(handled.number, &handler, nullptr);
  }
}

}  // namespace zenota::platform
