#pragma once
// The layout of the table file zenota.txt, in one place: its name, the texts
// of the header, the widths and decimals of every field, the line end and the
// size of the blocks in which text reaches the file. docs/table_format.md
// describes the same layout in prose.
//
//   line 1   the title line (common/title.hpp)
//   line 2   "Datum: " den "." mesic "." rok ", Zemepisna delka=" zemepisna_delka
//   line 3   empty
//   line 4   kColumnHeading
//   line 5.. hodina ":" minuta "  " hours ":" minutes ":" seconds
//
// Every line, the last row included, ends with CR LF; nothing follows it.
// Fields are right-aligned with spaces, never zeros.

#include <cstddef>
#include <string_view>

#include "common/line_end.hpp"

namespace zenota::table_layout {

// Created or truncated in the current directory.
inline constexpr const char* kFileName = "zenota.txt";

// Line 2: the start date and the longitude, as the run began.
inline constexpr std::string_view kDatePrefix = "Datum: ";
inline constexpr std::string_view kDateSeparator = ".";
inline constexpr std::string_view kLongitudePrefix = ", Zemepisna delka=";
inline constexpr int kDateWidth = 0;  // den, mesic, rok: as wide as they come
inline constexpr int kDateDecimals = 0;
inline constexpr int kLongitudeWidth = 0;
inline constexpr int kLongitudeDecimals = 2;

// Line 4: two spaces before UT, three after.
inline constexpr std::string_view kColumnHeading = "  UT   Mistni hvezdny cas";

// A row: the UT clock time (integers) and the sidereal time (whole reals).
inline constexpr int kClockWidth = 2;  // hodina, minuta
inline constexpr std::string_view kTimeSeparator = ":";
inline constexpr std::string_view kColumnGap = "  ";
inline constexpr int kSiderealWidth = 2;  // hours, minutes, seconds
inline constexpr int kSiderealDecimals = 0;

// Text reaches the file in blocks of this many bytes, each written when it
// is full; the last, shorter one is written when the file is closed. A run
// that ends early leaves in the file exactly the whole blocks of the text it
// produced.
inline constexpr std::size_t kBlockSize = 128;

}  // namespace zenota::table_layout
