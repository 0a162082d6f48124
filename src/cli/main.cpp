// brenvoll-cli: the backup run without a window, for scripts, scheduled runs
// and servers. Its first argument means what it means to the window program.

#include <iostream>
#include <string>
#include <vector>

#include "actions/power_actions.h"
#include "app/form1.h"
#include "app/memory_controls.h"
#include "cli/cancel_signals.h"
#include "platform/run_lock.h"

namespace {

using brenvoll::LogFunction;

// Exit statuses, the first that applies.
constexpr int kExitOk = 0;
constexpr int kExitFailures = 1;
constexpr int kExitNoJobList = 2;
constexpr int kExitBusy = 3;
constexpr int kExitCancelled = 4;

void PrintUsage() {
  std::cout << "Usage: brenvoll-cli [JOBLIST.INI | STANDBY | HIBERNATE | SHUTDOWN]\n"
               "\n"
               "Performs every job of the job list once, printing the run log as it goes,\n"
               "and saves the log as Log-m-d-yyyy-hh-mm.txt beside the program.\n"
               "Without a job list argument, JobList.ini beside the program is used.\n"
               "A first argument containing STANDBY, HIBERNATE or SHUTDOWN (any letter case)\n"
               "performs only that power action.\n"
               "\n"
               "Ctrl+C or SIGTERM cancels the run: the current job stops at its next file\n"
               "and no further job runs. A second Ctrl+C ends the program at once.\n"
               "\n"
               "Exit status: 0 done; 1 a copy failed or an error was logged; 2 the job list\n"
               "cannot be read; 3 another Brenvoll run is in progress; 4 cancelled.\n";
}

// Drops every CR, so the question's text prints with plain line feeds.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The power actions are not taken once a cancel signal has arrived, even
// when it came after the run's last chance to notice it.
brenvoll::RunEnvironment CliEnvironment() {
  // Starts from the platform's environment and replaces only the three power actions. The
  // mail-client actions stay as they are, and standby reports false once cancelled.
  brenvoll::RunEnvironment environment = brenvoll::RunEnvironment::FromPlatform();
  using brenvoll::cli::CancelSignalled;
  environment.actions.EnterStandBy = [] { return !CancelSignalled() && brenvoll::EnterStandBy(); };
  environment.actions.EnterHibernation = [](const LogFunction& log) {
    if (!CancelSignalled()) {
      brenvoll::EnterHibernation(log);
    }
  };
  environment.actions.ShutDownSystem = [](const LogFunction& log) {
    if (!CancelSignalled()) {
      brenvoll::ShutDownSystem(log);
    }
  };
  return environment;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // The options are recognised only as the first argument, exactly as written, and before the run
  // lock is taken.
  if (!arguments.empty() && arguments.front() == "--help") {
    PrintUsage();
    return kExitOk;
  }
  if (!arguments.empty() && arguments.front() == "--version") {
    std::cout << "brenvoll-cli " << BRENVOLL_VERSION << '\n';
    return kExitOk;
  }

  brenvoll::platform::RunLock run_lock;
  // A failure without an error means another run holds the lock. A failure with an error only
  // warns, and the run goes on unlocked.
  if (!run_lock.TryAcquire()) {
    if (!run_lock.Error()) {
      std::cerr << "brenvoll-cli: another Brenvoll run is in progress\n";
      return kExitBusy;
    }
    std::cerr << "brenvoll-cli: warning: the run lock cannot be taken (" << run_lock.Error().message()
              << "); running without it\n";
  }
  brenvoll::cli::InstallCancelSignals();

  brenvoll::MemoryControls controls;
  brenvoll::TForm1 form(controls, arguments, CliEnvironment());
  // The hooks are set before FormCreate, so each line logged from then on is printed to standard
  // output. The runner's own notes go to standard error.
  controls.OnLogAppend = [](const std::string& line) { std::cout << line << std::endl; };
  // Nobody is there to answer: show the text and go on, as with the box's default.
  controls.OnConfirm = [](const std::string& title, const std::string& text) {
    std::cout << title << ": " << WithoutCarriageReturns(text) << std::endl;
    return true;
  };
  // Each message pump checks for a cancel signal and calls the cancel button's handler. The
  // handler may be called at several pumps after one signal.
  controls.OnProcessMessages = [&form] {
    if (brenvoll::cli::CancelSignalled()) {
      form.SpeedButton1Click();
    }
  };

  form.FormCreate();
  form.FormShow();
  // An enabled timer after FormShow marks a job run, which the single Timer1Timer call performs.
  // Otherwise only logged errors decide the status.
  const bool job_mode = controls.TimerEnabled();
  if (job_mode) {
    form.Timer1Timer();
  }
  form.FormDestroy();

  if (!job_mode) {
    return form.ErrorLinesLogged() > 0 ? kExitFailures : kExitOk;
  }
  if (form.SavedLogPath().empty()) {
    std::cerr << "brenvoll-cli: the log could not be saved\n";
  } else {
    std::cerr << "brenvoll-cli: log saved as " << form.SavedLogPath() << '\n';
  }
  // The job-list test comes before the cancel and failure tests, so status 2 wins over 4 and 1.
  if (!form.JobListReadable()) {
    std::cerr << "brenvoll-cli: the job list cannot be read: " << form.JobListPath() << '\n';
    return kExitNoJobList;
  }
  // The signal is tested as well as the form's flag, since a signal after the last message pump
  // never reached SpeedButton1Click.
  if (form.CancelRequested() || brenvoll::cli::CancelSignalled()) {
    return kExitCancelled;
  }
  if (form.RunCounters().CopyFailures() > 0 || form.ErrorLinesLogged() > 0) {
    return kExitFailures;
  }
  return kExitOk;
}
