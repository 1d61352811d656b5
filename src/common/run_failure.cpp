#include "common/run_failure.hpp"

#include <cstdlib>

#include "common/standard_output.hpp"

namespace zenota {
namespace {

void append_hex4(std::string& out, std::uint16_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out += kDigits[(v >> shift) & 0xF];
  }
}

}  // namespace

std::string format_run_failure(int number, FailureLocation where) {
  std::string out = "Runtime error ";
  const unsigned n = static_cast<unsigned>(number) % 1000;
  out += static_cast<char>('0' + n / 100);
  out += static_cast<char>('0' + n / 10 % 10);
  out += static_cast<char>('0' + n % 10);
  out += " at ";
  append_hex4(out, static_cast<std::uint16_t>(where.area));
  out += ':';
  append_hex4(out, where.detail);
  out += ".\r\n";
  return out;
}

void report_run_failure(int number, FailureLocation where) {
  write_standard_output(format_run_failure(number, where));
  std::_Exit(number);
}

}  // namespace zenota
