#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace brenvoll::testkit {

// A folder of the test's own under the system's temporary folder, removed
// with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `relative` inside the folder, as text.
  std::string operator/(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

// Writes `content` to `path`, creating missing parent folders.
void WriteFile(const std::filesystem::path& path, const std::string& content);
// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Sets a file's modification time, in seconds since 1970 (UTC).
void SetModificationTime(const std::filesystem::path& path, std::int64_t seconds,
                         long nanoseconds = 0);

}  // namespace brenvoll::testkit
