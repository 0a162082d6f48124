#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/job_settings.h"
#include "app/run_counters.h"
#include "platform/files.h"
#include "platform/regional.h"
#include "scan/disk_scan.h"
#include "support/date_time.h"

namespace brenvoll {

// What a job learns once about its destination's file system, and the last
// destination folder known to exist (so that a folder is not tested again for
// every file copied into it).
struct DestinationFacts {
  // The step in which the file system keeps modification times, in
  // nanoseconds; times closer than that count as equal.
  std::int64_t time_step_ns = 0;
  // The file system ignores letter case in names: a file found there only
  // under a name of other case is another file.
  bool ignores_case = false;
  std::string known_folder;

  static DestinationFacts Of(const std::string& destination_root);
};

// What the handling of one found file reads and writes besides the file:
// the job's settings, the run's ignore list and counters, the status label,
// the scanner and the clock.
struct CopyContext {
  TJobSettings& settings;
  const std::vector<std::string>& ignore_folders;
  TRunCounters& counters;
  MainWindowControls& controls;
  TDiskScan& scanner;
  const std::function<TDateTime()>& now;
  const platform::RegionalSettings& regional_settings;
  DestinationFacts& destination;
};

// The per-file values that the copy decision hands to the copy step.
struct CopyPlan {
  std::string source;
  std::string destination;
  // An existing destination file is replaced and its version kept first.
  bool replace_with_archive = false;
  // The destination's last-write time (UTC) when it is archived; 0 unknown.
  TDateTime destination_time = 0;
  // The source's attributes as read before the copy, when the job needs them.
  platform::FileAttributes source_attributes;
};

}  // namespace brenvoll
