/*
 * Tests the per-file copy decision: extension lists, mapping a source path to its destination, and
 * DecideCopy against the fixture's settings, counters, ignore folders and destination context.
 * Decide turns DecideCopy's result and any change in the skipped count into one word, or into the
 * message of a thrown EError. The table tests reset settings and ignore folders for each row,
 * since a row's setup, and DecideCopy itself, can change them.
 */
#include "copy/copy_decision.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "copy_fixture.h"
#include "support/eerror.h"

namespace brenvoll {
namespace {

namespace fs = std::filesystem;
using testkit::SetModificationTime;
using testkit::WriteFile;

// Current time in whole seconds since the epoch, so day-limit files can be dated relative to now.
std::int64_t SecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST(ExtensionInListTest, EntriesCarryTheirDotAndMatchAtTheEnd) {
  struct Row {
    const char* list;
    const char* path;
    bool found;
  };
  // Matching ignores case and accepts a "*." prefix, but an entry without a dot never matches. A
  // space before ";" stays part of the entry, while one after it does not. The file's extension is
  // matched at the end of an entry, so .gz is found in .tar.gz. A file without an extension, even
  // below a folder with a dot, is found in each list here, and *.* finds only such files.
  for (const Row& row : {Row{".txt", "/d/Report.TXT", true}, Row{"*.txt", "/d/Report.TXT", true},
                         Row{"txt", "/d/Report.txt", false}, Row{".tmp; .bak", "/d/a.bak", true},
                         Row{".tmp ;.bak", "/d/a.tmp", false}, Row{".tar.gz", "/d/a.gz", true},
                         Row{".doc", "/d/Makefile", true}, Row{"*.*", "/d/Makefile", true},
                         Row{"*.*", "/d/a.txt", false}, Row{".txt", "/d.txt/Makefile", true}}) {
    SCOPED_TRACE(std::string(row.list) + " / " + row.path);
    EXPECT_EQ(ExtensionInList(row.list, row.path), row.found);
  }
}

TEST(DestinationPathTest, CutsTheSourceRootByLength) {
  struct Row {
    const char* source;
    const char* root;
    const char* destination_root;
    const char* expected;
  };
  // The root is cut by its length, so a trailing slash on either root neither doubles nor drops a
  // slash. With root "/", "/etc/x" becomes "/backup/etc/x".
  for (const Row& row : {Row{"/data/letters/a.doc", "/data/", "/backup/data", "/backup/data/letters/a.doc"},
                         Row{"/data/letters/a.doc", "/data", "/backup/data/", "/backup/data/letters/a.doc"},
                         Row{"/etc/x", "/", "/backup", "/backup/etc/x"}}) {
    SCOPED_TRACE(row.source);
    EXPECT_EQ(DestinationPath(row.source, row.root, row.destination_root), row.expected);
  }
}

class CopyDecisionTest : public testing::CopyFixture {
 protected:
  // Decides for one file; returns "copy", "skip", "ignore" or "error: ...".
  std::string Decide(const std::string& path, CopyPlan* plan_out = nullptr) {
    // The skipped count before the call tells "skip", which the rules count, from "ignore", which
    // filters drop without counting.
    const std::int32_t skipped = counters_.FilesSkipped();
    CopyPlan plan;
    try {
      const bool copy = DecideCopy(path, context_, plan);
      if (plan_out != nullptr) {
        *plan_out = plan;
      }
      return copy ? "copy" : counters_.FilesSkipped() != skipped ? "skip" : "ignore";
    } catch (const EError& error) {
      return std::string("error: ") + error.what();
    }
  }
};

TEST_F(CopyDecisionTest, FiltersComeBeforeCountingAndRulesAfter) {
  struct Row {
    const char* name;
    std::function<void(TJobSettings&, std::vector<std::string>&)> setup;
    const char* file;
    const char* outcome;
    bool checked;
  };
  // The trailing slash matters: only files directly inside the ignored folder are dropped, and
  // files in its subfolders still copy.
  const std::string ignored = Source("ignored/");
  const std::vector<Row> rows = {
      {"plain file", [](auto&, auto&) {}, "a.txt", "copy", true},
      {"excluded extension", [](auto& s, auto&) { s.Exclude_Extensions = ".tmp"; }, "a.TMP", "ignore", false},
      {"exclude list without dot", [](auto& s, auto&) { s.Exclude_Extensions = "tmp"; }, "a.tmp", "copy", true},
      {"in both lists", [](auto& s, auto&) { s.Exclude_Extensions = ".txt"; s.Include_Extensions = ".txt"; }, "a.txt", "ignore", false},
      {"not included", [](auto& s, auto&) { s.Include_Extensions = ".jpg;.png"; }, "a.txt", "ignore", false},
      {"included", [](auto& s, auto&) { s.Include_Extensions = ".jpg;.png"; }, "a.PNG", "copy", true},
      {"star dot star with semicolon", [](auto& s, auto&) { s.Include_Extensions = "*.*;"; }, "a.txt", "ignore", false},
      {"include everything", [](auto& s, auto&) { s.Include_Extensions = "*"; }, "a.txt", "copy", true},
      {"no extension, exclude list", [](auto& s, auto&) { s.Exclude_Extensions = ".bak"; }, "Makefile", "ignore", false},
      {"ignored folder", [&](auto&, auto& i) { i.push_back(ignored); }, "ignored/a.txt", "ignore", false},
      {"below ignored folder", [&](auto&, auto& i) { i.push_back(ignored); }, "ignored/sub/a.txt", "copy", true},
      {"archive bit rule, bit set", [](auto& s, auto&) { s.Only_Copy_If_Archive_Flag_Set = true; }, "a.txt", "copy", true},
      {"outside the source root", [](auto& s, auto&) { s.Copy_From_Folder = "/elsewhere"; }, "a.txt", "error: Error detecting new folder", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row starts from default settings with both roots set, so no row's setup leaks into the
    // next.
    settings_ = TJobSettings{};
    settings_.Copy_From_Folder = source_;
    settings_.Copy_To_Folder = destination_;
    ignore_folders_.clear();
    row.setup(settings_, ignore_folders_);
    WriteFile(Source(row.file), "data");
    const std::int32_t checked = counters_.FilesChecked();
    EXPECT_EQ(Decide(Source(row.file)), row.outcome);
    // Filtered files leave FilesChecked unchanged. Rule outcomes, and even the error for a file
    // outside the root, add exactly one.
    EXPECT_EQ(counters_.FilesChecked() - checked, row.checked ? 1 : 0);
  }
}

TEST_F(CopyDecisionTest, SourceRootPrefixIgnoresAsciiCase) {
  const std::string path = Source("Data/x.txt");
  WriteFile(path, "x");
  // Source folder "data" matches the file under "Data", because the prefix check ignores ASCII
  // case.
  settings_.Copy_From_Folder = source_ + "/data";
  EXPECT_EQ(Decide(path), "copy");
}

TEST_F(CopyDecisionTest, ArchiveBitClearedByAnEarlierCopySkipsTheFile) {
  settings_.Only_Copy_If_Archive_Flag_Set = true;
  const std::string path = Source("a.txt");
  WriteFile(path, "a");
  platform::FileAttributes attributes = platform::ReadFileAttributes(path);
  ASSERT_TRUE(attributes.valid);
  attributes.bits &= ~platform::kAttrArchive;
  ASSERT_FALSE(platform::WriteFileAttributes(path, attributes));
  // Once the archive bit is cleared, the file counts as skipped; writing new content makes it copy
  // again.
  EXPECT_EQ(Decide(path), "skip");
  WriteFile(path, "changed");
  EXPECT_EQ(Decide(path), "copy");
}

TEST_F(CopyDecisionTest, ExistingDestinationFileIsComparedOnlyWithoutNewFolders) {
  struct Row {
    const char* name;
    const char* source_content;
    std::int64_t source_time;
    const char* destination_content;
    std::int64_t destination_time;
    bool create_new_folder;
    const char* outcome;
  };
  const std::int64_t t = 1'700'000'000;
  // Equal size and a source that is not newer means skip. A different size copies even an older
  // source, and two empty files still copy.
  for (const Row& row : {Row{"same size, same time", "abc", t, "xyz", t, false, "skip"},
                         Row{"same size, source older", "abc", t - 60, "xyz", t, false, "skip"},
                         Row{"same size, source newer", "abc", t + 60, "xyz", t, false, "copy"},
                         Row{"other size, source older", "abcd", t - 60, "xyz", t, false, "copy"},
                         Row{"empty source", "", t, "", t, false, "copy"},
                         Row{"new folder: no comparison", "abc", t, "xyz", t, true, "copy"}}) {
    SCOPED_TRACE(row.name);
    // Comparison with an existing destination happens only when no new folder is made. With
    // Archive_Existing_Files_To_Folder on, a copy then plans to replace the old file through the
    // archive.
    settings_.Create_New_Folder = row.create_new_folder;
    settings_.Archive_Existing_Files_To_Folder = true;
    WriteFile(Source("f.txt"), row.source_content);
    WriteFile(Destination("f.txt"), row.destination_content);
    // Both files get the same sub-second part, so only the whole seconds in each row decide.
    SetModificationTime(Source("f.txt"), row.source_time, 123'000'000);
    SetModificationTime(Destination("f.txt"), row.destination_time, 123'000'000);
    CopyPlan plan;
    EXPECT_EQ(Decide(Source("f.txt"), &plan), row.outcome);
    if (std::string(row.outcome) == "copy") {
      EXPECT_EQ(plan.destination, Destination("f.txt"));
      EXPECT_EQ(plan.replace_with_archive, !row.create_new_folder);
    }
  }
}

TEST_F(CopyDecisionTest, TimesWithinTheDestinationsTimeStepCountAsEqual) {
  struct Row {
    std::int64_t step_ns;
    long source_newer_by_ms;
    const char* outcome;
  };
  const std::int64_t t = 1'700'000'000;
  // Without this the destination file would not be compared and every row would copy.
  settings_.Create_New_Folder = false;
  WriteFile(Source("f.txt"), "abc");
  WriteFile(Destination("f.txt"), "xyz");
  SetModificationTime(Destination("f.txt"), t);
  for (const Row& row : {Row{2'000'000'000, 1'999, "skip"}, Row{2'000'000'000, 2'010, "copy"},
                         Row{10'000'000, 9, "skip"}, Row{0, 1, "copy"}}) {
    SCOPED_TRACE(std::to_string(row.step_ns) + " ns step, source newer by " +
                 std::to_string(row.source_newer_by_ms) + " ms");
    context_.destination.time_step_ns = row.step_ns;
    // Milliseconds are split into seconds and nanoseconds: 2010 ms gives t + 2 s and 10,000,000
    // ns.
    SetModificationTime(Source("f.txt"), t + row.source_newer_by_ms / 1000,
                        (row.source_newer_by_ms % 1000) * 1'000'000);
    EXPECT_EQ(Decide(Source("f.txt")), row.outcome);
  }
}

TEST_F(CopyDecisionTest, DayLimitSkipsOldFilesUntilADestinationFileIsMissing) {
  settings_.Only_Recopy_If_Modified_In_Last_x_Days = 2;
  settings_.Always_Copy_If_File_Does_Not_Exist = false;
  WriteFile(Source("old.txt"), "o");
  WriteFile(Source("new.txt"), "n");
  SetModificationTime(Source("old.txt"), SecondsNow() - 3 * 86400);
  SetModificationTime(Source("new.txt"), SecondsNow() - 86400);
  // With a limit of 2 days, a file modified 3 days ago skips and one from yesterday copies.
  // Neither changes the limit, since missing files do not force a copy yet.
  EXPECT_EQ(Decide(Source("old.txt")), "skip");
  EXPECT_EQ(Decide(Source("new.txt")), "copy");
  EXPECT_EQ(settings_.Only_Recopy_If_Modified_In_Last_x_Days, 2);

  // The first file missing at the destination lifts the limit for the rest of the job.
  settings_.Always_Copy_If_File_Does_Not_Exist = true;
  EXPECT_EQ(Decide(Source("old.txt")), "copy");
  EXPECT_EQ(settings_.Only_Recopy_If_Modified_In_Last_x_Days, -1);
  WriteFile(Destination("old.txt"), "o");
  EXPECT_EQ(Decide(Source("old.txt")), "copy");
}

}  // namespace
}  // namespace brenvoll
