#pragma once

#include <string>

#include "platform/shell.h"

namespace brenvoll {

// The verb handed to the shell by RunShellVerb.
enum class ShellVerb { Open = 0, Print = 1, Explore = 2 };

// Asks the running Outlook to quit. True when it was found and took the call;
// false on any failure (not installed, not running, refused). Never logs.
bool CloseMailClient();

// Starts Outlook again from its registered program path. Silent: every
// failure is ignored.
void RestartMailClient(platform::WindowHandle owner = 0);

// Performs `verb` on `file` with `parameters`; an empty file takes the
// parameters as the file. Raises EError with the system's message on failure.
void RunShellVerb(platform::WindowHandle owner, const std::string& file,
                  const std::string& parameters, ShellVerb verb);

// RunShellVerb that returns false instead of raising.
bool TryRunShellVerb(platform::WindowHandle owner, const std::string& file,
                     const std::string& parameters, ShellVerb verb);

}  // namespace brenvoll
