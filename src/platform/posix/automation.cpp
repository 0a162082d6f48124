#include "platform/automation.h"

#include <cerrno>

namespace brenvoll::platform {

// POSIX has no running object table: the object is never found.
std::error_code InvokeRunningObject(const std::string& /*program_id*/,
                                    const std::string& /*method*/) {
  return std::error_code(ESRCH, std::generic_category());
}

}  // namespace brenvoll::platform
