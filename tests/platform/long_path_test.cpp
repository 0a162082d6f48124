// Every file service of the platform serves paths longer than PATH_MAX.

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "testkit/deep_tree.h"
#include "testkit/temp_dir.h"

namespace brenvoll::platform {
namespace {

using testkit::DeepTree;
using testkit::ReadFile;
using testkit::SetModificationTime;
using testkit::TempDir;
using testkit::WriteFile;

// Builds a DeepTree of 20 levels with 250-character names inside a fresh temporary folder, giving
// a deepest path longer than PATH_MAX.
class LongPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this check the tests could pass without ever using a long path.
    ASSERT_GT(tree_.path().size(), static_cast<std::size_t>(PATH_MAX));
    tree_.WriteFile("deep.txt", "deep content");
  }

  std::string Deep(const std::string& relative) const { return tree_.path() + "/" + relative; }

  // dir_ is declared before tree_, so it is constructed first; tree_ needs dir_.path().
  TempDir dir_;
  DeepTree tree_{dir_.path().string(), 20, 250};
};

TEST_F(LongPathTest, StatusFolderTestAndFileAge) {
  // A folder link near the top puts the link inside the part of the path
  // that is walked piece by piece: it is followed as in a short path.
  ASSERT_EQ(::symlink(std::string(250, 'a').c_str(), (dir_ / "link").c_str()), 0);
  // The link points at the chain's first folder, a 250-character name. substr(251) drops that name
  // and its delimiter, so the linked path still ends at the same deep file.
  const std::string linked =
      dir_ / ("link/" + DeepTree::Chain(20, 250).substr(251) + "/deep.txt");
  ASSERT_GT(linked.size(), static_cast<std::size_t>(PATH_MAX));

  struct Case {
    std::string name;
    std::string path;
    std::error_code error;
    bool folder;
  };
  // "through dot-dot" climbs one level from the deepest folder and goes back down into it, since
  // that folder's name is 250 't' characters.
  const Case cases[] = {
      {"deep file", Deep("deep.txt"), {}, false},
      {"through a folder link", linked, {}, false},
      {"deepest folder", tree_.path(), {}, true},
      {"deepest folder, trailing delimiters", tree_.path() + "//", {}, true},
      {"through dot-dot", Deep("..") + "/" + std::string(250, 't') + "/deep.txt", {}, false},
      {"missing file", Deep("missing.txt"), std::make_error_code(std::errc::no_such_file_or_directory), false},
      {"missing folder on the way",
       dir_ / ("nothing/" + DeepTree::Chain(20, 250) + "/deep.txt"),
       std::make_error_code(std::errc::no_such_file_or_directory), false},
      {"file used as a folder", Deep("deep.txt/x"), std::make_error_code(std::errc::not_a_directory),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileStatus status;
    EXPECT_EQ(GetFileStatus(c.path, status), c.error);
    // FolderExists holds only for an existing folder. FileAge gives -1 for anything but an
    // existing regular file.
    EXPECT_EQ(FolderExists(c.path), !c.error && c.folder);
    const bool file = !c.error && !c.folder;
    EXPECT_EQ(FileAge(c.path) != -1, file);
    if (file) {
      EXPECT_TRUE(status.is_regular);
      // 12 is the length of "deep content".
      EXPECT_EQ(status.size, 12);
    }
  }
}

TEST_F(LongPathTest, CopyIntoOutOfAndWithinTheDeepFolder) {
  const std::string shallow = dir_ / "shallow.txt";
  WriteFile(shallow, "shallow content");
  SetModificationTime(shallow, 1'500'000'000, 123'456'789);

  // The copy must keep the source's modification time down to the nanosecond, both into the deep
  // folder and when replacing a file there.
  ASSERT_FALSE(CopyFileAtomic(shallow, Deep("in.txt")));
  EXPECT_EQ(tree_.ReadFile("in.txt"), "shallow content");
  struct stat st {};
  ASSERT_TRUE(tree_.Stat("in.txt", st));
  EXPECT_EQ(st.st_mtim.tv_sec, 1'500'000'000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123'456'789);

  // Replacing a deep file, and a copy from one deep file to another.
  ASSERT_FALSE(CopyFileAtomic(Deep("deep.txt"), Deep("in.txt")));
  EXPECT_EQ(tree_.ReadFile("in.txt"), "deep content");

  ASSERT_FALSE(CopyFileAtomic(Deep("deep.txt"), dir_ / "out.txt"));
  EXPECT_EQ(ReadFile(dir_ / "out.txt"), "deep content");

  // Nothing but the copies is left in the deep folder.
  std::map<std::string, std::uint32_t> names;
  DirectoryReader reader(tree_.path());
  for (DirectoryEntry entry; reader.Next(entry);) {
    names.emplace(entry.name, entry.attributes);
  }
  EXPECT_EQ(names, (std::map<std::string, std::uint32_t>{{"deep.txt", 0}, {"in.txt", 0}}));
}

TEST_F(LongPathTest, ForceDirectoriesBelowTheDeepFolderAndAcrossTheLimit) {
  // Below the deep folder, modelled on a source folder.
  std::filesystem::create_directories(dir_ / "source/x");
  ::chmod((dir_ / "source/x").c_str(), 0750);
  // The deep folder is the destination root, so "x" below it copies source/x and gets 0750.
  const FolderModel model{tree_.path(), dir_ / "source"};
  const std::string below = "x/" + DeepTree::Chain(3, 250);
  ASSERT_FALSE(ForceDirectories(Deep(below) + "/", &model));
  struct stat st {};
  ASSERT_TRUE(tree_.Stat(below, st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  ASSERT_TRUE(tree_.Stat("x", st));
  EXPECT_EQ(st.st_mode & 07777, 0750u);

  // A whole new chain that crosses the limit on its way down.
  ASSERT_FALSE(ForceDirectories(dir_ / ("fresh/" + DeepTree::Chain(20, 250))));
  // A DeepTree over the existing chain reports made() of 0, so ForceDirectories had already built
  // all 20 levels.
  const DeepTree fresh(dir_ / "fresh", 20, 250);
  EXPECT_EQ(fresh.made(), 0);
}

TEST_F(LongPathTest, ReaderListsTheDeepestFolder) {
  ASSERT_FALSE(ForceDirectories(Deep("sub")));
  tree_.WriteFile(".hidden", "h");
  std::map<std::string, std::uint32_t> names;
  DirectoryReader reader(tree_.path());
  EXPECT_TRUE(reader.IsOpen());
  for (DirectoryEntry entry; reader.Next(entry);) {
    names.emplace(entry.name, entry.attributes);
  }
  EXPECT_EQ(names, (std::map<std::string, std::uint32_t>{
                       {"deep.txt", 0}, {".hidden", kAttrHidden}, {"sub", kAttrDirectory}}));
}

// A fresh file reads as archive only. Writing read-only clears the owner write bit, and writing
// archive back restores it. A folder reads as directory plus archive.
TEST_F(LongPathTest, AttributesRoundTripAndFlush) {
  const std::string file = Deep("deep.txt");
  FileAttributes read = ReadFileAttributes(file);
  ASSERT_TRUE(read.valid);
  EXPECT_EQ(read.bits, kAttrArchive);

  read.bits = kAttrReadOnly;  // archive cleared, read-only set
  ASSERT_FALSE(WriteFileAttributes(file, read));
  EXPECT_EQ(ReadFileAttributes(file).bits, kAttrReadOnly);
  struct stat st {};
  ASSERT_TRUE(tree_.Stat("deep.txt", st));
  EXPECT_EQ(st.st_mode & S_IWUSR, 0u);

  read.bits = kAttrArchive;
  ASSERT_FALSE(WriteFileAttributes(file, read));
  EXPECT_EQ(ReadFileAttributes(file).bits, kAttrArchive);
  EXPECT_EQ(ReadFileAttributes(tree_.path()).bits, kAttrDirectory | kAttrArchive);

  EXPECT_FALSE(FlushFileSystem(file));
  // Flushing succeeds even for a path that does not exist yet.
  EXPECT_FALSE(FlushFileSystem(Deep("not/yet/there")));
}

}  // namespace
}  // namespace brenvoll::platform
