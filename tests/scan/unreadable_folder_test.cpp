/*
 * Checks how TDiskScan reports folders it cannot enter. Each test attaches lambdas to the scan's
 * OnFolderError and OnDirFound callbacks, sets a start folder, runs Scan and then inspects what
 * the callbacks collected. One test expects exactly the folder that a non-root user may not read
 * to be reported; the other deletes a sibling folder during the walk and expects nothing to be
 * reported.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scan/disk_scan.h"
#include "testkit/run_as_user.h"
#include "testkit/temp_dir.h"

namespace brenvoll {
namespace {

using testkit::TempDir;
using testkit::WriteFile;

// Folders reported through OnFolderError during a scan of `root`.
std::vector<std::string> UnreadableFolders(const std::string& root) {
  std::vector<std::string> folders;
  TDiskScan scan;
  scan.OnFolderError = [&](TDiskScan&, const std::string& folder, const std::error_code&) {
    folders.push_back(folder);
  };
  scan.SetStartDirectory(root);
  scan.Scan();
  return folders;
}

TEST(DiskScanUnreadableFolder, AFolderThatCannotBeReadIsReportedAndTheWalkGoesOn) {
  // Root ignores the 0700 mode, so the scan must run under uid 12345, and only root can switch to
  // that uid.
  if (::geteuid() != 0) {
    GTEST_SKIP() << "switching to another user needs root";
  }
  TempDir dir;
  WriteFile(dir.path() / "private/p.txt", "p");
  WriteFile(dir.path() / "open/o.txt", "o");
  // 0755 on the root and on "open" lets uid 12345 list both, while 0700 on the root-owned
  // "private" refuses it, so the expected list holds only root + "/private".
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((dir.path() / "open").c_str(), 0755), 0);
  ASSERT_EQ(::chmod((dir.path() / "private").c_str(), 0700), 0);
  const std::string root = dir.path().string();

  // The comparison's result is what the lambda hands back to RunAsUser; no EXPECT runs inside the
  // lambda.
  testkit::RunAsUser(12345, [&] {
    return UnreadableFolders(root) == std::vector<std::string>{root + "/private"};
  });
}

TEST(DiskScanUnreadableFolder, AFolderThatHasVanishedIsNotReported) {
  TempDir dir;
  WriteFile(dir.path() / "a/x.txt", "x");
  WriteFile(dir.path() / "b/y.txt", "y");
  TDiskScan scan;
  std::vector<std::string> reported;
  scan.OnFolderError = [&](TDiskScan&, const std::string& folder, const std::error_code&) {
    reported.push_back(folder);
  };
  // Whichever folder is entered first removes the other before it is reached.
  bool removed = false;
  scan.OnDirFound = [&](TDiskScan&, const std::string& folder) {
    // The start folder may reach OnDirFound too, so it is excluded; only the first subfolder
    // entered triggers the removal.
    if (!removed && folder != dir.path().string()) {
      removed = true;
      // Both subfolder paths end in their single-letter names, so the last character tells which
      // one was entered, and the other one is removed.
      const char* other = folder.back() == 'a' ? "b" : "a";
      std::filesystem::remove_all(dir.path() / other);
    }
  };
  scan.SetStartDirectory(dir.path().string());
  scan.Scan();
  // A true `removed` proves one subfolder was entered before the other was reached, so the empty
  // report means the vanished folder was passed over silently.
  EXPECT_TRUE(removed);
  EXPECT_TRUE(reported.empty());
}

}  // namespace
}  // namespace brenvoll
