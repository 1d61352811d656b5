#pragma once
// One command-line argument, as the system gives it to wmain (UTF-16), in
// the bytes of an ANSI code page, for the argument grammar
// (run/argument_conversion.hpp), which reads only ASCII.

#include <string>
#include <string_view>

namespace zenota::platform {

// What stands for a character that the code page has no byte of its own
// for. No rule of the argument grammar or of the switches takes it (not "?",
// "/", a digit, a sign, ".", "$", a letter, a space or a tab), so an
// argument holding one reads as the Linux program reads the same text in
// UTF-8: as text that does not match.
inline constexpr char kUnmappedCharacter = '\x7f';  // DEL

// `wide` in `code_page`: every character the code page has exactly becomes
// its byte (or bytes), every other one kUnmappedCharacter, never a
// look-alike of it (no "best fit": a fullwidth digit is no digit, a
// fullwidth solidus no "/"). In a code page that cannot narrow without best
// fit (UTF-8, 65001, among them) every character beyond ASCII becomes
// kUnmappedCharacter, one per UTF-16 unit.
std::string narrow_argument(std::wstring_view wide, unsigned code_page);

}  // namespace zenota::platform
