/*
 * Gives each test a unique folder made by mkdtemp under the system temporary folder and removes it
 * when the object goes, even after tests took rights away; free helpers write, read and retime
 * files by path.
 */
#include "testkit/temp_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace brenvoll::testkit {

TempDir::TempDir() {
  // mkdtemp replaces the trailing XXXXXX in place, which the writable data() of std::string
  // allows.
  std::string pattern = (std::filesystem::temp_directory_path() / "brenvoll-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // Only error_code overloads are used below, so the destructor never throws.
  std::error_code ec;
  // Make every folder writable again so that tests that took rights away
  // still leave nothing behind.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // The iterator does not follow links into other folders, and links are skipped here so that
    // rights outside the folder stay untouched.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      ::chmod(it->path().c_str(), 0700);
    }
  }
  ::chmod(path_.c_str(), 0700);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::operator/(const std::string& relative) const {
  return (path_ / relative).string();
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path());
  }
  // Binary and trunc make the file hold exactly `content`, replacing whatever it held before.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
  out << content;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // When the file could not be opened, nothing is inserted and the result is empty.
  text << in.rdbuf();
  return text.str();
}

void SetModificationTime(const std::filesystem::path& path, std::int64_t seconds,
                         long nanoseconds) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT leaves the access time alone; flags 0 follow a symbolic link to its target.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = nanoseconds;
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    throw std::system_error(errno, std::generic_category(), "utimensat " + path.string());
  }
}

}  // namespace brenvoll::testkit
