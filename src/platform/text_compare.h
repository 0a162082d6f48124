#pragma once

#include <string_view>

namespace brenvoll::platform {

// True when two folder paths are equal without regard to letter case, the way
// the system compares them for the user (Unicode simple case folding on POSIX).
bool SameFolderPath(std::string_view a, std::string_view b);

}  // namespace brenvoll::platform
