#pragma once

#include <string>

namespace brenvoll::testkit {

// A small FAT file system mounted on a folder for the life of the object: an
// image made with mkfs.vfat beside the folder (`folder` + ".img"), mounted
// through FUSE by fusefat. It keeps no permission bits, owners or extended
// attributes, ignores letter case in names and stores modification times in
// steps of 2 seconds. Needs root, dosfstools and fusefat; without them the
// object stays unmounted and the test should skip, naming error().
class FatMount {
 public:
  explicit FatMount(const std::string& folder);
  ~FatMount();
  FatMount(const FatMount&) = delete;
  FatMount& operator=(const FatMount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string error_;
};

}  // namespace brenvoll::testkit
