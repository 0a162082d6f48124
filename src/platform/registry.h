#pragma once

#include <string>
#include <system_error>

namespace brenvoll::platform {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users };

// Reads a string value. A missing key or value sets `found` to false and is
// no error; an error is a value of another type or a failed read. POSIX has no
// registry: every key reads as absent.
std::error_code ReadRegistryText(RegistryRoot root, const std::string& key,
                                 const std::string& value_name, std::string& value, bool& found);

}  // namespace brenvoll::platform
