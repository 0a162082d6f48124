#pragma once

#include <string>

namespace brenvoll::testkit {

// A small tmpfs mounted on a folder for the life of the object, to run a
// file system full. Mounting needs root; without it the object stays
// unmounted and the test should skip.
class TmpfsMount {
 public:
  TmpfsMount(const std::string& folder, const std::string& size);
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return mounted_; }
  // Why mounting failed, for the skip message.
  const std::string& error() const { return error_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string error_;
};

}  // namespace brenvoll::testkit
