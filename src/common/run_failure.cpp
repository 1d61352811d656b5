#include "common/run_failure.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
  const std::string message = format_run_failure(number, where);
  std::size_t done = 0;
  while (done < message.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, message.data() + done, message.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the console does not fail the program
    done += static_cast<std::size_t>(n);
  }
  std::_Exit(number);
}

}  // namespace zenota
