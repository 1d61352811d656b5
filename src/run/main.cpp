// zenota: writes a table of local mean sidereal time to zenota.txt.

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"
#include "run/interrupt.hpp"
#include "run/run.hpp"
#include "run/system_clock.hpp"
#include "table/file_access.hpp"

// On Windows the arguments come in UTF-16, which the platform layer narrows
// itself (the program is linked with -municode).
#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  zenota::platform::prepare_floating_point();
  zenota::install_early_end_handler();
  zenota::platform::prepare_writes();
  const std::vector<std::string> read = zenota::platform::read_arguments(argc, argv);
  const std::vector<std::string_view> args(read.begin(), read.end());
  return zenota::run_zenota(args, zenota::read_system_clock, zenota::system_file_access());
}
