#pragma once

#include <string>
#include <vector>

#include "platform/registry.h"
#include "support/eerror.h"

namespace brenvoll {

// Splits `text` at `delimiter` (a text of one character) into `items`, which
// is cleared first. keep_empty: add empty items too; honour_quotes: an item
// may be enclosed in double quotes to contain the delimiter; trim: remove
// characters with codes 0 to 32 from both ends of each item.
void SplitDelimited(std::vector<std::string>& items, const std::string& text,
                    const std::string& delimiter, bool keep_empty, bool honour_quotes, bool trim);

// "TRUE" or "FALSE" in any letter case; any other text gives `default_value`.
bool ParseBoolText(const std::string& text, bool default_value);

// `text` with every `from` replaced by `to`.
std::string ReplaceChar(const std::string& text, char from, char to);

// One string value of the registry; the empty text when the key or value is
// missing. Raises EError for a value of another type or a failed read.
std::string ReadRegistryString(platform::RegistryRoot root, const std::string& key,
                               const std::string& value_name);

// Upper-cases the ASCII letters a to z only.
std::string UpperAscii(std::string text);

}  // namespace brenvoll
