// The job sequencer: the handler of the start timer's first tick, which
// performs the whole run.

#include <exception>
#include <string>
#include <vector>

#include "app/date_stamp.h"
#include "app/failure_threshold.h"
#include "app/form1.h"
#include "app/ini_file.h"
#include "app/job_list.h"
#include "app/job_section.h"
#include "app/job_values.h"
#include "app/run_log.h"
#include "platform/files.h"
#include "support/file_routines.h"
#include "support/text_routines.h"

namespace brenvoll {

namespace {

constexpr char kGlobalSection[] = "Global_Settings";
// Indexes of the end-action choice. Any index below 1 or above 3 makes FinishRun take no end
// action.
constexpr int kActionStandBy = 1;
constexpr int kActionHibernate = 2;
constexpr int kActionShutDown = 3;

}  // namespace

void TForm1::Timer1Timer() {
  // Every day test of the run uses the day it started on.
  const int day = DayOfWeek(environment_.now());
  // The timer is switched off first because ProcessMessages runs during the scan. A later tick
  // would otherwise start a second run inside this one.
  controls_.SetTimerEnabled(false);
  // A cancel pressed before the run started is forgotten.
  cancel_requested_ = false;
  try {
    RunJobs(day);
  } catch (const std::exception& error) {
    Add2Log(std::string("Unknown Process Error: ") + error.what());
  }
  // Saved once, or once more when lines came after an earlier save.
  if (saved_log_path_.empty() || saved_line_count_ != controls_.LogLineCount()) {
    SaveRunLog();
  }
  // The window closes even after an exception or a cancel.
  controls_.CloseMainWindow();
}

void TForm1::RunJobs(int day) {
  job_list_path_ = LocateJobList();
  // An unreadable job list has no sections. The loop then does nothing, and FinishRun still
  // performs the end action.
  const TIniFile ini(job_list_path_);
  job_list_readable_ = ini.Readable();
  PrepareRun(ini, day);

  const std::vector<std::string> sections = ini.ReadSections();
  const int count = static_cast<int>(sections.size());
  for (int position = 0; position < count; ++position) {
    if (PerformJob(ini, sections[static_cast<std::size_t>(position)], position, count, day) ==
        JobOutcome::LeaveLoop) {
      // Leaving here skips FinishRun, so the mail client is not restarted and no end action is
      // taken.
      return;
    }
  }
  FinishRun();
}

void TForm1::PrepareRun(const TIniFile& ini, int day) {
  const bool close_mail_client = ReadIniBool(ini, kGlobalSection, "Outlook_Close", false);
  const std::string close_days = ini.ReadString(kGlobalSection, "Outlook_Close_Days", "");
  // An index that the control rejects falls back to 0, which means no end action.
  if (!controls_.SetActionItemIndex(ReadIniInteger(ini, kGlobalSection, "Shutdown_On_Finish", 0))) {
    controls_.SetActionItemIndex(0);
  }

  const std::string ignore_path = IgnoreFoldersPath(LocateJobList());
  if (!LoadIgnoreFolderList(ignore_path, ignore_folder_list_)) {
    Add2Log("Error opening ignore file: " + ignore_path);
  }

  mail_client_closed_ = false;
  // The mail client is closed only on listed days. mail_client_closed_ records whether that
  // worked, so FinishRun restarts the client only in that case.
  if (close_mail_client && DayListContains(close_days, day)) {
    mail_client_closed_ = environment_.actions.CloseMailClient();
  }
  controls_.LogClear();
}

TForm1::JobOutcome TForm1::PerformJob(const TIniFile& ini, const std::string& name, int position,
                                      int section_count, int day) {
  // The global section holds keys for the whole run, not a job. Its name is matched without regard
  // to ASCII case.
  if (UpperAscii(name) == UpperAscii(kGlobalSection)) {
    return JobOutcome::Next;
  }
  controls_.SetCaption(ControlId::Label1, "Performing Job: " + name);
  controls_.SetCaption(ControlId::Label2, "Checking Folder");
  controls_.SetProgressMax(section_count);
  controls_.SetProgressPosition(position);

  if (!ReadIniBool(ini, name, "Job_Enabled", true)) {
    Add2Log("Job, " + name + ", is disabled");
    return JobOutcome::Next;
  }
  if (!DayListContains(ini.ReadString(name, "Run_Job_On_Days", ""), day)) {
    Add2Log("Job, " + name + ", is skipped on " + DayName(day) + "s");
    return JobOutcome::Next;
  }

  JobScanKeys scan_keys;
  // Every field read there is overwritten for each job, so a missing key takes its default rather
  // than the previous job's value.
  ReadJobSection(ini, name, job_settings_, scan_keys);
  // Exclusions from the previous job are cleared so they do not carry over to this one.
  DiskScan1.ClearExcludedFolders();
  if (!scan_keys.Exclude_Folders.empty()) {
    std::vector<std::string> folders;
    SplitDelimited(folders, scan_keys.Exclude_Folders, ";", false, true, true);
    for (const std::string& folder : folders) {
      DiskScan1.AddExcludedFolder(folder);
    }
  }
  if (job_settings_.Copy_From_Folder.empty() || job_settings_.Copy_To_Folder.empty()) {
    Add2Log("Job, " + name + ", is not specified correctly");
    return JobOutcome::Next;
  }
  // A cancel pressed during an earlier job's scan takes effect here, at the next job that passes
  // the checks above.
  if (cancel_requested_) {
    Add2Log("Job Cancelled");
    return JobOutcome::LeaveLoop;
  }

  TJobSettings& settings = job_settings_;
  settings.Copy_To_Folder += FormatDateStamp(settings.Folder_Append_Data, environment_.now(),
                                             environment_.regional_settings);
  // The age limit survives only when UniqueFolderName returns a name different from the
  // destination. Copying into the plain destination, or with Create_New_Folder off, turns the
  // limit off with -1.
  if (settings.Create_New_Folder) {
    const std::string unique = UniqueFolderName(settings.Copy_To_Folder, " ");
    if (unique == settings.Copy_To_Folder) {
      settings.Only_Recopy_If_Modified_In_Last_x_Days = -1;
    } else {
      settings.Copy_To_Folder = unique;
    }
  } else {
    settings.Only_Recopy_If_Modified_In_Last_x_Days = -1;
  }
  // A destination inside the source tree is never walked into: the backup
  // would otherwise copy itself.
  DiskScan1.AddExcludedFolder(settings.Copy_To_Folder);
  // Read once, after the destination's name is final, and used for every file of this job's scan.
  destination_ = DestinationFacts::Of(settings.Copy_To_Folder);

  DiskScan1.FileMask = "*.*";
  DiskScan1.RecurseDirectories = scan_keys.Include_Subfolders;
  DiskScan1.SetStartDirectory(settings.Copy_From_Folder);
  DiskScan1.Scan();

  // "Completed" means the copies are on the disk.
  if (platform::FolderExists(settings.Copy_To_Folder)) {
    if (const std::error_code error = platform::FlushFileSystem(settings.Copy_To_Folder)) {
      Add2Log(FlushErrorMessage(settings.Copy_To_Folder, error.message()));
    }
  }

  const std::int32_t copied = run_counters_.FilesCopied();
  const std::int32_t failures = run_counters_.CopyFailures();
  Add2Log("Completed Job, " + name + ": " + std::to_string(copied) + " files copied (Checked: " +
          std::to_string(run_counters_.FilesChecked()) +
          ", Skipped: " + std::to_string(run_counters_.FilesSkipped()) +
          ", Failures: " + std::to_string(failures) + ")");

  // The box appears only when the threshold is met. Cancel ends the run without FinishRun; OK goes
  // on to the next job. For example, a threshold of 50 with 5 failures and 5 copied gives 50, so
  // the box shows.
  if (FailureThresholdMet(failures, copied, settings.Permissable_Failure_Percentage) &&
      !controls_.ConfirmOkCancel("Information", FailureThresholdText(name, failures, copied))) {
    return JobOutcome::LeaveLoop;
  }
  return JobOutcome::Next;
}

void TForm1::FinishRun() {
  // The mail client is left closed when the end action is a shutdown.
  if (mail_client_closed_ && controls_.ActionItemIndex() != kActionShutDown) {
    environment_.actions.RestartMailClient();
  }
  // A cancelled run takes no end action, but the mail client has already been restarted above.
  if (cancel_requested_) {
    return;
  }
  // The choice in force now counts, not the preset.
  const int action = controls_.ActionItemIndex();
  if (action < kActionStandBy || action > kActionShutDown) {
    return;
  }
  // On the disk before the machine goes down.
  SaveRunLog();
  const LogFunction log = [this](const std::string& message) { Add2Log(message); };
  if (action == kActionStandBy) {
    environment_.actions.EnterStandBy();
  } else if (action == kActionHibernate) {
    environment_.actions.EnterHibernation(log);
  } else {
    environment_.actions.ShutDownSystem(log);
  }
}

}  // namespace brenvoll
