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

// The texts of the row fields, formed once by format_integer and
// format_real and then copied for every row: hodina and minuta take only the
// 256 values of a byte, and the sidereal hours, minutes and seconds are whole
// numbers in [0, 59].
class RowFieldTexts {
 public:
  RowFieldTexts() {
    for (int v = 0; v < kClockValues; ++v) clock_[v] = Text(format_integer(v, kClockWidth));
    for (int v = 0; v < kSiderealValues; ++v) {
      sidereal_[v] =
          Text(format_real(Real{static_cast<long double>(v)}, kSiderealWidth, kSiderealDecimals));
    }
  }

  // Each text is a view of a kLongestText-character array, all of which may
  // be read.
  std::string_view clock(std::uint8_t v) const { return clock_[v].view(); }

  // The text of a whole v in [0, 59]; empty for any other value.
  std::string_view sidereal(Real v) const {
    const double d = v.as_double();
    if (!(d >= 0 && d < kSiderealValues)) return {};
    const auto whole = static_cast<int>(d);
    return whole == d ? sidereal_[whole].view() : std::string_view{};
  }

  static constexpr std::size_t kLongestText = 3;  // "255"
  static_assert(kClockWidth <= kLongestText && kSiderealWidth <= kLongestText,
                "a row field wider than its longest value needs room for the padding");

 private:
  static constexpr int kClockValues = 256;
  static constexpr int kSiderealValues = 60;

  struct Text {
    Text() = default;
    explicit Text(const std::string& s) : size(static_cast<std::uint8_t>(s.size())) {
      s.copy(chars.data(), kLongestText);
    }
    std::string_view view() const { return {chars.data(), size}; }
    std::array<char, kLongestText> chars{};
    std::uint8_t size = 0;
  };

  std::array<Text, kClockValues> clock_;
  std::array<Text, kSiderealValues> sidereal_;
};

const RowFieldTexts& row_field_texts() {
  static const RowFieldTexts texts;
  return texts;
}

// Five fields and the fixed texts between them: "255:255  59:59:59" CR LF.
constexpr std::size_t kLongestTabulatedRow = 5 * RowFieldTexts::kLongestText +
                                             3 * kTimeSeparator.size() + kColumnGap.size() +
                                             kLineEnd.size();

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
  const RowFieldTexts& texts = row_field_texts();
  const std::string_view hours = texts.sidereal(t.hours);
  const std::string_view minutes = texts.sidereal(t.minutes);
  const std::string_view seconds = texts.sidereal(t.seconds);
  if (hours.empty() || minutes.empty() || seconds.empty()) {
    // Not a time of day as SiderealTime promises; written as it is.
    append(texts.clock(hodina));
    append(kTimeSeparator);
    append(texts.clock(minuta));
    append(kColumnGap);
    append(format_real(t.hours, kSiderealWidth, kSiderealDecimals));
    append(kTimeSeparator);
    append(format_real(t.minutes, kSiderealWidth, kSiderealDecimals));
    append(kTimeSeparator);
    append(format_real(t.seconds, kSiderealWidth, kSiderealDecimals));
    append(kLineEnd);
    return;
  }
  // The row is put together here and copied into the block buffer at once.
  // Every piece is copied with a length known at compile time, which needs
  // no call: a field as its whole three-character array (the slack at the
  // end of the row takes what lies past a shorter text), the fixed texts as
  // they are.
  std::array<char, kLongestTabulatedRow + RowFieldTexts::kLongestText> row;
  char* end = row.data();
  const auto put_field = [&end](std::string_view field) {
    std::memcpy(end, field.data(), RowFieldTexts::kLongestText);  // within its array
    end += field.size();
  };
  const auto put_fixed = [&end](std::string_view text) {
    end = std::copy(text.begin(), text.end(), end);
  };
  put_field(texts.clock(hodina));
  put_fixed(kTimeSeparator);
  put_field(texts.clock(minuta));
  put_fixed(kColumnGap);
  put_field(hours);
  put_fixed(kTimeSeparator);
  put_field(minutes);
  put_fixed(kTimeSeparator);
  put_field(seconds);
  put_fixed(kLineEnd);
  append(std::string_view(row.data(), static_cast<std::size_t>(end - row.data())));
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
