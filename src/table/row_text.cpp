#include "table/row_text.hpp"

#include <cstring>
#include <string>

#include "common/bit_cast.hpp"
#include "table/number_format.hpp"
#include "table/table_layout.hpp"

namespace zenota {
namespace {

using namespace table_layout;

static_assert(kClockWidth == 2 && kSiderealWidth == 2 && kSiderealDecimals == 0,
              "the table of field texts holds whole numbers in two characters");

// The texts of the whole numbers 0 to 99 in a field of two characters, as
// format_integer and format_real write them: " 0" to " 9", then "10" to
// "99".
constexpr int kTabulated = 100;
using FieldText = std::array<char, 2>;
constexpr std::array<FieldText, kTabulated> kFieldTexts = [] {
  std::array<FieldText, kTabulated> texts{};
  for (int v = 0; v < kTabulated; ++v) {
    texts[v] = {v < 10 ? ' ' : static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
  }
  return texts;
}();

// Whether v is a whole number in [0, 100); if so, `whole` is set to it.
bool tabulated(Real v, int& whole) {
  const double d = v.as_double();
  if (!(d >= 0 && d < kTabulated)) return false;
  whole = static_cast<int>(d);
  return bit_cast<std::uint64_t>(static_cast<double>(whole)) == bit_cast<std::uint64_t>(d);
}

// The fields that are not in the table, formatted as they come; each
// returns the end of its text. Out of line, so that the row of a time of day
// makes no call.
[[gnu::noinline]] char* put_formatted_clock(char* out, std::uint8_t v) {
  const std::string text = format_integer(v, kClockWidth);
  return out + text.copy(out, RowText::kLongestClockField);
}

[[gnu::noinline]] char* put_formatted_sidereal(char* out, Real v) {
  const std::string text = format_real(v, kSiderealWidth, kSiderealDecimals);
  return out + text.copy(out, RowText::kLongestSiderealField);
}

}  // namespace

char* RowText::put(char* out, std::uint8_t hodina, std::uint8_t minuta, const SiderealTime& t) {
  char* end = out;
  const auto put_fixed = [&end](std::string_view text) {
    std::memcpy(end, text.data(), text.size());  // a size known here
    end += text.size();
  };
  const auto put_tabulated = [&end](int v) {
    std::memcpy(end, kFieldTexts[v].data(), kFieldTexts[v].size());
    end += kFieldTexts[v].size();
  };
  const auto put_clock = [&](std::uint8_t v) {
    if (v < kTabulated) {
      put_tabulated(v);
    } else {
      end = put_formatted_clock(end, v);
    }
  };
  const auto put_sidereal = [&](Real v) {
    int whole = 0;
    if (tabulated(v, whole)) {
      put_tabulated(whole);
    } else {
      end = put_formatted_sidereal(end, v);
    }
  };
  put_clock(hodina);
  put_fixed(kTimeSeparator);
  put_clock(minuta);
  put_fixed(kColumnGap);
  put_sidereal(t.hours);
  put_fixed(kTimeSeparator);
  put_sidereal(t.minutes);
  put_fixed(kTimeSeparator);
  put_sidereal(t.seconds);
  put_fixed(kLineEnd);
  return end;
}

}  // namespace zenota
