#include "platform/registry.h"

namespace brenvoll::platform {

// POSIX has no registry: every key reads as absent.
std::error_code ReadRegistryText(RegistryRoot /*root*/, const std::string& /*key*/,
                                 const std::string& /*value_name*/, std::string& value,
                                 bool& found) {
  value.clear();
  found = false;
  return {};
}

}  // namespace brenvoll::platform
