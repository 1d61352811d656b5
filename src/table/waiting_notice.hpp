#pragma once
// What a run says while it waits for another run to finish zenota.txt: on
// standard error, once, and only when that is a terminal (a console on
// Windows), so that a run that seems to hang on a cleared screen explains
// itself. Nothing of it reaches standard output or the table.

#include <string_view>

#include "common/line_end.hpp"

namespace zenota {

inline constexpr std::string_view kWaitingNotice = "Cekam, az jiny beh dopise zenota.txt.\r\n";
static_assert(kWaitingNotice.ends_with(kLineEnd), "a line of its own");

}  // namespace zenota
