#pragma once
// A bound on how long the interrupt may take to end the process.
//
// The console control handler writes on the program's own synchronous
// handles while the main thread stands suspended. Windows runs one
// synchronous call at a time on a handle, and a pipe whose reader has
// stopped takes nothing more: a write of the handler can then wait for the
// suspended thread's own write, or for ever. The deadline ends the process
// from a thread of its own when the bound passes, whatever the handler
// waits for; ending the process cancels the writes still waiting.
//
// The thread is made when the handler is installed, not when the interrupt
// comes: a new thread's start takes locks (the loader's, the heap's) that
// the suspended thread may hold.

#include <cstdint>

namespace zenota::platform {

// How long the handler may take, from the interrupt to the process's end,
// in milliseconds: enough to put out every pending block of the table to a
// local disk many times over, short enough not to leave the user waiting.
inline constexpr std::uint32_t kInterruptBoundMilliseconds = 1000;

// Makes the deadline's thread, once; it waits until start_interrupt_deadline
// and then ends the process with `status`. Without it (no thread could be
// made) the interrupt is unbounded.
void prepare_interrupt_deadline(int status) noexcept;

// From now on the process ends kInterruptBoundMilliseconds from now at the
// latest. Called once, by the first interrupt.
void start_interrupt_deadline() noexcept;

}  // namespace zenota::platform
