#include "signal_moments.hpp"

#include <algorithm>
#include <utility>

#include "program_process.hpp"
#include "support/scratch_directory.hpp"

namespace zenota::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// How long the moments go on: about a minute natively; under wine and qemu
// a run takes far longer, the tests that use the moments are tried again
// there, and a bound of its own keeps the suite's time in reason.
Clock::duration bound() {
  if (program_under_wine() || program_under_qemu()) return std::chrono::seconds(30);
  return std::chrono::seconds(60);
}

// A complete run is timed again after this many moments.
constexpr int kMomentsPerTiming = 16;
constexpr std::size_t kTimingsKept = 3;

// The fraction of moment n in [0, 1): the bits of n mirrored after the
// binary point (0, 1/2, 1/4, 3/4, 1/8, ...), so that each stretch of moments
// covers the whole run evenly, finer as it goes on.
double spread(unsigned n) {
  double fraction = 0;
  double weight = 0.5;
  for (; n != 0; n >>= 1, weight /= 2) {
    if ((n & 1U) != 0) fraction += weight;
  }
  return fraction;
}

}  // namespace

SignalMoments::SignalMoments(std::vector<std::string> args)
    : args_(std::move(args)), deadline_(Clock::now() + bound()) {
  for (std::size_t n = 0; n < kTimingsKept; ++n) time_a_complete_run();
}

void SignalMoments::time_a_complete_run() {
  const testing_support::ScratchDirectory dir;
  ProgramProcess program(args_, {dir.path()});
  const Clock::time_point start = Clock::now();
  program.finish();
  timings_.push_back(std::chrono::duration_cast<Duration>(Clock::now() - start));
  if (timings_.size() > kTimingsKept) timings_.erase(timings_.begin());
}

SignalMoments::Duration SignalMoments::run_length() const {
  std::vector<Duration> sorted = timings_;
  std::sort(sorted.begin(), sorted.end());
  return sorted[sorted.size() / 2];
}

std::optional<SignalMoments::Duration> SignalMoments::next() {
  if (Clock::now() >= deadline_) return std::nullopt;
  if (given_ > 0 && given_ % kMomentsPerTiming == 0) time_a_complete_run();
  const double fraction = spread(static_cast<unsigned>(given_));
  ++given_;
  return Duration(
      static_cast<Duration::rep>(1.25 * fraction * static_cast<double>(run_length().count())));
}

}  // namespace zenota::e2e
