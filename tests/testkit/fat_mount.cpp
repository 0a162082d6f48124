#include "testkit/fat_mount.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace brenvoll::testkit {

namespace {

// Runs a program with its output thrown away; its exit status, or -1 when it
// could not be run or did not exit normally.
int Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    return -1;
  }
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True when `folder` is the root of a file system other than its parent's.
bool IsMountPoint(const std::string& folder) {
  struct stat inside {};
  struct stat parent {};
  return ::stat(folder.c_str(), &inside) == 0 &&
         ::stat((folder + "/..").c_str(), &parent) == 0 && inside.st_dev != parent.st_dev;
}

}  // namespace

FatMount::FatMount(const std::string& folder) : folder_(folder) {
  if (::geteuid() != 0) {
    error_ = "mounting through FUSE needs root";
    return;
  }
  if (::mkdir(folder_.c_str(), 0755) != 0 && errno != EEXIST) {
    error_ = std::string("mkdir: ") + std::strerror(errno);
    return;
  }
  const std::string image = folder_ + ".img";
  const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const bool sized = fd >= 0 && ::ftruncate(fd, 16 << 20) == 0;
  if (fd >= 0) {
    ::close(fd);
  }
  if (!sized) {
    error_ = std::string("image: ") + std::strerror(errno);
    return;
  }
  if (Run({"mkfs.vfat", image}) != 0) {
    error_ = "mkfs.vfat failed (is dosfstools installed?)";
    return;
  }
  if (Run({"fusefat", "-o", "rw+", image, folder_}) != 0 || !IsMountPoint(folder_)) {
    error_ = "fusefat could not mount the image (is fusefat installed, /dev/fuse there?)";
    return;
  }
  mounted_ = true;
}

FatMount::~FatMount() {
  if (mounted_) {
    // Lazily, so that a file a failed test left open cannot keep it mounted.
    Run({"fusermount", "-u", "-z", folder_});
  }
}

}  // namespace brenvoll::testkit
