// The nearly full disk at levels of free space across the first three
// batch boundaries and where ext4 with 1 KiB blocks lost a block to a
// refused batch, on every file system tried: a sweep of about a minute,
// run once in CI (make test-full-disk), not by every build's suite.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "full_disk.hpp"
#include "program_process.hpp"
#include "table_text.hpp"

namespace zenota::e2e {
namespace {

TEST(FullDiskSweep, KeepsAtLeastTheBlocksOfABlockAtATimeWriterAcrossTheFirstBatches) {
  const std::vector<std::string> args = words("20 2 2001 17 00 13.97 65535");
  const TableRun complete = run_in_fresh_directory(args);
  ASSERT_TRUE(complete.table.has_value());
  constexpr std::uint64_t kBatch = 65536;
  std::vector<std::uint64_t> levels;
  for (std::uint64_t boundary = kBatch; boundary <= 3 * kBatch; boundary += kBatch) {
    for (const std::int64_t off : {-5000, -1500, -300, 0, 300, 1500, 5000}) {
      levels.push_back(boundary + off);
    }
  }
  // Where ext4 with 1 KiB blocks took a block of a refused batch at most
  // levels (its extent tree then needs a block of its own).
  for (std::uint64_t level = 593'000; level < 606'000; level += 650) levels.push_back(level);
  for (const FileSystem kind :
       {FileSystem::ext4_1k, FileSystem::ext4_4k, FileSystem::xfs, FileSystem::btrfs}) {
    for (const std::uint64_t free_bytes : levels) {
      const std::string not_made =
          expect_at_least_the_block_writers_blocks(kind, free_bytes, args, *complete.table);
      if (!not_made.empty()) GTEST_SKIP() << "no " << name_of(kind) << ": " << not_made;
    }
  }
}

}  // namespace
}  // namespace zenota::e2e
