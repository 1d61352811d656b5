#pragma once
// The open table file zenota.txt (layout in table/table_layout.hpp).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/run_failure.hpp"
#include "common/run_parameters.hpp"
#include "common/sidereal_time.hpp"
#include "platform/platform.hpp"
#include "table/table_layout.hpp"

namespace zenota {

// Text reaches the file in blocks of table_layout::kBlockSize bytes, as if
// each were written as soon as it is full and the rest at close: ending a
// line writes nothing out, and a run that ends early (a failure number or an
// interrupt) leaves in the file exactly the whole blocks of the text produced
// before, never a part of one. What is still buffered is lost.
//
// When zenota.txt is a regular file the blocks go to the system in batches
// of kBatchBlocks, each at its own offset: the whole blocks of a batch not yet
// written are put out by write_pending_output (common/run_failure.hpp), which
// report_run_failure and the interrupt call before the process ends. Any
// other file (a pipe, a device) gets one write per block, which a reader sees
// whole, and an early end then writes nothing more.
//
// Every failure ends the run through report_run_failure with
// platform::file_failure_number of the system's error: when creating, at area
// table_create; when writing, at table_write with the number of the block
// that was not taken in full, counted from 1, modulo 65536 (the last, shorter
// block written at close included); when closing, at table_close.
class TableWriter {
 public:
  // Blocks per batch written to a regular file: 64 KiB.
  static constexpr std::size_t kBatchBlocks = 512;

  TableWriter() = default;
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;
  // Releases a file that was not closed, without writing out the buffer.
  ~TableWriter();

  // Creates zenota.txt in the current directory, or truncates it, for
  // writing (mode 0666 less the umask). One TableWriter is open at a time.
  void open();

  // Lines 1 to 4: the title, the start date and longitude of p, an empty
  // line and the column heading.
  void write_header(const RunParameters& p);

  // One row: the UT clock time hodina:minuta and the sidereal time t, as
  // RowText writes it. Allocates nothing for a time of day.
  void write_row(std::uint8_t hodina, std::uint8_t minuta, SiderealTime t);

  // The same row for the sidereal time given as its seconds of the day,
  // [0, 86400), at a clock time of one day (RowText::put_time_of_day).
  void write_row(std::uint8_t hodina, std::uint8_t minuta, std::int32_t seconds_of_day);

  // Writes out the buffered rest and closes the file.
  void close();

 private:
  static constexpr std::size_t kBatchSize = kBatchBlocks * table_layout::kBlockSize;

  void append(std::string_view text);
  // Writes the buffered text and empties the buffer.
  void write_out();
  // The whole blocks buffered, at their offsets; for write_pending_output.
  static std::optional<RunFailure> write_whole_blocks() noexcept;

  platform::File file_ = platform::kNoFile;
  std::size_t capacity_ = table_layout::kBlockSize;  // kBatchSize for a regular file
  // What the interrupt handler reads: the buffered bytes are final up to
  // used_, and buffer_[0] lies at offset base_ in the file. write_out empties
  // the buffer before it moves base_ on, so the two never point past what
  // the buffer holds.
  std::atomic<std::size_t> used_{0};
  std::atomic<std::uint64_t> base_{0};
  std::array<char, kBatchSize> buffer_{};
};

}  // namespace zenota
