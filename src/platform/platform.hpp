#pragma once
// The program's one interface to the operating system.
//
// Everything zenota asks of the system goes through these functions: the
// table file, standard output and the screen, the user's interrupt, the
// clock, the process exit, and the x87's precision. One
// folder implements them per system (posix/, windows/); the build picks the
// folder, and nothing above this header includes a system header.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zenota::platform {

// ---- Files ---------------------------------------------------------------

// An open file, or kNoFile.
using File = std::intptr_t;
inline constexpr File kNoFile = -1;

// The system's own error code of a failed file operation (errno, or
// GetLastError); 0 is no error.
using NativeError = std::uint32_t;
inline constexpr NativeError kNoError = 0;

struct OpenedFile {
  File file = kNoFile;
  NativeError error = kNoError;  // when file is kNoFile
};

// Creates the file `name` in the current directory, or truncates it, for
// writing, with ordinary attributes (POSIX: mode 0666 less the umask). The
// file is not inherited by programs the process might start.
OpenedFile create_file(const char* name) noexcept;

// True when the file is a regular file on disk, where writes of any size
// at any offset land as a whole or not at all for the reader that comes
// after; false for a pipe, a terminal or another device.
bool is_regular_file(File file) noexcept;

struct WriteOutcome {
  std::size_t written = 0;       // bytes the file took, from the start of data
  NativeError error = kNoError;  // why it took no more, when written < size
};

// Writes all of data at the file's position: a short write goes on with
// the rest, an interrupted one is retried. A write that takes nothing is
// reported as the disk being full.
WriteOutcome write_file(File file, std::span<const char> data) noexcept;

// The same, at the given byte offset from the start of the file, leaving
// the file's position alone. Async-signal-safe: writing the same bytes at
// the same offset again changes nothing.
WriteOutcome write_file_at(File file, std::span<const char> data, std::uint64_t offset) noexcept;

// Closes the file; the error when closing reported one.
NativeError close_file(File file) noexcept;

// The program's failure number for a failed file operation (see
// common/run_failure.hpp): 3 path not found, 4 too many open files,
// 5 access denied, 101 disk full, 150..162 device-level failures, or the
// system's own number where that is one of the program's.
int file_failure_number(NativeError error) noexcept;

// ---- Standard output and the screen --------------------------------------

// Called once at start, before anything is written: writes to standard
// output go out byte for byte and cannot end the process (a pipe whose
// reader has gone makes a write fail instead).
void prepare_standard_output() noexcept;

// Writes all of text to standard output, continuing short writes and
// retrying interrupted ones; any other error ends the attempt silently.
// Async-signal-safe.
void write_standard_output(std::string_view text) noexcept;

// Blanks the screen and puts the cursor at its top-left corner when
// standard output is a screen that can do so; otherwise (a file, a pipe, a
// terminal of type "dumb") does nothing.
void clear_screen() noexcept;

// ---- The user's interrupt ------------------------------------------------

// What an interrupt runs before the process ends. It may end the process
// itself (end_process); it may use only async-signal-safe calls.
using InterruptAction = void (*)() noexcept;

// From now on the user's interrupt (Ctrl-C, Ctrl-Break) runs `action` and
// then ends the process with kInterruptedStatus (common/run_failure.hpp).
// When the process started with the interrupt ignored (a background job), it
// stays ignored.
void install_interrupt_handler(InterruptAction action) noexcept;

// ---- Process and clock ---------------------------------------------------

// Ends the process at once with `status`: nothing flushed, nothing cleaned
// up. Async-signal-safe.
[[noreturn]] void end_process(int status) noexcept;

// The system clock's current UTC date and hour.
struct UtcTime {
  int day = 1;    // [1, 31]
  int month = 1;  // [1, 12]
  int year = 1970;
  int hour = 0;  // [0, 23]
};
UtcTime read_utc_clock() noexcept;

// ---- Numbers -------------------------------------------------------------

// Called first at start, on the thread that computes the table: x87
// operations there round to the 64-bit significand of the x87, to nearest,
// as the tables were made; the precision is set when whatever ran before
// (start-up code, a library's initialisation) left another.
void prepare_floating_point() noexcept;

}  // namespace zenota::platform
