// Fuzzes the loading of the ignore-folders file as a run does it: the input is
// the file, read with LoadIgnoreFolderList. Every line that is no comment must
// come out trimmed and ended by a folder delimiter, in file order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/job_list.h"
#include "app/job_values.h"
#include "app/text_file.h"
#include "fuzz_support.h"
#include "platform/files.h"

namespace brenvoll {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string Trimmed(const std::string& line) {
  std::size_t first = 0;
  std::size_t last = line.size();
  while (first < last && IsBlank(line[first])) ++first;
  while (last > first && IsBlank(line[last - 1])) --last;
  return line.substr(first, last - first);
}

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool IsUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      code = (code << 6) | (t & 0x3F);
    }
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace
}  // namespace brenvoll

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenvoll;
  const std::string& path = fuzz::SharedInputFile().Write(data, size);

  std::vector<std::string> list = {"stale"};
  FUZZ_CHECK(LoadIgnoreFolderList(path, list));

  std::vector<std::string> lines = {"stale"};
  FUZZ_CHECK(ReadTextLines(path, lines));
  std::string text;
  FUZZ_CHECK(ReadTextFile(path, text));
  FUZZ_CHECK(lines == SplitLines(text));
  // A UTF-16 file (either byte order) is converted to well-formed UTF-8.
  if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
    FUZZ_CHECK(IsUtf8(text));
  }

  std::vector<std::string> expected;
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    if (!line.empty() && line.front() == ';') continue;
    std::string entry = Trimmed(line);
    if (!entry.empty() && !platform::IsTrailingDelimiter(entry.back())) {
      entry += platform::PathDelimiter();
    }
    expected.push_back(std::move(entry));
  }
  FUZZ_CHECK(list == expected);
  for (const std::string& entry : list) {
    if (entry.empty()) continue;
    FUZZ_CHECK(platform::IsTrailingDelimiter(entry.back()));
    FUZZ_CHECK(!IsBlank(entry.front()));
  }
  return 0;
}
