// Standard output and the screen on Windows.
//
// Everything goes to the standard output handle through WriteFile, past the
// C runtime and its text mode, which would make every CR LF CR CR LF: the
// bytes are those of every other system.

#include <windows.h>

#include <string_view>

#include "platform/platform.hpp"

namespace zenota::platform {
namespace {

// Cursor to the top-left corner, then erase the whole screen (ECMA-48 CUP
// and ED 2), for a console that takes virtual-terminal sequences.
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";

// The console API's way, for a console that does not: every cell of the
// screen buffer a blank in the current colours, the cursor at the top left.
void clear_with_console_api(HANDLE console) noexcept {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(console, &info) == 0) return;
  const COORD origin{0, 0};
  const auto cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(console, L' ', cells, origin, &done);
  ::FillConsoleOutputAttribute(console, info.wAttributes, cells, origin, &done);
  ::SetConsoleCursorPosition(console, origin);
}

}  // namespace

void prepare_writes() noexcept {
  // Nothing to do: no signal ends the process when a pipe's reader has gone
  // (WriteFile fails instead), and the writes below use no text mode.
}

void write_standard_output(std::string_view text) noexcept {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
  const char* data = text.data();
  std::size_t size = text.size();
  constexpr std::size_t kLargestWrite = 1U << 30;
  while (size > 0) {
    DWORD taken = 0;
    const auto part = static_cast<DWORD>(size < kLargestWrite ? size : kLargestWrite);
    if (::WriteFile(output, data, part, &taken, nullptr) == 0 || taken == 0) return;
    data += taken;
    size -= taken;
  }
}

void clear_screen() noexcept {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (output == nullptr || output == INVALID_HANDLE_VALUE || ::GetConsoleMode(output, &mode) == 0) {
    return;  // a file or a pipe
  }
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
      ::SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
    write_standard_output(kClearScreen);
    ::SetConsoleMode(output, mode);
    return;
  }
  clear_with_console_api(output);  // a console before Windows 10
}

}  // namespace zenota::platform
