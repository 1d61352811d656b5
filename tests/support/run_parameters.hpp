#pragma once
// Run records for tests, from plain numbers as the command line gives them.

#include <cstdint>

#include "common/real.hpp"
#include "common/run_parameters.hpp"

namespace zenota::testing_support {

// The record of den.mesic.rok at hodina:minuta UT, longitude
// zemepisna_delka (degrees, east positive), with cyklu rows; every real
// stored as the run stores it.
inline RunParameters run_parameters(long double den, long double mesic, long double rok, int hodina,
                                    int minuta, long double zemepisna_delka, int cyklu = 145) {
  RunParameters p;
  p.den = Real(den);
  p.mesic = Real(mesic);
  p.rok = Real(rok);
  p.hodina = static_cast<std::uint8_t>(hodina);
  p.minuta = static_cast<std::uint8_t>(minuta);
  p.zemepisna_delka = Real(zemepisna_delka);
  p.cyklu = static_cast<std::uint16_t>(cyklu);
  return p;
}

// The worked example: 20.2.2001 from 17:00 UT at 13.97 degrees east, 145 rows.
inline RunParameters worked_example() { return run_parameters(20, 2, 2001, 17, 0, 13.97L); }

}  // namespace zenota::testing_support
