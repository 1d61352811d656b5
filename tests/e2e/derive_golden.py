#!/usr/bin/env python3
"""Derives the expected zenota.txt of the worked example, 20 2 2001 17 00 13.97 145.

The rows come from the published formulas, evaluated here in exact rational
arithmetic, not from the program:

- Julian date of 0h UT, integer-part formula for Gregorian dates (Almanac
  for Computers) without its UT/24 term:
      367 y - Int(7 (y + Int((m + 9) / 12)) / 4) + Int(275 m / 9) + d
      + 1721013.5 - 0.5 sign(100 y + m - 190002.5) + 0.5
  with Int truncating toward zero and sign(0) = -1;
- T = (JD - 2451545) / 36525;
- GMST at 0h UT, IAU 1982, in hours:
      6.697374558 + 2400.05133691 T + 0.0000258622 T^2 - 0.0000000017 T^3,
  reduced into [0, 24);
- GMST at the row's UT: + (hodina + minuta / 60) * 1.0027379093;
- LST = GMST + longitude / 360 * 24, reduced into [0, 24);
- hours = Int(LST), minutes = Int(60 (LST - hours)), seconds =
  Int(60 (60 (LST - hours) - minutes) + 0.5); a rounded 60 seconds is
  carried into the minutes, 60 minutes into the hours, 24 hours wrap to 0.

Every constant enters as its exact decimal value. The program rounds each
stored quantity to a 40-bit significand instead; for this date that moves
the sidereal time by well under a microsecond, so the two agree on every row
whose seconds lie farther than that from a rounding tie (x.5 s). The script
reports every row within 1e-4 s of a tie; a truncation of the minutes that
flips (a minute fraction next to 0) changes nothing after the carry of a
rounded 60 seconds, so ties of the seconds are the only ones that matter.

The title line is an implementer's text, not a result; it is read from
src/common/title.hpp. The other header texts are the program's fixed texts.

Usage: derive_golden.py [OUTPUT]   (default: golden/worked_example.txt
beside this script). The CR LF line ends are written as they are.
"""

from fractions import Fraction as F
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
TITLE_HEADER = HERE.parent.parent / "src" / "common" / "title.hpp"

DEN, MESIC, ROK = 20, 2, 2001
HODINA, MINUTA = 17, 0
LONGITUDE_TEXT = "13.97"
CYKLU = 145

TIE_MARGIN = F(1, 10000)  # seconds


def trunc(x):
    """Int: truncation toward zero, of an exact rational."""
    return F(int(x))  # int() of a Fraction truncates toward zero


def sign(x):
    return 1 if x > 0 else -1


def julian_date(d, m, y):
    alpha = 367 * y
    beta = trunc(F(7) * (y + trunc(F(m + 9) / 12)) / 4)
    gamma = trunc(F(275) * m / 9)
    sigma = 100 * y + m - F("190002.5")
    return alpha - beta + gamma + d + F("1721013.5") - F(1, 2) * sign(sigma) + F(1, 2)


def reduce_to_day(h):
    return h - 24 * (h // 24)  # floor division of Fractions: exact


def gmst0(d, m, y):
    t = (julian_date(d, m, y) - 2451545) / 36525
    g = (t * F("2400.05133691") + F("6.697374558") + F("0.0000258622") * t * t
         - F("0.0000000017") * t * t * t)
    return reduce_to_day(g)


def sidereal_row(d, m, y, hodina, minuta, longitude):
    """(hours, minutes, seconds, distance of the seconds from a tie)."""
    gmst = gmst0(d, m, y) + (hodina + F(minuta, 60)) * F("1.0027379093")
    lst = reduce_to_day(gmst + longitude / 360 * 24)
    hours = trunc(lst)
    minutes = trunc((lst - hours) * 60)
    exact_seconds = ((lst - hours) * 60 - minutes) * 60
    shifted = exact_seconds + F(1, 2)
    tie_distance = abs(shifted - round(shifted))  # distance to the nearest integer
    seconds = trunc(shifted)
    h, mi, s = int(hours), int(minutes), int(seconds)
    if s == 60:
        s, mi = 0, mi + 1
        if mi == 60:
            mi, h = 0, h + 1
            if h == 24:
                h = 0
    return h, mi, s, tie_distance


def title_line():
    text = TITLE_HEADER.read_text(encoding="ascii")
    match = re.search(r'kTitleLine\s*=\s*((?:"[^"]*"\s*)+);', text)
    if not match:
        sys.exit(f"no kTitleLine in {TITLE_HEADER}")
    return "".join(re.findall(r'"([^"]*)"', match.group(1)))


def main():
    output = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE / "golden" / "worked_example.txt"
    longitude = F(LONGITUDE_TEXT)
    lines = [
        title_line(),
        f"Datum: {DEN}.{MESIC}.{ROK}, Zemepisna delka={LONGITUDE_TEXT}",
        "",
        "  UT   Mistni hvezdny cas",
    ]
    d, hodina, minuta = DEN, HODINA, MINUTA
    near_ties = []
    closest = None
    for row in range(1, CYKLU + 1):
        h, mi, s, tie_distance = sidereal_row(d, MESIC, ROK, hodina, minuta, longitude)
        lines.append(f"{hodina:2d}:{minuta:2d}  {h:2d}:{mi:2d}:{s:2d}")
        if closest is None or tie_distance < closest[0]:
            closest = (tie_distance, row)
        if tie_distance < TIE_MARGIN:
            near_ties.append((row, tie_distance))
        # The ten-minute clock step, carrying into the hour and the day.
        minuta += 10
        while minuta >= 60:
            hodina, minuta = hodina + 1, minuta - 60
        while hodina >= 24:
            hodina, d = hodina - 24, d + 1
    output.write_bytes("".join(line + "\r\n" for line in lines).encode("ascii"))
    print(f"wrote {output}: {CYKLU} rows")
    print(f"closest approach to a rounding tie: {float(closest[0]):.6f} s (row {closest[1]})")
    for row, distance in near_ties:
        print(f"row {row} lies {float(distance):.3e} s from a rounding tie")
    if not near_ties:
        print(f"no row within {float(TIE_MARGIN)} s of a rounding tie")


if __name__ == "__main__":
    main()
