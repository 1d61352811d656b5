#pragma once
// The two number-to-text rules of the table file.

#include <cstdint>
#include <string>

#include "common/real.hpp"

namespace zenota {

// Decimal digits of v, a minus sign before a negative value, right-aligned
// in `width` characters by spaces on the left; a longer text is not cut (a
// width of 0 or less pads nothing).
std::string format_integer(std::int32_t v, int width);

// Fixed-point text of v with `decimals` digits after the point (none and no
// point for 0), right-aligned in `width` characters; a longer text is not
// cut. The magnitude is first expanded to 18 significant decimal digits
// (nearest, ties to even), then rounded at the last decimal kept, halves
// away from zero; positions beyond the 18th digit are written as 0. A
// negative value keeps its minus sign even when it rounds to zero. From
// 10^36 on (judged on the 18 digits) the text is the 26-character exponent form
// "sd.dddddddddddddddddE+dddd" (s a space or a minus sign), the 18 digits
// unrounded further and `decimals` unused. A negative `decimals` counts as 0.
// Locale-independent.
std::string format_real(Real v, int width, int decimals);

}  // namespace zenota
