// The constants given by their bits are the Extendeds nearest to their
// decimal values: as the program's decimal conversion reads the decimals,
// and on x86-64 as the compiler reads them into its long double.

#include "sidereal/constants.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/decimal_to_extended.hpp"
#include "run/read_run_parameters.hpp"

namespace zenota {
namespace {

struct DecimalConstant {
  const char* name;
  Extended value;
  const char* digits;  // times 10^scale
  int scale;
#if defined(__x86_64__)
  long double literal;
#endif
};

#if defined(__x86_64__)
#define ZENOTA_LITERAL(x) , x##L
#else
#define ZENOTA_LITERAL(x)
#endif

TEST(Constants, BitsAreTheNearestToTheDecimals) {
  using namespace sidereal;
  const DecimalConstant constants[] = {
      {"GMST at 0h, constant", kGmst0Constant, "6697374558", -9 ZENOTA_LITERAL(6.697374558)},
      {"GMST at 0h, linear", kGmst0Linear, "240005133691", -8 ZENOTA_LITERAL(2400.05133691)},
      {"GMST at 0h, square", kGmst0Square, "258622", -10 ZENOTA_LITERAL(0.0000258622)},
      {"GMST at 0h, cubic", kGmst0Cubic, "17", -10 ZENOTA_LITERAL(0.0000000017)},
      {"sidereal per solar", kSiderealPerSolar, "10027379093", -10 ZENOTA_LITERAL(1.0027379093)},
      {"default longitude", kDefaultLongitude, "139666666", -7 ZENOTA_LITERAL(13.9666666)},
  };
  for (const DecimalConstant& c : constants) {
    SCOPED_TRACE(c.name);
    const std::optional<Extended> read = decimal_to_extended(false, c.digits, c.scale);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(to_bits(c.value), to_bits(*read));
#if defined(__x86_64__)
    EXPECT_EQ(to_bits(c.value), to_bits(Extended{c.literal}));
#endif
  }
}

}  // namespace
}  // namespace zenota
