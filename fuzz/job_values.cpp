// Fuzzes the value readers of the job list: integers, booleans and day lists.
// The first byte picks the default value; the rest is the value's text. Each
// result is compared with a conversion built on std::from_chars.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "app/job_values.h"
#include "fuzz_support.h"
#include "support/text_routines.h"

namespace brenvoll {
namespace {

constexpr std::int32_t kDefaults[] = {0, -1, 6, 50, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max(), 12345, -7};

// The integer the text stands for, or nothing when it is no valid integer.
std::optional<std::int32_t> ExpectedInteger(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    i += 1;
  } else if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return std::nullopt;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  // from_chars takes no sign of its own for an unsigned type.
  if (*first == '+' || *first == '-') return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(first, last, magnitude, base);
  if (ec != std::errc() || end != last) return std::nullopt;
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  if (magnitude > limit) return std::nullopt;
  const std::int64_t value = base == 16 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude))
                                        : static_cast<std::int64_t>(magnitude);
  const std::int64_t signed_value = negative ? -value : value;
  // -(-2147483648) of a hexadecimal pattern wraps back to itself.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(signed_value)));
}

void CheckInteger(const std::string& text, std::int32_t default_value) {
  const std::int32_t got = ParseIntegerText(text, default_value);
  const std::optional<std::int32_t> expected = ExpectedInteger(text);
  FUZZ_CHECK(got == expected.value_or(default_value));
  // A decimal result written out again reads back as itself.
  if (expected) {
    const std::string written = std::to_string(got);
    FUZZ_CHECK(ParseIntegerText(written, default_value ^ 1) == got);
  }
}

void CheckBool(const std::string& text) {
  const std::string upper = UpperAscii(text);
  FUZZ_CHECK(upper.size() == text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    FUZZ_CHECK(upper[i] == ((c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c));
  }
  for (const bool default_value : {false, true}) {
    const bool got = ParseBoolText(text, default_value);
    if (upper == "TRUE") {
      FUZZ_CHECK(got);
    } else if (upper == "FALSE") {
      FUZZ_CHECK(!got);
    } else {
      FUZZ_CHECK(got == default_value);
    }
  }
}

void CheckDays(const std::string& list) {
  const bool every_day = list.empty() || UpperAscii(list) == "ALL";
  for (int day = -1; day <= 9; ++day) {
    const bool got = DayListContains(list, day);
    if (every_day) {
      FUZZ_CHECK(got);
    } else if (day < 1 || day > 7) {
      FUZZ_CHECK(!got);
    } else {
      FUZZ_CHECK(got == (list.find(static_cast<char>('0' + day)) != std::string::npos));
    }
  }
}

}  // namespace
}  // namespace brenvoll

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenvoll;
  if (size < 1) return 0;
  const std::int32_t default_value = kDefaults[data[0] % std::size(kDefaults)];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckInteger(text, default_value);
  CheckBool(text);
  CheckDays(text);
  return 0;
}
