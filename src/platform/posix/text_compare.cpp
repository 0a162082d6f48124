#include "platform/text_compare.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace brenvoll::platform {

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// One step through UTF-8 text: a code point, or a negative value for an
// invalid sequence, and the bytes it took.
struct Unit {
  UChar32 code_point;
  std::string_view bytes;
};

Unit NextUnit(std::string_view text, int32_t& offset) {
  const int32_t start = offset;
  UChar32 c = 0;
  U8_NEXT(text.data(), offset, static_cast<int32_t>(text.size()), c);
  return {c, text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start))};
}

}  // namespace

bool SameFolderPath(std::string_view a, std::string_view b) {
  // Only ASCII letters fold to ASCII letters when both sides are pure ASCII;
  // a non-ASCII character (the Kelvin sign, for one) may fold to one, so
  // mixed text takes the Unicode path.
  if (IsAscii(a) && IsAscii(b)) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
  }
  // Paths are compared as file names, whose length fits the ICU offsets.
  constexpr std::size_t kMaxLength = 0x7fffffff;
  if (a.size() > kMaxLength || b.size() > kMaxLength) {
    return a == b;
  }
  int32_t ia = 0;
  int32_t ib = 0;
  const auto na = static_cast<int32_t>(a.size());
  const auto nb = static_cast<int32_t>(b.size());
  while (ia < na && ib < nb) {
    const Unit ua = NextUnit(a, ia);
    const Unit ub = NextUnit(b, ib);
    if (ua.code_point < 0 || ub.code_point < 0) {
      // Bytes that are no valid UTF-8 match only themselves.
      if (ua.bytes != ub.bytes) {
        return false;
      }
    } else if (u_foldCase(ua.code_point, U_FOLD_CASE_DEFAULT) !=
               u_foldCase(ub.code_point, U_FOLD_CASE_DEFAULT)) {
      return false;
    }
  }
  return ia == na && ib == nb;
}

}  // namespace brenvoll::platform
