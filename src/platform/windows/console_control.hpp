#pragma once
// The console control handler of interrupt.cpp, for the tests: the system
// calls it on a thread of its own when the user presses Ctrl-C or
// Ctrl-Break or the console or session ends, and a test can do the same.

#include <windows.h>

namespace zenota::platform {

// Ctrl-C and Ctrl-Break (the interrupt), closing the console, logging off
// and shutdown (the end of the session): suspends the thread that installed
// the handler and runs the installed EndRequestAction; should that return,
// resumes the thread and returns FALSE, leaving the end to the system. An
// interrupt's action that has not ended the process within
// kInterruptBoundMilliseconds (interrupt_deadline.hpp), for a write that
// cannot finish, is cut short by the end of the process with the overdue
// status given at installation. Any other event: FALSE at once, for the
// system's own handling.
BOOL WINAPI handle_console_control(DWORD event) noexcept;

}  // namespace zenota::platform
