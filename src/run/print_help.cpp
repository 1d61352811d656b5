/*
 * Joins the usage lines, each with its line end, into one string and writes it to the console
 * while an InterruptEcho is alive.
 */
#include <cstddef>
#include <string>

#include "run/console.hpp"
#include "run/help.hpp"
#include "run/interrupt.hpp"

namespace zenota {

void print_help() {
  const InterruptEcho echo;
  std::size_t size = 0;
  for (const std::string_view line : kHelpLines) size += line.size() + kConsoleLineEnd.size();
  std::string screen;
  screen.reserve(size);
  for (const std::string_view line : kHelpLines) {
    screen += line;
    screen += kConsoleLineEnd;
  }
  write_console(screen);
}

}  // namespace zenota
