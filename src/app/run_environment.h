#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/job_list.h"
#include "platform/regional.h"
#include "support/date_time.h"

namespace brenvoll {

// The end-of-run actions a run may take: power actions and the mail client.
struct EndActions {
  std::function<bool()> EnterStandBy;
  std::function<void(const LogFunction& Add2Log)> EnterHibernation;
  std::function<void(const LogFunction& Add2Log)> ShutDownSystem;
  std::function<bool()> CloseMailClient;
  std::function<void()> RestartMailClient;
};

// What a run takes from the machine it runs on: the user's formats, the
// clocks, the program's folder and the end actions. Tests give their own.
struct RunEnvironment {
  platform::RegionalSettings regional_settings;
  std::function<TDateTime()> now;                 // local date and time
  std::function<std::uint32_t()> tick_count;      // milliseconds, monotonic
  std::string program_folder;                     // job list default, saved log
  std::string fallback_log_folder;                // when the program's folder cannot be written
  EndActions actions;

  // The machine's own: user's locale, system clocks, the program file's
  // folder, $XDG_STATE_HOME/brenvoll, the real actions.
  static RunEnvironment FromPlatform();
};

}  // namespace brenvoll
