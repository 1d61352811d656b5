#pragma once
// The console control handler of interrupt.cpp, for the tests: the system
// calls it on a thread of its own when the user presses Ctrl-C or
// Ctrl-Break, and a test can do the same.

#include <windows.h>

namespace zenota::platform {

// Ctrl-C and Ctrl-Break: suspends the thread that installed the handler,
// runs the installed InterruptAction and ends the process with
// kInterruptedStatus, within kInterruptBoundMilliseconds even when a write
// of the action cannot finish (interrupt_deadline.hpp); does not return. Any other event: FALSE,
// for the system's own handling.
BOOL WINAPI handle_console_control(DWORD event) noexcept;

}  // namespace zenota::platform
