/*
 * Wires the main window's owner to its scanner and handles every event except the run itself:
 * startup, cancel, logging, saving the log and the step for each file. The constructor sends the
 * scanner's file reports, its message pumping and its folder errors back into this object, so any
 * scan started later reports through DiskScan1FileFound. Add2Log counts error lines as it appends
 * them. SaveRunLog remembers the path that its first successful write chose, so later saves
 * overwrite that same file.
 */
#include "app/form1.h"

#include <exception>
#include <utility>

#include "app/job_list.h"
#include "app/power_word.h"
#include "app/run_log.h"
#include "copy/copy_decision.h"
#include "copy/copy_step.h"
#include "support/file_routines.h"

namespace brenvoll {

TForm1::TForm1(MainWindowControls& controls, std::vector<std::string> arguments,
               RunEnvironment environment)
    : controls_(controls),
      arguments_(std::move(arguments)),
      environment_(std::move(environment)),
      run_counters_(controls) {
  DiskScan1.FileMask = "*.*";
  // The callbacks capture `this`. Copying is deleted, so the captured pointer always refers to the
  // form that owns DiskScan1.
  DiskScan1.OnFileFound = [this](TDiskScan& sender, const std::string& file_name) {
    DiskScan1FileFound(sender, file_name);
  };
  DiskScan1.ProcessMessages = [this] { controls_.ProcessMessages(); };
  // A folder that cannot be read would leave its files out unseen: say so.
  DiskScan1.OnFolderError = [this](TDiskScan&, const std::string& folder,
                                   const std::error_code& error) {
    Add2Log("Unknown Process Error: Error reading the folder, " + folder + " (" + error.message() +
            ")");
  };
}

void TForm1::FormCreate() {
  ignore_folder_list_.clear();
  run_counters_.Reset();
}

void TForm1::FormShow() {
  const LogFunction log = [this](const std::string& message) { Add2Log(message); };
  // When a power word is given, the timer is never enabled, so the run does not start from it.
  switch (PowerWordIn(arguments_)) {
    case PowerWord::StandBy:
      environment_.actions.EnterStandBy();
      return;
    case PowerWord::Hibernate:
      environment_.actions.EnterHibernation(log);
      return;
    case PowerWord::ShutDown:
      environment_.actions.ShutDownSystem(log);
      return;
    case PowerWord::None:
      controls_.SetTimerEnabled(true);
      return;
  }
}

void TForm1::FormDestroy() {
  ignore_folder_list_.clear();
  ignore_folder_list_.shrink_to_fit();
}

// This only sets a flag. The scan stops at its next file report, and PerformJob checks the flag
// before each later job's scan.
void TForm1::SpeedButton1Click() { cancel_requested_ = true; }

void TForm1::Add2Log(const std::string& message) {
  if (IsErrorMessage(message)) {
    ++error_lines_logged_;
  }
  controls_.LogAppend(FormatLogLine(message, environment_.now(), environment_.regional_settings));
}

void TForm1::SaveRunLog() {
  // Once a path is known, later saves rewrite that file. A failure there is not retried in the
  // fallback folder.
  if (!saved_log_path_.empty()) {
    TryWriteLog(saved_log_path_);
    return;
  }
  const std::string name = LogFileName(environment_.now());
  const std::string beside_program = AddTrailingBackslash(environment_.program_folder) + name;
  if (TryWriteLog(beside_program)) {
    saved_log_path_ = beside_program;
    return;
  }
  // The program's folder may be read-only (installed system-wide): keep the
  // log in the user's state folder rather than lose it.
  const std::string& fallback = environment_.fallback_log_folder;
  if (!fallback.empty() && CheckOrCreateFolder(fallback)) {
    const std::string path = AddTrailingBackslash(fallback) + name;
    if (TryWriteLog(path)) {
      saved_log_path_ = path;
    }
  }
}

bool TForm1::TryWriteLog(const std::string& path) {
  if (!WriteLogFile(path, controls_.LogLines())) {
    return false;
  }
  // Recording the line count lets Timer1Timer skip a second save when nothing has been logged
  // since this one.
  saved_line_count_ = controls_.LogLineCount();
  return true;
}

std::string TForm1::LocateJobList() {
  return brenvoll::LocateJobList(arguments_, environment_.program_folder,
                                 [this](const std::string& message) { Add2Log(message); });
}

void TForm1::DiskScan1FileFound(TDiskScan& sender, const std::string& file_name) {
  try {
    if (cancel_requested_) {
      sender.Stop();
      return;
    }
    // Let the window breathe: for every file while the log is short, then at
    // most once a second.
    if (environment_.tick_count() - last_refresh_tick_ >= 1000u || controls_.LogLineCount() < 10) {
      controls_.ProcessMessages();
      last_refresh_tick_ = environment_.tick_count();
    }
    controls_.SetCaption(ControlId::Label2, "Checking file, " + file_name);

    // A new context is built for each file. It refers to the job settings, the counters and the
    // destination facts that PerformJob set before this scan.
    CopyContext context{job_settings_, ignore_folder_list_, run_counters_,
                        controls_,     sender,              environment_.now,
                        environment_.regional_settings,     destination_};
    CopyPlan plan;
    if (DecideCopy(file_name, context, plan)) {
      CopyWithArchive(plan, context);
    }
  } catch (const std::exception& error) {
    Add2Log(std::string("Unknown Process Error: ") + error.what());
  }
}

}  // namespace brenvoll
