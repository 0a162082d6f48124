#pragma once

#include <sys/resource.h>

#include <stdexcept>

namespace brenvoll::testkit {

// Lowers this process's soft limit of open file descriptors for the life of
// the object; the previous limit comes back when it goes.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t soft) {
    if (::getrlimit(RLIMIT_NOFILE, &previous_) != 0) {
      throw std::runtime_error("getrlimit");
    }
    struct rlimit lowered = previous_;
    lowered.rlim_cur = soft;
    if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0) {
      throw std::runtime_error("setrlimit");
    }
  }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &previous_); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;

 private:
  struct rlimit previous_ {};
};

}  // namespace brenvoll::testkit
