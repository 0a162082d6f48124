/*
 * Reads a text file whole, drops a UTF-8 byte-order mark or converts UTF-16 in either byte order
 * to UTF-8, and splits text into lines at any of the three line-break forms.
 */
#include "app/text_file.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace brenvoll {
namespace {

void AppendUtf8(std::string& out, std::uint32_t code) {
  // Chooses one to four bytes by code-point range; for example U+00E9 becomes C3 A9.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Converts UTF-16 bytes (after the byte-order mark) to UTF-8. An unpaired
// surrogate becomes U+FFFD; an odd last byte is dropped.
std::string Utf16ToUtf8(const std::string& bytes, std::size_t start, bool little_endian) {
  constexpr std::uint32_t kReplacement = 0xFFFD;
  auto unit_at = [&](std::size_t i) -> std::uint32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return little_endian ? (a | (b << 8)) : ((a << 8) | b);
  };
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = start;
  while (i + 1 < bytes.size()) {
    const std::uint32_t unit = unit_at(i);
    i += 2;
    // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 < bytes.size()) {
        const std::uint32_t low = unit_at(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          i += 2;
          AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
          continue;
        }
      }
      // The unit after an unpaired high surrogate is not consumed, so it is decoded on its own
      // next.
      AppendUtf8(out, kReplacement);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool ReadTextFile(const std::string& path, std::string& text) {
  text.clear();
  std::error_code ec;
  // The error_code form reports a missing or inaccessible path as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  // Read through the stream (not the buffer) so that a read error sets badbit
  // instead of throwing.
  std::string bytes;
  char chunk[65536];
  // The last, partial chunk fails the read but leaves gcount above zero, so it is still appended.
  // Reaching end of file sets failbit, not badbit.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    return false;
  }
  // The UTF-8 mark is tested first. The two UTF-16 marks differ in their first byte, so at most
  // one of them matches.
  if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    text = bytes.substr(3);
  } else if (StartsWith(bytes, "\xFF\xFE")) {
    text = Utf16ToUtf8(bytes, 2, true);
  } else if (StartsWith(bytes, "\xFE\xFF")) {
    text = Utf16ToUtf8(bytes, 2, false);
  } else {
    text = std::move(bytes);
  }
  return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // A CR directly followed by LF is one break: "a\r\nb\rc\n" gives "a", "b", "c", and "\n\n"
    // gives two empty lines.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
      ++start;
    }
  }
  return lines;
}

}  // namespace brenvoll
