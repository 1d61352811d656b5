#pragma once
// The program against a writer of single 128-byte blocks, each on its own
// copy of a nearly full file system.

#include <cstdint>
#include <string>
#include <vector>

#include "fault_injection.hpp"

namespace zenota::e2e {

// How much of the table the program must keep, against the block writer.
enum class Keeps {
  at_least,  // a start at least as long as the block writer's
  the_same,  // exactly the block writer's bytes
};

// Runs the program with `args`, whose complete table is `complete`, on a
// file system of `kind` with about free_bytes free for the contents of an
// empty zenota.txt already there (xfs has no room for a new file at the
// lowest levels), and a writer of single
// blocks writing the same table on an identical one. Expects the program to
// fail with the disk-full failure at the first block its file does not hold,
// keeping a start of the table as `keeps` says (the same when the block
// writer met no full disk: the whole table). Returns why the file systems
// could not be made, or an empty text.
std::string expect_at_least_the_block_writers_blocks(FileSystem kind, std::uint64_t free_bytes,
                                                     const std::vector<std::string>& args,
                                                     const std::string& complete,
                                                     Keeps keeps = Keeps::at_least);

}  // namespace zenota::e2e
