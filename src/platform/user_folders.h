#pragma once

#include <string>

namespace brenvoll::platform {

// The folder where programs keep state of the user's that is not worth a
// backup of its own, such as logs: $XDG_STATE_HOME, or ~/.local/state when
// that is unset or not an absolute path. Empty when no home folder is known.
std::string UserStateFolder();

}  // namespace brenvoll::platform
