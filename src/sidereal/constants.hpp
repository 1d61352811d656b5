#pragma once
// The constants of the sidereal-time computation, with their units.
//
// Each is held either exact in single precision (every such value below is
// a small integer or half-integer, so single precision holds it exactly and
// the type it is declared with does not matter) or as the Extended
// nearest to its decimal value, given by its bits (sign and exponent,
// significand), which a test checks against the decimal conversion.
// Declaring all of them Extended keeps every expression in extended
// precision; the static_asserts pin down which ones the single-precision
// claim covers.

#include "common/extended.hpp"

namespace zenota::sidereal {

// Julian date, integer-part formula for Gregorian dates (Almanac for
// Computers), without its UT/24 term.
inline constexpr Extended kDaysPerYearTerm = 367;  // days per year in the first term
inline constexpr Extended kMonthShift = 9;         // March..February counting
inline constexpr Extended kMonthsPerYear = 12;
inline constexpr Extended kLeapNumerator = 7;  // 7/4 = 1.75: days over 365 + 1/4
inline constexpr Extended kLeapDenominator = 4;
inline constexpr Extended kMonthDaysNumerator = 275;  // 275/9 = 30.56 days per month
inline constexpr Extended kMonthDaysDenominator = 9;
inline constexpr Extended kJulianDateOffset = 1721013.5;  // days
inline constexpr Extended kSignYearScale = 100;           // 100 * year + month ...
inline constexpr Extended kSignThreshold = 190002.5;      // ... against February 1900
inline constexpr Extended kHalf = 0.5;

// Julian centuries from J2000.0.
inline constexpr Extended kJ2000 = 2451545.0;  // Julian date of the epoch
inline constexpr Extended kDaysPerJulianCentury = 36525.0;

// Greenwich mean sidereal time at 0h UT, hours, from Julian centuries T of
// UT (IAU 1982 expression converted to hours).
inline constexpr Extended kGmst0Constant =
    from_bits({0x4001, 0xD650E472F584C0B3});  // 6.697374558 h
inline constexpr Extended kGmst0Linear =
    from_bits({0x400A, 0x9600D246A6D87171});  // 2400.05133691 h per century
inline constexpr Extended kGmst0Square =
    from_bits({0x3FEF, 0xD8F2A6CF57D99539});  // 0.0000258622 h per century^2
inline constexpr Extended kGmst0Cubic =
    from_bits({0x3FE1, 0xE9A56EBBA9CCB31B});  // 0.0000000017 h per century^3

// Sidereal hours per UT hour.
inline constexpr Extended kSiderealPerSolar =
    from_bits({0x3FFF, 0x8059B73F7392B1B9});  // 1.0027379093

inline constexpr Extended kDegreesPerCircle = 360;

namespace detail {
constexpr bool exact_in_single(Extended v) {
  return Extended{static_cast<float>(static_cast<double>(v))} == v;
}
}  // namespace detail

static_assert(detail::exact_in_single(kDaysPerYearTerm) && detail::exact_in_single(kMonthShift) &&
              detail::exact_in_single(kMonthsPerYear) && detail::exact_in_single(kLeapNumerator) &&
              detail::exact_in_single(kLeapDenominator) &&
              detail::exact_in_single(kMonthDaysNumerator) &&
              detail::exact_in_single(kMonthDaysDenominator) &&
              detail::exact_in_single(kJulianDateOffset) &&
              detail::exact_in_single(kSignYearScale) && detail::exact_in_single(kSignThreshold) &&
              detail::exact_in_single(kHalf) && detail::exact_in_single(kJ2000) &&
              detail::exact_in_single(kDaysPerJulianCentury) &&
              detail::exact_in_single(kDegreesPerCircle));

}  // namespace zenota::sidereal
