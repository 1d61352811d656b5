#pragma once
// Moments at which a test sends a signal to a run of the program: spread
// over how long a complete run takes on this machine while the test runs,
// never a fixed grid, so that they fall before, during and after the table
// on an idle machine and a loaded one alike, until the test has seen what
// it needs or a bound of time has passed.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zenota::e2e {

class SignalMoments {
 public:
  using Duration = std::chrono::microseconds;

  // Moments for runs of the program with `args`, each counted from the
  // moment ProgramProcess has started it. A complete run is timed first,
  // and again every few moments, as the machine's load changes; the
  // moments run to a quarter past the median of the last three. They end
  // a minute after the first timing began (under wine and qemu half a
  // minute, as the tests there are tried again).
  explicit SignalMoments(std::vector<std::string> args);

  // The next moment, or nullopt once the bound has passed.
  std::optional<Duration> next();

  // The median of the latest timings of a complete run.
  Duration run_length() const;
  // How many moments next() has given.
  int given() const { return given_; }

 private:
  void time_a_complete_run();

  std::vector<std::string> args_;
  std::chrono::steady_clock::time_point deadline_;
  std::vector<Duration> timings_;  // the latest last
  int given_ = 0;
};

}  // namespace zenota::e2e
