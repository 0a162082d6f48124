/*
 * Checks what a run leaves against what it should leave: the destination tree, its log messages
 * and its temporary files. Snapshot and ExpectAsIs build path-to-content maps, and Unaccounted
 * compares each expected file with the destination, excusing a mismatch only when a log line names
 * it. CountMismatch finds the last "Completed Job, " line, parses it through LastSummary, and
 * checks its counters against the failure lines logged before it. Log lines are recognised only by
 * fixed prefixes, so these checks depend on the program's exact wording.
 */
#include "faults/tree_check.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "testkit/temp_dir.h"

namespace brenvoll::faults {

namespace {

namespace fs = std::filesystem;

// Each of the more specific prefixes below begins with this one.
constexpr char kError[] = "Unknown Process Error: ";
constexpr char kCopyFailed[] = "Unknown Process Error: Error copying file to ";
constexpr char kArchiveFailed[] = "Unknown Process Error: Error copying archive file to ";
constexpr char kFolderFailed[] = "Unknown Process Error: Error creating the folder, ";

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Only messages before index `end` are counted, so lines logged after the last summary line never
// count against it.
int CountStartingWith(const std::vector<std::string>& messages, std::size_t end,
                      const std::string& prefix) {
  int count = 0;
  for (std::size_t i = 0; i < end; ++i) {
    count += StartsWith(messages[i], prefix) ? 1 : 0;
  }
  return count;
}

// Three kinds of message excuse a file. One is a copy failure naming exactly its destination path.
// Another is an archive failure whose name starts with the file's archive prefix: for
// "/b/sub/r.txt" that prefix is "/b/sub/_Archive/r_version_at_", since stem drops the extension.
// The third is any folder-creation failure, whichever folder it names.
bool Accounted(const std::string& path, const std::vector<std::string>& messages) {
  const fs::path file(path);
  const std::string stem = file.stem().string();
  const std::string archived = (file.parent_path() / "_Archive" / (stem + "_version_at_")).string();
  for (const std::string& message : messages) {
    if (message == kCopyFailed + path || StartsWith(message, kArchiveFailed + archived) ||
        StartsWith(message, kFolderFailed)) {
      return true;
    }
  }
  return false;
}

// Searches from the end, so the latest summary wins; returning messages.size() means there is
// none, and both callers test for that value.
std::size_t LastSummaryIndex(const std::vector<std::string>& messages) {
  for (std::size_t i = messages.size(); i > 0; --i) {
    if (StartsWith(messages[i - 1], "Completed Job, ")) {
      return i - 1;
    }
  }
  return messages.size();
}

}  // namespace

// A listing error ends the walk quietly and keeps what was read so far. Links are left out,
// including links to regular files, which is_regular_file alone would accept. Keys are relative to
// `root`, such as "sub/a.txt".
Tree Snapshot(const std::string& root) {
  Tree tree;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error) && !it->is_symlink(error)) {
      tree[fs::relative(it->path(), root).string()] = testkit::ReadFile(it->path());
    }
  }
  return tree;
}

// Allows each file only its current content; a caller may add further allowed contents to a path's
// list.
Expected ExpectAsIs(const Tree& source) {
  Expected expected;
  for (const auto& [path, content] : source) {
    expected[path] = {content};
  }
  return expected;
}

// A file passes only when it is a regular file holding one of its allowed contents, so a path with
// an empty list always needs a log line. A present file with other content is reported with its
// size, e.g. "a.txt: wrong content of 3 bytes, not logged".
std::vector<std::string> Unaccounted(const Expected& expected, const std::string& destination,
                                     const std::vector<std::string>& messages) {
  std::vector<std::string> problems;
  for (const auto& [relative, allowed] : expected) {
    const std::string path = destination + "/" + relative;
    std::error_code error;
    const bool present = fs::is_regular_file(path, error);
    const std::string content = present ? testkit::ReadFile(path) : std::string();
    bool fine = false;
    for (const std::string& candidate : allowed) {
      fine = fine || (present && content == candidate);
    }
    if (!fine && !Accounted(path, messages)) {
      problems.push_back(
          relative +
          (present ? ": wrong content of " + std::to_string(content.size()) + " bytes, not logged"
                   : ": missing, not logged"));
    }
  }
  return problems;
}

std::string CountMismatch(const std::vector<std::string>& messages) {
  // The last summary line also bounds the failure-line counts below.
  const std::size_t end = LastSummaryIndex(messages);
  if (end == messages.size()) {
    return "no summary line";
  }
  const Summary summary = LastSummary(messages);
  // Only copy and archive failures are counted as failures. Folder-creation and "Error detecting
  // new folder" lines still end a checked file, so they fill the gap in the sum below.
  const int failure_lines = CountStartingWith(messages, end, kCopyFailed) +
                            CountStartingWith(messages, end, kArchiveFailed);
  const int uncounted =
      CountStartingWith(messages, end, kFolderFailed) +
      CountStartingWith(messages, end, std::string(kError) + "Error detecting new folder");
  std::ostringstream text;
  if (summary.failures != failure_lines) {
    text << "failures " << summary.failures << " but " << failure_lines << " failure lines; ";
  }
  // Every checked file ends copied, skipped, failed or in an uncounted error.
  if (summary.checked != summary.copied + summary.skipped + summary.failures + uncounted) {
    text << "checked " << summary.checked << " is not copied " << summary.copied << " + skipped "
         << summary.skipped << " + failures " << summary.failures << " + uncounted " << uncounted;
  }
  return text.str();
}

// Any entry whose name starts with the prefix, file or folder and at any depth, counts as a stray.
std::vector<std::string> StrayTemporaryFiles(const std::string& root) {
  std::vector<std::string> stray;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (StartsWith(it->path().filename().string(), ".brenvoll-tmp-")) {
      stray.push_back(it->path().string());
    }
  }
  return stray;
}

// Reads only top-level entries starting with "Log-", in whatever order the directory yields them.
// Each line loses a trailing carriage return and everything up to the first "  -  " separator; a
// line without the separator is kept whole. The iterator here throws when the folder cannot be
// read.
std::vector<std::string> SavedLogMessages(const std::string& program_folder) {
  std::vector<std::string> messages;
  for (const auto& entry : fs::directory_iterator(program_folder)) {
    if (!StartsWith(entry.path().filename().string(), "Log-")) {
      continue;
    }
    std::istringstream lines(testkit::ReadFile(entry.path()));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      const std::size_t at = line.find("  -  ");
      messages.push_back(at == std::string::npos ? line : line.substr(at + 5));
    }
  }
  return messages;
}

// Example: "Completed Job, Big: 3 files copied (Checked: 5, Skipped: 1, Failures: 1)" gives copied
// 3, checked 5, skipped 1, failures 1. Any counter that sscanf does not reach keeps -1.
Summary LastSummary(const std::vector<std::string>& messages) {
  Summary summary;
  const std::size_t at = LastSummaryIndex(messages);
  if (at == messages.size()) {
    return summary;
  }
  const std::string& line = messages[at];
  // The scan starts at the ": " just before the copied count, so a ": " earlier in the line, as in
  // a job name, does not disturb the parse.
  const std::size_t counts = line.rfind(": ", line.rfind(" files copied (Checked: "));
  std::sscanf(line.c_str() + counts, ": %d files copied (Checked: %d, Skipped: %d, Failures: %d)",
              &summary.copied, &summary.checked, &summary.skipped, &summary.failures);
  return summary;
}

}  // namespace brenvoll::faults
