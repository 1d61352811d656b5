#pragma once
// The run's one record: the seven parameters, in the order of the command
// line. Filled once when the run starts; afterwards only the ten-minute clock
// step changes minuta, hodina and den.

#include <cstdint>

#include "common/real.hpp"

namespace zenota {

struct RunParameters {
  Real den;               // day of the month; may run past the month's end
  Real mesic;             // month
  Real rok;               // year
  std::uint8_t hodina{};  // UT hour, 0..255
  std::uint8_t minuta{};  // UT minute, 0..255
  Real zemepisna_delka;   // geographic longitude, degrees, east positive
  std::uint16_t cyklu{};  // number of table rows, 0..65535
};

}  // namespace zenota
