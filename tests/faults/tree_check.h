#pragma once

// What every run must leave, whatever went wrong: each selected source file is
// at its destination with the content it had when copied, or the log names it
// (or the folder that could not be made); the counters match the log; no
// temporary file of a copy is left behind.

#include <map>
#include <string>
#include <vector>

namespace brenvoll::faults {

// Relative path -> content of every regular file below `root`.
using Tree = std::map<std::string, std::string>;
Tree Snapshot(const std::string& root);

// Relative path -> every content a destination file may rightly hold.
using Expected = std::map<std::string, std::vector<std::string>>;
Expected ExpectAsIs(const Tree& source);

// The files of `expected` that are neither at `destination` with one of their
// allowed contents nor accounted for by a message of `messages`, each with
// what is wrong. A message accounts for a file when it names the file's
// destination path, its archive name, or a destination folder that could not
// be made (which stops the walk).
std::vector<std::string> Unaccounted(const Expected& expected, const std::string& destination,
                                     const std::vector<std::string>& messages);

// Where the last summary line's counters disagree with the failure lines
// logged before it; empty when they agree.
std::string CountMismatch(const std::vector<std::string>& messages);

// The paths below `root` of temporary files that a copy left behind.
std::vector<std::string> StrayTemporaryFiles(const std::string& root);

// The messages of a saved log file, without their time stamps.
std::vector<std::string> SavedLogMessages(const std::string& program_folder);

// How many summary counters of the last summary line: {copied, checked,
// skipped, failures}; all -1 when there is none.
struct Summary {
  int copied = -1;
  int checked = -1;
  int skipped = -1;
  int failures = -1;
};
Summary LastSummary(const std::vector<std::string>& messages);

}  // namespace brenvoll::faults
