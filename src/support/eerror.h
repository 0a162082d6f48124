#pragma once

#include <stdexcept>
#include <string>

namespace brenvoll {

// The program's own error: a plain error that carries a message text.
class EError : public std::runtime_error {
 public:
  explicit EError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace brenvoll
