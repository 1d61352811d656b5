#pragma once
// The title line: the first line of the help screen and of the table file.

#include <string_view>

namespace zenota {

inline constexpr std::string_view kTitleLine =
    "Vypocet mistniho hvezdneho casu, (c) 2026 autori projektu zenota";

}  // namespace zenota
