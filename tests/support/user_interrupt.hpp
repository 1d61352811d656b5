#pragma once
// The user's interrupt, delivered to this process the way the system
// delivers it: SIGINT on POSIX systems; on Windows the console control
// handler called with CTRL_C_EVENT on a thread of its own while this one
// waits, as a console does on Ctrl-C.

#if defined(_WIN32)
#include <thread>

#include "platform/windows/console_control.hpp"
#else
#include <signal.h>
#endif

namespace zenota::testing_support {

// The interrupt at its default action, as from an interactive shell; a
// runner started in the background may have left SIGINT ignored.
inline void default_interrupt_action() {
#if !defined(_WIN32)
  ::signal(SIGINT, SIG_DFL);
#endif
}

// Returns only when the installed handler let the process go on.
inline void deliver_interrupt() {
#if defined(_WIN32)
  std::thread([] { platform::handle_console_control(CTRL_C_EVENT); }).join();
#else
  ::raise(SIGINT);
#endif
}

}  // namespace zenota::testing_support
