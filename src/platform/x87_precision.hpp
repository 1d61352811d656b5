#pragma once
// The x87 control word, which sets the precision and rounding of every long
// double operation: no system call, the same on every system.

#include <cstdint>

namespace zenota::platform::x87 {

#if defined(__x86_64__) || defined(__i386__)

// Precision control (bits 8-9) and rounding control (bits 10-11).
inline constexpr std::uint16_t kPrecisionAndRounding = 0x0F00;
// 64-bit significand, round to nearest (ties to even).
inline constexpr std::uint16_t kExtendedToNearest = 0x0300;

inline std::uint16_t control_word() noexcept {
  std::uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

inline void set_control_word(std::uint16_t word) noexcept {
  __asm__ volatile("fldcw %0" : : "m"(word));
}

// Makes the current thread's x87 arithmetic the program's: 64-bit
// significand, rounding to nearest; the other control bits stay.
inline void use_extended_precision() noexcept {
  const std::uint16_t word = control_word();
  if ((word & kPrecisionAndRounding) != kExtendedToNearest) {
    set_control_word(
        static_cast<std::uint16_t>((word & ~kPrecisionAndRounding) | kExtendedToNearest));
  }
}

#else

// No x87: the program evaluates in software, with no mode to set.
inline void use_extended_precision() noexcept {}

#endif

}  // namespace zenota::platform::x87
