#!/usr/bin/env python3
"""Derives the expected rows of compute_sidereal_time_test.cpp's far years.

Each row is the local mean sidereal time of an instant at a year far from
J2000.0, from the published formulas evaluated in exact rational arithmetic
(as tests/e2e/derive_golden.py does), not from the program:

- Julian date of 0h UT of the proleptic Gregorian date (astronomical year
  numbering, year 0 before year 1): the integer-part formula of the Almanac
  for Computers together with the whole days the program adds outside 1800..
  2100, which together are the calendar's own day count;
- T = (JD - 2451545) / 36525;
- GMST at 0h UT, IAU 1982, in hours:
      6.697374558 + 2400.05133691 T + 0.0000258622 T^2 - 0.0000000017 T^3,
  reduced into [0, 24);
- + (hodina + minuta / 60) * 1.0027379093, + longitude / 360 * 24, reduced
  into [0, 24); whole hours, whole minutes, seconds rounded halves up, with
  the carry of a rounded 60.

The program stores every named quantity with a 40-bit significand; at these
years that moves the time by about 1e-3 s (T and the unreduced GMST are
large), so only instants at least MIN_TIE_DISTANCE from a rounding tie are
kept. For each year the first candidates that qualify are printed as rows
of the C++ table. The script also checks that the table tells the cubic
term's sign and its last digit: with -0.0000000017 T^3 replaced by
+0.0000000017 T^3 or by -0.0000000018 T^3, some row must change.

Usage: derive_far_years.py   (prints the table)
"""

from fractions import Fraction as F

MIN_TIE_DISTANCE = F(1, 100)  # seconds
# (year, rows): the most at the two ends, where the cubic term is largest.
YEARS = [(-4000, 4), (-2500, 2), (-1000, 2), (500, 2), (3500, 2), (5000, 2), (7500, 2),
         (10000, 4)]
SENSITIVE_ROWS = 2
# (day, month, hodina, minuta, longitude text)
CANDIDATES = [
    (1, 1, 0, 0, "0"),
    (15, 6, 12, 30, "13.97"),
    (31, 12, 23, 50, "-122.4"),
    (29, 2, 6, 10, "77.25"),
    (10, 9, 17, 40, "-45.5"),
    (3, 4, 3, 20, "179.99"),
    (20, 11, 9, 0, "-0.01"),
]


def julian_day_number(y, m, d):
    """Proleptic Gregorian, astronomical years (Fliegel and Van Flandern)."""
    a = (14 - m) // 12
    yy = y + 4800 - a
    mm = m + 12 * a - 3
    return d + (153 * mm + 2) // 5 + 365 * yy + yy // 4 - yy // 100 + yy // 400 - 32045


def julian_date_0h(d, m, y):
    return F(julian_day_number(y, m, 1)) + (d - 1) - F(1, 2)


def reduce_to_day(h):
    return h - 24 * (h // 24)


def seconds_of_day(d, m, y, hodina, minuta, longitude, cubic=F("-0.0000000017")):
    """(rounded seconds of the day, distance of the seconds from a tie)."""
    t = (julian_date_0h(d, m, y) - 2451545) / 36525
    gmst0 = reduce_to_day(F("6.697374558") + F("2400.05133691") * t + F("0.0000258622") * t * t
                          + cubic * t * t * t)
    gmst = gmst0 + (hodina + F(minuta, 60)) * F("1.0027379093")
    lst = reduce_to_day(gmst + longitude / 360 * 24)
    shifted = lst * 3600 + F(1, 2)  # the split and the carry: floor of this
    distance = abs(shifted - round(shifted))
    return int(shifted // 1) % 86400, distance


def main():
    rows = []
    for y, wanted in YEARS:
        kept = 0
        for d, m, hodina, minuta, longitude in CANDIDATES:
            n, distance = seconds_of_day(d, m, y, hodina, minuta, F(longitude))
            if distance < MIN_TIE_DISTANCE:
                continue
            rows.append((d, m, y, hodina, minuta, longitude, n, distance))
            kept += 1
            if kept == wanted:
                break
    # At the two ends, also the first hours of 1 January whose seconds the
    # last digit of the cubic coefficient moves across a tie.
    for y in (YEARS[0][0], YEARS[-1][0]):
        kept = 0
        for hodina in range(24):
            n, distance = seconds_of_day(1, 1, y, hodina, 0, F(0))
            moved, _ = seconds_of_day(1, 1, y, hodina, 0, F(0), F("-0.0000000018"))
            if distance < MIN_TIE_DISTANCE or moved == n:
                continue
            rows.append((1, 1, y, hodina, 0, "0", n, distance))
            kept += 1
            if kept == SENSITIVE_ROWS:
                break
    for mutated in (F("0.0000000017"), F("-0.0000000018")):
        changed = sum(1 for d, m, y, hodina, minuta, longitude, n, _ in rows
                      if seconds_of_day(d, m, y, hodina, minuta, F(longitude), mutated)[0] != n)
        if changed == 0:
            raise SystemExit(f"no row tells the cubic coefficient {mutated}")
        print(f"// cubic coefficient {float(mutated):g}: {changed} of {len(rows)} rows change")
    for d, m, y, hodina, minuta, longitude, n, distance in rows:
        h, rest = divmod(n, 3600)
        mi, s = divmod(rest, 60)
        print(f"      {{{d}, {m}, {y}, {hodina}, {minuta}, {longitude}L, {h}, {mi}, {s}}},"
              f"  // {float(distance):.3f} s from a tie")


if __name__ == "__main__":
    main()
