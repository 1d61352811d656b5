// Requests to end the process on Windows, through the console control
// handler: Ctrl-C and Ctrl-Break (the interrupt); the console closed, the
// user logging off and shutdown (the end of the session).
//
// The system calls the handler on a new thread while the program's own
// thread goes on. The EndRequestAction reads the table writer's state as a
// signal handler would, with the interrupted thread standing still: so that
// thread is suspended first. A write of the action may then wait for ever
// (for the suspended thread's own write on the handle, or for a pipe that
// is not read): a deadline ends the process when the bound passes. The
// handler computes nothing in floating point (a new thread's x87 works at
// 53-bit precision).

#include <atomic>

#include "platform/platform.hpp"
#include "platform/windows/console_control.hpp"
#include "platform/windows/interrupt_deadline.hpp"

namespace zenota::platform {
namespace {

std::atomic<EndRequestAction> installed_action{nullptr};
static_assert(std::atomic<EndRequestAction>::is_always_lock_free,
              "the control handler reads the action");

// The thread that installed the handler, the program's main thread: a real
// handle of it, as GetCurrentThread gives only a stand-in for "this thread".
std::atomic<HANDLE> interrupted_thread{nullptr};

// Set by the first request; a second one waits for the first to end the
// process, or to leave the end to the system.
std::atomic<bool> interrupt_taken{false};

bool request_of(DWORD event, EndRequest& request) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      request = EndRequest::interrupt;
      return true;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      request = EndRequest::session_end;
      return true;
    default:
      return false;
  }
}

}  // namespace

BOOL WINAPI handle_console_control(DWORD event) noexcept {
  EndRequest request{};
  if (!request_of(event, request)) return FALSE;
  if (interrupt_taken.exchange(true)) {
    for (;;) ::Sleep(INFINITE);
  }
  // Only an interrupt's action ends the process itself; the system ends it
  // after a session's end, within a bound of its own.
  if (request == EndRequest::interrupt) start_interrupt_deadline();
  const HANDLE thread = interrupted_thread.load(std::memory_order_acquire);
  const bool suspended = thread != nullptr && ::GetThreadId(thread) != ::GetCurrentThreadId() &&
                         ::SuspendThread(thread) != static_cast<DWORD>(-1);
  if (suspended) {
    // SuspendThread only asks for the stop; reading the thread's context
    // returns once it has stopped.
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    ::GetThreadContext(thread, &context);
  }
  const EndRequestAction action = installed_action.load(std::memory_order_acquire);
  if (action != nullptr) action(request);
  // The action left the end to the system: its own handler ends the process
  // with the status it gives such an event. The thread goes on until then,
  // so that it holds no lock that the system's ending waits for.
  if (suspended) ::ResumeThread(thread);
  interrupt_taken.store(false);
  return FALSE;
}

void install_end_request_handler(EndRequestAction action, int overdue_status) noexcept {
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
  prepare_interrupt_deadline(overdue_status);
  ::SetConsoleCtrlHandler(handle_console_control, TRUE);
}

}  // namespace zenota::platform
