#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/power.h"

namespace brenvoll {

// The main window's Add2Log: appends one time-stamped line to the log.
using LogFunction = std::function<void(const std::string&)>;

// Puts the machine into stand-by. Silent whatever happens; true when the
// stand-by routine was found and the system accepted the request.
bool EnterStandBy();

// Hibernates the machine. A refusal becomes one line "Hibernate Error: ..."
// through `Add2Log`; nothing reaches the caller.
void EnterHibernation(const LogFunction& Add2Log);

// Shuts the machine down with power-off. A refusal becomes one line
// "Shutdown Error: ..." through `Add2Log`; nothing reaches the caller.
void ShutDownSystem(const LogFunction& Add2Log);

// Calls the system's stand-by routine, looking it up first while it is not
// known (or no longer reachable). True when it was found and accepted.
bool SuspendSystem(bool hibernate, bool force, bool wake_up_events_disabled);

// Looks up the system's stand-by routine; empty when it is not available.
std::unique_ptr<platform::SuspendRoutine> LoadRoutineAddress();

}  // namespace brenvoll
