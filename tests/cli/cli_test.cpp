// Runs of the brenvoll-cli binary: exit status, standard output, saved log
// and destination tree.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "cli_runner.h"
#include "platform/run_lock.h"
#include "testkit/mock_login_manager.h"

namespace brenvoll {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::CliRunner;
using testing::MessageOf;
using testkit::ReadFile;
using testkit::WriteFile;

// Strips each printed line's time stamp so tests can compare fixed message text.
std::vector<std::string> Messages(const CliResult& result) {
  std::vector<std::string> messages;
  for (const std::string& line : result.lines) {
    messages.push_back(MessageOf(line));
  }
  return messages;
}

// The logs saved beside the program.
std::vector<fs::path> SavedLogs(const CliRunner& cli) {
  std::vector<fs::path> logs;
  for (const auto& entry : fs::directory_iterator(cli.ProgramFolder())) {
    // rfind with position 0 is a prefix test: only names starting with "Log-" count as saved logs.
    if (entry.path().filename().string().rfind("Log-", 0) == 0) {
      logs.push_back(entry.path());
    }
  }
  return logs;
}

// Builds one job section in INI form; any key appended to the result still belongs to this
// section.
std::string Job(const std::string& name, const std::string& from, const std::string& to) {
  return "[" + name + "]\nCopy_From_Folder=" + from + "\nCopy_To_Folder=" + to + "\n";
}

TEST(CliTest, RunsTheJobListPrintingEachLineAndSavingTheLog) {
  CliRunner cli;
  const auto& temp = cli.Temp();
  WriteFile(temp / "source/a.txt", "a");
  WriteFile(temp / "source/sub/b.txt", "b");
  // Written on Windows: a byte-order mark and CR LF line ends.
  std::string list = "\xEF\xBB\xBF[Global_Settings]\r\nShutdown_On_Finish=0\r\n" +
                     Job("Docs", temp / "source", temp / "backup");
  WriteFile(temp / "jobs/Weekly.INI", list);

  // The extra "ignored" argument must not disturb the run; only the first argument names the job
  // list.
  const CliResult result = cli.Run({temp / "jobs/Weekly.INI", "ignored"});
  EXPECT_EQ(result.exit_status, 0) << result.errors;
  const std::string opening = "Opening Job list: " + temp / "jobs/Weekly.INI";
  const std::string summary = "Completed Job, Docs: 2 files copied (Checked: 2, Skipped: 0, Failures: 0)";
  // The expected messages are exactly these three, with the opening line printed twice before the
  // summary.
  EXPECT_EQ(Messages(result), (std::vector<std::string>{opening, opening, summary}));
  EXPECT_EQ(ReadFile(temp / "backup/sub/b.txt"), "b");

  const std::vector<fs::path> logs = SavedLogs(cli);
  ASSERT_EQ(logs.size(), 1u);
  // The saved log holds just the last printed line, ended by CR LF.
  EXPECT_EQ(ReadFile(logs[0]), result.lines.back() + "\r\n");
  // Standard error names the saved log's path.
  EXPECT_NE(result.errors.find(logs[0].string()), std::string::npos);
}

TEST(CliTest, AnUnreadableJobListRunsNothingAndExitsWithTwo) {
  CliRunner cli;
  // With no argument the program looks for JobList.ini beside itself. Here it does not exist, so
  // the run exits with 2 and still saves a log, which is empty.
  const CliResult result = cli.Run({});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(Messages(result).front(), "Opening Job list: " + cli.ProgramFolder() + "/JobList.ini");
  const std::vector<fs::path> logs = SavedLogs(cli);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(fs::file_size(logs[0]), 0u);
}

TEST(CliTest, AFailedCopyPrintsTheThresholdTextGoesOnAndExitsWithOne) {
  CliRunner cli;
  const auto& temp = cli.Temp();
  WriteFile(temp / "one/a.txt", "a");
  // A folder at the destination file's path makes that copy fail. The appended
  // Create_New_Folder=FALSE falls in job One's section.
  fs::create_directories(temp / "one-backup/a.txt");  // a folder where the copy must go
  WriteFile(temp / "two/b.txt", "b");
  WriteFile(cli.ProgramFolder() + "/JobList.ini",
            Job("One", temp / "one", temp / "one-backup") + "Create_New_Folder=FALSE\n" +
                Job("Two", temp / "two", temp / "two-backup"));

  const CliResult result = cli.Run({});
  EXPECT_EQ(result.exit_status, 1) << result.errors;
  const std::vector<std::string> messages = Messages(result);
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Unknown Process Error: Error copying file to " + temp / "one-backup/a.txt"),
            messages.end());
  // This line is compared without MessageOf, so it carries no time stamp.
  EXPECT_NE(std::find(result.lines.begin(), result.lines.end(),
                      "Information: Job, One, exceeded the specified permissable level of failures!"),
            result.lines.end());
  EXPECT_EQ(ReadFile(temp / "two-backup/b.txt"), "b");
}

TEST(CliTest, AnotherRunInProgressMeansNothingRunsAndExitThree) {
  CliRunner cli;
  const auto& temp = cli.Temp();
  WriteFile(temp / "source/a.txt", "a");
  WriteFile(cli.ProgramFolder() + "/JobList.ini", Job("Docs", temp / "source", temp / "backup"));
  ::setenv("XDG_RUNTIME_DIR", cli.RuntimeFolder().c_str(), 1);
  platform::RunLock held;
  ASSERT_TRUE(held.TryAcquire());

  // With the lock held, a power word also prints nothing and exits with 3.
  const CliResult result = cli.Run({"STANDBY"});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_TRUE(result.lines.empty());
  // A job run is refused the same way: nothing copied and no log saved.
  const CliResult job = cli.Run({});
  EXPECT_EQ(job.exit_status, 3);
  EXPECT_FALSE(fs::exists(temp / "backup"));
  EXPECT_TRUE(SavedLogs(cli).empty());
}

TEST(CliTest, TerminationSignalCancelsTheRun) {
  CliRunner cli;
  const auto& temp = cli.Temp();
  // i % 30 spreads 1000 files over folders d0 to d29, so job Big runs long enough for the signal
  // to arrive mid-run.
  for (int i = 0; i < 1000; ++i) {
    WriteFile(temp / ("big/d" + std::to_string(i % 30) + "/f" + std::to_string(i)), "x");
  }
  WriteFile(temp / "small/a.txt", "a");
  WriteFile(cli.ProgramFolder() + "/JobList.ini",
            "[Global_Settings]\nShutdown_On_Finish=3\n" + Job("Big", temp / "big", temp / "big-backup") +
                Job("Small", temp / "small", temp / "small-backup"));

  bool sent = false;
  // The sent flag makes the first line of output trigger exactly one SIGTERM.
  const CliResult result = cli.Run({}, [&sent](const std::string&, pid_t pid) {
    if (!sent) {
      ::kill(pid, SIGTERM);
      sent = true;
    }
  });
  // Cancelling exits with 4, "Job Cancelled" is the last message, job Small never starts, and a
  // log is still saved.
  EXPECT_EQ(result.exit_status, 4) << result.errors;
  const std::vector<std::string> messages = Messages(result);
  EXPECT_EQ(messages.back(), "Job Cancelled");
  EXPECT_FALSE(fs::exists(temp / "small-backup"));
  ASSERT_EQ(SavedLogs(cli).size(), 1u);
}

TEST(CliTest, PowerWordPerformsOnlyThatActionThroughTheLoginManager) {
  struct Row {
    const char* argument;
    bool refuse;
    int exit_status;
    const char* call;
  };
  // The first row passes the word as a job-list path and still expects only the PowerOff call. The
  // second refuses Hibernate and expects exit 1 with one error line.
  for (const Row& row : {Row{"/jobs/shutdown.ini", false, 0, "PowerOff false"},
                         Row{"hibernate", true, 1, "Hibernate false"}}) {
    SCOPED_TRACE(row.argument);
    testkit::MockLoginManager login_manager;
    if (row.refuse) {
      login_manager.RefuseMethod("Hibernate");
    }
    CliRunner cli;
    const CliResult result = cli.Run({row.argument});
    EXPECT_EQ(result.exit_status, row.exit_status) << result.errors;
    EXPECT_EQ(login_manager.Calls(), std::vector<std::string>{row.call});
    EXPECT_EQ(result.lines.size(), row.refuse ? 1u : 0u);
    if (row.refuse) {
      EXPECT_EQ(MessageOf(result.lines[0]).rfind("Hibernate Error: ", 0), 0u);
    }
    // A power-word run saves no log in either case.
    EXPECT_TRUE(SavedLogs(cli).empty());
  }
}

TEST(CliTest, TheLogIsOnDiskBeforeTheEndOfRunShutdown) {
  testkit::MockLoginManager login_manager;
  CliRunner cli;
  const auto& temp = cli.Temp();
  WriteFile(temp / "source/a.txt", "a");
  WriteFile(cli.ProgramFolder() + "/JobList.ini",
            "[Global_Settings]\nShutdown_On_Finish=3\n" + Job("Docs", temp / "source", temp / "backup"));
  const CliResult result = cli.Run({});
  EXPECT_EQ(result.exit_status, 0) << result.errors;
  // The mock records PowerOff instead of acting on it, so the log can be checked after the run.
  EXPECT_EQ(login_manager.Calls(), std::vector<std::string>{"PowerOff false"});
  ASSERT_EQ(SavedLogs(cli).size(), 1u);
  // The log found after the PowerOff call already holds the final line.
  EXPECT_EQ(ReadFile(SavedLogs(cli)[0]), result.lines.back() + "\r\n");
}

TEST(CliTest, HelpAndVersionPrintInsteadOfRunning) {
  CliRunner cli;
  const CliResult help = cli.Run({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  ASSERT_FALSE(help.lines.empty());
  EXPECT_EQ(help.lines[0].rfind("Usage: brenvoll-cli", 0), 0u);
  const CliResult version = cli.Run({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  ASSERT_EQ(version.lines.size(), 1u);
  EXPECT_EQ(version.lines[0].rfind("brenvoll-cli ", 0), 0u);
  // Neither help nor version saves a log.
  EXPECT_TRUE(SavedLogs(cli).empty());
}

}  // namespace
}  // namespace brenvoll
