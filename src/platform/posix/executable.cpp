// The folder of the running program file.

#include <unistd.h>

#include <string>

#include "platform/files.h"

namespace brenvoll::platform {

std::string ExecutableFolder() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) {
      return {};
    }
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      break;
    }
    buffer.resize(buffer.size() * 2);  // may have been cut short
  }
  const std::size_t slash = buffer.rfind('/');
  if (slash == std::string::npos) {
    return {};
  }
  return slash == 0 ? std::string("/") : buffer.substr(0, slash);
}

}  // namespace brenvoll::platform
