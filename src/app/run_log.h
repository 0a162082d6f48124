#pragma once

#include <string>
#include <vector>

#include "platform/regional.h"
#include "support/date_time.h"

namespace brenvoll {

// One line of the run log: "* " + date and time + "  -  " + message. The date
// is in the short date format, the time in the long time format; a time of
// exactly 00:00:00 is left out together with its blank.
std::string FormatLogLine(const std::string& message, TDateTime now,
                          const platform::RegionalSettings& settings);

// The saved log's file name: "Log-" + m-d-yyyy-hh-mm (24-hour clock) + ".txt".
std::string LogFileName(TDateTime now);

// Writes the lines, each ended by CR LF, replacing an existing file; false
// when the file could not be written completely.
bool WriteLogFile(const std::string& path, const std::vector<std::string>& lines);

// The message written when a job's destination could not be flushed to disk.
std::string FlushErrorMessage(const std::string& folder, const std::string& reason);

// True for the messages that report an error: a failed file, a failed power
// action, a failed flush.
bool IsErrorMessage(const std::string& message);

}  // namespace brenvoll
