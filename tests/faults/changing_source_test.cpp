// Source files and folders that change between the scan and the copy.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

#include "faults/fault_fixture.h"

namespace brenvoll::faults {
namespace {

namespace fs = std::filesystem;
using testkit::ReadFile;
using testkit::WriteFile;

class ChangingSourceTest : public FaultFixture {
 protected:
  // Runs `change` on a source path right before that file is copied.
  void ChangeBeforeCopy(
      const std::map<std::string, std::function<void(const std::string&)>>& changes) {
    controls_.OnCaption = [this, changes](ControlId label, const std::string& text) {
      const std::string prefix = "Copying file, ";
      if (label == ControlId::Label2 && text.rfind(prefix + source_ + "/", 0) == 0) {
        const std::string path = text.substr(prefix.size());
        const auto change = changes.find(path.substr(source_.size() + 1));
        if (change != changes.end()) {
          change->second(path);
        }
      }
    };
  }
};

TEST_F(ChangingSourceTest, FilesThatVanishGrowOrChangeBeforeTheirCopy) {
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replacing earlier copies" : "into an empty destination");
    for (const char* name :
         {"vanishes", "grows", "rewritten", "now-a-folder", "now-a-fifo", "stays"}) {
      WriteFile(source_ + "/" + name, std::string("old ") + name);
      if (replace) {
        WriteFile(backup_ + "/" + name, std::string("backup ") + name);
      }
    }
    ChangeBeforeCopy({
        {"vanishes", [](const std::string& path) { fs::remove(path); }},
        {"grows",
         [](const std::string& path) { WriteFile(path, "old grows" + std::string(100000, '+')); }},
        {"rewritten", [](const std::string& path) { WriteFile(path, "new"); }},
        {"now-a-folder",
         [](const std::string& path) {
           fs::remove(path);
           fs::create_directory(path);
         }},
        {"now-a-fifo",
         [](const std::string& path) {
           fs::remove(path);
           ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         }},
    });
    Run(WriteJobList(
        JobLines({"Create_New_Folder=FALSE", "Archive_Existing_Files_To_Folder=TRUE"})));
    // What the source holds now is what it held when each file was copied.
    CheckAfterRun(ExpectAsIs(Snapshot(source_)), Messages());
    EXPECT_EQ(LastSummary(Messages()).copied, 3);
    EXPECT_EQ(LastSummary(Messages()).failures, 3);
    // A file whose copy failed keeps its earlier copy, and that copy's version.
    for (const char* name : {"vanishes", "now-a-folder", "now-a-fifo"}) {
      EXPECT_EQ(ReadFile(backup_ + "/" + name), replace ? std::string("backup ") + name : "");
    }
    // Every replaced version was kept before the source changed.
    EXPECT_EQ(Snapshot(backup_ + "/_Archive").size(), replace ? 6u : 0u);
    fs::remove_all(source_);
    fs::remove_all(backup_);
  }
}

TEST_F(ChangingSourceTest, FoldersThatVanishDuringTheWalkAreLeftOutQuietly) {
  for (const char* folder : {"a", "b", "c", "d"}) {
    WriteFile(source_ + "/" + folder + "/f.txt", folder);
    WriteFile(source_ + "/" + folder + "/sub/g.txt", folder);
  }
  // At the first file checked, every other folder of the source goes, also
  // those the walk has listed already.
  std::string first;
  controls_.OnCaption = [&](ControlId label, const std::string& text) {
    const std::string prefix = "Checking file, " + source_ + "/";
    if (label != ControlId::Label2 || text.rfind(prefix, 0) != 0 || !first.empty()) {
      return;
    }
    first = text.substr(prefix.size(), 1);
    for (const char* folder : {"a", "b", "c", "d"}) {
      if (first != folder) {
        fs::remove_all(source_ + "/" + folder);
      }
    }
  };
  Run(WriteJobList(JobLines()));
  CheckAfterRun(ExpectAsIs(Snapshot(source_)), Messages());
  EXPECT_EQ(LastSummary(Messages()).failures, 0);
  EXPECT_EQ(Snapshot(backup_).size(), 2u);
}

}  // namespace
}  // namespace brenvoll::faults
