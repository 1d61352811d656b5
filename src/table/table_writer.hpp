#pragma once
// The open table file zenota.txt (layout in table/table_layout.hpp).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/run_parameters.hpp"
#include "common/sidereal_time.hpp"
#include "table/table_layout.hpp"

namespace zenota {

// Text reaches the file in blocks of table_layout::kBlockSize bytes: a block
// is written as soon as it is full and the rest at close, so ending a line
// writes nothing out. A run that ends early (a failure or an interrupt ends
// the process) leaves in the file only the blocks written before; what is
// still buffered is lost.
//
// Every failure ends the run through report_run_failure with
// file_failure_number of the system's error: when creating, at area
// table_create; when writing, at table_write with the number of the block,
// counted from 1, modulo 65536 (the last, shorter block written at close
// included); when closing, at table_close.
class TableWriter {
 public:
  TableWriter() = default;
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;
  // Releases a file that was not closed, without writing out the buffer.
  ~TableWriter();

  // Creates zenota.txt in the current directory, or truncates it, for
  // writing (mode 0666 less the umask).
  void open();

  // Lines 1 to 4: the title, the start date and longitude of p, an empty
  // line and the column heading.
  void write_header(const RunParameters& p);

  // One row: the UT clock time hodina:minuta and the sidereal time t, as
  // RowText writes it. Allocates nothing for a time of day.
  void write_row(std::uint8_t hodina, std::uint8_t minuta, SiderealTime t);

  // Writes out the buffered rest and closes the file.
  void close();

 private:
  void append(std::string_view text);
  void write_out();  // the buffered text, as block number blocks_ + 1

  int fd_ = -1;
  std::size_t used_ = 0;      // bytes buffered, [0, kBlockSize)
  std::uint32_t blocks_ = 0;  // blocks written so far
  std::array<char, table_layout::kBlockSize> buffer_{};
};

}  // namespace zenota
