#pragma once

#include <array>
#include <string>

namespace brenvoll::platform {

// The user's regional date and time formats as Windows-style pictures
// (for example "M/d/yyyy", "dddd, MMMM d, yyyy", "h:mm tt", "h:mm:ss tt"),
// with the names they use. Separators stand in the pictures as the characters
// they are.
struct RegionalSettings {
  std::string short_date_format;
  std::string long_date_format;
  std::string short_time_format;
  std::string long_time_format;
  std::array<std::string, 12> short_month_names;  // index 0 = January
  std::array<std::string, 12> long_month_names;
  std::array<std::string, 7> short_day_names;     // index 0 = Sunday
  std::array<std::string, 7> long_day_names;
  std::string time_am;
  std::string time_pm;
};

// The settings of the user's locale, read once.
const RegionalSettings& UserRegionalSettings();

// The settings of a locale named as in LANG or LC_ALL ("de_DE.UTF-8"); "C",
// "POSIX" and the empty name stand for United States English.
RegionalSettings RegionalSettingsForLocale(const char* locale_name);

}  // namespace brenvoll::platform
