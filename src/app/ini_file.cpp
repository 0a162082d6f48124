/*
 * Parses an INI text once into an ordered list of sections and keys, and answers reads the way the
 * Windows profile functions do. That includes names compared without regard to ASCII case, quote
 * stripping and byte limits. The constructor calls Parse only when the file was read. ReadString
 * and ReadSections then walk only the parsed list. Lookups are linear and stop at the first
 * section whose name matches.
 */
#include "app/ini_file.h"

#include <string_view>

#include "app/text_file.h"

namespace brenvoll {
namespace {

// The profile functions count Ctrl-Z (the old end-of-file mark) as a blank.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\x1a';
}

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::string_view TrimStart(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

std::string_view Trim(std::string_view text) { return TrimStart(TrimEnd(text)); }

// Only ASCII letters fold, so names containing other letters must match byte for byte.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

// Continuation bytes have the bit form 10xxxxxx.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 sequence. Only
// the lead byte of a sequence (at most 3 bytes back) moves the cut: stray
// continuation bytes, as in text that is not UTF-8, are cut like any byte.
std::string CutUtf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) {
    return std::string(text);
  }
  std::size_t end = limit;
  // When the byte at the cut is plain ASCII or a lead byte, the cut splits no sequence.
  if (IsContinuation(text[limit])) {
    for (std::size_t back = 1; back <= 3 && back <= limit; ++back) {
      const auto c = static_cast<unsigned char>(text[limit - back]);
      if (IsContinuation(static_cast<char>(c))) {
        continue;
      }
      // Example: cutting "aé" (bytes 61 C3 A9) at 2 finds C3 one byte back. Its length of 2
      // exceeds 1, so the cut moves to 1 and "a" is returned.
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (length > back) {
        end = limit - back;
      }
      break;
    }
  }
  return std::string(text.substr(0, end));
}

std::string_view StripQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

TIniFile::TIniFile(const std::string& path) {
  std::string text;
  readable_ = ReadTextFile(path, text);
  if (readable_) {
    Parse(text);
  }
}

void TIniFile::Parse(const std::string& text) {
  for (const std::string& raw : SplitLines(text)) {
    std::string_view line = raw;
    line = Trim(line.substr(0, line.find('\0')));
    if (line.empty()) {
      continue;
    }
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // Here close is at least 1, since position 0 holds the "[". With npos, the rest of the line
      // becomes the name.
      const std::size_t length = close == std::string_view::npos ? std::string_view::npos : close - 1;
      sections_.push_back(Section{std::string(line.substr(1, length)), {}});
      continue;
    }
    if (line.front() == ';' || sections_.empty()) {
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      continue;
    }
    // Keys are appended, so duplicates stay and ReadString finds the first one. A key with an
    // empty name is stored but can never be read, because an empty name returns the default.
    sections_.back().keys.push_back(Key{std::string(TrimEnd(line.substr(0, equals))),
                                        std::string(TrimStart(line.substr(equals + 1)))});
  }
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& default_value) const {
  const std::string_view section_name = Trim(section);
  const std::string_view key_name = Trim(key);
  if (section_name.empty() || key_name.empty()) {
    return default_value;
  }
  for (const Section& candidate : sections_) {
    // Stored names keep any blanks written inside the brackets, so they are trimmed here before
    // comparing.
    if (!SameName(Trim(candidate.name), section_name)) {
      continue;
    }
    for (const Key& entry : candidate.keys) {
      if (SameName(entry.name, key_name)) {
        return CutUtf8(StripQuotes(entry.value), kMaxValueLength);
      }
    }
    // Only the first section of a name is read.
    return default_value;
  }
  return default_value;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  // Room for names and their zero bytes; one byte stays for the list's end.
  std::size_t room = kSectionListBytes - 1;
  for (const Section& section : sections_) {
    if (section.name.empty()) {
      continue;
    }
    // A name that fits uses its length plus one zero byte of the room.
    if (section.name.size() + 1 <= room) {
      names.push_back(section.name);
      room -= section.name.size() + 1;
      continue;
    }
    // The cut name is given room - 1 bytes so that its own zero byte still fits. With one byte or
    // less left, nothing more is listed.
    if (room > 1) {
      std::string cut = CutUtf8(section.name, room - 1);
      if (!cut.empty()) {
        names.push_back(std::move(cut));
      }
    }
    break;
  }
  return names;
}

}  // namespace brenvoll
