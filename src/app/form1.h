#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/job_settings.h"
#include "app/run_counters.h"
#include "app/run_environment.h"
#include "copy/copy_context.h"
#include "scan/disk_scan.h"

namespace brenvoll {

class TIniFile;

// The main window's owner: the state of a run and the handlers through which
// a front drives it. The front creates it, calls FormCreate, then FormShow
// when the window is shown; once FormShow has enabled the timer, the timer's
// first tick calls Timer1Timer, which performs the whole run and closes the
// window at its end.
class TForm1 {
 public:
  // `arguments` are the program's arguments without the program's name.
  TForm1(MainWindowControls& controls, std::vector<std::string> arguments,
         RunEnvironment environment = RunEnvironment::FromPlatform());
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  void FormCreate();
  // Performs a power word of the first argument, or enables the start timer.
  void FormShow();
  void FormDestroy();
  // The run: every job of the job list once, then the end action, the saved
  // log and the window's close.
  void Timer1Timer();
  // The cancel button.
  void SpeedButton1Click();
  // The scanner's report of one file: decide, then copy.
  void DiskScan1FileFound(TDiskScan& sender, const std::string& file_name);
  // Appends one time-stamped line to the log.
  void Add2Log(const std::string& message);
  // Writes the log beside the program (or, when that folder cannot be
  // written, in the fallback folder). Every save of a run goes to the file
  // its first save chose.
  void SaveRunLog();

  bool CancelRequested() const { return cancel_requested_; }
  std::uint32_t LastRefreshTick() const { return last_refresh_tick_; }
  const std::vector<std::string>& IgnoreFolderList() const { return ignore_folder_list_; }
  const TJobSettings& JobSettings() const { return job_settings_; }
  TRunCounters& RunCounters() { return run_counters_; }
  const TRunCounters& RunCounters() const { return run_counters_; }

  // What a front reports when the run is over.
  const std::string& JobListPath() const { return job_list_path_; }
  bool JobListReadable() const { return job_list_readable_; }
  int ErrorLinesLogged() const { return error_lines_logged_; }
  // The saved log's path; empty when the log was not saved.
  const std::string& SavedLogPath() const { return saved_log_path_; }

  const RunEnvironment& Environment() const { return environment_; }
  TDiskScan DiskScan1;

 private:
  enum class JobOutcome { Next, LeaveLoop };

  void RunJobs(int day);
  void PrepareRun(const TIniFile& ini, int day);
  JobOutcome PerformJob(const TIniFile& ini, const std::string& name, int position,
                        int section_count, int day);
  void FinishRun();
  bool TryWriteLog(const std::string& path);
  std::string LocateJobList();

  MainWindowControls& controls_;
  std::vector<std::string> arguments_;
  RunEnvironment environment_;
  TRunCounters run_counters_;
  TJobSettings job_settings_;
  std::vector<std::string> ignore_folder_list_;
  bool cancel_requested_ = false;
  std::uint32_t last_refresh_tick_ = 0;
  // What the job being performed knows of its destination, read once per job.
  DestinationFacts destination_;
  bool mail_client_closed_ = false;

  std::string job_list_path_;
  bool job_list_readable_ = false;
  int error_lines_logged_ = 0;
  std::string saved_log_path_;
  int saved_line_count_ = -1;
};

}  // namespace brenvoll
