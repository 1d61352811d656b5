/*
 * Measures the program on a nearly full disk against a plain reference writer. The reference runs
 * first on one file system image, and its result sets the least the program must keep on a second
 * image made with the same arguments. Failures reach the caller two ways: an image that cannot be
 * made comes back as text, while a broken expectation is recorded with gtest.
 */
#include "full_disk.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "program_process.hpp"
#include "support/scratch_directory.hpp"
#include "table/table_layout.hpp"

namespace zenota::e2e {
namespace {

namespace fs = std::filesystem;
using table_layout::kBlockSize;
using table_layout::kFileName;
using testing_support::read_file;
using testing_support::ScratchDirectory;

// What a writer of single 128-byte blocks leaves of `text` at `path`: it
// writes one block after another until one is not taken in full.
struct BlockWriterEnd {
  std::size_t kept = 0;  // bytes in the file
  int failed_block = 0;  // counted from 1; 0 when every block was taken
};
BlockWriterEnd write_block_by_block(const fs::path& path, std::string_view text) {
  BlockWriterEnd end;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return end;
  while (end.kept < text.size()) {
    const std::size_t size = std::min(kBlockSize, text.size() - end.kept);
    const ssize_t n = ::write(fd, text.data() + end.kept, size);
    // A short write still counts towards kept: 256 bytes and then 44 of the next 128 give kept 300
    // and failed_block 300 / 128 + 1 = 3.
    if (n > 0) end.kept += static_cast<std::size_t>(n);
    if (n != static_cast<ssize_t>(size)) {
      end.failed_block = static_cast<int>(end.kept / kBlockSize + 1);
      break;
    }
  }
  ::close(fd);
  return end;
}

}  // namespace

std::string expect_at_least_the_block_writers_blocks(FileSystem kind, std::uint64_t free_bytes,
                                                     const std::vector<std::string>& args,
                                                     const std::string& complete, Keeps keeps) {
  SCOPED_TRACE(::testing::Message() << name_of(kind) << ", about " << free_bytes << " bytes free");
  BlockWriterEnd expected;
  {
    // The inner scope unmounts the first image before the second is made. Each image is declared
    // after its scratch directory, so it is unmounted before that directory object is destroyed.
    const ScratchDirectory scratch;
    const FileSystemImage image(scratch.path(), kind, free_bytes, kFileName);
    if (!image.error().empty()) return image.error();
    expected = write_block_by_block(image.directory() / kFileName, complete);
  }
  const ScratchDirectory scratch;
  const FileSystemImage image(scratch.path(), kind, free_bytes, kFileName);
  if (!image.error().empty()) return image.error();
  const ProgramResult result = run_program(args, {image.directory()});
  const std::optional<std::string> table = read_file(image.directory() / kFileName);
  EXPECT_EQ(result.setup_error, "");
  EXPECT_TRUE(table.has_value());
  if (!table) return {};
  // substr stops at the end of complete, so a table longer than the complete one fails here too.
  EXPECT_TRUE(*table == complete.substr(0, table->size())) << "not the table's start";
  if (expected.failed_block == 0) {
    EXPECT_EQ(result.exit_status, 0) << "the block writer wrote the whole table";
    EXPECT_EQ(table->size(), complete.size());
    return {};
  }
  if (keeps == Keeps::the_same) {
    EXPECT_EQ(table->size(), expected.kept) << "not the block writer's bytes";
  } else {
    EXPECT_GE(table->size(), expected.kept) << "fewer bytes than the block writer's";
  }
  // The failure's block is the first the file does not hold whole.
  char message[40];
  // The block number wraps at 65536 to stay within four hex digits: 300 bytes give 0003, and 65535
  // whole blocks give 0000.
  std::snprintf(message, sizeof message, "Runtime error 101 at 0006:%04X.\r\n",
                static_cast<unsigned>((table->size() / kBlockSize + 1) % 65536));
  EXPECT_EQ(result.exit_status, 101);
  EXPECT_EQ(result.output, message);
  return {};
}

}  // namespace zenota::e2e
