#include "table/table_writer.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/title.hpp"
#include "table/number_format.hpp"
#include "table/row_text.hpp"

namespace zenota {
namespace {

using namespace table_layout;

// The one open TableWriter, whose whole blocks an early end puts out.
std::atomic<TableWriter*> open_writer{nullptr};

RunFailure file_failure(platform::NativeError error, FailureArea area, std::uint16_t detail = 0) {
  return {platform::file_failure_number(error), FailureLocation{area, detail}};
}

[[noreturn]] void report(const RunFailure& failure) {
  report_run_failure(failure.number, failure.where);
}

// The failure of a write that the file took up to byte `offset`: located at
// the block that holds that byte, counted from 1, modulo 65536.
RunFailure write_failure(platform::NativeError error, std::uint64_t offset) {
  return file_failure(error, FailureArea::table_write,
                      static_cast<std::uint16_t>(offset / kBlockSize + 1));
}

// No early end puts out the blocks of the open writer any more.
void forget_pending_blocks() {
  set_pending_output(nullptr);
  open_writer.store(nullptr, std::memory_order_release);
}

}  // namespace

TableWriter::~TableWriter() {
  if (file_ == platform::kNoFile) return;
  forget_pending_blocks();
  platform::close_file(file_);
}

void TableWriter::open() {
  const platform::OpenedFile opened = platform::create_file(kFileName);
  if (opened.file == platform::kNoFile) {
    report(file_failure(opened.error, FailureArea::table_create));
  }
  file_ = opened.file;
  if (platform::is_regular_file(file_)) {
    capacity_ = kBatchSize;
    open_writer.store(this, std::memory_order_release);
    set_pending_output(write_whole_blocks);
  }
}

void TableWriter::write_header(const RunParameters& p) {
  append(kTitleLine);
  append(kLineEnd);

  std::string date_line{kDatePrefix};
  date_line += format_real(p.den, kDateWidth, kDateDecimals);
  date_line += kDateSeparator;
  date_line += format_real(p.mesic, kDateWidth, kDateDecimals);
  date_line += kDateSeparator;
  date_line += format_real(p.rok, kDateWidth, kDateDecimals);
  date_line += kLongitudePrefix;
  date_line += format_real(p.zemepisna_delka, kLongitudeWidth, kLongitudeDecimals);
  append(date_line);
  append(kLineEnd);

  append(kLineEnd);
  append(kColumnHeading);
  append(kLineEnd);
}

void TableWriter::write_row(std::uint8_t hodina, std::uint8_t minuta, SiderealTime t) {
  const std::size_t used = used_.load(std::memory_order_relaxed);
  if (capacity_ - used < RowText::kCapacity) {
    append(RowText(hodina, minuta, t).view());  // across the end of the buffer
    return;
  }
  // Straight into the buffer: an interrupt meanwhile sees only up to used_.
  const char* end = RowText::put(buffer_.data() + used, hodina, minuta, t);
  const auto now_used = static_cast<std::size_t>(end - buffer_.data());
  used_.store(now_used, std::memory_order_release);
  if (now_used == capacity_) write_out();
}

void TableWriter::write_row(std::uint8_t hodina, std::uint8_t minuta, std::int32_t seconds_of_day) {
  const std::size_t used = used_.load(std::memory_order_relaxed);
  if (capacity_ - used < RowText::kTimeOfDaySize) {  // across the end of the buffer
    std::array<char, RowText::kTimeOfDaySize> text;
    RowText::put_time_of_day(text.data(), hodina, minuta, seconds_of_day);
    append({text.data(), text.size()});
    return;
  }
  // Straight into the buffer, as write_row above (row benchmark on ext4:
  // 29.6 ns a row, 37.8 through append).
  RowText::put_time_of_day(buffer_.data() + used, hodina, minuta, seconds_of_day);
  const std::size_t now_used = used + RowText::kTimeOfDaySize;
  used_.store(now_used, std::memory_order_release);
  if (now_used == capacity_) write_out();
}

void TableWriter::close() {
  // An interrupt during the last write still puts out the whole blocks.
  if (used_.load(std::memory_order_relaxed) > 0) write_out();
  forget_pending_blocks();
  const platform::NativeError error = platform::close_file(file_);
  file_ = platform::kNoFile;
  if (error != platform::kNoError) report(file_failure(error, FailureArea::table_close));
}

void TableWriter::append(std::string_view text) {
  while (!text.empty()) {
    const std::size_t used = used_.load(std::memory_order_relaxed);
    const std::size_t n = std::min(text.size(), capacity_ - used);
    std::memcpy(buffer_.data() + used, text.data(), n);
    used_.store(used + n, std::memory_order_release);  // the copied bytes are final
    text.remove_prefix(n);
    if (used + n == capacity_) write_out();
  }
}

void TableWriter::write_out() {
  const std::size_t used = used_.load(std::memory_order_relaxed);
  const std::uint64_t base = base_.load(std::memory_order_relaxed);
  const std::span<const char> text(buffer_.data(), used);
  // A regular file is written at explicit offsets, the same ones an
  // interrupt meanwhile would use for the same bytes.
  const platform::WriteOutcome outcome = capacity_ == kBatchSize
                                             ? platform::write_file_at(file_, text, base)
                                             : platform::write_file(file_, text);
  if (outcome.written < used) {
    // The blocks before the one not taken in full are in the file already.
    forget_pending_blocks();
    report(write_failure(outcome.error, base + outcome.written));
  }
  used_.store(0, std::memory_order_release);
  base_.store(base + used, std::memory_order_release);
}

std::optional<RunFailure> TableWriter::write_whole_blocks() noexcept {
  const TableWriter* writer = open_writer.load(std::memory_order_acquire);
  if (writer == nullptr) return std::nullopt;
  const std::size_t whole = writer->used_.load(std::memory_order_acquire) / kBlockSize * kBlockSize;
  const std::uint64_t base = writer->base_.load(std::memory_order_acquire);
  if (whole == 0) return std::nullopt;
  const platform::WriteOutcome outcome =
      platform::write_file_at(writer->file_, {writer->buffer_.data(), whole}, base);
  if (outcome.written == whole) return std::nullopt;
  return write_failure(outcome.error, base + outcome.written);
}

}  // namespace zenota
