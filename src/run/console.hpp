#pragma once
// The text console: standard output. Writing to it never fails the run.
//
// The program's console has no graphics mode to leave at start-up, so
// nothing corresponds to switching one back to text mode.

#include <string_view>

namespace zenota {

// Every line the program writes to the console ends with CR LF.
inline constexpr std::string_view kConsoleLineEnd = "\r\n";

// Cursor to the top-left corner, then erase the whole screen (ANSI/ECMA-48
// CUP and ED 2).
inline constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";

// Makes console writes unable to end the process: SIGPIPE is ignored, so a
// write to a pipe whose reader has gone fails (and is ignored) instead of
// killing the program. Called once, before anything is written.
void prepare_console() noexcept;

// Writes text to standard output in full, continuing a short write and
// retrying an interrupted one; any other error ends the writing silently.
// Async-signal-safe: it calls only write(2).
void write_console(std::string_view text) noexcept;

// Blanks the screen and puts the cursor at its top-left corner: writes
// kClearScreen when standard output is a terminal, and nothing when it is a
// file or a pipe, which have no screen.
void clear_console() noexcept;

}  // namespace zenota
