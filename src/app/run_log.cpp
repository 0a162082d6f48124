/*
 * Formats run-log lines and the saved log's name, writes the log with CR LF endings, and
 * recognises error messages by fixed prefixes. The flush-error text starts with the same prefix
 * that IsErrorMessage tests.
 */
#include "app/run_log.h"

#include <array>
#include <fstream>
#include <string_view>

#include "app/date_stamp.h"

namespace brenvoll {

namespace {

constexpr std::string_view kFlushErrorPrefix = "Flush Error: ";

std::string TwoDigits(int value) {
  // Pads hour and minute only: hour 7 gives "07", while month, day and year go out unpadded.
  return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

std::string FormatLogLine(const std::string& message, TDateTime now,
                          const platform::RegionalSettings& settings) {
  std::string stamp = FormatDateTimePicture(settings.short_date_format, now, settings);
  const platform::LocalTime time = DecodeDateTime(now);
  if (time.hour != 0 || time.minute != 0 || time.second != 0) {
    stamp += ' ';
    stamp += FormatDateTimePicture(settings.long_time_format, now, settings);
  }
  return "* " + stamp + "  -  " + message;
}

std::string LogFileName(TDateTime now) {
  const platform::LocalTime time = DecodeDateTime(now);
  return "Log-" + std::to_string(time.month) + "-" + std::to_string(time.day) + "-" +
         std::to_string(time.year) + "-" + TwoDigits(time.hour) + "-" + TwoDigits(time.minute) +
         ".txt";
}

bool WriteLogFile(const std::string& path, const std::vector<std::string>& lines) {
  // If the file cannot be opened, the writes do nothing and fail() makes the result false.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) {
    file << line << "\r\n";
  }
  file.close();
  return !file.fail();
}

std::string FlushErrorMessage(const std::string& folder, const std::string& reason) {
  return std::string(kFlushErrorPrefix) + "the copies in " + folder +
         " could not be written to the disk (" + reason + ")";
}

bool IsErrorMessage(const std::string& message) {
  static constexpr std::array<std::string_view, 4> kPrefixes = {
      "Unknown Process Error: ", "Hibernate Error: ", "Shutdown Error: ", kFlushErrorPrefix};
  for (std::string_view prefix : kPrefixes) {
    // For a message shorter than a prefix, substr returns the whole message, which cannot equal
    // the longer prefix.
    if (std::string_view(message).substr(0, prefix.size()) == prefix) {
      return true;
    }
  }
  return false;
}

}  // namespace brenvoll
