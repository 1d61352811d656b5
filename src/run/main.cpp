// zenota: writes a table of local mean sidereal time to zenota.txt.

#include <string_view>
#include <vector>

#include "platform/platform.hpp"
#include "run/interrupt.hpp"
#include "run/run.hpp"
#include "run/system_clock.hpp"

int main(int argc, char** argv) {
  zenota::platform::prepare_floating_point();
  zenota::install_early_end_handler();
  zenota::platform::prepare_writes();
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return zenota::run_zenota(args, zenota::read_system_clock);
}
