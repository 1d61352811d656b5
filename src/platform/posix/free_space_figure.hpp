#pragma once
// The free space in bytes from a file system's own figures (fstatvfs's, or
// on macOS fstatfs's), read defensively: a figure that cannot be the free
// space is none.

#include <cstdint>

#include "platform/platform.hpp"

namespace zenota::platform {

// `available` blocks of `unit` bytes each free to unprivileged writers, on
// a file system of `total` such blocks: available * unit bytes, or
// kFreeSpaceUnknown when that overflows 64 bits or when more blocks are free
// than the file system has. FreeBSD copies a negative count (a disk past its
// root reserve) into the unsigned one, which then is either; the batch then
// goes out as where the system does not say.
constexpr std::uint64_t free_space_figure(std::uint64_t unit, std::uint64_t available,
                                          std::uint64_t total) {
  if (available > total) return kFreeSpaceUnknown;
  if (unit != 0 && available > kFreeSpaceUnknown / unit) return kFreeSpaceUnknown;
  return available * unit;
}

}  // namespace zenota::platform
