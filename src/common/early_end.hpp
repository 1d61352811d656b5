#pragma once
// The output that an early end still owes, and the one registration through
// which every early end puts it out.
//
// A run ends early through the failure funnel (report_run_failure) or a
// request from outside (Ctrl-C, a termination or hang-up signal, the end of
// a Windows session; run/interrupt.hpp). Either way, before the process
// ends, write_pending_output puts out what the run holds back: the table
// writer's whole blocks not yet in the file. The writer registers itself
// while its file is open; nothing else is registered.

#include <optional>

#include "common/run_failure.hpp"

namespace zenota {

// Output the run holds back.
class PendingOutput {
 public:
  // Writes the held-back output and returns the failure that writing met,
  // if any. Async-signal-safe, and harmless to run again or to interrupt and
  // run once more: it writes the same bytes to the same places each time,
  // and changes nothing of its own.
  virtual std::optional<RunFailure> write_pending() const noexcept = 0;

 protected:
  PendingOutput() = default;
  PendingOutput(const PendingOutput&) = default;
  PendingOutput& operator=(const PendingOutput&) = default;
  ~PendingOutput() = default;
};

// Registers `pending` (nullptr: none), replacing what was registered.
void register_pending_output(const PendingOutput* pending) noexcept;

// Runs the registered PendingOutput, if any; it stays registered, so that an
// early end that interrupts this one still finds it and writes it out again
// before the process ends. Async-signal-safe.
std::optional<RunFailure> write_pending_output() noexcept;

}  // namespace zenota
