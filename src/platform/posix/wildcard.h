#pragma once

#include <string_view>

namespace brenvoll::platform {

// True when `name` matches `mask` with Windows wildcards: "*" any run of
// characters, "?" any one character; ASCII letters compare without case.
bool MatchesWildcard(std::string_view name, std::string_view mask);

}  // namespace brenvoll::platform
