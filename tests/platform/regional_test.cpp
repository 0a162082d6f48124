/*
 * Checks RegionalSettingsForLocale, which turns a locale's date and time patterns into pictures
 * written with d, M, yy, yyyy, dddd, HH, h and tt. It also supplies month and day names and the AM
 * and PM designators. The C and POSIX locales fall back to the United States values.
 * UserRegionalSettings serves one shared instance for the user's own locale.
 */
#include "platform/regional.h"

#include <gtest/gtest.h>

namespace brenvoll::platform {
namespace {

TEST(RegionalSettingsTest, PicturesFromIcuPatterns) {
  const struct {
    const char* locale;
    const char* short_date;
    const char* long_date;
    const char* short_time;
    const char* long_time;
  } cases[] = {
      {"en_US", "M/d/yy", "dddd, MMMM d, yyyy", "h:mm tt", "h:mm:ss tt"},
      {"en_US.UTF-8", "M/d/yy", "dddd, MMMM d, yyyy", "h:mm tt", "h:mm:ss tt"},
      {"de_DE.UTF-8", "dd.MM.yy", "dddd, d. MMMM yyyy", "HH:mm", "HH:mm:ss"},
      {"de_DE@euro", "dd.MM.yy", "dddd, d. MMMM yyyy", "HH:mm", "HH:mm:ss"},
      {"fr_FR.UTF-8", "dd/MM/yyyy", "dddd d MMMM yyyy", "HH:mm", "HH:mm:ss"},
      // Quoted literals stay quoted.
      {"es_ES.UTF-8", "d/M/yy", "dddd, d 'de' MMMM 'de' yyyy", "H:mm", "H:mm:ss"},
      // The day period may lead.
      {"ko_KR.UTF-8", "yy. M. d.", "yyyy\xEB\x85\x84 M\xEC\x9B\x94 d\xEC\x9D\xBC dddd", "tt h:mm",
       "tt h:mm:ss"},
      // The era has no picture field and goes with its blank.
      {"th_TH.UTF-8", "d/M/yy", "dddd\xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88 d MMMM yyyy", "HH:mm",
       "HH:mm:ss"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const RegionalSettings s = RegionalSettingsForLocale(c.locale);
    EXPECT_EQ(s.short_date_format, c.short_date);
    EXPECT_EQ(s.long_date_format, c.long_date);
    EXPECT_EQ(s.short_time_format, c.short_time);
    EXPECT_EQ(s.long_time_format, c.long_time);
  }
}

TEST(RegionalSettingsTest, NamesAndDesignators) {
  const RegionalSettings us = RegionalSettingsForLocale("en_US.UTF-8");
  // The name arrays are zero-based, with January and Sunday at index 0.
  EXPECT_EQ(us.short_month_names[0], "Jan");
  EXPECT_EQ(us.short_month_names[11], "Dec");
  EXPECT_EQ(us.long_month_names[2], "March");
  EXPECT_EQ(us.short_day_names[0], "Sun");
  EXPECT_EQ(us.long_day_names[1], "Monday");
  EXPECT_EQ(us.long_day_names[6], "Saturday");
  EXPECT_EQ(us.time_am, "AM");
  EXPECT_EQ(us.time_pm, "PM");

  const RegionalSettings de = RegionalSettingsForLocale("de_DE.UTF-8");
  EXPECT_EQ(de.long_month_names[2], "M\xC3\xA4rz");
  EXPECT_EQ(de.long_day_names[0], "Sonntag");

  // No-break spaces in names become plain blanks.
  const RegionalSettings es = RegionalSettingsForLocale("es_ES.UTF-8");
  EXPECT_EQ(es.time_am, "a. m.");
  EXPECT_EQ(es.time_pm, "p. m.");
}

TEST(RegionalSettingsTest, CLocaleStandsForUnitedStates) {
  const RegionalSettings us = RegionalSettingsForLocale("en_US");
  // The empty name is treated like C.
  for (const char* name : {"C", "C.UTF-8", "POSIX", ""}) {
    SCOPED_TRACE(name);
    const RegionalSettings s = RegionalSettingsForLocale(name);
    EXPECT_EQ(s.short_date_format, us.short_date_format);
    EXPECT_EQ(s.short_time_format, us.short_time_format);
    EXPECT_EQ(s.short_month_names, us.short_month_names);
    EXPECT_EQ(s.time_pm, us.time_pm);
  }
}

TEST(RegionalSettingsTest, UserSettingsAreComplete) {
  const RegionalSettings& s = UserRegionalSettings();
  // Equal addresses show that every call returns the same object.
  EXPECT_EQ(&s, &UserRegionalSettings());
  EXPECT_FALSE(s.short_date_format.empty());
  EXPECT_FALSE(s.long_time_format.empty());
  for (const std::string& name : s.short_month_names) {
    EXPECT_FALSE(name.empty());
  }
}

}  // namespace
}  // namespace brenvoll::platform
