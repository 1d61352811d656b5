#pragma once
// The UT clock of the table and the units of a day, in one place: whole
// numbers, exact in every type they meet.

namespace zenota {

inline constexpr int kHoursPerDay = 24;
inline constexpr int kMinutesPerHour = 60;                             // also seconds per minute
inline constexpr int kMinutesPerDay = kHoursPerDay * kMinutesPerHour;  // 1440
inline constexpr int kSecondsPerHour = kMinutesPerHour * kMinutesPerHour;  // 3600
inline constexpr int kSecondsPerDay = kHoursPerDay * kSecondsPerHour;      // 86400

// The clock step between two rows, minutes, and the steps of a day.
inline constexpr int kClockStepMinutes = 10;
inline constexpr int kClockStepsPerDay = kMinutesPerDay / kClockStepMinutes;  // 144

}  // namespace zenota
