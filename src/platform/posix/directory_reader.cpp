// Folder enumeration with readdir and fstatat.
//
// A walk keeps one reader open per folder level, so a deep tree could use up
// the process's file descriptors and leave none for the copies. Readers
// therefore hold at most a quarter of the descriptor limit open: beyond that,
// and whenever opening a folder finds no descriptor free, the oldest open
// reader reads its remaining entries into memory and closes its folder.
// Readers belong to the thread that made them.

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/posix/long_path.h"
#include "platform/posix/mount_table.h"
#include "platform/posix/posix_error.h"
#include "platform/posix/wildcard.h"

namespace brenvoll::platform {

namespace {

// One reader's folder: open, or closed early with its remaining entries held.
struct Folder {
  DIR* dir = nullptr;
  bool opened = false;
  std::error_code open_error;
  dev_t device = 0;  // the folder's device, to see mount points below it
  std::string mask;
  bool match_all = true;
  std::vector<DirectoryEntry> held;
  std::size_t next = 0;  // the next held entry to return
  // This thread's open folders, oldest first.
  Folder* older = nullptr;
  Folder* newer = nullptr;
};

struct OpenFolders {
  Folder* oldest = nullptr;
  Folder* newest = nullptr;
  std::size_t count = 0;
};

thread_local OpenFolders open_folders;

void Unlink(Folder& folder) {
  (folder.older != nullptr ? folder.older->newer : open_folders.oldest) = folder.newer;
  (folder.newer != nullptr ? folder.newer->older : open_folders.newest) = folder.older;
  folder.older = folder.newer = nullptr;
  --open_folders.count;
}

void Link(Folder& folder) {
  folder.older = open_folders.newest;
  (open_folders.newest != nullptr ? open_folders.newest->newer : open_folders.oldest) = &folder;
  open_folders.newest = &folder;
  ++open_folders.count;
}

// How many folders all readers together may hold open: a quarter of the
// descriptor limit (of the usual 1024 where it cannot be read).
std::size_t FolderBudget() {
  struct rlimit limit {};
  const rlim_t descriptors = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
  return static_cast<std::size_t>(std::max<rlim_t>(descriptors / 4, 1));
}

// The next entry worth returning from an open folder; false at its end.
bool ReadEntry(Folder& state, DirectoryEntry& entry) {
  const int dir_fd = ::dirfd(state.dir);
  while (const dirent* item = ::readdir(state.dir)) {
    const char* name = item->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
      continue;
    }
    if (!state.match_all && !MatchesWildcard(name, state.mask)) {
      continue;
    }
    std::uint32_t attributes = name[0] == '.' ? kAttrHidden : 0;
    // A regular file needs no status read: the file system's own type says
    // what it is, and the run reads the file's status when it handles it.
    if (item->d_type == DT_REG) {
      entry.name = name;
      entry.attributes = attributes;
      return true;
    }
    struct stat st {};
    if (::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;  // gone since readdir, or not ours to see
    }
    if (S_ISDIR(st.st_mode)) {
      // A folder on another device is a mount point; proc, sysfs and the
      // like hold no data of the user and are never entered.
      if (st.st_dev != state.device && IsPseudoMountPoint(dir_fd, name)) {
        continue;
      }
      attributes |= kAttrDirectory;
    } else if (S_ISLNK(st.st_mode)) {
      // A link counts only when it leads to a regular file; folder links
      // are never followed.
      if (::fstatat(dir_fd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) {
        continue;
      }
    } else if (!S_ISREG(st.st_mode)) {
      continue;  // FIFOs, sockets and devices
    }
    entry.name = name;
    entry.attributes = attributes;
    return true;
  }
  return false;
}

// Reads the remaining entries of an open folder into memory and closes its
// folder, giving its descriptor back.
void CloseEarly(Folder& state) {
  Unlink(state);
  for (DirectoryEntry entry; ReadEntry(state, entry);) {
    state.held.push_back(std::move(entry));
  }
  ::closedir(state.dir);
  state.dir = nullptr;
}

// Closes the oldest open folder early; false when there is none.
bool FreeOneFolder() {
  if (open_folders.oldest == nullptr) {
    return false;
  }
  CloseEarly(*open_folders.oldest);
  return true;
}

void Open(Folder& state, const std::string& folder) {
  while (open_folders.count >= FolderBudget() && FreeOneFolder()) {
  }
  const std::string path = folder.empty() ? std::string(".") : folder;
  for (;;) {
    std::error_code error;
    UniqueFd fd = OpenPath(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC, error);
    if (fd.valid()) {
      struct stat st {};
      if (::fstat(fd.get(), &st) == 0 && (state.dir = ::fdopendir(fd.get())) != nullptr) {
        fd.Release();
        state.device = st.st_dev;
        state.opened = true;
        Link(state);
      } else {
        state.open_error = LastError();
      }
      return;
    }
    const bool out_of_descriptors = error.value() == EMFILE || error.value() == ENFILE;
    if (!out_of_descriptors || !FreeOneFolder()) {
      state.open_error = error;
      return;
    }
  }
}

}  // namespace

struct DirectoryReader::State : Folder {};

DirectoryReader::DirectoryReader(const std::string& folder, std::string_view mask)
    : state_(new State) {
  state_->mask = std::string(mask);
  state_->match_all = mask == "*.*";
  Open(*state_, folder);
}

DirectoryReader::~DirectoryReader() {
  if (state_->dir != nullptr) {
    Unlink(*state_);
    ::closedir(state_->dir);
  }
  delete state_;
}

bool DirectoryReader::IsOpen() const { return state_->opened; }

std::error_code DirectoryReader::OpenError() const { return state_->open_error; }

bool DirectoryReader::Next(DirectoryEntry& entry) {
  if (state_->dir != nullptr) {
    return ReadEntry(*state_, entry);
  }
  if (state_->next < state_->held.size()) {
    entry = std::move(state_->held[state_->next++]);
    return true;
  }
  return false;
}

}  // namespace brenvoll::platform
