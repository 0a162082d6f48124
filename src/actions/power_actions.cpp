#include "actions/power_actions.h"

#include <exception>
#include <system_error>

#include "support/eerror.h"

namespace brenvoll {

namespace {

// The stand-by routine once found; kept until the program ends. While it is
// empty every stand-by request looks it up again.
std::unique_ptr<platform::SuspendRoutine> SetSuspendStateEntry;

// Performs one power request; a refusal becomes one log line, and no error
// reaches the caller.
void RequestPowerState(std::error_code (*request)(), const std::string& failure_text,
                       const std::string& log_prefix, const LogFunction& Add2Log) {
  try {
    if (const std::error_code ec = request()) {
      throw EError(failure_text + " (error code: " + std::to_string(ec.value()) + ")");
    }
  } catch (const std::exception& error) {
    Add2Log(log_prefix + error.what());
  }
}

}  // namespace

std::unique_ptr<platform::SuspendRoutine> LoadRoutineAddress() {
  return platform::LoadSuspendRoutine();
}

bool SuspendSystem(bool hibernate, bool force, bool wake_up_events_disabled) {
  // A connection that broke (the bus went away) is looked up again, as an
  // empty entry is.
  if (SetSuspendStateEntry && !SetSuspendStateEntry->Reachable()) {
    SetSuspendStateEntry.reset();
  }
  if (!SetSuspendStateEntry) {
    SetSuspendStateEntry = LoadRoutineAddress();
  }
  if (!SetSuspendStateEntry) {
    return false;
  }
  return SetSuspendStateEntry->Call(hibernate, force, wake_up_events_disabled);
}

bool EnterStandBy() { return SuspendSystem(false, false, false); }

void EnterHibernation(const LogFunction& Add2Log) {
  RequestPowerState(&platform::HibernateSystem, "Can't hibernate your system",
                    "Hibernate Error: ", Add2Log);
}

void ShutDownSystem(const LogFunction& Add2Log) {
  RequestPowerState(&platform::PowerOffSystem, "Can't shutdown your system", "Shutdown Error: ",
                    Add2Log);
}

}  // namespace brenvoll
