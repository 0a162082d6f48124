/*
 * Tests TDiskScan, the folder walker, on a fixed tree built in a temporary folder. The tests cover
 * which files and folders it reports through OnFileFound and OnDirFound, and in what order for
 * each file mask. They also cover how exclusions, the temporary-folder and hidden filters, Stop,
 * exceptions, the form of the start folder, recursion and long paths change that. The fixture
 * records every callback as an Event with a path relative to the root, counts OnScanFinish calls
 * in finished_, and keeps one scanner whose settings carry over from one Scan to the next.
 */
#include "scan/disk_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <stdexcept>

#include "platform/files.h"
#include "testkit/temp_dir.h"

namespace brenvoll {
namespace {

using testkit::TempDir;
using testkit::WriteFile;

// One event of a scan: 'D' for OnDirFound, 'F' for OnFileFound, with the path
// relative to the tree's root ("" for the root itself).
struct Event {
  char kind;
  std::string path;
  bool operator==(const Event&) const = default;
  // Orders by kind, then by path, so EventSet can hold events; every 'D' sorts before every 'F'.
  bool operator<(const Event& other) const {
    return kind != other.kind ? kind < other.kind : path < other.path;
  }
};

class DiskScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path().string();
    // The tree has dot files and a dot folder, and Old beside its longer sibling Older for
    // exclusion by exact path. It also has folders with temporary-looking names, a two-level
    // subtree, an empty folder, and a symbolic link to sub that the walk must not enter.
    for (const char* file : {"a.txt", "b.doc", ".hidden.txt", "sub/c.txt", "sub/c.doc",
                             "sub/deep/d.txt", ".dotdir/e.txt", ".dotdir/.f.txt", "Old/g.txt",
                             "Older/h.txt", "my_Cache/i.txt", "Temp/j.txt", "RECYCLER/k.txt",
                             "TempFiles/l.txt", "z.txt"}) {
      WriteFile(dir_.path() / file, file);
    }
    std::filesystem::create_directory(dir_.path() / "empty");
    std::filesystem::create_directory_symlink(dir_.path() / "sub", dir_.path() / "link_to_sub");
    scan_.SetStartDirectory(root_);
    scan_.OnFileFound = [this](TDiskScan& sender, const std::string& name) {
      // Each callback must receive this very scanner as its sender.
      EXPECT_EQ(&sender, &scan_);
      events_.push_back({'F', Relative(name)});
    };
    scan_.OnDirFound = [this](TDiskScan& sender, const std::string& folder) {
      EXPECT_EQ(&sender, &scan_);
      events_.push_back({'D', Relative(folder)});
    };
    scan_.OnScanFinish = [this](TDiskScan& sender) {
      EXPECT_EQ(&sender, &scan_);
      ++finished_;
    };
  }

  std::string Relative(const std::string& path) const {
    // The root maps to "". Any other path must start with root_ + "/", so root_ + "/sub/c.txt"
    // gives "sub/c.txt".
    if (path == root_) {
      return "";
    }
    EXPECT_EQ(path.rfind(root_ + "/", 0), 0u) << path;
    return path.substr(root_.size() + 1);
  }

  std::set<Event> EventSet() const { return {events_.begin(), events_.end()}; }

  std::set<std::string> Files() const {
    std::set<std::string> files;
    for (const Event& event : events_) {
      if (event.kind == 'F') {
        files.insert(event.path);
      }
    }
    return files;
  }

  // The entries of a folder as the platform's reader returns them.
  std::vector<platform::DirectoryEntry> ReaderOrder(const std::string& relative) const {
    // A fresh reader over the same folder gives the order the scanner must follow for that
    // folder's own entries.
    std::vector<platform::DirectoryEntry> entries;
    platform::DirectoryReader reader(relative.empty() ? root_ : root_ + "/" + relative);
    platform::DirectoryEntry entry;
    while (reader.Next(entry)) {
      entries.push_back(entry);
    }
    return entries;
  }

  // Join("", "a.txt") is "a.txt", and Join("sub", "deep") is "sub/deep".
  static std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
  }

  // FolderOf("sub/deep/d.txt") is "sub/deep", and FolderOf("a.txt") is "", the root.
  static std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
  }

  TempDir dir_;
  std::string root_;
  TDiskScan scan_;
  std::vector<Event> events_;
  int finished_ = 0;
};

const std::set<std::string> kAllFiles = {
    "a.txt",          "b.doc",      ".hidden.txt",     "sub/c.txt",  "sub/c.doc",
    "sub/deep/d.txt", ".dotdir/e.txt", ".dotdir/.f.txt", "Old/g.txt", "Older/h.txt",
    "my_Cache/i.txt", "Temp/j.txt", "RECYCLER/k.txt",  "TempFiles/l.txt", "z.txt"};
// The root as "" plus the ten folders SetUp makes, empty included, for 11 in all. link_to_sub is
// absent because it must not be entered.
const std::set<std::string> kAllFolders = {"",         "sub",  "sub/deep", ".dotdir", "Old",
                                           "Older",    "my_Cache", "Temp", "RECYCLER",
                                           "TempFiles", "empty"};

TEST_F(DiskScanTest, AllFilesMaskWalksEachSubtreeWhereItsParentMeetsIt) {
  int messages = 0;
  // Counts ProcessMessages calls, which must come to one per folder entered: 11 here.
  scan_.ProcessMessages = [&] { ++messages; };
  scan_.Scan();

  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(Files(), kAllFiles);
  std::set<std::string> folders;
  for (const Event& event : events_) {
    if (event.kind == 'D') {
      folders.insert(event.path);
    }
  }
  // Dot-folders entered, the folder link never.
  EXPECT_EQ(folders, kAllFolders);
  EXPECT_EQ(messages, static_cast<int>(kAllFolders.size()));
  ASSERT_FALSE(events_.empty());
  // The root is announced before any other event.
  EXPECT_EQ(events_.front(), (Event{'D', ""}));

  // Each folder's own entries come in the reader's order, a subfolder standing
  // at its place by its OnDirFound, and its whole subtree follows it at once.
  for (const std::string& folder : kAllFolders) {
    SCOPED_TRACE("folder \"" + folder + "\"");
    // True for events strictly below `folder`; for the root, that is every event except the root's
    // own.
    const auto under = [&](const Event& e) {
      return e.path != folder && (folder.empty() || e.path.rfind(folder + "/", 0) == 0);
    };
    const auto start = std::find(events_.begin(), events_.end(), Event{'D', folder});
    ASSERT_NE(start, events_.end());
    // `end` is the first event after `start` that lies outside the folder's subtree.
    const auto end = std::find_if_not(start + 1, events_.end(), under);
    // If every event of the subtree lies between `start` and `end`, no other event interrupted the
    // subtree's walk.
    EXPECT_EQ(std::count_if(events_.begin(), events_.end(), under), end - start - 1)
        << "the subtree is not walked in one piece";
    std::vector<Event> own;
    // Keeps only the folder's direct entries. For "sub" those are c.txt, c.doc and deep, but not
    // deep/d.txt.
    std::copy_if(start + 1, end, std::back_inserter(own),
                 [&](const Event& e) { return FolderOf(e.path) == folder; });
    std::vector<Event> expected;
    for (const platform::DirectoryEntry& entry : ReaderOrder(folder)) {
      // A directory entry is expected as an OnDirFound and anything else as an OnFileFound, in the
      // reader's order.
      const bool is_folder = (entry.attributes & platform::kAttrDirectory) != 0;
      expected.push_back({is_folder ? 'D' : 'F', Join(folder, entry.name)});
    }
    EXPECT_EQ(own, expected);
  }
}

TEST_F(DiskScanTest, OtherMasksReportAFoldersFilesBeforeItsSubfolders) {
  struct Row {
    const char* mask;
    std::set<std::string> files;
  };
  // "*.DOC" matches b.doc and sub/c.doc, so the mask ignores letter case. Every folder is walked
  // whatever the mask.
  const Row rows[] = {
      {"*.txt", {"a.txt", ".hidden.txt", "sub/c.txt", "sub/deep/d.txt", ".dotdir/e.txt",
                 ".dotdir/.f.txt", "Old/g.txt", "Older/h.txt", "my_Cache/i.txt", "Temp/j.txt",
                 "RECYCLER/k.txt", "TempFiles/l.txt", "z.txt"}},
      {"*.DOC", {"b.doc", "sub/c.doc"}},
      {"*", kAllFiles},  // not the one-pass mask, but the same files
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mask);
    events_.clear();
    scan_.FileMask = row.mask;
    scan_.Scan();
    EXPECT_EQ(Files(), row.files);
    for (std::size_t i = 0; i < events_.size(); ++i) {
      if (events_[i].kind != 'D') {
        continue;
      }
      // Once a subfolder of a folder is entered, no file of that folder follows.
      const std::string parent = FolderOf(events_[i].path);
      // The root (empty path) has no parent and is skipped. For "sub", no root file such as z.txt
      // may come after it.
      for (std::size_t j = i + 1; j < events_.size() && !events_[i].path.empty(); ++j) {
        EXPECT_FALSE(events_[j].kind == 'F' && FolderOf(events_[j].path) == parent)
            << events_[j].path << " after " << events_[i].path;
      }
    }
  }
}

TEST_F(DiskScanTest, ExcludedFoldersKeepOutTheirWholeSubtreeByExactPath) {
  struct Row {
    const char* name;
    std::vector<std::string> excluded;  // "<root>" stands for the tree's root
    std::set<std::string> missing;
  };
  // Letter case and one trailing delimiter don't matter, but an entry must be the full path. A
  // bare name or a prefix excludes nothing, and excluding Old leaves Older. Excluding the start
  // folder reports no file at all.
  const Row rows[] = {
      {"exact path", {"<root>/Old"}, {"Old/g.txt"}},
      {"other letter case", {"<root>/OLD"}, {"Old/g.txt"}},
      {"trailing delimiter", {"<root>/old/"}, {"Old/g.txt"}},
      {"whole subtree", {"<root>/sub"}, {"sub/c.txt", "sub/c.doc", "sub/deep/d.txt"}},
      {"inner folder", {"<root>/sub/deep"}, {"sub/deep/d.txt"}},
      {"two entries", {"<root>/Old", "<root>/Older"}, {"Old/g.txt", "Older/h.txt"}},
      {"bare name", {"Old"}, {}},
      {"prefix only", {"<root>/Ol"}, {}},
      {"the start folder", {"<root>"}, kAllFiles},
      {"the start folder with delimiter", {"<root>/"}, kAllFiles},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    events_.clear();
    finished_ = 0;
    scan_.ClearExcludedFolders();
    for (const std::string& folder : row.excluded) {
      // Replaces the 6-character "<root>" prefix with root_, so "<root>/Old" becomes root_ +
      // "/Old".
      scan_.AddExcludedFolder(folder.rfind("<root>", 0) == 0 ? root_ + folder.substr(6) : folder);
    }
    scan_.Scan();
    std::set<std::string> expected;
    std::set_difference(kAllFiles.begin(), kAllFiles.end(), row.missing.begin(), row.missing.end(),
                        std::inserter(expected, expected.end()));
    EXPECT_EQ(Files(), expected);
    // OnScanFinish fires once even when the start folder itself is excluded.
    EXPECT_EQ(finished_, 1);
  }
  // The list stays from one scan to the next until it is cleared.
  events_.clear();
  scan_.ClearExcludedFolders();
  // An empty entry stands beside the real one. The Old exclusion still holds over two scans, whose
  // events pile up in events_.
  scan_.AddExcludedFolder("");
  scan_.AddExcludedFolder(root_ + "/Old");
  scan_.Scan();
  scan_.Scan();
  EXPECT_EQ(Files().count("Old/g.txt"), 0u);
  // Once the list is cleared, g.txt is found again.
  scan_.ClearExcludedFolders();
  scan_.Scan();
  EXPECT_EQ(Files().count("Old/g.txt"), 1u);
}

TEST_F(DiskScanTest, TemporaryFoldersAreSkippedOnlyWhenAsked) {
  scan_.IgnoreTempFolders = true;
  scan_.Scan();
  std::set<std::string> expected = kAllFiles;
  // my_Cache, Temp and RECYCLER are skipped together with everything under them.
  for (const char* skipped : {"my_Cache/i.txt", "Temp/j.txt", "RECYCLER/k.txt"}) {
    expected.erase(skipped);
  }
  EXPECT_EQ(Files(), expected);  // TempFiles holds no marker: "/TEMP" needs a "/" after it

  // A start folder below a marked folder reports nothing.
  events_.clear();
  scan_.SetStartDirectory(root_ + "/Temp");
  scan_.Scan();
  // There is no file or folder event, not even for the start folder, yet OnScanFinish still fires;
  // finished_ counts both scans.
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(finished_, 2);

  scan_.IgnoreTempFolders = false;
  scan_.SetStartDirectory(root_);
  events_.clear();
  scan_.Scan();
  EXPECT_EQ(Files(), kAllFiles);
}

TEST_F(DiskScanTest, HiddenFilterLeavesOutDotFilesButEntersDotFolders) {
  scan_.IncludeHiddenFiles = false;
  scan_.Scan();
  std::set<std::string> expected = kAllFiles;
  expected.erase(".hidden.txt");
  expected.erase(".dotdir/.f.txt");
  EXPECT_EQ(Files(), expected);
  // The dot folder is entered once and its plain e.txt is kept; only dot-named files drop out.
  EXPECT_EQ(std::count(events_.begin(), events_.end(), Event{'D', ".dotdir"}), 1);

  // The system attribute is never set on POSIX, so its filter changes nothing.
  events_.clear();
  scan_.IncludeHiddenFiles = true;
  scan_.IncludeSystemFiles = false;
  scan_.Scan();
  EXPECT_EQ(Files(), kAllFiles);
}

TEST_F(DiskScanTest, StopInsideOnFileFoundEntersNoFurtherFolder) {
  std::size_t stopped_at = 0;
  scan_.OnFileFound = [&](TDiskScan& sender, const std::string& name) {
    events_.push_back({'F', Relative(name)});
    if (Relative(name) == "sub/deep/d.txt") {
      stopped_at = events_.size();
      // Stops at sub/deep/d.txt, which is found inside sub/deep.
      sender.Stop();
    }
  };
  scan_.Scan();
  ASSERT_NE(stopped_at, 0u);
  EXPECT_EQ(finished_, 1);
  // After the stop only file events follow, so no further folder is announced.
  for (std::size_t i = stopped_at; i < events_.size(); ++i) {
    EXPECT_EQ(events_[i].kind, 'F') << events_[i].path;
  }
  // The open enumerations run to their end: every file of the root and of sub
  // is still reported.
  for (const char* file : {"a.txt", "b.doc", ".hidden.txt", "z.txt", "sub/c.txt", "sub/c.doc"}) {
    EXPECT_EQ(Files().count(file), 1u) << file;
  }

  // A Stop between scans is forgotten.
  events_.clear();
  // Stop is called before Scan, and the next Scan must still report every file.
  scan_.Stop();
  scan_.OnFileFound = [&](TDiskScan&, const std::string& name) { events_.push_back({'F', Relative(name)}); };
  scan_.Scan();
  EXPECT_EQ(Files(), kAllFiles);
}

TEST_F(DiskScanTest, ExceptionFromCallbackFinishesTheScanAndReachesTheCaller) {
  scan_.OnFileFound = [](TDiskScan&, const std::string& name) {
    if (name.find("/deep/") != std::string::npos) {
      throw std::runtime_error("handler failed");
    }
  };
  // The exception thrown for sub/deep/d.txt leaves Scan, and OnScanFinish has run once by then.
  EXPECT_THROW(scan_.Scan(), std::runtime_error);
  EXPECT_EQ(finished_, 1);
  // The scanner is usable again.
  scan_.OnFileFound = nullptr;
  events_.clear();
  scan_.Scan();
  EXPECT_EQ(finished_, 2);
  // With no OnFileFound, only folder events remain: one per folder, 11 in all.
  EXPECT_EQ(events_.size(), kAllFolders.size());
}

TEST_F(DiskScanTest, StartDirectoryDropsOneTrailingDelimiter) {
  struct Row {
    std::string value;
    std::string stored;
  };
  // At most one final "/" is dropped, and "/" alone is kept. Backslashes and surrounding spaces
  // are left as they are.
  const Row rows[] = {
      {"", ""},
      {"/", "/"},
      {"/data/", "/data"},
      {"/data//", "/data/"},
      {"/data", "/data"},
      {"C:\\Data\\", "C:\\Data\\"},  // "\" is a name character on POSIX
      {" /data/ ", " /data/ "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("\"" + row.value + "\"");
    scan_.SetStartDirectory(row.value);
    EXPECT_EQ(scan_.StartDirectory(), row.stored);
  }

  // root_ with a trailing "/" still walks the root; without recursion only its four files are
  // reported.
  scan_.SetStartDirectory(root_ + "/");
  scan_.RecurseDirectories = false;
  scan_.Scan();
  EXPECT_EQ(Files(), (std::set<std::string>{"a.txt", "b.doc", ".hidden.txt", "z.txt"}));
}

TEST_F(DiskScanTest, RootStartFolderIsWalkedAsTheRoot) {
  std::vector<std::string> folders;
  std::vector<std::string> files;
  scan_.SetStartDirectory("/");
  // Enter the root only: stop as soon as it is announced.
  scan_.OnDirFound = [&](TDiskScan& sender, const std::string& folder) {
    folders.push_back(folder);
    sender.Stop();
  };
  scan_.OnFileFound = [&](TDiskScan&, const std::string& name) { files.push_back(name); };
  scan_.Scan();
  EXPECT_EQ(folders, std::vector<std::string>{"/"});
  // Names under "/" are joined without a doubled slash: "/name", never "//name".
  for (const std::string& name : files) {
    EXPECT_EQ(name.rfind("/", 0), 0u) << name;
    EXPECT_NE(name.rfind("//", 0), 0u) << name;
  }
}

TEST_F(DiskScanTest, WithoutRecursionOnlyTheStartFoldersFilesAreReported) {
  for (const char* mask : {"*.*", "*.txt"}) {
    SCOPED_TRACE(mask);
    events_.clear();
    scan_.RecurseDirectories = false;
    scan_.FileMask = mask;
    scan_.Scan();
    std::set<Event> expected;
    for (const char* file : {"a.txt", ".hidden.txt", "z.txt"}) {
      expected.insert({'F', file});
    }
    // "*.*" adds b.doc to the root's three .txt files.
    if (std::string(mask) == "*.*") {
      expected.insert({'F', "b.doc"});
    }
    EXPECT_EQ(EventSet(), expected);  // and no OnDirFound, not even for the start folder
  }
}

TEST_F(DiskScanTest, WithoutOnFileFoundFoldersAreStillWalked) {
  // OnFileFound may be left unset; each folder is still announced exactly once.
  scan_.OnFileFound = nullptr;
  scan_.Scan();
  std::set<Event> expected;
  for (const std::string& folder : kAllFolders) {
    expected.insert({'D', folder});
  }
  EXPECT_EQ(EventSet(), expected);
  EXPECT_EQ(events_.size(), expected.size());
}

TEST_F(DiskScanTest, PathsLongerThanTheWindowsLimitAreWalked) {
  std::string relative = "long";
  // Appends 40-character segments until the root and the relative path together reach at least 400
  // characters.
  while (root_.size() + relative.size() < 400) {
    relative += "/" + std::string(40, 'n');
  }
  WriteFile(dir_.path() / relative / "deep.txt", "x");
  scan_.Scan();
  EXPECT_EQ(Files().count(relative + "/deep.txt"), 1u);
}

// A handler may replace its own binding on the sender while it runs.
TEST_F(DiskScanTest, CallbacksMayRebindThemselves) {
  int calls = 0;
  scan_.OnFileFound = [&](TDiskScan& sender, const std::string&) {
    ++calls;
    sender.OnFileFound = nullptr;  // takes effect at once: no further file
  };
  scan_.Scan();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace brenvoll
