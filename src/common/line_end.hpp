#pragma once
// The end of every line the program writes, on the screen and in the table
// file.

#include <string_view>

namespace zenota {

inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace zenota
