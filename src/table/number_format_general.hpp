#pragma once
// The general path of format_real, without its shortcut for whole numbers.

#include <string>

#include "common/real.hpp"

namespace zenota::detail {

// The same text as format_real for every argument, by the full rule (18
// significant digits, then rounding at the last decimal kept) even where v
// is a whole number. format_real uses it for everything that is not a whole
// number below 10^18; the tests compare the two paths.
std::string format_real_general(Real v, int width, int decimals);

}  // namespace zenota::detail
