#pragma once
// Requests from outside to end the run: the user's interrupt (Ctrl-C,
// Ctrl-Break), a termination or hang-up signal, the end of a Windows
// session.

#include <string_view>

namespace zenota {

// What the interrupt writes first when it comes during the help screen,
// followed by kLineEnd.
inline constexpr std::string_view kInterruptEcho = "^C";

// From now on every request to end puts out the pending output of the run
// (common/early_end.hpp: the table file's whole blocks of the text produced
// so far) and then ends the process; nothing else is flushed or cleaned up.
// Should putting those blocks out fail, that failure is reported as the
// writes would have reported it. Then:
// - the interrupt ends the process with kInterruptedStatus (255) and no
//   failure message;
// - any other request ends it as that request ends a program that does not
//   handle it (POSIX: by the same signal, so that the shell sees it; Windows:
//   the system ends it).
// A request that the process started with ignored (a background job of a
// shell without job control, nohup) stays ignored.
void install_early_end_handler() noexcept;

// While an InterruptEcho exists, an interrupt first writes kInterruptEcho and
// a line end to standard output, as a console being written echoes Ctrl-C.
// Not nested.
class InterruptEcho {
 public:
  InterruptEcho() noexcept;
  ~InterruptEcho();
  InterruptEcho(const InterruptEcho&) = delete;
  InterruptEcho& operator=(const InterruptEcho&) = delete;
};

}  // namespace zenota
