// The user's interrupt on Windows: Ctrl-C and Ctrl-Break through the
// console control handler.
//
// The system calls the handler on a new thread while the program's own
// thread goes on. The InterruptAction reads the table writer's state as a
// signal handler would, with the interrupted thread standing still: so that
// thread is suspended first. A write of the action may then wait for ever
// (for the suspended thread's own write on the handle, or for a pipe that
// is not read): a deadline ends the process when the bound passes. The
// handler computes nothing in floating point (a new thread's x87 works at
// 53-bit precision).

#include <atomic>

#include "common/run_failure.hpp"
#include "platform/platform.hpp"
#include "platform/windows/console_control.hpp"
#include "platform/windows/interrupt_deadline.hpp"

namespace zenota::platform {
namespace {

std::atomic<InterruptAction> installed_action{nullptr};
static_assert(std::atomic<InterruptAction>::is_always_lock_free,
              "the control handler reads the action");

// The thread that installed the handler, the program's main thread: a real
// handle of it, as GetCurrentThread gives only a stand-in for "this thread".
std::atomic<HANDLE> interrupted_thread{nullptr};

// Set by the first interrupt; a second one waits for the first to end the
// process.
std::atomic<bool> interrupt_taken{false};

}  // namespace

BOOL WINAPI handle_console_control(DWORD event) noexcept {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (interrupt_taken.exchange(true)) {
    for (;;) ::Sleep(INFINITE);
  }
  start_interrupt_deadline(kInterruptedStatus);
  const HANDLE thread = interrupted_thread.load(std::memory_order_acquire);
  if (thread != nullptr && ::GetThreadId(thread) != ::GetCurrentThreadId() &&
      ::SuspendThread(thread) != static_cast<DWORD>(-1)) {
    // SuspendThread only asks for the stop; reading the thread's context
    // returns once it has stopped.
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    ::GetThreadContext(thread, &context);
  }
  const InterruptAction action = installed_action.load(std::memory_order_acquire);
  if (action != nullptr) action();
  end_process(kInterruptedStatus);
}

void install_interrupt_handler(InterruptAction action) noexcept {
  // A process started with Ctrl-C ignored (SetConsoleCtrlHandler(NULL, TRUE)
  // in its creator, or a new process group) keeps it ignored: the system
  // then calls no handler for Ctrl-C at all.
  HANDLE thread = nullptr;
  if (::DuplicateHandle(
          ::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &thread,
          THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_LIMITED_INFORMATION, FALSE,
          0) != 0) {
    interrupted_thread.store(thread, std::memory_order_release);
  }
  installed_action.store(action, std::memory_order_release);
  prepare_interrupt_deadline();
  ::SetConsoleCtrlHandler(handle_console_control, TRUE);
}

}  // namespace zenota::platform
