// Creation of a folder with its missing parents, modelled on a source tree.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/long_path.h"
#include "platform/posix/posix_error.h"

namespace brenvoll::platform {

namespace {

// `path` without its trailing delimiters; the root stays the root.
std::string WithoutTrailingDelimiters(std::string path) {
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

// The parent folder of `path`; empty for a single relative name.
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {};
  }
  return slash == 0 ? std::string("/") : WithoutTrailingDelimiters(path.substr(0, slash));
}

// What a new folder should look like.
struct FolderShape {
  mode_t mode = 0777;
  bool exact = false;  // apply `mode` despite the umask
  bool chown = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

FolderShape ShapeFor(const std::string& path, const FolderModel* model) {
  FolderShape shape;
  if (model == nullptr || model->destination_root.empty()) {
    return shape;
  }
  const std::string root = WithoutTrailingDelimiters(model->destination_root);
  const std::string prefix = root == "/" ? root : root + "/";
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) {
    return shape;  // the destination root itself, or outside it
  }
  // The folder stands for the source folder at the same relative path; one
  // with no counterpart (such as an archive folder) follows its parent.
  const std::string source =
      WithoutTrailingDelimiters(model->source_root) + "/" + path.substr(prefix.size());
  struct stat st {};
  if (StatPath(source, st) || !S_ISDIR(st.st_mode)) {
    if (StatPath(ParentOf(path), st)) {
      return shape;
    }
  }
  const bool root_user = ::geteuid() == 0;
  shape.mode = st.st_mode & 07777;
  if (!root_user) {
    // The copy must be able to fill the folder it creates; set-group-id goes
    // only with the group it names.
    shape.mode |= S_IRWXU;
    if (st.st_gid != ::getegid()) {
      shape.mode &= ~S_ISGID;
    }
  }
  shape.mode &= ~S_ISUID;
  shape.exact = true;
  shape.chown = root_user;
  shape.uid = st.st_uid;
  shape.gid = st.st_gid;
  return shape;
}

std::error_code MakeFolder(const std::string& path, const FolderModel* model) {
  const FolderShape shape = ShapeFor(path, model);
  const AtPath at(path);
  if (at.error()) {
    return at.error();
  }
  // Created with at most the final rights, so there is never a moment of
  // wider access; the umask's narrowing is undone afterwards.
  if (::mkdirat(at.dir(), at.name(), shape.mode & 0777) != 0) {
    const std::error_code error = LastError();
    return FolderExists(path) ? std::error_code() : error;
  }
  if (shape.chown && ::fchownat(at.dir(), at.name(), shape.uid, shape.gid, 0) != 0 &&
      !IsUnsupportedMetadataError(errno)) {
    return LastError();
  }
  if (shape.exact && ::fchmodat(at.dir(), at.name(), shape.mode, 0) != 0 &&
      !IsUnsupportedMetadataError(errno)) {
    return LastError();
  }
  return {};
}

}  // namespace

std::error_code ForceDirectories(const std::string& path, const FolderModel* model) {
  std::string target = path;
  if (target.size() > 1 && target.back() == '/') {
    target.pop_back();
  }
  if (target.empty()) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  // Collect the missing folders from the deepest up, then create top down.
  std::vector<std::string> missing;
  for (std::string folder = target; !folder.empty() && !FolderExists(folder);
       folder = ParentOf(folder)) {
    missing.push_back(folder);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (std::error_code error = MakeFolder(*it, model)) {
      return error;
    }
  }
  return {};
}

}  // namespace brenvoll::platform
