#include "platform/clock.h"

#include <time.h>

#include <algorithm>

namespace brenvoll::platform {

LocalTime LocalNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm parts{};
  LocalTime result;
  if (localtime_r(&now.tv_sec, &parts) == nullptr) {
    return result;
  }
  result.year = parts.tm_year + 1900;
  result.month = parts.tm_mon + 1;
  result.day = parts.tm_mday;
  result.hour = parts.tm_hour;
  result.minute = parts.tm_min;
  // A leap second (60) is held at 59 so that the value stays a valid time.
  result.second = std::min(parts.tm_sec, 59);
  result.millisecond = static_cast<int>(now.tv_nsec / 1000000);
  return result;
}

std::uint32_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

unsigned SetErrorMode(unsigned mode) {
  // POSIX has no process error mode; remember the last value to hand it back.
  static unsigned current = 0;
  const unsigned previous = current;
  current = mode;
  return previous;
}

}  // namespace brenvoll::platform
