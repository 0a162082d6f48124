/*
 * Finds the per-user state folder: XDG_STATE_HOME when absolute, else .local/state under HOME or
 * the password entry's home; empty when neither gives an absolute path.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace brenvoll::platform {

std::string UserStateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') {
    return state;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* entry = ::getpwuid(::getuid());
    home = entry != nullptr ? entry->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') {
    return {};
  }
  return std::string(home) + "/.local/state";
}

}  // namespace brenvoll::platform
