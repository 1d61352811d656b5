#include "run/argument_conversion.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace zenota {
namespace {

struct RealCase {
  std::string text;
  Extended expected;
};

void expect_real_conversions(const std::vector<RealCase>& cases) {
  for (const RealCase& c : cases) {
    SCOPED_TRACE("argument \"" + c.text.substr(0, 80) + "\" (" + std::to_string(c.text.size()) +
                 " characters)");
    EXPECT_EQ(convert_real_argument(c.text), c.expected);
  }
}

// Expected values are exact doubles or the bits of the nearest Extended, as
// the x87 and the compiler's long double give them.
TEST(ConvertRealArgument, AcceptsTheWrittenForms) {
  expect_real_conversions({
      {"0", 0.0},
      {"20", 20.0},
      {"-7", -7.0},
      {"+2", 2.0},
      {"1.5", 1.5},
      {"1.", 1.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"+.25", 0.25},
      {"007.50", 7.5},
      {" 1.5", 1.5},
      {"\t2", 2.0},
      {" \t 3", 3.0},
      {"13.9666666", from_bits({0x4002, 0xDF777765922B104F})},
      {"2.5e-1", 0.25},
      {"-1.5E+3", -1500.0},
      {"1E$10", 1e16},
      {"1e$a", 1e10},
      {"1e-$A", from_bits({0x3FDD, 0xDBE6FECEBDEDD5BF})},
      {"1e+$0", 1.0},
      {"2e38", from_bits({0x407E, 0x96769950B50D88F4})},
      {"0e4998", 0.0},
      {"1e4932", from_bits({0x7FFE, 0xD72CB2A95C7EF6CD})},
      {"0.0001e4936", from_bits({0x7FFE, 0xD72CB2A95C7EF6CD})},
  });
}

TEST(ConvertRealArgument, MalformedTextGivesZero) {
  // Most of these give a nonzero value, an infinity or a NaN to a parser
  // that stops at the first bad character or that is the C library's own.
  expect_real_conversions({
      {"", 0.0},       {" ", 0.0},           {"+", 0.0},
      {"-", 0.0},      {".", 0.0},           {"-.", 0.0},
      {"+.", 0.0},     {"e5", 0.0},          {".e5", 0.0},
      {"1e", 0.0},     {"1e+", 0.0},         {"1e-", 0.0},
      {"1e$", 0.0},    {"1e 5", 0.0},        {"1 e5", 0.0},
      {"1e5.0", 0.0},  {"1e1.5", 0.0},       {"1E5e5", 0.0},
      {"1e++5", 0.0},  {"- 1", 0.0},         {"0x10", 0.0},
      {"0X1P3", 0.0},  {"$10", 0.0},         {"inf", 0.0},
      {"-inf", 0.0},   {"infinity", 0.0},    {"nan", 0.0},
      {"1,5", 0.0},    {"1.5 ", 0.0},        {"1.5\t", 0.0},
      {"1..5", 0.0},   {"1.5.", 0.0},        {"12a", 0.0},
      {"1d5", 0.0},    {"1e4999", 0.0},      {"1e-4999", 0.0},
      {"1e5000", 0.0}, {"1e$FFFFFFFF", 0.0}, {"1e99999999999", 0.0},
  });
}

TEST(ConvertRealArgument, ExponentLimitAppliesToTheWrittenExponent) {
  // 4990 zeros move the value well inside long double's range, so only the
  // limit on the exponent as written decides.
  const std::string zeros(4990, '0');
  expect_real_conversions({
      {"0." + zeros + "1e4998", 1e7},
      {"0." + zeros + "1e4999", 0.0},
      {"1" + zeros + "e-4998", from_bits({0x3FE4, 0xABCC77118461CEFD})},
      {"1" + zeros + "e-4999", 0.0},
  });
}

TEST(ConvertRealArgument, RangeOfLongDouble) {
  // The largest long double is (2 - 2^-63) * 2^16383; magnitudes from
  // (2 - 2^-64) * 2^16383 = 1.18973149535723176505351158982948866796625...e4932
  // (worked out exactly with integer arithmetic) round beyond it.
  constexpr Extended kLargest = from_bits({0x7FFE, 0xFFFFFFFFFFFFFFFF});
  expect_real_conversions({
      {"1.18973149535723176502e4932", kLargest},
      {"1.189731495357231765053511589829488667966e4932", kLargest},
      {"1.189731495357231765053511589829488667967e4932", 0.0},
      {"-1.189731495357231765053511589829488667967e4932", 0.0},
      {".1189731495357231765053511589829488667967e4933", 0.0},
      {"1e4933", 0.0},
      {"1e4998", 0.0},
      {"1" + std::string(4933, '0'), 0.0},
      // Below the smallest normal long double (about 3.36e-4932): valid, 0.
      {"3.36210314311209350626e-4932", from_bits({0x0001, 0x8000000000000000})},
      {"1e-4940", 0.0},
      {"-1e-4998", 0.0},
  });
}

TEST(ConvertRealArgument, RoundsCorrectlyToNearestEven) {
  // 1 + 2^-64 lies halfway between 1 and 1 + 2^-63, and 1 + 3 * 2^-64
  // halfway between 1 + 2^-63 and 1 + 2^-62; both decimals are exact
  // expansions of those binary fractions. A tie goes to the even neighbour,
  // any digit beyond it decides, however far out it is.
  const std::string tie_low = "1.0000000000000000000542101086242752217003726400434970855712890625";
  const std::string tie_high = "1.0000000000000000001626303258728256651011179201304912567138671875";
  const std::string tie_low_digits = tie_low.substr(0, 1) + tie_low.substr(2);
  constexpr Extended kOne = 1;
  constexpr Extended kOneUlp = from_bits({0x3FFF, 0x8000000000000001});   // 1 + 2^-63
  constexpr Extended kTwoUlps = from_bits({0x3FFF, 0x8000000000000002});  // 1 + 2^-62
  const std::string far_zeros(20000, '0');
  expect_real_conversions({
      {tie_low, kOne},
      {tie_low + "1", kOneUlp},
      {tie_high, kTwoUlps},
      {tie_high.substr(0, tie_high.size() - 1) + "4999999999", kOneUlp},
      {tie_low + far_zeros, kOne},
      {tie_low + far_zeros + "1", kOneUlp},
      {std::string(10000, '0') + tie_low + "1", kOneUlp},
      {"0." + std::string(4000, '0') + tie_low_digits + "1e4001", kOneUlp},
      {"-" + tie_low + "1", -kOneUlp},
  });
}

// Switches the process to a locale whose decimal point is a comma: an
// installed one, or else (POSIX) one compiled with localedef into a scratch
// directory that LOCPATH then points at (left in `made`, for removal).
// Returns false when neither works.
bool use_decimal_comma_locale([[maybe_unused]] std::string& made) {
  const auto comma_locale = [] {
    // POSIX names, then the Windows C runtime's.
    constexpr std::array<const char*, 8> kNames = {
        "cs_CZ.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "cs_CZ", "de_DE", "Czech", "German", "French"};
    return std::ranges::any_of(kNames, [](const char* name) {
      return std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',';
    });
  };
  if (comma_locale()) return true;
#if defined(_WIN32)
  return false;
#else
  char directory[] = "/tmp/zenota-locale-XXXXXX";
  if (mkdtemp(directory) == nullptr) return false;
  made = directory;
  const std::string command =
      std::string("localedef -i cs_CZ -f UTF-8 ") + directory + "/cs_CZ.UTF-8 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  setenv("LOCPATH", directory, 1);
  return comma_locale();
#endif
}

TEST(ConvertRealArgument, IgnoresTheProcessLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  std::string made;
  const bool found = use_decimal_comma_locale(made);
  const auto restore = [&] {
    std::setlocale(LC_ALL, saved.c_str());
    if (!made.empty()) std::filesystem::remove_all(made);
  };
  if (!found) {
    restore();
    GTEST_SKIP() << "no locale with a decimal comma is installed, and localedef could not make one";
  }
  const Extended point = convert_real_argument("13.97");
  const Extended comma = convert_real_argument("13,97");
  restore();
  EXPECT_EQ(point, from_bits({0x4002, 0xDF851EB851EB851F}));  // 13.97
  EXPECT_EQ(comma, 0.0);
}

TEST(ConvertIntegerArgument, GrammarAndLimits) {
  struct Case {
    std::string text;
    std::int64_t expected;
  };
  const std::vector<Case> cases = {
      {"0", 0},
      {"17", 17},
      {"+7", 7},
      {"-1", -1},
      {" 7", 7},
      {"\t 7", 7},
      {"$A", 10},
      {"$a", 10},
      {"$ff", 255},
      {"$FF", 255},
      {"$100", 256},
      {"+$1F", 31},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483648", -2147483648LL},
      {"-2147483649", 0},
      {"0000000000002147483647", 2147483647},
      {"99999999999999999999999999", 0},
      {"$FFFFFFFF", 4294967295LL},
      {"-$FFFFFFFF", -4294967295LL},
      {"$100000000", 0},
      {"$00000000000FF", 255},
      {"", 0},
      {" ", 0},
      {"+", 0},
      {"-", 0},
      {"$", 0},
      {"-$", 0},
      {"$-1", 0},
      {"++1", 0},
      {"- 1", 0},
      {"$G", 0},
      {"1.0", 0},
      {"12a", 0},
      {"7 ", 0},
      {"1e2", 0},
      {"0x10", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("argument \"" + c.text + "\"");
    EXPECT_EQ(convert_integer_argument(c.text), c.expected);
  }
}

}  // namespace
}  // namespace zenota
