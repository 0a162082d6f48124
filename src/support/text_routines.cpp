/*
 * Text helpers: a splitter for delimited lists with optional quoting, empty-item keeping and
 * trimming, a TRUE/FALSE parser, a character replacer, an ASCII upper-caser, and a registry string
 * reader that turns a failed read into EError. ParseBoolText relies on UpperAscii to ignore letter
 * case.
 */
#include "support/text_routines.h"

#include <algorithm>
#include <system_error>

namespace brenvoll {

namespace {

constexpr char kQuote = '"';

// Removes characters with codes 0 to 32 from both ends.
void TrimControlAndBlank(std::string& item) {
  // The first < last test covers the all-blank item, where first runs to the end while last stays
  // at the beginning.
  const auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  const auto first = std::find_if_not(item.begin(), item.end(), is_blank);
  const auto last = std::find_if_not(item.rbegin(), item.rend(), is_blank).base();
  item = (first < last) ? std::string(first, last) : std::string();
}

}  // namespace

void SplitDelimited(std::vector<std::string>& items, const std::string& text,
                    const std::string& delimiter, bool keep_empty, bool honour_quotes, bool trim) {
  items.clear();
  if (text.empty() || text == delimiter) {
    return;
  }
  // One delimiter is appended so that the last item is closed by the same branch as all the
  // others.
  const std::string work = text + delimiter;
  const std::size_t n = work.size();
  // The delimiter matches a character only when it is one character long.
  const auto is_delimiter = [&delimiter](char c) {
    return delimiter.size() == 1 && delimiter[0] == c;
  };

  std::string item;
  bool quotes_open = false;
  bool quote_appended = false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = work[i];
    const bool at_end = (i + 1 == n);
    // A quote opens quoting only as the first character of an item; after other characters it is
    // kept as an ordinary character. While quoting is open, a quote closes the item only when the
    // delimiter or the end follows it. Example: "say ""hi""" split at a space gives the single
    // item say "hi".
    if (honour_quotes && !quotes_open && item.empty() && c == kQuote) {
      quotes_open = true;
    } else if (honour_quotes && quotes_open && c == kQuote && !quote_appended &&
               (at_end || is_delimiter(work[i + 1]))) {
      quotes_open = false;
    } else if (!quotes_open && is_delimiter(c)) {
      // Trimming comes before the empty test, so an all-blank item counts as empty.
      if (trim) {
        TrimControlAndBlank(item);
      }
      if (!item.empty() || keep_empty) {
        items.push_back(item);
      }
      item.clear();
    } else if (!item.empty() && c == kQuote && item.back() == kQuote) {
      // This is the second quote of a doubled pair. It is skipped so the pair yields one quote,
      // and quote_appended is reset so that a later quote may close the item.
      quote_appended = false;
    } else {
      item.push_back(c);
      quote_appended = (c == kQuote);
    }
  }
  // An item whose quotes never closed is dropped with the rest of the text.
}

bool ParseBoolText(const std::string& text, bool default_value) {
  const std::string upper = UpperAscii(text);
  if (upper == "TRUE") {
    return true;
  }
  if (upper == "FALSE") {
    return false;
  }
  return default_value;
}

std::string ReplaceChar(const std::string& text, char from, char to) {
  std::string result = text;
  std::replace(result.begin(), result.end(), from, to);
  return result;
}

std::string ReadRegistryString(platform::RegistryRoot root, const std::string& key,
                               const std::string& value_name) {
  // One leading backslash is dropped, so a key given with or without it names the same key.
  const std::string path = (!key.empty() && key.front() == '\\') ? key.substr(1) : key;
  std::string value;
  bool found = false;
  const std::error_code ec = platform::ReadRegistryText(root, path, value_name, value, found);
  if (ec) {
    // The unnamed value appears as "(default)" in the message.
    const std::string name = value_name.empty() ? std::string("(default)") : value_name;
    throw EError("Registry error reading value \"" + name + "\": " + ec.message());
  }
  if (!found) {
    return {};
  }
  // A stored string ends at its first NUL character.
  const std::size_t nul = value.find('\0');
  if (nul != std::string::npos) {
    value.resize(nul);
  }
  return value;
}

// Bytes outside a to z, including non-ASCII bytes, pass through unchanged.
std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

}  // namespace brenvoll
