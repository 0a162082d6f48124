/*
 * Builds the run environment from the machine: regional formats and folders are read once, while
 * the clocks and end actions are lambdas around the platform functions. A caller such as the
 * command-line runner can replace each of them on its own.
 */
#include "app/run_environment.h"

#include "actions/mail_client.h"
#include "actions/power_actions.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "support/file_routines.h"

namespace brenvoll {

RunEnvironment RunEnvironment::FromPlatform() {
  RunEnvironment environment;
  environment.regional_settings = platform::UserRegionalSettings();
  // The clocks are wrapped, not called, so each use reads the current time.
  environment.now = [] { return Now(); };
  environment.tick_count = [] { return platform::TickCount(); };
  environment.program_folder = platform::ExecutableFolder();
  const std::string state = platform::UserStateFolder();
  // Without a user state folder, the fallback log folder stays empty.
  if (!state.empty()) {
    environment.fallback_log_folder = AddTrailingBackslash(state) + "brenvoll";
  }
  environment.actions.EnterStandBy = [] { return EnterStandBy(); };
  environment.actions.EnterHibernation = [](const LogFunction& log) { EnterHibernation(log); };
  environment.actions.ShutDownSystem = [](const LogFunction& log) { ShutDownSystem(log); };
  environment.actions.CloseMailClient = [] { return CloseMailClient(); };
  environment.actions.RestartMailClient = [] { RestartMailClient(); };
  return environment;
}

}  // namespace brenvoll
