#pragma once
// The program's one interface to the operating system.
//
// Everything zenota asks of the system goes through these functions: the
// table file, standard output and the screen, the user's interrupt, the
// clock, the process exit, and the x87's precision. One
// folder implements them per system (posix/, windows/); the build picks the
// folder, and nothing above this header includes a system header. The
// browser build takes posix/, which emscripten's C library provides with a
// file system in memory, the browser's clock and no signals, and web/'s
// file locks in place of posix/'s: none, as each of its runs has a file
// system of its own.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zenota::platform {

// ---- Arguments -----------------------------------------------------------

// The character type of the arguments that the program's entry point gets:
// bytes from exec on POSIX systems; on Windows UTF-16 (wmain), as the C
// runtime split the command line.
#if defined(_WIN32)
using ArgumentCharacter = wchar_t;
#else
using ArgumentCharacter = char;
#endif

// The arguments after the program name (argv[1] to argv[argc - 1]) as the
// program reads them. POSIX: the bytes as they are. Windows: each in the
// ANSI code page, a character that the code page has no byte for (a
// fullwidth digit, a symbol) as a byte that no argument rule takes, never a
// look-alike of it (platform/windows/narrow_argument.hpp).
std::vector<std::string> read_arguments(int argc, ArgumentCharacter** argv);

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
  // A regular file on disk, where writes of any size at any offset land as
  // a whole or not at all for the reader that comes after; false for a
  // pipe, a terminal or another device.
  bool regular = false;
};

// Opens the file `name` in the current directory for writing, creating it
// with ordinary attributes when it is missing (POSIX: mode 0666 less the
// umask), then waits for an exclusive lock on it that another run of the
// program would also wait for, whichever system's build it is where both
// reach the file (a POSIX run and a Windows run under wine, or across
// Samba or NFS), and only then, when it is a regular file, truncates it (a
// pipe or a device is never truncated). When another run holds the lock,
// `waiting_notice` goes to standard error first, once, if that is a
// terminal (a console on Windows); nothing is said otherwise. The lock goes
// with the file when it is closed or the process ends; where the file
// system has no locks the file is used unlocked. The file never takes the
// place of a standard descriptor (POSIX: 0, 1 or 2) that the program started
// without, and is not inherited by programs the process might start. When
// its kind cannot be told (the system's query of it fails), it is closed
// untouched and that failure is the outcome.
OpenedFile create_file(const char* name, std::string_view waiting_notice) noexcept;

struct WriteOutcome {
  std::size_t written = 0;       // bytes the file took, from the start of data
  NativeError error = kNoError;  // why it took no more, when written < size
  // A signal came before anything was taken; nothing failed, try again.
  bool interrupted = false;
};

// One attempt to write data at the file's position: the file may take only
// a leading part of it (a short write), or nothing with an error, or
// nothing because a signal came first. An attempt that takes nothing and
// names no error is reported as the disk being full.
WriteOutcome write_file(File file, std::span<const char> data) noexcept;

// The same at the given byte offset from the start of the file, leaving the
// file's position alone. Async-signal-safe: writing the same bytes at the
// same offset again changes nothing.
WriteOutcome write_file_at(File file, std::span<const char> data, std::uint64_t offset) noexcept;

// What free_space gives where the system does not say.
inline constexpr std::uint64_t kFreeSpaceUnknown = UINT64_MAX;

// The bytes the file system holding the file has free for this process's
// writes: POSIX, the blocks fstatvfs counts as available to unprivileged
// users times their size (a file system's own metadata and, on a
// copy-on-write one, its estimate, can make a write of that size fail all
// the same; macOS, fstatfs's 64-bit counts); Windows, the bytes
// GetDiskFreeSpaceExW gives the caller on the current folder's volume (its
// quota counted); kFreeSpaceUnknown where the call fails, and where the
// figures cannot be the free space (POSIX: more blocks free than the file
// system has). Async-signal-safe on Linux, where fstatvfs is one system
// call; on Windows the early end runs in a thread of its own.
std::uint64_t free_space(File file) noexcept;

// Asks the system to put the file's data on its disk (fsync, Windows
// FlushFileBuffers), which also gives back at once what a refused write held
// of the file system until its journal's next commit (ext4 with 1 KiB
// blocks holds a block of each). Its outcome is not reported: the writes
// that follow tell. Async-signal-safe.
void flush_file(File file) noexcept;

// Closes the file; the error when closing reported one.
NativeError close_file(File file) noexcept;

// The program's failure number for a failed file operation (see
// common/run_failure.hpp): 3 path not found, 4 too many open files,
// 5 access denied, 101 disk full, 150..162 device-level failures, or the
// system's own number where that is one of the program's.
int file_failure_number(NativeError error) noexcept;

// ---- Standard output and the screen --------------------------------------

// Called once at start, before anything is written: writes to standard
// output and to files go out byte for byte and cannot end the process (a
// pipe whose reader has gone, or a file beyond the process's file-size
// limit, makes the write fail instead).
void prepare_writes() noexcept;

// Writes all of text to standard output, continuing short writes and
// retrying interrupted ones; any other error ends the attempt silently.
// Async-signal-safe. Once a request to end has come (see
// install_end_request_handler) it waits only until that request's bound.
void write_standard_output(std::string_view text) noexcept;

// Blanks the screen and puts the cursor at its top-left corner when
// standard output is a screen that can do so; otherwise (a file, a pipe, a
// terminal of type "dumb") does nothing.
void clear_screen() noexcept;

// ---- Requests from outside to end the process ------------------------------

enum class EndRequest {
  interrupt,    // the user's interrupt: Ctrl-C (SIGINT), Ctrl-Break
  terminate,    // POSIX: SIGTERM (kill, timeout, a shutdown)
  hang_up,      // POSIX: SIGHUP (the terminal was closed)
  session_end,  // Windows: the console closed, the user logging off, shutdown
};

// What a request runs before the process ends; async-signal-safe calls only.
// It may end the process itself (end_process). When it returns, the process
// ends as the request ends a process that does not handle it: POSIX by the
// signal itself (its default action restored, the signal raised and
// unblocked), Windows as the system ends it after its handlers.
using EndRequestAction = void (*)(EndRequest request) noexcept;

// From now on every request runs `action`, with no other request
// interrupting it: one that comes meanwhile is held off, and the process
// ends as the first ends it. A request that the process started with
// ignored (SIGINT in a background job, SIGHUP under nohup, Ctrl-C disabled)
// stays ignored.
//
// The action's writes to standard output are bounded, as standard output
// may take nothing more (a pipe that nobody reads, a stopped terminal): on
// Windows the action of an interrupt writes while the interrupted thread
// stands suspended, possibly inside a write of its own on the same handle,
// which the action's write then waits behind, and an interrupt whose action
// has not ended the process within a second ends it with `overdue_status`.
// On POSIX systems (where a signal handler's write does not wait for the
// interrupted thread) each write of write_standard_output waits for
// standard output to take data only until a second after the request came,
// and is left out after that: the action goes on to end the process.
void install_end_request_handler(EndRequestAction action, int overdue_status) noexcept;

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
