#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace brenvoll::platform {

// A window that owns what the shell shows; opaque here, unused on POSIX.
using WindowHandle = std::uintptr_t;

// Performs `verb` on `file` the way the desktop's shell does, never through a
// command interpreter:
// - "open": an executable file (a path, or a name found in PATH) starts
//   directly, `parameters` split into its arguments; any other existing file
//   or folder goes to the desktop's opener (xdg-open on POSIX).
// - "explore": an existing folder goes to the desktop's opener.
// - "print": an existing file goes to the print spooler (lp on POSIX).
// The started program runs on its own; nothing waits for it. Empty when it
// started, otherwise the system's error (for example "No such file or
// directory" for a missing file, EINVAL for an unknown verb).
std::error_code ExecuteShellVerb(WindowHandle owner, const std::string& verb,
                                 const std::string& file, const std::string& parameters);

// Splits a parameter text into arguments the way Windows splits a command
// line: blanks and tabs separate, double quotes group (and may sit inside an
// argument), backslashes escape a double quote (2n backslashes before a quote
// give n and the quote groups; 2n+1 give n and a literal quote), and "" inside
// quotes is a literal quote. Nothing else is interpreted.
std::vector<std::string> SplitCommandLine(const std::string& text);

}  // namespace brenvoll::platform
