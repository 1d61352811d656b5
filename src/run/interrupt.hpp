#pragma once
// The user's interrupt (Ctrl-C, SIGINT).

#include <string_view>

namespace zenota {

// Exit status of an interrupted run.
inline constexpr int kInterruptedStatus = 255;

// What the interrupt writes first when it comes during the help screen.
inline constexpr std::string_view kInterruptEcho = "^C\r\n";

// From now on SIGINT ends the process at once with status 255: no failure
// message, nothing flushed or cleaned up, so the table file keeps only the
// blocks written before. When the process started with SIGINT ignored (a
// background job of a shell without job control), it stays ignored.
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
