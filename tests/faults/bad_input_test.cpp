// Job lists, ignore-folder files and file names that no one would write on
// purpose: each run ends normally and handles what it can.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "faults/fault_fixture.h"
#include "testkit/deep_tree.h"

namespace brenvoll::faults {
namespace {

namespace fs = std::filesystem;
using testkit::ReadFile;
using testkit::WriteFile;

// The size seeds the generator, so equal sizes give equal text; each byte can be any value,
// including NUL, CR and LF.
std::string Garbage(std::size_t size) {
  std::mt19937 generator(size);
  std::string text(size, '\0');
  for (char& c : text) {
    c = static_cast<char>(generator());
  }
  return text;
}

// A byte-order mark FF FE, then each byte followed by a zero byte: little-endian UTF-16 for ASCII
// input only.
std::string Utf16LittleEndian(const std::string& ascii) {
  std::string text = "\xFF\xFE";
  for (const char c : ascii) {
    text += c;
    text += '\0';
  }
  return text;
}

class BadInputTest : public FaultFixture {
 protected:
  // Lines joined with CRLF; Create_New_Folder=FALSE lets each test read the copy straight at
  // backup_/a.txt.
  std::string JobText() const {
    std::string text;
    for (const std::string& line : JobLines({"Create_New_Folder=FALSE"})) {
      text += line + "\r\n";
    }
    return text;
  }
};

TEST_F(BadInputTest, JobListsOfAnyShapeNeverStopTheJobsTheyHold) {
  WriteFile(source_ + "/a.txt", "a");
  WriteFile(source_ + "/skip/b.txt", "b");
  std::string many_sections;
  // Each of the 20,000 sections is disabled, so only the real job can copy anything.
  for (int i = 0; i < 20000; ++i) {
    many_sections += "[S" + std::to_string(i) + "]\r\nJob_Enabled=FALSE\r\n";
  }
  struct Row {
    const char* name;
    std::string text;
  };
  const std::string job = JobText();
  // 3 << 20 is 3 MiB. In the NUL row the length 31 keeps the embedded NULs: 11 bytes for the
  // section line, 17 for the key, 1 NUL and 2 for CRLF.
  const Row rows[] = {
      {"binary garbage around the job", Garbage(100000) + "\r\n" + job + Garbage(100000)},
      {"a line of megabytes before it", std::string(3 << 20, 'x') + "\r\n" + job},
      {"a value of megabytes after it",
       job + "Exclude_Folders=" + std::string(3 << 20, ';') + "\r\n"},
      {"a value over 2047 characters",
       job + "Exclude_Folders=" + source_ + "/skip;" + std::string(3000, 'x') + "\r\n"},
      {"20,000 sections after it", job + many_sections},
      {"keys without a section", "Copy_From_Folder=/\r\nCopy_To_Folder=/\r\n" + job},
      {"UTF-16 with a byte-order mark", Utf16LittleEndian(job)},
      {"NUL bytes in names and values",
       std::string("[Nul\0Job]\r\nCopy_From_Folder=\0\r\n", 31) + job},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The same list file is rewritten for each row.
    WriteFile(temp_ / "jobs/JobList.ini", row.text);
    Run(temp_ / "jobs/JobList.ini");
    const Summary summary = LastSummary(Messages());
    // At least one file must have been checked, so the job inside the noise actually ran.
    EXPECT_GE(summary.checked, 1) << ::testing::PrintToString(Messages());
    EXPECT_EQ(summary.failures, 0);
    EXPECT_EQ(ReadFile(backup_ + "/a.txt"), "a");
    // Removing the backup makes the next row copy a.txt again instead of skipping it.
    fs::remove_all(backup_);
  }
}

TEST_F(BadInputTest, IgnoreFolderFilesOfAnyShapeLeaveTheRunGoing) {
  WriteFile(source_ + "/a.txt", "a");
  WriteFile(source_ + "/ignored/b.txt", "b");
  struct Row {
    const char* name;
    std::string text;
    bool ignores;
  };
  // In the last row the path only follows a semicolon, so it is a comment and nothing is ignored.
  const Row rows[] = {
      {"binary garbage", Garbage(100000) + "\n" + source_ + "/ignored\n" + Garbage(1000), true},
      {"a line of megabytes", std::string(3 << 20, 'x') + "\n" + source_ + "/ignored\n", true},
      {"UTF-16 with a byte-order mark",
       Utf16LittleEndian(";comment\r\n" + source_ + "/ignored\r\n"), true},
      {"only blank lines and comments", "\n\n  \n;" + source_ + "/ignored\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(temp_ / "jobs/Ignore_Folders.txt", row.text);
    Run(WriteJobList(JobLines()));
    EXPECT_EQ(LastSummary(Messages()).failures, 0) << ::testing::PrintToString(Messages());
    EXPECT_EQ(ReadFile(backup_ + "/a.txt"), "a");
    // b.txt is copied exactly when the row ignores nothing.
    EXPECT_EQ(fs::exists(backup_ + "/ignored/b.txt"), !row.ignores);
    fs::remove_all(backup_);
  }
}

TEST_F(BadInputTest, OddFileNamesAreCopiedUnderTheirOwnNames) {
  const std::vector<std::string> names = {
      "back\\slash",
      "co:lon",
      "new\nline",
      "bad-\xFF\xFE-utf8",
      std::string(255, 'n'),
      "caf\xC3\xA9",
      "cafe\xCC\x81",
      " blank at both ends ",
      "-dash",
      "*?<>|\"",
      ".hidden",
      "\t\x01\x1F control",
  };
  for (const std::string& name : names) {
    WriteFile(source_ + "/" + name, "content of " + name);
    // Each name is written twice, at the top and inside a folder named after its first 200 bytes
    // plus ".d", which stays within a 255-byte name.
    WriteFile(source_ + "/" + name.substr(0, 200) + ".d/" + name, "nested " + name);
  }
  Run(WriteJobList(JobLines({"Create_New_Folder=FALSE", "Archive_Existing_Files_To_Folder=TRUE"})));
  const Tree source = Snapshot(source_);
  CheckAfterRun(ExpectAsIs(source), Messages());
  // Twelve names, each copied twice: 24 copies.
  EXPECT_EQ(LastSummary(Messages()).copied, static_cast<int>(2 * names.size()));
  EXPECT_EQ(Snapshot(backup_), source);

  // Replaced once more: each earlier version is kept, except where its
  // archive name would be longer than a name may be; that one is logged and
  // its earlier copy stays.
  for (const std::string& name : names) {
    WriteFile(source_ + "/" + name, "changed " + name);
  }
  Run(WriteJobList(JobLines({"Create_New_Folder=FALSE", "Archive_Existing_Files_To_Folder=TRUE"})));
  CheckAfterRun(ExpectAsIs(Snapshot(source_)), Messages());
  // Only the 255-byte name gets an archive name longer than a name may be, so exactly one copy
  // fails.
  EXPECT_EQ(LastSummary(Messages()).failures, 1) << ::testing::PrintToString(Messages());
  EXPECT_EQ(ReadFile(backup_ + "/" + names[4]), "content of " + names[4]);
  // The top-level _Archive folder holds one version for each of the other 11 top-level files.
  EXPECT_EQ(Snapshot(backup_ + "/_Archive").size(), names.size() - 1);
}

TEST_F(BadInputTest, AFileBeyondThePathLengthLimitIsCopied) {
  // Each level's name is 200 bytes: 30 levels are some 6,000 bytes.
  fs::create_directories(source_);
  // 30 levels of 200-byte names, so the file's path is far beyond the usual path length limit.
  const testkit::DeepTree deep(source_, 30, 200);
  deep.WriteFile("deep.txt", "deep");
  Run(WriteJobList(JobLines()));
  EXPECT_EQ(LastSummary(Messages()).copied, 1) << ::testing::PrintToString(Messages());
  EXPECT_EQ(LastSummary(Messages()).failures, 0);
  const testkit::DeepTree copy(backup_, 30, 200);
  EXPECT_EQ(copy.made(), 0);
  EXPECT_EQ(copy.ReadFile("deep.txt"), "deep");
}

}  // namespace
}  // namespace brenvoll::faults
