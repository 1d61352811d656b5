// The arguments on POSIX systems: the bytes exec gave main.

#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace zenota::platform {

std::vector<std::string> read_arguments(int argc, ArgumentCharacter** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

}  // namespace zenota::platform
