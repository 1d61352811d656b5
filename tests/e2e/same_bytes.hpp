#pragma once
// The program under test (cross-built, run under an emulator) against a
// native build of it: for each argument set the same zenota.txt (or none),
// the same bytes on standard output and the same exit status.

#include <string>
#include <vector>

namespace zenota::e2e {

struct ArgumentSet {
  std::string what;  // shown when the set differs
  std::vector<std::string> args;
};

// The cases that every comparison of a program with a native build runs
// (under wine, under qemu, and the web build under node): the worked
// example and its relatives, the years 1700 and 2300, the longest tables,
// the failures of each kind, hexadecimal and long arguments, and the
// screens. Each comparison keeps its own sets beside it.
std::vector<ArgumentSet> shared_argument_sets();

// Runs the program under test and `reference` on each set, each in a fresh
// directory, and expects what they leave to be the same. Every set is
// compared, whichever differ before it.
void expect_same_bytes_as(const std::string& reference, const std::vector<ArgumentSet>& sets);

}  // namespace zenota::e2e
