/*
 * Turns job-list text into booleans, 32-bit integers and day tests, and reads a text file as
 * lines. The INI readers fetch the raw text with an empty default and leave every fallback to the
 * parsers, so a missing key and a bad value both give `default_value`.
 */
#include "app/job_values.h"

#include "app/text_file.h"
#include "support/text_routines.h"

namespace brenvoll {
namespace {

// -1 marks a character that is no hexadecimal digit, which makes the parse return its default.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ReadIniBool(const TIniFile& ini, const std::string& section, const std::string& key,
                 bool default_value) {
  return ParseBoolText(ini.ReadString(section, key, ""), default_value);
}

std::int32_t ParseIntegerText(const std::string& text, std::int32_t default_value) {
  // Only spaces are skipped. A tab, or any blank after the digits, is a non-digit and gives the
  // default.
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) {
    return default_value;
  }
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    i += 1;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= text.size()) {
    return default_value;
  }
  // Accumulated in 64 bits; the limit keeps any 32-bit overflow out.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = hex ? HexDigitValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) {
      return default_value;
    }
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (magnitude > limit) {
      return default_value;
    }
  }
  // Two's complement wrap of the 32-bit pattern, then the sign.
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  // "-2147483648" reaches 0x80000000, whose negation is the same bit pattern, so it returns the
  // 32-bit minimum. "-$1" gives bits 1, negated to -1.
  if (negative) {
    bits = ~bits + 1u;
  }
  return static_cast<std::int32_t>(bits);
}

std::int32_t ReadIniInteger(const TIniFile& ini, const std::string& section,
                            const std::string& key, std::int32_t default_value) {
  return ParseIntegerText(ini.ReadString(section, key, ""), default_value);
}

bool DayListContains(const std::string& list, int day) {
  if (list.empty() || UpperAscii(list) == "ALL") {
    return true;
  }
  // A day outside 1 to 7 is in no explicit list, though the empty list and "ALL" still hold it.
  if (day < 1 || day > 7) {
    return false;
  }
  return list.find(static_cast<char>('0' + day)) != std::string::npos;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::string text;
  if (!ReadTextFile(path, text)) {
    return false;
  }
  lines = SplitLines(text);
  return true;
}

}  // namespace brenvoll
