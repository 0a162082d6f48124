// Fuzzes SplitDelimited. The first byte picks the flags, the delimiter and the
// mode; in the round-trip mode the rest of the input is a list of items
// (separated by NUL bytes) that is joined with quoting and split again.
//
// Byte 0: bit 0 keep-empty, bit 1 honour-quotes, bit 2 trim, bit 3 round trip,
// bits 4-5 the delimiter: 0 byte 1, 1 ";", 2 empty, 3 bytes 1 and 2.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/text_routines.h"

namespace brenvoll {
namespace {

constexpr char kQuote = '"';

bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Properties of any split.
void CheckSplit(const std::vector<std::string>& items, const std::string& text,
                const std::string& delimiter, bool keep_empty, bool honour_quotes, bool trim) {
  if (delimiter.size() != 1 || text.empty() || text == delimiter) {
    FUZZ_CHECK(items.empty());
    return;
  }
  const char d = delimiter[0];
  std::size_t total = 0;
  for (const std::string& item : items) {
    total += item.size();
    FUZZ_CHECK(keep_empty || !item.empty());
    if (trim && !item.empty()) {
      FUZZ_CHECK(!IsControlOrBlank(item.front()));
      FUZZ_CHECK(!IsControlOrBlank(item.back()));
    }
    // Two double quotes never stand next to each other in an item.
    FUZZ_CHECK(item.find("\"\"") == std::string::npos);
    // Only a quoted item holds the delimiter.
    if (item.find(d) != std::string::npos) {
      FUZZ_CHECK(honour_quotes && text.find(kQuote) != std::string::npos);
    }
  }
  // Items are made of the text's characters only, never of the appended
  // delimiter.
  FUZZ_CHECK(total <= text.size());
  if (!keep_empty) {
    FUZZ_CHECK(items.size() <= text.size());
  } else {
    FUZZ_CHECK(items.size() <= text.size() + 1);
  }
}

// Makes `item` something that a split can give back unchanged.
std::string Representable(std::string item, char d, bool honour_quotes, bool trim) {
  std::string out;
  for (char c : item) {
    if (c == kQuote && !out.empty() && out.back() == kQuote) continue;  // runs collapse
    if (!honour_quotes && c == d) continue;  // cannot be quoted
    out.push_back(c);
  }
  if (trim) {
    std::size_t first = 0;
    std::size_t last = out.size();
    while (first < last && IsControlOrBlank(out[first])) ++first;
    while (last > first && IsControlOrBlank(out[last - 1])) --last;
    out = out.substr(first, last - first);
  }
  return out;
}

// Quotes an item that holds the delimiter or a double quote; a double quote
// inside is written twice.
std::string Encode(const std::string& item, char d, bool honour_quotes) {
  if (!honour_quotes || (item.find(d) == std::string::npos && item.find(kQuote) == std::string::npos)) {
    return item;
  }
  std::string out(1, kQuote);
  for (char c : item) {
    out.push_back(c);
    if (c == kQuote) out.push_back(kQuote);
  }
  out.push_back(kQuote);
  return out;
}

void RoundTrip(const std::string& rest, char d, bool keep_empty, bool honour_quotes, bool trim) {
  std::vector<std::string> expected;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('\0', start);
    if (end == std::string::npos) end = rest.size();
    std::string item = Representable(rest.substr(start, end - start), d, honour_quotes, trim);
    if (keep_empty || !item.empty()) expected.push_back(std::move(item));
    start = end + 1;
  }
  std::string text;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (i > 0) text += d;
    text += Encode(expected[i], d, honour_quotes);
  }
  const std::string delimiter(1, d);
  if (text.empty() || text == delimiter) expected.clear();

  std::vector<std::string> items = {"stale"};
  SplitDelimited(items, text, delimiter, keep_empty, honour_quotes, trim);
  FUZZ_CHECK(items == expected);
  CheckSplit(items, text, delimiter, keep_empty, honour_quotes, trim);
}

}  // namespace
}  // namespace brenvoll

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenvoll;
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  const bool keep_empty = (mode & 1) != 0;
  const bool honour_quotes = (mode & 2) != 0;
  const bool trim = (mode & 4) != 0;
  const bool round_trip = (mode & 8) != 0;
  std::string delimiter;
  std::size_t used = 1;
  switch ((mode >> 4) & 3) {
    case 0:
      if (size < 2) return 0;
      delimiter.assign(1, static_cast<char>(data[1]));
      used = 2;
      break;
    case 1:
      delimiter = ";";
      break;
    case 2:
      break;
    default:
      if (size < 3) return 0;
      delimiter.assign(reinterpret_cast<const char*>(data + 1), 2);
      used = 3;
      break;
  }
  const std::string rest(reinterpret_cast<const char*>(data + used), size - used);

  if (round_trip) {
    if (delimiter.size() != 1 || delimiter[0] == kQuote) return 0;
    RoundTrip(rest, delimiter[0], keep_empty, honour_quotes, trim);
    return 0;
  }
  std::vector<std::string> items = {"stale"};
  SplitDelimited(items, rest, delimiter, keep_empty, honour_quotes, trim);
  CheckSplit(items, rest, delimiter, keep_empty, honour_quotes, trim);
  // The routine keeps no state: the same call gives the same items.
  std::vector<std::string> again;
  SplitDelimited(again, rest, delimiter, keep_empty, honour_quotes, trim);
  FUZZ_CHECK(again == items);
  return 0;
}
