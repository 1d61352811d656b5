#pragma once
// The open table file zenota.txt (layout in table/table_layout.hpp).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "common/early_end.hpp"
#include "common/run_failure.hpp"
#include "common/run_parameters.hpp"
#include "common/sidereal_time.hpp"
#include "platform/platform.hpp"
#include "sidereal/constants.hpp"
#include "table/file_access.hpp"
#include "table/row_text.hpp"
#include "table/table_layout.hpp"

namespace zenota {

// Text reaches the file in blocks of table_layout::kBlockSize bytes, as if
// each were written as soon as it is full and the rest at close: ending a
// line writes nothing out, and a run that ends early (a failure number, an
// interrupt, a signal) leaves in the file exactly the whole blocks of the
// text produced before, never a part of one. What is still buffered is lost.
//
// When zenota.txt is a regular file the blocks go to the system in batches
// of kBatchBlocks, each at its own offset. While the file is open the writer
// is the registered PendingOutput (common/early_end.hpp): an early end puts
// out the whole blocks of the batch not yet written. Any other file (a pipe,
// a device) gets one write per block, which a reader sees whole, and an
// early end then owes nothing.
//
// A batch that the file system's free space (platform::free_space) might
// not hold, with some room to spare, goes out block by block: ext4 with
// 1 KiB blocks uses up a block of a write that it refuses. A disk that
// refuses a batch for want of space all the same (the system's disk-full
// errors: ext4, for one, refuses a write that does not fit and takes
// nothing of it) gets the rest block by block from where the batch stopped.
// Either way the writing stops at the first block refused, and the file and
// the failure's block are those of a writer of single blocks.
//
// Every failure ends the run through report_run_failure with
// platform::file_failure_number of the system's error: when creating, at area
// table_create; when writing, at table_write with the number of the block
// that was not taken in full, counted from 1, modulo 65536 (the last, shorter
// block written at close included); when closing, at table_close.
class TableWriter final : private PendingOutput {
 public:
  // Blocks per batch written to a regular file: 64 KiB.
  static constexpr std::size_t kBatchBlocks = 512;

  // The file is reached through `files`, which outlives the writer.
  explicit TableWriter(FileAccess& files = system_file_access()) noexcept : files_(files) {}
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;
  // Releases a file that was not closed, without writing out the buffer.
  ~TableWriter();

  // Opens zenota.txt in the current directory as platform::create_file
  // does (created with mode 0666 less the umask, locked against another
  // run, truncated when it is a regular file), with an empty buffer. One
  // TableWriter is open at a time.
  void open();

  // Lines 1 to 4: the title, the start date and longitude of p, an empty
  // line and the column heading.
  void write_header(const RunParameters& p);

  // One row: the UT clock time hodina:minuta and the sidereal time t, as
  // RowText writes it. Allocates nothing.
  void write_row(std::uint8_t hodina, std::uint8_t minuta, SiderealTime t);

  // The same row for the sidereal time given as its seconds of the day,
  // [0, 86400), at a clock time of one day (RowText::put_time_of_day).
  void write_row(std::uint8_t hodina, std::uint8_t minuta, std::int32_t seconds_of_day) {
    write_time_of_day_row(hodina * sidereal::kMinutesPerHour + minuta, seconds_of_day);
  }

  // The same row at clock_minute = hodina * 60 + minuta, in [0, 1440).
  // Inline, straight into the buffer when the row fits: an early end
  // meanwhile sees only up to used_.
  void write_time_of_day_row(int clock_minute, std::int32_t seconds_of_day) {
    const std::size_t used = used_.load(std::memory_order_relaxed);
    if (capacity_ - used < RowText::kTimeOfDaySize) {
      write_row_across_end(clock_minute, seconds_of_day);
      return;
    }
    RowText::put_time_of_day(buffer_.get() + used, clock_minute, seconds_of_day);
    const std::size_t now_used = used + RowText::kTimeOfDaySize;
    used_.store(now_used, std::memory_order_release);
    if (now_used == capacity_) write_out();
  }

  // Rows of a time of day at consecutive clock times of one day: the first
  // at first_clock_minute (hodina * 60 + minuta), each next one a clock step
  // later, within [0, 1440); up to `rows` of them, each with the seconds of
  // the day seconds_of(clock_minute) gives, as write_time_of_day_row writes
  // it, until seconds_of gives a negative value. Returns the number of rows
  // written. Each row reaches the buffer and what an early end sees as there.
  template <typename SecondsOf>
  int write_time_of_day_rows(int first_clock_minute, int rows, const SecondsOf& seconds_of) {
    int clock_minute = first_clock_minute;
    int written = 0;
    while (written < rows) {
      const std::size_t used = used_.load(std::memory_order_relaxed);
      const auto room = static_cast<int>((capacity_ - used) / RowText::kTimeOfDaySize);
      if (room == 0) {
        const std::int32_t seconds = seconds_of(clock_minute);
        if (seconds < 0) return written;
        write_row_across_end(clock_minute, seconds);
        ++written;
        clock_minute += kClockStepMinutes;
        continue;
      }
      // The rows that fit, with the buffer's place in locals: a row's
      // stores could otherwise be any member's. (With the filter's Day in
      // registers: 2.91 instead of 3.87 million instructions for 65535 rows,
      // row benchmark 13.9 instead of 15.1 ns a row.)
      char* const begin = buffer_.get();
      char* out = begin + used;
      for (const int last = std::min(rows, written + room); written < last; ++written) {
        const std::int32_t seconds = seconds_of(clock_minute);
        if (seconds < 0) return written;
        out = RowText::put_time_of_day(out, clock_minute, seconds);
        used_.store(static_cast<std::size_t>(out - begin), std::memory_order_release);
        clock_minute += kClockStepMinutes;
      }
      if (static_cast<std::size_t>(out - begin) == capacity_) write_out();
    }
    return written;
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

  // A row of a time of day that does not fit into the rest of the buffer.
  void write_row_across_end(int clock_minute, std::int32_t seconds_of_day);
  // Copies text into the buffer, writing it out each time it fills.
  void append(std::string_view text);
  // Writes the buffered text and empties the buffer.
  void write_out();
  // The whole blocks buffered, at their offsets.
  std::optional<RunFailure> write_pending() const noexcept override;

  FileAccess& files_;
  platform::File file_ = platform::kNoFile;
  Batching batching_ = Batching::block_at_a_time;
  std::size_t capacity_ = table_layout::kBlockSize;  // kBatchSize in batches
  // What an early end reads: the buffered bytes are final up to used_, which
  // moves on only by whole rows, the whole header or a full buffer, and
  // buffer_[0] lies at offset base_ in the file. write_out empties the
  // buffer before it moves base_ on, so the two never point past what the
  // buffer holds.
  std::atomic<std::size_t> used_{0};
  std::atomic<std::uint64_t> base_{0};
  // kBatchSize bytes, left uninitialised: only what used_ covers is read.
  std::unique_ptr<char[]> buffer_;
};

}  // namespace zenota
