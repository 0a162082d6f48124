// Whole runs of the sequencer over job lists and source trees in temporary
// folders, with the in-memory window.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/job_list.h"
#include "app/power_word.h"
#include "run_fixture.h"
#include "support/date_time.h"

namespace brenvoll {
namespace {

namespace fs = std::filesystem;
using testing::DateTime;
using testing::RunFixture;
using testkit::ReadFile;
using testkit::WriteFile;

// Adds builders for source trees and job sections to the shared run fixture.
class SequencerTest : public RunFixture {
 protected:
  // A source folder with `count` files spread over two subfolders.
  std::string MakeSource(const std::string& name, int count) {
    // Files alternate between sub0 and sub1 by the parity of their index, so f2.txt lands in sub0.
    for (int i = 0; i < count; ++i) {
      WriteFile(temp_ / (name + "/sub" + std::to_string(i % 2) + "/f" + std::to_string(i) + ".txt"),
                "content " + std::to_string(i));
    }
    return temp_ / name;
  }

  // The last line of a section gets no CR LF, because WriteJobList adds one after each entry.
  // Extra keys for the job are passed as the entries that follow it.
  std::string Job(const std::string& name, const std::string& from, const std::string& to) {
    return "[" + name + "]\r\nCopy_From_Folder=" + from + "\r\nCopy_To_Folder=" + to;
  }
};

// Builds the completion line that a run logs for a job.
std::string Summary(const std::string& job, int copied, int checked, int skipped, int failures) {
  return "Completed Job, " + job + ": " + std::to_string(copied) + " files copied (Checked: " +
         std::to_string(checked) + ", Skipped: " + std::to_string(skipped) +
         ", Failures: " + std::to_string(failures) + ")";
}

// The counts in the log are running totals over the whole run: the second job reports 8 = 5 + 3
// copied and checked. The log is saved in the program folder, under a name taken from the start
// time, with CR LF after each line.
TEST_F(SequencerTest, TwoJobsReportRunningTotalsAndTheLogIsSavedBesideTheProgram) {
  const std::string one = MakeSource("one", 5);
  const std::string two = MakeSource("two", 3);
  const std::string list = WriteJobList({"[Global_Settings]", "Shutdown_On_Finish=0",
                                         Job("One", one, temp_ / "backup/one"),
                                         Job("Two", two, temp_ / "backup/two")});
  TForm1& form = Run(list);

  EXPECT_EQ(Messages(), (std::vector<std::string>{Summary("One", 5, 5, 0, 0),
                                                  Summary("Two", 8, 8, 0, 0)}));
  EXPECT_EQ(ReadFile(temp_ / "backup/two/sub0/f2.txt"), "content 2");
  EXPECT_EQ(controls_.Caption(ControlId::Label1), "Performing Job: Two");
  EXPECT_EQ(controls_.Caption(ControlId::lblCopied), "8");
  EXPECT_EQ(controls_.ProgressMax(), 3);
  EXPECT_EQ(controls_.ProgressPosition(), 2);
  EXPECT_TRUE(record_->calls.empty());
  EXPECT_TRUE(form.JobListReadable());

  const std::string saved = program_folder_ + "/Log-3-4-2024-21-05.txt";
  EXPECT_EQ(form.SavedLogPath(), saved);
  EXPECT_EQ(ReadFile(saved), "* 3/4/2024 9:05:30 PM  -  " + Summary("One", 5, 5, 0, 0) + "\r\n" +
                                 "* 3/4/2024 9:05:30 PM  -  " + Summary("Two", 8, 8, 0, 0) + "\r\n");
}

// Only "false" disables a job, so "No" still runs. Monday is day 2, so "Weekdays" runs but
// "Sundays" does not, and "Mon-Fri" holds no digit and is skipped. A section with no source folder
// is reported as wrongly specified. The lower-case global_settings section runs no job. The copy
// counts climb 1, 2, 3 across the jobs that run.
TEST_F(SequencerTest, EachSectionEndsInItsLoggedOutcome) {
  // 4 March 2024 is a Monday.
  const std::string source = MakeSource("source", 1);
  const std::string to = temp_ / "backup/";
  const std::string list = WriteJobList({
      "[global_settings]",
      Job("Off", source, to + "off"), "Job_Enabled=false",
      Job("NotABoolean", source, to + "not-a-boolean"), "Job_Enabled=No",
      Job("Sundays", source, to + "sundays"), "Run_Job_On_Days=1",
      Job("Weekdays", source, to + "weekdays"), "Run_Job_On_Days=2,3,4,5,6",
      Job("Named", source, to + "named"), "Run_Job_On_Days=Mon-Fri",
      Job("Every", source, to + "every"), "Run_Job_On_Days=all",
      "[NoSource]", "Copy_To_Folder=" + to + "no-source",
      "[Global_Settings]",
  });
  Run(list);

  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Job, Off, is disabled",
                            Summary("NotABoolean", 1, 1, 0, 0),
                            "Job, Sundays, is skipped on Mondays",
                            Summary("Weekdays", 2, 2, 0, 0),
                            "Job, Named, is skipped on Mondays",
                            Summary("Every", 3, 3, 0, 0),
                            "Job, NoSource, is not specified correctly",
                        }));
  for (const char* folder : {"off", "sundays", "named", "no-source"}) {
    SCOPED_TRACE(folder);
    EXPECT_FALSE(fs::exists(to + folder));
  }
}

// The run starts late on a Sunday, and the clock crosses into Monday during the first job.
// "Second", which is limited to day 1, still runs, because the day is fixed when the run starts.
TEST_F(SequencerTest, TheDayOfTheStartHoldsForTheWholeRun) {
  now_ = DateTime(2024, 3, 3, 23, 59, 50);  // a Sunday
  const std::string source = MakeSource("source", 1);
  const std::string list = WriteJobList({Job("First", source, temp_ / "first"),
                                         Job("Second", source, temp_ / "second"),
                                         "Run_Job_On_Days=1"});
  // This hook fires each time the window processes messages, which happens during the copying.
  controls_.OnProcessMessages = [this] { now_ = DateTime(2024, 3, 4, 0, 0, 10); };
  Run(list);
  EXPECT_EQ(Messages().back(), Summary("Second", 2, 2, 0, 0));
}

// The cancel arrives on the fifth message pump, part way through scanning 40 folders. "Big" still
// logs its completion with only some of its files. When another job follows, the run logs "Job
// Cancelled" instead of running it, and the mail client is closed but not restarted. When Big is
// the last job, the mail client is restarted. No power action is taken in either case, and the log
// is still saved.
TEST_F(SequencerTest, CancelDuringAScanStopsItAndEndsTheRunAtTheNextJob) {
  struct Row {
    const char* name;
    bool job_follows;
    std::vector<std::string> actions;
  };
  for (const Row& row : {Row{"another job follows", true, {"close mail"}},
                         Row{"last job", false, {"close mail", "restart mail"}}}) {
    SCOPED_TRACE(row.name);
    testkit::TempDir temp;
    std::vector<std::string> lines = {"[Global_Settings]", "Outlook_Close=TRUE",
                                      "Shutdown_On_Finish=1"};
    const std::string source = temp / "source";
    for (int i = 0; i < 40; ++i) {
      WriteFile(temp / ("source/d" + std::to_string(i) + "/f.txt"), "x");
    }
    lines.push_back(Job("Big", source, temp / "big"));
    if (row.job_follows) {
      lines.push_back(Job("After", source, temp / "after"));
    }
    // The record and the log belong to the fixture and carry over between rows, so they are
    // cleared for each row.
    record_->calls.clear();
    record_->mail_client_running = true;
    controls_.LogClear();
    int calls = 0;
    controls_.OnProcessMessages = [this, &calls] {
      if (++calls == 5) {
        form_->SpeedButton1Click();
      }
    };
    const std::string list = WriteJobList(lines, "jobs-" + std::to_string(row.job_follows) + ".ini");
    TForm1& form = Run(list);

    const std::vector<std::string> messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().rfind("Completed Job, Big: ", 0), 0u) << messages.front();
    EXPECT_LT(form.RunCounters().FilesCopied(), 40);
    EXPECT_GT(form.RunCounters().FilesCopied(), 0);
    EXPECT_EQ(messages.size(), row.job_follows ? 2u : 1u);
    if (row.job_follows) {
      EXPECT_EQ(messages.back(), "Job Cancelled");
      EXPECT_FALSE(fs::exists(temp / "after"));
    }
    EXPECT_EQ(record_->calls, row.actions);
    EXPECT_TRUE(form.CancelRequested());
    EXPECT_TRUE(fs::exists(form.SavedLogPath()));
  }
}

// The copy of b.txt fails because a folder sits at its target, so 1 of the 2 files fails. The box
// appears once. OK lets Next run, and the totals go on to 3 copied and 4 checked, after which the
// standby action runs. Cancel ends the run with no further job and no end action. Clicking the
// cancel button while the box is open ends the run even though the box answers OK.
TEST_F(SequencerTest, ThresholdBoxAnsweredOkGoesOnAndCancelEndsTheRun) {
  struct Row {
    const char* name;
    bool answer;
    bool click_cancel_while_open;
    std::vector<std::string> last_messages;
    std::vector<std::string> actions;
  };
  const std::string failed_line_prefix = "Unknown Process Error: Error copying file to ";
  for (const Row& row :
       {Row{"OK", true, false, {Summary("Next", 3, 4, 0, 1)}, {"standby"}},
        Row{"Cancel", false, false, {Summary("Half", 1, 2, 0, 1)}, {}},
        Row{"cancel button while the box is open", true, true, {"Job Cancelled"}, {}}}) {
    SCOPED_TRACE(row.name);
    testkit::TempDir temp;
    WriteFile(temp / "half/a.txt", "a");
    WriteFile(temp / "half/b.txt", "b");
    // A folder where the copy of b.txt must go makes that copy fail.
    fs::create_directories(temp / "half-backup/b.txt");
    WriteFile(temp / "next/c.txt", "c");
    WriteFile(temp / "next/d.txt", "d");
    const std::string list = WriteJobList(
        {"[Global_Settings]", "Shutdown_On_Finish=1", Job("Half", temp / "half", temp / "half-backup"),
         "Create_New_Folder=FALSE", Job("Next", temp / "next", temp / "next-backup")},
        std::string("jobs-") + (row.answer ? "ok" : "cancel") + (row.click_cancel_while_open ? "-click" : "") + ".ini");
    record_->calls.clear();
    std::vector<std::string> boxes;
    controls_.OnConfirm = [&](const std::string& title, const std::string& text) {
      boxes.push_back(title + "|" + text);
      if (row.click_cancel_while_open) {
        form_->SpeedButton1Click();
      }
      return row.answer;
    };
    Run(list);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Information|Job, Half, exceeded the specified permissable level of failures!\r\n\r\n"
              "1 files failed to be copied out of a total of 2.");
    const std::vector<std::string> messages = Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], failed_line_prefix + temp / "half-backup/b.txt");
    EXPECT_EQ(messages[1], Summary("Half", 1, 2, 0, 1));
    EXPECT_EQ(std::vector<std::string>(messages.end() - static_cast<std::ptrdiff_t>(row.last_messages.size()), messages.end()),
              row.last_messages);
    EXPECT_EQ(record_->calls, row.actions);
  }
}

// The fixed clock is set to the real time, because the modification times below are counted back
// from the real clock.
TEST_F(SequencerTest, NewFolderIsNumberedWhenTheStampedOneExistsAndOnlyThenKeepsTheDayLimit) {
  now_ = Now();
  const auto seconds_now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  const std::string source = temp_ / "source";
  WriteFile(source + "/recent.txt", "r");
  WriteFile(source + "/old.txt", "o");
  testkit::SetModificationTime(source + "/recent.txt", seconds_now - 86400);
  testkit::SetModificationTime(source + "/old.txt", seconds_now - 10 * 86400);
  const std::string list = WriteJobList({Job("Docs", source, temp_ / "Docs"),
                                         "Only_Recopy_If_Modified_In_Last_x_Days=2",
                                         "Always_Copy_If_File_Does_Not_Exist=FALSE"});
  // The first run writes a fresh folder and copies both files, even though old.txt falls outside
  // the two-day window.
  Run(list);
  EXPECT_TRUE(fs::exists(temp_ / "Docs/old.txt"));
  EXPECT_TRUE(fs::exists(temp_ / "Docs/recent.txt"));

  controls_.LogClear();
  // Docs already exists, so the second run writes to "Docs 2", and now the day limit applies.
  // recent.txt (1 day old) is copied and old.txt (10 days old) is counted as skipped.
  Run(list);
  EXPECT_TRUE(fs::exists(temp_ / "Docs 2/recent.txt"));
  EXPECT_FALSE(fs::exists(temp_ / "Docs 2/old.txt"));
  EXPECT_EQ(Messages(), std::vector<std::string>{Summary("Docs", 1, 2, 1, 0)});
}

// The stamp is appended straight after the folder name, with no separator of its own; only the
// forms from codes 7 to 9 start with a space.
TEST_F(SequencerTest, DestinationGetsItsDateStamp) {
  struct Row {
    const char* code;
    const char* folder;
  };
  const std::string source = MakeSource("source", 1);
  for (const Row& row : {Row{"5", "Docs2024-03-04"}, Row{"7", "Docs Mar-2024"},
                         Row{"6", "Docs2024-03-04_21-05"}, Row{"1", "Docs3-4-2024"}}) {
    SCOPED_TRACE(row.code);
    const std::string list = WriteJobList(
        {Job("Docs", source, temp_ / "Docs"), std::string("Folder_Append_Data=") + row.code});
    Run(list);
    EXPECT_TRUE(fs::exists(temp_ / (std::string(row.folder) + "/sub0/f0.txt")));
  }
}

// The destination lies inside the source, yet only the two original files are counted. The earlier
// backup is not copied into itself.
TEST_F(SequencerTest, AJobNeverWalksIntoItsOwnDestination) {
  const std::string source = MakeSource("home", 2);
  WriteFile(temp_ / "home/backup/earlier.txt", "already backed up");
  const std::string list = WriteJobList(
      {Job("Home", source, temp_ / "home/backup"), "Create_New_Folder=FALSE"});
  Run(list);
  EXPECT_EQ(Messages(), std::vector<std::string>{Summary("Home", 2, 2, 0, 0)});
  EXPECT_FALSE(fs::exists(temp_ / "home/backup/backup"));
}

// Ignore_Folders.txt is read from the job list's folder. A line that begins with ';' is a comment,
// but " ;not a comment" starts with a blank and is kept. Each entry gets a trailing '/'. An
// ignored folder loses only its own files, and its subfolders are still copied. Exclude_Folders
// splits on ';' and drops blank parts, while quotes keep a ';' inside a path.
TEST_F(SequencerTest, IgnoredAndExcludedFoldersAreLeftOut) {
  const std::string source = temp_ / "source";
  WriteFile(source + "/kept.txt", "k");
  WriteFile(source + "/ignored/a.txt", "ignored: own files only");
  WriteFile(source + "/ignored/deeper/b.txt", "kept");
  WriteFile(source + "/tmp/c.txt", "excluded");
  WriteFile(source + "/odd;name/d.txt", "excluded");
  WriteFile(temp_ / "jobs/Ignore_Folders.txt",
            "; a comment\r\n" + source + "/ignored\r\n ;not a comment\r\n");
  const std::string list = WriteJobList(
      {Job("Docs", source, temp_ / "backup"),
       "Exclude_Folders=" + source + "/tmp; ;\"" + source + "/odd;name\""});
  TForm1& form = Run(list);
  EXPECT_EQ(form.IgnoreFolderList(),
            (std::vector<std::string>{source + "/ignored/", ";not a comment/"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{Summary("Docs", 2, 2, 0, 0)});
  EXPECT_TRUE(fs::exists(temp_ / "backup/ignored/deeper/b.txt"));
  EXPECT_FALSE(fs::exists(temp_ / "backup/ignored/a.txt"));
}

// When the job list cannot be read, no job and no end action runs, the action index stays at 0,
// and an empty log file is still written.
TEST_F(SequencerTest, AMissingJobListRunsNothingAndSavesAnEmptyLog) {
  TForm1& form = Run(temp_ / "nowhere/Missing.INI");
  EXPECT_FALSE(form.JobListReadable());
  EXPECT_EQ(controls_.ActionItemIndex(), 0);
  EXPECT_TRUE(record_->calls.empty());
  EXPECT_EQ(controls_.LogLineCount(), 0);
  EXPECT_TRUE(fs::exists(form.SavedLogPath()));
  EXPECT_EQ(fs::file_size(form.SavedLogPath()), 0u);
}

// An argument that does not name an .ini file falls back to JobList.ini in the program folder. The
// first line logged names the file that was opened.
TEST_F(SequencerTest, WithoutAnIniArgumentTheJobListBesideTheProgramIsUsed) {
  const std::string source = MakeSource("source", 1);
  WriteFile(program_folder_ + "/JobList.ini", Job("Here", source, temp_ / "here"));
  std::vector<std::string> logged;
  controls_.OnLogAppend = [&logged](const std::string& line) { logged.push_back(line); };
  TForm1& form = Start({"weekly.txt"});
  form.Timer1Timer();
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged.front(), "* 3/4/2024 9:05:30 PM  -  Opening Job list: " + program_folder_ + "/JobList.ini");
  EXPECT_EQ(Messages(), std::vector<std::string>{Summary("Here", 1, 1, 0, 0)});
}

// Shutdown_On_Finish sets the action index when the run starts, and an out-of-range value such as
// 7 leaves it at -1. The index in force when the last job ends is the one that decides. Monday (2)
// is in 2,4,6, so the mail client is closed; it is restarted unless the action is a shutdown.
TEST_F(SequencerTest, TheEndActionInForceAfterTheLastJobIsPerformed) {
  struct Row {
    const char* preset;
    int changed_to;  // -2: not changed during the run
    int index_at_start;
    std::vector<std::string> actions;
  };
  const std::string source = MakeSource("source", 1);
  for (const Row& row : {Row{"0", -2, 0, {"close mail", "restart mail"}},
                         Row{"2", -2, 2, {"close mail", "restart mail", "hibernate"}},
                         Row{"3", -2, 3, {"close mail", "shutdown"}},
                         Row{"7", -2, -1, {"close mail", "restart mail"}},
                         Row{"1", 0, 1, {"close mail", "restart mail"}},
                         Row{"0", 3, 0, {"close mail", "shutdown"}}}) {
    SCOPED_TRACE(std::string(row.preset) + " changed to " + std::to_string(row.changed_to));
    record_->calls.clear();
    record_->mail_client_running = true;
    // -9 means the index has not been seen yet, so only the first message pump records it and
    // changes it.
    int index_at_start = -9;
    controls_.OnProcessMessages = [&] {
      if (index_at_start == -9) {
        index_at_start = controls_.ActionItemIndex();
        if (row.changed_to != -2) {
          controls_.SetActionItemIndex(row.changed_to);
        }
      }
    };
    const std::string list = WriteJobList({"[Global_Settings]", "Outlook_Close=TRUE",
                                           "Outlook_Close_Days=2,4,6",
                                           std::string("Shutdown_On_Finish=") + row.preset,
                                           Job("Docs", source, temp_ / "backup")});
    Run(list);
    EXPECT_EQ(index_at_start, row.index_at_start);
    EXPECT_EQ(record_->calls, row.actions);
  }
}

// Monday (2) is not in 1,3, so the mail client is left alone even though it is running.
TEST_F(SequencerTest, TheMailClientIsClosedOnlyOnItsDays) {
  const std::string list = WriteJobList({"[Global_Settings]", "Outlook_Close=TRUE",
                                         "Outlook_Close_Days=1,3"});
  record_->mail_client_running = true;
  Run(list);
  EXPECT_TRUE(record_->calls.empty());
}

// The program folder does not exist, so the log falls back to state/brenvoll. The log is saved
// before hibernation starts, so the action sees the job's line on disk. The action moves the clock
// on two minutes and logs an error, and the file is then rewritten under its original name with
// that line added. One file results, and one error line is counted.
TEST_F(SequencerTest, LogIsSavedBeforeThePowerActionAndAgainWithTheLineItAdded) {
  program_folder_ = temp_ / "read-only-install";  // never created: the log cannot go there
  std::string seen_during_action;
  adjust_environment_ = [this, &seen_during_action](RunEnvironment& environment) {
    environment.actions.EnterHibernation = [this, &seen_during_action](const LogFunction& log) {
      for (const auto& entry : fs::directory_iterator(temp_ / "state/brenvoll")) {
        seen_during_action = ReadFile(entry.path());
      }
      now_ += 2.0 / (24 * 60);  // the machine slept; the minute has changed
      log("Hibernate Error: Can't hibernate your system (error code: 5)");
    };
  };
  const std::string source = MakeSource("source", 1);
  const std::string list = WriteJobList({"[Global_Settings]", "Shutdown_On_Finish=2",
                                         Job("Docs", source, temp_ / "backup")});
  TForm1& form = Run(list);

  const std::string expected_path = temp_ / "state/brenvoll/Log-3-4-2024-21-05.txt";
  EXPECT_EQ(form.SavedLogPath(), expected_path);
  EXPECT_EQ(seen_during_action, "* 3/4/2024 9:05:30 PM  -  " + Summary("Docs", 1, 1, 0, 0) + "\r\n");
  EXPECT_EQ(ReadFile(expected_path),
            seen_during_action +
                "* 3/4/2024 9:07:30 PM  -  Hibernate Error: Can't hibernate your system (error code: 5)\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(temp_ / "state/brenvoll"), fs::directory_iterator()), 1);
  EXPECT_EQ(form.ErrorLinesLogged(), 1);
}

TEST_F(SequencerTest, APowerWordPerformsOnlyThatAction) {
  struct Row {
    const char* argument;
    std::vector<std::string> actions;
  };
  for (const Row& row : {Row{"standby", {"standby"}},
                         Row{"HIBERNATE_OR_STANDBY", {"standby"}},
                         Row{"/jobs/Hibernate.ini", {"hibernate"}},
                         Row{"/jobs/Shutdown.ini", {"shutdown"}},
                         Row{"/jobs/weekly.ini", {}}}) {
    SCOPED_TRACE(row.argument);
    record_->calls.clear();
    MemoryControls controls;
    TForm1 form(controls, {row.argument}, Environment());
    form.FormCreate();
    form.FormShow();
    EXPECT_EQ(record_->calls, row.actions);
    EXPECT_EQ(controls.TimerEnabled(), row.actions.empty());
    EXPECT_EQ(controls.Caption(ControlId::lblChecked), "0");
    EXPECT_FALSE(controls.Closed());
  }
  EXPECT_EQ(PowerWordIn({}), PowerWord::None);
  EXPECT_FALSE(fs::exists(program_folder_ + "/Log-3-4-2024-21-05.txt"));
}

}  // namespace
}  // namespace brenvoll
