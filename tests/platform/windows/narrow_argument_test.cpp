// wmain's UTF-16 arguments narrowed to an ANSI code page: characters of the
// code page as its bytes, every other one unreadable, never a look-alike.
// The bytes of code pages 1252 and 932 are those of their published tables.

#include "platform/windows/narrow_argument.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace zenota::platform {
namespace {

TEST(NarrowArgument, CodePageBytesOrUnreadableNeverALookAlike) {
  const std::string x(1, kUnmappedCharacter);
  const struct {
    const char* what;
    unsigned code_page;
    std::wstring wide;
    std::string narrow;
  } cases[] = {
      {"ASCII of the grammar", 1252, L" \t+-$.eE?/09af--help", " \t+-$.eE?/09af--help"},
      {"empty", 1252, L"", ""},
      {"a symbol (best fit: ?)", 1252, L"\u263A", x},
      {"fullwidth digits (best fit: 20)", 1252, L"\uFF12\uFF10", x + x},
      {"a fullwidth solidus (best fit: /)", 1252, L"\uFF0Fx", x + "x"},
      {"a fullwidth e between digits", 1252, L"1\uFF451", "1" + x + "1"},
      {"a letter of the code page", 1252, L"\u00E9", "\xE9"},
      {"a superscript two of the code page", 1252, L"2\u00B2", "2\xB2"},
      {"the euro sign, 0x80 in 1252", 1252, L"\u20AC", "\x80"},
      {"fullwidth digits of the code page", 932, L"\uFF12\uFF10", "\x82\x51\x82\x4F"},
      {"a fullwidth solidus of the code page", 932, L"\uFF0F", "\x81\x5E"},
      {"a letter 932 lacks (best fit: e)", 932, L"\u00E9", x},
      {"UTF-8: ASCII kept", CP_UTF8, L"13.97", "13.97"},
      {"UTF-8: a letter", CP_UTF8, L"\u00E9", x},
      {"UTF-8: fullwidth digits between digits", CP_UTF8, L"1\uFF12\uFF100", "1" + x + x + "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.what << ", code page " << c.code_page);
    EXPECT_EQ(narrow_argument(c.wide, c.code_page), c.narrow);
  }
}

}  // namespace
}  // namespace zenota::platform
