#include "table/table_writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "common/title.hpp"
#include "table/file_failure.hpp"
#include "table/number_format.hpp"
#include "table/row_text.hpp"

namespace zenota {
namespace {

using namespace table_layout;

// Ordinary attributes: read and write for everyone the umask allows.
constexpr mode_t kFileMode = 0666;

[[noreturn]] void report_file_failure(int error, FailureArea area, std::uint16_t detail = 0) {
  report_run_failure(file_failure_number(error), FailureLocation{area, detail});
}

// Writes all of data: a short write is continued with the rest, an
// interrupted one is retried. Returns false, with errno set, when a write
// fails; a write that takes nothing is the disk taking nothing more.
bool write_fully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

TableWriter::~TableWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void TableWriter::open() {
  do {
    fd_ = ::open(kFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) report_file_failure(errno, FailureArea::table_create);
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
  append(RowText(hodina, minuta, t).view());
}

void TableWriter::close() {
  if (used_ > 0) write_out();
  // Linux releases the descriptor even when close reports EINTR, so that is
  // not a failure, and retrying could close a descriptor opened since.
  const int result = ::close(fd_);
  fd_ = -1;
  if (result != 0 && errno != EINTR) report_file_failure(errno, FailureArea::table_close);
}

void TableWriter::append(std::string_view text) {
  while (!text.empty()) {
    const std::size_t n = std::min(text.size(), kBlockSize - used_);
    std::memcpy(buffer_.data() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
    if (used_ == kBlockSize) write_out();
  }
}

void TableWriter::write_out() {
  ++blocks_;
  if (!write_fully(fd_, buffer_.data(), used_)) {
    // The detail is the block number modulo 65536.
    report_file_failure(errno, FailureArea::table_write, static_cast<std::uint16_t>(blocks_));
  }
  used_ = 0;
}

}  // namespace zenota
