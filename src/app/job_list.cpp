/*
 * Finds the job list and loads the list of folders to ignore from beside it. IgnoreFoldersPath
 * links the two by taking the located path.
 */
#include "app/job_list.h"

#include "app/job_values.h"
#include "platform/files.h"
#include "support/file_routines.h"

namespace brenvoll {

std::string LocateJobList(const std::vector<std::string>& arguments,
                          const std::string& program_folder, const LogFunction& log) {
  const std::string first = arguments.empty() ? std::string() : arguments.front();
  const std::string path = (!first.empty() && FileHasExtension(first, ".INI"))
                               ? first
                               : AddTrailingBackslash(program_folder) + "JobList.ini";
  log("Opening Job list: " + path);
  return path;
}

std::string IgnoreFoldersPath(const std::string& job_list_path) {
  const std::string folder = ExtractFilePath(job_list_path);
  return (folder.empty() ? std::string() : AddTrailingBackslash(folder)) + "Ignore_Folders.txt";
}

bool LoadIgnoreFolderList(const std::string& path, std::vector<std::string>& list) {
  list.clear();
  // A FileAge of -1 is taken to mean a missing file. That is not an error: the list stays empty
  // and true is returned.
  if (platform::FileAge(path) == -1) {
    return true;
  }
  if (!ReadTextLines(path, list)) {
    // A failed read clears any lines read so far, so the caller never gets a partial list.
    list.clear();
    return false;
  }
  std::erase_if(list, [](const std::string& entry) { return !entry.empty() && entry.front() == ';'; });
  for (std::string& entry : list) {
    entry = AddTrailingBackslash(entry);
  }
  return true;
}

}  // namespace brenvoll
