/*
 * Forms the failure text in the message's own fixed array, each helper writing at a cursor and
 * returning the position after its last character.
 */
#include "common/run_failure.hpp"

#include "common/line_end.hpp"

namespace zenota {
namespace {

constexpr std::string_view kPrefix = "Runtime error ";
constexpr std::string_view kAt = " at ";
constexpr std::string_view kEnd = ".";

char* copy_text(char* out, std::string_view text) noexcept {
  for (const char c : text) *out++ = c;
  return out;
}

char* put_hex4(char* out, std::uint16_t v) noexcept {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  // Takes the highest four bits first and keeps leading zeros, so 0x002A gives 002A.
  for (int shift = 12; shift >= 0; shift -= 4) *out++ = kDigits[(v >> shift) & 0xFU];
  return out;
}

}  // namespace

FailureMessage::FailureMessage(int number, FailureLocation where) noexcept {
  // The remainder holds the number to three digits, so the pieces fill kSize exactly: 14 + 3 + 4 +
  // 4 + 1 + 4 + 1 + 2 = 33; changing any text means changing kSize.
  const unsigned n = static_cast<unsigned>(number) % 1000;
  char* out = copy_text(chars_.data(), kPrefix);
  *out++ = static_cast<char>('0' + n / 100);
  *out++ = static_cast<char>('0' + n / 10 % 10);
  *out++ = static_cast<char>('0' + n % 10);
  out = copy_text(out, kAt);
  out = put_hex4(out, static_cast<std::uint16_t>(where.area));
  *out++ = ':';
  out = put_hex4(out, where.detail);
  copy_text(copy_text(out, kEnd), kLineEnd);
}

}  // namespace zenota
