#include "run/interrupt.hpp"

#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "run/console.hpp"

namespace zenota {
namespace {

volatile std::sig_atomic_t echo_on_interrupt = 0;

// Only async-signal-safe calls: write_console is write(2) in a loop.
extern "C" void end_on_interrupt(int /*signal*/) {
  if (echo_on_interrupt != 0) write_console(kInterruptEcho);
  ::_exit(kInterruptedStatus);
}

}  // namespace

void install_interrupt_handler() noexcept {
  struct sigaction previous {};
  if (::sigaction(SIGINT, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = end_on_interrupt;
  ::sigfillset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
}

InterruptEcho::InterruptEcho() noexcept { echo_on_interrupt = 1; }

InterruptEcho::~InterruptEcho() { echo_on_interrupt = 0; }

}  // namespace zenota
