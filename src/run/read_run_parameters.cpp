#include "run/read_run_parameters.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "run/argument_conversion.hpp"
#include "run/argument_position.hpp"

namespace zenota {
namespace {

// value, when it lies in 0..largest; otherwise the run ends with 201.
template <typename Field>
Field checked_field(std::int64_t value, ArgumentPosition position) {
  constexpr std::int64_t largest = std::numeric_limits<Field>::max();
  if (value < 0 || value > largest) report_run_failure(kFailureRange, at(position));
  return static_cast<Field>(value);
}

}  // namespace

RunParameters read_run_parameters(std::span<const std::string_view> args,
                                  const ClockSource& clock) {
  const std::size_t n = std::min(args.size(), kParameterCount);
  const auto given = [n](ArgumentPosition position) { return position <= n; };
  // An absent argument reads as the empty text, which converts to 0.
  const auto argument = [&](ArgumentPosition position) -> std::string_view {
    return given(position) ? args[position - 1] : std::string_view{};
  };
  const auto real_argument = [&](ArgumentPosition position) {
    return Real{convert_real_argument(argument(position)), at(position)};
  };
  const auto integer_argument = [&](ArgumentPosition position) {
    return convert_integer_argument(argument(position));
  };
  // The clock is read once, when the first default that needs it comes.
  std::optional<ClockReading> reading;
  const auto now = [&]() -> const ClockReading& {
    if (!reading) reading = clock();
    return *reading;
  };
  const bool date_from_clock = n == 0;

  RunParameters p;
  p.den = date_from_clock ? Real{static_cast<Extended>(now().day)} : real_argument(kDenArgument);
  p.mesic =
      date_from_clock ? Real{static_cast<Extended>(now().month)} : real_argument(kMesicArgument);
  p.rok = date_from_clock ? Real{static_cast<Extended>(now().year)} : real_argument(kRokArgument);
  // The clock's hour (0..23) goes through the same range test.
  p.hodina = checked_field<std::uint8_t>(
      given(kHodinaArgument) ? integer_argument(kHodinaArgument) : now().hour, kHodinaArgument);
  p.minuta = checked_field<std::uint8_t>(integer_argument(kMinutaArgument), kMinutaArgument);
  p.zemepisna_delka = given(kZemepisnaDelkaArgument) ? real_argument(kZemepisnaDelkaArgument)
                                                     : Real{kDefaultLongitude};
  p.cyklu = given(kCykluArgument)
                ? checked_field<std::uint16_t>(integer_argument(kCykluArgument), kCykluArgument)
                : kDefaultRows;
  return p;
}

}  // namespace zenota
