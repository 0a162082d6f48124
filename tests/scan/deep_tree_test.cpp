// Walks of trees longer than the path limit and deeper than the descriptor
// limit.

#include <limits.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "scan/disk_scan.h"
#include "testkit/deep_tree.h"
#include "testkit/descriptor_limit.h"
#include "testkit/temp_dir.h"

namespace brenvoll {
namespace {

using testkit::DeepTree;
using testkit::TempDir;

struct Walk {
  std::vector<std::string> files;
  int folders = 0;
};

Walk ScanFrom(const std::string& start, const TNotifyFilenameFoundEvent& also = nullptr) {
  Walk walk;
  TDiskScan scan;
  scan.SetStartDirectory(start);
  scan.OnDirFound = [&](TDiskScan&, const std::string&) { ++walk.folders; };
  scan.OnFileFound = [&](TDiskScan& sender, const std::string& name) {
    walk.files.push_back(name);
    if (also) {
      also(sender, name);
    }
  };
  scan.Scan();
  return walk;
}

TEST(DiskScanDeepTree, ReportsFilesBeyondThePathLimitWithTheirFullPath) {
  TempDir dir;
  const DeepTree tree(dir.path().string(), 20, 250);
  ASSERT_GT(tree.path().size(), static_cast<std::size_t>(PATH_MAX));
  tree.WriteFile("deep.txt", "x");

  const Walk walk = ScanFrom(dir.path().string());
  EXPECT_EQ(walk.files, std::vector<std::string>{tree.path() + "/deep.txt"});
  EXPECT_EQ(walk.folders, 21);
}

TEST(DiskScanDeepTree, WalksDeeperThanTheDescriptorLimitAndCopiesOnTheWay) {
  TempDir dir;
  constexpr int kLevels = 3000;
  const DeepTree tree(dir.path().string(), kLevels, 3);
  tree.WriteFile("deep.txt", "at the bottom");
  const std::string copy = dir / "copy.txt";

  // With one reader per level, 3000 levels would need far more than 64
  // descriptors; the copy made from the deepest level needs some of its own.
  const testkit::DescriptorLimit limit(64);
  const Walk walk = ScanFrom(dir.path().string(), [&](TDiskScan&, const std::string& name) {
    EXPECT_FALSE(platform::CopyFileAtomic(name, copy));
  });
  EXPECT_EQ(walk.files, std::vector<std::string>{tree.path() + "/deep.txt"});
  EXPECT_EQ(walk.folders, kLevels + 1);
  EXPECT_EQ(testkit::ReadFile(copy), "at the bottom");
}

}  // namespace
}  // namespace brenvoll
