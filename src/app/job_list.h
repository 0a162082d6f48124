#pragma once

#include <functional>
#include <string>
#include <vector>

namespace brenvoll {

using LogFunction = std::function<void(const std::string& message)>;

// The job list's path: the first argument, unchanged, when it ends in ".INI"
// in any letter case; otherwise "JobList.ini" in the program's folder. Logs
// "Opening Job list: " and the path. The file is not looked at.
std::string LocateJobList(const std::vector<std::string>& arguments,
                          const std::string& program_folder, const LogFunction& log);

// "Ignore_Folders.txt" in the job list's folder (the bare name when the path
// has no folder part).
std::string IgnoreFoldersPath(const std::string& job_list_path);

// Loads the ignore-folders file at `path` into `list`: comment lines (";"
// first) dropped, every other line trimmed and ended by a delimiter. A
// missing file leaves the list empty; false when the file exists and could
// not be read.
bool LoadIgnoreFolderList(const std::string& path, std::vector<std::string>& list);

}  // namespace brenvoll
