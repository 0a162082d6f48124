// Runs over small job lists on the real window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <string>

#include "front_testkit.h"
#include "qt/threshold_box.h"
#include "testkit/mock_login_manager.h"
#include "testkit/temp_dir.h"

namespace brenvoll::qt {
namespace {

namespace fs = std::filesystem;
using testkit::TempDir;
using testkit::WriteFile;

// Builds one job section with its source, its destination and Create_New_Folder set to FALSE, then
// adds `more`. `more` must end with a newline so that the next section starts on its own line.
std::string Job(const std::string& name, const fs::path& from, const fs::path& to,
                const std::string& more = "") {
  return "[" + name + "]\nCopy_From_Folder=" + from.string() + "\nCopy_To_Folder=" + to.string() +
         "\nCreate_New_Folder=FALSE\n" + more;
}

// Writes the job list "JobList.ini" with a global section presetting the end
// action, followed by `jobs`.
fs::path WriteJobList(const TempDir& dir, int end_action, const std::string& jobs) {
  const fs::path path = dir.path() / "JobList.ini";
  WriteFile(path, "[Global_Settings]\nShutdown_On_Finish=" + std::to_string(end_action) + "\n" + jobs);
  return path;
}

// Calls `act` once, the first time the run lets messages through after it
// has shown a file being checked or copied.
class OnFirstFile {
 public:
  OnFirstFile(WindowFront& front, std::function<void()> act) {
    poll_.setInterval(0);
    // With an interval of 0, the timer fires whenever the event loop runs. The check therefore
    // happens each time the run lets messages through, and stops at the first time Label2 shows a
    // file. `front` is captured by reference and must outlive this object.
    QObject::connect(&poll_, &QTimer::timeout, [this, &front, act] {
      const std::string shown = front.controls().Caption(ControlId::Label2);
      if (shown.starts_with("Checking file, ") || shown.starts_with("Copying file, ")) {
        poll_.stop();
        // The Checked counter is read from lblChecked's tag before `act` runs, so the test can
        // bound how far the scan went after it.
        checked_then = front.controls().Tag(ControlId::lblChecked);
        act();
      }
    });
    poll_.start();
  }
  // Stays -1 until `act` has run.
  std::int32_t checked_then = -1;

 private:
  QTimer poll_;
};

TEST(WindowRun, LeavesLabelsCountersAndProgressAsTheRunEnds) {
  TempDir dir;
  for (const char* name : {"a.txt", "b.txt", "sub/c.txt"}) WriteFile(dir.path() / "src" / name, name);
  const fs::path list = WriteJobList(dir, 0, Job("Docs", dir.path() / "src", dir.path() / "dst"));

  WindowFront front({list.string()}, TestEnvironment(dir.path()));
  front.Show();
  // True only if the window closed by itself within the default 30 seconds, meaning the run ended
  // and closed it.
  ASSERT_TRUE(RunUntilClosed(front));

  MainWindow& window = front.window();
  // After the run the labels keep the last values it showed; they are not reset.
  EXPECT_EQ(window.label1()->text(), "Performing Job: Docs");
  EXPECT_EQ(window.label1()->size(), window.label1()->sizeHint());
  EXPECT_TRUE(window.label2()->text().startsWith("Copying file, " + QString::fromStdString(dir.path().string())))
      << window.label2()->text().toStdString();
  EXPECT_EQ(window.lblChecked()->text(), "3");
  EXPECT_EQ(window.lblCopied()->text(), "3");
  EXPECT_EQ(window.lblSkipped()->text(), "0");
  EXPECT_EQ(window.lblFailures()->text(), "0");
  EXPECT_EQ(window.progressBar1()->maximum(), 2);
  EXPECT_EQ(window.progressBar1()->value(), 1);
  EXPECT_EQ(window.size(), QSize(363, 303));
  EXPECT_TRUE(fs::exists(dir.path() / "dst" / "sub" / "c.txt"));

  const auto log = WindowLog(front);
  // One log line, holding the job's summary. Its start varies, so only its end is compared.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].ends_with("  -  Completed Job, Docs: 3 files copied (Checked: 3, Skipped: 0, Failures: 0)"))
      << log[0];
  // Exactly one "Log-*.txt" file is saved in the program folder.
  EXPECT_EQ(SavedLogs(dir.path()).size(), 1u);
}

// The cancel button, and closing the window, during a scan: the scan stops at
// the next file, its summary follows, the next job is not performed and the
// preset end action is not taken.
TEST(WindowRun, CancelDuringAScanStopsItAtTheNextFile) {
  const struct {
    const char* name;
    std::function<void(MainWindow&)> cancel;
  } rows[] = {
      {"cancel button", [](MainWindow& w) { QTest::mouseClick(w.speedButton1(), Qt::LeftButton); }},
      {"closing the window", [](MainWindow& w) { w.close(); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    testkit::MockLoginManager login_manager;
    TempDir dir;
    // The 60 files are spread over six folders by i % 6 (f7 lands in d1, for example), so the scan
    // takes long enough to be caught part-way.
    constexpr int kFiles = 60;
    for (int i = 0; i < kFiles; ++i) {
      WriteFile(dir.path() / "src" / ("d" + std::to_string(i % 6)) / ("f" + std::to_string(i)), "x");
    }
    WriteFile(dir.path() / "other" / "g.txt", "g");
    const fs::path list =
        WriteJobList(dir, 1, Job("Big", dir.path() / "src", dir.path() / "dst") +
                                 Job("Next", dir.path() / "other", dir.path() / "dst2"));

    WindowFront front({list.string()}, TestEnvironment(dir.path()));
    // Cancels by the row's means as soon as the first file is shown.
    OnFirstFile cancel(front, [&] { row.cancel(front.window()); });
    front.Show();
    ASSERT_TRUE(RunUntilClosed(front));

    const std::int32_t checked = front.controls().Tag(ControlId::lblChecked);
    EXPECT_GE(cancel.checked_then, 0);
    // The scan stops at the next file, so at most one more file than at the moment of cancelling
    // may have been checked. Fewer than 60 shows that it stopped early.
    EXPECT_LE(checked, cancel.checked_then + 1);
    EXPECT_LT(checked, kFiles);
    const auto log = WindowLog(front);
    // Two lines: Big's summary, in which every checked file was copied, then the cancel line. Next
    // never ran, so dst2 is absent.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].ends_with("Completed Job, Big: " + std::to_string(checked) +
                                 " files copied (Checked: " + std::to_string(checked) +
                                 ", Skipped: 0, Failures: 0)"))
        << log[0];
    EXPECT_TRUE(log[1].ends_with("  -  Job Cancelled")) << log[1];
    EXPECT_FALSE(fs::exists(dir.path() / "dst2"));
    // The preset 1 is "Set Stand By mode" in the list, and the cancel must keep it from happening.
    EXPECT_FALSE(AnyLineContains(login_manager.Calls(), "Suspend"));
    EXPECT_EQ(SavedLogs(dir.path()).size(), 1u);
  }
}

TEST(WindowRun, EndActionChosenDuringTheRunIsTheOnePerformed) {
  testkit::MockLoginManager login_manager;
  TempDir dir;
  for (int i = 0; i < 5; ++i) WriteFile(dir.path() / "src" / ("f" + std::to_string(i)), "x");
  // Preset: hibernate; during the run the user moves one item up, to stand-by.
  const fs::path list = WriteJobList(dir, 2, Job("Docs", dir.path() / "src", dir.path() / "dst"));

  WindowFront front({list.string()}, TestEnvironment(dir.path()));
  // keyClick sends the key to the list as a user would, from inside the run's own message
  // processing.
  OnFirstFile choose(front, [&] { QTest::keyClick(front.window().cmbActionOnFinish(), Qt::Key_Up); });
  front.Show();
  ASSERT_TRUE(RunUntilClosed(front));

  EXPECT_EQ(front.window().cmbActionOnFinish()->currentIndex(), 1);
  const auto calls = login_manager.Calls();
  // The mock records a "Suspend false" call and no hibernate call, so the item chosen during the
  // run took effect instead of the preset.
  EXPECT_TRUE(AnyLineContains(calls, "Suspend false"));
  EXPECT_FALSE(AnyLineContains(calls, "Hibernate"));
}

TEST(WindowRun, ThresholdBoxAnswerDecidesWhetherTheRunGoesOn) {
  const struct {
    bool ok;
    bool next_job_performed;
  } rows[] = {{true, true}, {false, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.ok ? "OK" : "Cancel");
    TempDir dir;
    // The copy of a.txt fails: its destination is a folder.
    WriteFile(dir.path() / "src" / "a.txt", "a");
    WriteFile(dir.path() / "dst" / "a.txt" / "keep", "k");
    WriteFile(dir.path() / "other" / "b.txt", "b");
    const fs::path list =
        WriteJobList(dir, 0, Job("Failing", dir.path() / "src", dir.path() / "dst") +
                                 Job("Next", dir.path() / "other", dir.path() / "dst2",
                                     "Permissable_Failure_Percentage=0\n"));

    WindowFront front({list.string()}, TestEnvironment(dir.path()));
    // Sets ahead of time the answer the threshold box will give. OK lets Next run; Cancel ends the
    // run before Next without a "Job Cancelled" line.
    SetNextAnswer(row.ok);
    front.Show();
    ASSERT_TRUE(RunUntilClosed(front));

    // Failing still ends with its summary: 0 copied, 1 failure.
    EXPECT_EQ(front.window().lblFailures()->text(), "1");
    const auto log = WindowLog(front);
    EXPECT_TRUE(AnyLineContains(log, "Completed Job, Failing: 0 files copied"));
    EXPECT_EQ(AnyLineContains(log, "Completed Job, Next: 1 files copied"), row.next_job_performed);
    EXPECT_EQ(fs::exists(dir.path() / "dst2" / "b.txt"), row.next_job_performed);
    EXPECT_FALSE(AnyLineContains(log, "Job Cancelled"));
    EXPECT_EQ(SavedLogs(dir.path()).size(), 1u);
  }
}

// A power word performs its action and leaves the window open and idle in its
// initial state; nothing is saved.
TEST(WindowRun, PowerWordPerformsTheActionAndLeavesTheWindowIdle) {
  // The middle row passes a path whose file name, Hibernate.ini, still counts as the hibernate
  // word.
  const struct {
    const char* argument;
    const char* call;
  } rows[] = {
      {"standby", "Suspend false"},
      {"/jobs/Hibernate.ini", "Hibernate false"},
      {"SHUTDOWN", "PowerOff false"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.argument);
    testkit::MockLoginManager login_manager;
    TempDir dir;
    WriteFile(dir.path() / "src" / "a.txt", "a");
    WriteJobList(dir, 0, Job("Docs", dir.path() / "src", dir.path() / "dst"));

    // The power word is the only argument; no job list is passed. The mock has already recorded
    // the action by the time Show returns.
    WindowFront front({row.argument}, TestEnvironment(dir.path()));
    front.Show();
    EXPECT_TRUE(AnyLineContains(login_manager.Calls(), row.call));
    QTest::qWait(600);  // well past the start timer's 250 ms

    MainWindow& window = front.window();
    EXPECT_TRUE(window.isVisible());
    // Every control stays as it was built: the power word starts no run.
    EXPECT_EQ(window.label1()->text(), "Initiating...");
    EXPECT_EQ(window.label2()->text(), "Initiating...");
    for (QLabel* counter : {window.lblChecked(), window.lblCopied(), window.lblSkipped(), window.lblFailures()}) {
      EXPECT_EQ(counter->text(), "0");
    }
    EXPECT_EQ(window.progressBar1()->value(), 0);
    EXPECT_EQ(window.cmbActionOnFinish()->currentIndex(), -1);
    EXPECT_TRUE(WindowLog(front).empty());
    EXPECT_FALSE(fs::exists(dir.path() / "dst"));
    EXPECT_TRUE(SavedLogs(dir.path()).empty());
  }
}

}  // namespace
}  // namespace brenvoll::qt
