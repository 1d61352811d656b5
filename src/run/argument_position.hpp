// The command line's seven run parameters by position (1-based), in the
// order den, mesic, rok, hodina, minuta, zemepisna_delka, cyklu; arguments
// after the seventh are not read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/run_failure.hpp"

namespace zenota {

inline constexpr std::size_t kParameterCount = 7;

enum ArgumentPosition : std::uint16_t {
  kDenArgument = 1,
  kMesicArgument = 2,
  kRokArgument = 3,
  kHodinaArgument = 4,
  kMinutaArgument = 5,
  kZemepisnaDelkaArgument = 6,
  kCykluArgument = 7,
};

// A failure in reading an argument is located by its position.
constexpr FailureArea failure_area(ArgumentPosition /*position*/) { return FailureArea::argument; }

}  // namespace zenota
