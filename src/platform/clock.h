#pragma once

#include <cstdint>

namespace brenvoll::platform {

// A calendar date and time of day.
struct LocalTime {
  int year = 0;
  int month = 0;   // 1 to 12
  int day = 0;     // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The current local date and time.
LocalTime LocalNow();
// Milliseconds from a monotonic clock; wraps around like a 32-bit tick count.
std::uint32_t TickCount();

// Sets the process error mode and returns the previous one (no effect on POSIX).
unsigned SetErrorMode(unsigned mode);
inline constexpr unsigned kSemFailCriticalErrors = 1;

}  // namespace brenvoll::platform
