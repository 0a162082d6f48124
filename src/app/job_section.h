#pragma once

#include <string>

#include "app/ini_file.h"
#include "app/job_settings.h"

namespace brenvoll {

// The job keys that the sequencer keeps for itself and hands to the scanner.
struct JobScanKeys {
  bool Include_Subfolders = true;
  std::string Exclude_Folders;
};

// Reads the keys of a job section, in the job list's order, with their
// defaults. Copy_To_Folder is the key's value as written; the sequencer
// completes it.
void ReadJobSection(const TIniFile& ini, const std::string& section, TJobSettings& settings,
                    JobScanKeys& scan_keys);

}  // namespace brenvoll
