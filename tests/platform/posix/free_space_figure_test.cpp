// The free space from a file system's figures: their product, and no
// figure where that cannot be the free space.

#include "platform/posix/free_space_figure.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace zenota::platform {
namespace {

TEST(FreeSpaceFigure, BlocksTimesTheirSizeOrUnknown) {
  constexpr std::uint64_t kMost = UINT64_MAX;
  const struct {
    const char* what;
    std::uint64_t unit, available, total;
    std::uint64_t bytes;
  } cases[] = {
      {"a disk with room", 4096, 150, 1000, 614'400},
      {"a full disk", 1024, 0, 65536, 0},
      {"every block free", 1024, 65536, 65536, 67'108'864},
      {"no block size", 0, 10, 100, 0},
      {"the most bytes 64 bits hold", 1, kMost, kMost, kMost},
      {"more bytes than 64 bits hold", 4096, kMost / 4096 + 1, kMost, kFreeSpaceUnknown},
      {"more free than the disk has", 4096, 1001, 1000, kFreeSpaceUnknown},
      // FreeBSD's negative count of a disk past its root reserve, -3 as
      // an unsigned 64-bit count.
      {"a negative count", 512, kMost - 2, 1'000'000, kFreeSpaceUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(free_space_figure(c.unit, c.available, c.total), c.bytes) << c.what;
  }
}

}  // namespace
}  // namespace zenota::platform
