#!/usr/bin/env python3
"""Derives gmst0 at far dates for compute_sidereal_time_test.cpp's table of
the date stage's steps.

gmst0 is the stored Greenwich mean sidereal time at 0h UT. Far from J2000.0
its unreduced sum is of the order of 10^6 to 10^7 hours, and the sum's
order of evaluation decides on which side of a stored value's rounding
half it falls at a few dates in millions (found by a search over random
dates from -10^6 to 10^6 that compared the program with the sum regrouped
as T*L + (C + S*T*T) - K*T*T*T). This script works the published
expression out exactly (rational arithmetic) with the program's own
roundings, independently of the program:

- the Julian date of 0h UT of the proleptic Gregorian date, exact (whole
  days and whole years with |year| <= 10^9);
- T = (JD - 2451545) / 36525 rounded to the evaluation format (64-bit
  significand, to nearest, ties to even), then stored (40-bit significand,
  halves away from zero);
- the sum 6.697374558 + 2400.05133691 T + 0.0000258622 T^2
  - 0.0000000017 T^3, written T * L + C + S * T * T - K * T * T * T, each
  coefficient its decimal's nearest evaluation-format value, each operation
  from left to right rounded to the evaluation format, the sum stored;
- reduced into [0, 24) exactly.

It prints each date's stored gmst0 (a double holds it exactly), what the
regrouped sum would store, and the exact expression's own value, whose
distance from the stored one is the stores' error, for the C++ table.

Usage: derive_far_dates_gmst0.py   (prints the table)
"""

from fractions import Fraction as F

from derive_far_years import julian_date_0h

# (day, month, year), from the search.
DATES = [(8, 5, -627757), (11, 9, -718839), (1, 7, -315157), (14, 12, -352631),
         (8, 1, -486859)]


def round_to(x, bits, halves_away):
    """x rounded to a significand of `bits` bits, to nearest."""
    if x == 0:
        return F(0)
    sign = -1 if x < 0 else 1
    a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if F(2) ** e > a:
        e -= 1
    scale = F(2) ** (bits - 1 - e)
    m = a * scale
    q = m.numerator // m.denominator
    r = m - q
    if r > F(1, 2) or (r == F(1, 2) and (halves_away or q % 2 == 1)):
        q += 1
    return sign * q / scale


def ext(x):
    return round_to(x, 64, False)


def store(x):
    return round_to(x, 40, True)


L = ext(F("2400.05133691"))
C = ext(F("6.697374558"))
S = ext(F("0.0000258622"))
K = ext(F("0.0000000017"))


def reduce_to_day(h):
    return h - 24 * (h // 24)


def gmst0(d, m, y, regrouped=False):
    t = store(ext((julian_date_0h(d, m, y) - 2451545) / 36525))
    tl = ext(t * L)
    square = ext(ext(S * t) * t)
    cubic = ext(ext(ext(K * t) * t) * t)
    if regrouped:
        total = ext(ext(tl + ext(C + square)) - cubic)
    else:
        total = ext(ext(ext(tl + C) + square) - cubic)
    return reduce_to_day(store(total))


def exact_gmst0(d, m, y):
    t = (julian_date_0h(d, m, y) - 2451545) / 36525
    return reduce_to_day(F("6.697374558") + F("2400.05133691") * t + F("0.0000258622") * t * t
                         - F("0.0000000017") * t * t * t)


def main():
    for d, m, y in DATES:
        stored = gmst0(d, m, y)
        regrouped = gmst0(d, m, y, True)
        if regrouped == stored:
            raise SystemExit(f"{d}.{m}.{y}: the regrouped sum stores the same value")
        error = float((stored - exact_gmst0(d, m, y)) * 3600)
        print(f"      {{{d}, {m}, {y}, {float(stored)!r}}},  // {error:+.3f} s from the exact;"
              f" regrouped {float(regrouped)!r}")


if __name__ == "__main__":
    main()
