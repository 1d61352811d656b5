#pragma once
// The user's interrupt (Ctrl-C).

#include <string_view>

namespace zenota {

// What the interrupt writes first when it comes during the help screen.
inline constexpr std::string_view kInterruptEcho = "^C\r\n";

// From now on an interrupt ends the process at once with kInterruptedStatus
// (255) and no failure message: the table file gets the whole blocks of the
// text produced so far and nothing more; nothing else is flushed or cleaned
// up. Should putting those blocks out fail, that failure is reported as the
// writes would have reported it. When the process started with the interrupt
// ignored (a background job of a shell without job control), it stays
// ignored.
void install_interrupt_handler() noexcept;

// While an InterruptEcho exists, an interrupt first writes kInterruptEcho to
// standard output, as a console being written echoes Ctrl-C. Not nested.
class InterruptEcho {
 public:
  InterruptEcho() noexcept;
  ~InterruptEcho();
  InterruptEcho(const InterruptEcho&) = delete;
  InterruptEcho& operator=(const InterruptEcho&) = delete;
};

}  // namespace zenota
