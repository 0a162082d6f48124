#pragma once

#include <string>
#include <system_error>

namespace brenvoll::platform {

// Calls `method`, with no arguments, on the running automation object that is
// registered under `program_id` (never a newly started one). Empty when the
// call was made; otherwise the error: no such program registered or running,
// or the call refused. POSIX has no automation objects: none is ever running.
std::error_code InvokeRunningObject(const std::string& program_id, const std::string& method);

}  // namespace brenvoll::platform
