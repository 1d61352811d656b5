/*
 * Recognises the help and version switches, looking at the first argument only, and writes the two
 * screens. Both go through show_screen, which joins the lines into one string and hands it to the
 * platform layer while an InterruptEcho is alive.
 */
#include "run/help.hpp"

#include <cstddef>
#include <initializer_list>
#include <string>

#include "common/line_end.hpp"
#include "platform/platform.hpp"
#include "run/interrupt.hpp"

namespace zenota {
namespace {

constexpr std::string_view kHelpSwitch = "?";
constexpr std::string_view kLongHelpSwitch = "--help";
constexpr char kSwitchPrefix = '/';
constexpr std::string_view kVersionSwitch = "--version";
constexpr std::string_view kProgramName = "zenota ";

// Writes the lines, each ended, to the console in one write.
template <typename Lines>
void show_screen(const Lines& lines) {
  const InterruptEcho echo;
  std::size_t size = 0;
  // Summed first so that the string is allocated once.
  for (const std::string_view line : lines) size += line.size() + kLineEnd.size();
  std::string screen;
  screen.reserve(size);
  for (const std::string_view line : lines) {
    screen += line;
    screen += kLineEnd;
  }
  platform::write_standard_output(screen);
}

}  // namespace

bool help_requested(std::span<const std::string_view> args) {
  if (args.empty()) return false;
  const std::string_view first = args.front();
  return first == kHelpSwitch || first == kLongHelpSwitch || first.starts_with(kSwitchPrefix);
}

bool version_requested(std::span<const std::string_view> args) {
  return !args.empty() && args.front() == kVersionSwitch;
}

void print_help() { show_screen(kHelpLines); }

void print_version() {
  // Kept in a named string because show_screen gets only a view of it, which must stay valid until
  // the write is done.
  const std::string name_and_version = std::string(kProgramName) + std::string(kVersion);
  show_screen(std::initializer_list<std::string_view>{name_and_version, kTitleLine, kLicenceLine});
}

}  // namespace zenota
