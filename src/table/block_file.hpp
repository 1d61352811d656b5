#pragma once
// A file written in blocks of table_layout::kBlockSize bytes, as a writer
// of single blocks would leave it whenever the run ends.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "common/early_end.hpp"
#include "common/run_failure.hpp"
#include "platform/platform.hpp"
#include "table/file_access.hpp"
#include "table/table_layout.hpp"

namespace zenota {

// Text reaches the file in blocks, as if each were written as soon as it is
// full and the rest at close: a run that ends early (a failure number, an
// interrupt, a signal) leaves in the file exactly the whole blocks of the
// text produced before, never a part of one. What is still buffered is
// lost.
//
// When the file is a regular file the blocks go to the system in batches
// of kBatchBlocks, each at its own offset. While the file is open it is the
// registered PendingOutput (common/early_end.hpp): an early end puts out
// the whole blocks of the batch not yet written. Any other file (a pipe, a
// device) gets one write per block, which a reader sees whole, and an early
// end then owes nothing.
//
// A batch that the file system's free space (platform::free_space) might
// not hold, with some room to spare, goes out block by block: ext4 with
// 1 KiB blocks uses up a block of a write that it refuses. A batch whose
// write fails all the same, for any reason (a full disk whose free space
// was not the writer's, as under a quota; ext4, for one, refuses a write
// that does not fit and takes nothing of it; a device failing at one
// block), gets the rest block by block from where it stopped. Either way
// the writing stops at the first block refused, with that block's error,
// and the file and the failure's block are those of a writer of single
// blocks. Before those blocks the file is flushed (FileAccess::flush_file):
// ext4 with 1 KiB blocks holds a block of a write it refuses until its
// journal's next commit, which the flush brings forward.
//
// Every failure ends the run through report_run_failure with
// platform::file_failure_number of the system's error: when creating, at area
// table_create; when writing, at table_write with the number of the block
// that was not taken in full, counted from 1, modulo 65536 (the last, shorter
// block written at close included); when closing, at table_close.
class BlockFile final : private PendingOutput {
 public:
  // Blocks per batch written to a regular file: 64 KiB, so that a
  // 65535-row table takes 18 writes instead of 8705.
  static constexpr std::size_t kBatchBlocks = 512;

  // The file `name` in the current directory, reached through `files`; both
  // outlive the BlockFile.
  BlockFile(const char* name, FileAccess& files) noexcept : name_(name), files_(files) {}
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;
  // Releases a file that was not closed, without writing out the buffer.
  ~BlockFile();

  // Opens the file as platform::create_file does (created with mode 0666
  // less the umask, locked against another run, truncated when it is a
  // regular file), with an empty buffer. One BlockFile is open at a time.
  void open();

  // Copies text into the buffer, writing it out each time it fills; an
  // early end meanwhile finds all of it that reached the buffer.
  void put(std::string_view text);

  // The free part of the buffer, never empty while the file is open: text
  // may be formed there in place, and is the file's once produced() or
  // commit() says so.
  std::span<char> room() const noexcept {
    const std::size_t used = used_.load(std::memory_order_relaxed);
    return {buffer_.get() + used, capacity_ - used};
  }
  // The text of the room up to `end` is final: an early end puts it out.
  void produced(const char* end) noexcept {
    used_.store(static_cast<std::size_t>(end - buffer_.get()), std::memory_order_release);
  }
  // produced(end), and when that fills the buffer, writes it out.
  void commit(const char* end) {
    produced(end);
    if (end == buffer_.get() + capacity_) write_out();
  }

  // Writes out the buffered rest and closes the file.
  void close();

 private:
  // How the text reaches the file.
  enum class Batching {
    block_at_a_time,  // a pipe or a device: each block as it fills
    batches,          // a regular file: kBatchBlocks blocks at a time, each at its offset
  };
  static constexpr std::size_t kBatchSize = kBatchBlocks * table_layout::kBlockSize;

  // Writes the buffered text and empties the buffer.
  void write_out();
  // The whole blocks buffered, at their offsets.
  std::optional<RunFailure> write_pending() const noexcept override;

  const char* name_;
  FileAccess& files_;
  platform::File file_ = platform::kNoFile;
  Batching batching_ = Batching::block_at_a_time;
  std::size_t capacity_ = table_layout::kBlockSize;  // kBatchSize in batches
  // What an early end reads: the buffered bytes are final up to used_, which
  // moves on only by what the caller has produced or a full buffer, and
  // buffer_[0] lies at offset base_ in the file. write_out empties the
  // buffer before it moves base_ on, so the two never point past what the
  // buffer holds.
  std::atomic<std::size_t> used_{0};
  std::atomic<std::uint64_t> base_{0};
  // kBatchSize bytes, left uninitialised: only what used_ covers is read.
  std::unique_ptr<char[]> buffer_;
};

}  // namespace zenota
