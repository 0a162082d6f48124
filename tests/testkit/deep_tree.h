#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

namespace brenvoll::testkit {

// A chain of nested folders under `base`, made one level at a time with
// mkdirat, so that no system call ever sees the whole path; it may be longer
// than the system's limit (PATH_MAX) and deeper than the descriptor limit.
// Level i (from 0) is named `name_length` times the letter 'a' + i % 26.
// Files of the deepest folder are written, read and looked at the same way,
// independently of the code under test. The chain is removed when the object
// goes, with at most two descriptors open at any time.
class DeepTree {
 public:
  // Makes the missing folders of the chain; throws std::system_error.
  DeepTree(const std::string& base, int levels, std::size_t name_length);
  ~DeepTree();
  DeepTree(const DeepTree&) = delete;
  DeepTree& operator=(const DeepTree&) = delete;

  // The chain's folders below `base`, joined with "/".
  static std::string Chain(int levels, std::size_t name_length);

  // The whole path of the deepest folder.
  const std::string& path() const { return path_; }
  // How many folders of the chain the constructor had to make.
  int made() const { return made_; }

  // `relative` is a short path inside the deepest folder.
  void WriteFile(const std::string& relative, const std::string& content) const;
  // The content; empty when the file cannot be read.
  std::string ReadFile(const std::string& relative) const;
  // lstat; false when there is no such entry.
  bool Stat(const std::string& relative, struct stat& st) const;

 private:
  // The deepest folder, opened by walking from `base`; the caller closes it.
  int OpenDeepest() const;

  std::string base_;
  std::vector<std::string> names_;
  std::string path_;
  int made_ = 0;
};

}  // namespace brenvoll::testkit
