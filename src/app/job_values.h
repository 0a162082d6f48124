#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ini_file.h"

namespace brenvoll {

// The value syntaxes of the job list.

// A boolean key: "TRUE" or "FALSE" in any letter case; anything else, the
// empty text included, gives `default_value`.
bool ReadIniBool(const TIniFile& ini, const std::string& section, const std::string& key,
                 bool default_value);

// The standard text-to-integer conversion: leading blanks (spaces) skipped, an
// optional sign, then decimal digits, or hexadecimal digits after "$", "x",
// "X", "0x" or "0X". Decimal text must lie in the 32-bit signed range;
// hexadecimal text may take up to 32 bits, and 80000000 to FFFFFFFF wrap to
// negative numbers ("$FFFFFFFF" is -1). Anything else, the empty text and text
// without digits included, gives `default_value`.
std::int32_t ParseIntegerText(const std::string& text, std::int32_t default_value);

// An integer key, converted by ParseIntegerText.
std::int32_t ReadIniInteger(const TIniFile& ini, const std::string& section,
                            const std::string& key, std::int32_t default_value);

// A day list: the empty list and "ALL" in any letter case hold every day;
// otherwise a day (1 Sunday to 7 Saturday) is in the list when its digit occurs
// anywhere in it.
bool DayListContains(const std::string& list, int day);

// The lines of a text file (CR LF, LF or CR; read as ReadTextFile reads it)
// into `lines`, which is cleared first. False when the file cannot be read.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);

}  // namespace brenvoll
