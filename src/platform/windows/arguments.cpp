// The arguments on Windows: wmain's UTF-16 in the ANSI code page.
//
// The C runtime's own narrowing (main's arguments) maps a character that the
// code page lacks to a look-alike ("best fit"): a fullwidth "２" becomes "2",
// "／" becomes "/", and a character with no look-alike becomes "?", the help
// switch. Narrowing here leaves such characters unreadable instead, as their
// UTF-8 is to the program on other systems.

#include <windows.h>

#include <vector>

#include "platform/platform.hpp"
#include "platform/windows/narrow_argument.hpp"

namespace zenota::platform {
namespace {

// ASCII as it is, everything else kUnmappedCharacter.
std::string narrow_to_ascii(std::wstring_view wide) {
  std::string narrow(wide.size(), kUnmappedCharacter);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    if (wide[i] < 0x80) narrow[i] = static_cast<char>(wide[i]);
  }
  return narrow;
}

}  // namespace

std::string narrow_argument(std::wstring_view wide, unsigned code_page) {
  if (wide.empty()) return {};
  // UTF-8 takes neither the flag nor a replacement byte; some other code
  // pages refuse them too (the call then fails).
  if (code_page == CP_UTF8) return narrow_to_ascii(wide);
  const auto length = static_cast<int>(wide.size());
  constexpr char kReplacement[] = {kUnmappedCharacter, '\0'};
  const int size = ::WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), length,
                                         nullptr, 0, kReplacement, nullptr);
  if (size <= 0) return narrow_to_ascii(wide);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  if (::WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), length, narrow.data(),
                            size, kReplacement, nullptr) != size) {
    return narrow_to_ascii(wide);
  }
  return narrow;
}

std::vector<std::string> read_arguments(int argc, ArgumentCharacter** argv) {
  const UINT code_page = ::GetACP();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(narrow_argument(argv[i], code_page));
  return args;
}

}  // namespace zenota::platform
