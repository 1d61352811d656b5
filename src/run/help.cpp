#include "run/help.hpp"

namespace zenota {

bool help_requested(std::span<const std::string_view> args) {
  if (args.empty()) return false;
  const std::string_view first = args.front();
  return first == "?" || first.starts_with('/');
}

}  // namespace zenota
