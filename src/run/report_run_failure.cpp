// The failure funnel of common/run_failure.hpp, which writes and ends the
// process through the platform layer.

#include "common/early_end.hpp"
#include "common/run_failure.hpp"
#include "platform/platform.hpp"

namespace zenota {

void report_run_failure(int number, FailureLocation where) noexcept {
  const RunFailure failure = write_pending_output().value_or(RunFailure{number, where});
  platform::write_standard_output(FailureMessage(failure.number, failure.where).text());
  platform::end_process(failure.number);
}

}  // namespace zenota
