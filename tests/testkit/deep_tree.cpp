/*
 * Builds and tears down chains of nested folders whose full path may be too long for a single
 * system call, each folder named by repeating a letter chosen by depth. Every step uses openat,
 * mkdirat, unlinkat or fstatat relative to an open descriptor, with Descend swapping the current
 * folder's descriptor for the next one's, so no call sees more than one name. The constructor
 * creates the chain and records its names, and OpenDeepest walks them again for WriteFile,
 * ReadFile and Stat. The destructor removes the chain from its first folder down.
 */
#include "testkit/deep_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace brenvoll::testkit {

namespace {

// errno is read when the exception is built, so it must still hold the failed call's error at that
// point.
[[noreturn]] void Fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Opens `name` in `dir` as a folder and closes `dir`.
int Descend(int dir, const std::string& name) {
  // The old descriptor is closed whether or not the open worked, so callers never close it
  // afterwards; O_NOFOLLOW keeps a symbolic link from being entered.
  const int next = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  ::close(dir);
  if (next < 0) {
    // Names may be very long, so only their first 20 characters go into the message.
    Fail("openat " + name.substr(0, 20));
  }
  return next;
}

// An entry of the open folder `dir` other than "." and ".."; false when empty.
bool AnyEntry(int dir, std::string& name, bool& is_folder) {
  // closedir also closes the descriptor under the listing, so a duplicate is listed and `dir`
  // stays open for the caller.
  const int copy = ::dup(dir);
  DIR* listing = copy < 0 ? nullptr : ::fdopendir(copy);
  if (listing == nullptr) {
    if (copy >= 0) {
      ::close(copy);
    }
    Fail("fdopendir");
  }
  bool found = false;
  while (const dirent* item = ::readdir(listing)) {
    if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0) {
      name = item->d_name;
      struct stat st {};
      // A symbolic link is tested as itself, so a link to a folder counts as a file and is
      // unlinked, not followed.
      is_folder = ::fstatat(dir, item->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
      found = true;
      break;
    }
  }
  ::closedir(listing);
  return found;
}

// Removes the folder `top` of `base` and everything below it, going down and
// back up through ".." so that only two descriptors are ever open.
void RemoveTree(const std::string& base, const std::string& top) {
  int dir = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    return;
  }
  // `below` holds the names from `top` down to the current folder, so after climbing through ".."
  // its last element names the folder just left.
  std::vector<std::string> below = {top};
  dir = Descend(dir, top);
  for (;;) {
    std::string name;
    bool is_folder = false;
    // The folder is listed afresh on each pass because the previous pass removed or entered an
    // entry; once it is empty, the walk climbs to the parent and removes it.
    if (AnyEntry(dir, name, is_folder)) {
      if (is_folder) {
        below.push_back(name);
        dir = Descend(dir, name);
      } else if (::unlinkat(dir, name.c_str(), 0) != 0) {
        ::close(dir);
        Fail("unlinkat");
      }
      continue;
    }
    dir = Descend(dir, "..");
    if (::unlinkat(dir, below.back().c_str(), AT_REMOVEDIR) != 0) {
      ::close(dir);
      Fail("unlinkat");
    }
    below.pop_back();
    if (below.empty()) {
      // Removing `top` empties the stack, which ends the walk with `dir` open on `base`.
      break;
    }
  }
  ::close(dir);
}

}  // namespace

// With levels 3 and name_length 2 the constructor creates aa/bb/cc under base; after 26 levels the
// letters start again at 'a'.
DeepTree::DeepTree(const std::string& base, int levels, std::size_t name_length)
    : base_(base), path_(base) {
  int dir = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    Fail("open " + base);
  }
  for (int i = 0; i < levels; ++i) {
    names_.emplace_back(name_length, static_cast<char>('a' + i % 26));
    if (::mkdirat(dir, names_.back().c_str(), 0755) == 0) {
      // made_ counts only folders this call created; an existing folder of the same name is
      // entered and reused.
      ++made_;
    } else if (errno != EEXIST) {
      ::close(dir);
      Fail("mkdirat");
    }
    dir = Descend(dir, names_.back());
    // path_ spells the whole chain as one string, base first.
    path_ += "/" + names_.back();
  }
  ::close(dir);
}

DeepTree::~DeepTree() {
  if (!names_.empty()) {
    try {
      // Removal starts at the first name whether or not this object created it, and takes
      // everything below with it.
      RemoveTree(base_, names_.front());
    } catch (const std::system_error&) {
      // Left for the temporary folder's own removal.
    }
  }
}

std::string DeepTree::Chain(int levels, std::size_t name_length) {
  std::string chain;
  for (int i = 0; i < levels; ++i) {
    // Uses the constructor's letter rule, so Chain(levels, name_length) matches the relative path
    // of a tree built with the same arguments.
    chain += (i == 0 ? "" : "/") + std::string(name_length, static_cast<char>('a' + i % 26));
  }
  return chain;
}

// The caller owns the returned descriptor and must close it.
int DeepTree::OpenDeepest() const {
  int dir = ::open(base_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    Fail("open " + base_);
  }
  for (const std::string& name : names_) {
    dir = Descend(dir, name);
  }
  return dir;
}

void DeepTree::WriteFile(const std::string& relative, const std::string& content) const {
  const int dir = OpenDeepest();
  const int fd = ::openat(dir, relative.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ::close(dir);
  if (fd < 0) {
    Fail("create " + relative);
  }
  // The whole content must go out in one write call; a short write counts as failure.
  const bool written = ::write(fd, content.data(), content.size()) ==
                       static_cast<ssize_t>(content.size());
  ::close(fd);
  if (!written) {
    Fail("write " + relative);
  }
}

std::string DeepTree::ReadFile(const std::string& relative) const {
  const int dir = OpenDeepest();
  const int fd = ::openat(dir, relative.c_str(), O_RDONLY | O_CLOEXEC);
  ::close(dir);
  std::string content;
  // A file that cannot be opened reads as empty text, so a missing file and an empty one look the
  // same.
  if (fd < 0) {
    return content;
  }
  char buffer[4096];
  for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0;) {
    content.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return content;
}

bool DeepTree::Stat(const std::string& relative, struct stat& st) const {
  const int dir = OpenDeepest();
  // A symbolic link is examined itself, not its target.
  const bool found = ::fstatat(dir, relative.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  ::close(dir);
  return found;
}

}  // namespace brenvoll::testkit
