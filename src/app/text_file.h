#pragma once

#include <string>
#include <vector>

namespace brenvoll {

// Reads a whole text file as UTF-8. A UTF-8 byte-order mark is dropped; a file
// that begins with a UTF-16 byte-order mark (either byte order) is converted,
// as the Windows text readers do. False when `path` is no readable regular file
// (a FIFO is never opened, so reading never blocks).
bool ReadTextFile(const std::string& path, std::string& text);

// Splits `text` into lines at CR LF, LF or a lone CR. A line break at the very
// end starts no further line; the empty text has no lines.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace brenvoll
