#include "table/block_file.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

namespace zenota {
namespace {

using namespace table_layout;

RunFailure file_failure(platform::NativeError error, FailureArea area, std::uint16_t detail = 0) {
  return {platform::file_failure_number(error), FailureLocation{area, detail}};
}

[[noreturn]] void report(const RunFailure& failure) {
  report_run_failure(failure.number, failure.where);
}

// The failure of a write that the file took up to byte `offset`: located at
// the block that holds that byte, counted from 1, modulo 65536.
RunFailure write_failure(platform::NativeError error, std::uint64_t offset) noexcept {
  return file_failure(error, FailureArea::table_write,
                      static_cast<std::uint16_t>(offset / kBlockSize + 1));
}

// All of data by single attempts, `attempt(rest, done)` writing part of
// what is left after `done` bytes: a short write goes on with the rest, an
// interrupted one is tried again. Async-signal-safe.
template <typename Attempt>
platform::WriteOutcome write_all(std::span<const char> data, Attempt attempt) noexcept {
  platform::WriteOutcome total;
  while (total.written < data.size()) {
    const platform::WriteOutcome one = attempt(data.subspan(total.written), total.written);
    if (one.interrupted) continue;
    total.written += one.written;
    if (one.error != platform::kNoError) {
      total.error = one.error;
      return total;
    }
  }
  return total;
}

platform::WriteOutcome write_all_at(FileAccess& files, platform::File file,
                                    std::span<const char> data, std::uint64_t offset) noexcept {
  return write_all(data, [&](std::span<const char> rest, std::size_t done) {
    return files.write_file_at(file, rest, offset + done);
  });
}

platform::WriteOutcome write_all_here(FileAccess& files, platform::File file,
                                      std::span<const char> data) noexcept {
  return write_all(data, [&](std::span<const char> rest, std::size_t /*done*/) {
    return files.write_file(file, rest);
  });
}

// Room the file system may want beyond a write's own bytes before it takes
// it: ext4 and xfs reserve blocks for the extent tree and the journal, and
// ext4 with 1 KiB blocks uses up one block of a write it refuses, which a
// writer of single blocks would have had.
constexpr std::uint64_t kRoomBeyondAWrite = 65'536;  // 64 KiB

// A batch of blocks, data, at `offset` of a regular file, where a block
// starts at every multiple of kBlockSize. Where the file system's free space
// might not hold it, and when the batch's write fails anyway, whatever the
// error (a full disk whose figure was not the writer's, a device that fails
// at one block), it goes out block by block (from where it stopped) until a
// block is not taken in full, as a writer of single blocks meets the fault:
// the blocks before that one are in the file, and its error is the one
// returned. A batch refused whole first has the file flushed, which gives
// back what the refusal held of the disk. Async-signal-safe.
platform::WriteOutcome write_batch(FileAccess& files, platform::File file,
                                   std::span<const char> data, std::uint64_t offset) noexcept {
  platform::WriteOutcome outcome;
  // One fstatvfs a batch, 18 for the 65535-row run: paired with the run
  // without it, 1.01 times its wall time and 1.006 its CPU time (medians
  // of 40 pairs on a busy machine, within their noise).
  const std::uint64_t free = files.free_space(file);
  if (free >= kRoomBeyondAWrite && free - kRoomBeyondAWrite >= data.size()) {
    outcome = write_all_at(files, file, data, offset);
    if (outcome.written == data.size()) return outcome;
    // ext4 with 1 KiB blocks holds a block of a write it refused until its
    // journal's next commit, which the flush brings forward: without it the
    // blocks below kept 1 KiB fewer than a writer of single blocks at every
    // level tried (shortening the file back to its end gave nothing back).
    files.flush_file(file);
  }
  while (outcome.written < data.size()) {
    const std::uint64_t at = offset + outcome.written;
    const std::size_t size = std::min<std::size_t>(kBlockSize - at % kBlockSize,  // [1, 128]
                                                   data.size() - outcome.written);
    const platform::WriteOutcome block =
        write_all_at(files, file, data.subspan(outcome.written, size), at);
    outcome.written += block.written;
    if (block.written < size) {
      outcome.error = block.error;
      return outcome;
    }
  }
  outcome.error = platform::kNoError;  // the disk took every block after all
  return outcome;
}

}  // namespace

BlockFile::~BlockFile() {
  if (file_ == platform::kNoFile) return;
  register_pending_output(nullptr);
  files_.close_file(file_);
}

void BlockFile::open() {
  const platform::OpenedFile opened = files_.create_file(name_);
  if (opened.file == platform::kNoFile) {
    report(file_failure(opened.error, FailureArea::table_create));
  }
  // Uninitialised, as every byte is written before it is sent: new char[n]
  // rather than make_unique, which would zero the batch.
  if (!buffer_) buffer_ = std::unique_ptr<char[]>(new char[kBatchSize]);
  used_.store(0, std::memory_order_relaxed);
  base_.store(0, std::memory_order_relaxed);
  file_ = opened.file;
  batching_ = opened.regular ? Batching::batches : Batching::block_at_a_time;
  capacity_ = batching_ == Batching::batches ? kBatchSize : kBlockSize;
  if (batching_ == Batching::batches) register_pending_output(this);
}

void BlockFile::close() {
  // An early end during the last write still puts out the whole blocks.
  if (used_.load(std::memory_order_relaxed) > 0) write_out();
  register_pending_output(nullptr);
  const platform::NativeError error = files_.close_file(file_);
  file_ = platform::kNoFile;
  if (error != platform::kNoError) report(file_failure(error, FailureArea::table_close));
}

void BlockFile::put(std::string_view text) {
  while (!text.empty()) {
    const std::size_t used = used_.load(std::memory_order_relaxed);
    const std::size_t n = std::min(text.size(), capacity_ - used);
    std::memcpy(buffer_.get() + used, text.data(), n);
    // The copied bytes are final; they end the text or fill the buffer.
    used_.store(used + n, std::memory_order_release);
    text.remove_prefix(n);
    if (used + n == capacity_) write_out();
  }
}

void BlockFile::write_out() {
  const std::size_t used = used_.load(std::memory_order_relaxed);
  const std::uint64_t base = base_.load(std::memory_order_relaxed);
  const std::span<const char> text(buffer_.get(), used);
  // In batches the file is written at explicit offsets, the same ones an
  // early end meanwhile would use for the same bytes.
  const platform::WriteOutcome outcome = batching_ == Batching::batches
                                             ? write_batch(files_, file_, text, base)
                                             : write_all_here(files_, file_, text);
  if (outcome.written < used) {
    // The blocks before the one not taken in full are in the file already.
    register_pending_output(nullptr);
    report(write_failure(outcome.error, base + outcome.written));
  }
  used_.store(0, std::memory_order_release);
  base_.store(base + used, std::memory_order_release);
}

std::optional<RunFailure> BlockFile::write_pending() const noexcept {
  const std::size_t whole = used_.load(std::memory_order_acquire) / kBlockSize * kBlockSize;
  const std::uint64_t base = base_.load(std::memory_order_acquire);
  if (whole == 0) return std::nullopt;
  const platform::WriteOutcome outcome = write_batch(files_, file_, {buffer_.get(), whole}, base);
  if (outcome.written == whole) return std::nullopt;
  return write_failure(outcome.error, base + outcome.written);
}

}  // namespace zenota
