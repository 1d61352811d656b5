/*
 * Computes the sidereal times of successive records, reusing the date stage and the longitude term
 * while their inputs keep the same bits; the clock term is formed anew on each call.
 */
#include "sidereal/run_sidereal_time.hpp"

#include <bit>
#include <cstdint>

#include "sidereal/sidereal_stages.hpp"

namespace zenota {
namespace {

// Stored values have no negative zero and no NaN: equal values are equal
// bits.
bool same(Real a, Real b) {
  return std::bit_cast<std::uint64_t>(a.as_double()) == std::bit_cast<std::uint64_t>(b.as_double());
}

}  // namespace

SiderealTime RunSiderealTime::compute_sidereal_time(const RunParameters& p) {
  // The flag covers the first call, when the default den_, mesic_ and rok_ could equal a record's
  // by chance.
  if (!have_date_ || !same(p.den, den_) || !same(p.mesic, mesic_) || !same(p.rok, rok_)) {
    gmst0_ = greenwich_sidereal_time_at_0h(p.den, p.mesic, p.rok);
    den_ = p.den;
    mesic_ = p.mesic;
    rok_ = p.rok;
    have_date_ = true;
  }
  if (!have_longitude_ || !same(p.zemepisna_delka, zemepisna_delka_)) {
    longitude_hours_ = longitude_hours(p.zemepisna_delka);
    zemepisna_delka_ = p.zemepisna_delka;
    have_longitude_ = true;
  }
  return local_sidereal_time(gmst0_, ut_sidereal_hours(p.hodina, p.minuta), longitude_hours_);
}

}  // namespace zenota
