// Path delimiters of POSIX: "/" only; "\" and ":" are ordinary characters.

#include "platform/files.h"

namespace brenvoll::platform {

char PathDelimiter() { return '/'; }

bool IsFolderDelimiter(char c) { return c == '/'; }

bool IsTrailingDelimiter(char c) { return c == '/'; }

bool IsRootPath(std::string_view path) { return path == "/"; }

}  // namespace brenvoll::platform
